#pragma once
// The background music: one looped track at a time, streamed on one channel. A change of track fades
// the old one out and starts the new one when that fade has ended.

#include <array>
#include <map>

#include "Code/System/Singleton.h"

namespace plat {
class Audio;
}

class MusicManager : public Singleton<MusicManager> {
public:
    enum MusicTrack : int { NO_TRACK = 0, TITLE = 1, MOVEMENT_1 = 2, MOVEMENT_2 = 3, MOVEMENT_3 = 4 };

    static constexpr int _m_nBackgroundMusicChannel = 1;
    static constexpr double _m_dTrackFadeOutTime = 1;  // seconds
    // By track; NO_TRACK has no file.
    static const std::array<const char*, 5> _m_vTrackPaths;
    // Keyed by the area numbers of the climb; an area not in it keeps the music as it is.
    static const std::map<int, MusicTrack> _m_mAreaToTrack;

    void SetMusicEnabled(bool bEnabled);
    // 0 to 1, for the channel whether or not it plays; held until the next change or until a
    // fade-out ends, which sets it back to 1.
    void SetVolume(double dVolume);
    void FadeVolume(double dVolume, double dSeconds);

    // Always switches: the title fades out and starts again from its beginning.
    void OnEnterMainMenu();
    // Switches only when the area's track differs from the current one.
    void OnEnterArea(int nArea);
    void OnFadeOutLoadText();
    void OnPauseGame();
    void OnResumeGame();

    void TransitionToTrack_(MusicTrack nTrack);
    // Handed to every play; stands for the play of that stream and is ignored for any other.
    static void OnTrackComplete_(int nStream);

    // The stream channel 1 plays or is fading out; 0 when there is none (also when the track's file
    // is missing: the track is still current, and silent).
    int _m_pBackgroundMusicHandle = 0;
    MusicTrack _m_nCurrentTrack = NO_TRACK;
    bool _m_bMusicEnabled = true;

private:
    // The platform's audio, or nothing when there is no platform (then only the state moves).
    static plat::Audio* Audio_();
    void StartCurrentTrack_();
    void FadeOutLoadedStream_();
};
