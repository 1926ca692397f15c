// The solutions file the compiler hands to the replay: where each room starts the hero, where the load
// puts each labelled object (known only up to the first random content), the solve steps, and that
// it reads back as written.

#include <gtest/gtest.h>

#include "tools/roomc/RoomCompiler.h"
#include "tools/roomc/RoomSolutions.h"

namespace {

// In a raw string the \" and \n of the first name reach the compiler as backslash escapes, so the
// test also covers decoding them and carrying a quote and a line break through the solutions file.
// The p 0.5 on maybe is the one random choice, and it sits before out so that a certain object
// follows an uncertain one.
const std::string kSources = R"(room "Random \"Bits\"\nTwo"
  area 2  frequency rare  difficulty normal
  entrance either  exit left
  scroll 12.5  hires off  silver 30  gold 18  height 448
  group g1 drag horizontal {
    floor     x 64 y -192 len 96
    ladder up x 96 y -320 h 128
  }
  ladder in  x 32 y -128 h 128 special entrance
  floor maybe x 160 y -256 len 64 p 0.5
  ladder out x 224 y -448 h 64 special exit
  solve
    wait until hero on maybe
    drag g1 to 32 -192
    wait 1.5
    tap maybe
    wait until hero climbing out
  end
end
room "Lifts"
  area 3  frequency common  difficulty secret
  entrance left  exit left
  scroll 8  hires off  silver 30  gold 20  height 448
  floor  start  x 192  y -32   len 128
  ladder out    x 32   y -448  h 256  special exit
  solve
    wait until hero climbing out
  end
end
)";

TEST(RoomSolutionsFile, CarriesStartsLabelsInLoadOrderAndStepsAndReadsBackAsWritten) {
    roomc::RoomCompiler compiler;
    compiler.AddSource("s.rooms", kSources);
    // The lambda runs only when the check fails, since the message is streamed only then.
    ASSERT_TRUE(compiler.Check()) << [&] {
        std::string all;
        for (const roomc::Diagnostic& d : compiler.GetDiagnostics()) {
            all += d.ToString() + "\n";
        }
        return all;
    }();
    std::string error;
    const auto rooms = roomc::ReadSolutions(compiler.EmitSolutions(), error);
    ASSERT_TRUE(rooms) << error;
    ASSERT_EQ(rooms->size(), 2u);

    // The rooms file's order: area 2 before area 3.
    const roomc::SolutionRoom& random = (*rooms)[0];
    EXPECT_EQ(random.name, "Random \"Bits\"\nTwo");
    EXPECT_EQ(random.area, 2);
    EXPECT_EQ(random.entranceDirection, 2);
    EXPECT_EQ(random.exitDirection, 4);
    // 12.5 is exact in binary, so plain equality holds after the trip through text.
    EXPECT_EQ(random.scrollSpeed, 12.5);
    EXPECT_EQ(random.goldTime, 18);
    EXPECT_FALSE(random.fixed);
    EXPECT_TRUE(random.startsOnEntrance);
    // The group's members load first, then the single objects in order; after the uncertain floor
    // nothing keeps a known place.
    struct Expected {
        const char* label;
        bool group;
        int index;
        int draggability;
    };
    // The unlabelled floor of g1 takes index 0, up takes 1 and in takes 2. From maybe on the index
    // is -1, even for out, which is itself certain but whose place depends on whether maybe loads.
    // A member shares its group's draggability, so up has 2 like g1.
    for (const Expected& e :
         {Expected{"g1", true, 0, 2}, Expected{"up", false, 1, 2}, Expected{"in", false, 2, 1},
          Expected{"maybe", false, -1, 1}, Expected{"out", false, -1, 1}}) {
        const roomc::SolutionLabel* label = random.Find(e.label);
        ASSERT_TRUE(label) << e.label;
        EXPECT_EQ(label->group, e.group) << e.label;
        EXPECT_EQ(label->index, e.index) << e.label;
        EXPECT_EQ(label->draggability, e.draggability) << e.label;
    }
    // Dereferencing Find is sound here because the loop's ASSERT_TRUE ends the test if either
    // label is absent.
    EXPECT_EQ(random.Find("g1")->members, 2);
    const roomc::SolutionLabel& up = *random.Find("up");
    EXPECT_EQ(up.kind, 8);
    EXPECT_EQ(up.x, 96);
    EXPECT_EQ(up.y, -320);
    EXPECT_EQ(up.height, 128);
    ASSERT_EQ(random.solutions.size(), 1u);
    std::vector<std::string> steps;
    for (const roomc::SolveStep& step : random.solutions[0]) {
        // The first value is scaled by ten so that the fraction survives the cast to int: 1.5
        // shows as 15 and 32 as 320. A plain wait has no label, which leaves two spaces in its
        // text.
        steps.push_back(step.verb + " " + step.label + " " + std::to_string(int(step.values[0] * 10)) + " " +
                        std::to_string(int(step.values[1])));
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"wait-on maybe 0 0", "drag g1 320 -192", "wait  15 0",
                                               "tap maybe 0 0", "wait-climbing out 0 0"}));

    // A trial drops the hero at its area's start, facing its way.
    const roomc::SolutionRoom& trial = (*rooms)[1];
    EXPECT_TRUE(trial.fixed);
    EXPECT_FALSE(trial.startsOnEntrance);
    // From the floor start: 192 + 128 - 32 = 288, with the feet at the floor's own y.
    EXPECT_EQ(trial.startX, 288);
    EXPECT_EQ(trial.startFeetY, -32);
    EXPECT_EQ(trial.startWay, -1);
    EXPECT_EQ(trial.Find("out")->ladderFunction, 3);
}

TEST(RoomSolutionsFile, ABrokenFileIsRefusedWithItsLine) {
    // The last case never closes its room, and the error names the line that opened it rather than
    // the end of the text.
    for (const auto& [text, line] : std::vector<std::pair<std::string, std::string>>{
             {"room \"A\"\n  area x\nend\n", "line 2"},
             {"room \"A\"\n  solve\n    hop out\n  end\nend\n", "line 3"},
             {"room \"A\"\n  object out kind\nend\n", "line 2"},
             {"room \"A\n", "line 1"},
             {"room \"A\"\n", "line 1"},
         }) {
        std::string error;
        EXPECT_FALSE(roomc::ReadSolutions(text, error)) << text;
        EXPECT_EQ(error.rfind(line + ":", 0), 0u) << text << " -> " << error;
    }
}

}  // namespace
