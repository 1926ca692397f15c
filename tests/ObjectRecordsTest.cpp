// Room object records: the random extra length rule, reading each kind's record into an object,
// skipping records field for field, and refusing records that cannot be trusted.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Code/LevelObjects/DirectionalBooster.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/ScrollBooster.h"
#include "Code/LevelObjects/SolidObjects/LinkedFloor.h"
#include "Code/LevelObjects/SolidObjects/SwitchBlock.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "GameHarness.h"

namespace {

using LO = LevelObject;
using Fields = std::vector<std::string>;

// Each row scripts the random draws and lists the bounds they must be asked with, so an extra,
// missing or reordered draw fails even when the length comes out right. What the extra leaves over
// of the range is shared out by the alignment: with 64 + 40 and a draw of 8, 16 is added and 24 is
// left, which puts the object 12 in for CENTER, while RANDOM makes a second draw from 0 to 24 for
// it.
TEST(ObjectRecordsLength, TheExtraIsDrawnRoundedToSixteenAndPlacedByTheAlignment) {
    struct Case {
        const char* name;
        double base, range;
        int alignment;
        // Handed out in order, one for each call of the random source.
        std::vector<int> draws;
        double length, offset;
        std::vector<std::pair<int, int>> ranges;  // the bounds asked of each draw
    };
    const std::vector<Case> cases = {
        {"no range: nothing drawn", 64, 0, LO::RANDOM, {}, 64, 0, {}},
        {"a draw of 7 rounds to 0", 64, 40, LO::CENTER, {7}, 64, 20, {{0, 40}}},
        {"a draw of 8 rounds to 16", 64, 40, LO::CENTER, {8}, 80, 12, {{0, 40}}},
        {"a draw of 23 rounds to 16", 64, 40, LO::RIGHT_OR_BOTTOM, {23}, 80, 24, {{0, 40}}},
        {"a draw of 24 rounds to 32", 64, 40, LO::LEFT_OR_TOP, {24}, 96, 0, {{0, 40}}},
        {"40 rounds to 48, past the range: 32", 64, 40, LO::CENTER, {40}, 96, 4, {{0, 40}}},
        {"random placement in what is left", 64, 40, LO::RANDOM, {8, 5}, 80, 5, {{0, 40}, {0, 24}}},
        {"a range of 10 never adds (16 > 10)", 32, 10, LO::CENTER, {10}, 32, 5, {{0, 10}}},
        {"a range of 10 on the far side", 32, 10, LO::RIGHT_OR_BOTTOM, {9}, 32, 10, {{0, 10}}},
        {"a fractional range draws to its whole part",
         64,
         40.5,
         LO::RANDOM,
         {8, 3},
         80,
         3,
         {{0, 40}, {0, 24}}},
        // A negative range would draw from 0 down past 0; it counts as none.
        {"a negative range", 64, -8, LO::CENTER, {}, 64, 0, {}},
    };
    for (const Case& c : cases) {
        size_t next = 0;
        std::vector<std::pair<int, int>> asked;
        // Stands in for the game's random source: it notes the bounds before answering, so the
        // order of the calls is checked along with their number.
        const LO::RandomWholeNumber draw = [&](int lo, int hi) {
            asked.emplace_back(lo, hi);
            // A draw past the end of the script gets 0 instead of reading outside the vector. It
            // has already been noted, so the comparison of the bounds still reports it.
            return next < c.draws.size() ? c.draws[next++] : 0;
        };
        const LO::RandomExtraLength got = LO::GetRandomExtraLength(c.base, c.range, c.alignment, draw);
        EXPECT_EQ(got.dLength, c.length) << c.name;
        EXPECT_EQ(got.dOffset, c.offset) << c.name;
        EXPECT_EQ(asked, c.ranges) << c.name;
        // The object always stays within the extent its record allows.
        EXPECT_LE(got.dOffset + got.dLength, c.base + std::max(c.range, 0.0)) << c.name;
    }
}

// GoogleTest builds a new fixture for every test, so each one starts with its own game harness and
// its own set of level objects. The exact count in the skipping test relies on that.
class ObjectRecordsTest : public ::testing::Test {
protected:
    // A record's y is counted from here, with up being negative: -64 ends at 416, and 0 at 480
    // exactly.
    static constexpr double kRoomBottom = 480;

    // Reads one record followed by a sentinel field.
    std::optional<int> Load(Fields fields) {
        // The fields are taken by value, so the sentinel goes onto a copy and the table's record
        // stays as written.
        fields.push_back("END");
        ObjectRecordReader reader(fields);
        const std::optional<int> id = LO::LoadObject(reader, kRoomBottom, BackgroundManager::HOUSE, false);
        // Checked only after a success, since a refused record may stop at any field. A loader
        // that reads one field too few finds its own leftover here, and one that reads too many
        // has already swallowed the sentinel.
        if (id) {
            EXPECT_EQ(reader.ReadText(), "END") << fields[0];
        }
        lastFailed = reader.Failed();
        return id;
    }
    size_t Count() { return LevelObjectManager::Instance->GetAllLevelObjects().size(); }

    GameHarness h;
    bool lastFailed = false;
};

// Kind, x and y open the record, and what follows depends on the kind. For the upright linked
// floor, y is 480 - 64 = 416 and the unused range of 10 pushes it on to 426. The lying one asks
// for a length of 70 and comes out 64 wide.
TEST_F(ObjectRecordsTest, EachKindIsMadeBelowTheRoomBottomAtItsSizeAndNotDraggable) {
    struct Case {
        Fields fields;
        LO::LevelObjectType type;
        Vec2D pos;
        Vec2D size;
        // Looks at what only this kind has; null where the shared checks below are enough.
        std::function<void(LevelObject&)> check;
    };
    const std::vector<Case> cases = {
        {{"9", "40", "-64", "2"}, LO::PORTAL, {40, 416}, {32, 64}, nullptr},
        {{"10", "40", "-32", "1"},
         LO::SPRING_BOX,
         {40, 448},
         {32, 32},
         [](LevelObject& o) { EXPECT_TRUE(o._m_bReceivesTaps && o._m_bAllowsMultiTap && o._m_bIsSolid); }},
        {{"14", "72", "-32", "2"},
         LO::SWITCH,
         {72, 448},
         {32, 32},
         [](LevelObject& o) { EXPECT_TRUE(o._m_bIsOverlappableByNonCharacters); }},
        {{"15", "40", "0", "1", "1"},
         LO::SWITCH_BLOCK,
         {40, 480},
         {32, 32},
         [](LevelObject& o) {
             EXPECT_TRUE(static_cast<SwitchBlock&>(o)._m_bCurrentlySolid && o._m_bIsSolid);
         }},
        {{"15", "40", "0", "2", "0"},
         LO::SWITCH_BLOCK,
         {40, 480},
         {32, 32},
         [](LevelObject& o) { EXPECT_TRUE(!o._m_bIsSolid && o._m_bIsOverlappableByCharacters); }},
        {{"16", "40", "-32", "1"},
         LO::NIGHTMARE,
         {40, 448},
         {32, 32},
         [](LevelObject& o) { EXPECT_TRUE(o._m_bReceivesTaps && !o._m_bAllowsMultiTap); }},
        {{"19", "0", "-96", "-100"},
         LO::SCROLL_BOOSTER,
         {0, 384},
         {32, 32},
         [](LevelObject& o) { EXPECT_EQ(static_cast<ScrollBooster&>(o)._m_dScrollToHeight, -100); }},
        {{"20", "40", "-32"},
         LO::BREAKABLE_BLOCK,
         {40, 448},
         {32, 32},
         [](LevelObject& o) { EXPECT_TRUE(o._m_bReceivesTaps && !o._m_bAllowsMultiTap); }},
        {{"22", "40", "-32"}, LO::CRUMBLING_BLOCK, {40, 448}, {32, 32}, nullptr},
        {{"21", "40", "-32", "1", "90", "1", "10", "170"},
         LO::DIRECTIONAL_BOOSTER,
         {40, 448},
         {32, 32},
         [](LevelObject& o) {
             // The cast is not checked at run time. It relies on the row's kind, 21, making a
             // DirectionalBooster.
             auto& booster = static_cast<DirectionalBooster&>(o);
             EXPECT_TRUE(booster._m_bLimited && booster._m_bAlwaysRecievesDragging);
             // The last field of the row. It is present only because the flag before the two
             // limits is 1; the next row has 0 there and ends with it.
             EXPECT_EQ(booster._m_dUpperLimit, 170);
         }},
        {{"21", "40", "-32", "1", "90", "0"},
         LO::DIRECTIONAL_BOOSTER,
         {40, 448},
         {32, 32},
         [](LevelObject& o) { EXPECT_FALSE(static_cast<DirectionalBooster&>(o)._m_bLimited); }},
        // A range of 10 never adds length, so on the far side the floor moves the full 10, and along
        // y, its own length, since it stands upright.
        {{"23", "40", "-64", "64", "10", "3", "1", "2", "1"},
         LO::LINKED_FLOOR,
         {40, 426},
         {32, 64},
         [](LevelObject& o) { EXPECT_TRUE(static_cast<LinkedFloor&>(o)._m_bInverseLinked); }},
        {{"23", "40", "-32", "70", "0", "1", "0", "1", "0"}, LO::LINKED_FLOOR, {40, 448}, {64, 32}, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<int> id = Load(c.fields);
        // Must be fatal: the id is dereferenced on the next line, and an empty optional has none.
        ASSERT_TRUE(id) << c.fields[0];
        LevelObject& o = *LevelObjectManager::Instance->GetLevelObject(*id);
        EXPECT_EQ(o._m_nType, c.type) << c.fields[0];
        EXPECT_EQ(o.GetPos(), c.pos) << c.fields[0];
        EXPECT_EQ(o._m_VisualBoundingRect.GetDimensions(), c.size) << c.fields[0];
        EXPECT_EQ(o._m_nDraggability, LO::NOT_DRAGGABLE) << c.fields[0];
        // Loading registers the object but leaves it disabled; enabling is a separate step.
        EXPECT_FALSE(o._m_bEnabled) << c.fields[0];
        if (c.check) {
            c.check(o);
        }
    }
}

// Records carry no length, so skipping has to know how many fields a kind has, or whatever is read
// next starts in the wrong place. Kind 21 is the one whose length varies here: 8 fields with its
// limit flag at 1, 6 with it at 0.
TEST_F(ObjectRecordsTest, SkippingConsumesExactlyTheFieldsOfTheRecord) {
    const std::vector<Fields> records = {
        {"5", "0", "0", "64", "0", "1", "0"},
        {"6", "0", "0", "64", "16", "4", "1"},
        {"7", "0", "0", "64", "0", "1"},
        {"8", "0", "0", "96", "0", "1", "0", "2"},
        {"9", "0", "0", "1"},
        {"10", "0", "0", "2"},
        {"13", "0", "0", "1", "1.5", "0"},
        {"14", "0", "0", "1"},
        {"15", "0", "0", "1", "0"},
        {"16", "0", "0", "0"},
        {"19", "0", "0", "-64"},
        {"20", "0", "0"},
        {"21", "0", "0", "1", "45", "1", "0", "90"},
        {"21", "0", "0", "1", "45", "0"},
        {"22", "0", "0"},
        {"23", "0", "0", "64", "0", "1", "0", "1", "0"},
    };
    // Copied from the table, because the sentinel is appended to it.
    for (Fields fields : records) {
        fields.push_back("END");
        ObjectRecordReader reader(fields);
        EXPECT_TRUE(LO::SkipObject(reader)) << fields[0];
        // The field count in the message tells the two records of kind 21 apart: 9 and 7, sentinel
        // included.
        EXPECT_EQ(reader.ReadText(), "END") << fields[0] << " " << fields.size();
    }
    // The 3 objects are there before any record is read.
    EXPECT_EQ(Count(), 3u);  // skipping makes nothing
}

// A refusal has to show in three places: no id is returned, the reader is marked as failed, and it
// holds a text saying why. Skipping the same record is stricter about some faults than others: a
// height of 3e9 is still one field and passes, while a position of 1e12 belongs to the head and
// fails both ways.
TEST_F(ObjectRecordsTest, ARecordThatCannotBeTrustedMakesNothingAndSaysSo) {
    const size_t before = Count();
    struct Case {
        const char* name;
        Fields fields;
        bool skipFails;                 // skipping checks the head; the kind's own fields are only counted
        // Left null, the report only has to be there; its wording is not checked.
        const char* failure = nullptr;  // what the report says, where it matters
    };
    const std::vector<Case> cases = {
        {"a kind without a record", {"11", "40", "0"}, true},
        {"a kind that is no kind", {"99", "40", "0", "1"}, true},
        {"a kind that is not whole", {"9.5", "40", "0", "1"}, true},
        {"a position that is not a number", {"10", "40", "abc", "1"}, true},
        {"a number with trailing text", {"10", "40", "12px", "1"}, true},
        {"a missing field", {"15", "40", "0", "1"}, true},
        {"a height that is empty", {"19", "40", "0", ""}, false},
        // Numbers far beyond any room: they overflowed the whole numbers they became, and a long
        // object took seconds and gigabytes to lay out its sections.
        {"a wall of height 3e9", {"5", "0", "0", "3e9", "0", "1", "0"}, false, "out of range"},
        {"a ledge of length 4e11", {"7", "0", "0", "4e11", "0", "1"}, false, "out of range"},
        {"a floor of length 10^7", {"6", "0", "0", "10000000", "0", "4", "1"}, false, "out of range"},
        {"a ladder of extra range -1e6", {"8", "0", "0", "96", "-1e6", "1", "0", "2"}, false, "out of range"},
        {"an alignment of 1e10", {"6", "0", "0", "64", "16", "1e10", "1"}, false, "out of range"},
        {"a position of 1e12", {"10", "1e12", "0", "1"}, true, "out of range"},
        {"a flavour of -5e9", {"10", "0", "0", "-5e9"}, false, "out of range"},
    };
    for (const Case& c : cases) {
        ObjectRecordReader reader(c.fields);
        EXPECT_FALSE(LO::LoadObject(reader, kRoomBottom, BackgroundManager::HOUSE, true)) << c.name;
        EXPECT_TRUE(reader.Failed()) << c.name;
        EXPECT_FALSE(reader.GetFailure().empty()) << c.name;
        if (c.failure) {
            EXPECT_NE(reader.GetFailure().find(c.failure), std::string::npos)
                << c.name << ": " << reader.GetFailure();
        }
        // A second reader is needed, since the first has moved on through the fields and is
        // already marked as failed.
        ObjectRecordReader skipper(c.fields);
        EXPECT_EQ(LO::SkipObject(skipper), !c.skipFails) << c.name;
    }
    // Compared once after all the rows, so an object left registered by a load that was refused
    // halfway shows up here.
    EXPECT_EQ(Count(), before);
}

}  // namespace
