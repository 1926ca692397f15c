// The settings file and the save slots: what is read at start-up, when files are written, and that
// nothing the player earned is lost to a bad file, a full disk or a crash in the middle of a save.

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Platform/Platform.h"
#include "Code/Managers/MusicManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "GameHarness.h"

namespace fs = std::filesystem;
using nlohmann::json;
using GSM = GameStateManager;

namespace {

std::string ReadRaw(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, so where absence matters the tests
    // ask fs::exists instead.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteRaw(const fs::path& path, const std::string& bytes) {
    // Replaces whatever the file held, and closes it before returning, so a load on the next line
    // sees the full bytes.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names of the entries directly in the folder, subfolders included but not entered. As a set they
// compare without regard to the order in which the directory lists them.
std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Comparing the set of keys finds both a key that has gone missing and one that was added,
// whatever order they are written in.
std::set<std::string> KeysOf(const json& table) {
    std::set<std::string> keys;
    for (const auto& [key, value] : table.items()) {
        keys.insert(key);
    }
    return keys;
}

const std::set<std::string> kSettingsKeys = {"nSettingsFileVersion", "nSaveFileNumber",
                                             "bMusicEnabled",        "bSoundEnabled",
                                             "bRoomTimerEnabled",    "bAndroidButtonsDisabled"};
// These are the names as they stand in players' files, odd spellings such as Redutions included. A
// key renamed in the code would no longer be found in an existing file, and its value would fall
// back to the default.
const std::set<std::string> kSaveKeys = {"nSaveFileVersion",
                                         "nTotalCurrentPoints",
                                         "nTotalPointsEver",
                                         "nMostPointsInSingleGame",
                                         "mInternalRoomNamesToMedals",
                                         "nNumStartingLives",
                                         "nNumStartingScrollDowns",
                                         "nNumStartingSlowDowns",
                                         "nCurrentMaxStartArea",
                                         "bHasMedalFinder",
                                         "nNumGoldMedalRedutions",
                                         "nNumSilverMedalRedutions",
                                         "vNumTimesAreaPreviouslySeen",
                                         "vWasAreaSeenThisGame",
                                         "nCurrentDefaultStartAreaSelection",
                                         "bCurrentMedalFinderState",
                                         "bSecretSeen",
                                         "vSecretBeaten",
                                         "vNumTimesInfoPopupShown",
                                         "nNumTimesGameBeaten"};

// The whole game, with files placed in its documents folder before it starts.
class SaveSlots : public ::testing::Test {
protected:
    // The game is built but not started, so a test can first put files into the documents folder.
    // Nothing may count on loaded settings or slots before StartUp has run.
    SaveSlots() : harness_(GameHarness::Options{.startUp = false}) {}

    GSM& StartUp() {
        harness_.Game().StartUp();
        return *GameStateManager::Instance;
    }
    fs::path File(const std::string& name) const { return harness_.DocumentsDir() / name; }
    // An absent or broken file makes the parse throw, which fails the test, so no check runs on
    // half a table.
    json ReadTable(const std::string& name) const { return json::parse(ReadRaw(File(name))); }
    // Taken from the running game, so the tests hold for whatever rooms it has. The tests call
    // this after StartUp.
    const std::vector<std::string>& RoomNames() const {
        return RoomManager::Instance->GetRoomTemplateInternalNames();
    }

    GameHarness harness_;
};

TEST_F(SaveSlots, FirstRunStartsFromTheDefaultsAndWritesNothing) {
    GSM& state = StartUp();
    // Some frames are run before the folder is looked at, so a write put off until after the
    // start-up would show as well.
    harness_.Step(5);
    EXPECT_TRUE(FilesIn(harness_.DocumentsDir()).empty());
    EXPECT_EQ(state.GetCurrentGameSaveFileIndex(), 1);
    EXPECT_TRUE(state.GetMusicEnabled());
    EXPECT_TRUE(state.GetSoundEnabled());
    EXPECT_FALSE(state.GetRoomTimerEnabled());
    EXPECT_FALSE(state.GetDisableAndroidButtons());
    EXPECT_EQ(state.GetStartingLives(), 4);
    EXPECT_EQ(state.GetMaxStartArea(), 2);
    EXPECT_EQ(state.GetDefaultStartArea(), 2);
    // Without a room the loop below would check nothing and still pass.
    ASSERT_FALSE(RoomNames().empty());
    // The same size together with an entry for each room name means that the fresh map holds the
    // game's rooms and nothing else.
    EXPECT_EQ(state._m_pSaveGameData->mInternalRoomNamesToMedals.size(), RoomNames().size());
    for (const std::string& name : RoomNames()) {
        EXPECT_EQ(state._m_pSaveGameData->mInternalRoomNamesToMedals.at(name), GSM::NO_MEDAL) << name;
    }
}

TEST_F(SaveSlots, FilesHoldEveryKeyAsSpeltAndReadBackWhole) {
    GSM& state = StartUp();
    state.SetRoomTimerEnabled(true);
    state.AddTotalPoints(1234);
    state.SetStartingLives(7);
    // Set straight in the record, which writes no file by itself. It reaches the slot file with
    // the saves made by the setter calls that follow.
    state._m_pSaveGameData->vSecretBeaten[3] = true;
    state.SetNumTimesInfoPopupShown(GSM::MEDAL_REDUCTION_AVAILABLE_POPUP, 2);
    // Every popup that this slot would bring at start-up has shown its last time, so the next run's
    // start-up has nothing to count.
    state.SetNumTimesInfoPopupShown(GSM::POINTS_AVAILABLE_POPUP, 3);
    state.SetNumTimesInfoPopupShown(GSM::SECRET_ROOM_AVAILABLE_POPUP, 3);

    const json settings = ReadTable("SettingsData.json");
    EXPECT_EQ(KeysOf(settings), kSettingsKeys);
    EXPECT_EQ(settings["bRoomTimerEnabled"], true);
    EXPECT_EQ(settings["nSaveFileNumber"], 1);
    const json slot = ReadTable("SaveGameData1.json");
    EXPECT_EQ(KeysOf(slot), kSaveKeys);
    EXPECT_EQ(slot["nTotalCurrentPoints"], 1234);
    EXPECT_EQ(slot["nNumStartingLives"], 7);
    EXPECT_EQ(slot["vNumTimesAreaPreviouslySeen"].size(), 21u);
    EXPECT_EQ(slot["vWasAreaSeenThisGame"].size(), 21u);
    EXPECT_EQ(slot["vSecretBeaten"][3], true);
    // One count per popup, at the index of its enum value: the 2 set for the medal reduction popup
    // stands at index 5, and the two counts of 3 at indices 0 and 4.
    EXPECT_EQ(slot["vNumTimesInfoPopupShown"], json({3, 0, 0, 0, 3, 2}));
    EXPECT_EQ(slot["mInternalRoomNamesToMedals"].size(), RoomNames().size());

    // A new run reads back what the last one wrote, and writes nothing while starting.
    const SaveGameRecord before = *state._m_pSaveGameData;
    const std::string slotBytes = ReadRaw(File("SaveGameData1.json"));
    GameHarness again(GameHarness::Options{.startUp = false});
    fs::copy(File("SettingsData.json"), again.DocumentsDir());
    fs::copy(File("SaveGameData1.json"), again.DocumentsDir());
    again.Game().StartUp();
    EXPECT_TRUE(GameStateManager::Instance->GetRoomTimerEnabled());
    EXPECT_EQ(GameStateManager::Instance->_m_pSaveGameData->ToJson(), before.ToJson());
    // A save of the slot during the start would have moved the copied file to a .bak, so the exact
    // list of names shows a rewrite even where the bytes come out the same.
    EXPECT_EQ(FilesIn(again.DocumentsDir()),
              (std::set<std::string>{"SettingsData.json", "SaveGameData1.json"}));
    EXPECT_EQ(ReadRaw(again.DocumentsDir() / "SaveGameData1.json"), slotBytes);
}

TEST_F(SaveSlots, StartUpReadsTheSlotTheSettingsName) {
    WriteRaw(File("SettingsData.json"),
             R"({"nSaveFileNumber": 3, "bMusicEnabled": false, "bSoundEnabled": true})");
    // Slot 1 is there as a decoy: a start that ignored nSaveFileNumber would show 1 point instead
    // of 333.
    WriteRaw(File("SaveGameData1.json"), R"({"nTotalCurrentPoints": 1})");
    WriteRaw(File("SaveGameData3.json"), R"({"nTotalCurrentPoints": 333, "nCurrentMaxStartArea": 5})");
    GSM& state = StartUp();
    EXPECT_EQ(state.GetCurrentGameSaveFileIndex(), 3);
    EXPECT_FALSE(state.GetMusicEnabled());
    EXPECT_TRUE(state.GetSoundEnabled());
    // The settings reach the audio at start-up.
    EXPECT_FALSE(MusicManager::Instance->_m_bMusicEnabled);
    EXPECT_TRUE(SoundEffectsManager::Instance->_m_bSoundEnabled);
    // A settings file of a build without the key leaves the hardware keys working.
    EXPECT_FALSE(state.GetDisableAndroidButtons());
    EXPECT_EQ(state.GetTotalPoints(), 333);
    EXPECT_EQ(state.GetMaxStartArea(), 5);
    EXPECT_EQ(FilesIn(harness_.DocumentsDir()),
              (std::set<std::string>{"SettingsData.json", "SaveGameData1.json", "SaveGameData3.json"}));
}

TEST_F(SaveSlots, SettingsAreWrittenOnlyWhenOneChanges) {
    GSM& state = StartUp();
    // Each row ties a key in the file to the setter and getter that belong to it, so a setter that
    // stored its value under another setting's key would fail on its row.
    const struct {
        const char* key;
        void (GSM::*set)(bool);
        bool (GSM::*get)() const;
    } settings[] = {
        {"bMusicEnabled", &GSM::SetMusicEnabled, &GSM::GetMusicEnabled},
        {"bSoundEnabled", &GSM::SetSoundEnabled, &GSM::GetSoundEnabled},
        {"bRoomTimerEnabled", &GSM::SetRoomTimerEnabled, &GSM::GetRoomTimerEnabled},
        {"bAndroidButtonsDisabled", &GSM::SetDisableAndroidButtons, &GSM::GetDisableAndroidButtons},
    };
    for (const auto& setting : settings) {
        // Setting the value that already holds must leave no file behind. The file is known to be
        // absent here, since the inner loop deletes it after each write.
        const bool initial = (state.*setting.get)();
        (state.*setting.set)(initial);
        EXPECT_FALSE(fs::exists(File("SettingsData.json"))) << setting.key;
        // Goes to the other value and back, so a change is written in both directions and the next
        // row starts from unchanged settings. Deleting the file after each step means that the
        // next check can only read a newly written one.
        for (const bool value : {!initial, initial}) {
            (state.*setting.set)(value);
            EXPECT_EQ(ReadTable("SettingsData.json")[setting.key], value) << setting.key;
            fs::remove(File("SettingsData.json"));
        }
    }
    EXPECT_FALSE(fs::exists(File("SaveGameData1.json")));
}

TEST_F(SaveSlots, SwitchingSlotsOnlyOnTheMainMenu) {
    GSM& state = StartUp();
    // LoadSaveFile does nothing away from the main menu, so without this the switches below could
    // fail for a reason that has nothing to do with slots.
    ASSERT_EQ(InterfaceManager::Instance->GetCurrentSubHandlerEnum(), InterfaceManager::MAIN_MENU);
    state.AddTotalPoints(100);
    // Kept to show that leaving slot 1 for another slot does not write it again.
    const std::string slot1 = ReadRaw(File("SaveGameData1.json"));

    // A slot never used: the defaults, the settings name it, and no slot file until a save.
    state.LoadSaveFile(2);
    EXPECT_EQ(state.GetCurrentGameSaveFileIndex(), 2);
    EXPECT_EQ(state.GetTotalPoints(), 0);
    EXPECT_EQ(ReadTable("SettingsData.json")["nSaveFileNumber"], 2);
    EXPECT_FALSE(fs::exists(File("SaveGameData2.json")));
    EXPECT_EQ(ReadRaw(File("SaveGameData1.json")), slot1);
    state.AddTotalPoints(7);
    EXPECT_EQ(ReadTable("SaveGameData2.json")["nTotalCurrentPoints"], 7);

    // Back to slot 1, whose 100 points must come from its own file and not from the 7 just earned
    // in slot 2.
    state.LoadSaveFile(1);
    EXPECT_EQ(state.GetTotalPoints(), 100);
    // No slot outside 1 to 5, and nothing off the main menu.
    for (const int slot : {0, 6, -1}) {
        state.LoadSaveFile(slot);
        EXPECT_EQ(state.GetCurrentGameSaveFileIndex(), 1) << slot;
    }
    // Slot 2 exists and could be loaded, so the refusal here is due to the screen alone. The
    // settings must go on naming slot 1, or the next start would open the wrong slot.
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::SETTINGS);
    state.LoadSaveFile(2);
    EXPECT_EQ(state.GetCurrentGameSaveFileIndex(), 1);
    EXPECT_EQ(state.GetTotalPoints(), 100);
    EXPECT_EQ(ReadTable("SettingsData.json")["nSaveFileNumber"], 1);
}

TEST_F(SaveSlots, ClearingASlotKeepsTheSettingsAndTheOtherSlots) {
    WriteRaw(File("SettingsData.json"),
             R"({"nSaveFileNumber": 2, "bMusicEnabled": false, "bSoundEnabled": true,
                                            "bRoomTimerEnabled": true})");
    WriteRaw(File("SaveGameData1.json"), R"({"nTotalCurrentPoints": 11})");
    WriteRaw(File("SaveGameData2.json"), R"({"nTotalCurrentPoints": 22, "nNumStartingLives": 9})");
    // Raw bytes rather than parsed tables, so that even a rewrite with the same values in another
    // layout is noticed.
    const std::string settings = ReadRaw(File("SettingsData.json"));
    const std::string slot1 = ReadRaw(File("SaveGameData1.json"));
    GSM& state = StartUp();
    ASSERT_EQ(state.GetTotalPoints(), 22);
    ASSERT_FALSE(RoomNames().empty());
    // The medal is put straight into the record, past the setters, so
    // InitMedalsByAreaFromPersistentData is called to bring the medal data by area in line with
    // it. That gives the clear a beaten room to take away.
    state._m_pSaveGameData->mInternalRoomNamesToMedals[RoomNames()[0]] = GSM::GOLD;
    state.InitMedalsByAreaFromPersistentData();

    state.ClearAllData();
    EXPECT_EQ(state.GetTotalPoints(), 0);
    EXPECT_EQ(state.GetStartingLives(), 4);
    EXPECT_EQ(state.GetNumRoomsBeaten(), 0);
    // The clear must reach both the record in memory and the file. If the file were left for a
    // later save, the old points would be back after a restart.
    EXPECT_EQ(state._m_pSaveGameData->ToJson(), SaveGameRecord::Defaults(RoomNames()).ToJson());
    EXPECT_EQ(ReadTable("SaveGameData2.json"), SaveGameRecord::Defaults(RoomNames()).ToJson());
    EXPECT_EQ(ReadRaw(File("SettingsData.json")), settings);
    EXPECT_EQ(ReadRaw(File("SaveGameData1.json")), slot1);
    EXPECT_FALSE(state.GetMusicEnabled());
    EXPECT_TRUE(state.GetRoomTimerEnabled());
}

TEST_F(SaveSlots, ValuesFromAFileAreCheckedBeforeUse) {
    GSM& state = StartUp();
    ASSERT_FALSE(RoomNames().empty());
    const std::string room = RoomNames()[0];
    // The checks below read through this reference after each load, so they rely on LoadGameData
    // filling the same record object. A load that put a new object behind the pointer would leave
    // them looking at the old one.
    const SaveGameRecord& record = *state._m_pSaveGameData;
    // Each row is written as the whole slot file, then loaded and judged by holds. Numbers out of
    // range go to the nearest limit, so 99 lives become 34 and 0 become 4, and a fraction is cut,
    // 7.9 to 7. A value of the wrong type, such as the text "12" or a flag, is not converted but
    // replaced by the default.
    const struct {
        const char* what;
        json table;
        std::function<bool()> holds;
    } cases[] = {
        {"lives above the limit",
         {{"nNumStartingLives", 99}},
         [&] { return record.nNumStartingLives == 34; }},
        {"lives below it", {{"nNumStartingLives", 0}}, [&] { return record.nNumStartingLives == 4; }},
        {"a string for a number",
         {{"nNumStartingLives", "12"}},
         [&] { return record.nNumStartingLives == 4; }},
        {"a fraction", {{"nNumStartingLives", 7.9}}, [&] { return record.nNumStartingLives == 7; }},
        {"a flag for a number", {{"nNumStartingLives", true}}, [&] { return record.nNumStartingLives == 4; }},
        {"scroll-downs",
         {{"nNumStartingScrollDowns", -3}},
         [&] { return record.nNumStartingScrollDowns == 0; }},
        {"scroll-downs high",
         {{"nNumStartingScrollDowns", 30}},
         [&] { return record.nNumStartingScrollDowns == 24; }},
        {"slow-downs", {{"nNumStartingSlowDowns", 20}}, [&] { return record.nNumStartingSlowDowns == 14; }},
        {"highest start area",
         {{"nCurrentMaxStartArea", 40}},
         [&] { return record.nCurrentMaxStartArea == 16; }},
        {"highest start area low",
         {{"nCurrentMaxStartArea", 1}},
         [&] { return record.nCurrentMaxStartArea == 2; }},
        {"gold reductions",
         {{"nNumGoldMedalRedutions", 9}},
         [&] { return record.nNumGoldMedalRedutions == 5; }},
        {"silver reductions",
         {{"nNumSilverMedalRedutions", 9}},
         [&] { return record.nNumSilverMedalRedutions == 4; }},
        {"default start past the highest",
         {{"nCurrentMaxStartArea", 5}, {"nCurrentDefaultStartAreaSelection", 20}},
         [&] { return state.GetDefaultStartArea() == 5; }},
        {"default start below area 2",
         {{"nCurrentDefaultStartAreaSelection", -4}},
         [&] { return state.GetDefaultStartArea() == 2; }},
        {"negative points",
         {{"nTotalCurrentPoints", -5}, {"nTotalPointsEver", -1}},
         [&] { return record.nTotalCurrentPoints == 0 && record.nTotalPointsEver == 0; }},
        {"points past 64 bits",
         {{"nTotalCurrentPoints", 1e30}},
         [&] { return record.nTotalCurrentPoints == std::numeric_limits<int64_t>::max(); }},
        {"a medal past gold",
         {{"mInternalRoomNamesToMedals", {{room, 7}}}},
         [&] { return state.GetNumRoomsBeaten() == 0 && record.mInternalRoomNamesToMedals.at(room) == 0; }},
        {"a medal of the wrong type",
         {{"mInternalRoomNamesToMedals", {{room, "gold"}}}},
         [&] { return record.mInternalRoomNamesToMedals.at(room) == 0; }},
        {"a missing medal name and an unknown one",
         {{"mInternalRoomNamesToMedals", {{"Gone", 3}}}},
         [&] {
             // The room that the file leaves out gets no medal. The name that the game does not
             // know keeps its 3 in the record, so it is not lost by the next save, but it does not
             // count as a beaten room.
             return record.mInternalRoomNamesToMedals.at(room) == 0 &&
                    record.mInternalRoomNamesToMedals.at("Gone") == 3 && state.GetNumRoomsBeaten() == 0;
         }},
        {"a medal map of the wrong type",
         {{"mInternalRoomNamesToMedals", {1, 2}}},
         [&] { return record.mInternalRoomNamesToMedals.size() == RoomNames().size(); }},
        {"short and long lists",
         {{"vNumTimesAreaPreviouslySeen", {1, 2}},
          {"vSecretBeaten", std::vector<bool>(30, true)},
          {"vNumTimesInfoPopupShown", {1, "x", -3}}},
         [&] {
             // Lists are brought to their fixed length: {1, 2} is filled up with zeros to 21
             // entries and 30 flags are cut to 21. Inside a list each entry is checked on its own,
             // so {1, "x", -3} keeps the 1 and turns the other two into 0.
             return record.vNumTimesAreaPreviouslySeen.size() == 21 &&
                    record.vNumTimesAreaPreviouslySeen[1] == 2 &&
                    record.vNumTimesAreaPreviouslySeen[2] == 0 && record.vSecretBeaten.size() == 21 &&
                    record.vSecretBeaten[20] &&
                    record.vNumTimesInfoPopupShown == std::vector<int>{1, 0, 0, 0, 0, 0};
         }},
        {"a list of the wrong type",
         {{"vWasAreaSeenThisGame", 5}},
         [&] { return record.vWasAreaSeenThisGame == std::vector<bool>(21, false); }},
        {"the medal finder on but not bought",
         {{"bCurrentMedalFinderState", true}},
         [&] { return !state.GetMedalFinderOn(); }},
        {"the medal finder bought and on",
         {{"bCurrentMedalFinderState", true}, {"bHasMedalFinder", true}},
         [&] { return state.GetMedalFinderOn(); }},
    };
    // The rows are loaded one after the other into the same state, so the comparison with the
    // defaults also shows that no value of an earlier row lives on.
    for (const auto& c : cases) {
        WriteRaw(File("SaveGameData1.json"), c.table.dump());
        state.LoadGameData(1);
        EXPECT_TRUE(c.holds()) << c.what << ": " << record.ToJson().dump();
        // Every value left out keeps its default.
        json expected = SaveGameRecord::Defaults(RoomNames()).ToJson();
        json loaded = record.ToJson();
        // The keys that a row sets are taken out of both tables, since holds has judged them. What
        // remains must equal the defaults.
        for (const auto& [key, value] : c.table.items()) {
            expected.erase(key);
            loaded.erase(key);
        }
        // These two are left out for every row because what they amount to hangs on other keys:
        // the finder must have been bought to be on, and the default start area cannot pass the
        // highest one. The rows about them ask the getters instead.
        loaded.erase("bCurrentMedalFinderState");
        expected.erase("bCurrentMedalFinderState");
        loaded.erase("nCurrentDefaultStartAreaSelection");
        expected.erase("nCurrentDefaultStartAreaSelection");
        EXPECT_EQ(loaded, expected) << c.what;
    }

    // The settings file the same way: a slot no selector shows names slot 1, and a flag of the wrong
    // type keeps its default while a missing flag is off.
    const struct {
        json table;
        int slot;
        bool music, sound;
    } settingsCases[] = {
        {{{"nSaveFileNumber", 9}, {"bMusicEnabled", true}, {"bSoundEnabled", true}}, 1, true, true},
        {{{"nSaveFileNumber", "2"}, {"bSoundEnabled", "yes"}}, 1, false, true},
        {{{"nSaveFileNumber", 5}}, 5, false, false},
        {{{"nSaveFileNumber", 0}, {"bMusicEnabled", 1}}, 1, true, false},
    };
    for (const auto& c : settingsCases) {
        WriteRaw(File("SettingsData.json"), c.table.dump());
        state.LoadSettings();
        EXPECT_EQ(state.GetCurrentGameSaveFileIndex(), c.slot) << c.table.dump();
        EXPECT_EQ(state.GetMusicEnabled(), c.music) << c.table.dump();
        EXPECT_EQ(state.GetSoundEnabled(), c.sound) << c.table.dump();
    }
}

TEST_F(SaveSlots, AnUnreadableFileIsKeptAsideAndTheBackupRead) {
    GSM& state = StartUp();
    // The text of a complete slot file with the given points and defaults for the rest. Cut to 200
    // characters it ends inside the object, which makes the truncated case.
    const auto good = [&](int points) {
        SaveGameRecord record = SaveGameRecord::Defaults(RoomNames());
        record.nTotalCurrentPoints = points;
        return record.ToJson().dump(4);
    };
    // The length of 4 given for the bytes that are not text is needed because the third is a zero,
    // where a plain C string would end. The empty file and the folder share empty bytes, so the
    // flag tells them apart.
    const struct {
        const char* what;
        std::string bytes;  // "" with folder: a folder in the file's place
        bool folder;
    } bad[] = {
        {"truncated JSON", good(50).substr(0, 200), false},
        {"an empty file", "", false},
        {"not an object", "[1, 2, 3]", false},
        {"not text", std::string("\xff\xfe\x00\x01", 4), false},
        {"a folder", "", true},
    };
    // Zero points mean that there was nothing usable to fall back on. The loop builds on this:
    // zero points with a backup present stands for a backup that is bad itself.
    const struct {
        const char* what;
        std::optional<std::string> backup;
        int64_t points;  // what the slot then holds
    } backups[] = {
        {"a good backup", good(40), 40},
        {"a bad backup", std::string("{\"nTotalCurrentPoints\": 4"), 0},
        {"no backup", std::nullopt, 0},
    };
    for (const auto& file : bad) {
        for (const auto& backup : backups) {
            const std::string what = std::string(file.what) + " with " + backup.what;
            // Each of the 15 pairings starts from an empty folder. Files kept aside earlier must
            // go too, or the next bad file would be given a numbered name instead of .corrupt. One
            // of them can be a folder with something in it, hence remove_all.
            for (const std::string& name : FilesIn(harness_.DocumentsDir())) {
                fs::remove_all(File(name));
            }
            if (file.folder) {
                fs::create_directory(File("SaveGameData1.json"));
                // A file inside shows that the folder was moved with its contents and not deleted
                // and made anew.
                WriteRaw(File("SaveGameData1.json") / "inside", "x");
            } else {
                WriteRaw(File("SaveGameData1.json"), file.bytes);
            }
            if (backup.backup) {
                WriteRaw(File("SaveGameData1.json.bak"), *backup.backup);
            }
            testing::internal::CaptureStderr();
            state.LoadGameData(1);
            const std::string log = testing::internal::GetCapturedStderr();
            EXPECT_EQ(state.GetTotalPoints(), backup.points) << what;
            // One line per file moved aside, naming where it went.
            const bool backupBad = backup.points == 0 && backup.backup;
            // With a bad backup both the slot and its .bak are moved, which makes two lines. With
            // a good backup or none there is just the one for the slot.
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), backupBad ? 2 : 1) << what << ": " << log;
            EXPECT_NE(log.find("SaveGameData1.json.corrupt"), std::string::npos) << what << ": " << log;
            if (file.folder) {
                EXPECT_TRUE(fs::exists(File("SaveGameData1.json.corrupt") / "inside")) << what;
            } else {
                EXPECT_EQ(ReadRaw(File("SaveGameData1.json.corrupt")), file.bytes) << what;
            }
            if (backupBad) {
                EXPECT_EQ(ReadRaw(File("SaveGameData1.json.bak.corrupt")), *backup.backup) << what;
            }
            // A read backup stands as the file again; the next save writes beside what was kept aside.
            EXPECT_EQ(fs::exists(File("SaveGameData1.json")), backup.points != 0) << what;
            // Earning a point forces a save: 40 points from the backup become 41 in the file, and
            // a slot that fell back to the defaults has 1. Where the bad file was not a folder,
            // its bytes are compared again afterwards, so a save that wrote over the kept copy
            // would be found.
            state.AddTotalPoints(1);
            EXPECT_EQ(ReadTable("SaveGameData1.json")["nTotalCurrentPoints"], backup.points + 1) << what;
            if (!file.folder) {
                EXPECT_EQ(ReadRaw(File("SaveGameData1.json.corrupt")), file.bytes) << what;
            }
        }
    }

    // A second bad file never replaces the first one kept aside.
    WriteRaw(File("SaveGameData1.json"), "{{");
    testing::internal::CaptureStderr();
    state.LoadGameData(1);
    testing::internal::GetCapturedStderr();
    // The last round of the loop left its folder standing as .corrupt, so this file has to take
    // the next name. Overwriting would destroy what a player might still get back from the first.
    EXPECT_EQ(ReadRaw(File("SaveGameData1.json.corrupt.1")), "{{");
    EXPECT_TRUE(fs::exists(File("SaveGameData1.json.corrupt")));

    // The settings file the same way.
    WriteRaw(File("SettingsData.json"), "{\"nSaveFileNumber\": ");
    testing::internal::CaptureStderr();
    state.LoadSettings();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadRaw(File("SettingsData.json.corrupt")), "{\"nSaveFileNumber\": ");
    // The value is flipped because setting the one already held would write nothing. The new file
    // must have the full set of keys, although the one before it was cut off after its first.
    state.SetSoundEnabled(!state.GetSoundEnabled());
    EXPECT_EQ(KeysOf(ReadTable("SettingsData.json")), kSettingsKeys);
}

TEST_F(SaveSlots, EachSaveKeepsTheFileBeforeItAsTheBackup) {
    GSM& state = StartUp();
    state.AddTotalPoints(10);
    // The first save has no file before it, so there is nothing to keep.
    EXPECT_FALSE(fs::exists(File("SaveGameData1.json.bak")));
    state.AddTotalPoints(10);
    EXPECT_EQ(ReadTable("SaveGameData1.json.bak")["nTotalCurrentPoints"], 10);
    EXPECT_EQ(ReadTable("SaveGameData1.json")["nTotalCurrentPoints"], 20);
    // The backup stays one save behind: after 10 and 20 points it holds 10, and after spending 5
    // the slot holds 15 and the backup 20.
    state.SpendPoints(5);
    EXPECT_EQ(ReadTable("SaveGameData1.json.bak")["nTotalCurrentPoints"], 20);
    EXPECT_EQ(ReadTable("SaveGameData1.json")["nTotalCurrentPoints"], 15);
}

TEST_F(SaveSlots, TheEndOfAGameKeepsTheBestSingleGameAndSaves) {
    GSM& state = StartUp();
    // The second game, with 20 points, must not lower the best of 60, and the third raises it to
    // 90. The points ever earned go 60, 80, 170.
    const struct { int64_t points, best; } games[] = {{60, 60}, {20, 60}, {90, 90}};
    int64_t total = 0;
    for (const auto& game : games) {
        state.AddGamePoints(game.points);
        total += game.points;
        // With the file gone, the one read below can only have been written by OnEndGame, not by
        // the adding of points before it.
        fs::remove(File("SaveGameData1.json"));
        state.OnEndGame();
        EXPECT_EQ(state.GetCurrentGamePoints(), 0);
        const json slot = ReadTable("SaveGameData1.json");
        EXPECT_EQ(slot["nMostPointsInSingleGame"], game.best) << game.points;
        EXPECT_EQ(slot["nTotalPointsEver"], total) << game.points;
    }
}

// A full disk: writes beyond a few bytes fail, as they do when no block is left.
class FullDisk {
public:
    // Lowers the largest size to which this process may extend a file. The limit holds for the
    // whole process, so the tests keep the object in a narrow scope around the one save that is
    // meant to fail.
    explicit FullDisk(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default a write past the limit brings a SIGXFSZ that ends the process. Ignored, the
        // write fails with an error instead, as it would on a full disk.
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard one stays, since a process without privileges
        // could not raise it again in the destructor.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted before the signal's old handling returns, so no write in between can run
    // into the limit and end the process.
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    sighandler_t previous_ = SIG_DFL;
};

TEST_F(SaveSlots, AFailedWriteIsToldAndKeepsTheOldFileAndTheRecord) {
    GSM& state = StartUp();
    state.AddTotalPoints(100);
    state.SetMusicEnabled(false);
    const std::string slot = ReadRaw(File("SaveGameData1.json"));
    const std::string settings = ReadRaw(File("SettingsData.json"));
    std::string log;
    {
        // Room for the line that tells of it, not for the record.
        const FullDisk full(256);
        // GoogleTest captures stderr in a file, which falls under the same limit, so the message
        // has to fit into the 256 bytes as well.
        testing::internal::CaptureStderr();
        state.AddTotalPoints(50);
        log = testing::internal::GetCapturedStderr();
    }
    {
        // Even the small settings file does not fit into 16 bytes. Nothing is captured here, so
        // the single line counted below belongs to the slot's save.
        const FullDisk full(16);
        state.SetMusicEnabled(true);
    }
    EXPECT_NE(log.find("could not write"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(ReadRaw(File("SaveGameData1.json")), slot);
    EXPECT_EQ(ReadRaw(File("SettingsData.json")), settings);
    // What the player did stays in memory although the file still says 100, so nothing is lost if
    // a later save succeeds.
    EXPECT_EQ(state.GetTotalPoints(), 150);
    EXPECT_TRUE(state.GetMusicEnabled());
    // Slot, settings and their backups may be there. A temporary file left over from a failed
    // write would not match.
    for (const std::string& name : FilesIn(harness_.DocumentsDir())) {
        EXPECT_TRUE(std::regex_match(name, std::regex(R"((SettingsData|SaveGameData1)\.json(\.bak)?)")))
            << name;
    }

    // Once there is room again the next save writes the whole record.
    state.AddTotalPoints(1);
    EXPECT_EQ(ReadTable("SaveGameData1.json")["nTotalCurrentPoints"], 151);
}

// The save path alone, in a folder of its own, for the kill test.
class SlotKill : public ::testing::Test {
protected:
    // Only the platform and the GameStateManager are made, with no game started. The manager saves
    // into the platform's documents folder, so it is created after the platform and destroyed
    // before it.
    void SetUp() override {
        std::random_device rd;
        documents_ = fs::temp_directory_path() /
                     ("slot-kill-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(documents_);
        platform_ =
            plat::CreateHeadlessPlatform(plat::PlatformConfig{documents_.string(), documents_.string()});
        GameStateManager::CreateInstance();
    }
    void TearDown() override {
        GameStateManager::DestroyInstance();
        platform_.reset();
        std::error_code ec;
        fs::remove_all(documents_, ec);
    }

    fs::path documents_;
    std::unique_ptr<plat::Platform> platform_;
};

// About 100 KB: a medal map of many rooms. Each record is told apart by its points, and its lives
// follow from them, so a record mixed from two saves shows.
constexpr int kKillRooms = 2300;
void SetGeneration(SaveGameRecord& record, int64_t k) {
    record.nTotalPointsEver = k;
    record.nTotalCurrentPoints = k;
    // For k = 40 this gives 4 + 9 = 13 lives. The result runs from 4 to 34, just the range that a
    // load accepts, so loading never alters it and a mismatch means a damaged record.
    record.nNumStartingLives = 4 + int(k % 31);
}

// Sent as raw bytes through a pipe from one process to another, so it must stay free of pointers
// and of members such as std::string. It is also small enough to go through in a single write and
// read.
struct KillResult {
    int kills = 0;
    int killsDuringAWrite = 0;
    int64_t saves = 0;
    // Empty as long as nothing has gone wrong, which is what the test compares it with.
    char failure[400] = {};
};

// Kills, again and again, a child that saves the slot in a loop, and after each kill loads the slot
// as the next start would. A third of the kills come at a random instant after the child starts, the
// others at a random instant after its temporary file appears, while the record is being written.
KillResult KillWhileSaving(int slot, int kills, uint32_t seed, double saveUs, double writeUs) {
    GSM& state = *GameStateManager::Instance;
    const std::string fileName = GSM::SaveFileName(slot);
    const fs::path documents = plat::Platform::Get().DocumentsDir();
    // Matches the temporary files of this slot alone, with the dot of the name escaped. Killers
    // for other slots work in the same folder at the same time, and their files must not be taken
    // for this one's.
    const std::regex temporary(std::regex_replace(fileName, std::regex(R"(\.)"), R"(\.)") +
                               R"(\.tmp\.[A-Za-z0-9]{6})");
    std::mt19937 rng(seed);
    // Both ranges scale with times measured on the machine. If a save takes 1000 microseconds, the
    // free kills fall within the first 2500. The aimed ones stay within the first 0.4 of a write,
    // so that most of it is still to come.
    std::uniform_real_distribution<double> anyInstant(0, 2.5 * saveUs);
    std::uniform_real_distribution<double> inTheWrite(0, 0.4 * writeUs);
    KillResult result;
    // Cuts the text to the fixed buffer and hands back the result so far, so a caller can return
    // it at once.
    const auto fail = [&](const std::string& text) {
        std::snprintf(result.failure, sizeof result.failure, "slot %d, kill %d: %s", slot, result.kills,
                      text.c_str());
        return result;
    };
    int64_t generation = state._m_pSaveGameData->nTotalPointsEver;
    for (; result.kills < kills; ++result.kills) {
        // Set up before the fork, or the child could create its first temporary file unseen. A new
        // watch for each kill carries no events over from the last one. Non-blocking, so a read
        // after a poll that timed out returns at once.
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch < 0 || ::inotify_add_watch(watch, documents.c_str(), IN_CREATE) < 0) {
            return fail("no inotify");
        }
        // The child reports the number of each finished save here. What has been written stays in
        // the pipe after the child is killed, so the parent can still learn how far it came.
        int report[2];
        if (::pipe(report) != 0) {
            return fail("no pipe");
        }
        // The child works on its own copy of the record, so nothing it sets reaches the parent's
        // memory. The parent has to learn the outcome from the files, as a new start would.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            // The bound just keeps a child that is never killed from running on forever. Reaching
            // it counts as a failure, because the child then exits by itself.
            for (int64_t k = generation + 1; k < generation + 100000; ++k) {
                SetGeneration(*state._m_pSaveGameData, k);
                state.SaveGameData(slot);
                // Sent after the save has returned, never before. A kill between the two leaves a
                // finished save unreported, which is why the check below allows one record more
                // than the last reported.
                if (::write(report[1], &k, sizeof k) != sizeof k) {
                    break;
                }
            }
            ::_exit(0);
        }
        ::close(report[1]);
        if (result.kills % 3 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(int64_t(anyInstant(rng))));
        } else {
            // Until the child's temporary file appears.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            bool seen = false;
            // Gives up after two seconds so that a child which never writes cannot hang the test.
            // The poll waits 100 ms at most, so the deadline is looked at regularly.
            while (!seen && std::chrono::steady_clock::now() < until) {
                pollfd ready{watch, POLLIN, 0};
                ::poll(&ready, 1, 100);
                // Aligned because the bytes are read in place as inotify_event structures.
                alignas(inotify_event) char events[4096];
                const ssize_t n = ::read(watch, events, sizeof events);
                // One read can bring several events of different lengths, each a fixed header
                // followed by len bytes of name. When nothing was there n is negative and the loop
                // is skipped.
                for (ssize_t at = 0; n > 0 && at < n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                    seen = seen || (event->len && std::regex_match(event->name, temporary));
                    at += ssize_t(sizeof(inotify_event) + event->len);
                }
            }
            // SIGKILL, sent next, cannot be caught, so the child gets no chance to finish or tidy
            // up its write.
            std::this_thread::sleep_for(std::chrono::microseconds(int64_t(inTheWrite(rng))));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(watch);
        // A child that was not ended by a signal ran out of its loop or could not report, and then
        // this round proves nothing about kills.
        if (!WIFSIGNALED(status)) {
            return fail("the saving child ended on its own");
        }
        // If the child dies before its first report, the record loaded in the last round is still
        // the one expected.
        int64_t lastSaved = generation;
        // Ends at end of file, which comes because the parent has closed its writing end and the
        // child's went with it. The last number read is the last save known to be complete.
        for (int64_t k = 0; ::read(report[0], &k, sizeof k) == sizeof k;) {
            lastSaved = k;
        }
        ::close(report[0]);
        // Must come before the load, which clears such files away. A temporary file still lying
        // here means that the kill hit between its creation and the end of the write.
        for (const fs::directory_entry& entry : fs::directory_iterator(documents)) {
            if (std::regex_match(entry.path().filename().string(), temporary)) {
                ++result.killsDuringAWrite;
                break;
            }
        }

        state.LoadGameData(slot);
        const SaveGameRecord& loaded = *state._m_pSaveGameData;
        // If save 7 was the last reported, the slot may hold 7, or 8 when the kill came after the
        // new file was in place but before the report. A lower number would be a lost save.
        if (loaded.nTotalPointsEver != lastSaved && loaded.nTotalPointsEver != lastSaved + 1) {
            return fail("loaded record " + std::to_string(loaded.nTotalPointsEver) + " after record " +
                        std::to_string(lastSaved) + " was saved");
        }
        // Points alone could look right in a damaged record. The number of rooms shows one that
        // was cut short or replaced by the defaults, and the lives must fit the points.
        if (loaded.mInternalRoomNamesToMedals.size() != size_t(kKillRooms) ||
            loaded.nNumStartingLives != 4 + int(loaded.nTotalPointsEver % 31)) {
            return fail("the loaded record is not one that was saved");
        }
        // Counts the saves that outlived this kill. The next child continues from the record
        // loaded, so the numbers keep rising through all the rounds.
        result.saves += loaded.nTotalPointsEver - generation;
        generation = loaded.nTotalPointsEver;
        // Cut writes leave nothing behind once the slot is read, and nothing was found bad.
        for (const fs::directory_entry& entry : fs::directory_iterator(documents)) {
            const std::string name = entry.path().filename().string();
            // Looks just at names that begin with this slot's file name, since the other slots are
            // being written meanwhile. Beside the slot and its .bak, a leftover .tmp or a .corrupt
            // counts as a failure.
            if (name.compare(0, fileName.size(), fileName) == 0 && name != fileName &&
                name != fileName + ".bak") {
                return fail("left beside the slot: " + name);
            }
        }
    }
    return result;
}

TEST_F(SlotKill, AKillAtAnyInstantOfASaveLeavesTheOldOrTheNewRecord) {
    GSM& state = *GameStateManager::Instance;
    for (int i = 0; i < kKillRooms; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Room %05d of the long climb", i);
        // Medals from 0 to 3 pass the check on loading, so a load hands them back unchanged.
        state._m_pSaveGameData->mInternalRoomNamesToMedals[name] = i % 4;
    }
    SetGeneration(*state._m_pSaveGameData, 0);
    // Each slot gets a complete record of generation 0 first, so even the earliest kill has an old
    // record to fall back on.
    for (int slot = 1; slot <= GSM::_m_nNumTotalSaveFiles; ++slot) {
        ASSERT_TRUE(state.SaveGameData(slot));
    }
    // The record must be big enough for its write to take a measurable time. If it shrank, the
    // kills would mostly miss the write and the test would say little.
    const uintmax_t size = fs::file_size(documents_ / "SaveGameData1.json");
    ASSERT_GT(size, 90'000u);
    ASSERT_LT(size, 130'000u);

    // How long a save and its write alone take here.
    const std::string bytes = state._m_pSaveGameData->ToJson().dump(4);
    auto start = std::chrono::steady_clock::now();
    // Gives the time since the last lap and starts the next one, so the two measurements follow
    // each other without a gap. The JSON text is made before the clock starts and is not counted.
    const auto lapUs = [&start] {
        const auto now = std::chrono::steady_clock::now();
        const double us = std::chrono::duration<double, std::micro>(now - start).count();
        start = now;
        return us;
    };
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(state.SaveGameData(1));
    }
    const double saveUs = lapUs() / 3;
    for (int i = 0; i < 3; ++i) {
        // The same bytes as a save writes, but without building the record's text or keeping a
        // backup. The mean of three such writes sets the time window for the aimed kills.
        ASSERT_TRUE(plat::Platform::WriteFileAtomically((documents_ / "probe").string(), bytes));
    }
    const double writeUs = lapUs() / 3;
    fs::remove(documents_ / "probe");

    // One killer per slot, side by side, each with its own seed.
    constexpr int kKillsPerSlot = 40;
    // The process id of each killer with the reading end of its result pipe.
    std::vector<std::pair<pid_t, int>> killers;
    for (int slot = 1; slot <= GSM::_m_nNumTotalSaveFiles; ++slot) {
        int result[2];
        ASSERT_EQ(::pipe(result), 0);
        // A process of its own for each slot, because there is one GameStateManager per process
        // and its loads replace the record in it.
        const pid_t killer = ::fork();
        ASSERT_GE(killer, 0);
        if (killer == 0) {
            ::close(result[0]);
            const KillResult outcome =
                KillWhileSaving(slot, kKillsPerSlot, 1000u + uint32_t(slot), saveUs, writeUs);
            // The killer leaves through _exit below, so it never returns into the test. Otherwise
            // it would run TearDown and delete the folder in which the others are still saving.
            const bool sent = ::write(result[1], &outcome, sizeof outcome) == sizeof outcome;
            ::_exit(sent ? 0 : 1);
        }
        ::close(result[1]);
        killers.emplace_back(killer, result[0]);
    }
    int kills = 0;
    int killsDuringAWrite = 0;
    int64_t saves = 0;
    for (const auto& [killer, result] : killers) {
        KillResult outcome;
        // Waits until this killer is done, while the results of the others rest in their pipes.
        // The parent closed each writing end before the next fork, so a killer that died gives end
        // of file here and not an endless wait.
        const bool read = ::read(result, &outcome, sizeof outcome) == sizeof outcome;
        ::close(result);
        ::waitpid(killer, nullptr, 0);
        ASSERT_TRUE(read) << "a killer died";
        EXPECT_STREQ(outcome.failure, "");
        kills += outcome.kills;
        killsDuringAWrite += outcome.killsDuringAWrite;
        saves += outcome.saves;
    }
    // A killer stops at its first failure, so a smaller sum means that one of them was cut short.
    EXPECT_EQ(kills, kKillsPerSlot * GSM::_m_nNumTotalSaveFiles);
    // Two of three kills are aimed at the write, but some come too late on a busy machine, so a
    // third is enough. With 200 kills that is 66.
    EXPECT_GE(killsDuringAWrite, kills / 3);
    // Some kills also came after a save was through, so both the old and the new record were loaded.
    EXPECT_GE(saves, kills / 10);
    std::printf("%d of %d kills during a write; %lld saves; a save %.0f us, its write %.0f us\n",
                killsDuringAWrite, kills, static_cast<long long>(saves), saveUs, writeUs);
}

}  // namespace
