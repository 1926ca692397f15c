// The showcase scene played by the game binary with tests/data/showcase-uses.txt: each special piece
// is used once (taps, drags, the hero's walk) and its dumped state changes as that use should, while
// its disabled twin stays as it was. Each key moment is its own run, stopped at that frame, with a
// picture; set SHOWCASE_SHOTS=DIR to keep the pictures.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "Code/Platform/TestSupport.h"
#include "tests/ProgramRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class Showcase : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ =
            fs::temp_directory_path() / ("showcase-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(dir_ / "documents");
        const char* keep = std::getenv("SHOWCASE_SHOTS");
        shots_ = keep && *keep ? fs::path(keep) : dir_;
        fs::create_directories(shots_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The dump of a run stopped after `frames`, its picture left as showcase-<frames>.png.
    json RunTo(int frames) {
        const std::string dump = (dir_ / ("dump-" + std::to_string(frames) + ".json")).string();
        const std::string shot = (shots_ / ("showcase-" + std::to_string(frames) + ".png")).string();
        const ProgramRun run =
            RunGame({"--headless", "--scene", "showcase", "--seed", "1", "--frames", std::to_string(frames),
                     "--input", std::string(GAME_TEST_DATA_DIR) + "/showcase-uses.txt", "--documents",
                     (dir_ / "documents").string(), "--dump-state", dump, "--screenshot", shot});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const auto image = plat::ReadTestPng(shot);
        EXPECT_TRUE(image && image->w == 320 && image->h == 480) << shot;
        std::ifstream in(dump);
        return json::parse(in, nullptr, false);
    }

    fs::path dir_, shots_;
};

// An object of the dump by its id.
const json* ById(const json& dump, int id) {
    for (const json& o : dump["objects"]) {
        if (o["id"] == id) {
            return &o;
        }
    }
    return nullptr;
}

TEST_F(Showcase, EachUseChangesItsPiecesDumpedStateAndLeavesTheDisabledTwinsAsTheyWere) {
    const json start = RunTo(2);
    ASSERT_FALSE(start.is_discarded());
    // Every object by its kind and where the scene put it (on the 8 grid, which the hero has not yet
    // walked off); a moved one is followed by its id.
    const auto near = [](const json& v) { return std::floor(v.get<double>() / 8) * 8; };
    std::map<std::tuple<std::string, double, double>, int> ids;
    for (const json& o : start["objects"]) {
        ids[{o["kind"], near(o["position"]["x"]), near(o["position"]["y"])}] = o["id"];
    }

    struct Case {
        const char* what;
        const char* kind;
        double x, y;        // where the scene put it
        const char* field;  // a JSON pointer into the object's entry
        json before;
        int frame;
        json after;
    };
    const json partnerOfLower = ids[{"PORTAL", 32, 224}];
    const Case cases[] = {
        {"tapped breakable block", "BREAKABLE_BLOCK", 16, 32, "/state/break_state", "solid", 14, "breaking"},
        {"tapped breakable block", "BREAKABLE_BLOCK", 16, 32, "/state/break_state", "solid", 80, "broken"},
        {"tapped disabled breakable block", "BREAKABLE_BLOCK", 16, 72, "/state/break_state", "solid", 80,
         "solid"},
        {"tapped golden nightmare", "NIGHTMARE", 96, 32, "/state/fading", false, 34, true},
        {"tapped golden nightmare", "NIGHTMARE", 96, 32, "/state/break_state", "solid", 80, "broken"},
        {"tapped disabled golden nightmare", "NIGHTMARE", 96, 72, "/state/break_state", "solid", 80, "solid"},
        {"tapped spring", "SPRING_BOX", 256, 256, "/state/taps", 0, 34, 1},
        {"tapped spring", "SPRING_BOX", 256, 256, "/state/ready", true, 34, false},
        {"dragged linked floor", "LINKED_FLOOR", 16, 176, "/position/x", 16, 80, 48},
        {"the linked floor it drags along", "LINKED_FLOOR", 112, 176, "/position/x", 112, 80, 144},
        {"disabled linked floor", "LINKED_FLOOR", 224, 176, "/position/x", 224, 80, 224},
        {"aimed wings", "DIRECTIONAL_BOOSTER", 176, 32, "/state/aim_angle", 270, 80, 45},
        {"aimed disabled wings", "DIRECTIONAL_BOOSTER", 176, 72, "/state/aim_angle", 270, 80, 270},
        {"the switch walked through", "SWITCH", 96, 416, "/state/activations", 0, 80, 1},
        {"its solid yellow block", "SWITCH_BLOCK", 16, 128, "/state/solid", true, 80, false},
        {"its pass-through yellow block", "SWITCH_BLOCK", 56, 128, "/state/solid", false, 80, true},
        {"a green block", "SWITCH_BLOCK", 96, 128, "/state/solid", true, 80, true},
        {"the portal walked into", "PORTAL", 224, 384, "/state/linked_portal", partnerOfLower, 260,
         partnerOfLower},
        {"the hero, through it", "PLAYER", 40, 384, "/movement/state", "WALKING", 260, "WALKING"},
        {"the hero, through it", "PLAYER", 40, 384, "/position/y", 384, 260, 224},
        {"crumbling block walked over", "CRUMBLING_BLOCK", 128, 288, "/state/break_state", "solid", 440,
         "broken"},
        {"crumbling block no one walks on", "CRUMBLING_BLOCK", 56, 32, "/state/break_state", "solid", 440,
         "solid"},
    };
    std::map<int, json> dumps;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + std::string(" at frame ") + std::to_string(c.frame));
        const auto id = ids.find({c.kind, c.x, c.y});
        ASSERT_NE(id, ids.end()) << "no " << c.kind << " at " << c.x << ", " << c.y;
        if (!dumps.count(c.frame)) {
            dumps[c.frame] = RunTo(c.frame);
        }
        const json* then = ById(dumps[c.frame], id->second);
        ASSERT_NE(then, nullptr);
        const json::json_pointer field(c.field);
        EXPECT_EQ(ById(start, id->second)->value(field, json()), c.before);
        EXPECT_EQ(then->value(field, json()), c.after);
    }

    // The spring throws the star ball resting on it, which lands back on it.
    const int ball = ids[{"ROLLER_BALL", 256, 224}];
    EXPECT_LT((*ById(dumps[34], ball))["position"]["y"].get<double>(), 224 - 8);
    EXPECT_EQ((*ById(dumps[80], ball))["position"]["y"], 224);
}

}  // namespace
