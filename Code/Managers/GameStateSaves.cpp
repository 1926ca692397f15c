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

std::optional<json> GameStateManager::LoadRecordFile_(const std::string& fileName) {
    if (!plat::Platform::HasInstance()) {
        return std::nullopt;
    }
    const std::string path = plat::Platform::Get().DocumentsPath(fileName);
    const std::string backupPath = path + kBackupSuffix;
    // A write cut short leaves its temporary beside the file, the file itself untouched.
    plat::Platform::RemoveUnfinishedWrites(path);
    plat::Platform::RemoveUnfinishedWrites(backupPath);

    SaveLoad::LoadStatus status = SaveLoad::MISSING;
    std::optional<json> table = SaveLoad::LoadTable(fileName, status);
    if (status != SaveLoad::UNREADABLE) {
        return table;
    }
    // The file is there but holds no table: keep it for whoever can mend it, and read the backup.
    const auto moveAside = [this](const std::string& from) {
        const std::optional<std::string> movedTo = plat::Platform::MoveAside(from, kUnreadableSuffix);
        if (movedTo) {
            std::fprintf(stderr, "GameState: %s could not be read; kept as %s\n", from.c_str(),
                         movedTo->c_str());
        } else {
            std::fprintf(stderr, "GameState: %s could not be read nor moved aside; it will not be written\n",
                         from.c_str());
            m_vFilesNotToWrite.push_back(from);
        }
        return movedTo.has_value();
    };
    const bool moved = moveAside(path);
    status = SaveLoad::MISSING;
    table = SaveLoad::LoadTable(fileName + kBackupSuffix, status);
    if (status == SaveLoad::UNREADABLE) {
        moveAside(backupPath);
        return std::nullopt;
    }
    if (table && moved) {
        // The backup becomes the file again, so the next start finds it even if nothing is saved.
        std::string bytes = table->dump(4) + '\n';
        plat::Platform::WriteFileAtomically(path, bytes);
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
    if (slot >= 1 && slot <= _m_nNumTotalSaveFiles) {
        if (const std::optional<json> table = LoadRecordFile_(SaveFileName(slot))) {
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
        screen->Show();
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
