// Ladder snapping: which ladder end a ladder joins (reach, axes, blockers, movers, ties), the sound
// modes, trial snaps, and the snap of a held ladder after it stays still for a quarter second and on
// release, played through the touch control.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/ObjectMover.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Platform/Platform.h"
#include "tests/CharacterWorld.h"

namespace {

// Each scenario puts a fixed ladder and a second one near it into a fresh CharacterWorld, lets the
// second snap, and compares its offset or position and the sounds requested. The table tests call
// SnapToConnectingLadder directly, while the fixture's tests send touches and advance time with
// Step, so that the game decides when to snap. Y grows downward: a ladder at y 100 that is 64 high
// has its foot at 164. Sound requests pile up in a list owned by a singleton, so it is cleared
// after the set-up and before the snap to be counted.
size_t SnapSounds() {
    size_t count = 0;
    for (const SoundEffectsManager::SoundEffectId id :
         SoundEffectsManager::Instance->m_vRequestedSoundEffects) {
        count += id == SoundEffectsManager::LADDER_SNAP;
    }
    return count;
}

TEST(LadderSnapping, TheNearestReachableEndWithinReachAlongTheAllowedAxesIsJoined) {
    enum Extra { NONE, LADDER_BELOW, WALL_IN_GAP, HORIZONTAL_MOVER_ON_TARGET, VERTICAL_MOVER_ON_TARGET };
    struct Case {
        const char* name;
        double y;  // of the snapping ladder, straight below the fixed one whose foot is at 164
        LevelObject::Draggability draggability;
        // An explicit snap mode takes the place of the draggability, so even a ladder that cannot
        // be dragged may snap.
        int mode;
        int sound;
        // A trial returns the offset a snap would have, but neither moves the ladder nor requests
        // a sound.
        bool testOnly;
        Extra extra;
        // Empty means that no end was joined. That differs from (0, 0), which means the ladder
        // already stands at a joined end.
        std::optional<Vec2D> offset;
        size_t sounds;
    };
    using L = Ladder;
    using D = LevelObject;  // Ladder's own HORIZONTAL and VERTICAL are snap modes
    // The gap is y minus 164: 169 is 5 below the foot, 176 is exactly 12 and still joins, 176.5 is
    // 12.5 and does not.
    const std::vector<Case> cases = {
        {"vertical, 5 below", 169, D::VERTICAL, L::USE_OBJECT_DRAGGABILITY, L::ALWAYS_SOUND, false, NONE,
         Vec2D(0, -5), 1},
        {"horizontal cannot move up", 169, D::HORIZONTAL, L::USE_OBJECT_DRAGGABILITY, L::ALWAYS_SOUND, false,
         NONE, std::nullopt, 0},
        {"not draggable never snaps", 169, D::NOT_DRAGGABLE, L::USE_OBJECT_DRAGGABILITY, L::ALWAYS_SOUND,
         false, NONE, std::nullopt, 0},
        {"free, 12 below", 176, D::FREE_MOVEMENT, L::USE_OBJECT_DRAGGABILITY, L::ALWAYS_SOUND, false, NONE,
         Vec2D(0, -12), 1},
        {"free, 12.5 below", 176.5, D::FREE_MOVEMENT, L::USE_OBJECT_DRAGGABILITY, L::ALWAYS_SOUND, false,
         NONE, std::nullopt, 0},
        {"explicit mode over draggability", 169, D::NOT_DRAGGABLE, L::FREE_MOVEMENT, L::ALWAYS_SOUND, false,
         NONE, Vec2D(0, -5), 1},
        {"joined already, always sound", 164, D::VERTICAL, L::USE_OBJECT_DRAGGABILITY, L::ALWAYS_SOUND, false,
         NONE, Vec2D(0, 0), 1},
        {"joined already, sound if moved", 164, D::VERTICAL, L::USE_OBJECT_DRAGGABILITY, L::SOUND_IF_MOVE,
         false, NONE, Vec2D(0, 0), 0},
        {"moved, sound if moved", 169, D::VERTICAL, L::USE_OBJECT_DRAGGABILITY, L::SOUND_IF_MOVE, false, NONE,
         Vec2D(0, -5), 1},
        {"no sound", 169, D::VERTICAL, L::USE_OBJECT_DRAGGABILITY, L::NO_SOUND, false, NONE, Vec2D(0, -5), 0},
        {"trial", 169, D::VERTICAL, L::USE_OBJECT_DRAGGABILITY, L::ALWAYS_SOUND, true, NONE, Vec2D(0, -5), 0},
        {"equal ends: the one above wins", 169, D::VERTICAL, L::USE_OBJECT_DRAGGABILITY, L::NO_SOUND, false,
         LADDER_BELOW, Vec2D(0, -5), 0},
        {"a wall in the gap", 176, D::VERTICAL, L::USE_OBJECT_DRAGGABILITY, L::ALWAYS_SOUND, false,
         WALL_IN_GAP, std::nullopt, 0},
        {"target on a horizontal mover", 169, D::VERTICAL, L::USE_OBJECT_DRAGGABILITY, L::NO_SOUND, false,
         HORIZONTAL_MOVER_ON_TARGET, std::nullopt, 0},
        {"target on a vertical mover", 169, D::VERTICAL, L::USE_OBJECT_DRAGGABILITY, L::NO_SOUND, false,
         VERTICAL_MOVER_ON_TARGET, Vec2D(0, -5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterWorld w;
        Ladder& target = w.world.AddLadder({100, 100}, 64, {.drag = LevelObject::NOT_DRAGGABLE});
        Ladder& ladder = w.world.AddLadder({100, c.y}, 64, {.drag = c.draggability});
        switch (c.extra) {
            case LADDER_BELOW:
                // With the snapping ladder at 169 its foot is at 233, and this ladder's top is at
                // 238. Both gaps are 5, so only the rule for ties can decide.
                w.world.AddLadder({100, c.y + 64 + 5}, 64, {.drag = LevelObject::NOT_DRAGGABLE});
                break;
            case WALL_IN_GAP:
                // The wall covers y 168 to 172, inside the gap from 164 to 176 and touching
                // neither ladder. The end is within reach, so only the blocked path can prevent
                // the snap.
                w.AddSolid({100, 168}, {32, 4}, LevelObject::NOT_DRAGGABLE, LevelObject::WALL);
                break;
            case HORIZONTAL_MOVER_ON_TARGET:
            case VERTICAL_MOVER_ON_TARGET:
                // Both cases pass the same arguments except for the axis, so the differing results
                // come from the axis alone.
                target.AddObjectMover(
                    c.extra == HORIZONTAL_MOVER_ON_TARGET ? ObjectMover::HORIZONTAL : ObjectMover::VERTICAL,
                    45, true, false, 0, 0);
                break;
            case NONE:
                break;
        }
        SoundEffectsManager::Instance->m_vRequestedSoundEffects.clear();
        const std::optional<Vec2D> offset = ladder.SnapToConnectingLadder(c.mode, c.sound, c.testOnly);
        // Stops the test on a mismatch, since the comparison below reads both offsets and reading
        // an empty one is undefined.
        ASSERT_EQ(offset.has_value(), c.offset.has_value());
        if (offset) {
            EXPECT_EQ(*offset, *c.offset);
        }
        // A trial's offset must not show in the position: the ladder stays at 169 although (0, -5)
        // is returned. A real snap ends at 164.
        const bool moves = offset && !c.testOnly;
        EXPECT_EQ(ladder._m_v2dPos, Vec2D(100, c.y) + (moves ? *offset : Vec2D(0, 0)));
        EXPECT_EQ(target._m_v2dPos, Vec2D(100, 100));
        EXPECT_EQ(SnapSounds(), c.sounds);
    }
}

TEST(LadderSnapping, ALadderJoinsAnEndAboveOrBelowWithLeftEdgesAlignedWithin12Point0001) {
    struct Case {
        Vec2D pos;  // of the snapping free ladder; the fixed one stands at (100, 100), 64 high
        std::optional<Vec2D> offset;
    };
    // On the slant the offsets 7.2 and 9.6 give 51.84 + 92.16 = 144, the square of 12. With 9.7
    // the sum is 145.93, about 12.08 away. The small margin above 12 keeps rounding from refusing
    // an end exactly 12 away.
    const std::vector<Case> cases = {
        {{100, 176}, Vec2D(0, -12)},          // its top 12 below the foot
        {{100, 24}, Vec2D(0, 12)},            // its foot 12 above the top
        {{107.2, 173.6}, Vec2D(-7.2, -9.6)},  // 12 away on a slant
        {{107.2, 173.7}, std::nullopt},       // just over 12 away
        {{130, 164}, std::nullopt},           // 30 to the side: out of reach
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos.y);
        CharacterWorld w;
        w.world.AddLadder({100, 100}, 64, {.drag = LevelObject::NOT_DRAGGABLE});
        Ladder& ladder = w.world.AddLadder({c.pos.x, c.pos.y}, 64, {.drag = LevelObject::FREE_MOVEMENT});
        const std::optional<Vec2D> offset =
            ladder.SnapToConnectingLadder(Ladder::USE_OBJECT_DRAGGABILITY, Ladder::NO_SOUND, true);
        ASSERT_EQ(offset.has_value(), c.offset.has_value());
        if (offset) {
            // 107.2 and 173.6 have no exact binary form, so the differences may be off in the last
            // digits.
            EXPECT_NEAR(offset->x, c.offset->x, 1e-9);
            EXPECT_NEAR(offset->y, c.offset->y, 1e-9);
        }
    }
}

class LadderSnappingTouch : public ::testing::Test {
protected:
    LadderSnappingTouch()
        : target(w.world.AddLadder({100, 100}, 64, {.drag = LevelObject::NOT_DRAGGABLE})),
          held(w.world.AddLadder({100, 171}, 64, {.drag = LevelObject::VERTICAL})) {
        SoundEffectsManager::Instance->m_vRequestedSoundEffects.clear();
    }

    // Must stay the first member: members are initialised in the order they are declared, and the
    // two references below refer to ladders made in this world.
    CharacterWorld w;
    Ladder& target;
    Ladder& held;  // 7 below the fixed ladder's foot
};

TEST_F(LadderSnappingTouch, AHeldLadderSnapsAfterAQuarterSecondStillAndNotAgainOnRelease) {
    // The held ladder covers x 100 to 132 and y 171 to 235, so this point lies on it.
    w.h.Touch(plat::TouchPhase::BEGAN, 116, 200);
    // 15/64 of a second, one step short of the quarter.
    w.Step(15);
    EXPECT_EQ(held._m_v2dPos, Vec2D(100, 171));
    EXPECT_EQ(SnapSounds(), 0u);
    w.Step();  // 16 steps of 1/64 s: a quarter second
    EXPECT_EQ(held._m_v2dPos, Vec2D(100, 164));
    EXPECT_EQ(SnapSounds(), 1u);
    w.Step(32);
    w.h.Touch(plat::TouchPhase::ENDED, 116, 200);
    w.Step();
    EXPECT_EQ(held._m_v2dPos, Vec2D(100, 164));
    // The position alone could not reveal a second snap, since a joined ladder has nowhere to go.
    // The sound count could, because a snap at offset (0, 0) still sounds in the always-sound
    // mode.
    EXPECT_EQ(SnapSounds(), 1u);
}

TEST_F(LadderSnappingTouch, ALadderDraggedNearAnEndSnapsWhenLetGo) {
    w.h.Touch(plat::TouchPhase::BEGAN, 116, 200);
    w.Step();
    // Never still for long: down out of reach, then back to 12 below the foot.
    for (const double y : {205.0, 210.0, 215.0, 210.0, 205.0}) {
        // The touch took hold 29 below the ladder's top, and the ladder keeps that distance: 205
        // puts it at 176, 12 below the foot, and 215 at 186, 22 below.
        w.h.Touch(plat::TouchPhase::MOVED, 116, y);
        // Four steps are a sixteenth of a second, too short for the snap of a ladder held still,
        // even where the end is within reach.
        w.Step(4);
    }
    EXPECT_EQ(held._m_v2dPos, Vec2D(100, 176));
    EXPECT_EQ(SnapSounds(), 0u);
    // Let go where the last move left it, so the 12 up to 164 come from the snap and not from
    // dragging.
    w.h.Touch(plat::TouchPhase::ENDED, 116, 205);
    w.Step();
    EXPECT_EQ(held._m_v2dPos, Vec2D(100, 164));
    EXPECT_EQ(SnapSounds(), 1u);
}

}  // namespace
