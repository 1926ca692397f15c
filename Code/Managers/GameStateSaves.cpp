// The settings file and the five save slots: reading them at start-up and at a slot switch, writing
// them as progress happens, and keeping what the player earned through crashes, bad files and full
// disks.

#include <algorithm>
#include <cstdio>

#include "Code/Interface/SubHandlers/SubHandler.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Platform/Platform.h"
#include "Code/System/SaveLoad.h"

using nlohmann::json;

namespace {
constexpr const char* kBackupSuffix = ".bak";
constexpr const char* kUnreadableSuffix = ".corrupt";
// Far above any record of ours (a slot of every room is some kilobytes); a larger file is no record.
constexpr size_t kMaxRecordBytes = size_t(16) << 20;
}  // namespace

GameStateManager::GameStateManager()
    : _m_pSettingsData(std::make_unique<SettingsRecord>()),
      _m_pSaveGameData(std::make_unique<SaveGameRecord>(SaveGameRecord::Defaults({}))) {}

GameStateManager::~GameStateManager() = default;

std::string GameStateManager::SaveFileName(int slot) {
    return "SaveGameData" + std::to_string(slot) + ".json";
}

std::vector<std::string> GameStateManager::RoomTemplateInternalNames_() {
    return RoomManager::Instance ? RoomManager::Instance->GetRoomTemplateInternalNames()
                                 : std::vector<std::string>{};
}

std::optional<json> GameStateManager::LoadRecordFile_(const std::string& fileName, bool* setAside) {
    if (!plat::Platform::HasInstance()) {
        return std::nullopt;
    }
    if (setAside) {
        *setAside = false;
    }
    const std::string path = plat::Platform::Get().DocumentsPath(fileName);
    const std::string backupPath = path + kBackupSuffix;
    // A write cut short leaves its temporary beside the file, the file itself untouched.
    plat::Platform::RemoveUnfinishedWrites(path);
    plat::Platform::RemoveUnfinishedWrites(backupPath);

    // The table of a file; a file that is there but holds none is moved aside, so that no later
    // write replaces it, with one line saying where it went.
    const auto read = [this, setAside](const std::string& file, const char* fallback,
                                       bool& missing) -> std::optional<json> {
        const plat::FileContents contents = plat::Platform::ReadFile(file, kMaxRecordBytes);
        missing = contents.status == plat::ReadStatus::MISSING;
        if (missing) {
            return std::nullopt;
        }
        const char* why =
            contents.status == plat::ReadStatus::TOO_LARGE ? "too large" : "not a readable file";
        if (contents.status == plat::ReadStatus::OK) {
            if (std::optional<json> table = SaveLoad::ParseTable(contents.bytes, why)) {
                return table;
            }
        }
        if (setAside) {
            *setAside = true;
        }
        if (const std::optional<std::string> movedTo = plat::Platform::MoveAside(file, kUnreadableSuffix)) {
            std::fprintf(stderr, "GameState: %s is unreadable (%s); kept as %s; %s\n", file.c_str(), why,
                         movedTo->c_str(), fallback);
        } else {
            std::fprintf(
                stderr,
                "GameState: %s is unreadable (%s) and cannot be moved aside; it is never written; %s\n",
                file.c_str(), why, fallback);
            m_vFilesNotToWrite.push_back(file);
        }
        return std::nullopt;
    };
    bool missing = false;
    if (std::optional<json> table = read(path, "reading its backup", missing); table || missing) {
        return table;
    }
    std::optional<json> table = read(backupPath, "starting from the defaults", missing);
    if (table && !plat::Platform::IsRegularFile(path)) {
        // The backup becomes the file again, so the next start finds it even if nothing is saved.
        plat::Platform::WriteFileAtomically(path, table->dump(4) + '\n');
    }
    return table;
}

bool GameStateManager::SaveRecordFile_(const json& table, const std::string& fileName) {
    if (!plat::Platform::HasInstance()) {
        return false;
    }
    const std::string path = plat::Platform::Get().DocumentsPath(fileName);
    if (std::find(m_vFilesNotToWrite.begin(), m_vFilesNotToWrite.end(), path) != m_vFilesNotToWrite.end()) {
        std::fprintf(stderr, "GameState: not writing %s over a file that could not be read\n", path.c_str());
        return false;
    }
    // The file standing now was written whole by us (or read well): it becomes the backup.
    if (plat::Platform::IsRegularFile(path)) {
        plat::Platform::KeepBackup(path, path + kBackupSuffix);
    }
    if (!SaveLoad::SaveTable(table, fileName)) {
        std::fprintf(stderr,
                     "GameState: could not write %s; the progress is kept and written at the next save\n",
                     path.c_str());
        return false;
    }
    return true;
}

void GameStateManager::LoadSettings() {
    if (const std::optional<json> table = LoadRecordFile_(kSettingsFileName)) {
        *_m_pSettingsData = SettingsRecord::FromJson(*table);
    }
}

bool GameStateManager::SaveSettings() {
    return SaveRecordFile_(_m_pSettingsData->ToJson(), kSettingsFileName);
}

void GameStateManager::InitRoomTemplatesToNoMedal() {
    for (const std::string& name : RoomTemplateInternalNames_()) {
        _m_pSaveGameData->mInternalRoomNamesToMedals[name] = NO_MEDAL;
    }
}

void GameStateManager::LoadGameData(int slot) {
    *_m_pSaveGameData = SaveGameRecord::Defaults({});
    InitRoomTemplatesToNoMedal();
    m_bLastSlotReadSetAFileAside = false;
    if (slot >= 1 && slot <= _m_nNumTotalSaveFiles) {
        if (const std::optional<json> table =
                LoadRecordFile_(SaveFileName(slot), &m_bLastSlotReadSetAFileAside)) {
            *_m_pSaveGameData = SaveGameRecord::FromJson(*table, RoomTemplateInternalNames_());
        }
    }
    InitMedalsByAreaFromPersistentData();
}

bool GameStateManager::SaveGameData(int slot) {
    if (slot < 1 || slot > _m_nNumTotalSaveFiles) {
        return false;
    }
    return SaveRecordFile_(_m_pSaveGameData->ToJson(), SaveFileName(slot));
}

void GameStateManager::LoadSaveFile(int slot) {
    if (!InterfaceManager::Instance ||
        InterfaceManager::Instance->GetCurrentSubHandlerEnum() != InterfaceManager::MAIN_MENU || slot < 1 ||
        slot > _m_nNumTotalSaveFiles) {
        return;
    }
    LoadGameData(slot);
    _m_pSettingsData->nSaveFileNumber = slot;
    SaveSettings();
    // The menu shows again, refreshed from the new record.
    if (SubHandler* screen = InterfaceManager::Instance->GetCurrentSubHandler()) {
        screen->SetVisible(true);
    }
}

void GameStateManager::ClearAllData() {
    *_m_pSaveGameData = SaveGameRecord::Defaults({});
    InitRoomTemplatesToNoMedal();
    InitMedalsByAreaFromPersistentData();
    SaveCurrentSlot_();
}

namespace {
template <class T>
void SetSetting(GameStateManager& state, T& field, T value) {
    if (field != value) {
        field = value;
        state.SaveSettings();
    }
}
}  // namespace

void GameStateManager::SetMusicEnabled(bool enabled) {
    SetSetting(*this, _m_pSettingsData->bMusicEnabled, enabled);
}

void GameStateManager::SetSoundEnabled(bool enabled) {
    SetSetting(*this, _m_pSettingsData->bSoundEnabled, enabled);
}

void GameStateManager::SetRoomTimerEnabled(bool enabled) {
    SetSetting(*this, _m_pSettingsData->bRoomTimerEnabled, enabled);
}

void GameStateManager::SetDisableAndroidButtons(bool disabled) {
    SetSetting(*this, _m_pSettingsData->bAndroidButtonsDisabled, disabled);
}
