// Both audio backends: when completions arrive, and that each arrives exactly once. The mixer runs
// on SDL's dummy driver (real time), on WAV files written here.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Code/Platform/Audio.h"

namespace {

namespace fs = std::filesystem;
using plat::Audio;
using plat::AudioCallback;
using plat::AudioRecord;

constexpr char kLoop[] = "Music/Loop.wav";    // 1000 ms
constexpr char kShort[] = "Music/Short.wav";  // 100 ms
constexpr char kBeep[] = "Sounds/Beep.wav";   // 100 ms
// Left unwritten on purpose: AudioFiles creates the other three files but not this one, so loading
// it has to fail.
constexpr char kMissing[] = "Music/Missing.ogg";

// Writes a 44-byte RIFF header by hand and then the samples, all zero, which is silence in signed
// 16-bit PCM. The header has to agree with the data length, since a loader takes the duration from
// it.
void WriteSilentWav(const fs::path& path, int ms) {
    constexpr uint32_t kRate = 44100;
    constexpr uint16_t kChannels = 2, kBits = 16;
    // Whole milliseconds become bytes: 100 ms gives 44100 * 100 / 1000 = 4410 frames, times 2
    // channels times 2 bytes = 17640. Multiplying before dividing keeps the precision, but the
    // product must fit 32 bits, so ms may not exceed 97391.
    const uint32_t dataBytes = kRate * static_cast<uint32_t>(ms) / 1000 * kChannels * (kBits / 8);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // WAV numbers are little-endian; shifting the bytes out one by one gives that order on any
    // host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // Length of the fmt body that follows: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(1);  // PCM
    u16(kChannels);
    u32(kRate);
    // Bytes per second, 176400 here; the next field is bytes per frame, 4.
    u32(kRate * kChannels * kBits / 8);
    u16(kChannels * kBits / 8);
    u16(kBits);
    out.write("data", 4);
    u32(dataBytes);
    out << std::string(dataBytes, '\0');
}

// The resources folder of these tests, written once and removed at exit.
class AudioFiles {
public:
    // The process id keeps test processes running at the same time out of each other's folder.
    AudioFiles() : dir_(fs::temp_directory_path() / ("game_audio_test_" + std::to_string(getpid()))) {
        WriteSilentWav(dir_ / kLoop, 1000);
        WriteSilentWav(dir_ / kShort, 100);
        WriteSilentWav(dir_ / kBeep, 100);
    }
    ~AudioFiles() {
        // With an error_code remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would terminate the program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

std::string ResourcesDir() {
    // A function-local static: the first caller writes the files, later callers share them, and
    // the destructor removes them at exit.
    static AudioFiles files;
    return files.Dir();
}

// Counts completions. The callback holds the address of its Counter, so the Counter must neither
// move nor die while a completion may still arrive; a vector of them has to get its full size
// before the first Callback().
struct Counter {
    int n = 0;
    AudioCallback Callback() {
        return [this] { ++n; };
    }
};

enum class Backend { RECORDING, MIXER };

std::unique_ptr<Audio> MakeAudio(Backend backend) {
    if (backend == Backend::RECORDING) {
        return plat::CreateRecordingAudio(ResourcesDir());
    }
    std::string warning;
    auto audio = plat::CreateMixerAudio(ResourcesDir(), warning);
    // Without a device the mixer factory still returns a working silent Audio and only the warning
    // tells, so this check keeps the mixer tests from passing on the fallback. It is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(warning, "");
    return audio;
}

// ---- What both backends promise, on a made-up clock ----

class AudioBothTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // The first Update sets the clock to 1000 before any play, so fades in the tests have a
        // known starting time.
        audio_ = MakeAudio(GetParam());
        audio_->Update(now_);
    }
    // Advances only the clock handed to Update; hardly any real time passes. With the mixer, tests
    // built on it can therefore rely on ends made by calls or by the made-up clock, not on a track
    // running out.
    void Step(double ms) {
        now_ += ms;
        audio_->Update(now_);
    }
    std::unique_ptr<Audio> audio_;
    double now_ = 1000;
};

// Every way the game itself ends a play: the completion never comes inside the call, comes on the
// next Update, and comes once.
TEST_P(AudioBothTest, EndsMadeByTheGameCompleteOnceOnTheNextUpdate) {
    struct Case {
        const char* name;
        std::function<void(Audio&, int stream)> end;
    };
    const Case cases[] = {
        {"stop", [](Audio& a, int) { a.StopChannel(1); }},
        {"replace", [](Audio& a, int stream) { a.PlayStream(1, stream, -1, 0, nullptr); }},
        {"dispose", [](Audio& a, int stream) { a.DisposeStream(stream); }},
        {"fade out over 0 ms", [](Audio& a, int) { a.FadeOutChannel(1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int stream = audio_->LoadStream(kLoop);
        ASSERT_NE(stream, 0);
        Counter done;
        audio_->PlayStream(1, stream, -1, 0, done.Callback());
        Step(16);
        c.end(*audio_, stream);
        // The end has been requested but no Update has run, so a completion here would have come
        // from inside the call.
        EXPECT_EQ(done.n, 0);
        Step(16);
        EXPECT_EQ(done.n, 1);
        // Ends the endless play that the "replace" case left on the channel, so the next case
        // starts on a free one. In the other cases it stops a channel that has already ended,
        // which must not complete a second time.
        audio_->StopChannel(1);
        Step(16);
        Step(2000);
        EXPECT_EQ(done.n, 1);
    }
}

// A missing track is silence that keeps its timing, so the game's music logic still runs.
TEST_P(AudioBothTest, MissingFilesAreSilenceWithHandleZero) {
    EXPECT_EQ(audio_->LoadStream(kMissing), 0);
    EXPECT_EQ(audio_->LoadSound("Sounds/Missing.ogg"), 0);

    Counter track, sound;
    audio_->PlayStream(1, 0, -1, 0, track.Callback());
    audio_->PlaySound(0, sound.Callback());
    EXPECT_EQ(sound.n, 0);
    Step(16);
    EXPECT_EQ(sound.n, 1);
    Step(5000);
    EXPECT_EQ(track.n, 0);  // plays "forever"
    // The clock stands at 1000 + 16 + 5000 = 6016, so the fade is due at 7016: the step of 999
    // stops at 7015, just short of it, and the step of 1 reaches it.
    audio_->FadeOutChannel(1, 1000);
    Step(999);
    EXPECT_EQ(track.n, 0);
    Step(1);
    EXPECT_EQ(track.n, 1);
    Step(1000);
    EXPECT_EQ(track.n, 1);
}

// The music switch pattern: the completion of a fade-out starts the next track, which must not be
// reported in that same Update.
TEST_P(AudioBothTest, CompletionMayStartTheNextPlay) {
    const int first = audio_->LoadStream(kLoop);
    const int second = audio_->LoadStream(kLoop);
    Counter secondDone;
    int firstDone = 0;
    // Runs inside Update and calls back into the same Audio: it disposes the stream that has just
    // ended, then starts and stops the second play on the same channel. That second end is already
    // pending while the Update is still delivering, and it has to wait for the next one.
    audio_->PlayStream(1, first, -1, 0, [&] {
        ++firstDone;
        audio_->DisposeStream(first);
        audio_->PlayStream(1, second, -1, 0, secondDone.Callback());
        audio_->StopChannel(1);
    });
    audio_->StopChannel(1);
    Step(16);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone.n, 0);
    Step(16);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone.n, 1);
}

INSTANTIATE_TEST_SUITE_P(AudioBackends, AudioBothTest, ::testing::Values(Backend::RECORDING, Backend::MIXER),
                         [](const auto& info) {
                             return info.param == Backend::RECORDING ? "Recording" : "Mixer";
                         });

// ---- The recording backend ----

class AudioRecordingTest : public ::testing::Test {
protected:
    void SetUp() override { audio_ = plat::CreateRecordingAudio(ResourcesDir(), &records_); }
    // Set through its address by the factory call in SetUp; the tests read the log of calls
    // through it.
    std::vector<AudioRecord>* records_ = nullptr;
    std::unique_ptr<Audio> audio_;
};

TEST_F(AudioRecordingTest, FadeOutCompletesOnceWhenItsTimeIsReached) {
    struct Case {
        const char* name;
        double ms;
        bool pausedFirst;
        bool pausedDuringFade;
    };
    const Case cases[] = {
        {"playing", 1000, false, false},
        {"paused, then faded", 1000, true, false},
        {"paused while fading", 1000, false, true},
        {"no time", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counter done;
        // From the second case on this turns the clock back from 9000 to 1000, so the expected
        // times hold only if the backend goes by the latest Update.
        audio_->Update(1000);
        audio_->PlayStream(1, audio_->LoadStream(kLoop), -1, 0, done.Callback());
        if (c.pausedFirst)
            audio_->PauseChannel(1);
        audio_->Update(2000);  // the fade counts from here
        audio_->FadeOutChannel(1, c.ms);
        if (c.pausedDuringFade)
            audio_->PauseChannel(1);
        if (c.ms > 0) {
            // One millisecond early: a fade of 1000 asked at 2000 is still open at 2999 and done
            // at 3000. The case with no time skips this, as its end is due at 2000 itself.
            audio_->Update(2000 + c.ms - 1);
            EXPECT_EQ(done.n, 0);
        }
        audio_->Update(2000 + c.ms);
        EXPECT_EQ(done.n, 1);
        // The play is over, so a new fade has nothing to end; the late Update would show a second
        // completion.
        audio_->FadeOutChannel(1, 10);
        audio_->Update(9000);
        EXPECT_EQ(done.n, 1);
    }
}

TEST_F(AudioRecordingTest, ASecondFadeOutNeitherRepeatsNorPostponesTheEnd) {
    Counter done;
    audio_->Update(0);
    audio_->PlayStream(1, audio_->LoadStream(kLoop), -1, 0, done.Callback());
    audio_->FadeOutChannel(1, 1000);
    audio_->Update(500);
    // Asked at 500, this fade would end at 1500 if it replaced the first. The end must stay at
    // 1000, and the Update at 1500 must not report it again.
    audio_->FadeOutChannel(1, 1000);
    audio_->Update(1000);
    EXPECT_EQ(done.n, 1);
    audio_->Update(1500);
    EXPECT_EQ(done.n, 1);
}

TEST_F(AudioRecordingTest, FadeAskedBeforeTheFirstUpdateCountsFromIt) {
    Counter done;
    audio_->PlayStream(1, audio_->LoadStream(kLoop), -1, 0, done.Callback());
    audio_->FadeOutChannel(1, 1000);
    // The fade was asked before there was any clock, so it starts here and ends at 6000. Counted
    // from 0, it would already be over at this Update.
    audio_->Update(5000);
    EXPECT_EQ(done.n, 0);
    audio_->Update(6000);
    EXPECT_EQ(done.n, 1);
}

TEST_F(AudioRecordingTest, PlaysEndingInOneUpdateCompleteOldestFirst) {
    // Each callback appends its letter, so the string shows the order of delivery. A, S and B come
    // in the order they were started; C loops endlessly and stays out until it is stopped.
    std::string order;
    audio_->Update(0);
    const int loop = audio_->LoadStream(kLoop);
    audio_->PlayStream(1, loop, -1, 0, [&] { order += "A"; });
    audio_->PlaySound(audio_->LoadSound(kBeep), [&] { order += "S"; });
    audio_->PlayStream(1, loop, 0, 0, [&] { order += "B"; });  // replaces A; a finite play ends at once
    audio_->PlayStream(2, loop, -1, 0, [&] { order += "C"; });
    audio_->Update(16);
    EXPECT_EQ(order, "ASB");
    audio_->StopChannel(2);
    audio_->Update(32);
    EXPECT_EQ(order, "ASBC");
}

// A sound holds its channel until the next Update; one more than there are channels takes the
// channel of the oldest.
TEST_F(AudioRecordingTest, SoundsTakeFreeChannelsAndStealTheOldest) {
    audio_->Update(0);
    const int beep = audio_->LoadSound(kBeep);
    // Two more than there are channels, so that stealing happens twice and has to move on from
    // channel 0 to channel 1.
    std::vector<Counter> done(plat::kSoundChannels + 2);
    for (Counter& c : done)
        audio_->PlaySound(beep, c.Callback());
    std::vector<int> channels;
    for (const AudioRecord& r : *records_) {
        if (r.call == "PlaySound")
            channels.push_back(r.channel);
    }
    std::vector<int> expected;
    for (int i = 0; i < plat::kSoundChannels; ++i)
        expected.push_back(i);
    expected.push_back(0);
    expected.push_back(1);
    EXPECT_EQ(channels, expected);
    // The two sounds that lost their channels and those that kept them all complete here, once
    // each.
    audio_->Update(16);
    for (const Counter& c : done)
        EXPECT_EQ(c.n, 1);
    // That Update freed the channels, so the search for a free one starts at 0 again.
    audio_->PlaySound(beep, nullptr);
    EXPECT_EQ(records_->back().channel, 0);
}

TEST_F(AudioRecordingTest, RecordsEveryCallWithItsArguments) {
    audio_->Update(1000);
    const int stream = audio_->LoadStream(kLoop);
    EXPECT_EQ(audio_->LoadSound(kMissing), 0);
    const int sound = audio_->LoadSound(kBeep);
    EXPECT_NE(stream, 0);
    EXPECT_NE(sound, 0);
    EXPECT_NE(sound, stream);
    audio_->Update(1500);
    audio_->PlayStream(1, stream, -1, 250, nullptr);
    audio_->FadeChannelVolume(1, 0.2, 700);
    audio_->SetChannelVolume(1, 1);
    audio_->PauseChannel(1);
    audio_->ResumeChannel(1);
    audio_->FadeOutChannel(1, 1000);
    audio_->StopChannel(1);
    audio_->PlaySound(sound, nullptr);
    audio_->DisposeStream(stream);

    // One row per logged call, with 0 or an empty string where a call has no such argument. For
    // PlayStream, value holds the loop count and ms the fade-in; for the volume calls, value is
    // the volume. Update leaves no row, but its time shows in atMs: 1000 for the loads, 1500 for
    // the rest. A failed load is logged too, with handle 0.
    struct Expected {
        const char* call;
        std::string file;
        int channel, handle;
        double value, ms, atMs;
    };
    const Expected expected[] = {
        {"LoadStream", kLoop, 0, stream, 0, 0, 1000},    {"LoadSound", kMissing, 0, 0, 0, 0, 1000},
        {"LoadSound", kBeep, 0, sound, 0, 0, 1000},      {"PlayStream", kLoop, 1, stream, -1, 250, 1500},
        {"FadeChannelVolume", "", 1, 0, 0.2, 700, 1500}, {"SetChannelVolume", "", 1, 0, 1, 0, 1500},
        {"PauseChannel", "", 1, 0, 0, 0, 1500},          {"ResumeChannel", "", 1, 0, 0, 0, 1500},
        {"FadeOutChannel", "", 1, 0, 0, 1000, 1500},     {"StopChannel", "", 1, 0, 0, 0, 1500},
        {"PlaySound", kBeep, 0, sound, 0, 0, 1500},      {"DisposeStream", kLoop, 0, stream, 0, 0, 1500},
    };
    // Must be an ASSERT: the loop indexes expected by the size of the log and would run past its
    // end if the log were longer.
    ASSERT_EQ(records_->size(), std::size(expected));
    for (size_t i = 0; i < records_->size(); ++i) {
        const AudioRecord& r = (*records_)[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.call);
        EXPECT_EQ(r.call, e.call);
        EXPECT_EQ(r.file, e.file);
        EXPECT_EQ(r.channel, e.channel);
        EXPECT_EQ(r.handle, e.handle);
        EXPECT_DOUBLE_EQ(r.value, e.value);
        EXPECT_DOUBLE_EQ(r.ms, e.ms);
        EXPECT_DOUBLE_EQ(r.atMs, e.atMs);
    }
}

// ---- The mixer on real (dummy-driver) time ----

class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override { audio_ = MakeAudio(Backend::MIXER); }

    double NowMs() const {
        return 1000 +
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }
    // Updates with the real clock until done() or maxMs have passed; the time it took.
    double Poll(const std::function<bool()>& done, double maxMs) {
        const double from = NowMs();
        while (true) {
            audio_->Update(NowMs());
            if ((done && done()) || NowMs() - from >= maxMs) {
                return NowMs() - from;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::unique_ptr<Audio> audio_;
};

TEST_F(AudioMixerTest, OverlappingSoundsEachCompleteOnce) {
    const int beep = audio_->LoadSound(kBeep);
    ASSERT_NE(beep, 0);
    Counter first, second;
    audio_->Update(NowMs());
    audio_->PlaySound(beep, first.Callback());
    audio_->PlaySound(beep, second.Callback());
    EXPECT_EQ(first.n + second.n, 0);
    const double took = Poll([&] { return first.n > 0 && second.n > 0; }, 2000);
    // A timeout would pass this lower bound as well; the counts below are what prove that both
    // sounds completed.
    EXPECT_GE(took, 50);  // SDL mixes a buffer or two ahead of the clock
    Poll(nullptr, 60);
    EXPECT_EQ(first.n, 1);
    EXPECT_EQ(second.n, 1);
}

// A finite play ends by itself after loops + 1 plays of the track.
TEST_F(AudioMixerTest, FinitePlayCompletesOnceAtItsEnd) {
    Counter done;
    audio_->Update(NowMs());
    audio_->PlayStream(1, audio_->LoadStream(kShort), 1, 0, done.Callback());
    const double took = Poll([&] { return done.n > 0; }, 2000);
    EXPECT_GE(took, 140);  // two plays of 100 ms; one would end near 90
    Poll(nullptr, 60);
    EXPECT_EQ(done.n, 1);
}

TEST_F(AudioMixerTest, FadeOutCompletesOnceAlsoWhenPaused) {
    struct Case {
        const char* name;
        bool pausedFirst;
        bool pausedDuringFade;
    };
    const Case cases[] = {
        {"playing", false, false},
        // SDL_mixer holds a paused fade where it is; the completion must come anyway.
        {"paused, then faded", true, false},
        {"paused while fading", false, true},
    };
    const int loop = audio_->LoadStream(kLoop);
    ASSERT_NE(loop, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counter done;
        audio_->Update(NowMs());
        audio_->PlayStream(1, loop, -1, 0, done.Callback());
        Poll(nullptr, 30);
        if (c.pausedFirst)
            audio_->PauseChannel(1);
        audio_->FadeOutChannel(1, 100);
        if (c.pausedDuringFade)
            audio_->PauseChannel(1);
        const double took = Poll([&] { return done.n > 0; }, 1000);
        EXPECT_GE(took, 50);
        // Also catches a completion that never came, since Poll would then return 1000 or more.
        EXPECT_LT(took, 900);  // well before the track itself would have ended
        audio_->FadeOutChannel(1, 10);
        Poll(nullptr, 40);
        EXPECT_EQ(done.n, 1);
    }
}

// One sound more than there are channels: the first gives way and completes on the next Update.
TEST_F(AudioMixerTest, ASoundPastTheLastChannelStealsTheOldest) {
    const int beep = audio_->LoadSound(kBeep);
    ASSERT_NE(beep, 0);
    std::vector<Counter> done(plat::kSoundChannels + 1);
    audio_->Update(NowMs());
    for (Counter& c : done)
        audio_->PlaySound(beep, c.Callback());
    // Follows the plays almost at once, so the 100 ms sounds are still running and only the one
    // that lost its channel is due.
    audio_->Update(NowMs());
    EXPECT_EQ(done[0].n, 1);
    EXPECT_EQ(done[1].n, 0);
    EXPECT_EQ(done.back().n, 0);
    Poll([&] { return done.back().n > 0 && done[1].n > 0; }, 2000);
    Poll(nullptr, 60);
    for (const Counter& c : done)
        EXPECT_EQ(c.n, 1);
}

// The fade-out's envelope is not the channel volume: setting the volume does not end or undo it.
TEST_F(AudioMixerTest, SettingTheVolumeDuringAFadeOutKeepsIt) {
    Counter done;
    audio_->Update(NowMs());
    audio_->PlayStream(1, audio_->LoadStream(kLoop), -1, 0, done.Callback());
    Poll(nullptr, 30);
    audio_->FadeOutChannel(1, 200);
    Poll(nullptr, 50);
    audio_->SetChannelVolume(1, 1);
    audio_->FadeChannelVolume(1, 1, 50);
    audio_->FadeOutChannel(1, 5000);  // changes nothing
    // About 150 ms of the first fade are left. If a volume call had cancelled it, or the 5000 ms
    // fade had replaced it, the endless track would play on and Poll would run to its 2000 ms
    // limit.
    const double took = Poll([&] { return done.n > 0; }, 2000);
    EXPECT_LT(took, 400);
    Poll(nullptr, 40);
    EXPECT_EQ(done.n, 1);
}

TEST_F(AudioMixerTest, DestructionDeliversNothing) {
    bool called = false;
    audio_->Update(NowMs());
    audio_->PlayStream(1, audio_->LoadStream(kLoop), -1, 0, [&] { called = true; });
    audio_->PlaySound(audio_->LoadSound(kBeep), [&] { called = true; });
    // Leaves the stream with a completion that is due but undelivered, while the sound is still
    // playing. Destroying the backend must drop both kinds.
    audio_->StopChannel(1);
    audio_.reset();
    EXPECT_FALSE(called);
}

// Without a device the game must go on silent, with the recording backend's timing.
TEST(AudioMixerFallbackTest, FallsBackToSilenceWithOneWarning) {
    struct Case {
        const char* name;
        const char* driver;
        bool anotherOpen;
    };
    const Case cases[] = {
        {"no such driver", "no-such-driver", false},
        {"device already held", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* before = std::getenv("SDL_AUDIODRIVER");
        // Copied into a string because setenv may invalidate the pointer that getenv returned.
        const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
        if (c.driver)
            setenv("SDL_AUDIODRIVER", c.driver, 1);
        std::string firstWarning, warning;
        // Lives to the end of the case, so in the second case the device is still held when the
        // next mixer asks for it.
        auto first = c.anotherOpen ? plat::CreateMixerAudio(ResourcesDir(), firstWarning) : nullptr;
        auto audio = plat::CreateMixerAudio(ResourcesDir(), warning);
        // Put back before any check: a failing ASSERT leaves the test at once, and the changed
        // driver would then reach the tests that run later.
        if (saved) {
            setenv("SDL_AUDIODRIVER", saved->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
        EXPECT_EQ(firstWarning, "");
        ASSERT_NE(audio, nullptr);
        EXPECT_NE(warning, "");
        EXPECT_EQ(warning.find('\n'), std::string::npos);

        Counter done;
        audio->Update(0);
        audio->PlayStream(1, audio->LoadStream(kLoop), -1, 0, done.Callback());
        audio->FadeOutChannel(1, 100);
        // No real time needs to pass: the fade asked at 0 ends when the clock given to Update says
        // 100, as in the recording backend.
        audio->Update(100);
        EXPECT_EQ(done.n, 1);
    }
}

}  // namespace
