#pragma once
// The game's short sounds, loaded once and played by id.

#include <functional>
#include <vector>

#include "Code/System/Singleton.h"

class SoundEffectsManager : public Singleton<SoundEffectsManager> {
public:
    enum SoundEffectId : int {
        NO_SOUND = 0,
        SPRING = 1,
        ALARM = 2,
        FLOOR_CRUMBLE = 3,
        BLOCK_BREAK = 4,
        BLOCK_HIT = 5,
        LADDER_SNAP = 6,
        BALL_BOUNCE = 7,
        TELEPORT = 8,
        SWITCH = 9,
        NIGHTMARE_DESTROY = 10,
        DIRECTIONAL_BOOSTER = 11,
    };

    void Init() {}
    void PlaySoundEffect(SoundEffectId id, std::function<void()> onComplete = nullptr);

    // Until sounds load and play through the platform, every request is kept here, in order.
    std::vector<SoundEffectId> m_vRequestedSoundEffects;
};
