// Input scripts: what each line becomes, frame by frame, and the lines that are refused.

#include <gtest/gtest.h>

#include "Code/App/InputScript.h"
#include "Code/Managers/InterfaceManager.h"
#include "GameHarness.h"

namespace {

TEST(InputScript, RefusesBadLinesNamingThem) {
    for (const char* text : {"0 tap 1 1", "x tap 1 1", "3 wiggle", "3 touch sideways 1 1", "3 tap 1",
                             "3 key", "3 key back sideways", "3 drag 1 1 2 2 0", "3 tap 1 1 extra"}) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(text, error)) << text;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
    std::string error;
    auto ok = InputScript::Parse("# comment\n\n  \n2 tap 1 1\r\n5 exit\n", error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->LastFrame(), 5);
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
