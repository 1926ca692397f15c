// SDL_mixer audio. The music channel is SDL_mixer's one music stream; short sounds take any free
// mixing channel. SDL_mixer reports ends on its audio thread, so its hooks only note which play ended
// and Update hands the completions to the game on the game's thread.
//
// Every play gets a token with its completion. SDL_mixer calls its hook exactly once for every play
// that started, however it ends (by itself, a fade-out, a halt), but tells only which stream or
// mixing channel ended, not which play. Plays on one of them follow each other, so the game thread
// keeps their tokens in start order and each reported end takes the oldest. The hooks run with
// SDL's audio lock held; they touch nothing but hookMutex_ and the end counts, and the game thread
// never calls SDL_mixer while it holds hookMutex_.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "Code/Platform/Audio.h"

namespace plat {

namespace {

// Milliseconds as SDL_mixer takes them; nonsense (negative, NaN, huge) becomes something sane.
int ToSdlMs(double ms) {
    constexpr double kMaxMs = 1e9;
    if (!(ms > 0)) {
        return 0;
    }
    return static_cast<int>(std::ceil(std::min(ms, kMaxMs)));
}

double Clamp01(double v) {
    return v > 0 ? std::min(v, 1.0) : 0.0;
}

}  // namespace

class MixerAudio final : public Audio {
public:
    static std::unique_ptr<Audio> Create(const std::string& resourcesDir, std::string& warning);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    int LoadStream(const std::string& resourceName) override;
    void DisposeStream(int stream) override;
    void PlayStream(int channel, int stream, int loops, double fadeInMs, AudioCallback onComplete) override;
    void FadeOutChannel(int channel, double ms) override;
    void StopChannel(int channel) override;
    void SetChannelVolume(int channel, double volume) override;
    void FadeChannelVolume(int channel, double volume, double ms) override;
    void PauseChannel(int channel) override;
    void ResumeChannel(int channel) override;
    int LoadSound(const std::string& resourceName) override;
    void PlaySound(int sound, AudioCallback onComplete) override;
    void Update(double nowMs) override;

private:
    static constexpr int kMusicChannel = 1;
    static constexpr int kFrequencyHz = 44100;
    static constexpr int kOutputChannels = 2;  // stereo
    static constexpr int kChunkSamples = 1024;

    // What the music stream does, as the game thread sees it. A track that ended by itself still
    // reads PLAYING (or FADING_OUT) until Update takes its end.
    enum MusicState : int {
        SILENT,
        PLAYING,
        PAUSED,
        FADING_OUT,
    };

    struct VolumeRamp {
        bool active = false;
        double from = 1, to = 1;
        double startMs = 0, lengthMs = 0;
    };

    MixerAudio(std::string resourcesDir, std::unique_ptr<Audio> silent);

    static void MusicFinishedHook_();
    static void ChannelFinishedHook_(int mixChannel);
    void OnMusicFinished_();
    void OnChannelFinished_(int mixChannel);

    std::string ResourceFile_(const std::string& resourceName) const;
    void WarnOnce_(const std::string& message);
    long NewToken_(AudioCallback onComplete);
    AudioCallback SilentCompletion_(long token);
    bool StartSound_(Mix_Chunk* chunk, long token);
    // The mixing channel whose current sound began first; -1 when none plays.
    int OldestSoundChannel_() const;
    // Halts the music stream at once; its completion comes at the first Update at or after completeAtMs.
    void HaltMusic_(double completeAtMs);
    void TakeEnds_(std::vector<long>& ready);
    void SetMusicVolume_(double volume);

    // The single instance the C hooks reach.
    static std::atomic<MixerAudio*> live_;

    std::string resourcesDir_;
    std::map<int, Mix_Music*> streams_;
    std::map<int, Mix_Chunk*> sounds_;
    int nextHandle_ = 1;
    std::set<std::string> warned_;

    // Plays that SDL_mixer does not carry (a missing file, a channel other than the music channel)
    // still keep their timing and their completion, in the recording backend.
    std::unique_ptr<Audio> silent_;
    std::vector<long> silentFinished_;

    std::map<long, AudioCallback> callbacks_;
    long nextToken_ = 1;
    std::vector<std::pair<double, long>> scheduled_;  // (due ms, token): ends that wait for the clock
    std::map<long, double> heldBack_;                 // music halted early, completing at this ms
    std::deque<long> musicPlays_;                     // started and not yet reported ended, oldest first
    std::vector<std::deque<long>> soundPlays_;        // the same by mixing channel

    MusicState musicState_ = SILENT;
    long musicToken_ = 0;
    int musicStream_ = 0;
    double musicFadeEndMs_ = 0;
    double musicVolume_ = 1;
    VolumeRamp ramp_;

    double nowMs_ = 0;
    bool clockStarted_ = false;

    std::mutex hookMutex_;
    // Guarded by hookMutex_: the ends reported since the last Update.
    int musicEnds_ = 0;
    std::vector<int> soundEnds_;  // mixing channels, one entry per end
};

std::atomic<MixerAudio*> MixerAudio::live_{nullptr};

std::unique_ptr<Audio> MixerAudio::Create(const std::string& resourcesDir, std::string& warning) {
    if (live_.load() != nullptr) {
        warning = "audio: the sound device is already in use by this game; this audio stays silent";
        return CreateRecordingAudio(resourcesDir);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warning = std::string("audio: ") + SDL_GetError() + "; the game runs silent";
        return CreateRecordingAudio(resourcesDir);
    }
    const int decoders = Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequencyHz, AUDIO_S16SYS, kOutputChannels, kChunkSamples) != 0) {
        warning =
            std::string("audio: cannot open the sound device (") + Mix_GetError() + "); the game runs silent";
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return CreateRecordingAudio(resourcesDir);
    }
    if ((decoders & MIX_INIT_OGG) == 0) {
        warning =
            std::string("audio: no Ogg Vorbis decoder (") + Mix_GetError() + "); .ogg files stay silent";
    }

    std::unique_ptr<MixerAudio> audio(new MixerAudio(resourcesDir, CreateRecordingAudio(resourcesDir)));
    audio->soundPlays_.resize(static_cast<size_t>(std::max(Mix_AllocateChannels(kSoundChannels), 0)));
    live_.store(audio.get());
    Mix_HookMusicFinished(&MusicFinishedHook_);
    Mix_ChannelFinished(&ChannelFinishedHook_);
    return audio;
}

MixerAudio::MixerAudio(std::string resourcesDir, std::unique_ptr<Audio> silent)
    : resourcesDir_(std::move(resourcesDir)), silent_(std::move(silent)) {}

MixerAudio::~MixerAudio() {
    // Unhook first: halting below must not report anything to a game that is going away.
    Mix_HookMusicFinished(nullptr);
    Mix_ChannelFinished(nullptr);
    live_.store(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [handle, music] : streams_) {
        Mix_FreeMusic(music);
    }
    for (auto& [handle, chunk] : sounds_) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::MusicFinishedHook_() {
    if (MixerAudio* self = live_.load()) {
        self->OnMusicFinished_();
    }
}

void MixerAudio::ChannelFinishedHook_(int mixChannel) {
    if (MixerAudio* self = live_.load()) {
        self->OnChannelFinished_(mixChannel);
    }
}

void MixerAudio::OnMusicFinished_() {
    std::lock_guard<std::mutex> lock(hookMutex_);
    ++musicEnds_;
}

void MixerAudio::OnChannelFinished_(int mixChannel) {
    std::lock_guard<std::mutex> lock(hookMutex_);
    soundEnds_.push_back(mixChannel);
}

std::string MixerAudio::ResourceFile_(const std::string& resourceName) const {
    return (std::filesystem::path(resourcesDir_) / resourceName).string();
}

void MixerAudio::WarnOnce_(const std::string& message) {
    if (warned_.insert(message).second) {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}

long MixerAudio::NewToken_(AudioCallback onComplete) {
    const long token = nextToken_++;
    callbacks_[token] = std::move(onComplete);
    return token;
}

AudioCallback MixerAudio::SilentCompletion_(long token) {
    return [this, token] { silentFinished_.push_back(token); };
}

bool MixerAudio::StartSound_(Mix_Chunk* chunk, long token) {
    // An empty chunk would take a channel and never report its end.
    if (chunk->alen == 0) {
        return false;
    }
    int mixChannel = Mix_PlayChannel(-1, chunk, 0);
    if (mixChannel < 0) {
        // All busy: the sound that began first gives way. Its end comes through the hook, so its
        // token, the older one on that channel, completes first.
        const int oldest = OldestSoundChannel_();
        if (oldest < 0) {
            return false;
        }
        Mix_HaltChannel(oldest);
        mixChannel = Mix_PlayChannel(oldest, chunk, 0);
        if (mixChannel < 0) {
            return false;
        }
    }
    if (static_cast<size_t>(mixChannel) >= soundPlays_.size()) {
        soundPlays_.resize(static_cast<size_t>(mixChannel) + 1);
    }
    soundPlays_[mixChannel].push_back(token);
    return true;
}

int MixerAudio::OldestSoundChannel_() const {
    int oldest = -1;
    long oldestToken = 0;
    for (size_t mixChannel = 0; mixChannel < soundPlays_.size(); ++mixChannel) {
        // Tokens grow with each play, so the newest on a channel is the one it plays now.
        const std::deque<long>& plays = soundPlays_[mixChannel];
        if (!plays.empty() && (oldest < 0 || plays.back() < oldestToken)) {
            oldest = static_cast<int>(mixChannel);
            oldestToken = plays.back();
        }
    }
    return oldest;
}

void MixerAudio::HaltMusic_(double completeAtMs) {
    if (musicState_ == SILENT) {
        return;
    }
    if (completeAtMs > nowMs_) {
        heldBack_[musicToken_] = completeAtMs;
    }
    // Reports the end through the hook (unless the track has just ended and reported it already).
    Mix_HaltMusic();
    musicState_ = SILENT;
    musicToken_ = 0;
    musicStream_ = 0;
}

void MixerAudio::TakeEnds_(std::vector<long>& ready) {
    int musicEnds = 0;
    std::vector<int> soundEnds;
    {
        std::lock_guard<std::mutex> lock(hookMutex_);
        std::swap(musicEnds, musicEnds_);
        soundEnds.swap(soundEnds_);
    }
    for (; musicEnds > 0 && !musicPlays_.empty(); --musicEnds) {
        const long token = musicPlays_.front();
        musicPlays_.pop_front();
        if (auto held = heldBack_.find(token); held != heldBack_.end()) {
            scheduled_.emplace_back(held->second, token);
            heldBack_.erase(held);
        } else {
            ready.push_back(token);
        }
    }
    for (int mixChannel : soundEnds) {
        if (mixChannel >= 0 && static_cast<size_t>(mixChannel) < soundPlays_.size() &&
            !soundPlays_[mixChannel].empty()) {
            ready.push_back(soundPlays_[mixChannel].front());
            soundPlays_[mixChannel].pop_front();
        }
    }
}

void MixerAudio::SetMusicVolume_(double volume) {
    musicVolume_ = Clamp01(volume);
    Mix_VolumeMusic(static_cast<int>(musicVolume_ * MIX_MAX_VOLUME + 0.5));
}

int MixerAudio::LoadStream(const std::string& resourceName) {
    Mix_Music* music = resourceName.empty() ? nullptr : Mix_LoadMUS(ResourceFile_(resourceName).c_str());
    if (!music) {
        WarnOnce_("music " + ResourceFile_(resourceName) + " cannot be loaded (" + Mix_GetError() +
                  "); it stays silent");
        return 0;
    }
    const int handle = nextHandle_++;
    streams_[handle] = music;
    return handle;
}

void MixerAudio::DisposeStream(int stream) {
    auto it = streams_.find(stream);
    if (it == streams_.end()) {
        return;
    }
    // Freeing a playing track would make SDL_mixer halt it without a word; stop it so it completes.
    if (musicState_ != SILENT && musicStream_ == stream) {
        HaltMusic_(nowMs_);
    }
    Mix_FreeMusic(it->second);
    streams_.erase(it);
}

void MixerAudio::PlayStream(int channel, int stream, int loops, double fadeInMs, AudioCallback onComplete) {
    const long token = NewToken_(std::move(onComplete));
    if (channel != kMusicChannel) {
        WarnOnce_("audio: only channel " + std::to_string(kMusicChannel) +
                  " plays music; other channels stay silent");
        silent_->PlayStream(channel, 0, loops, fadeInMs, SilentCompletion_(token));
        return;
    }
    HaltMusic_(nowMs_);
    silent_->StopChannel(channel);
    auto it = streams_.find(stream);
    // SDL_mixer counts plays, not repeats.
    const int plays = loops < 0 ? -1 : std::min(loops, INT_MAX - 1) + 1;
    const int fadeIn = ToSdlMs(fadeInMs);
    Mix_ResumeMusic();  // SDL_mixer's pause outlives a halted track and would hold the new one
    if (it != streams_.end() &&
        (fadeIn > 0 ? Mix_FadeInMusic(it->second, plays, fadeIn) : Mix_PlayMusic(it->second, plays)) == 0) {
        musicPlays_.push_back(token);
        musicState_ = PLAYING;
        musicToken_ = token;
        musicStream_ = stream;
        return;
    }
    if (it != streams_.end()) {
        WarnOnce_(std::string("audio: a music stream cannot be played (") + Mix_GetError() + ")");
    }
    silent_->PlayStream(channel, 0, loops, fadeInMs, SilentCompletion_(token));
}

void MixerAudio::FadeOutChannel(int channel, double ms) {
    silent_->FadeOutChannel(channel, ms);
    if (channel != kMusicChannel) {
        return;
    }
    switch (musicState_) {
        case SILENT:
        case FADING_OUT:
            break;
        case PAUSED:
            // SDL_mixer does not advance a paused fade, so it would never end. Nothing is heard
            // anyway: halt now and complete when the fade would have ended.
            HaltMusic_(nowMs_ + std::max(0.0, ms));
            break;
        case PLAYING:
            if (ToSdlMs(ms) == 0) {
                HaltMusic_(nowMs_);
            } else if (Mix_FadeOutMusic(ToSdlMs(ms)) == 1) {
                musicState_ = FADING_OUT;
                musicFadeEndMs_ = nowMs_ + ms;
            }
            // Otherwise the track has just ended by itself and its completion is on its way.
            break;
    }
}

void MixerAudio::StopChannel(int channel) {
    silent_->StopChannel(channel);
    if (channel == kMusicChannel) {
        HaltMusic_(nowMs_);
    }
}

void MixerAudio::SetChannelVolume(int channel, double volume) {
    if (channel != kMusicChannel) {
        return;
    }
    ramp_.active = false;
    SetMusicVolume_(volume);
}

void MixerAudio::FadeChannelVolume(int channel, double volume, double ms) {
    if (channel != kMusicChannel) {
        return;
    }
    if (!(ms > 0)) {
        SetChannelVolume(channel, volume);
        return;
    }
    ramp_ = {true, musicVolume_, Clamp01(volume), nowMs_, ms};
}

void MixerAudio::PauseChannel(int channel) {
    silent_->PauseChannel(channel);
    if (channel != kMusicChannel) {
        return;
    }
    switch (musicState_) {
        case PLAYING:
            Mix_PauseMusic();
            musicState_ = PAUSED;
            break;
        case FADING_OUT:
            // Same trap as a fade asked for while paused: the fade would stop where it is.
            HaltMusic_(std::max(nowMs_, musicFadeEndMs_));
            break;
        case SILENT:
        case PAUSED:
            break;
    }
}

void MixerAudio::ResumeChannel(int channel) {
    silent_->ResumeChannel(channel);
    if (channel == kMusicChannel && musicState_ == PAUSED) {
        Mix_ResumeMusic();
        musicState_ = PLAYING;
    }
}

int MixerAudio::LoadSound(const std::string& resourceName) {
    Mix_Chunk* chunk = resourceName.empty() ? nullptr : Mix_LoadWAV(ResourceFile_(resourceName).c_str());
    if (!chunk) {
        WarnOnce_("sound " + ResourceFile_(resourceName) + " cannot be loaded (" + Mix_GetError() +
                  "); it stays silent");
        return 0;
    }
    const int handle = nextHandle_++;
    sounds_[handle] = chunk;
    return handle;
}

void MixerAudio::PlaySound(int sound, AudioCallback onComplete) {
    const long token = NewToken_(std::move(onComplete));
    auto it = sounds_.find(sound);
    if (it != sounds_.end() && StartSound_(it->second, token)) {
        return;
    }
    // A silent sound (missing, or no free channel) is over at once.
    scheduled_.emplace_back(nowMs_, token);
}

void MixerAudio::Update(double nowMs) {
    if (!clockStarted_) {
        // Times asked for before the clock was known count from its first reading.
        for (auto& [dueMs, token] : scheduled_) {
            dueMs += nowMs;
        }
        musicFadeEndMs_ += nowMs;
        ramp_.startMs += nowMs;
        clockStarted_ = true;
    }
    nowMs_ = nowMs;

    if (ramp_.active) {
        const double t = std::clamp((nowMs - ramp_.startMs) / ramp_.lengthMs, 0.0, 1.0);
        SetMusicVolume_(ramp_.from + (ramp_.to - ramp_.from) * t);
        ramp_.active = t < 1.0;
    }

    // Collect everything that ended, then call: what the callbacks start waits for the next Update.
    silent_->Update(nowMs);
    std::vector<long> ready = std::move(silentFinished_);
    silentFinished_.clear();
    TakeEnds_(ready);
    auto firstDue = std::partition(scheduled_.begin(), scheduled_.end(),
                                   [nowMs](const std::pair<double, long>& s) { return s.first > nowMs; });
    for (auto it = firstDue; it != scheduled_.end(); ++it) {
        ready.push_back(it->second);
    }
    scheduled_.erase(firstDue, scheduled_.end());

    // Older plays complete first, whichever way their end was noticed.
    std::sort(ready.begin(), ready.end());
    for (long token : ready) {
        auto it = callbacks_.find(token);
        if (it == callbacks_.end()) {
            continue;
        }
        AudioCallback onComplete = std::move(it->second);
        callbacks_.erase(it);
        if (token == musicToken_) {
            musicState_ = SILENT;
            musicToken_ = 0;
            musicStream_ = 0;
        }
        if (onComplete) {
            onComplete();
        }
    }
}

std::unique_ptr<Audio> CreateMixerAudio(const std::string& resourcesDir, std::string& warning) {
    return MixerAudio::Create(resourcesDir, warning);
}

}  // namespace plat
