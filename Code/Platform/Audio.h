#pragma once
// Music streams on numbered channels and short sounds on any free channel. Completion callbacks
// always arrive on the game's thread, between frames, from Update.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

using AudioCallback = std::function<void()>;

// Short sounds that can be heard at once.
constexpr int kSoundChannels = 16;

class Audio {
public:
    virtual ~Audio() = default;

    // Music. A stream handle is 0 when the file is missing or cannot be decoded; every call with a
    // 0 handle is silence, not an error.
    virtual int LoadStream(const std::string& resourceName) = 0;
    virtual void DisposeStream(int stream) = 0;
    // loops: -1 plays forever, n >= 0 plays n + 1 times. The callback comes once when the track ends,
    // is faded out, stopped, replaced by another play on its channel, or its stream is disposed of.
    virtual void PlayStream(int channel, int stream, int loops, double fadeInMs,
                            AudioCallback onComplete) = 0;
    // Fades the channel out; at the end it stops and calls the completion of what it played.
    // A paused or silent channel completes too.
    virtual void FadeOutChannel(int channel, double ms) = 0;
    virtual void StopChannel(int channel) = 0;
    virtual void SetChannelVolume(int channel, double volume) = 0;  // 0..1
    virtual void FadeChannelVolume(int channel, double volume, double ms) = 0;
    virtual void PauseChannel(int channel) = 0;
    virtual void ResumeChannel(int channel) = 0;

    // Short sounds, loaded whole once; 0 when missing.
    virtual int LoadSound(const std::string& resourceName) = 0;
    // On any free one of the kSoundChannels; with none free, the sound that began first is stopped
    // (it completes) and its channel taken. Sounds never take the music channels.
    virtual void PlaySound(int sound, AudioCallback onComplete) = 0;

    // Called by the platform once per frame on the game's thread with its clock: runs volume ramps
    // and delivers the completions that arrived since the last call.
    virtual void Update(double nowMs) = 0;
};

// What the recording backend keeps of every call, for tests.
struct AudioRecord {
    std::string call;  // "LoadStream", "PlayStream", "FadeOutChannel", ...
    std::string file;
    int channel = 0;  // for PlaySound the sound channel taken, 0 to kSoundChannels - 1
    int handle = 0;
    double value = 0;  // volume or loops, as the call has
    double ms = 0;     // the call's duration: fade-in, volume fade or fade-out
    double atMs = 0;   // the clock of the last Update when the call was made (0 before the first)
};

class RecordingAudio;
// Audio for headless runs: plays nothing and records every call (Update, the platform's, is not
// recorded). Fade-outs complete after their time on the clock given to Update; a sound, a stop and a
// finite play complete on the next Update; a play with loops -1 only ends when it is made to. A sound
// holds its channel until that Update, so more sounds than channels in one frame steal.
std::unique_ptr<Audio> CreateRecordingAudio(const std::string& resourcesDir,
                                            std::vector<AudioRecord>** recordsOut = nullptr);
// SDL_mixer audio; falls back to recording audio (silent) when no device can be opened.
std::unique_ptr<Audio> CreateMixerAudio(const std::string& resourcesDir, std::string& warning);

}  // namespace plat
