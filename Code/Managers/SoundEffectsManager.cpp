#include "Code/Managers/SoundEffectsManager.h"

void SoundEffectsManager::PlaySoundEffect(SoundEffectId id, std::function<void()> onComplete) {
    m_vRequestedSoundEffects.push_back(id);
    if (onComplete) {
        onComplete();
    }
}
