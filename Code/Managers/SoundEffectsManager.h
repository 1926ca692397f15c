#pragma once
// The game's short sounds, loaded once and played by id on any free channel.

#include <array>
#include <functional>
#include <vector>

#include "Code/System/Singleton.h"

namespace plat {
class Audio;
}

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
        NUM_SOUNDS = 11,
    };

    // By id; NO_SOUND has no file.
    static const std::array<const char*, NUM_SOUNDS + 1> _m_vSoundEffectPaths;

    // Loads every sound once; later calls change nothing.
    void Init();
    // The setting only; nothing is written.
    void SetSoundEnabled(bool bEnabled) { _m_bSoundEnabled = bEnabled; }
    // Every request plays, overlapping what already plays: callers hold their own rate limits.
    // With sound off nothing plays and onComplete is called at once.
    void PlaySoundEffect(SoundEffectId id, std::function<void()> onComplete = nullptr);

    // The loaded sounds by id (0 for a missing file, which plays as silence); empty until Init.
    std::vector<int> _m_vSoundEffectHandles;
    bool _m_bSoundEnabled = true;

    // The ids that played, oldest first, for tests and debugging; only the recent ones are kept.
    std::vector<SoundEffectId> m_vRequestedSoundEffects;

private:
    static plat::Audio* Audio_();
};
