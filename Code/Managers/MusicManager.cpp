/*
 * Keeps one looping background track on a single channel and changes it as menus and areas are
 * entered. The current track records what should be heard, while a non-zero stream handle marks
 * what is still loaded, even during a fade. A switch therefore fades the old stream out, and that
 * stream's completion callback releases it and starts whichever track is current by then.
 */
#include "Code/Managers/MusicManager.h"

#include "Code/Platform/Platform.h"

namespace {
constexpr double kMsPerSecond = 1000;
constexpr int kLoopForever = -1;
}  // namespace

// Indexed by MusicTrack value, so the order must match the enum.
const std::array<const char*, 5> MusicManager::_m_vTrackPaths = {
    nullptr, "Music/Title.ogg", "Music/Movement1.ogg", "Music/Movement2.ogg", "Music/Movement3.ogg",
};

// Areas 1 to 6 map to MOVEMENT_1, 7 to 11 to MOVEMENT_2 and 12 to 21 to MOVEMENT_3. Any other area
// has no entry and leaves the music unchanged.
const std::map<int, MusicManager::MusicTrack> MusicManager::_m_mAreaToTrack = [] {
    std::map<int, MusicTrack> areaToTrack;
    for (int area = 1; area <= 21; ++area) {
        areaToTrack[area] = area <= 6 ? MOVEMENT_1 : area <= 11 ? MOVEMENT_2 : MOVEMENT_3;
    }
    return areaToTrack;
}();

plat::Audio* MusicManager::Audio_() {
    return plat::Platform::HasInstance() ? &plat::Platform::Get().GetAudio() : nullptr;
}

void MusicManager::SetMusicEnabled(bool bEnabled) {
    if (bEnabled == _m_bMusicEnabled) {
        return;
    }
    _m_bMusicEnabled = bEnabled;
    if (bEnabled) {
        // While the fade-out of the switch-off still runs, its completion starts the track instead.
        if (_m_nCurrentTrack != NO_TRACK && _m_pBackgroundMusicHandle == 0) {
            StartCurrentTrack_();
        }
    } else {
        // The current track is kept, so switching music back on starts it again.
        FadeOutLoadedStream_();
    }
}

void MusicManager::SetVolume(double dVolume) {
    if (plat::Audio* audio = Audio_()) {
        audio->SetChannelVolume(_m_nBackgroundMusicChannel, dVolume);
    }
}

void MusicManager::FadeVolume(double dVolume, double dSeconds) {
    if (plat::Audio* audio = Audio_()) {
        // Callers give seconds and the channel takes milliseconds: 1.5 becomes 1500.
        audio->FadeChannelVolume(_m_nBackgroundMusicChannel, dVolume, dSeconds * kMsPerSecond);
    }
}

void MusicManager::OnEnterMainMenu() {
    TransitionToTrack_(TITLE);
}

void MusicManager::OnEnterArea(int nArea) {
    const auto found = _m_mAreaToTrack.find(nArea);
    // Moving between areas that share a track, such as 2 to 3, must not fade and restart it.
    if (found != _m_mAreaToTrack.end() && found->second != _m_nCurrentTrack) {
        TransitionToTrack_(found->second);
    }
}

void MusicManager::OnFadeOutLoadText() {
    TransitionToTrack_(NO_TRACK);
}

void MusicManager::OnPauseGame() {
    plat::Audio* audio = Audio_();
    if (audio && _m_pBackgroundMusicHandle != 0) {
        audio->PauseChannel(_m_nBackgroundMusicChannel);
    }
}

void MusicManager::OnResumeGame() {
    plat::Audio* audio = Audio_();
    if (audio && _m_pBackgroundMusicHandle != 0) {
        audio->ResumeChannel(_m_nBackgroundMusicChannel);
    }
}

void MusicManager::TransitionToTrack_(MusicTrack nTrack) {
    // The track that starts is the one current when the fade ends, so switches made during one
    // fade-out start only the last of them.
    if (nTrack == NO_TRACK) {
        FadeOutLoadedStream_();
    } else if (_m_bMusicEnabled) {
        if (_m_pBackgroundMusicHandle != 0) {
            FadeOutLoadedStream_();
        } else {
            // Set before the call because StartCurrentTrack_ reads it.
            _m_nCurrentTrack = nTrack;
            StartCurrentTrack_();
        }
    }
    // Recorded even while music is off, so SetMusicEnabled later starts the right track.
    _m_nCurrentTrack = nTrack;
}

void MusicManager::OnTrackComplete_(int nStream) {
    MusicManager* self = Instance;
    // Ignores a completion for any stream other than the loaded one.
    if (!self || nStream == 0 || nStream != self->_m_pBackgroundMusicHandle) {
        return;
    }
    plat::Audio* audio = Audio_();
    if (audio) {
        audio->DisposeStream(nStream);
        // The channel is reused, so a lowered volume would carry over to the next track.
        audio->SetChannelVolume(_m_nBackgroundMusicChannel, 1);
    }
    // Cleared before the restart: if loading fails, 0 remains and the next transition starts
    // directly instead of waiting for a fade.
    self->_m_pBackgroundMusicHandle = 0;
    if (self->_m_bMusicEnabled && self->_m_nCurrentTrack != NO_TRACK) {
        self->StartCurrentTrack_();
    }
}

void MusicManager::StartCurrentTrack_() {
    plat::Audio* audio = Audio_();
    if (!audio || _m_nCurrentTrack == NO_TRACK) {
        return;
    }
    // A missing or unreadable file gives no stream: the track stays current, in silence.
    const int stream = audio->LoadStream(_m_vTrackPaths[_m_nCurrentTrack]);
    if (stream == 0) {
        return;
    }
    // Stored before playback because the completion callback compares its stream with this handle.
    _m_pBackgroundMusicHandle = stream;
    audio->PlayStream(_m_nBackgroundMusicChannel, stream, kLoopForever, 0,
                      [stream] { OnTrackComplete_(stream); });
}

// Leaves the handle set until completion, which is how other methods know that the channel is
// still occupied.
void MusicManager::FadeOutLoadedStream_() {
    plat::Audio* audio = Audio_();
    if (audio && _m_pBackgroundMusicHandle != 0) {
        audio->FadeOutChannel(_m_nBackgroundMusicChannel, _m_dTrackFadeOutTime * kMsPerSecond);
    }
}
