#include "Code/Managers/SoundEffectsManager.h"

#include <utility>

#include "Code/Platform/Platform.h"

namespace {
// Enough for any test or debug look at what played; a long session never grows past it.
constexpr size_t kMaxRequestsKept = 4096;
}  // namespace

const std::array<const char*, SoundEffectsManager::NUM_SOUNDS + 1> SoundEffectsManager::_m_vSoundEffectPaths =
    {
        nullptr,
        "Sounds/Spring.ogg",
        "Sounds/Alarm.ogg",
        "Sounds/FloorCrumble.ogg",
        "Sounds/BlockBreak.ogg",
        "Sounds/BlockHit.ogg",
        "Sounds/LadderSnap.ogg",
        "Sounds/BallBounce.ogg",
        "Sounds/Teleport.ogg",
        "Sounds/Switch.ogg",
        "Sounds/NightmareDestroy.ogg",
        "Sounds/DirectionalBooster.ogg",
};

plat::Audio* SoundEffectsManager::Audio_() {
    return plat::Platform::HasInstance() ? &plat::Platform::Get().GetAudio() : nullptr;
}

void SoundEffectsManager::Init() {
    plat::Audio* audio = Audio_();
    if (!audio || !_m_vSoundEffectHandles.empty()) {
        return;
    }
    _m_vSoundEffectHandles.assign(NUM_SOUNDS + 1, 0);
    for (int id = 1; id <= NUM_SOUNDS; ++id) {
        _m_vSoundEffectHandles[id] = audio->LoadSound(_m_vSoundEffectPaths[id]);
    }
}

void SoundEffectsManager::PlaySoundEffect(SoundEffectId id, std::function<void()> onComplete) {
    if (!_m_bSoundEnabled || id <= NO_SOUND || id > NUM_SOUNDS) {
        if (onComplete) {
            onComplete();
        }
        return;
    }
    if (m_vRequestedSoundEffects.size() >= kMaxRequestsKept) {
        m_vRequestedSoundEffects.erase(m_vRequestedSoundEffects.begin(),
                                       m_vRequestedSoundEffects.begin() + kMaxRequestsKept / 2);
    }
    m_vRequestedSoundEffects.push_back(id);
    plat::Audio* audio = Audio_();
    if (!audio) {
        if (onComplete) {
            onComplete();
        }
        return;
    }
    // A sound not loaded (no Init, or a missing file) is silence whose completion still comes from
    // the platform, between frames, like that of any sound.
    const int handle =
        static_cast<size_t>(id) < _m_vSoundEffectHandles.size() ? _m_vSoundEffectHandles[id] : 0;
    audio->PlaySound(handle, std::move(onComplete));
}
