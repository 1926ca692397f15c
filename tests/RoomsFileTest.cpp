// The rooms file reader: its framing, its refusal of bad files with one message naming file, line and
// field, and the filing of templates by area, frequency and difficulty.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <locale>

#include "Code/LevelLoading/RoomsFile.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Platform/Platform.h"
#include "Code/System/BuildFlags.h"
#include "tests/RoomsFileFields.h"

namespace {

// A header line of the given name and height.
std::string Header(const std::string& name, const std::string& height = "416") {
    // Twelve fields: name, entrance and exit direction, scroll speed, the physics flag, silver and
    // gold time, height, then the entrance ladder's x and its offset and the exit ladder's x and
    // its offset. The name must not be empty: separators in a row count as one, so an empty field
    // would vanish and shift the others down by one.
    return Fields({name, "3", "3", "10", "0", "30", "18", height, "32", "0", "224", "0"});
}

// One floor as a single object, then the exit ladder with its top at the room's top.
const std::string kObjects = Fields({"0", "0", "2",                                                 //
                                     "1", "6", "64",  "-128", "256", "0", "2", "0", "0", "1", "0",  //
                                     "1", "8", "224", "-416", "32",  "0", "2", "0", "3", "0", "1", "0"});

// A template is three lines: category, header, objects. The default objects put the exit ladder's
// top at y -416, counted up from the room's bottom, which matches the default height of 416.
std::string TemplateLines(const std::string& category, const std::string& header,
                          const std::string& objects = kObjects) {
    return category + "\n" + header + "\n" + objects + "\n";
}

std::string File(const std::string& rooms) {
    return "6\n" + rooms;
}

}  // namespace

TEST(RoomsFileFraming, FieldsSplitAtRunsOfSeparatorsAndLoseATrailingCarriageReturn) {
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    // The literals are cut after an escape because a hex escape takes in all the hex digits that
    // follow: written in one piece, \x86 and b would be read as the single escape \x86b. Before a
    // letter such as l or x no cut is needed.
    const Case cases[] = {
        {"a\x86"
         "b",
         {"a", "b"}},
        {"\x86\x86"
         "a\x86\x86\x86"
         "b\x86",
         {"a", "b"}},
        {"a\x86"
         "1\r",
         {"a", "1"}},
        {"a\x86"
         "1\r\x86",
         {"a", "1\r"}},  // only a CR that ends the line goes
        {"", {}},
        {"\x86\x86\r", {}},
        {"two\x87lines\x86x", {"two\x87lines", "x"}},  // 0x87 is no separator
        {"C\xc4\x86"
         "D",
         {"C\xc4", "D"}},  // a UTF-8 byte 0x86 splits, which is why names are ASCII
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoomsFile::SplitLine(c.line), c.fields) << c.line;
    }
}

TEST(RoomsFileFraming, NumbersAndFlagsReadOnlyInTheirOneForm) {
    struct Case {
        const char* text;
        // Empty means the text is refused, which keeps a refusal apart from a number that happens
        // to be 0.
        std::optional<double> value;
    };
    // The whole text has to be one finite decimal number. A space on either side, a comma, a hex
    // prefix or a value too large for a double is refused outright; nothing is read up to the
    // first bad character and then accepted.
    const Case numbers[] = {{"12", 12},
                            {"-3.5", -3.5},
                            {"0.25", 0.25},
                            {"416", 416},
                            {"1,5", std::nullopt},
                            {"", std::nullopt},
                            {"x", std::nullopt},
                            {" 1", std::nullopt},
                            {"1 ", std::nullopt},
                            {"1e999", std::nullopt},
                            {"nan", std::nullopt},
                            {"inf", std::nullopt},
                            {"0x10", std::nullopt}};
    for (const Case& c : numbers) {
        EXPECT_EQ(RoomsFile::ParseNumber(c.text), c.value) << c.text;
    }

    struct FlagCase {
        const char* text;
        bool value;
        bool fails;
    };
    const FlagCase flags[] = {
        {"1", true, false}, {"0", false, false}, {"true", false, true}, {"2", false, true}};
    for (const FlagCase& c : flags) {
        // A new reader for each text, so a failure in one can't show in the next.
        RoomsFileLineReader line(c.text);
        // A refused flag also reads as false, so the value alone doesn't tell \"0\" from \"true\";
        // Failed does.
        EXPECT_EQ(line.ReadFlag("flag"), c.value) << c.text;
        EXPECT_EQ(line.Failed(), c.fails) << c.text;
    }
}

// A decimal comma in the locale must not change what the file says.
TEST(RoomsFileFraming, NumbersIgnoreTheLocale) {
    // Changes the decimal point for C++ streams only. The C functions follow setlocale instead, so
    // both are switched below to cover either way of parsing.
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale owns the facet and deletes it with its last copy, so the new needs no delete. The
    // call returns the locale it replaces, kept for putting back.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // Copied into a string, because later setlocale calls may overwrite the text the pointer leads
    // to.
    std::string cNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // Systems differ in which locales they have and how they spell them, so the first that can be
    // set is used. With none of them installed the C side stays as it was and the facet above
    // still tests the streams.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            break;
        }
    }
    const RoomsFile::Contents contents = RoomsFile::Read(
        File(TemplateLines(
            "2\x86"
            "1\x86"
            "1",
            Fields({"Half", "3", "3", "10.5", "0", "30.25", "18", "416", "32", "0", "224", "0"}))),
        "rooms.dat");
    // Put back before the first ASSERT, which returns from the test on failure and would leave the
    // comma in force for the tests after it.
    std::setlocale(LC_NUMERIC, cNumeric.c_str());
    std::locale::global(before);
    ASSERT_EQ(contents.error, "");
    // 10.5 and 30.25 are exact in binary, so plain equality holds. Reading that stopped at the dot
    // would give 10 and 30.
    EXPECT_EQ(contents.templates[0]->_m_dScrollSpeed, 10.5);
    EXPECT_EQ(contents.templates[0]->_m_dSilverTime, 30.25);
}

TEST(RoomsFileFraming, HeaderFieldsNameLineBreakAndCarriageReturns) {
    // Each line ends in CR LF, and the name carries the byte 0x87, which stands for a line break
    // inside a field.
    const std::string crlf =
        "6\r\n2\x86"
        "1\x86"
        "1\r\n" +
        Header("Two\x87Lines") + "\r\n" + kObjects + "\r\n";
    const RoomsFile::Contents contents = RoomsFile::Read(crlf, "rooms.dat");
    ASSERT_EQ(contents.error, "");
    // Stops here on a wrong count, before the reference below is taken from the list.
    ASSERT_EQ(contents.templates.size(), 1u);
    const RoomTemplate& t = *contents.templates[0];
    EXPECT_EQ(t._m_sName, "Two\nLines");
    // Direction 3 in the file is RIGHT; both directions of the helper's header are 3.
    EXPECT_EQ(t._m_nEntranceDirection, RoomTemplate::RIGHT);
    EXPECT_EQ(t._m_nExitDirection, RoomTemplate::RIGHT);
    EXPECT_EQ(t._m_dScrollSpeed, 10);
    EXPECT_FALSE(t._m_bUseHiResPhysicss);
    EXPECT_EQ(t._m_dSilverTime, 30);
    EXPECT_EQ(t._m_dGoldTime, 18);
    EXPECT_EQ(t._m_dHeight, 416);
    EXPECT_EQ(t._m_dEntranceLadderX, 32);
    EXPECT_EQ(t._m_dExitLadderX, 224);
    EXPECT_EQ(t._m_sGroupsAndObjectsString, kObjects);  // kept as text, its CR gone
    EXPECT_EQ(t._m_nArea, 2);
    EXPECT_EQ(t._m_nFrequency, RoomTemplate::COMMON);
    EXPECT_EQ(t._m_nDifficulty, RoomTemplate::FIRST);
}

// Every way a file can be wrong gives one message with file, line and field, and no templates; with
// the debug assertions on, since a bad file must never reach one.
TEST(RoomsFileFraming, BadFilesAreRefusedWithFileLineAndField) {
    const std::string category =
        "2\x86"
        "1\x86"
        "1";
    // Lets the cases below pass a braced list where a string argument is wanted.
    const auto objects = [](const std::vector<std::string>& fields) { return Fields(fields); };
    // A floor's own record of seven fields, from its kind on, without the load probability before
    // it or the flags after it. Joined into a longer line it still counts as seven: after 0, 0, 1
    // and a probability it fills fields 5 to 11, so the bad flag \"2\" that follows is field 12.
    const std::string floor = Fields({"6", "64", "-128", "256", "0", "2", "0"});
    // Twelve fields, load probability included. In the case that announces 5 single objects this
    // one record is all that follows the count.
    const std::string exitLadder = Fields({"1", "8", "224", "-416", "32", "0", "2", "0", "3", "0", "1", "0"});
    struct Case {
        const char* what;
        std::string bytes;
        // Only the start of the message; what may follow, such as the upper end of a range, is
        // left open.
        std::string message;
    };
    // Fields count from 1. A line that ends early is reported at the field that should have come
    // next, so a category line of 2 fields fails at field 3; leftover fields are reported at the
    // first one too many, so the 26 fields of the default objects line plus one more fail at field
    // 27. An objects line opens with three counts: movement groups, random groups, single objects.
    const Case cases[] = {
        {"empty file", "", "rooms.dat:1: the file is empty"},
        {"version 5", "5\n" + TemplateLines(category, Header("A")),
         "rooms.dat:1: field 1: version 5 is not 6"},
        {"version not a number", "six\n", "rooms.dat:1: field 1: not a number: \"six\""},
        {"header with more than the version",
         "6\x86"
         "1\n",
         "rooms.dat:1: field 2: 1 field left over"},
        {"short category line",
         File(TemplateLines("2\x86"
                            "1",
                            Header("A"))),
         "rooms.dat:2: field 3: the line ends after 2 fields (difficulty)"},
        {"area out of range",
         File(TemplateLines("25\x86"
                            "1\x86"
                            "1",
                            Header("A"))),
         "rooms.dat:2: field 1: area 25 is outside"},
        {"fractional frequency",
         File(TemplateLines("2\x86"
                            "1.5\x86"
                            "1",
                            Header("A"))),
         "rooms.dat:2: field 2: frequency 1.5 is not a whole number"},
        {"category with a fourth field", File(TemplateLines(category + kSep + "9", Header("A"))),
         "rooms.dat:2: field 4: 1 field left over"},
        {"non-number in the header",
         File(TemplateLines(category,
                            Fields({"A", "3", "3", "fast", "0", "30", "18", "416", "32", "0", "224", "0"}))),
         "rooms.dat:3: field 4: not a number: \"fast\" (scroll speed)"},
        {"header one field short",
         File(TemplateLines(category,
                            Fields({"A", "3", "3", "10", "0", "30", "18", "416", "32", "0", "224"}))),
         "rooms.dat:3: field 12: the line ends after 11 fields (max exit x offset)"},
        {"header one field long", File(TemplateLines(category, Header("A") + kSep + "0")),
         "rooms.dat:3: field 13: 1 field left over"},
        {"height below 32", File(TemplateLines(category, Header("A", "16"))),
         "rooms.dat:3: field 8: height 16 is outside 32 to"},
        {"direction out of range",
         File(TemplateLines(category,
                            Fields({"A", "5", "3", "10", "0", "30", "18", "416", "32", "0", "224", "0"}))),
         "rooms.dat:3: field 2: entrance direction 5 is outside 1 to 4"},
        {"unknown kind",
         File(TemplateLines(category, Header("A"),
                            objects({"0", "0", "1", "1", "11", "0", "0", "0", "1", "0"}))),
         "rooms.dat:4: field 5: object kind 11 has no object record"},
        {"count past the end of its line",
         File(TemplateLines(category, Header("A"), objects({"0", "0", "5", exitLadder}))),
         "rooms.dat:4: field 3: single object count 5 runs past the end of the line"},
        {"fields left over", File(TemplateLines(category, Header("A"), kObjects + kSep + "7")),
         "rooms.dat:4: field 27: 1 field left over after the last object"},
        {"object record cut short",
         File(TemplateLines(category, Header("A"),
                            objects({"0", "0", "1", "1", "6", "64", "-128", "256", "0", "2"}))),
         "rooms.dat:4: field 11: the line ends after 10 fields (an object record of single object 1)"},
        {"non-number inside a kind's record",
         File(TemplateLines(
             category, Header("A"),
             objects({"0", "0", "1", "1", "6", "64", "-128", "long", "0", "2", "0", "0", "1", "0"}))),
         "rooms.dat:4: field 8: not a number: \"long\" in an object record (single object 1)"},
        {"x far outside any room",
         File(TemplateLines(
             category, Header("A"),
             objects({"0", "0", "1", "1", "6", "99999", "-128", "256", "0", "2", "0", "0", "1", "0"}))),
         "rooms.dat:4: field 6: object x 99999 lies far outside any room"},
        {"y far below the room",
         File(TemplateLines(
             category, Header("A"),
             objects({"0", "0", "1", "1", "6", "64", "5000", "256", "0", "2", "0", "0", "1", "0"}))),
         "rooms.dat:4: field 7: object y 5000 lies far outside the room"},
        {"flag that is not 0 or 1",
         File(TemplateLines(category, Header("A"), objects({"0", "0", "1", "1", floor, "2", "1", "0"}))),
         "rooms.dat:4: field 12: offset flag \"2\" is not 0 or 1 (single object 1)"},
        {"picks above the options",
         File(TemplateLines(category, Header("A"),
                            objects({"0", "1", "2", "1", "1", floor, "0", "1", "0", "0"}))),
         "rooms.dat:4: field 3: picks 2 exceed the 1 options (random group 1)"},
        {"probability above 1",
         File(TemplateLines(category, Header("A"), objects({"0", "0", "1", "1.5", floor, "0", "1", "0"}))),
         "rooms.dat:4: field 4: load probability 1.5 is outside 0 to 1 (single object 1)"},
        {"group member count past the end",
         File(TemplateLines(category, Header("A"), objects({"1", "1", "2", "0", "9"}))),
         "rooms.dat:4: field 5: member count 9 runs past the end of the line (movement group 1)"},
        {"file ends before the header", File(category + "\n"),
         "rooms.dat:3: the file ends before the room's header line"},
        {"file ends before the objects", File(category + "\n" + Header("A") + "\n"),
         "rooms.dat:4: the file ends before the room's objects line"},
        {"second room with a bad line",
         File(TemplateLines(category, Header("A")) + TemplateLines(category, Header("B"),
                                                                   "0\x86"
                                                                   "0")),
         "rooms.dat:7: field 3: the line ends after 2 fields (single object count)"},
    };
    // DEBUG is a global other tests share, so its value is kept and put back after the loop. The
    // checks inside are EXPECTs, which don't leave the test early, so the restoring line is
    // reached.
    const bool debug = DEBUG;
    DEBUG = true;
    for (const Case& c : cases) {
        const RoomsFile::Contents contents = RoomsFile::Read(c.bytes, "rooms.dat");
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix; any other outcome is npos.
        EXPECT_EQ(contents.error.rfind(c.message, 0), 0u) << c.what << ": " << contents.error;
        // Holds for the last case too, where the first room is sound and the second is not: one
        // bad line costs the whole file.
        EXPECT_TRUE(contents.templates.empty()) << c.what;
    }
    DEBUG = debug;
}

TEST(RoomsFileFraming, BlankLinesBetweenTemplatesAreNoTemplate) {
    // A line holding just a CR or just separators has no fields and counts as blank like an empty
    // one.
    const RoomsFile::Contents contents = RoomsFile::Read(File("\n\r\n" +
                                                              TemplateLines("2\x86"
                                                                            "1\x86"
                                                                            "1",
                                                                            Header("A")) +
                                                              "\x86\n\n" +
                                                              TemplateLines("2\x86"
                                                                            "1\x86"
                                                                            "1",
                                                                            Header("B")) +
                                                              "\n"),
                                                         "rooms.dat");
    ASSERT_EQ(contents.error, "");
    ASSERT_EQ(contents.templates.size(), 2u);
    EXPECT_EQ(contents.categoryLines, (std::vector<int>{4, 9}));
}

TEST(RoomsFileFraming, TestRoomFileHasNoHeaderLineAndOneRoom) {
    const std::string room = TemplateLines(
        "0\x86"
        "3\x86"
        "2\x86"
        "5",
        Header("Trial"));
    const RoomsFile::Contents one = RoomsFile::Read(room, "test.room", RoomsFile::TEST_ROOM_FILE);
    ASSERT_EQ(one.error, "");
    EXPECT_EQ(one.templates[0]->_m_nArea, 3);
    EXPECT_EQ(one.templates[0]->_m_nDifficulty, RoomTemplate::SECRET);
    EXPECT_EQ(RoomsFile::Read(room + room, "test.room", RoomsFile::TEST_ROOM_FILE).error,
              "test.room:4: a test room file holds one room");
}

// Each test gets a manager of its own, made in SetUp and destroyed in TearDown, so rooms loaded in
// one test are not there in the next.
class RoomTemplateStores : public ::testing::Test {
protected:
    void SetUp() override { RoomManager::CreateInstance(); }
    void TearDown() override { RoomManager::DestroyInstance(); }
    // Usable only between SetUp and TearDown, while the instance exists.
    RoomManager& Rooms() { return *RoomManager::Instance; }
};

TEST_F(RoomTemplateStores, TemplatesAreFiledByAreaFrequencyAndDifficultyWithPools) {
    // Builds a category line in file order: area, frequency, difficulty.
    const auto cat = [](int area, int frequency, int difficulty) {
        return Fields({std::to_string(area), std::to_string(frequency), std::to_string(difficulty)});
    };
    // A, C and E share area 2 and frequency 1, but C has difficulty 3 where the other two have 1.
    // B differs in frequency, D in area. Bed is the one room of area 1, and Trial 2 has difficulty
    // 5, which is SECRET.
    const std::string file =
        File(TemplateLines(cat(2, 1, 1), Header("A")) + TemplateLines(cat(1, 1, 1), Header("Bed", "480")) +
             TemplateLines(cat(2, 2, 3), Header("B")) + TemplateLines(cat(2, 5 - 4, 3), Header("C")) +
             TemplateLines(cat(2, 3, 5), Header("Trial 2")) + TemplateLines(cat(3, 1, 1), Header("D")) +
             TemplateLines(cat(2, 1, 1), Header("E")));
    // On a refusal the test stops here and prints the reader's message, since the lookups below
    // need the rooms to be there.
    ASSERT_TRUE(Rooms().LoadRoomsFromBytes(file, "rooms.dat")) << Rooms().GetRoomsFileError();
    // Turns a list of templates into names, so a failed comparison prints something readable and
    // the order is checked as well.
    const auto names = [](const std::vector<RoomTemplate*>& list) {
        std::vector<std::string> result;
        for (const RoomTemplate* t : list) {
            result.push_back(t->_m_sName);
        }
        return result;
    };
    using Names = std::vector<std::string>;
    ASSERT_NE(Rooms().GetStartRoomTemplate(), nullptr);
    EXPECT_EQ(Rooms().GetStartRoomTemplate()->_m_sName, "Bed");
    EXPECT_EQ(Rooms().GetSecretRoomTemplate(2)->_m_sName, "Trial 2");
    EXPECT_EQ(Rooms().GetSecretRoomTemplate(3), nullptr);
    // The full list of an area and frequency takes in every difficulty and keeps file order, which
    // is why C stands between A and E.
    EXPECT_EQ(names(Rooms().GetRoomTemplates(2, RoomTemplate::COMMON)), (Names{"A", "C", "E"}));
    EXPECT_EQ(names(Rooms().GetRoomTemplates(2, RoomTemplate::UNCOMMON)), (Names{"B"}));
    EXPECT_EQ(names(Rooms().GetRoomTemplates(2, RoomTemplate::RARE)), Names{});  // the trial is filed apart
    EXPECT_EQ(names(Rooms().GetRoomTemplates(3, RoomTemplate::COMMON)), (Names{"D"}));
    // The available pools are split by difficulty too: A and E land here, C in the pool checked
    // next.
    EXPECT_EQ(names(Rooms().GetAvailableRoomTemplates(2, RoomTemplate::COMMON, RoomTemplate::FIRST)),
              (Names{"A", "E"}));
    EXPECT_EQ(names(Rooms().GetAvailableRoomTemplates(2, RoomTemplate::COMMON, RoomTemplate::NORMAL)),
              (Names{"C"}));
    EXPECT_EQ(names(Rooms().GetAvailableRoomTemplates(2, RoomTemplate::RARE, RoomTemplate::SECRET)), Names{});
    // The names cover all seven rooms in file order, the start room and the trial included, though
    // these two are filed apart from the lists.
    EXPECT_EQ(Rooms().GetRoomTemplateInternalNames(), (Names{"A", "Bed", "B", "C", "Trial 2", "D", "E"}));
    // Compares pointers: the lookup by name has to give the very template that is filed, not an
    // equal one.
    EXPECT_EQ(Rooms().GetRoomTemplateFromInternalName("D"),
              Rooms().GetRoomTemplates(3, RoomTemplate::COMMON)[0]);
    // Out of range asks get nothing, never a neighbour's list.
    EXPECT_TRUE(Rooms().GetRoomTemplates(22, RoomTemplate::COMMON).empty());
    EXPECT_TRUE(Rooms().GetAvailableRoomTemplates(2, 0, RoomTemplate::FIRST).empty());

    // A draw removes from its pool; a new game's pools are whole again.
    Rooms().GetAvailableRoomTemplates(2, RoomTemplate::COMMON, RoomTemplate::FIRST).clear();
    // Has to fill the emptied pool again with both rooms, in file order.
    Rooms().InitAvailableRooms();
    EXPECT_EQ(names(Rooms().GetAvailableRoomTemplates(2, RoomTemplate::COMMON, RoomTemplate::FIRST)),
              (Names{"A", "E"}));
}

TEST_F(RoomTemplateStores, DuplicateNamesAreMadeUniqueWithAWarning) {
    const std::string file = File(TemplateLines("2\x86"
                                                "1\x86"
                                                "1",
                                                Header("Same")) +
                                  TemplateLines("2\x86"
                                                "2\x86"
                                                "1",
                                                Header("Same")) +
                                  TemplateLines("3\x86"
                                                "1\x86"
                                                "1",
                                                Header("Same")) +
                                  TemplateLines("3\x86"
                                                "1\x86"
                                                "2",
                                                Header("Unnamed")));
    // A repeated name is no reason to refuse the file: it loads, and the clash is settled by
    // renaming.
    ASSERT_TRUE(Rooms().LoadRoomsFromBytes(file, "rooms.dat"));
    // An underscore is added until the name is free. The third Same finds both Same and Same_
    // taken and ends as Same__. The names have to differ across areas and frequencies, as the
    // three rooms here share no list.
    EXPECT_EQ(Rooms().GetRoomTemplateInternalNames(),
              (std::vector<std::string>{"Same", "Same_", "Same__", "Unnamed"}));
    // Only the internal name changes; the room's own name stays as the file has it.
    EXPECT_EQ(Rooms().GetRoomTemplates(3, RoomTemplate::COMMON)[0]->_m_sName, "Same");
    EXPECT_EQ(Rooms().GetRoomTemplates(3, RoomTemplate::COMMON)[0]->_m_sInternalName, "Same__");
    // The first room to use a name draws no warning. A room called Unnamed draws one even when no
    // other has that name, and keeps it.
    EXPECT_EQ(Rooms().GetRoomsFileWarnings(),
              (std::vector<std::string>{"WARNING: Duplicate room name: Same at area 2 and frequency 2",
                                        "WARNING: Duplicate room name: Same at area 3 and frequency 1",
                                        "WARNING: Unnamed room at area 3 and frequency 1"}));
}

TEST_F(RoomTemplateStores, RefusedFilesLeaveNoRooms) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"a bad line",
         File(TemplateLines("2\x86"
                            "1\x86"
                            "1",
                            Header("A")) +
              "2\n"),
         "rooms.dat:5: field 2: the line ends"},
        {"two bedrooms",
         File(TemplateLines("1\x86"
                            "1\x86"
                            "1",
                            Header("A", "480")) +
              TemplateLines("1\x86"
                            "1\x86"
                            "1",
                            Header("B", "480"))),
         "rooms.dat:5: a second bedroom (the first is at line 2)"},
        {"two trials of one area",
         File(TemplateLines("4\x86"
                            "1\x86"
                            "5",
                            Header("A")) +
              TemplateLines("4\x86"
                            "2\x86"
                            "5",
                            Header("B"))),
         "rooms.dat:5: a second trial room for area 4 (the first is at line 2)"},
    };
    for (const Case& c : cases) {
        // Rooms read before must not survive a refused file.
        ASSERT_TRUE(Rooms().LoadRoomsFromBytes(File(TemplateLines("2\x86"
                                                                  "1\x86"
                                                                  "1",
                                                                  Header("Old"))),
                                               "rooms.dat"));
        // The load has to report failure as well as clear the rooms: the caller learns of it from
        // this result and reads the reason from GetRoomsFileError.
        EXPECT_FALSE(Rooms().LoadRoomsFromBytes(c.bytes, "rooms.dat")) << c.what;
        EXPECT_EQ(Rooms().GetRoomsFileError().rfind(c.message, 0), 0u)
            << c.what << ": " << Rooms().GetRoomsFileError();
        // Rooms are filed in several places, so each is checked. Area 2, COMMON and FIRST is where
        // the room named Old was filed a moment ago, which makes the last two checks tell.
        EXPECT_EQ(Rooms().GetStartRoomTemplate(), nullptr) << c.what;
        EXPECT_TRUE(Rooms().GetRoomTemplateInternalNames().empty()) << c.what;
        EXPECT_TRUE(Rooms().GetRoomTemplates(2, RoomTemplate::COMMON).empty()) << c.what;
        EXPECT_TRUE(Rooms().GetAvailableRoomTemplates(2, RoomTemplate::COMMON, RoomTemplate::FIRST).empty())
            << c.what;
    }
}

TEST_F(RoomTemplateStores, MissingRoomsFileIsToldAndLeavesNoRooms) {
    // The directory exists but has no Rooms folder in it, so what fails is finding the file, not
    // the directory.
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "rooms-test-no-rooms";
    std::filesystem::create_directories(empty);
    plat::PlatformConfig config;
    config.resourcesDir = empty.string();
    // Both directories point to the empty one, so a rooms file from elsewhere on the machine can't
    // be picked up.
    config.documentsDir = empty.string();
    // LoadRooms takes no path and finds its directories through the platform, so this has to be
    // created before the call and kept alive during it.
    std::unique_ptr<plat::Platform> platform = plat::CreateHeadlessPlatform(config);
    Rooms().LoadRooms();
    EXPECT_EQ(Rooms().GetRoomsFileError().rfind("Rooms/rooms.dat: the rooms file is missing", 0), 0u)
        << Rooms().GetRoomsFileError();
    EXPECT_EQ(Rooms().GetStartRoomTemplate(), nullptr);
    // The platform goes before the directory it was set up with is deleted.
    platform.reset();
    std::filesystem::remove_all(empty);
}

// The binary refuses to start on a bad rooms file, with the reader's one line.
TEST(RoomsFileStartUp, TheGameExitsNonZeroOnABadRoomsFile) {
    // The process id in the name keeps test runs that overlap out of each other's directory.
    const std::filesystem::path resources =
        std::filesystem::temp_directory_path() / ("rooms-test-bad-" + std::to_string(::getpid()));
    std::filesystem::create_directories(resources / "Rooms");
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the game is started.
    std::ofstream(resources / "Rooms/rooms.dat") << "7\n";
    // The frame limit makes a game that wrongly starts end by itself instead of hanging the test.
    // popen passes on standard output alone, so standard error is merged into it to catch the
    // message wherever it is printed.
    const std::string command = std::string(GAME_TEST_BINARY_DIR) +
                                "/game --headless --frames 2 --resources " + resources.string() +
                                " --documents " + resources.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    // fread returns 0 at the end of the output, which ends the loop. Reading to the end before
    // closing also keeps the game from blocking on a full pipe or being killed for writing to a
    // closed one.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    const int status = pclose(pipe);
    // pclose gives a wait status, not the exit code. WIFEXITED comes first, because WEXITSTATUS
    // means something only for a process that exited; a crash by signal must not pass for a
    // refusal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    // Searched for anywhere in the output, as other lines may come before it.
    EXPECT_NE(output.find("Rooms/rooms.dat:1: field 1: version 7 is not 6"), std::string::npos) << output;
    std::filesystem::remove_all(resources);
}
