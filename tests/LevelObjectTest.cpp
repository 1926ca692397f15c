// The life of one level object: the draggability icon, the enable and disable fades, the destroy
// fade and reset, drawables following the position once per frame, and trial clones.

#include <gtest/gtest.h>

#include "Code/Renderables/DraggabilityLine.h"

#include <memory>
#include <vector>

#include "Code/LevelObjects/Characters.h"
#include "Code/LevelObjects/Portal.h"
#include "Code/LevelObjects/Switch.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/RectSprite.h"
#include "GameHarness.h"

namespace {

using LO = LevelObject;

// A kind with one enabled and one disabled drawable, as the kinds with art have.
class LookProbe : public LevelObject {
public:
    // Rectangles are set before FinishConstruction_ runs. Because the call sits in this class's
    // own constructor body, any virtual call made from it reaches the overrides below, and both
    // sprite pointers already exist as null members by then.
    LookProbe(const Vec2D& pos, Draggability draggability) : LevelObject(pos, draggability) {
        SetRectsFromSize_(v2dBlockSize);
        FinishConstruction_(draggability, true);
    }
    void LoadKindVisuals_() override {
        m_pEnabled = RectSprite::New("Textures/UpDownArrow.png", _m_v2dPos);
        m_pDisabled = RectSprite::New("Textures/UpDownArrow_Disabled.png", _m_v2dPos);
    }
    // Hands out raw pointers while the probe keeps ownership. Before LoadKindVisuals_ has run, the
    // list is not empty but holds one null pointer.
    std::vector<Renderable*> GetEnabledSprites() override { return {m_pEnabled.get()}; }
    std::vector<Renderable*> GetDisabledSprites() override { return {m_pDisabled.get()}; }

    std::unique_ptr<RectSprite> m_pEnabled;
    std::unique_ptr<RectSprite> m_pDisabled;
};

class LevelObjectTest : public ::testing::Test {
protected:
    LookProbe& AddLookProbe(const Vec2D& pos, LO::Draggability draggability) {
        auto probe = std::make_unique<LookProbe>(pos, draggability);
        // The reference is taken before the move because the move empties `probe`. The object
        // itself stays at the same heap address, so the reference holds until the manager frees
        // the object.
        LookProbe& ref = *probe;
        LevelObjectManager::Instance->RegisterLevelObject(std::move(probe));
        return ref;
    }
    // Dereferences the lookup unchecked, so the ID must belong to a registered object.
    LevelObject& Get(int id) { return *LevelObjectManager::Instance->GetLevelObject(id); }
    // The icons share their layer with the pooled sparks of the glow and of portals, which come all
    // at once at first use.
    int IconsShown() {
        // The glow's share is subtracted only once its allocator exists; before that its sparks
        // are not in the layer and the count would come out too low. What remains is two per
        // object with an arrow, one enabled and one disabled.
        const int sparks =
            (DraggabilityLine::GetParticleAlloc() ? DraggabilityLine::_m_nNumInitialParticles : 0) +
            Portal::GetNumSparksMade();
        return SpriteManager::Instance->GetNumRenderablesInLayer(
                   SpriteManager::LEVEL_OBJECT_DRAGGABILITY_PARTICLES) -
               sparks;
    }

    // gtest builds a new fixture for each test, so each one starts with its own harness and the
    // counts of one test do not carry into the next.
    GameHarness h;
};

// The offset is half of what the arrow leaves free on each axis: (32 - 24) / 2 = 4 across both
// objects, and (64 - 24) / 2 = 20 down the tall portal. It is worked out from the unscaled 24
// units, so the switch keeps 4 although its arrow is drawn at 0.8.
TEST_F(LevelObjectTest, TheArrowIconSitsCentredAndSmallerOnOneBlock) {
    LevelObject& block =
        Get(LevelObjectManager::Instance->AddSwitch({100, 200}, LO::HORIZONTAL, true, Switch::YELLOW));
    LevelObject& tall =
        Get(LevelObjectManager::Instance->AddPortal({100, 300}, LO::VERTICAL, true, Portal::FIRST));
    ASSERT_TRUE(block._m_DraggabilityIconSprite && block._m_DisabledDraggabilityIconSprite);
    ASSERT_TRUE(tall._m_DraggabilityIconSprite);
    EXPECT_EQ(IconsShown(), 4);

    // The 24-unit arrow centred on (116, 216) and on (116, 332).
    EXPECT_EQ(block._m_v2dDraggabilityIconSpriteOffset, Vec2D(4, 4));
    EXPECT_EQ(block._m_DraggabilityIconSprite->GetScale(), Vec2D(0.8, 0.8));
    EXPECT_EQ(tall._m_v2dDraggabilityIconSpriteOffset, Vec2D(4, 20));
    EXPECT_EQ(tall._m_DraggabilityIconSprite->GetScale(), Vec2D(1, 1));
    EXPECT_EQ(block._m_DraggabilityIconSprite->GetAlpha(), 0.75);

    // New objects start disabled: the disabled arrow shows.
    EXPECT_FALSE(block._m_DraggabilityIconSprite->GetVisible());
    EXPECT_TRUE(block._m_DisabledDraggabilityIconSprite->GetVisible());
    EXPECT_EQ(block._m_DisabledDraggabilityIconSprite->GetAlpha(), 1);
}

TEST_F(LevelObjectTest, SettingTheSameDraggabilityRebuildsOnlyWhenForced) {
    LevelObject& block =
        Get(LevelObjectManager::Instance->AddSwitch({100, 200}, LO::HORIZONTAL, true, Switch::YELLOW));
    const RectSprite* icon = block._m_DraggabilityIconSprite.get();
    block.SetDraggability(LO::HORIZONTAL);
    EXPECT_EQ(block._m_DraggabilityIconSprite.get(), icon);
    // The third argument forces the rebuild. The check counts icons instead of comparing pointers,
    // since a new sprite may land at the old address; 2 and not 4 proves that the old pair left
    // the layer.
    block.SetDraggability(LO::HORIZONTAL, true, true);
    EXPECT_EQ(IconsShown(), 2);

    // With false as the second argument the draggability still changes, but the arrow pair goes
    // away. The next call, which leaves that argument at its default, brings an arrow back.
    block.SetDraggability(LO::FREE_MOVEMENT, false);
    EXPECT_EQ(block._m_nDraggability, LO::FREE_MOVEMENT);
    EXPECT_FALSE(block._m_DraggabilityIconSprite);
    EXPECT_EQ(IconsShown(), 0);

    block.SetDraggability(LO::VERTICAL);
    EXPECT_TRUE(block._m_DraggabilityIconSprite);
    block.SetDraggability(LO::NOT_DRAGGABLE);
    EXPECT_EQ(IconsShown(), 0);
}

TEST_F(LevelObjectTest, EnableAndDisableFadesTurnTheFlagWhenAskedAndCrossFadeTheLooks) {
    // `setNow` picks when _m_bEnabled turns: at the start of the fade or when it ends. The
    // transition state and the looks run the same way in both cases.
    struct Case {
        const char* name;
        bool enable;
        bool setNow;
    };
    const std::vector<Case> cases = {
        {"enabling, at once", true, true},
        {"enabling, at the end", true, false},
        {"disabling, at once", false, true},
        {"disabling, at the end", false, false},
    };
    for (const Case& c : cases) {
        LookProbe& probe = AddLookProbe({100, 100}, LO::HORIZONTAL);
        ASSERT_TRUE(probe.m_pDisabled && probe._m_DisabledDraggabilityIconSprite) << c.name;
        // A zero-length change to the opposite state first, so that each fade starts from a
        // settled look whatever state a new probe has.
        probe.SetEnabled(!c.enable, 0, true);

        probe.SetEnabled(c.enable, 0.5, c.setNow);
        EXPECT_EQ(probe._m_bEnabled, c.setNow ? c.enable : !c.enable) << c.name;
        EXPECT_EQ(probe._m_nEnableTransitionState, c.enable ? LO::ENABLING : LO::DISABLING) << c.name;
        EXPECT_TRUE(probe.m_pEnabled->GetVisible() && probe.m_pDisabled->GetVisible()) << c.name;

        probe.UpdateVisuals(0.25);
        // Half of the 0.5 second fade has passed. The disabled look is at 0.5 whether it is coming
        // or going, which lets one expectation serve both directions.
        EXPECT_DOUBLE_EQ(probe.m_pDisabled->GetAlpha(), 0.5) << c.name;
        EXPECT_DOUBLE_EQ(probe._m_DisabledDraggabilityIconSprite->GetAlpha(), 0.5) << c.name;
        EXPECT_EQ(probe._m_bEnabled, c.setNow ? c.enable : !c.enable) << c.name;

        // 0.25 + 0.25 reaches 0.5 exactly in binary floating point, so the fade ends on this very
        // update and not one later.
        probe.UpdateVisuals(0.25);
        EXPECT_EQ(probe._m_bEnabled, c.enable) << c.name;
        EXPECT_EQ(probe._m_nEnableTransitionState, c.enable ? LO::ENABLED : LO::DISABLED) << c.name;
        EXPECT_EQ(probe.m_pEnabled->GetVisible(), c.enable) << c.name;
        EXPECT_EQ(probe.m_pDisabled->GetVisible(), !c.enable) << c.name;
        EXPECT_EQ(probe._m_DraggabilityIconSprite->GetVisible(), c.enable) << c.name;
        EXPECT_EQ(probe._m_DisabledDraggabilityIconSprite->GetVisible(), !c.enable) << c.name;
        // The probe dies here, so its reference must not be used past this line; the next case
        // registers a new one at the same place.
        LevelObjectManager::Instance->FreeLevelObject(probe._m_nID);
    }
}

TEST_F(LevelObjectTest, ADestroyFadeEndsDestroyedAndResetBringsBackPlaceIconAndLook) {
    LookProbe& probe = AddLookProbe({100, 100}, LO::HORIZONTAL);
    probe.SetEnabled(true, 0, true);
    // The move gives Reset a place to undo. The object's left edge is now at 130, so (140, 110)
    // tests where it was destroyed, while (110, 110) can match only the starting place at 100.
    probe.Translate({30, 0});

    probe.FadeOutAndDestroy(1);
    probe.UpdateVisuals(0.5);
    EXPECT_DOUBLE_EQ(probe.m_pEnabled->GetAlpha(), 0.5);
    // The arrow stands at 0.5 like the sprite, not at 0.375, half of the 0.75 that a new switch's
    // arrow has.
    EXPECT_DOUBLE_EQ(probe._m_DraggabilityIconSprite->GetAlpha(), 0.5);
    EXPECT_FALSE(probe._m_bDestroyed);
    probe.UpdateVisuals(0.5);
    EXPECT_TRUE(probe._m_bDestroyed);
    EXPECT_FALSE(probe.m_pEnabled->GetVisible());
    EXPECT_FALSE(probe.m_pDisabled->GetVisible());
    // The kind's own sprites are only hidden at the end of the fade, but the arrow is deleted.
    // Reset therefore has to build a new one, and code holding the old pointer would be left
    // dangling.
    EXPECT_FALSE(probe._m_DraggabilityIconSprite);
    // Destroyed objects are not found.
    EXPECT_TRUE(LevelObjectManager::Instance->GetLevelObjectsOnPoint({140, 110}).empty());

    probe.Reset();
    EXPECT_FALSE(probe._m_bDestroyed);
    EXPECT_EQ(probe.GetPos(), Vec2D(100, 100));
    ASSERT_TRUE(probe._m_DraggabilityIconSprite);
    EXPECT_TRUE(probe._m_DraggabilityIconSprite->GetVisible());
    EXPECT_TRUE(probe.m_pEnabled->GetVisible());
    EXPECT_FALSE(probe.m_pDisabled->GetVisible());
    EXPECT_EQ(LevelObjectManager::Instance->GetLevelObjectsOnPoint({110, 110}),
              (std::vector<LevelObject*>{&probe}));
}

TEST_F(LevelObjectTest, DrawablesFollowTheObjectOncePerFrame) {
    LevelObject& block =
        Get(LevelObjectManager::Instance->AddSwitch({100, 200}, LO::HORIZONTAL, true, Switch::YELLOW));
    // Two moves in one frame take the switch from 100 to 120. Its arrow stays at 100 + 4 = 104
    // until the manager's pass puts it at 120 + 4 = 124. The point (150, 210) is inside only after
    // both moves, when the switch spans 120 to 152.
    block.Translate({10, 0});
    block.Translate({10, 0});
    EXPECT_EQ(block._m_DraggabilityIconSprite->GetPos(), Vec2D(104, 204));
    // Moved at once: the hash finds the object where it is now.
    EXPECT_EQ(LevelObjectManager::Instance->GetLevelObjectsOnPoint({150, 210}),
              (std::vector<LevelObject*>{&block}));
    // This pass brings both arrows to the final position in one go and clears the moved flag, so
    // it has to come after the frame's last move.
    LevelObjectManager::Instance->SetAllObjectVisualsPositions();
    EXPECT_EQ(block._m_DraggabilityIconSprite->GetPos(), Vec2D(124, 204));
    EXPECT_EQ(block._m_DisabledDraggabilityIconSprite->GetPos(), Vec2D(124, 204));
    EXPECT_FALSE(block._m_bMovedThisFrame);
}

// Bug class: loading visuals twice must not stack a second set of drawables.
TEST_F(LevelObjectTest, LoadingVisualsAgainChangesNothing) {
    LevelObject& block =
        Get(LevelObjectManager::Instance->AddSwitch({100, 200}, LO::HORIZONTAL, true, Switch::YELLOW));
    // The same pointer shows that the first icon was kept, and the count shows that no extra one
    // joined the layer; either check alone would miss the other failure.
    const RectSprite* icon = block._m_DraggabilityIconSprite.get();
    block.LoadVisuals();
    EXPECT_EQ(block._m_DraggabilityIconSprite.get(), icon);
    EXPECT_EQ(IconsShown(), 2);
}

TEST_F(LevelObjectTest, AClonePassesForItsObjectWithoutItsHolderLooksOrKindFlags) {
    LevelObject& portal =
        Get(LevelObjectManager::Instance->AddPortal({100, 300}, LO::VERTICAL, true, Portal::FIRST));
    // Written straight into the portal, as nothing in this test scrolls it or puts it into a room.
    portal._m_bScrolledInState = LO::SCROLLED_IN;
    portal._m_pObjectAssociationType = LO::ROOM;
    std::unique_ptr<LevelObject> clone = portal.Clone();
    EXPECT_TRUE(clone->_m_bIsClone);
    // A clone shares its original's ID, so the ID cannot tell the two apart; _m_bIsClone does.
    EXPECT_EQ(clone->_m_nID, portal._m_nID);
    EXPECT_EQ(clone->_m_nType, LO::PORTAL);
    EXPECT_EQ(clone->GetPos(), portal.GetPos());
    EXPECT_EQ(clone->_m_VisualBoundingRect, portal._m_VisualBoundingRect);
    EXPECT_EQ(clone->_m_InteractionBoundingRect, portal._m_InteractionBoundingRect);
    EXPECT_EQ(clone->_m_bScrolledInState, LO::SCROLLED_IN);
    EXPECT_EQ(clone->_m_pObjectAssociationType, LO::ROOM);
    EXPECT_EQ(clone->_m_pContainingObject, nullptr);
    EXPECT_FALSE(clone->_m_bVisualsLoaded);
    EXPECT_FALSE(clone->_m_DraggabilityIconSprite);
    EXPECT_FALSE(clone->_m_bIsOverlappableByCharacters);
    // Its rectangles follow its own trial moves.
    clone->Translate({0, 10});
    EXPECT_EQ(clone->_m_VisualBoundingRect.v2dUpperLeft, Vec2D(100, 310));
    EXPECT_EQ(portal._m_VisualBoundingRect.v2dUpperLeft, Vec2D(100, 300));

    // A character's clone is a plain character that moves as the original would.
    Player& hero = *LevelObjectManager::Instance->GetPlayer();
    hero.BeginWalking(nullptr);
    hero._m_dMovementDirectionCoefficient = -1;
    std::unique_ptr<LevelObject> heroClone = hero.Clone();
    auto* asCharacter = dynamic_cast<Character*>(heroClone.get());
    ASSERT_NE(asCharacter, nullptr);
    // The clone still reports the type PLAYER although it is not a Player object. Code that casts
    // to Player on the strength of _m_nType must rule out clones first.
    EXPECT_EQ(dynamic_cast<Player*>(heroClone.get()), nullptr);
    EXPECT_EQ(asCharacter->_m_nType, LO::PLAYER);
    EXPECT_EQ(asCharacter->_m_nMovementState, Character::WALKING);
    EXPECT_EQ(asCharacter->_m_dMovementDirectionCoefficient, -1);
    EXPECT_EQ(asCharacter->_m_VisualBoundingRect.GetDimensions(), Vec2D(32, 64));
}

}  // namespace
