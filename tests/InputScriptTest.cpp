// Input scripts: what each line becomes, frame by frame, and the lines that are refused.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Code/App/InputScript.h"
#include "Code/Managers/InterfaceManager.h"
#include "GameHarness.h"

namespace {

TEST(InputScript, RefusesBadLinesNamingThem) {
    for (const char* text :
         {"0 tap 1 1", "x tap 1 1", "3 wiggle", "3 touch sideways 1 1", "3 tap 1", "3 key",
          "3 key back sideways", "3 drag 1 1 2 2 0", "3 tap 1 1 extra",
          // The touch would end in a frame past the largest frame number.
          "9223372036854775807 drag 0 0 1 1 1", "9223372036854707807 drag 0 0 1 1 100000"}) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(text, error)) << text;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
    std::string error;
    auto ok = InputScript::Parse("# comment\n\n  \n2 tap 1 1\r\n5 exit\n", error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->LastFrame(), 5);
    // A drag may end in the very last frame there is.
    const auto latest = InputScript::Parse("9223372036854775805 drag 0 0 1 1 1", error);
    ASSERT_TRUE(latest) << error;
    EXPECT_EQ(latest->LastFrame(), 9223372036854775807);
}

// Bug class: every drag step was stored up front, so a script of long drags ran out of memory and
// aborted. Drags now make their events as their frames come, in the order of the script's lines.
TEST(InputScript, LongDragsCostTheirLinesNotTheirFrames) {
    std::string text = "50001 tap 7 7\n";
    for (int i = 0; i < 2000; ++i) {
        text += "1 drag 0 0 100 200 100000\n";
    }
    text += "50001 key back\n";
    std::string error;
    const auto script = InputScript::Parse(text, error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->LastFrame(), 100002);

    const std::vector<InputScript::Event> midway = script->EventsOfFrame(50001);
    ASSERT_EQ(midway.size(), 2002u);
    EXPECT_EQ(midway.front().kind, InputScript::Event::TAP);
    EXPECT_EQ(midway.back().kind, InputScript::Event::KEY);
    EXPECT_EQ(midway[1].phase, plat::TouchPhase::MOVED);
    EXPECT_EQ(midway[1].x, 50);
    EXPECT_EQ(midway[1].y, 100);
    EXPECT_EQ(script->EventsOfFrame(1).front().phase, plat::TouchPhase::BEGAN);
    EXPECT_EQ(script->EventsOfFrame(100002).back().phase, plat::TouchPhase::ENDED);
    EXPECT_TRUE(script->EventsOfFrame(100003).empty());
}

TEST(InputScript, AScriptFarLargerThanAnyIsRefusedUnread) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("huge-script-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path) << "1 tap 1 1\n";
    std::filesystem::resize_file(path, InputScript::kMaxScriptBytes + 1);  // sparse: costs no disk
    std::string error;
    EXPECT_FALSE(InputScript::Load(path.string(), error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    std::filesystem::remove(path);
}

TEST(InputScript, ADragBecomesATouchOverFramesAndEndsWithATap) {
    GameHarness h;
    std::vector<plat::TouchEvent> touches;
    std::vector<plat::TapEvent> taps;
    h.Platform().AddTouchListener([&](const plat::TouchEvent& e) { touches.push_back(e); });
    h.Platform().AddTapListener([&](const plat::TapEvent& e) { taps.push_back(e); });

    std::string error;
    auto script = InputScript::Parse("1 drag 10 20 40 20 3\n6 touch began 5 5\n6 touch ended 7 5\n", error);
    ASSERT_TRUE(script) << error;
    for (long f = 1; f <= 6; ++f) {
        script->InjectFrame(h.Platform(), f);
        h.Step();
    }
    ASSERT_EQ(touches.size(), 7u);
    EXPECT_EQ(touches[0].phase, plat::TouchPhase::BEGAN);
    EXPECT_EQ(touches[1].x, 20);
    EXPECT_EQ(touches[3].x, 40);
    EXPECT_EQ(touches[4].phase, plat::TouchPhase::ENDED);
    // The long drag is no tap; the short touch is one, at its start, in the same frame as its end.
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].x, 5);
}

}  // namespace
