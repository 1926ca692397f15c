#include "Code/Managers/SoundEffectsManager.h"

void SoundEffectsManager::PlaySoundEffect(SoundEffectId, std::function<void()> onComplete) {
    if (onComplete) {
        onComplete();
    }
}
