#include "Code/LevelObjects/ObjectMover.h"

#include <cmath>

#include "Code/LevelObjects/LevelObject.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/System/DebugFunctions.h"
#include "Code/System/Globals.h"

namespace {

constexpr double kTolerance = 0.000001;

bool AboutZero(double value) {
    return std::fabs(value) <= kTolerance;
}

// The share d / p of a planned move that was made, which scales the move's time. A move planned as
// nothing made no share (a mover of speed 0, or one standing at its limit, can still be put back at
// the screen edge), and a group put back further than it went made none either: a negative time would
// send it back out past the edge.
double ShareMade(double made, double planned) {
    return AboutZero(planned) ? 0 : std::fmax(0.0, made / planned);
}

}  // namespace

ObjectMover::ObjectMover(LevelObject* objectToMove, ObjectMoverType movementType, double speed,
                         bool startsPositive, bool oscillates, double maxPosOffset, double maxNegOffset)
    : _m_pObjectToMove(objectToMove),
      _m_nMovementType(movementType),
      _m_nMovementSpeed(speed),
      _m_bOscillates(oscillates),
      _m_dMaxPosOffset(oscillates ? maxPosOffset : 0),
      _m_dMaxNegOffset(oscillates ? maxNegOffset : 0),
      _m_dCurrentDirectionCoefficient(startsPositive ? 1 : -1),
      _m_dInitialDirectionCoefficient(startsPositive ? 1 : -1) {}

void ObjectMover::Update(double time, bool prevMoveBlocked) {
    if (AboutZero(time) || _m_pObjectToMove == nullptr) {
        return;
    }
    LevelObject& object = *_m_pObjectToMove;
    object._m_bInObjectMoverMovement = true;
    // After a turn the mover goes back for as long as the move before the turn took.
    double moveTime = time;
    bool prevBlocked = prevMoveBlocked;
    for (int move = 0; move < kMaxMovesPerUpdate && !AboutZero(moveTime); ++move) {
        const Move made = MoveOnce_(moveTime);
        // Blocked on both sides: one turn, then it stays put for the rest of the step.
        if (!made.bTurnWanted || (made.bBlocked && prevBlocked)) {
            break;
        }
        _m_dCurrentDirectionCoefficient = -_m_dCurrentDirectionCoefficient;
        if (_m_nMovementType == HORIZONTAL) {
            object.OnObjectMoverHorizontalFlip_(_m_dCurrentDirectionCoefficient);
        }
        moveTime = made.dTimeUsed;
        prevBlocked = made.bBlocked;
    }
    object._m_bInObjectMoverMovement = false;
}

ObjectMover::Move ObjectMover::MoveOnce_(double time) {
    LevelObjectManager& manager = *LevelObjectManager::Instance;
    const int id = _m_pObjectToMove->_m_nID;
    const double direction = _m_dCurrentDirectionCoefficient;
    Move result;

    double planned = _m_nMovementSpeed * time;
    double timeUsed = time;
    if (_m_bOscillates) {
        const double room = std::fmax(
            0.0, direction > 0 ? _m_dMaxPosOffset - _m_dCurrentOffset : _m_dMaxNegOffset + _m_dCurrentOffset);
        if (room < planned) {
            timeUsed = time * ShareMade(room, planned);
            planned = room;
            result.bTurnWanted = true;
        }
    }

    const Vec2D movement =
        _m_nMovementType == HORIZONTAL ? Vec2D{planned * direction, 0} : Vec2D{0, planned * direction};
    const Vec2D made = manager.AttemptObjectMovement(id, movement, timeUsed);
    // Only x is looked at, so an up-and-down mover always counts as blocked; rooms are built on that.
    result.bBlocked = AboutZero(made.x);

    double travelled = 0;
    if (_m_nMovementType == HORIZONTAL) {
        travelled = std::fabs(made.x);
        const Rect bounds = manager.GetGroupBoundingRect(id, LevelObjectManager::VISUAL_BOUNDING_RECT);
        const double screenWidth = ScreenMetrics::BaseContentResolution.x;
        double correction = 0;
        if (direction > 0 && bounds.v2dLowerRight.x > screenWidth) {
            correction = screenWidth - bounds.v2dLowerRight.x;
        } else if (direction < 0 && bounds.v2dUpperLeft.x - travelled < 0) {
            correction = -bounds.v2dUpperLeft.x;
        }
        if (!AboutZero(correction)) {
            const Vec2D corrected =
                manager.AttemptObjectMovement(id, {correction, 0}, timeUsed * ShareMade(travelled, planned));
            DebugAssert(GeneralMath::ApproxEqual(corrected.x, correction),
                        "ObjectMover: the move back onto the screen was cut");
            travelled += correction * direction;
            result.bTurnWanted = true;
        }
    } else {
        travelled = std::fabs(made.y);
    }

    if (!GeneralMath::ApproxEqual(travelled, planned)) {
        timeUsed *= ShareMade(travelled, planned);
        result.bTurnWanted = true;
    }
    _m_dCurrentOffset += travelled * direction;
    result.dTimeUsed = timeUsed;
    return result;
}

void ObjectMover::Reset() {
    _m_dCurrentDirectionCoefficient = _m_dInitialDirectionCoefficient;
    _m_dCurrentOffset = 0;
}
