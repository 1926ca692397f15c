#pragma once
// The background music: one looped track at a time on channel 1.

#include "Code/System/Singleton.h"

class MusicManager : public Singleton<MusicManager> {
public:
    enum MusicTrack : int { NO_TRACK = 0, TITLE = 1, MOVEMENT_1 = 2, MOVEMENT_2 = 3, MOVEMENT_3 = 4 };

    void OnEnterMainMenu() { _m_nCurrentTrack = TITLE; }

    MusicTrack _m_nCurrentTrack = NO_TRACK;
};
