#pragma once
// The background music: one looped track at a time on channel 1.

#include <vector>

#include "Code/System/Singleton.h"

class MusicManager : public Singleton<MusicManager> {
public:
    enum MusicTrack : int { NO_TRACK = 0, TITLE = 1, MOVEMENT_1 = 2, MOVEMENT_2 = 3, MOVEMENT_3 = 4 };

    void OnEnterMainMenu() { _m_nCurrentTrack = TITLE; }
    // Records the areas entered; the tracks are not switched by area yet.
    void OnEnterArea(int area) { m_vAreasEntered.push_back(area); }

    MusicTrack _m_nCurrentTrack = NO_TRACK;
    std::vector<int> m_vAreasEntered;
};
