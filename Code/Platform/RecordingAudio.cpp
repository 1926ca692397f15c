// Audio for headless runs and for machines without a sound device. Nothing is heard; every call the
// game makes is kept for tests, and completions follow the platform's clock, so the game's music
// logic (a track starts when the fade-out of the last one ends) runs exactly as it does with sound.

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "Code/Platform/Audio.h"

namespace plat {

class RecordingAudio final : public Audio {
public:
    explicit RecordingAudio(std::string resourcesDir) : resourcesDir_(std::move(resourcesDir)) {}

    std::vector<AudioRecord>* Records() { return &records_; }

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
    // A stream on a channel until its completion is handed over. A stream that has ended (stopped,
    // replaced, or a finite play) leaves its channel at once and waits in due_ for the next Update.
    enum PlayState : int {
        PLAYING,     // until it is faded out, stopped or replaced
        FADING_OUT,  // ends when the clock reaches dueMs; pausing does not hold it back
    };
    struct Channel {
        int stream = 0;
        long order = 0;
        PlayState state = PLAYING;
        double dueMs = 0;
        AudioCallback onComplete;
    };
    // Completions that come in one Update run in the order their plays began.
    struct Completion {
        long order = 0;
        AudioCallback onComplete;
    };

    AudioRecord& Record_(const char* call);
    int Load_(const char* call, const std::string& resourceName, std::map<int, std::string>& loaded);
    void EndChannel_(int channel);

    std::string resourcesDir_;
    std::vector<AudioRecord> records_;
    std::map<int, std::string> streams_;
    std::map<int, std::string> sounds_;
    int nextHandle_ = 1;
    long nextOrder_ = 1;
    std::map<int, Channel> channels_;
    std::vector<Completion> due_;
    // The order of the sound on each channel, 0 when free: the lowest is a free or the oldest one.
    std::array<long, kSoundChannels> soundChannels_{};
    double nowMs_ = 0;
    bool clockStarted_ = false;
};

AudioRecord& RecordingAudio::Record_(const char* call) {
    AudioRecord& r = records_.emplace_back();
    r.call = call;
    r.atMs = nowMs_;
    return r;
}

int RecordingAudio::Load_(const char* call, const std::string& resourceName,
                          std::map<int, std::string>& loaded) {
    std::error_code ec;
    const bool exists = !resourceName.empty() && std::filesystem::is_regular_file(
                                                     std::filesystem::path(resourcesDir_) / resourceName, ec);
    const int handle = exists ? nextHandle_++ : 0;
    if (handle != 0) {
        loaded[handle] = resourceName;
    }
    AudioRecord& r = Record_(call);
    r.file = resourceName;
    r.handle = handle;
    return handle;
}

void RecordingAudio::EndChannel_(int channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) {
        return;
    }
    due_.push_back({it->second.order, std::move(it->second.onComplete)});
    channels_.erase(it);
}

int RecordingAudio::LoadStream(const std::string& resourceName) {
    return Load_("LoadStream", resourceName, streams_);
}

void RecordingAudio::DisposeStream(int stream) {
    AudioRecord& r = Record_("DisposeStream");
    r.handle = stream;
    auto it = streams_.find(stream);
    if (it == streams_.end()) {
        return;
    }
    r.file = it->second;
    streams_.erase(it);
    // A stream taken away while it plays has stopped; its completion must still come.
    std::vector<int> playing;
    for (const auto& [channel, c] : channels_) {
        if (c.stream == stream) {
            playing.push_back(channel);
        }
    }
    for (int channel : playing) {
        EndChannel_(channel);
    }
}

void RecordingAudio::PlayStream(int channel, int stream, int loops, double fadeInMs,
                                AudioCallback onComplete) {
    AudioRecord& r = Record_("PlayStream");
    r.channel = channel;
    r.handle = stream;
    r.value = loops;
    r.ms = fadeInMs;
    if (auto it = streams_.find(stream); it != streams_.end()) {
        r.file = it->second;
    }

    EndChannel_(channel);
    const long order = nextOrder_++;
    if (loops >= 0) {
        // The length of a track is not known here, so a finite play ends at the next Update.
        due_.push_back({order, std::move(onComplete)});
        return;
    }
    Channel& c = channels_[channel];
    c.stream = stream;
    c.order = order;
    c.onComplete = std::move(onComplete);
}

void RecordingAudio::FadeOutChannel(int channel, double ms) {
    AudioRecord& r = Record_("FadeOutChannel");
    r.channel = channel;
    r.ms = ms;
    auto it = channels_.find(channel);
    // A second fade-out while one runs changes nothing: the first one's end stands.
    if (it == channels_.end() || it->second.state == FADING_OUT) {
        return;
    }
    it->second.state = FADING_OUT;
    it->second.dueMs = nowMs_ + std::max(0.0, ms);
}

void RecordingAudio::StopChannel(int channel) {
    Record_("StopChannel").channel = channel;
    EndChannel_(channel);
}

void RecordingAudio::SetChannelVolume(int channel, double volume) {
    AudioRecord& r = Record_("SetChannelVolume");
    r.channel = channel;
    r.value = volume;
}

void RecordingAudio::FadeChannelVolume(int channel, double volume, double ms) {
    AudioRecord& r = Record_("FadeChannelVolume");
    r.channel = channel;
    r.value = volume;
    r.ms = ms;
}

void RecordingAudio::PauseChannel(int channel) {
    Record_("PauseChannel").channel = channel;
}

void RecordingAudio::ResumeChannel(int channel) {
    Record_("ResumeChannel").channel = channel;
}

int RecordingAudio::LoadSound(const std::string& resourceName) {
    return Load_("LoadSound", resourceName, sounds_);
}

void RecordingAudio::PlaySound(int sound, AudioCallback onComplete) {
    AudioRecord& r = Record_("PlaySound");
    r.handle = sound;
    if (auto it = sounds_.find(sound); it != sounds_.end()) {
        r.file = it->second;
    }
    // Every sound is over by the next Update, so a stolen one completes then as it would anyway.
    const long order = nextOrder_++;
    auto channel = std::min_element(soundChannels_.begin(), soundChannels_.end());
    *channel = order;
    r.channel = static_cast<int>(channel - soundChannels_.begin());
    due_.push_back({order, std::move(onComplete)});
}

void RecordingAudio::Update(double nowMs) {
    if (!clockStarted_) {
        // Fades asked for before the clock was known count from its first reading.
        for (auto& [channel, c] : channels_) {
            if (c.state == FADING_OUT) {
                c.dueMs += nowMs;
            }
        }
        clockStarted_ = true;
    }
    nowMs_ = nowMs;

    // Collect first, then call: whatever the callbacks start waits for the next Update.
    std::vector<Completion> ready = std::move(due_);
    due_.clear();
    soundChannels_.fill(0);
    for (auto it = channels_.begin(); it != channels_.end();) {
        if (it->second.state == FADING_OUT && nowMs >= it->second.dueMs) {
            ready.push_back({it->second.order, std::move(it->second.onComplete)});
            it = channels_.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(ready.begin(), ready.end(),
                     [](const Completion& a, const Completion& b) { return a.order < b.order; });
    for (Completion& c : ready) {
        if (c.onComplete) {
            c.onComplete();
        }
    }
}

std::unique_ptr<Audio> CreateRecordingAudio(const std::string& resourcesDir,
                                            std::vector<AudioRecord>** recordsOut) {
    auto audio = std::make_unique<RecordingAudio>(resourcesDir);
    if (recordsOut) {
        *recordsOut = audio->Records();
    }
    return audio;
}

}  // namespace plat
