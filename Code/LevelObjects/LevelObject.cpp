/*
 * Gives level objects their shared base: a position with two rectangles that follow it, drag
 * arrows and glowing edge lines, a fade between an enabled and a disabled look, and the search for
 * how far an object may move. Each move goes through SetPos, which updates the rectangles and the
 * spatial hash at once but leaves the sprites for SetVisualsToPosition. Update moves the object,
 * while UpdateVisuals advances the fades, and several paths end in FinalizeTransition_ to settle
 * the look. Movement queries ask the object manager for nearby IDs, then cut the wanted movement
 * against one candidate after another. Destruction hides the object rather than deleting it, so
 * Reset can bring it back.
 */
#include "Code/LevelObjects/LevelObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Code/LevelLoading/Corridor.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters.h"
#include "Code/LevelObjects/ObjectMover.h"
#include "Code/LevelObjects/SolidObjects/SwitchBlock.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ObjectManipulationManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Platform/Platform.h"
#include "Code/Renderables/DraggabilityLine.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/System/BuildFlags.h"
#include "Code/System/DebugFunctions.h"

namespace {

bool IsSwitchBlock(const LevelObject& object) {
    return dynamic_cast<const SwitchBlock*>(&object) != nullptr;
}

// A switch block that neither blocks nor is blocked just now.
bool IsPassableSwitchBlock(const LevelObject& object) {
    // The cast gives null for any other kind of object, so those are not passable here and go on
    // to the ordinary rules.
    const auto* block = dynamic_cast<const SwitchBlock*>(&object);
    return block && (!block->_m_bCurrentlySolid || block->_m_bOverlappingObjectsWhileSolid);
}

// A null list holds nothing, so an optional exclusion list can be passed straight in.
bool Contains(const std::vector<int>* ids, int id) {
    return ids && std::find(ids->begin(), ids->end(), id) != ids->end();
}

// A kind's drawables that exist: before its visuals load a kind may list none yet.
std::vector<Renderable*> Present(std::vector<Renderable*> sprites) {
    std::erase(sprites, nullptr);
    return sprites;
}

}  // namespace

// These are the bright ends of the glow's fade; the dim ends are in GetDisabledDraggabilityColor.
// The two switches must keep the same cases, since fades blend between them.
Color LevelObject::GetDraggabilityColor(int draggability) {
    switch (draggability) {
        case HORIZONTAL:
            return {255, 0, 0};
        case VERTICAL:
            return {0, 255, 0};
        case FREE_MOVEMENT:
            return {255, 255, 0};
        default:
            return Color::white;
    }
}

Color LevelObject::GetDisabledDraggabilityColor(int draggability) {
    switch (draggability) {
        case HORIZONTAL:
            return {77, 0, 0};
        case VERTICAL:
            return {0, 77, 0};
        case FREE_MOVEMENT:
            return {77, 77, 0};
        default:
            return Color::white;
    }
}

std::string LevelObject::GetBackgroundAreaTexturePrefix(int backgroundKind) {
    static const char* const kPrefixes[] = {"",
                                            "Textures/Foreground/House/House_",
                                            "Textures/Foreground/RoofTops/RoofTops_",
                                            "Textures/Foreground/Downtown/Downtown_",
                                            "Textures/Foreground/Mountains/Mountains_",
                                            "Textures/Foreground/Sky/Sky_",
                                            "Textures/Foreground/Space/Space_",
                                            "Textures/Foreground/Celestial/Celestial_"};
    // The kind indexes the table directly, so the range test has to come first: 7 reads the last
    // entry and 8 would read past the end.
    if (backgroundKind < 1 || backgroundKind > 7) {
        return "";
    }
    return kPrefixes[backgroundKind];
}

// Remembers the starting position for Reset. The draggability is only stored; arrows and lines
// wait until the visuals are loaded.
LevelObject::LevelObject(const Vec2D& pos, Draggability draggability)
    : _m_v2dPos(pos), _m_v2dInitialPos(pos), _m_nDraggability(draggability) {}

// Defined here, where the mover, sprite and line types held by unique_ptr are complete.
LevelObject::~LevelObject() = default;

// Starts the object disabled, with a zero duration so that no fade begins. The rectangles are
// refreshed before the visuals load because the arrow is centred on the visual rectangle.
void LevelObject::FinishConstruction_(Draggability draggability, bool loadVisuals) {
    SetDraggability(draggability);
    SetEnabled(false, 0, true);
    RefreshBoundingRects();
    if (loadVisuals) {
        LoadVisuals();
    }
}

void LevelObject::SetRectsFromSize_(const Vec2D& size) {
    const Rect rect({0, 0}, size);
    SetRectsRelativeToPos_(rect, rect);
}

// Rectangles are kept relative to the position, and the absolute ones are derived from them on
// each refresh. A change of size must come through here: a value written straight into an absolute
// rectangle is lost at the next SetPos.
void LevelObject::SetRectsRelativeToPos_(const Rect& visual, const Rect& interaction) {
    m_bHasRelativeRects = true;
    m_RelativeVisualRect = visual;
    m_RelativeInteractionRect = interaction;
    RefreshBoundingRects();
}

void LevelObject::RefreshBoundingRects() {
    // Until a size has been given there is nothing to offset, so both rectangles stay default ones
    // wherever the object moves.
    if (!m_bHasRelativeRects) {
        _m_VisualBoundingRect = Rect();
        _m_InteractionBoundingRect = Rect();
        return;
    }
    _m_VisualBoundingRect = m_RelativeVisualRect.GetOffsetRect(_m_v2dPos);
    _m_InteractionBoundingRect = m_RelativeInteractionRect.GetOffsetRect(_m_v2dPos);
}

LevelObjectHandle LevelObject::GetHandle() const {
    if (LevelObjectManager::Instance == nullptr) {
        return {};
    }
    return LevelObjectManager::Instance->GetHandle(_m_nID);
}

// ---- visuals ------------------------------------------------------------------------------------

void LevelObject::LoadVisuals() {
    // Loading twice would make a second set of drawables over the first.
    if (_m_bVisualsLoaded) {
        DebugAssert(false, "LevelObject::LoadVisuals called twice");
        return;
    }
    LoadKindVisuals_();
    // Must be set before the calls below, as SetDraggability builds nothing while the visuals
    // count as not loaded.
    _m_bVisualsLoaded = true;
    const LevelObjectManager* manager = LevelObjectManager::Instance;
    // An object already in a group gets no arrow or lines of its own here. For the rest, force is
    // needed: the draggability has not changed, so the call would otherwise return at its first
    // test.
    if (!manager || !manager->IsObjectIDInGroup(_m_nID)) {
        SetDraggability(_m_nDraggability, true, true);
    }
    // The sprites were just made and missed any earlier SetEnabled, so the current state is
    // applied again to them.
    SetEnabled(_m_bEnabled, 0, true);
}

bool LevelObject::IsDraggableWithIcon_() const {
    // Guards the places that use both arrows without a null test. SetDraggability keeps either
    // both or neither.
    return _m_nDraggability != NOT_DRAGGABLE && _m_DraggabilityIconSprite &&
           _m_DisabledDraggabilityIconSprite;
}

void LevelObject::SetDraggability(Draggability draggability, bool rebuildVisuals, bool force) {
    // An unchanged value returns early only when a rebuild was asked for and not forced. With
    // rebuildVisuals false, the old arrows and lines are cleared even if the value stays the same,
    // and none replace them.
    if (draggability == _m_nDraggability && rebuildVisuals && !force) {
        return;
    }
    ClearDraggabilityVisuals();
    _m_nDraggability = draggability;
    if (draggability == NOT_DRAGGABLE || !rebuildVisuals || !_m_bVisualsLoaded) {
        return;
    }

    const char* icon = "Textures/4WayArrow.png";
    const char* disabledIcon = "Textures/4WayArrow_Disabled.png";
    if (draggability == HORIZONTAL) {
        icon = "Textures/LeftRightArrow.png";
        disabledIcon = "Textures/LeftRightArrow_Disabled.png";
    } else if (draggability == VERTICAL) {
        icon = "Textures/UpDownArrow.png";
        disabledIcon = "Textures/UpDownArrow_Disabled.png";
    }
    _m_DraggabilityIconSprite = RectSprite::New(icon, _m_v2dPos);
    _m_DisabledDraggabilityIconSprite = RectSprite::New(disabledIcon, _m_v2dPos);
    if (!_m_DraggabilityIconSprite || !_m_DisabledDraggabilityIconSprite) {
        // Without both images the object shows no arrow at all rather than half a fade.
        _m_DraggabilityIconSprite.reset();
        _m_DisabledDraggabilityIconSprite.reset();
    } else {
        _m_DraggabilityIconSprite->SetAlpha(kEnabledIconAlpha);
        const Vec2D iconSize = _m_DraggabilityIconSprite->GetSize();
        const Vec2D centre = _m_VisualBoundingRect.GetCenter();
        // Rounding puts the arrow on whole coordinates. An object 64 wide at x 68.3 has its centre
        // at 100.3, so a 32-wide arrow goes from 84.3 to 84.
        const Vec2D corner{GeneralMath::Round(centre.x - iconSize.x / 2),
                           GeneralMath::Round(centre.y - iconSize.y / 2)};
        // Kept so that SetVisualsToPosition can move the arrow without measuring again. In the
        // example above the offset is 15.7, and a move to x 70.3 puts the arrow at 86.
        _m_v2dDraggabilityIconSpriteOffset = corner - _m_v2dPos;
        const bool blockSized = _m_VisualBoundingRect.GetDimensions().ApproxEqual(v2dBlockSize, 0.000001);
        for (RectSprite* sprite :
             {_m_DraggabilityIconSprite.get(), _m_DisabledDraggabilityIconSprite.get()}) {
            sprite->SetPos(corner);
            if (blockSized) {
                sprite->SetScale({kBlockSizedIconScale, kBlockSizedIconScale});
            }
        }
        if (SpriteManager::Instance) {
            SpriteManager::Instance->AddRenderableToLayer(_m_DraggabilityIconSprite.get(),
                                                          SpriteManager::LEVEL_OBJECT_DRAGGABILITY_PARTICLES);
            SpriteManager::Instance->AddRenderableToLayer(_m_DisabledDraggabilityIconSprite.get(),
                                                          SpriteManager::LEVEL_OBJECT_DRAGGABILITY_PARTICLES);
        }
    }
    // Lines go on the edges that face the allowed directions. They are built even when the arrow
    // images failed to load, so the object still shows how it can be dragged.
    switch (draggability) {
        case HORIZONTAL:
            AddLeftDraggabilityLine(draggability);
            AddRightDraggabilityLine(draggability);
            break;
        case VERTICAL:
            AddTopDraggabilityLine(draggability);
            AddBottomDraggabilityLine(draggability);
            break;
        default:
            AddLeftDraggabilityLine(draggability);
            AddRightDraggabilityLine(draggability);
            AddTopDraggabilityLine(draggability);
            AddBottomDraggabilityLine(draggability);
            break;
    }
    // The new arrows and lines do not yet have the look of the current state. Settling it here
    // also ends an enable fade that is under way.
    if (force) {
        FinalizeTransition_();
    }
}

void LevelObject::ClearDraggabilityVisuals() {
    for (std::unique_ptr<RectSprite>* sprite :
         {&_m_DraggabilityIconSprite, &_m_DisabledDraggabilityIconSprite}) {
        // The sprite manager was handed a raw pointer to the sprite, so it has to let go before
        // the reset below deletes it.
        if (*sprite && SpriteManager::Instance) {
            SpriteManager::Instance->RemoveRenderable(sprite->get());
        }
        sprite->reset();
    }
    ClearDraggabilityLines();
}

void LevelObject::ClearDraggabilityLines() {
    for (const std::unique_ptr<DraggabilityLine>& line : _m_vDraggabilityLines) {
        line->Free();
    }
    _m_vDraggabilityLines.clear();
}

void LevelObject::AddSideDraggabilityLine_(int side, Draggability draggability) {
    AddDraggabilityLine(DraggabilityLine::New(*this,
                                              static_cast<DraggabilityLine::DraggabilityLineSide>(side),
                                              GetDraggabilityColor(draggability)));
}

void LevelObject::AddTopDraggabilityLine(Draggability draggability) {
    AddSideDraggabilityLine_(DraggabilityLine::TOP, draggability);
}

void LevelObject::AddBottomDraggabilityLine(Draggability draggability) {
    AddSideDraggabilityLine_(DraggabilityLine::BOTTOM, draggability);
}

void LevelObject::AddLeftDraggabilityLine(Draggability draggability) {
    AddSideDraggabilityLine_(DraggabilityLine::LEFT, draggability);
}

void LevelObject::AddRightDraggabilityLine(Draggability draggability) {
    AddSideDraggabilityLine_(DraggabilityLine::RIGHT, draggability);
}

void LevelObject::AddDraggabilityLine(std::unique_ptr<DraggabilityLine> line) {
    // A null line is dropped, so the loops over the list can use each entry without a test.
    if (line) {
        _m_vDraggabilityLines.push_back(std::move(line));
    }
}

void LevelObject::SetDraggabilityLinesLook_(const Color& color, double particleAlpha) {
    if (_m_nDraggability == NOT_DRAGGABLE) {
        return;
    }
    for (const std::unique_ptr<DraggabilityLine>& line : _m_vDraggabilityLines) {
        line->SetColor(color);
        line->SetPartciclesAlpha(particleAlpha);
    }
}

// Moves the object's logic but not its sprites. The rectangles are refreshed before the hash,
// which is thus handed an object already at its new place. Several moves in one frame cost one
// sprite update, as SetVisualsToPosition works from the flag set here.
void LevelObject::SetPos(const Vec2D& pos) {
    _m_v2dPos = pos;
    RefreshBoundingRects();
    if (LevelObjectManager::Instance) {
        LevelObjectManager::Instance->RefreshObjectInSpacialHash(*this);
    }
    _m_bMovedThisFrame = true;
}

void LevelObject::Translate(const Vec2D& offset) {
    SetPos(_m_v2dPos + offset);
}

void LevelObject::SetVisualsToPosition() {
    // Returning here leaves the flag set while the visuals are not loaded, so a move made before
    // loading is still carried out by the first call after it.
    if (!_m_bMovedThisFrame || !_m_bVisualsLoaded) {
        return;
    }
    for (RectSprite* sprite : {_m_DraggabilityIconSprite.get(), _m_DisabledDraggabilityIconSprite.get()}) {
        if (sprite) {
            sprite->SetPos(_m_v2dPos + _m_v2dDraggabilityIconSpriteOffset);
        }
    }
    for (const std::unique_ptr<DraggabilityLine>& line : _m_vDraggabilityLines) {
        line->OnEmitterPosChange();
    }
    SetKindVisualsToPosition_();
    _m_bMovedThisFrame = false;
}

// Measures between the centres of the visual rectangles. The root is left out, so the result
// serves for comparing distances or must be set against a squared limit.
double LevelObject::GetDistanceToLevelObjectSquared(const LevelObject& other) const {
    return _m_VisualBoundingRect.GetCenter().DistanceToPointSquared(other._m_VisualBoundingRect.GetCenter());
}

// ---- enabling and the fades ---------------------------------------------------------------------

void LevelObject::SetEnabled(bool enabled, double duration, bool setNow) {
    // With no duration the flag and the state are set together and the look is settled at once. A
    // switch still waiting from an earlier fade does no harm, as FinalizeTransition_ takes its
    // value from the state just set.
    if (duration == 0) {
        _m_bEnabled = enabled;
        _m_nEnableTransitionState = enabled ? ENABLED : DISABLED;
        FinalizeTransition_();
        return;
    }
    _m_nEnableTransitionState = enabled ? ENABLING : DISABLING;
    _m_dEnableTransitionDuration = duration;
    _m_dEnableTransitionTime = 0;
    // Chooses when the object starts or stops acting: at the start of the fade, or at its end.
    // Enabling with a duration of 0.5 and setNow false leaves Update idle until UpdateVisuals has
    // counted up to 0.5.
    if (setNow) {
        _m_bEnabled = enabled;
        _m_bSetEnableAtEndTransition = false;
    } else {
        _m_bSetEnableAtEndTransition = true;
    }
    for (Renderable* sprite : Present(GetEnabledSprites())) {
        sprite->SetVisible(true);
    }
    // Both looks are shown during the fade and the disabled one changes its alpha. A call in
    // mid-fade starts again from the full old look, not from the blend reached so far.
    for (Renderable* sprite : Present(GetDisabledSprites())) {
        sprite->SetVisible(true);
        sprite->SetAlpha(enabled ? 1 : 0);
    }
    if (IsDraggableWithIcon_()) {
        _m_DraggabilityIconSprite->SetVisible(true);
        _m_DisabledDraggabilityIconSprite->SetVisible(true);
        _m_DisabledDraggabilityIconSprite->SetAlpha(enabled ? 1 : 0);
    }
    // The glow starts from the look being left: dim and still when enabling, full when disabling.
    SetDraggabilityLinesLook_(
        enabled ? GetDisabledDraggabilityColor(_m_nDraggability) : GetDraggabilityColor(_m_nDraggability),
        enabled ? 0 : 1);
}

void LevelObject::UpdateVisuals(double timeStep) {
    if (_m_nEnableTransitionState == ENABLING || _m_nEnableTransitionState == DISABLING) {
        _m_dEnableTransitionTime += timeStep;
        // The step that reaches or passes the end settles the look instead of blending, so the
        // fraction stays below 1. With duration 0.5 and steps of 0.2 the fractions are 0.4 and
        // 0.8, and the third step finishes.
        if (_m_dEnableTransitionTime >= _m_dEnableTransitionDuration) {
            FinalizeTransition_();
        } else {
            SetEnableTransitionFraction_(_m_dEnableTransitionTime / _m_dEnableTransitionDuration,
                                         _m_nEnableTransitionState == ENABLING);
        }
    }
    // Runs after the enable fade, so where both set an alpha, the one for the destruction holds.
    UpdateDestroyFading_(timeStep);
    // A disabled object's glow stands still.
    if (_m_bEnabled) {
        for (const std::unique_ptr<DraggabilityLine>& line : _m_vDraggabilityLines) {
            line->Update(timeStep);
        }
    }
}

void LevelObject::SetEnableTransitionFraction_(double fraction, bool enabling) {
    // The disabled look fades out while enabling and in while disabling; the enabled look stays.
    const double disabledAlpha = enabling ? 1 - fraction : fraction;
    for (Renderable* sprite : Present(GetDisabledSprites())) {
        sprite->SetAlpha(disabledAlpha);
    }
    if (IsDraggableWithIcon_()) {
        _m_DisabledDraggabilityIconSprite->SetAlpha(disabledAlpha);
    }
    // The glow follows the same fraction: a quarter of the way through enabling, the disabled look
    // has alpha 0.75 and the particles 0.25, with the colour still nearer the dim one.
    SetDraggabilityLinesLook_(
        GetDraggabilityColor(_m_nDraggability)
            .InterpolateBetweenColor(GetDisabledDraggabilityColor(_m_nDraggability), disabledAlpha),
        1 - disabledAlpha);
}

// Ends a fade if one is running and applies the look of the resulting state. It may be called with
// no fade running, as Destroy and a forced SetDraggability do; then it just applies the current
// look again.
void LevelObject::FinalizeTransition_() {
    if (_m_nEnableTransitionState == ENABLING) {
        _m_nEnableTransitionState = ENABLED;
    } else if (_m_nEnableTransitionState == DISABLING) {
        _m_nEnableTransitionState = DISABLED;
    }
    // Carries out the switch that SetEnabled put off. It reads the state, so it must stay below
    // the step that turns ENABLING into ENABLED.
    if (_m_bSetEnableAtEndTransition) {
        _m_bEnabled = _m_nEnableTransitionState == ENABLED;
        _m_bSetEnableAtEndTransition = false;
    }
    _m_dEnableTransitionDuration = 0;
    _m_dEnableTransitionTime = 0;
    const bool enabledLook = _m_nEnableTransitionState == ENABLED;
    // From here on one set of sprites is visible and the other hidden. The alpha given to the
    // disabled set matches, so it is not left at a value from the middle of a fade.
    for (Renderable* sprite : Present(GetEnabledSprites())) {
        sprite->SetVisible(enabledLook);
    }
    for (Renderable* sprite : Present(GetDisabledSprites())) {
        sprite->SetVisible(!enabledLook);
        sprite->SetAlpha(enabledLook ? 0 : 1);
    }
    SetDraggabilityLook_(enabledLook);
}

void LevelObject::SetDraggabilityLook_(bool enabledLook) {
    SetDraggabilityLinesLook_(
        enabledLook ? GetDraggabilityColor(_m_nDraggability) : GetDisabledDraggabilityColor(_m_nDraggability),
        enabledLook ? 1 : 0);
    if (!IsDraggableWithIcon_()) {
        return;
    }
    _m_DraggabilityIconSprite->SetVisible(enabledLook);
    _m_DisabledDraggabilityIconSprite->SetVisible(!enabledLook);
    _m_DisabledDraggabilityIconSprite->SetAlpha(enabledLook ? 0 : 1);
}

// ---- per-step behaviour -------------------------------------------------------------------------

void LevelObject::Update(double timeStep) {
    if (!_m_bEnabled) {
        return;
    }
    // The mover goes first, so the switch block test below looks at the place where this step has
    // left the object.
    if (_m_pObjectMover) {
        _m_pObjectMover->Update(timeStep);
    }
    if (_m_bInsideSolidSwitchBlocks) {
        CheckIfStillInsideSolidSwitchBlocks_();
    }
}

void LevelObject::OnDrag(const Vec2D& movement, double physicsTime) {
    // The drag is cut to the screen before the manager tries it against other objects. The flag
    // around the attempt lets code called from within tell a user's drag from other movement, so
    // it must not outlast the call.
    const Vec2D clipped = ObjectManipulationManager::ClipDraggingToScreen(_m_nID, movement);
    _m_bInUserDraggingMovement = true;
    LevelObjectManager::Instance->AttemptObjectDragging(_m_nID, clipped, physicsTime);
    _m_bInUserDraggingMovement = false;
}

void LevelObject::AddObjectMover(std::unique_ptr<ObjectMover> mover) {
    if (mover == nullptr) {
        RemoveObjectMover();
        return;
    }
    mover->_m_pObjectToMove = this;
    // There are two pointers to the mover: this one owns it, and _m_pObjectMover is the one used.
    // They differ in a clone, which borrows the mover without owning it. Assigning here deletes a
    // mover added earlier.
    m_pOwnedObjectMover = std::move(mover);
    _m_pObjectMover = m_pOwnedObjectMover.get();
    // A kind may need to face the way it moves, so the starting direction is reported now and not
    // left to the first turn.
    if (_m_pObjectMover->_m_nMovementType == ObjectMover::HORIZONTAL) {
        OnObjectMoverHorizontalFlip_(_m_pObjectMover->_m_dCurrentDirectionCoefficient);
    }
}

void LevelObject::AddObjectMover(int movementType, double speed, bool startsPositive, bool oscillates,
                                 double maxPosOffset, double maxNegOffset) {
    AddObjectMover(
        std::make_unique<ObjectMover>(this, static_cast<ObjectMover::ObjectMoverType>(movementType), speed,
                                      startsPositive, oscillates, maxPosOffset, maxNegOffset));
}

void LevelObject::RemoveObjectMover() {
    // Cleared before the owner deletes the mover, so that the pointer in use is not left dangling.
    _m_pObjectMover = nullptr;
    m_pOwnedObjectMover.reset();
}

// ---- reset, destruction, cloning, freeing ------------------------------------------------------

void LevelObject::Reset() {
    // Goes through SetPos so that the rectangles, the hash and the sprites follow. The enabled
    // state is left as it is.
    SetPos(_m_v2dInitialPos);
    for (const std::unique_ptr<DraggabilityLine>& line : _m_vDraggabilityLines) {
        line->Reset();
    }
    if (_m_pObjectMover) {
        _m_pObjectMover->Reset();
    }
    if (_m_bDestroyed) {
        Undestroy();
    }
    _m_bInsideSolidSwitchBlocks = false;
}

// Hides the object and marks it destroyed without deleting it, which is what allows Undestroy to
// bring it back.
void LevelObject::Destroy() {
    _m_bDestroyed = true;
    if (_m_bVisualsLoaded) {
        ClearDraggabilityVisuals();
    }
    // Must come before the loops below: settling the look makes one set of sprites visible, and
    // they then hide both.
    FinalizeTransition_();
    for (Renderable* sprite : Present(GetEnabledSprites())) {
        sprite->SetVisible(false);
    }
    for (Renderable* sprite : Present(GetDisabledSprites())) {
        sprite->SetVisible(false);
    }
    LevelObjectManager* manager = LevelObjectManager::Instance;
    if (manager && manager->IsObjectIDInGroup(_m_nID)) {
        manager->RemoveObjectFromGroup(_m_nID);
    }
}

// Only starts the fade. UpdateVisuals advances it and calls Destroy at the end, and until then the
// object stays as active and as solid as before. A duration of 0 destroys it at the next
// UpdateVisuals.
void LevelObject::FadeOutAndDestroy(double duration) {
    _m_bDestroyFading = true;
    _m_dDestroyFadeDuration = duration;
    _m_dDestroyFadeTimer = 0;
}

void LevelObject::UpdateDestroyFading_(double timeStep) {
    if (!_m_bDestroyFading) {
        return;
    }
    _m_dDestroyFadeTimer += timeStep;
    if (_m_dDestroyFadeTimer >= _m_dDestroyFadeDuration) {
        _m_bDestroyFading = false;
        _m_dDestroyFadeDuration = 0;
        _m_dDestroyFadeTimer = 0;
        Destroy();
        return;
    }
    // The test above has returned when the duration is 0, so this cannot divide by zero. With
    // duration 0.5 and timer 0.2 the alpha is 0.6.
    const double alpha = 1 - _m_dDestroyFadeTimer / _m_dDestroyFadeDuration;
    for (Renderable* sprite : Present(GetEnabledSprites())) {
        sprite->SetAlpha(alpha);
    }
    for (Renderable* sprite : Present(GetDisabledSprites())) {
        sprite->SetAlpha(alpha);
    }
    if (IsDraggableWithIcon_()) {
        _m_DraggabilityIconSprite->SetAlpha(alpha);
        _m_DisabledDraggabilityIconSprite->SetAlpha(alpha);
    }
    if (_m_nDraggability != NOT_DRAGGABLE) {
        for (const std::unique_ptr<DraggabilityLine>& line : _m_vDraggabilityLines) {
            line->SetAlpha(alpha);
        }
    }
}

void LevelObject::Undestroy() {
    // Destroy threw the arrows and lines away but left the draggability unchanged, so the rebuild
    // has to be forced.
    SetDraggability(_m_nDraggability, true, true);
    for (Renderable* sprite : Present(GetEnabledSprites())) {
        sprite->SetVisible(true);
    }
    for (Renderable* sprite : Present(GetDisabledSprites())) {
        sprite->SetVisible(true);
    }
    // Both sets of sprites were just shown; this hides the one that does not belong to the current
    // state.
    FinalizeTransition_();
    _m_bDestroyed = false;
}

std::unique_ptr<LevelObject> LevelObject::Clone() const {
    auto clone = std::make_unique<LevelObject>(_m_v2dPos, _m_nDraggability);
    CopyCloneStateTo_(*clone);
    return clone;
}

// Copies what trial moves need and no visuals. The clone keeps the original's ID, so group lookups
// work for it and the movement search skips the original as it would skip the object itself.
void LevelObject::CopyCloneStateTo_(LevelObject& clone) const {
    clone._m_nType = _m_nType;
    clone._m_nDraggability = _m_nDraggability;
    clone._m_nID = _m_nID;
    // Borrowed from the original, which must keep its mover for as long as the clone uses it. The
    // mover still names the original as the object it moves.
    clone._m_pObjectMover = _m_pObjectMover;
    clone._m_bInsideSolidSwitchBlocks = _m_bInsideSolidSwitchBlocks;
    clone._m_pObjectAssociationType = _m_pObjectAssociationType;
    clone._m_bScrolledInState = _m_bScrolledInState;
    clone._m_bPreScrollInUpdate = _m_bPreScrollInUpdate;
    clone._m_bPostScrollOutUpdate = _m_bPostScrollOutUpdate;
    clone._m_v2dInitialPos = _m_v2dInitialPos;
    clone._m_bEnabled = _m_bEnabled;
    clone._m_bDestroyed = _m_bDestroyed;
    clone._m_bInObjectMoverMovement = _m_bInObjectMoverMovement;
    clone._m_bInUserDraggingMovement = _m_bInUserDraggingMovement;
    clone._m_bMovedThisFrame = _m_bMovedThisFrame;
    // The clone's rectangles follow its trial moves as the original's would.
    clone.SetRectsRelativeToPos_(_m_VisualBoundingRect.GetOffsetRect(-_m_v2dPos),
                                 _m_InteractionBoundingRect.GetOffsetRect(-_m_v2dPos));
    clone._m_bIsClone = true;
}

void LevelObject::Free() {
    // The kind's own clean-up runs first, while the visuals and the rest of the object are still
    // there.
    OnFree_();
    if (_m_bVisualsLoaded) {
        FreeKindVisuals_();
        ClearDraggabilityVisuals();
    }
}

std::vector<int> LevelObject::GetObjectsIDInGroup() const {
    if (LevelObjectManager::Instance == nullptr) {
        // With no manager there are no groups, so the object counts as a group of one.
        return {_m_nID};
    }
    return LevelObjectManager::Instance->GetObjectIDsInGroup(_m_nID);
}

// ---- character hooks ----------------------------------------------------------------------------

double LevelObject::GetPercentOfCharacterMovementAllowed(const Line2D& /*movement*/,
                                                         const Character& /*character*/) {
    // The default for kinds that do not hinder a character: 1 stands for the whole movement, and a
    // kind that stops it early answers a smaller fraction.
    return 1;
}

Vec2D LevelObject::HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double /*timeStep*/,
                                                              const std::vector<int>& /*excludedIDs*/,
                                                              bool /*testOnly*/,
                                                              bool /*preferVerticalAtCorners*/) {
    return movement;
}

// By default nothing resists: the character moves the full distance and the same distance is
// answered. A test-only call gives that answer without moving it.
Vec2D LevelObject::HandleCharacterPushingIntoThis(Character& character, const Vec2D& movement,
                                                  const std::vector<int>& /*excludedIDs*/, bool testOnly) {
    if (!testOnly) {
        character.Translate(movement);
    }
    return movement;
}

double LevelObject::HandleCharacterWalkDraggingThroughThis(Character& /*character*/, double distance,
                                                           double /*timeStep*/) {
    return distance;
}

void LevelObject::OnWalkOnThis(Character& character) {
    // Reports to the room manager when the player stands on something that can carry it; other
    // characters and other kinds are passed over. An override that does not call this loses the
    // report.
    if (character._m_nType == PLAYER && (_m_bIsSolid || _m_bIsNonSolidPlatform) && RoomManager::Instance) {
        RoomManager::Instance->OnHeroReachedObject(*this);
    }
}

bool LevelObject::ShouldSameTypeObjectInteractBeforeTie(const LevelObject& /*other*/,
                                                        const Character& /*character*/,
                                                        const Line2D& /*movement*/) {
    return false;
}

// ---- blocked movement and overlaps --------------------------------------------------------------

bool LevelObject::IsBlockedBy(const LevelObject& other, bool ignoreCharacters) const {
    // The answer depends on the direction of asking. Between two non-characters only the other's
    // overlappable flag counts, so a solid object passes through an overlappable one, while the
    // overlappable one is stopped by the solid one.
    if (IsPassableSwitchBlock(*this) || IsPassableSwitchBlock(other)) {
        return false;
    }
    if (!_m_bIsCharacter && other._m_bIsOverlappableByNonCharacters) {
        return false;
    }
    if (other._m_bIsCharacter && (ignoreCharacters || _m_bIsOverlappableByCharacters)) {
        return false;
    }
    if (_m_bIsCharacter && other._m_bIsOverlappableByCharacters) {
        return false;
    }
    return true;
}

bool LevelObject::Penetrates(const LevelObject& other) const {
    // Unlike IsBlockedBy, this asks the flags of both sides, since an overlap that either side
    // permits is no penetration.
    if (!_m_bIsCharacter && other._m_bIsOverlappableByNonCharacters) {
        return false;
    }
    if (_m_bIsOverlappableByNonCharacters && !other._m_bIsCharacter) {
        return false;
    }
    if (_m_bIsCharacter && other._m_bIsOverlappableByCharacters) {
        return false;
    }
    if (_m_bIsOverlappableByCharacters && other._m_bIsCharacter) {
        return false;
    }
    if (IsPassableSwitchBlock(other)) {
        return false;
    }
    // An object still on its way out of solid switch blocks is expected to overlap them.
    if (_m_bInsideSolidSwitchBlocks && IsSwitchBlock(other)) {
        return false;
    }
    // Shrinking the rectangle a little keeps touching edges from counting: an object from 0 to 32
    // beside one from 32 to 64 does not penetrate it.
    return _m_InteractionBoundingRect.GetExpandedRect(-kOverlapShrink)
        .IntersectsRect(other._m_VisualBoundingRect);
}

LevelObject::AllowedMovement LevelObject::GetAllowedMovement(const Vec2D& movement,
                                                             const std::vector<int>* excludedIDs,
                                                             bool ignoreCharacters) {
    return GetAllowedMovement_(movement, excludedIDs, ignoreCharacters, true);
}

LevelObject::AllowedMovement LevelObject::GetAllowedNonSlidingMovement(const Vec2D& movement,
                                                                       const std::vector<int>* excludedIDs,
                                                                       bool ignoreCharacters) {
    return GetAllowedMovement_(movement, excludedIDs, ignoreCharacters, false);
}

LevelObject::AllowedMovement LevelObject::GetAllowedMovement_(const Vec2D& movement,
                                                              const std::vector<int>* excludedIDs,
                                                              bool ignoreCharacters, bool sliding) {
    if (IsPassableSwitchBlock(*this)) {
        return {movement, nullptr};
    }
    LevelObjectManager& manager = *LevelObjectManager::Instance;
    const Rect r = _m_VisualBoundingRect;
    // The box around start and end finds everything the move could meet. A diagonal move also
    // takes in objects beside its path, which the exact tests below leave without effect.
    const Rect swept = r.GetBoundingRectWithOtherRect(r.GetOffsetRect(movement));
    // IDs, not objects: while a trial clone stands in the hash its hits name the real object, and
    // an object must never be blocked by its own clone.
    const std::vector<int> candidates = manager.GetLevelObjectIDsInRect(swept);
    Vec2D allowed = movement;
    LevelObject* blocker = nullptr;

    for (size_t i = 0; i < candidates.size(); ++i) {
        const int id = candidates[i];
        LevelObject* other = manager.GetLevelObject(id);
        if (other == nullptr || id == _m_nID || Contains(excludedIDs, id) ||
            !IsBlockedBy(*other, ignoreCharacters)) {
            continue;
        }
        // Inside solid switch blocks an overlap is normal, so the overlap test is skipped for them
        // and they get limits of their own.
        const bool passingSwitchBlock = _m_bInsideSolidSwitchBlocks && IsSwitchBlock(*other);
        const Rect& o = other->_m_VisualBoundingRect;
        if (!passingSwitchBlock && r.GetExpandedRect(-kOverlapShrink).IntersectsRect(o)) {
            // Objects that already overlap never block each other; that they overlap at all is a
            // fault of whatever put them there.
            if (DEBUG && (!sliding || !bInterpenetrationAsserted)) {
                std::printf(
                    "Level objects %d and %d overlap (penetrating anything: %d)\n  %s (%s)\n  %s (%s)\n",
                    _m_nID, id, int(IsPenetratingObject()), r.ToString().c_str(), GetTypeName(_m_nType),
                    o.ToString().c_str(), GetTypeName(other->_m_nType));
                DebugFunctions::TraceBack();
                bInterpenetrationAsserted = true;
                DebugAssert(false, "moving level object already overlaps another");
            }
            // One existing overlap lifts every limit, including cuts already made by earlier
            // candidates.
            return {movement, nullptr};
        }
        Vec2D limit;
        // Sliding loses just the blocked direction, while the other mode stops at first contact.
        // For a move of (10, 6) with a tall wall 4 to the right, sliding gives (4, 6) and the
        // other (4, 2.4), since 4 of 10 is 0.4 of the way.
        if (sliding) {
            limit = passingSwitchBlock ? GetAllowedSlidingMovementToSolidSwitchBlock_(allowed, r, o)
                                       : r.GetAllowedSlidingMovementToRect(allowed, o);
        } else {
            limit = passingSwitchBlock ? GetAllowedNonSlidingMovementToSolidSwitchBlock_(allowed, r, o)
                                       : allowed * r.GetPercentMovementBeforeIntersectRect(allowed, o);
        }
        const Vec2D next = Vec2D::GetAccumulatedAllowedMovement(movement, limit, allowed);
        // The tolerance keeps rounding noise from counting as a cut, which would name a wrong
        // blocker and could restart the search without end. The blocker answered is the last
        // candidate that changed the movement.
        if (std::fabs(next.x - allowed.x) > kMovementChangeTolerance ||
            std::fabs(next.y - allowed.y) > kMovementChangeTolerance) {
            allowed = next;
            blocker = other;
            // A cut by a later candidate can bring an earlier one, passed by, into the new path.
            if (sliding && i != 0) {
                // The loop's increment wraps this to 0, so the search starts over. The first
                // candidate has none before it to test again. A non-sliding cut shortens the same
                // path, so it cannot lead into an object already passed.
                i = static_cast<size_t>(-1);
            }
        }
    }
    return {allowed, blocker};
}

// Treats neighbouring solid switch blocks as one mass for an object inside them. In a block from 0
// to 64, an object from 0 to 32 moving 80 right meets a second block at 64 while still inside the
// first, so it passes. If the second starts at 100, the object has left the first by then and is
// stopped.
Vec2D LevelObject::GetAllowedSlidingMovementToSolidSwitchBlock_(const Vec2D& movement, const Rect& rect,
                                                                const Rect& blockRect) {
    // The object is already in this block by more than a touch, so the block does not hold it.
    if (rect.IntersectsRect(blockRect.GetExpandedRect(-kOverlapShrink))) {
        return movement;
    }
    const double p = rect.GetPercentMovementBeforeIntersectRect(movement, blockRect);
    const Rect contact = rect.GetOffsetRect(movement * p);
    if (!SwitchBlock::IsRectInsideSolidSwitchBlock(contact.GetExpandedRect(-kOverlapShrink))) {
        return rect.GetAllowedSlidingMovementToRect(movement, blockRect);
    }
    return movement;
}

// The same rule without sliding: a block met after leaving the mass cuts the whole movement at the
// point of contact.
Vec2D LevelObject::GetAllowedNonSlidingMovementToSolidSwitchBlock_(const Vec2D& movement, const Rect& rect,
                                                                   const Rect& blockRect) {
    if (rect.IntersectsRect(blockRect.GetExpandedRect(-kOverlapShrink))) {
        return movement;
    }
    const double p = rect.GetPercentMovementBeforeIntersectRect(movement, blockRect);
    const Rect contact = rect.GetOffsetRect(movement * p);
    if (!SwitchBlock::IsRectInsideSolidSwitchBlock(contact.GetExpandedRect(-kOverlapShrink))) {
        return movement * p;
    }
    return movement;
}

// The hash gives candidates near the visual rectangle and Penetrates decides on each. With
// firstOnly the search stops at the first hit, which is enough for a yes or no.
std::vector<LevelObject*> LevelObject::GetPenetratingObjects(bool excludeOwnGroup, bool firstOnly) const {
    LevelObjectManager& manager = *LevelObjectManager::Instance;
    const std::vector<int> group = manager.GetObjectIDsInGroup(_m_nID);
    std::vector<LevelObject*> result;
    for (const int id : manager.GetLevelObjectIDsInRect(_m_VisualBoundingRect)) {
        LevelObject* other = manager.GetLevelObject(id);
        if (other == nullptr || id == _m_nID || (excludeOwnGroup && Contains(&group, id)) ||
            !Penetrates(*other)) {
            continue;
        }
        result.push_back(other);
        if (firstOnly) {
            break;
        }
    }
    return result;
}

bool LevelObject::IsPenetratingObject(bool excludeOwnGroup) const {
    // The search stops at one hit, so the list holds either none or one.
    return GetPenetratingObjects(excludeOwnGroup, true).size() == 1;
}

// Clears the flag once no member of the group overlaps a solid switch block, and does not set it.
// The whole group is tested because its members move together: one that is still inside keeps this
// object free to leave.
bool LevelObject::CheckIfStillInsideSolidSwitchBlocks_() {
    LevelObjectManager& manager = *LevelObjectManager::Instance;
    LevelObjectManager::QueryOptions switchBlocks;
    switchBlocks.nType = SWITCH_BLOCK;
    for (const int memberID : manager.GetObjectIDsInGroup(_m_nID)) {
        // The object itself is used for its own ID, since a trial clone shares that ID and a
        // lookup would give the original at its old place.
        const LevelObject* member = memberID == _m_nID ? this : manager.GetLevelObject(memberID);
        if (member == nullptr) {
            continue;
        }
        // Shrunk so that a member that has come out and only touches the block counts as outside.
        const Rect shrunk = member->_m_VisualBoundingRect.GetExpandedRect(-kOverlapShrink);
        for (LevelObject* object : manager.GetLevelObjectsInRect(shrunk, switchBlocks)) {
            const auto* block = dynamic_cast<const SwitchBlock*>(object);
            if (block && block->_m_bCurrentlySolid) {
                return true;
            }
        }
    }
    // From now on the movement search treats switch blocks like other obstacles for this object.
    _m_bInsideSolidSwitchBlocks = false;
    return false;
}
