#include "Code/Managers/GameStateManager.h"

#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/MusicManager.h"
#include "Code/Managers/SoundEffectsManager.h"

void GameStateManager::Init() {
    // Nothing is written here: a file appears with the first change that is saved.
    *_m_pSettingsData = SettingsRecord();
    LoadSettings();
    LoadGameData(_m_pSettingsData->nSaveFileNumber);
    // The settings reach the audio and the in-game screen's room timer.
    if (MusicManager::Instance) {
        MusicManager::Instance->SetMusicEnabled(_m_pSettingsData->bMusicEnabled);
    }
    if (SoundEffectsManager::Instance) {
        SoundEffectsManager::Instance->SetSoundEnabled(_m_pSettingsData->bSoundEnabled);
    }
    if (InterfaceManager::Instance) {
        if (auto* screen = static_cast<InGameInterfaceHandler*>(
                InterfaceManager::Instance->GetSpecificSubHandler(InterfaceManager::IN_GAME))) {
            screen->SetRoomTimerEnabled(_m_pSettingsData->bRoomTimerEnabled);
        }
    }
}
