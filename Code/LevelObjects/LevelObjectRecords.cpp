// Reading and skipping the object records of the rooms file (the movers' records among them), and the
// random extra length that the long kinds share.

#include <cmath>
#include <limits>

#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/DirectionalBooster.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/Nightmare.h"
#include "Code/LevelObjects/ObjectMover.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/Portal.h"
#include "Code/LevelObjects/ScrollBooster.h"
#include "Code/LevelObjects/SolidObjects/BreakableBlock.h"
#include "Code/LevelObjects/SolidObjects/CrumblingBlock.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/LevelObjects/SolidObjects/Ledge.h"
#include "Code/LevelObjects/SolidObjects/LinkedFloor.h"
#include "Code/LevelObjects/SolidObjects/SpringBox.h"
#include "Code/LevelObjects/SolidObjects/SwitchBlock.h"
#include "Code/LevelObjects/SolidObjects/Wall.h"
#include "Code/LevelObjects/Switch.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Platform/Platform.h"
#include "Code/System/DebugFunctions.h"

namespace {

// Reads the head's kind: a whole number, or the reader fails.
int ReadKind(ObjectRecordReader& reader) {
    const double kind = reader.ReadNumber();
    if (!reader.Failed() && kind != std::floor(kind)) {
        reader.Fail("kind is not a whole number");
    }
    return reader.Failed() ? 0 : static_cast<int>(std::fmax(std::fmin(kind, 1e6), -1e6));
}

// The upper end of a whole-number draw from 0 to value: its whole part, within int range.
int WholePartForDraw(double value) {
    return static_cast<int>(std::fmin(std::floor(value), double(std::numeric_limits<int>::max())));
}

}  // namespace

std::optional<int> LevelObject::LoadObject(ObjectRecordReader& reader, double yOffset, int backgroundKind,
                                           bool loadVisuals) {
    const int kind = ReadKind(reader);
    const double x = reader.ReadNumber();
    const double y = reader.ReadNumber();
    if (reader.Failed()) {
        return std::nullopt;
    }
    const Vec2D pos{x, y + yOffset};
    switch (kind) {
        case WALL:
            return Wall::LoadObject_(reader, pos, loadVisuals, backgroundKind);
        case FLOOR:
            return Floor::LoadObject_(reader, pos, loadVisuals, backgroundKind);
        case PORTAL:
            return Portal::LoadObject_(reader, pos, loadVisuals);
        case SPRING_BOX:
            return SpringBox::LoadObject_(reader, pos, loadVisuals);
        case SWITCH:
            return Switch::LoadObject_(reader, pos, loadVisuals);
        case SWITCH_BLOCK:
            return SwitchBlock::LoadObject_(reader, pos, loadVisuals);
        case NIGHTMARE:
            return Nightmare::LoadObject_(reader, pos, loadVisuals);
        case SCROLL_BOOSTER:
            return ScrollBooster::LoadObject_(reader, pos, loadVisuals);
        case BREAKABLE_BLOCK:
            return BreakableBlock::LoadObject_(reader, pos, loadVisuals);
        case DIRECTIONAL_BOOSTER:
            return DirectionalBooster::LoadObject_(reader, pos, loadVisuals);
        case CRUMBLING_BLOCK:
            return CrumblingBlock::LoadObject_(reader, pos, loadVisuals);
        case LINKED_FLOOR:
            return LinkedFloor::LoadObject_(reader, pos, loadVisuals);
        case ROLLER_BALL:
            return RollerBall::LoadObject_(reader, pos, loadVisuals);
        case LEDGE:
            return Ledge::LoadObject_(reader, pos, loadVisuals, backgroundKind);
        case LADDER:
            return Ladder::LoadObject_(reader, pos, loadVisuals, backgroundKind);
        default:
            break;
    }
    // A kind without a record means the line is not what it claims: the fields after the head
    // cannot be told apart from further records.
    DebugAssert(false, "LevelObject::LoadObject of a kind without a record: " + std::to_string(kind));
    reader.Fail("kind " + std::to_string(kind) + " has no record");
    return std::nullopt;
}

bool LevelObject::SkipObject(ObjectRecordReader& reader) {
    const int kind = ReadKind(reader);
    reader.ReadNumber();
    reader.ReadNumber();
    if (reader.Failed()) {
        return false;
    }
    switch (kind) {
        case WALL:
            Wall::SkipObject_(reader);
            break;
        case FLOOR:
            Floor::SkipObject_(reader);
            break;
        case PORTAL:
            Portal::SkipObject_(reader);
            break;
        case SPRING_BOX:
            SpringBox::SkipObject_(reader);
            break;
        case SWITCH:
            Switch::SkipObject_(reader);
            break;
        case SWITCH_BLOCK:
            SwitchBlock::SkipObject_(reader);
            break;
        case NIGHTMARE:
            Nightmare::SkipObject_(reader);
            break;
        case SCROLL_BOOSTER:
            ScrollBooster::SkipObject_(reader);
            break;
        case BREAKABLE_BLOCK:
            BreakableBlock::SkipObject_(reader);
            break;
        case DIRECTIONAL_BOOSTER:
            DirectionalBooster::SkipObject_(reader);
            break;
        case CRUMBLING_BLOCK:
            CrumblingBlock::SkipObject_(reader);
            break;
        case LINKED_FLOOR:
            LinkedFloor::SkipObject_(reader);
            break;
        case ROLLER_BALL:
            RollerBall::SkipObject_(reader);
            break;
        case LEDGE:
            Ledge::SkipObject_(reader);
            break;
        case LADDER:
            Ladder::SkipObject_(reader);
            break;
        default:
            DebugAssert(false, "LevelObject::SkipObject of a kind without a record: " + std::to_string(kind));
            reader.Fail("kind " + std::to_string(kind) + " has no record");
            break;
    }
    return !reader.Failed();
}

std::unique_ptr<ObjectMover> ObjectMover::Load(ObjectRecordReader& reader) {
    const double type = reader.ReadNumber();
    const bool startsPositive = reader.ReadFlag();
    const double speed = reader.ReadNumber() * kRecordSpeedUnit;
    const bool oscillates = reader.ReadFlag();
    double maxNegOffset = 0;
    double maxPosOffset = 0;
    // The record gives the negative limit first.
    if (oscillates) {
        maxNegOffset = reader.ReadNumber();
        maxPosOffset = reader.ReadNumber();
    }
    if (reader.Failed()) {
        return nullptr;
    }
    return std::make_unique<ObjectMover>(nullptr, type == 0 ? HORIZONTAL : VERTICAL, speed, startsPositive,
                                         oscillates, maxPosOffset, maxNegOffset);
}

void ObjectMover::Skip(ObjectRecordReader& reader) {
    reader.SkipFields(3);
    if (reader.ReadFlag()) {
        reader.SkipFields(2);
    }
}

LevelObject::RandomExtraLength LevelObject::GetRandomExtraLength(double baseLength, double extraRange,
                                                                 int alignment) {
    return GetRandomExtraLength(baseLength, extraRange, alignment,
                                [](int lo, int hi) { return plat::Platform::Get().Rng().RandomInt(lo, hi); });
}

LevelObject::RandomExtraLength LevelObject::GetRandomExtraLength(double baseLength, double extraRange,
                                                                 int alignment,
                                                                 const RandomWholeNumber& randomWholeNumber) {
    // A negative range would ask for a draw from 0 down to below 0; no extra is the sound reading.
    if (!(extraRange > 0)) {
        DebugAssert(extraRange == 0, "negative extra length range in a room record");
        return {baseLength, 0};
    }
    constexpr double kExtraStep = 16;
    const int drawn = randomWholeNumber(0, WholePartForDraw(extraRange));
    double extra = GeneralMath::RoundToNearest(drawn, kExtraStep);
    if (extra > extraRange) {
        extra -= kExtraStep;
    }
    const double unused = extraRange - extra;
    double offset = 0;
    switch (alignment) {
        case CENTER:
            offset = unused / 2;
            break;
        case RIGHT_OR_BOTTOM:
            offset = unused;
            break;
        case RANDOM:
            offset = randomWholeNumber(0, WholePartForDraw(unused));
            break;
        default:  // LEFT_OR_TOP
            break;
    }
    return {baseLength + extra, offset};
}
