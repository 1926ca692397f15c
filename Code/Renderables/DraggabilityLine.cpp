/*
 * Runs the glow of an object's edge: beams, and pooled sparks that pass through timed states.
 * DraggabilityLine::New cuts the edge into cells, takes one particle from the shared pool for each
 * and lays the beams; Update then steps one of three particle groups per call. A particle goes
 * from INVISIBLE through FADE_IN, SOLID and FADE_OUT and round again until Deactivate makes it
 * INACTIVE. Lines keep particle IDs, not pointers, and reach the pool through a generation check,
 * so a line made before the last ResetClassState finds no pool.
 */
#include "Code/Renderables/DraggabilityLine.h"

#include <algorithm>
#include <cmath>

#include "Code/LevelObjects/LevelObject.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Platform/Platform.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "Code/Renderables/RectSprite.h"

namespace {

// min + r x (max - min), r uniform in [0, 1).
double RandomBetween(double min, double max) {
    return min + plat::Platform::Get().Rng().Random01() * (max - min);
}

void AddToLayer(Renderable& renderable, int layer) {
    if (SpriteManager::Instance != nullptr) {
        SpriteManager::Instance->AddRenderableToLayer(&renderable, layer);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// DraggabilityParticle

DraggabilityParticle::DraggabilityParticle(std::unique_ptr<AnimatedSprite> sprite)
    : m_pSprite(std::move(sprite)) {}

// Defined here because the header only forward-declares AnimatedSprite, and destroying the
// unique_ptr needs the full type.
DraggabilityParticle::~DraggabilityParticle() = default;

std::unique_ptr<AnimatedSprite>& DraggabilityParticle::AnimatedSpriteTemplate_() {
    // Never destroyed by the process exit: the managers' teardown, which may come later, resets it.
    static auto* sparkTemplate = new std::unique_ptr<AnimatedSprite>();
    return *sparkTemplate;
}

// Built on first use and again after a reset. The template must be finalised before it is copied,
// which gives it a display sprite of its own; hiding it keeps that one from being seen.
const AnimatedSprite& DraggabilityParticle::GetTemplate_() {
    std::unique_ptr<AnimatedSprite>& sparkTemplate = AnimatedSpriteTemplate_();
    if (!sparkTemplate) {
        sparkTemplate = AnimatedSprite::New(kSparkSheetFile, {8, 8}, 12, {32, 32}, {0, 0});
        sparkTemplate->AddAnimation(kSpinAnimation, 1, 12, 100, 0, true);
        sparkTemplate->FinalizeAnimations();
        sparkTemplate->SetVisible(false);
    }
    return *sparkTemplate;
}

void DraggabilityParticle::ResetClassState() {
    AnimatedSpriteTemplate_().reset();
}

std::unique_ptr<DraggabilityParticle> DraggabilityParticle::New() {
    std::unique_ptr<DraggabilityParticle> particle(
        new DraggabilityParticle(AnimatedSprite::New(GetTemplate_())));
    // Selects the endless sequence once. Deactivate then pauses it, and later cycles only resume
    // and pause it without naming the sequence again.
    particle->m_pSprite->PlayAnimation(kSpinAnimation);
    particle->Deactivate();
    return particle;
}

// Stores the cell and starts a random wait of 0 to 1 s, so the sparks of a line do not pulse
// together. Position, speed and scale are drawn later, in BeginLifeCycle_. The emitter is kept as
// a plain pointer and must stay alive until Deactivate clears it.
void DraggabilityParticle::Activate(LevelObject* emitter, const Vec2D& baseOffset,
                                    ParticleOrientation orientation, ParticleDirection direction,
                                    double range, double red, double green, double blue) {
    if (_m_nLifeCycleState != INACTIVE) {
        return;
    }
    _m_pEmittingLevelObject = emitter;
    _m_v2dBasePositionOffset = baseOffset;
    _m_nOrientation = orientation;
    _m_nMovementDirection = direction;
    _m_dRange = range;
    m_pSprite->SetColor(Color(red, green, blue));
    EnterState_(INVISIBLE, RandomBetween(_m_dMinInvisibleTime, _m_dMaxInvisibleTime));
}

void DraggabilityParticle::Deactivate() {
    m_pSprite->SetVisible(false);
    _m_pEmittingLevelObject = nullptr;
    EnterState_(INACTIVE, 0);
    _m_dCurrentCycleFadeInFadeOutDuration = 0;
    _m_dCurrentSpeed = 0;
    m_pSprite->SetAlpha(0);
    m_pSprite->PauseAnimation();
}

void DraggabilityParticle::Reset() {
    // A pooled particle has no cycle to end; ending one would set it running without a line.
    if (_m_nLifeCycleState == INACTIVE) {
        return;
    }
    EndLifeCycle_();
}

void DraggabilityParticle::EnterState_(ParticleLifeCycleState state, double duration) {
    _m_nLifeCycleState = state;
    _m_dCurrentStateTimer = 0;
    _m_dCurrentStateDuration = duration;
}

// The orientation is that of the edge, and the drift is at right angles to it: a top line is
// HORIZONTAL and NEGATIVE, which gives (0, -1).
Vec2D DraggabilityParticle::GetDriftDirection_() const {
    const double sign = _m_nMovementDirection == POSITIVE ? 1 : -1;
    return _m_nOrientation == HORIZONTAL ? Vec2D(0, sign) : Vec2D(sign, 0);
}

// Places the spark at a random point of its cell, measured from where the emitter is now. For a
// top line with the emitter at (100, 50), base offset (24, 0), range 12 and a random value of 0.5,
// the centre is (130, 50). The across part is subtracted from the drift direction, so it would
// move the centre inward; with a maximum variance of 0 it adds nothing.
void DraggabilityParticle::BeginLifeCycle_() {
    const Vec2D alongEdge = _m_nOrientation == HORIZONTAL ? Vec2D(1, 0) : Vec2D(0, 1);
    const double along = RandomBetween(0, _m_dRange);
    const double across = RandomBetween(0, _m_dMaxPerpindicularVariance);
    const Vec2D emitterPos = _m_pEmittingLevelObject != nullptr ? _m_pEmittingLevelObject->GetPos() : Vec2D();
    const Vec2D centre =
        emitterPos + _m_v2dBasePositionOffset + alongEdge * along - GetDriftDirection_() * across;
    m_pSprite->SetPos(centre - m_pSprite->GetSize() * 0.5);

    // One drawn duration serves both the fade in and the fade out of this cycle.
    _m_dCurrentCycleFadeInFadeOutDuration = RandomBetween(_m_dMinFadeInOutTime, _m_dMaxFadeInOutTime);
    _m_dCurrentSpeed = RandomBetween(_m_dMinMovementSpeed, _m_dMaxMovementSpeed);
    const double scale = RandomBetween(_m_dMinScale, _m_dMaxScale);
    m_pSprite->SetScale({scale, scale});
    m_pSprite->SetVisible(true);
}

// Reached when a fade out is over and from Reset. The emitter and cell are kept, so the next cycle
// starts by itself after the new wait.
void DraggabilityParticle::EndLifeCycle_() {
    m_pSprite->PauseAnimation();
    EnterState_(INVISIBLE, RandomBetween(_m_dMinInvisibleTime, _m_dMaxInvisibleTime));
    m_pSprite->SetAlpha(0);
    m_pSprite->SetVisible(false);
}

// Advances the state timer and carries any overrun into the next state. With a FADE_IN of 0.3 s at
// timer 0.25, a step of 0.1 overruns by 0.05: SOLID starts and takes that 0.05, and the drift time
// is 0.1 + 0.05 = 0.15 s, or 1.5 units at speed 10.
void DraggabilityParticle::Update(double timeStep) {
    // A step that is not a number would never let a state end.
    if (_m_nLifeCycleState == INACTIVE || !std::isfinite(timeStep)) {
        return;
    }
    // Each state's overrun is the step of a further pass, as if the update called itself with it, and
    // every pass drifts by its own step unless the particle ends up invisible. So the drift is the sum
    // of all the passes' steps, taken at the speed of the cycle the particle ends in.
    double step = timeStep;
    double driftTime = 0;
    // Waiting and solid times may be 0, but the two fades use up at least 0.4 s in each full
    // cycle, so a finite step runs out and the loop ends.
    for (;;) {
        driftTime += step;
        _m_dCurrentStateTimer += step;
        if (_m_dCurrentStateTimer < _m_dCurrentStateDuration) {
            if (_m_nLifeCycleState == FADE_IN) {
                m_pSprite->SetAlpha(_m_dCurrentStateTimer / _m_dCurrentStateDuration);
            } else if (_m_nLifeCycleState == FADE_OUT) {
                m_pSprite->SetAlpha(1 - _m_dCurrentStateTimer / _m_dCurrentStateDuration);
            }
            break;
        }
        step = _m_dCurrentStateTimer - _m_dCurrentStateDuration;
        switch (_m_nLifeCycleState) {
            case INVISIBLE:
                // Has to run before EnterState_, because it draws the fade duration passed there.
                // Alpha is still 0 from the last EndLifeCycle_ or Deactivate, so making the sprite
                // visible does not flash it.
                BeginLifeCycle_();
                m_pSprite->ResumeAnimation();
                EnterState_(FADE_IN, _m_dCurrentCycleFadeInFadeOutDuration);
                break;
            case FADE_IN:
                m_pSprite->SetAlpha(1);
                EnterState_(SOLID, RandomBetween(_m_dMinSolidTime, _m_dMaxSolidTime));
                break;
            case SOLID:
                EnterState_(FADE_OUT, _m_dCurrentCycleFadeInFadeOutDuration);
                break;
            case FADE_OUT:
                EndLifeCycle_();
                break;
            case INACTIVE:
                return;
        }
    }
    // An invisible spark is not moved, since BeginLifeCycle_ will give it a new position anyway.
    if (_m_nLifeCycleState != INVISIBLE) {
        m_pSprite->Translate(GetDriftDirection_() * (_m_dCurrentSpeed * driftTime));
    }
}

// ---------------------------------------------------------------------------------------------------
// DraggabilityLine

std::unique_ptr<IndexRecyclingArray<DraggabilityParticle>>& DraggabilityLine::ParticleAlloc_() {
    // Never destroyed by the process exit: the managers' teardown, which may come later, resets it.
    static auto* particleAlloc = new std::unique_ptr<IndexRecyclingArray<DraggabilityParticle>>();
    return *particleAlloc;
}

namespace {

// The new particle is already INACTIVE, so the caller may activate it under the returned ID or
// free that ID for later. The pool owns it from here on.
int AddLayeredParticle(IndexRecyclingArray<DraggabilityParticle>& pool) {
    std::unique_ptr<DraggabilityParticle> particle = DraggabilityParticle::New();
    AddToLayer(particle->GetSprite(), SpriteManager::LEVEL_OBJECT_DRAGGABILITY_PARTICLES);
    return pool.AddObject(std::move(particle));
}

}  // namespace

void DraggabilityLine::InitStaticMembers_() {
    std::unique_ptr<IndexRecyclingArray<DraggabilityParticle>>& pool = ParticleAlloc_();
    if (pool) {
        return;
    }
    pool = std::make_unique<IndexRecyclingArray<DraggabilityParticle>>(true);
    std::vector<int> ids;
    ids.reserve(_m_nNumInitialParticles);
    for (int i = 0; i < _m_nNumInitialParticles; ++i) {
        ids.push_back(AddLayeredParticle(*pool));
    }
    // Freed in the order made, so the last one made is the first handed out.
    for (const int id : ids) {
        pool->FreeObject(id);
    }
}

void DraggabilityLine::ResetClassState() {
    ParticleAlloc_().reset();
    // Lines made earlier still hold the old number: one made at generation 0 compares 0 with 1 in
    // OwnPool_ and gets nothing, even after a new pool exists with the same IDs in use.
    ++s_nPoolGeneration;
    DraggabilityParticle::ResetClassState();
}

DraggabilityParticle* DraggabilityLine::GetParticle_(int id) const {
    IndexRecyclingArray<DraggabilityParticle>* pool = OwnPool_();
    return pool != nullptr ? pool->GetObject(id) : nullptr;
}

IndexRecyclingArray<DraggabilityParticle>* DraggabilityLine::OwnPool_() const {
    return m_nPoolGeneration == s_nPoolGeneration ? ParticleAlloc_().get() : nullptr;
}

std::unique_ptr<DraggabilityLine> DraggabilityLine::New(LevelObject& emitter, DraggabilityLineSide side,
                                                        const Color& color, double startOffset,
                                                        std::optional<double> endOffset) {
    InitStaticMembers_();
    IndexRecyclingArray<DraggabilityParticle>& pool = *ParticleAlloc_();

    std::unique_ptr<DraggabilityLine> line(new DraggabilityLine());
    line->m_nPoolGeneration = s_nPoolGeneration;

    const double width = emitter._m_VisualBoundingRect.GetWidth();
    const double height = emitter._m_VisualBoundingRect.GetHeight();
    const bool runsDown = side == LEFT || side == RIGHT;
    const double length = endOffset ? *endOffset - startOffset : (runsDown ? height : width);

    Vec2D origin;
    switch (side) {
        case LEFT:
            origin = {0, startOffset};
            break;
        case RIGHT:
            origin = {width, startOffset};
            break;
        case TOP:
            origin = {startOffset, 0};
            break;
        case BOTTOM:
            origin = {startOffset, height};
            break;
    }
    const auto orientation = runsDown ? DraggabilityParticle::VERTICAL : DraggabilityParticle::HORIZONTAL;
    const auto direction =
        side == LEFT || side == TOP ? DraggabilityParticle::NEGATIVE : DraggabilityParticle::POSITIVE;
    const Vec2D alongEdge = runsDown ? Vec2D(0, 1) : Vec2D(1, 0);

    // A segment of no length would need 0 particles with cells of 0 / 0: it gets nothing at all
    // (written so that a length that is not a number takes this branch too).
    if (!(length > 0)) {
        line->_m_pEmittingObject = &emitter;
        line->_m_v2dLastEmittingObjectPos = emitter.GetPos();
        return line;
    }

    // Rounding up keeps every cell at 12 units or less, and the cells are then evened out. A
    // length of 50 gives ceil(4.17) = 5 particles with cells of 10, starting at 0, 10, 20, 30 and
    // 40.
    const int numParticles = static_cast<int>(std::ceil(length / _m_nCellSize));
    const double cellLength = length / numParticles;
    for (int i = 0; i < numParticles; ++i) {
        int id = pool.GetNewRecycledObjectID();
        // An ID of 0 means that no freed particle is left, so the pool grows by one. The new one
        // is not freed first, as this line uses it at once.
        if (id == 0) {
            id = AddLayeredParticle(pool);
        }
        pool.GetObject(id)->Activate(&emitter, origin + alongEdge * (i * cellLength), orientation, direction,
                                     cellLength, color.r, color.g, color.b);
        line->_m_vParticleIDs.push_back(id);
        // Dealt out in turn, so neighbours fall into different groups: five particles are split as
        // 0 and 3, 1 and 4, and 2.
        line->_m_vParticleUpdateGroups[static_cast<size_t>(i % _m_nNumUpdateGroups)].push_back(id);
    }

    // Beams are spaced half a block height apart, with at least one however short the line. If the
    // block height were 20, a length of 50 would give 5 beams, 10 units apart.
    const double beamStep = LevelObject::v2dBlockSize.y / 2;
    const int numBeams = std::max(1, static_cast<int>(GeneralMath::Round(length / beamStep)));
    const double cross =
        direction == DraggabilityParticle::NEGATIVE ? kTopLeftBeamOffset : kBottomRightBeamOffset;
    const Vec2D emitterPos = emitter.GetPos();
    for (int j = 0; j < numBeams; ++j) {
        const Vec2D offset = runsDown ? Vec2D(cross, beamStep * j) : Vec2D(beamStep * j, cross);
        std::unique_ptr<RectSprite> beam =
            RectSprite::New(runsDown ? kVerticalBeamFile : kHorizontalBeamFile, emitterPos + origin + offset);
        // A beam that could not be made is left out; the others keep their places, since each
        // offset comes from j and not from the number of beams made.
        if (!beam) {
            continue;
        }
        beam->SetColor(Color(color.r, color.g, color.b));
        beam->SetAlpha(kBeamAlpha);
        AddToLayer(*beam, SpriteManager::LEVEL_OBJECT_DRAGGABILITY_BEAM);
        line->_m_vBeamSprites.push_back(std::move(beam));
    }

    line->_m_pEmittingObject = &emitter;
    // This must be the position the beams were laid from, or the first OnEmitterPosChange would
    // shift them by a wrong amount.
    line->_m_v2dLastEmittingObjectPos = emitterPos;
    line->_m_nCurrentUpdateGroup = 1;
    return line;
}

DraggabilityLine::~DraggabilityLine() {
    Free();
}

void DraggabilityLine::SetColor(const Color& color) {
    for (const std::unique_ptr<RectSprite>& beam : _m_vBeamSprites) {
        beam->SetColor(color);
    }
    for (const int id : _m_vParticleIDs) {
        if (DraggabilityParticle* particle = GetParticle_(id)) {
            particle->GetSprite().SetColor(color);
        }
    }
}

void DraggabilityLine::SetAlpha(double alpha) {
    for (const std::unique_ptr<RectSprite>& beam : _m_vBeamSprites) {
        beam->SetAlpha(alpha);
    }
    SetPartciclesAlpha(alpha);
}

// During SOLID the value holds until the fade out starts, because Update sets no alpha within that
// state. An invisible particle stays hidden whatever alpha it gets.
void DraggabilityLine::SetPartciclesAlpha(double alpha) {
    for (const int id : _m_vParticleIDs) {
        if (DraggabilityParticle* particle = GetParticle_(id)) {
            particle->GetSprite().SetAlpha(alpha);
        }
    }
}

void DraggabilityLine::Update(double timeStep) {
    const std::vector<int>& group = _m_vParticleUpdateGroups[static_cast<size_t>(_m_nCurrentUpdateGroup - 1)];
    for (const int id : group) {
        if (DraggabilityParticle* particle = GetParticle_(id)) {
            // With steps of 0.02 s a group gets 0.06 s on every third call, the same time that
            // passed over the three calls.
            particle->Update(timeStep * _m_nNumUpdateGroups);
        }
    }
    // Steps through 1, 2, 3 and back to 1, as 3 % 3 + 1 = 1.
    _m_nCurrentUpdateGroup = _m_nCurrentUpdateGroup % _m_nNumUpdateGroups + 1;
}

// Moves the beams by the emitter's change since the last call, which keeps their offsets from the
// edge. After Free the emitter is null and nothing happens.
void DraggabilityLine::OnEmitterPosChange() {
    if (_m_pEmittingObject == nullptr) {
        return;
    }
    const Vec2D pos = _m_pEmittingObject->GetPos();
    const Vec2D movement = pos - _m_v2dLastEmittingObjectPos;
    for (const std::unique_ptr<RectSprite>& beam : _m_vBeamSprites) {
        beam->Translate(movement);
    }
    _m_v2dLastEmittingObjectPos = pos;
}

// Sends each running particle back to a fresh random wait; the beams are left as they are.
void DraggabilityLine::Reset() {
    for (const int id : _m_vParticleIDs) {
        if (DraggabilityParticle* particle = GetParticle_(id)) {
            particle->Reset();
        }
    }
}

void DraggabilityLine::Free() {
    if (IndexRecyclingArray<DraggabilityParticle>* pool = OwnPool_()) {
        for (const int id : _m_vParticleIDs) {
            if (DraggabilityParticle* particle = pool->GetObject(id)) {
                // Must come before the ID is freed: Activate ignores a particle that is not
                // INACTIVE, so a recycled one would otherwise keep serving this line's emitter.
                particle->Deactivate();
            }
            pool->FreeObject(id);
        }
    }
    // Cleared even when the pool is no longer this line's own. With the lists empty, a second
    // call, such as the one from the destructor, frees no ID twice.
    _m_vParticleIDs.clear();
    for (std::vector<int>& group : _m_vParticleUpdateGroups) {
        group.clear();
    }
    // A beam leaves its layer and the display as it goes.
    _m_vBeamSprites.clear();
    _m_pEmittingObject = nullptr;
}
