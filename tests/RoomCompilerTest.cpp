// The room compiler: what it writes is what the game reads, and each broken rule is reported at its
// file and line. The last tests run the tool itself, as the build does.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Code/LevelLoading/RoomsFile.h"
#include "tools/roomc/RoomCompiler.h"
#include "tests/RoomsFileFields.h"

#ifndef GAME_TEST_DATA_DIR
// These fallbacks apply only where the macro is not already defined, so the file compiles either
// way. The tests that read climb.rooms, run the tool or compare rooms.dat need real values.
#define GAME_TEST_DATA_DIR ""
#endif
#ifndef GAME_TEST_ROOMC
#define GAME_TEST_ROOMC ""
#endif
#ifndef GAME_TEST_ROOM_SOURCES
#define GAME_TEST_ROOM_SOURCES ""
#endif
#ifndef GAME_TEST_RESOURCES
#define GAME_TEST_RESOURCES ""
#endif

namespace {

// A plain room of area 2; line 8 is free for a case's addition.
const std::string kBaseRoom = R"(room "Slide"
  area 2  frequency common  difficulty first
  entrance right  exit right
  scroll 10  hires off  silver 30  gold 18  height 416
  ladder in   x 32  y -128 h 128 special entrance
  floor  f1   x 64  y -128 len 256
  ladder out  x 224 y -416 h 32 special exit
  # free
end
)";

// Every part of the form, its record fields written out by hand below.
const std::string kFullRoom = R"(# a comment line
room "Two\nLines"
  area 2  frequency rare  difficulty normal
  entrance either  exit left
  scroll 12.5  hires on  silver 40  gold 20  height 448
  ladder in  x 32 y -128 h 128 special entrance     # the way in
  group g1 p 0.5 drag horizontal mover horizontal + speed 1 osc 16 32 {
    floor     x 64 y -192 len 96
    ladder up x 96 y -320 h 128
  }
  pick 1 choice {
    option 0.5 spring x 96 y -256 flavor normal
    option 0.5 spring x 192 y -256 flavor super offset 16 0 drag vertical
  }
  floor f1 x 160 y -288 len 64 extra 32 align random offset 16 0 drag vertical p 0.5
  ladder out x 224 y -448 h 64 special exit
  solve
    wait until hero on f1
    drag g1 by 32 0
    wait 1.5
    wait until hero climbing out
  end
end
)";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // A pattern that is not found fails the test but returns the text unchanged. Without this
    // check, a case that expects no errors would pass on the unaltered room and prove nothing.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Keeps the compiler's order and drops warnings, since a few rooms on their own draw warnings
// about the rest of the climb. ToString gives the "file:line: error: message" form that the tests
// below match from its start.
std::vector<std::string> Errors(const roomc::RoomCompiler& compiler) {
    std::vector<std::string> errors;
    for (const roomc::Diagnostic& d : compiler.GetDiagnostics()) {
        if (d.error) {
            errors.push_back(d.ToString());
        }
    }
    return errors;
}

// The status stays -1 when the command could not be started or did not exit normally, so it can be
// mistaken neither for success, 0, nor for an exit code, which is never negative.
struct ToolRun {
    int status = -1;
    std::string output;
};

// The command goes through the shell, which splits args at spaces, so the paths in it must hold
// none. Joining stderr to stdout puts the tool's messages into output wherever it prints them.
ToolRun RunRoomc(const std::string& args) {
    ToolRun run;
    const std::string command = std::string(GAME_TEST_ROOMC) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[512];
    // Reads until the tool closes its end. Emptying the pipe before pclose matters, because a tool
    // that fills the pipe would otherwise wait for a reader. The buffer has no terminating zero,
    // so exactly n bytes are appended.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        run.output.append(buffer, n);
    }
    // pclose waits for the command and returns a wait status, not the exit code, which has to be
    // taken out with WEXITSTATUS and is only meaningful after a normal exit.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Binary mode keeps each byte as it is on disk, which the comparison of two rooms.dat files needs.
// A file that cannot be opened reads as an empty string.
std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Checks the output in two ways: the compiler's own read-back, then the game's reader, whose
// result is compared with values written out by hand. The second catches a mistake that the
// compiler might make alike in writing and in verifying.
TEST(RoomCompiler, WritesEveryPartInRecordOrderAndTheGameReadsItBack) {
    roomc::RoomCompiler compiler;
    compiler.AddSource("full.rooms", kFullRoom);
    ASSERT_TRUE(compiler.Check()) << ::testing::PrintToString(Errors(compiler));
    const std::string bytes = compiler.EmitRoomsFile();
    EXPECT_TRUE(compiler.VerifyReadBack(bytes, "rooms.dat"));

    const RoomsFile::Contents contents = RoomsFile::Read(bytes, "rooms.dat");
    // The reader reports failure through error, so this and the count must hold before
    // templates[0] is touched.
    ASSERT_EQ(contents.error, "");
    ASSERT_EQ(contents.templates.size(), 1u);
    const RoomTemplate& t = *contents.templates[0];
    EXPECT_EQ(t._m_sName, "Two\nLines");
    EXPECT_EQ(t._m_nArea, 2);
    EXPECT_EQ(t._m_nFrequency, RoomTemplate::RARE);
    EXPECT_EQ(t._m_nDifficulty, RoomTemplate::NORMAL);
    // The source's "entrance either" comes back as DONT_KNOW, while a definite side such as "exit
    // left" keeps its name.
    EXPECT_EQ(t._m_nEntranceDirection, RoomTemplate::DONT_KNOW);
    EXPECT_EQ(t._m_nExitDirection, RoomTemplate::LEFT);
    // Exact comparison of doubles works here because 12.5 has an exact binary form.
    EXPECT_EQ(t._m_dScrollSpeed, 12.5);
    EXPECT_TRUE(t._m_bUseHiResPhysicss);
    EXPECT_EQ(t._m_dHeight, 448);
    // No setting in the source gives these two values; they are the x of the ladders marked
    // special entrance and special exit.
    EXPECT_EQ(t._m_dEntranceLadderX, 32);
    EXPECT_EQ(t._m_dExitLadderX, 224);
    // One movement group: p, drag, a mover (type, +, speed, oscillating, -, +), two members.
    const std::string group = Fields({"1", "0.5", "2", "1", "0", "1", "1", "1", "16", "32", "2"});
    // A member's record ends earlier than a single object's: the offset, drag and mover fields are
    // absent, as the group moves as one. Compare the member floor, 6 64 -192 96 0 2 0, with the
    // single floor below, which goes on with 1 16 0 3 0.
    const std::string members =
        Fields({"6", "64", "-192", "96", "0", "2", "0", "8", "96", "-320", "128", "0", "2", "0", "1"});
    // One random group of two weighted springs, the second with an offset and vertical.
    const std::string pick = Fields({"1", "1", "2", "0.5", "0.5", "10", "96", "-256", "1", "0", "1", "0"});
    // Against the first spring, the flavor goes from 1 to 2, the offset's flag from 0 to 1 with 16
    // and 0 after it, and the drag from 1 to 3 for vertical.
    const std::string option = Fields({"10", "192", "-256", "2", "1", "16", "0", "3", "0"});
    // Three single objects: the entrance ladder, the optional floor, the exit ladder.
    const std::string singles =
        Fields({"3", "1", "8", "32", "-128", "128", "0", "2", "0", "2", "0", "1", "0"});
    // A single object's record opens with its probability, 0.5 here and 1 for the ladders, which
    // give no p. Extra 32 and align random give 32 and 4, where the member floor without them has
    // 0 and 2.
    const std::string floor =
        Fields({"0.5", "6", "160", "-288", "64", "32", "4", "0", "1", "16", "0", "3", "0"});
    // The field after "0 2 0" tells the ladders apart: 3 for the exit, 2 for the entrance, and 1
    // for the plain ladder in the group.
    const std::string exit = Fields({"1", "8", "224", "-448", "64", "0", "2", "0", "3", "0", "1", "0"});
    // The record has its own order: movement groups, then random groups, then single objects. The
    // source's first object, the entrance ladder, therefore comes after both groups, while the
    // single objects keep their source order among themselves.
    const std::string objects = Fields({group, members, pick, option, singles, floor, exit});
    EXPECT_EQ(t._m_sGroupsAndObjectsString, objects);
}

// Compiles the same five rooms twice, shuffled and split over files differently, and wants
// identical bytes. Without a fixed order, moving a room between source files would change the
// built file.
TEST(RoomCompiler, OutputIsInItsFixedOrderWhateverTheSourceOrder) {
    const std::string rare = Replace(Replace(kBaseRoom, "\"Slide\"", "\"Zeta\""), "common", "rare");
    // A trial may have no entrance ladder, so that line gives way to a floor for the hero to start
    // on. A room with the ladder left in would fail Check before any order could be compared.
    const std::string trial = Replace(
        Replace(Replace(kBaseRoom, "\"Slide\"", "\"Trial\""), "difficulty first", "difficulty secret"),
        "  ladder in   x 32  y -128 h 128 special entrance\n", "  floor x 0 y -32 len 64\n");
    const std::string alpha = Replace(kBaseRoom, "\"Slide\"", "\"Alpha\"");
    const std::string area3 = Replace(Replace(kBaseRoom, "\"Slide\"", "\"Upper\""), "area 2", "area 3");
    roomc::RoomCompiler one;
    // Each room's text ends in a newline, so rooms can be joined without a separator.
    one.AddSource("a.rooms", area3 + rare + kBaseRoom + trial + alpha);
    ASSERT_TRUE(one.Check()) << ::testing::PrintToString(Errors(one));
    roomc::RoomCompiler two;
    two.AddSource("b.rooms", alpha + trial + kBaseRoom);
    two.AddSource("c.rooms", rare + area3);
    ASSERT_TRUE(two.Check());
    EXPECT_EQ(one.EmitRoomsFile(), two.EmitRoomsFile());

    const RoomsFile::Contents contents = RoomsFile::Read(one.EmitRoomsFile(), "rooms.dat");
    ASSERT_EQ(contents.error, "");
    std::vector<std::string> names;
    for (const auto& t : contents.templates) {
        names.push_back(t->_m_sName);
    }
    // Area comes first, which puts Upper of area 3 last. Within area 2 the trial leads, the common
    // rooms follow by name, though Slide precedes Alpha in the source, and the rare Zeta closes.
    EXPECT_EQ(names, (std::vector<std::string>{"Trial", "Alpha", "Slide", "Zeta", "Upper"}));
}

TEST(RoomCompiler, EachBrokenRuleIsReportedAtItsFileAndLine) {
    struct Case {
        const char* from;
        const char* to;
        int line;
        // Part of the expected message, or nullptr for a change that must bring no error; line is
        // then not looked at.
        const char* message;
    };
    const Case cases[] = {
        {"y -416 h 32 special exit", "y -400 h 16 special exit", 7,
         "the exit ladder's top is the room's top"},
        {"  ladder out  x 224 y -416 h 32 special exit\n", "", 1, "has 0 exit ladders"},
        {"# free", "ladder out2 x 128 y -416 h 32 special exit", 1, "has 2 exit ladders"},
        {"  ladder in   x 32  y -128 h 128 special entrance\n", "", 1, "has 0 entrance ladders"},
        {"y -128 h 128 special entrance", "y -96 h 128 special entrance", 5, "the entrance ladder's foot"},
        {"x 32  y -128 h 128", "x 40  y -128 h 128", 5, "x 40 is not a multiple of 16 from 0 to 288"},
        {"special entrance", "special entrance drag horizontal", 5, "the entrance ladder stays fixed"},
        {"y -416 h 32 special exit", "y -416 h 32 special exit offset 16 0", 7,
         "the exit ladder stays fixed"},
        {"exit right", "exit any", 1, "exit any"},
        {"entrance right", "entrance any", 1, "entrance any"},
        {"x 224 y -416", "x 272 y -416", 7, "no corridor leads on from an exit ladder at x 272"},
        {"exit right", "exit left", 0, nullptr},  // x 224 is fine for a left exit
        {"exit right", "exit either", 0, nullptr},
        {"# free", "pick {", 8, "a pick line reads"},
        {"# free", "floor x 300 y -200 len 64", 8, "reaches outside the room"},
        {"# free", "floor x 64 y -200 len 64 extra 240", 8, "reaches outside the room"},
        {"# free", "floor x 64 y -200 len 64 drag horizontal mover horizontal + speed 1 osc 80 0", 8,
         "reaches outside the room"},
        {"# free", "floor x 64 y -416 len 64", 8, "only the exit ladder may lie in the room's top 32 units"},
        {"# free", "floor x 64 y -48 len 64", 8,
         "only the entrance ladder may lie in the room's lowest 64 units"},
        {"# free", "floor x 64 y -200 len 64 colour red", 8, "\"colour\" is not a key of floor"},
        {"# free", "floor x 64 y -200 len 64 len 80", 8, "len is given twice"},
        {"# free", "floor x abc y -200 len 64", 8, "x \"abc\" is not a number"},
        {"# free", "floor x 64 y -200", 8, "floor needs len"},
        {"# free", "spring x 64 y -200 flavor huge", 8, "spring flavor \"huge\" is not one of"},
        // A standing linked floor's extra runs along y: at x 272 it would reach past 320 along x.
        {"# free", "linked x 272 y -300 len 64 extra 32 vertical", 0, nullptr},
        {"# free", "linked x 64 y -300 len 64 extra 300 vertical", 8, "reaches outside the room"},
        {"# free", "ladder x 64 y -300 h 64 penetrate p 0.5 offset 8 0", 0, nullptr},
        {"# free", "group drag horizontal {\n    ladder x 64 y -300 h 64 penetrate\n  }", 9,
         "a ladder that goes through a floor cannot be in a group"},
        {"# free", "group drag horizontal {\n    floor x 64 y -300 len 64 drag vertical\n  }", 9,
         "\"drag\" is not a key of floor in a group"},
        {"# free", "group drag horizontal {\n  }", 8, "a group needs at least one member"},
        {"# free", "pick 2 {\n    option 1 floor x 64 y -300 len 64\n  }", 8, "pick 2 of only 1 options"},
        {"# free",
         "pick 1 {\n    option 0.5 floor x 64 y -300 len 64\n    option 0.4 floor x 64 y -200 len 64\n  }", 8,
         "the option weights sum to 0.9"},
        {"# free", "solve\n    drag nothing by 32 0\n  end", 9,
         "no object or group of the room is labelled nothing"},
        {"# free", "solve\n    drag f1 by 32 0\n  end", 9, "f1 cannot be dragged"},
        // Angel wings stay fixed, yet a drag is how the finger turns them.
        {"# free", "booster w x 64 y -300 angle 90\n  solve\n    drag w by 0 -40\n  end", 0, nullptr},
        {"# free", "solve\n    wait until hero climbing f1\n  end", 9, "f1 is not a ladder to climb"},
        {"# free", "solve\n    jump\n  end", 9, "a solution step reads"},
        {"# free", "floor f1 x 64 y -300 len 64", 8, "label f1 is used twice in the room (first at line 6)"},
        {"height 416", "height 400", 1, "height 400 is not a multiple of 32"},
        {"height 416", "height 96", 1, "height 96 is not a multiple of 32 from 128"},
        {"  height 416", "", 1, "does not give its height"},
        {"gold 18", "gold 30", 1, "gold 30 must be above 0 and below silver 30"},
        {"area 2", "area 17", 1, "area 17 has no place in the climb"},
        {"area 2", "area 2 area 3", 2, "area is given twice"},
        {"frequency common", "frequency often", 2, "frequency \"often\" is not one of"},
        {"\"Slide\"", "\"Sl\\ide\"", 1, "unknown escape"},
        {"\"Slide\"", "\"Slide", 1, "a quoted name is not closed"},
        {"\"Slide\"", "\"Sl\xc3\xa9\"", 1, "a name is printable ASCII"},
        {"end\n", "", 9, "the file ends inside room \"Slide\""},
        {"# free", "group drag horizontal {\n    floor x 64 y -300 len 64", 10,
         "the group is not closed with }"},
        {"# free", "bogus 1", 8, "\"bogus\" is neither a room setting nor an object kind"},
    };
    for (const Case& c : cases) {
        roomc::RoomCompiler compiler;
        compiler.AddSource("test.rooms", Replace(kBaseRoom, c.from, c.to));
        // Reading the source can already report errors, such as an unknown key. Check then does
        // not run, so the expected message has to come from the reading itself.
        if (!compiler.HasErrors()) {
            compiler.Check();
        }
        const std::vector<std::string> errors = Errors(compiler);
        // These cases end here, since a null message must not reach the search below. Warnings do
        // not count against them.
        if (!c.message) {
            EXPECT_TRUE(errors.empty()) << c.to << ": " << ::testing::PrintToString(errors);
            continue;
        }
        const std::string where = "test.rooms:" + std::to_string(c.line) + ": error: ";
        bool found = false;
        for (const std::string& error : errors) {
            // rfind with position 0 tests whether the error starts with where, so file, line and
            // severity must match exactly, while the message may stand anywhere after them. Other
            // errors beside the wanted one are allowed, as one fault can break several rules.
            found = found || (error.rfind(where, 0) == 0 && error.find(c.message) != std::string::npos);
        }
        EXPECT_TRUE(found) << c.to << "\n  wanted " << where << c.message << "\n  got "
                           << ::testing::PrintToString(errors);
    }
}

// Covers the rules that need more than one room, or that hold only for the bedroom and the trials,
// which have no entrance ladder and so need a floor where the hero starts.
TEST(RoomCompiler, RoomRulesAcrossRoomsAndTheBedroom) {
    struct Case {
        std::string source;
        std::string message;
    };
    // The floor spans the whole width, so it lies under the hero's fall at x 32 to 64. The cases
    // break that by making it optional, or by starting it at x 48, which leaves 32 to 48 open.
    const std::string bedroom = R"(room "Bedroom"
  area 1  frequency common  difficulty first
  entrance either  exit right
  scroll 10  hires off  silver 30  gold 18  height 480
  floor  bed   x 0    y -32   len 320
  ladder out   x 160  y -480  h 448  special exit
end
)";
    const Case cases[] = {
        {kBaseRoom + kBaseRoom, "b.rooms:10: error: room \"Slide\" is named like the room at b.rooms:1"},
        {bedroom + Replace(bedroom, "\"Bedroom\"", "\"Other\""), "b.rooms:8: error: a second bedroom"},
        {Replace(bedroom, "y -32   len 320", "y -32   len 320 p 0.5"),
         "b.rooms:1: error: room \"Bedroom\": the hero starts falling at x 32 to 64"},
        {Replace(bedroom, "x 0    y -32", "x 48   y -32"),
         "b.rooms:1: error: room \"Bedroom\": the hero starts falling"},
        {Replace(bedroom, "height 480", "height 512"),
         "b.rooms:1: error: room \"Bedroom\": the bedroom is 480 high"},
        {Replace(bedroom, "difficulty first", "difficulty secret"),
         "b.rooms:1: error: room \"Bedroom\": the bedroom cannot be a trial"},
        {Replace(bedroom, "  ladder out", "  ladder in x 32 y -160 h 128 special entrance\n  ladder out"),
         "b.rooms:1: error: room \"Bedroom\": the bedroom and the trials have no entrance ladder"},
    };
    for (const Case& c : cases) {
        roomc::RoomCompiler compiler;
        compiler.AddSource("b.rooms", c.source);
        compiler.Check();
        const std::vector<std::string> errors = Errors(compiler);
        bool found = false;
        for (const std::string& error : errors) {
            found = found || error.rfind(c.message, 0) == 0;
        }
        EXPECT_TRUE(found) << "wanted " << c.message << "\n  got " << ::testing::PrintToString(errors);
    }
    // A trial of area 3 starts the hero at x 288 with his feet at -32.
    const std::string trial =
        Replace(Replace(Replace(kBaseRoom, "area 2", "area 3"), "difficulty first", "difficulty secret"),
                "  ladder in   x 32  y -128 h 128 special entrance\n", "");
    // The accepted floor runs from 256 to 320 at y -32, under the hero at 288. The last one lies
    // in the same place but may be left out of a load, so it cannot be relied on to hold him.
    for (const auto& [floor, good] : std::vector<std::pair<std::string, bool>>{
             {"floor x 256 y -32 len 64", true},
             {"floor x 224 y -64 len 64", false},  // above his feet, beside him
             {"floor x 0 y -32 len 256", false},   // ends where he starts
             {"floor x 256 y -32 len 64 p 0.5", false}}) {
        roomc::RoomCompiler compiler;
        compiler.AddSource("t.rooms", Replace(trial, "# free", floor));
        EXPECT_EQ(compiler.Check(), good) << floor << ": " << ::testing::PrintToString(Errors(compiler));
        if (!good) {
            // The complaint must come first and stand at the room's own line, not at the floor's.
            // Using at(0) makes an empty list throw instead of reading past its end.
            EXPECT_EQ(Errors(compiler).at(0).rfind(
                          "t.rooms:1: error: room \"Slide\": the hero starts this trial", 0),
                      0u);
        }
    }

    // Rooms still to be written are warnings, not errors.
    roomc::RoomCompiler compiler;
    compiler.AddSource("b.rooms", bedroom);
    EXPECT_TRUE(compiler.Check()) << ::testing::PrintToString(Errors(compiler));
    // Check succeeded with no errors, so whatever is listed here can only be warnings.
    EXPECT_FALSE(compiler.GetDiagnostics().empty());
}

// A test's few rooms only warn of what a whole climb lacks; the game's own rooms must be a whole climb.
TEST(RoomCompiler, AClimbShortOfRoomsOnlyWarnsUnlessTheRoomsMustBeComplete) {
    std::ifstream in(std::string(GAME_TEST_DATA_DIR) + "/climb.rooms");
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be opened would also read as empty, so this stops the test before it
    // judges the wrong input.
    ASSERT_FALSE(text.str().empty());
    // Joins the messages of one severity, picked by the flag, without file and line. The same
    // search can thus be made among the warnings of one compiler and the errors of the other.
    const auto messages = [](const roomc::RoomCompiler& compiler, bool errors) {
        std::string all;
        for (const roomc::Diagnostic& d : compiler.GetDiagnostics()) {
            if (d.error == errors) {
                all += d.message + "\n";
            }
        }
        return all;
    };
    roomc::RoomCompiler partial;
    partial.AddSource("climb.rooms", text.str());
    EXPECT_TRUE(partial.Check()) << messages(partial, true);
    EXPECT_NE(messages(partial, false).find("areas without rooms: 4 5"), std::string::npos);

    roomc::RoomCompiler complete;
    // Set before the source is added and checked. It turns the same shortages, found in the same
    // text, from warnings into errors, and 12 is the least number of rooms an area must have, as
    // the message about area 2 shows.
    complete.RequireCompleteClimb(12);
    complete.AddSource("climb.rooms", text.str());
    EXPECT_FALSE(complete.Check());
    const std::string errors = messages(complete, true);
    for (const char* expected :
         {"areas without rooms: 4 5", "areas without a trial:", "area 2 has 3 rooms, fewer than the 12",
          "area 3, rare: 0 first or intro rooms",
          "area 2, common: 1 first or intro rooms and 1 with the normal ones"}) {
        EXPECT_NE(errors.find(expected), std::string::npos) << expected << " in\n" << errors;
    }
}

// Runs the real program as a separate process, which covers what the tests above cannot: its
// arguments, exit status, printed errors and written files.
TEST(RoomCompilerTool, BuildsTheGamesRoomsFileAndRefusesBrokenSources) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("roomc-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> sources;
    for (const auto& entry : std::filesystem::directory_iterator(GAME_TEST_ROOM_SOURCES)) {
        if (entry.path().extension() == ".rooms") {
            sources.push_back(entry.path().string());
        }
    }
    // A directory is listed in no particular order, so sorting gives the same command line on each
    // run.
    std::sort(sources.begin(), sources.end());
    std::string args;
    for (const std::string& source : sources) {
        // The leading space lets args follow directly after the output path in the commands below.
        args += " " + source;
    }

    // The committed sources give the very file the build put into the resources.
    const ToolRun run = RunRoomc("--out " + (dir / "rooms.dat").string() + args);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string built = ReadWhole(std::filesystem::path(GAME_TEST_RESOURCES) / "Rooms/rooms.dat");
    // Compares byte for byte, so a source changed without rebuilding the resources fails here too.
    EXPECT_EQ(ReadWhole(dir / "rooms.dat"), built);
    const RoomsFile::Contents contents = RoomsFile::Read(built, "rooms.dat");
    ASSERT_EQ(contents.error, "");
    ASSERT_FALSE(contents.templates.empty());
    EXPECT_EQ(contents.templates[0]->_m_sName, "Bedroom");

    // One room as a test room.
    const ToolRun single = RunRoomc("--single Bedroom --out " + (dir / "test.room").string() + args);
    ASSERT_EQ(single.status, 0) << single.output;
    // A test room is read with its own file kind, passed as the third argument, unlike rooms.dat
    // above.
    const RoomsFile::Contents test =
        RoomsFile::Read(ReadWhole(dir / "test.room"), "test.room", RoomsFile::TEST_ROOM_FILE);
    ASSERT_EQ(test.error, "");
    EXPECT_EQ(test.templates[0]->_m_nArea, 1);
    // Asking for a room that no source defines must fail the run.
    EXPECT_NE(RunRoomc("--single Nobody --out " + (dir / "none.room").string() + args).status, 0);

    // A broken source fails the run with its file and line, and writes nothing.
    const std::filesystem::path broken = dir / "broken.rooms";
    std::ofstream(broken) << Replace(kBaseRoom, "x 224 y -416", "x 230 y -416");
    const ToolRun bad = RunRoomc("--out " + (dir / "bad.dat").string() + " " + broken.string());
    EXPECT_NE(bad.status, 0);
    // The tool names the source by the path it was given on the command line, so the full path is
    // expected, not just the file name.
    EXPECT_NE(bad.output.find(broken.string() + ":7: error:"), std::string::npos) << bad.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.dat"));
    std::filesystem::remove_all(dir);
}
