// Floors and walls: their rounded extents, the section images each theme draws (with the variant
// draws in order), the images' place in the display as they load, move, change look and go, and
// their room records.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/LevelObjects/SolidObjects/Wall.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/Renderable.h"
#include "DrawingFixture.h"
#include "GameHarness.h"

namespace {

using BK = BackgroundManager::BackgroundKind;

// Hands out scripted variants and notes every range it was asked for.
struct ScriptedDraws {
    // Must hold at least one value, since Fn takes a remainder by its size.
    std::vector<int> values;
    std::vector<std::pair<int, int>> ranges;
    // Counts draws over the life of the struct, so a second function from Fn would carry on where
    // the first stopped.
    size_t next = 0;

    // The returned function keeps a pointer to this struct, so the struct has to outlive it and
    // must not be moved meanwhile.
    LevelObject::RandomWholeNumber Fn() {
        return [this](int lo, int hi) {
            ranges.emplace_back(lo, hi);
            // The script starts again when it runs out: {3, 1} gives 3, 1, 3. The value is not
            // fitted to lo and hi, so a wrong range shows up in ranges and not in the result.
            return values.at(next++ % values.size());
        };
    }
};

// Builds the expected pair of enabled and disabled file names from one piece name. "Floor_2" with
// the House prefix becomes House_Floor_2.png and House_Floor_2_Disabled.png; the offset is counted
// from the object's top left corner.
SectionImage Section(const std::string& prefix, const std::string& name, Vec2D offset) {
    return {prefix + name + ".png", prefix + name + "_Disabled.png", offset};
}

// Length goes to the nearest multiple of 16, with halves going up: 24 / 16 = 1.5 becomes 2, so 32,
// while 23.9 / 16 is just under 1.5 and becomes 16. The other side does not depend on length: 32,
// or 16 for the half kind.
TEST(FloorsAndWalls, ExtentsRoundToSixteenAndSetBothRects) {
    struct Case {
        const char* name;
        bool wall;
        double length;
        bool half;
        // Length runs along x for a floor and along y for a wall, so the same length lands in a
        // different member.
        Vec2D size;
    };
    const std::vector<Case> cases = {
        {"floor 48", false, 48, false, {48, 32}},
        {"floor 8 rounds up", false, 8, false, {16, 32}},
        {"floor 24 rounds up", false, 24, false, {32, 32}},
        {"floor 40 rounds up", false, 40, false, {48, 32}},
        {"floor below 8 has no length", false, 7.9, false, {0, 32}},
        {"half-height floor", false, 32, true, {32, 16}},
        {"wall 64", true, 64, false, {32, 64}},
        {"wall 23.9 rounds down", true, 23.9, false, {32, 16}},
        {"half-width wall", true, 32, true, {16, 32}},
    };
    // One harness serves the whole table, so objects from earlier cases stay in the world; looking
    // up by the returned id keeps the cases apart.
    GameHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fractional, negative place shows that rounding applies to the length and not to the
        // position: floor 48 must span 10.5 to 58.5 across and -20 to 12 down.
        const Vec2D pos(10.5, -20);
        const int id = c.wall ? LevelObjectManager::Instance->AddWall(pos, LevelObject::NOT_DRAGGABLE, false,
                                                                      c.length, c.half, BK::HOUSE)
                              : LevelObjectManager::Instance->AddFloor(pos, LevelObject::NOT_DRAGGABLE, false,
                                                                       c.length, c.half, BK::HOUSE);
        const LevelObject* object = LevelObjectManager::Instance->GetLevelObject(id);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->_m_nType, c.wall ? LevelObject::WALL : LevelObject::FLOOR);
        EXPECT_TRUE(object->_m_bIsSolid);
        EXPECT_FALSE(object->_m_bEnabled);  // its room enables it
        EXPECT_EQ(object->_m_VisualBoundingRect, Rect::New2Points(pos, pos + c.size));
        EXPECT_EQ(object->_m_InteractionBoundingRect, object->_m_VisualBoundingRect);
    }
}

// Whole sections take 32 units and a remainder of 16 takes a half piece. A wall of 80 therefore
// gets sections at 0 and 32 and its end piece at 64.
TEST(FloorsAndWalls, SectionImagesPerThemeAndLength) {
    const std::string house = "Textures/Foreground/House/House_";
    const std::string downtown = "Textures/Foreground/Downtown/Downtown_";
    const std::string celestial = "Textures/Foreground/Celestial/Celestial_";
    struct Case {
        const char* name;
        bool wall;
        double length;
        bool half;
        int theme;
        // Variants handed out in turn. Cases that expect no draw still carry a value, so an
        // unwanted draw is reported as a range mismatch instead of dividing by zero.
        std::vector<int> draws;
        std::vector<SectionImage> expected;
        // The bounds of every expected draw, in call order. An empty list means the source must
        // not be asked at all, because one extra draw would shift the variants handed out after
        // it.
        std::vector<std::pair<int, int>> drawRanges;
    };
    const std::vector<Case> cases = {
        {"floor 48: a section and a right end piece",
         false,
         48,
         false,
         BK::HOUSE,
         {2},
         {Section(house, "Floor_2", {0, 0}), Section(house, "Floor_Half", {32, 0})},
         {{1, 3}}},
        {"floor 64: two sections, one draw each, no end piece",
         false,
         64,
         false,
         BK::HOUSE,
         {3, 1},
         {Section(house, "Floor_3", {0, 0}), Section(house, "Floor_1", {32, 0})},
         {{1, 3}, {1, 3}}},
        {"half-height floor 48: small pieces, nothing drawn",
         false,
         48,
         true,
         BK::HOUSE,
         {2},
         {Section(house, "Floor_Small", {0, 0}), Section(house, "Floor_Small_Half", {32, 0})},
         {}},
        {"downtown floor: always variant 1, nothing drawn",
         false,
         96,
         false,
         BK::DOWNTOWN,
         {3},
         {Section(downtown, "Floor_1", {0, 0}), Section(downtown, "Floor_1", {32, 0}),
          Section(downtown, "Floor_1", {64, 0})},
         {}},
        {"celestial floor draws freely from 1 to 3",
         false,
         32,
         false,
         BK::CELESTIAL,
         {1},
         {Section(celestial, "Floor_1", {0, 0})},
         {{1, 3}}},
        {"floor of no length has no images", false, 0, false, BK::HOUSE, {1}, {}, {}},
        {"wall 80: sections top down, the end piece at the bottom",
         true,
         80,
         false,
         BK::HOUSE,
         {1, 2},
         {Section(house, "Wall_1", {0, 0}), Section(house, "Wall_2", {0, 32}),
          Section(house, "Wall_Half", {0, 64})},
         {{1, 3}, {1, 3}}},
        {"celestial wall: top section 1 undrawn, lower ones drawn from 2 to 3",
         true,
         96,
         false,
         BK::CELESTIAL,
         {3, 2},
         {Section(celestial, "Wall_1", {0, 0}), Section(celestial, "Wall_3", {0, 32}),
          Section(celestial, "Wall_2", {0, 64})},
         {{2, 3}, {2, 3}}},
        {"downtown wall: always variant 1",
         true,
         64,
         false,
         BK::DOWNTOWN,
         {3},
         {Section(downtown, "Wall_1", {0, 0}), Section(downtown, "Wall_1", {0, 32})},
         {}},
        {"half-width wall 48: small pieces",
         true,
         48,
         true,
         BK::CELESTIAL,
         {3},
         {Section(celestial, "Wall_Small", {0, 0}), Section(celestial, "Wall_Small_Half", {0, 32})},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDraws draws;
        draws.values = c.draws;
        // These are static functions that take the theme and the source of variants as arguments,
        // so the table needs neither a world nor image files.
        const std::vector<SectionImage> images =
            c.wall ? Wall::GetSectionImages(c.length, c.half, c.theme, draws.Fn())
                   : Floor::GetSectionImages(c.length, c.half, c.theme, draws.Fn());
        EXPECT_EQ(images, c.expected);
        // Comparing images alone would miss a wrong range. A celestial wall asking for 1 to 3
        // instead of 2 to 3 would still receive the scripted 3 and 2 and give the same images.
        EXPECT_EQ(draws.ranges, c.drawRanges);
    }
}

// A floor or wall made on its own over a resources folder that holds the House images.
class FloorsAndWallsVisuals : public DrawingFixture {
protected:
    void SetUp() override {
        // The base goes first: it clears and creates root_, which the PNGs below are written into.
        DrawingFixture::SetUp();
        // The "Small" pieces are left out of this list on purpose of
        // MissingImagesLeaveTheWholeSectionOut, which needs them absent. Adding them here would
        // break that test.
        for (const char* name :
             {"Floor_1", "Floor_2", "Floor_3", "Floor_Half", "Wall_1", "Wall_2", "Wall_3", "Wall_Half"}) {
            const bool half = std::string(name).ends_with("Half");
            const bool wall = std::string(name).starts_with("Wall");
            // A half piece is halved along the object's length: 16 by 32 for a floor, 32 by 16 for
            // a wall.
            const int w = wall ? 32 : (half ? 16 : 32);
            const int hgt = wall ? (half ? 16 : 32) : 32;
            std::filesystem::create_directories(root_ / "res/Textures/Foreground/House");
            WritePng(std::string("Textures/Foreground/House/House_") + name + ".png", w, hgt);
            WritePng(std::string("Textures/Foreground/House/House_") + name + "_Disabled.png", w, hgt);
        }
    }

    // Keeps the order of the list, which is the order of the sections, so results can be compared
    // with a plain list of places.
    std::vector<Vec2D> Positions(const std::vector<Renderable*>& sprites) {
        std::vector<Vec2D> out;
        for (const Renderable* sprite : sprites) {
            out.push_back(sprite->GetPos());
        }
        return out;
    }
    std::vector<bool> Visible(const std::vector<Renderable*>& sprites) {
        std::vector<bool> out;
        for (const Renderable* sprite : sprites) {
            out.push_back(sprite->GetVisible());
        }
        return out;
    }
};

TEST_F(FloorsAndWallsVisuals, SectionsLoadDisabledIntoTheLevelObjectLayer) {
    // Length 80 splits into 32 + 32 + 16, which makes three sections at x offsets 0, 32 and 64
    // from the floor's 10.
    Floor floor({10, 100}, LevelObject::NOT_DRAGGABLE, true, 80, false, BK::HOUSE);
    ASSERT_EQ(floor.GetEnabledSprites().size(), 3u);
    ASSERT_EQ(floor.GetDisabledSprites().size(), 3u);
    // Both looks of a section are loaded at once, so three sections put six sprites in the layer.
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(SpriteManager::LEVEL_OBJECTS), 6);
    const std::vector<Vec2D> expected = {{10, 100}, {42, 100}, {74, 100}};
    EXPECT_EQ(Positions(floor.GetEnabledSprites()), expected);
    EXPECT_EQ(Positions(floor.GetDisabledSprites()), expected);
    // Index 2 is the end piece. Checking it in both lists shows that the same index means the same
    // section in each.
    EXPECT_EQ(Display().Get(floor.GetEnabledSprites()[2]->_m_DisplayObject)->file,
              "Textures/Foreground/House/House_Floor_Half.png");
    EXPECT_EQ(Display().Get(floor.GetDisabledSprites()[2]->_m_DisplayObject)->file,
              "Textures/Foreground/House/House_Floor_Half_Disabled.png");
    // Made disabled: the disabled twins show.
    EXPECT_EQ(Visible(floor.GetEnabledSprites()), std::vector<bool>(3, false));
    EXPECT_EQ(Visible(floor.GetDisabledSprites()), std::vector<bool>(3, true));

    // Enabling swaps which list is visible; the lists themselves keep their three entries.
    floor.SetEnabled(true, 0, true);
    EXPECT_EQ(Visible(floor.GetEnabledSprites()), std::vector<bool>(3, true));
    EXPECT_EQ(Visible(floor.GetDisabledSprites()), std::vector<bool>(3, false));

    // Free has to empty the lists as well as the layer, so that no pointer to a released sprite
    // stays behind.
    floor.Free();
    EXPECT_TRUE(floor.GetEnabledSprites().empty());
    EXPECT_EQ(Sprites().GetNumRenderablesInLayer(SpriteManager::LEVEL_OBJECTS), 0);
}

TEST_F(FloorsAndWallsVisuals, SectionsFollowOnlyAMoveAndAtWholeUnits) {
    // A wall of 48 is one section of 32 and a half piece, so its sprites start at y 100 and 132.
    Wall wall({10, 100}, LevelObject::NOT_DRAGGABLE, true, 48, false, BK::HOUSE);
    wall.SetVisualsToPosition();     // not moved: nothing to do
    wall._m_v2dPos = {50.4, 130.6};  // a change that bypasses SetPos does not count as a move
    wall.SetVisualsToPosition();
    EXPECT_EQ(Positions(wall.GetEnabledSprites()), (std::vector<Vec2D>{{10, 100}, {10, 132}}));

    // SetPos records the move but leaves the sprites where they are until SetVisualsToPosition
    // runs. The y of 130.5 is chosen to pin the rounding of a half.
    wall.SetPos({50.4, 130.5});
    EXPECT_EQ(Positions(wall.GetEnabledSprites()), (std::vector<Vec2D>{{10, 100}, {10, 132}}));  // not yet
    wall.SetVisualsToPosition();
    // 50.4 becomes 50 and 130.5 becomes 131; the second piece follows at 131 + 32 = 163.
    const std::vector<Vec2D> expected = {{50, 131}, {50, 163}};
    EXPECT_EQ(Positions(wall.GetEnabledSprites()), expected);
    EXPECT_EQ(Positions(wall.GetDisabledSprites()), expected);
    // The flag is used up by the update, so another call without a new move leaves the sprites
    // alone.
    EXPECT_FALSE(wall._m_bMovedThisFrame);
    // Done inside the test body, while the SpriteManager that TearDown destroys still exists.
    wall.Free();
}

TEST_F(FloorsAndWallsVisuals, MissingImagesLeaveTheWholeSectionOut) {
    // The half-height pieces are not in the folder: no image, and the two lists stay in step.
    Floor floor({0, 0}, LevelObject::NOT_DRAGGABLE, true, 48, true, BK::HOUSE);
    EXPECT_TRUE(floor.GetEnabledSprites().empty());
    EXPECT_TRUE(floor.GetDisabledSprites().empty());
    // The extent comes from the length and the half flag, not from the images, so the floor keeps
    // its size with nothing to draw. Rect::New takes top, bottom, left, right: 16 high and 48
    // wide.
    EXPECT_EQ(floor._m_VisualBoundingRect, Rect::New(0, 16, 0, 48));
    floor.Free();
}

TEST(FloorsAndWalls, RecordsMakeUndraggableObjectsAndSkipTheirFourFields) {
    struct Case {
        const char* name;
        LevelObject::LevelObjectType kind;
        // In order: length, extra range, a code for where the extra goes, and the half flag. They
        // are text, as in a room record, so the table can hold malformed ones too.
        std::vector<std::string> fields;
        std::optional<Rect> rect;  // nothing: the record is refused
    };
    // All records are placed at (64, 400). The centred floor shifts by 10 / 2 = 5, so it spans 69
    // to 101. The bottom wall shifts by the full 10, from 400 to 410, and ends at 442; its half
    // flag makes it 16 wide, 64 to 80. The half-height floor of 40 is rounded to 48 and ends at
    // 112.
    const std::vector<Case> cases = {
        {"fixed floor", LevelObject::FLOOR, {"64", "0", "4", "0"}, Rect::New(400, 432, 64, 128)},
        {"half-height floor", LevelObject::FLOOR, {"40", "0", "1", "1"}, Rect::New(400, 416, 64, 112)},
        // An extra range of 10 never gives an extra (every draw rounds to 0 or past the range).
        {"centred extra range 10 moves a floor 5 right",
         LevelObject::FLOOR,
         {"32", "10", "1", "0"},
         Rect::New(400, 432, 69, 101)},
        {"extra range 10 at the bottom moves a wall 10 down",
         LevelObject::WALL,
         {"32", "10", "3", "1"},
         Rect::New(410, 442, 64, 80)},
        {"left-or-top keeps the place",
         LevelObject::WALL,
         {"48", "10", "2", "0"},
         Rect::New(400, 448, 64, 96)},
        {"a field missing", LevelObject::FLOOR, {"64", "0", "1"}, std::nullopt},
        {"a field that is no number", LevelObject::WALL, {"64", "zero", "1", "0"}, std::nullopt},
        {"a negative length", LevelObject::FLOOR, {"-64", "0", "1", "0"}, std::nullopt},
        {"a negative extra range", LevelObject::WALL, {"64", "-16", "1", "0"}, std::nullopt},
    };
    GameHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The world keeps the objects of earlier cases, so a refused record is judged by the count
        // not changing, not by the count being zero.
        const int before = int(LevelObjectManager::Instance->GetAllLevelObjects().size());
        // Kind, x and y have been read: the reader stands at the kind's own fields.
        ObjectRecordReader reader(c.fields);
        const std::optional<int> id = c.kind == LevelObject::FLOOR
                                          ? Floor::LoadObject_(reader, {64, 400}, false, BK::SKY)
                                          : Wall::LoadObject_(reader, {64, 400}, false, BK::SKY);
        if (!c.rect) {
            EXPECT_FALSE(id.has_value());
            EXPECT_TRUE(reader.Failed());
            EXPECT_EQ(int(LevelObjectManager::Instance->GetAllLevelObjects().size()), before);
            // No id was returned, so the checks below have nothing to look up.
            continue;
        }
        ASSERT_TRUE(id.has_value());
        const LevelObject* object = LevelObjectManager::Instance->GetLevelObject(*id);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->_m_nType, c.kind);
        EXPECT_EQ(object->_m_nDraggability, LevelObject::NOT_DRAGGABLE);
        EXPECT_EQ(object->_m_VisualBoundingRect, *c.rect);
        // All four fields must be consumed even when a value has no effect, because the following
        // record starts right after them.
        EXPECT_EQ(reader.GetPosition(), 4u);
    }

    // Through the head: kind, x and y relative to the room's bottom, then the theme the room gives.
    ObjectRecordReader floorRecord({"6", "0", "-32", "320", "0", "1", "0", "next"});
    const std::optional<int> floorID = LevelObject::LoadObject(floorRecord, 480, BK::MOUNTAINS, false);
    ASSERT_TRUE(floorID.has_value());
    // The cast is unchecked and relies on kind 6 having made a Floor.
    const auto* floor = static_cast<const Floor*>(LevelObjectManager::Instance->GetLevelObject(*floorID));
    // The y of -32 is added to the room's bottom at 480, which puts the top at 448 and the bottom
    // at 480.
    EXPECT_EQ(floor->_m_VisualBoundingRect, Rect::New(448, 480, 0, 320));
    // The theme is not among the record's fields; it is the argument given to LoadObject.
    EXPECT_EQ(floor->_m_nBackgroundArea, BK::MOUNTAINS);
    EXPECT_EQ(floorRecord.ReadText(), "next");
    ObjectRecordReader wallRecord({"5", "0", "-32", "64", "40", "1", "0", "next"});
    // Skipping through the head must pass over kind, x and y as well as the wall's own four
    // fields, the same seven that loading reads.
    EXPECT_TRUE(LevelObject::SkipObject(wallRecord));
    EXPECT_EQ(wallRecord.ReadText(), "next");

    ObjectRecordReader skipped({"64", "40", "1", "0", "next"});
    // Called directly, the skip starts after the head, so these records hold just the four own
    // fields. It must stay in step with LoadObject_: a field added to one has to be added to the
    // other.
    Floor::SkipObject_(skipped);
    EXPECT_EQ(skipped.GetPosition(), 4u);
    ObjectRecordReader skippedWall({"64", "40", "1", "0", "next"});
    Wall::SkipObject_(skippedWall);
    EXPECT_EQ(skippedWall.ReadText(), "next");
}

}  // namespace
