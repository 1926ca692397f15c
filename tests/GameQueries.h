#pragma once
// What the scenario tests ask of the running game: the sounds asked for, a piece's state as the
// state dump shows it, the in-game screen.

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Code/App/StateDump.h"
#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/SoundEffectsManager.h"

// How many times the sound was asked for since the game started.
inline int Played(SoundEffectsManager::SoundEffectId id) {
    const auto& played = SoundEffectsManager::Instance->m_vRequestedSoundEffects;
    return static_cast<int>(std::count(played.begin(), played.end(), id));
}

// The "state" object the dump gives the piece, or null.
inline nlohmann::json DumpedState(const LevelObject& obj) {
    const nlohmann::json dump = DumpGameState();
    for (const auto& o : dump["objects"]) {
        if (o["id"] == obj._m_nID) {
            return o.value("state", nlohmann::json());
        }
    }
    return nlohmann::json();
}

inline InGameInterfaceHandler& InGameScreen() {
    return *static_cast<InGameInterfaceHandler*>(
        InterfaceManager::Instance->GetSpecificSubHandler(InterfaceManager::IN_GAME));
}
