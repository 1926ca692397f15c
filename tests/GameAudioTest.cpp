// The music and sound-effect managers on the recording audio (a made-up clock, every call logged),
// and once through the real mixer on SDL's dummy driver with the built files.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Code/Managers/MusicManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Platform/Platform.h"

#ifndef GAME_TEST_RESOURCES
// Keeps the file compiling when the build passes no folder; the mixer test hands this value to
// both the platform config and the mixer audio.
#define GAME_TEST_RESOURCES ""
#endif

namespace {

namespace fs = std::filesystem;

// No video and no input: these tests only need the platform's audio.
class NoMedia final : public plat::MediaInfo {
public:
    // No picture or mask is ever found and text measures zero, so a result here can't depend on
    // fonts or image files.
    std::optional<plat::ImageSize> ProbeImage(const std::string&) override { return std::nullopt; }
    double MeasureText(const std::string&, const std::string&, double) override { return 0; }
    double LineHeight(const std::string&, double) override { return 0; }
    std::optional<plat::MaskInfo> ProbeMask(const std::string&) override { return std::nullopt; }
};

// The least a Platform needs beside its audio: a fixed 320 by 480 screen, no input events and a
// Present that draws nothing. Screenshots report failure, because none is taken.
class NoVideoBackend final : public plat::Backend {
public:
    bool IsHeadless() const override { return true; }
    int ScreenWidth() const override { return 320; }
    int ScreenHeight() const override { return 480; }
    // This clock stands still on purpose. The tests drive audio time themselves by passing
    // milliseconds to the audio's Update.
    double NowMs() override { return 0; }
    void BeginFrame() override {}
    void PollInput(std::vector<plat::InputEvent>&) override {}
    void Present(plat::DisplayList&) override {}
    bool SaveScreenshot(plat::DisplayList&, const std::string&) override { return false; }
    // The reference points into this object, so it is valid only as long as the backend, which the
    // Platform takes over through a unique_ptr.
    plat::MediaInfo& Media() override { return media_; }

private:
    NoMedia media_;
};

// A resources folder holding every track and sound file except the ones named; the recording audio
// only asks whether a file is there.
class ResourcesFolder {
public:
    // Entries in missing must equal the managers' table paths exactly, such as
    // "Music/Movement2.ogg"; a misspelt one leaves the file in place and the case then tests
    // nothing.
    explicit ResourcesFolder(const std::vector<std::string>& missing = {}) {
        // The process id keeps test processes running side by side apart, and the serial keeps
        // apart the folders made within one process, as when a test builds a new one for each
        // case.
        static int serial = 0;
        dir_ = fs::temp_directory_path() /
               ("game_audio_managers_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
        auto write = [&](const char* name) {
            // The null check has to come first: the path tables may hold an empty slot, and
            // comparing a std::string with a null pointer is undefined.
            if (!name || std::find(missing.begin(), missing.end(), name) != missing.end()) {
                return;
            }
            // An ofstream creates no directories, so "Music" or "Sounds" must exist before the
            // file is opened.
            fs::create_directories((dir_ / name).parent_path());
            std::ofstream(dir_ / name) << "x";
        };
        for (const char* path : MusicManager::_m_vTrackPaths) {
            write(path);
        }
        for (const char* path : SoundEffectsManager::_m_vSoundEffectPaths) {
            write(path);
        }
    }
    // Uses the error_code form of remove_all, so a failed removal is ignored instead of throwing
    // out of a destructor, which would end the test program.
    ~ResourcesFolder() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

// Fresh managers on a platform with recording audio. Log() tells the calls since the last Log() as
// "ms call:argument" strings, with files by their base name.
class GameAudio {
public:
    // Order matters: the files are written before the audio is created on their folder,
    // CreateRecordingAudio points records_ at its log, and the managers come once the platform
    // stands. At(0) then sets the clock to the zero that the first log entries show.
    explicit GameAudio(const std::vector<std::string>& missing = {}) : files_(missing) {
        plat::PlatformConfig config;
        config.resourcesDir = files_.Dir();
        platform_ = std::make_unique<plat::Platform>(config, std::make_unique<NoVideoBackend>(),
                                                     plat::CreateRecordingAudio(files_.Dir(), &records_));
        MusicManager::CreateInstance();
        SoundEffectsManager::CreateInstance();
        At(0);
    }
    // The managers go in the body, while the platform is still alive. The members follow in
    // reverse order of declaration, so the platform is gone before its resources folder is
    // deleted.
    ~GameAudio() {
        SoundEffectsManager::DestroyInstance();
        MusicManager::DestroyInstance();
    }

    // Reads Instance on each call instead of keeping a reference, so a test that creates another
    // manager midway gets the current one.
    MusicManager& Music() { return *MusicManager::Instance; }
    SoundEffectsManager& Sounds() { return *SoundEffectsManager::Instance; }
    // Moves the audio clock, and with it whatever has fallen due. A fade of 1000 ms begun at 100
    // is finished by At(1100) and not by At(1099).
    void At(double ms) { platform_->GetAudio().Update(ms); }

    // seen_ stays where the last call stopped, so a test can check one phase at a time. Each
    // record becomes one string: a PlayStream of "Music/Title.ogg" at 0 ms reads "0 play:Title".
    // Load records are passed over but still counted as seen.
    std::vector<std::string> Log() {
        std::vector<std::string> log;
        for (; seen_ < records_->size(); ++seen_) {
            const plat::AudioRecord& r = (*records_)[seen_];
            const std::string name = fs::path(r.file).stem().string();
            const std::string at = std::to_string(static_cast<int>(r.atMs)) + " ";
            char number[64];
            if (r.call == "LoadStream" || r.call == "LoadSound") {
                continue;  // seen in the plays that follow
            } else if (r.call == "PlayStream") {
                // Checks what the short strings leave out. They are EXPECTs because an ASSERT
                // returns without a value, which doesn't compile in a function that returns a
                // vector.
                EXPECT_EQ(r.channel, 1);
                EXPECT_EQ(r.value, -1) << "music loops forever";
                EXPECT_EQ(r.ms, 0) << "music starts at full volume";
                log.push_back(at + "play:" + name);
            } else if (r.call == "FadeOutChannel") {
                EXPECT_EQ(r.channel, 1);
                // %g drops trailing zeros, so 1000.0 prints as "1000" and 0.2 as "0.2", which
                // keeps the expected strings short.
                std::snprintf(number, sizeof number, "%g", r.ms);
                log.push_back(at + "fadeout:" + number);
            } else if (r.call == "DisposeStream") {
                log.push_back(at + "dispose:" + name);
            } else if (r.call == "SetChannelVolume") {
                std::snprintf(number, sizeof number, "%g", r.value);
                log.push_back(at + "volume:" + number);
            } else if (r.call == "FadeChannelVolume") {
                // Target volume, then duration in milliseconds. The manager takes seconds, so
                // FadeVolume(0.2, 0.7) is expected as "fade:0.2/700".
                std::snprintf(number, sizeof number, "%g/%g", r.value, r.ms);
                log.push_back(at + "fade:" + number);
            } else if (r.call == "PauseChannel") {
                log.push_back(at + "pause");
            } else if (r.call == "ResumeChannel") {
                log.push_back(at + "resume");
            } else if (r.call == "PlaySound") {
                // A play without a file has an empty name and is told as "none". The number after
                // the @ is the channel, which the tests of overlapping sounds rely on.
                log.push_back(at + "sound:" + (name.empty() ? "none" : name) + "@" +
                              std::to_string(r.channel));
            } else {
                // A call with no form of its own is logged under its bare name, so an unexpected
                // one breaks the comparison instead of passing unnoticed.
                log.push_back(at + r.call);
            }
        }
        return log;
    }
    // The whole list from the start, loads included; reading it does not move the position of
    // Log().
    const std::vector<plat::AudioRecord>& Records() const { return *records_; }

private:
    // Declared before platform_ so that it is destroyed after it.
    ResourcesFolder files_;
    std::vector<plat::AudioRecord>* records_ = nullptr;
    size_t seen_ = 0;
    std::unique_ptr<plat::Platform> platform_;
};

using Log = std::vector<std::string>;

// ---- Music ----

// Each case runs a script of calls at given clock times and expects the audio calls in order.
TEST(MusicManagerTest, SwitchesFadesAndCues) {
    // The clock is moved to ms first and the call made afterwards, so a fade that ends at that
    // very time has completed before the call.
    struct Step {
        double ms;
        std::function<void(MusicManager&)> call;
    };
    struct Case {
        const char* name;
        std::vector<std::string> missing;
        std::vector<Step> steps;
        Log expected;
        // The track the manager has settled on, which can be ahead of what is heard: the first
        // case ends as Movement2 begins to fade, with MOVEMENT_1 already current.
        MusicManager::MusicTrack trackAfter;
    };
    // Captures the area by value, because the returned function runs long after this parameter is
    // gone.
    auto area = [](int a) { return [a](MusicManager& m) { m.OnEnterArea(a); }; };
    auto menu = [](MusicManager& m) { m.OnEnterMainMenu(); };
    auto music = [](bool on) { return [on](MusicManager& m) { m.SetMusicEnabled(on); }; };
    auto nothing = [](MusicManager&) {};
    // In the first case area 7 at 100 ms begins a 1000 ms fade. At 1099 nothing has happened yet;
    // at 1100 the old stream is disposed, the channel volume goes back to 1 and Movement2 plays.
    // The volume step matters because the channel has just been faded to silence. Area 8 shares
    // the track of area 7, so it logs nothing.
    const Case cases[] = {
        {"areas 6 to 7 fade, 7 to 8 changes nothing",
         {},
         {{0, area(6)}, {100, area(7)}, {1099, nothing}, {1100, nothing}, {1200, area(8)}, {1300, area(6)}},
         {"0 play:Movement1", "100 fadeout:1000", "1100 dispose:Movement1", "1100 volume:1",
          "1100 play:Movement2", "1300 fadeout:1000"},
         MusicManager::MOVEMENT_1},
        {"three switches within one fade start only the last",
         {},
         {{0, menu}, {10, area(1)}, {200, area(7)}, {400, area(12)}, {1010, nothing}},
         {"0 play:Title", "10 fadeout:1000", "200 fadeout:1000", "400 fadeout:1000", "1010 dispose:Title",
          "1010 volume:1", "1010 play:Movement3"},
         MusicManager::MOVEMENT_3},
        {"the main menu restarts the title",
         {},
         {{0, menu}, {10, menu}, {1010, nothing}},
         {"0 play:Title", "10 fadeout:1000", "1010 dispose:Title", "1010 volume:1", "1010 play:Title"},
         MusicManager::TITLE},
        {"fade to a game: the first track starts at once at full volume",
         {},
         {{0, menu},
          {100, [](MusicManager& m) { m.FadeVolume(0.2, 0.7); }},
          {800, [](MusicManager& m) { m.OnFadeOutLoadText(); }},
          {1300, [](MusicManager& m) { m.SetVolume(1); }},
          {1799, nothing},
          {1800, nothing},
          {1900, area(1)}},
         {"0 play:Title", "100 fade:0.2/700", "800 fadeout:1000", "1300 volume:1", "1800 dispose:Title",
          "1800 volume:1", "1900 play:Movement1"},
         MusicManager::MOVEMENT_1},
        {"a trial is silent, the title comes back from its start",
         {},
         {{0, menu},
          {100, [](MusicManager& m) { m.FadeVolume(0, 1); }},
          {5000,
           [](MusicManager& m) {
               // Both calls fall at 5000 ms and are logged in this order. Entering the menu fades
               // the title out although it is already the current track, and it begins again at
               // 6000.
               m.FadeVolume(1, 1);
               m.OnEnterMainMenu();
           }},
          {6000, nothing}},
         {"0 play:Title", "100 fade:0/1000", "5000 fade:1/1000", "5000 fadeout:1000", "6000 dispose:Title",
          "6000 volume:1", "6000 play:Title"},
         MusicManager::TITLE},
        {"music off at start-up: nothing plays, switching it on starts the title",
         {},
         {{0, music(false)}, {0, menu}, {2000, nothing}, {3000, music(true)}},
         {"3000 play:Title"},
         MusicManager::TITLE},
        {"off fades out, on again starts the track from its beginning",
         {},
         {{0, area(12)}, {100, music(false)}, {1100, nothing}, {1500, music(true)}},
         {"0 play:Movement3", "100 fadeout:1000", "1100 dispose:Movement3", "1100 volume:1",
          "1500 play:Movement3"},
         MusicManager::MOVEMENT_3},
        {"off and on within one fade starts the track once, when it ends",
         {},
         {{0, menu}, {100, music(false)}, {400, music(true)}, {500, music(true)}, {1100, nothing}},
         {"0 play:Title", "100 fadeout:1000", "1100 dispose:Title", "1100 volume:1", "1100 play:Title"},
         MusicManager::TITLE},
        {"switches while off are remembered",
         {},
         {{0, menu}, {100, music(false)}, {300, area(7)}, {1100, nothing}, {2000, music(true)}},
         {"0 play:Title", "100 fadeout:1000", "1100 dispose:Title", "1100 volume:1", "2000 play:Movement2"},
         MusicManager::MOVEMENT_2},
        {"no track: the load text fade leaves the channel silent",
         {},
         {{0, menu}, {10, [](MusicManager& m) { m.OnFadeOutLoadText(); }}, {1010, nothing}, {2000, nothing}},
         {"0 play:Title", "10 fadeout:1000", "1010 dispose:Title", "1010 volume:1"},
         MusicManager::NO_TRACK},
        {"a missing track is silence, and the next switch starts at once",
         {"Music/Movement2.ogg"},
         {{0, area(6)}, {10, area(7)}, {1010, nothing}, {1100, area(12)}},
         {"0 play:Movement1", "10 fadeout:1000", "1010 dispose:Movement1", "1010 volume:1",
          "1100 play:Movement3"},
         MusicManager::MOVEMENT_3},
        {"areas outside the climb change nothing",
         {},
         {{0, area(3)}, {10, area(0)}, {20, area(22)}, {30, area(-1)}, {2000, nothing}},
         {"0 play:Movement1"},
         MusicManager::MOVEMENT_1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that clock, managers and log all start afresh.
        GameAudio audio(c.missing);
        for (const Step& step : c.steps) {
            audio.At(step.ms);
            step.call(audio.Music());
        }
        EXPECT_EQ(audio.Log(), c.expected);
        EXPECT_EQ(audio.Music()._m_nCurrentTrack, c.trackAfter);
    }
}

TEST(MusicManagerTest, EveryAreaPlaysItsBandsTrack) {
    const struct {
        int first, last;
        const char* file;
    } bands[] = {{1, 6, "Movement1"}, {7, 11, "Movement2"}, {12, 21, "Movement3"}};
    for (const auto& band : bands) {
        for (int area = band.first; area <= band.last; ++area) {
            SCOPED_TRACE(area);
            // One fixture per area is needed: on a shared manager area 2 after area 1 would log
            // nothing, since their track is already playing.
            GameAudio audio;
            audio.Music().OnEnterArea(area);
            EXPECT_EQ(audio.Log(), Log{std::string("0 play:") + band.file});
        }
    }
}

TEST(MusicManagerTest, PauseAndResumeOnlyWhileAStreamIsLoaded) {
    struct Case {
        const char* name;
        std::vector<std::string> missing;
        std::function<void(MusicManager&)> before;
        Log expected;
    };
    const Case cases[] = {
        {"playing",
         {},
         [](MusicManager& m) { m.OnEnterMainMenu(); },
         {"0 play:Title", "0 pause", "0 resume"}},
        {"fading out",
         {},
         [](MusicManager& m) {
             m.OnEnterMainMenu();
             // The stream stays loaded until its fade ends at 1000 ms, and the clock is still at
             // 0, so pause and resume must still reach the channel.
             m.OnFadeOutLoadText();
         },
         {"0 play:Title", "0 fadeout:1000", "0 pause", "0 resume"}},
        {"nothing started", {}, [](MusicManager&) {}, {}},
        {"music off",
         {},
         [](MusicManager& m) {
             // Switched off before the menu is entered, so no stream is ever opened and there is
             // nothing to pause.
             m.SetMusicEnabled(false);
             m.OnEnterMainMenu();
         },
         {}},
        {"the track's file is missing",
         {"Music/Title.ogg"},
         [](MusicManager& m) { m.OnEnterMainMenu(); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameAudio audio(c.missing);
        c.before(audio.Music());
        audio.Music().OnPauseGame();
        audio.Music().OnResumeGame();
        EXPECT_EQ(audio.Log(), c.expected);
    }
}

// Without a platform (unit tests of other parts) every call only moves the state.
TEST(MusicManagerTest, WithoutAPlatformNothingBreaks) {
    // A platform left over from another test would receive these calls, and the checks below would
    // no longer show the case without one.
    ASSERT_FALSE(plat::Platform::HasInstance());
    MusicManager::CreateInstance();
    MusicManager& m = *MusicManager::Instance;
    m.OnEnterMainMenu();
    m.OnEnterArea(9);
    m.FadeVolume(0, 1);
    m.SetVolume(1);
    m.OnPauseGame();
    m.OnResumeGame();
    m.SetMusicEnabled(false);
    m.SetMusicEnabled(true);
    EXPECT_EQ(m._m_nCurrentTrack, MusicManager::MOVEMENT_2);
    // Area 9 lies in the band 7 to 11, so the state moves to MOVEMENT_2, while the handle stays 0
    // because no stream could be opened.
    EXPECT_EQ(m._m_pBackgroundMusicHandle, 0);
    MusicManager::DestroyInstance();

    SoundEffectsManager::CreateInstance();
    SoundEffectsManager::Instance->Init();
    int done = 0;
    SoundEffectsManager::Instance->PlaySoundEffect(SoundEffectsManager::SPRING, [&] { ++done; });
    // With no audio to report an end, the completion runs inside the call itself; a caller waiting
    // for it is not left hanging.
    EXPECT_EQ(done, 1);
    SoundEffectsManager::DestroyInstance();
}

// A completion that reaches a newer manager (or comes after it is gone) starts nothing.
TEST(MusicManagerTest, AStaleCompletionStartsNothing) {
    GameAudio audio;
    audio.Music().OnEnterMainMenu();
    audio.Music().OnEnterArea(7);
    // The title's fade, begun at 0 ms, is still running when the new manager is created. Its end
    // at 1000 must neither start Movement2 nor touch the new manager, so the log stops at the
    // fadeout even at 2000.
    MusicManager::CreateInstance()->SetMusicEnabled(true);
    audio.At(2000);
    EXPECT_EQ(audio.Log(), (Log{"0 play:Title", "0 fadeout:1000"}));
}

// ---- Sound effects ----

TEST(SoundEffectsManagerTest, InitLoadsTheElevenSoundsOnce) {
    GameAudio audio;
    audio.Sounds().Init();
    // The second Init must load nothing: a repeat would show as further entries in the list below.
    audio.Sounds().Init();
    std::vector<std::string> loaded;
    for (const plat::AudioRecord& r : audio.Records()) {
        if (r.call == "LoadSound") {
            EXPECT_NE(r.handle, 0) << r.file;
            loaded.push_back(r.file);
        }
    }
    const std::vector<std::string> expected = {
        "Sounds/Spring.ogg",
        "Sounds/Alarm.ogg",
        "Sounds/FloorCrumble.ogg",
        "Sounds/BlockBreak.ogg",
        "Sounds/BlockHit.ogg",
        "Sounds/LadderSnap.ogg",
        "Sounds/BallBounce.ogg",
        "Sounds/Teleport.ogg",
        "Sounds/Switch.ogg",
        "Sounds/NightmareDestroy.ogg",
        "Sounds/DirectionalBooster.ogg",
    };
    EXPECT_EQ(loaded, expected);
    // Twelve entries for eleven files, since ids index the vector directly and the sounds begin at
    // 1.
    ASSERT_EQ(audio.Sounds()._m_vSoundEffectHandles.size(), 12u);
}

// Plays overlap on free channels; past the last channel the oldest sound gives way. Every
// completion comes once, between frames.
TEST(SoundEffectsManagerTest, PlaysOverlapOnFreeChannelsAndTheOldestIsStolen) {
    GameAudio audio;
    audio.Sounds().Init();
    audio.At(100);
    // One counter per play, with one play more than there are channels. Counting, rather than
    // setting a flag, shows a completion that comes twice.
    std::vector<int> done(plat::kSoundChannels + 1, 0);
    for (int i = 0; i <= plat::kSoundChannels; ++i) {
        // The alarm is the second play, so the log can tell channel 1 from the rest.
        audio.Sounds().PlaySoundEffect(i == 1 ? SoundEffectsManager::ALARM : SoundEffectsManager::SPRING,
                                       [&done, i] { ++done[i]; });
    }
    // Even the sound that gave way has not completed yet; completions wait for the next Update and
    // never run inside PlaySoundEffect while a sound is played.
    EXPECT_EQ(done, std::vector<int>(plat::kSoundChannels + 1, 0));
    Log expected;
    for (int i = 0; i < plat::kSoundChannels; ++i) {
        expected.push_back(std::string("100 sound:") + (i == 1 ? "Alarm" : "Spring") + "@" +
                           std::to_string(i));
    }
    // The extra play lands on channel 0, which held the oldest sound.
    expected.push_back("100 sound:Spring@0");
    EXPECT_EQ(audio.Log(), expected);
    audio.At(116);
    audio.At(132);
    EXPECT_EQ(done, std::vector<int>(plat::kSoundChannels + 1, 1));
    // All channels are free again.
    audio.Sounds().PlaySoundEffect(SoundEffectsManager::TELEPORT);
    EXPECT_EQ(audio.Log(), Log{"132 sound:Teleport@0"});
}

TEST(SoundEffectsManagerTest, SoundOffPlaysNothingAndCompletesAtOnce) {
    GameAudio audio;
    audio.Sounds().Init();
    audio.Sounds().SetSoundEnabled(false);
    int done = 0;
    audio.Sounds().PlaySoundEffect(SoundEffectsManager::ALARM, [&] { ++done; });
    audio.Sounds().PlaySoundEffect(SoundEffectsManager::SPRING);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(audio.Log(), Log{});
    // The completion already came during the call, so a later update must not deliver it again.
    audio.At(50);
    EXPECT_EQ(done, 1);

    audio.Sounds().SetSoundEnabled(true);
    audio.Sounds().PlaySoundEffect(SoundEffectsManager::ALARM, [&] { ++done; });
    // With sound on the completion is held back: the count stays at 1 until the update at 66 ms
    // raises it to 2.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(audio.Log(), Log{"50 sound:Alarm@0"});
    audio.At(66);
    EXPECT_EQ(done, 2);
}

TEST(SoundEffectsManagerTest, MissingFilesAndUnknownIdsAreSilence) {
    GameAudio audio({"Sounds/Alarm.ogg"});
    audio.Sounds().Init();
    EXPECT_EQ(audio.Sounds()._m_vSoundEffectHandles[SoundEffectsManager::ALARM], 0);
    int done = 0;
    audio.Sounds().PlaySoundEffect(SoundEffectsManager::ALARM, [&] { ++done; });
    EXPECT_EQ(done, 0);  // silence keeps the timing of a sound
    // The play still goes out without a sound and takes a channel, which is why its completion
    // arrives with the update at 16 ms and not at once.
    EXPECT_EQ(audio.Log(), Log{"0 sound:none@0"});
    audio.At(16);
    EXPECT_EQ(done, 1);
    audio.Sounds().PlaySoundEffect(SoundEffectsManager::NO_SOUND, [&] { ++done; });
    // 12 is the first index past the end of the handle table. This id and NO_SOUND complete within
    // the call and never reach the audio, so done goes from 1 to 3 without an update.
    audio.Sounds().PlaySoundEffect(static_cast<SoundEffectsManager::SoundEffectId>(12), [&] { ++done; });
    EXPECT_EQ(done, 3);
    EXPECT_EQ(audio.Log(), Log{});
}

// ---- Through the real mixer, with the built files ----

TEST(GameAudioMixerTest, TheBuiltTracksSwitchAndTheSoundsPlay) {
    using Clock = std::chrono::steady_clock;
    std::string warning;
    plat::PlatformConfig config;
    config.resourcesDir = GAME_TEST_RESOURCES;
    plat::Platform platform(config, std::make_unique<NoVideoBackend>(),
                            plat::CreateMixerAudio(GAME_TEST_RESOURCES, warning));
    // Stops here if the mixer audio reported a problem. No manager exists yet, so leaving early
    // leaves none behind.
    ASSERT_EQ(warning, "");
    const Clock::time_point start = Clock::now();
    auto nowMs = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    // Updates on the real clock until done() or maxMs; the time it took.
    auto poll = [&](const std::function<bool()>& done, double maxMs) {
        const double from = nowMs();
        // An empty done means waiting out the full maxMs; it is tested first because calling an
        // empty std::function throws.
        while (!(done && done()) && nowMs() - from < maxMs) {
            // Completions are delivered by Update, so sleeping alone would never bring the awaited
            // change.
            platform.GetAudio().Update(nowMs());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return nowMs() - from;
    };
    platform.GetAudio().Update(nowMs());

    MusicManager& music = *MusicManager::CreateInstance();
    SoundEffectsManager& sounds = *SoundEffectsManager::CreateInstance();
    sounds.Init();
    for (int id = 1; id <= SoundEffectsManager::NUM_SOUNDS; ++id) {
        EXPECT_NE(sounds._m_vSoundEffectHandles[id], 0) << SoundEffectsManager::_m_vSoundEffectPaths[id];
    }

    music.OnEnterMainMenu();
    const int title = music._m_pBackgroundMusicHandle;
    EXPECT_NE(title, 0);
    poll(nullptr, 100);
    music.OnEnterArea(7);
    // A second switch within the same fade: only the track of area 12 may start, and the fade must
    // not begin over.
    music.OnEnterArea(12);
    // A handle other than the title's could also be 0, so the check below makes sure that a new
    // stream was really opened.
    const double took = poll([&] { return music._m_pBackgroundMusicHandle != title; }, 3000);
    // The fade lasts 1000 ms nominally. The lower bound allows for a little timing slack, and the
    // upper one rules out two full fades in a row.
    EXPECT_GE(took, 900);
    EXPECT_LT(took, 2000);
    EXPECT_NE(music._m_pBackgroundMusicHandle, 0);
    EXPECT_EQ(music._m_nCurrentTrack, MusicManager::MOVEMENT_3);
    music.OnPauseGame();
    music.OnResumeGame();

    // More springs than channels: the first gives way at once, the rest end by themselves.
    std::vector<int> done(plat::kSoundChannels + 1, 0);
    for (int i = 0; i <= plat::kSoundChannels; ++i) {
        sounds.PlaySoundEffect(SoundEffectsManager::SPRING, [&done, i] { ++done[i]; });
    }
    platform.GetAudio().Update(nowMs());
    // One update is enough to report the spring that lost its channel, while the second one is
    // still sounding.
    EXPECT_EQ(done[0], 1);
    EXPECT_EQ(done[1], 0);
    // Only counters at exactly 1 are counted, so a sound that completed twice lets the wait run
    // out and fails the comparison after it. The cast avoids comparing signed with unsigned.
    poll([&] { return std::count(done.begin(), done.end(), 1) == static_cast<long>(done.size()); }, 3000);
    EXPECT_EQ(done, std::vector<int>(plat::kSoundChannels + 1, 1));

    // The managers must go before the local platform does at the end of the scope.
    SoundEffectsManager::DestroyInstance();
    MusicManager::DestroyInstance();
}

}  // namespace
