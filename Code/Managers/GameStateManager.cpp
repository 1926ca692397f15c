#include "Code/Managers/GameStateManager.h"

#include <algorithm>

#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/MusicManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SoundEffectsManager.h"

namespace {
const InGameInterfaceHandler* CurrentInGameScreen() {
    return InterfaceManager::Instance ? InterfaceManager::Instance->GetCurrentInGameScreen() : nullptr;
}
}  // namespace

void GameStateManager::Init() {
    // Nothing is written here: a file appears with the first change that is saved.
    *_m_pSettingsData = SettingsRecord();
    LoadSettings();
    LoadGameData(_m_pSettingsData->nSaveFileNumber);
    // The settings reach the audio (the room timer waits for the in-game screen's own).
    if (MusicManager::Instance) {
        MusicManager::Instance->SetMusicEnabled(_m_pSettingsData->bMusicEnabled);
    }
    if (SoundEffectsManager::Instance) {
        SoundEffectsManager::Instance->SetSoundEnabled(_m_pSettingsData->bSoundEnabled);
    }
}

void GameStateManager::Update(double frameTime) {
    if (_m_bSlowDownActive) {
        _m_dSlowDownTimer += frameTime;
        if (_m_dSlowDownTimer > SlowDownDuration_) {
            _m_bSlowDownActive = false;
        }
    }
    const double multiplier = GetCurrentPhysicsSpeedMultiplier();
    if (multiplier != _m_dPrevPhysicsSpeedMultiplier) {
        LevelObjectManager::Instance->OnChangePhysicsSpeedMultiplier(multiplier);
        _m_dPrevPhysicsSpeedMultiplier = multiplier;
    }
}

double GameStateManager::GetCurrentPhysicsSpeedMultiplier() const {
    const InGameInterfaceHandler* screen = CurrentInGameScreen();
    if (screen && screen->IsFastForward()) {
        return _m_bSlowDownActive ? FastForwardMultiplier_ * SlowDownMultiplier_ : FastForwardMultiplier_;
    }
    return _m_bSlowDownActive ? SlowDownMultiplier_ : 1;
}

bool GameStateManager::IsGameActive() const {
    const InGameInterfaceHandler* screen = CurrentInGameScreen();
    return screen && !screen->IsPaused() && !_m_bDeathSequenceRunning && !_m_bEndGameSequenceRunning;
}

void GameStateManager::HandlePlayerDeath() {
    LevelObjectManager::Instance->PauseAllObjects();
    _m_bDeathSequenceRunning = true;
    _m_bSlowDownActive = false;
}

void GameStateManager::OnEndGame() {
    LevelObjectManager::Instance->ClearAllObjects(true);
    _m_bSlowDownActive = false;
    _m_bDeathSequenceRunning = false;
    // The camera goes back to 0 with no highest position and no smooth scroll pending.
    ScrollingManager::Instance->ResetScrolling();
    ScrollingManager::Instance->CancelSmoothScrollRequest();
    ScrollingManager::Instance->SetMaxFullContentUpperY(std::nullopt);
    LevelObjectManager::Instance->AddPlayer({32, 384});
    LevelObjectManager::Instance->AddSideWrapper(SideWrapper::LEFT);
    LevelObjectManager::Instance->AddSideWrapper(SideWrapper::RIGHT);
    // The best single game only grows; the game's points are in the totals already.
    SaveGameRecord& record = *_m_pSaveGameData;
    record.nMostPointsInSingleGame = std::max(record.nMostPointsInSingleGame, _m_nPointsThisGame);
    _m_nPointsThisGame = 0;
    InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::MAIN_MENU);
    MusicManager::Instance->OnEnterMainMenu();
    SaveGameData(_m_pSettingsData->nSaveFileNumber);
}
