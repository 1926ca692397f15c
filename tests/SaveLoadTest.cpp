/*
 * Checks how a JSON table travels to disk and back through SaveLoad, and what its callers are told
 * when that fails. The fixture gives a headless platform a fresh temporary folder as its documents
 * folder, so the names passed to SaveLoad and the paths used by WriteRaw and ReadRaw meet in the
 * same files. The tests compare whole tables, the load status and, after a failed save, the raw
 * bytes and the folder's contents. A platform has to exist before SaveLoad is called, which is why
 * SetUp makes it and TearDown drops it before deleting the folder.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Code/Platform/Platform.h"
#include "Code/System/SaveLoad.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class SaveLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The process id and a random number keep test processes that run at the same time out of
        // each other's folders.
        documents_ = fs::temp_directory_path() /
                     ("saveload-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(documents_);
        platform_ =
            plat::CreateHeadlessPlatform(plat::PlatformConfig{documents_.string(), documents_.string()});
    }
    void TearDown() override {
        platform_.reset();
        // With an error code passed in, a removal that fails does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(documents_, ec);
    }

    void WriteRaw(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so the file is closed, and its bytes handed over, before the
        // function returns.
        std::ofstream(documents_ / name, std::ios::binary) << bytes;
    }
    std::string ReadRaw(const std::string& name) {
        std::ifstream in(documents_ / name, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path documents_;
    std::unique_ptr<plat::Platform> platform_;
};

// A table whose one entry is a list in a list ... levels deep in all.
std::string Nested(int levels) {
    // The table itself is the first level, so 64 levels are the braces and 63 brackets. levels
    // must be at least 1, because levels - 1 is turned into an unsigned size.
    return "{\"v\": " + std::string(size_t(levels - 1), '[') + std::string(size_t(levels - 1), ']') + "}";
}

// nBig is 2^53 + 1, which a double cannot hold, so it comes back equal only if integers stay
// integers. The room name has a line break to be escaped and a two-byte UTF-8 letter.
const json kSettings = {
    {"dMusicVolume", 0.1},        {"bSoundOn", true},
    {"vMedals", {1, 2, 3}},       {"sRoomName", "Upper\nRoom \xc3\xa9"},
    {"nBig", 9007199254740993LL}, {"slot", {{"nArea", 4}, {"vEmpty", json::array()}}},
};

}  // namespace

TEST_F(SaveLoadTest, LoadsBackWhatWasSaved) {
    ASSERT_TRUE(SaveLoad::SaveTable(kSettings, "SettingsData.json"));
    // Starts at a value other than the expected one, so a status the load never sets fails the
    // test.
    SaveLoad::LoadStatus status = SaveLoad::MISSING;
    const std::optional<json> loaded = SaveLoad::LoadTable("SettingsData.json", status);
    EXPECT_EQ(status, SaveLoad::LOADED);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, kSettings);

    // Saving again replaces the whole table.
    ASSERT_TRUE(SaveLoad::SaveTable(json{{"n", 1}}, "SettingsData.json"));
    EXPECT_EQ(SaveLoad::LoadTable("SettingsData.json"), (json{{"n", 1}}));
}

TEST_F(SaveLoadTest, LoadTellsAMissingFileFromAnUnreadableOne) {
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // nothing: no file at all
        SaveLoad::LoadStatus expected;
    };
    const Case cases[] = {
        {"never saved", std::nullopt, SaveLoad::MISSING},
        {"empty", "", SaveLoad::UNREADABLE},
        {"cut short", "{\"nArea\": 4, \"vMed", SaveLoad::UNREADABLE},
        {"not JSON", "nArea=4", SaveLoad::UNREADABLE},
        {"a list, not a table", "[1, 2]", SaveLoad::UNREADABLE},
        {"a number, not a table", "42", SaveLoad::UNREADABLE},
        {"text that is not UTF-8", "{\"s\": \"\xff\"}", SaveLoad::UNREADABLE},
        {"an empty table", " {} ", SaveLoad::LOADED},
        // Loaded, it crashed the next save, whose writing recurses per level.
        {"nested 100,000 deep", Nested(100000), SaveLoad::UNREADABLE},
        {"nested 65 deep", Nested(65), SaveLoad::UNREADABLE},
        {"nested 64 deep", Nested(64), SaveLoad::LOADED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file name per case, so that nothing written for one case is found by the next.
        const std::string name = std::string("SaveGameData-") + c.what + ".json";
        if (c.bytes) {
            WriteRaw(name, *c.bytes);
        }
        SaveLoad::LoadStatus status = SaveLoad::LOADED;
        const std::optional<json> loaded = SaveLoad::LoadTable(name, status);
        EXPECT_EQ(status, c.expected);
        EXPECT_EQ(loaded.has_value(), c.expected == SaveLoad::LOADED);
        if (loaded) {
            // Whatever loads must also save again, down to the deepest table let in, the one of 64
            // levels.
            EXPECT_TRUE(SaveLoad::SaveTable(*loaded, name));
        }
    }

    // A folder under the file's name is there but cannot be read as a table, so it must not pass
    // for a slot never saved.
    fs::create_directory(documents_ / "SaveGameData1.json");
    SaveLoad::LoadStatus status = SaveLoad::LOADED;
    EXPECT_FALSE(SaveLoad::LoadTable("SaveGameData1.json", status).has_value());
    EXPECT_EQ(status, SaveLoad::UNREADABLE);
}

// Bug class: writing in place lost the old save when the write failed half-way, and still said true.
TEST_F(SaveLoadTest, FailedSaveLeavesTheOldFileAsItWas) {
    ASSERT_TRUE(SaveLoad::SaveTable(kSettings, "SaveGameData2.json"));
    const std::string before = ReadRaw("SaveGameData2.json");

    // The byte 0xff occurs nowhere in valid UTF-8, so this text has no JSON form to write.
    const json badText = {{"sRoomName", "Upper\xffRoom"}};
    EXPECT_FALSE(SaveLoad::SaveTable(badText, "SaveGameData2.json"));
    EXPECT_FALSE(SaveLoad::SaveTable(json::array({1, 2}), "SaveGameData2.json"));  // would not load back
    EXPECT_EQ(ReadRaw("SaveGameData2.json"), before);
    EXPECT_EQ(SaveLoad::LoadTable("SaveGameData2.json"), kSettings);
    // Catches a temporary file that a failed save did not clear away.
    for (const auto& entry : fs::directory_iterator(documents_)) {
        EXPECT_EQ(entry.path().filename(), "SaveGameData2.json") << "left behind";
    }

    // With the folder gone a save has nowhere to write and must say so, and a load finds no file
    // rather than a bad one.
    fs::remove_all(documents_);
    EXPECT_FALSE(SaveLoad::SaveTable(kSettings, "SaveGameData2.json"));
    SaveLoad::LoadStatus status = SaveLoad::LOADED;
    EXPECT_FALSE(SaveLoad::LoadTable("SaveGameData2.json", status).has_value());
    EXPECT_EQ(status, SaveLoad::MISSING);
}
