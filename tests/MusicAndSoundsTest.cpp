// The music and the sound effects: the MIDI writer's bytes, the written scores as music (sections,
// phrases, chords under the melody, rising energy), the synthesized effects, and the built .ogg
// files as the game will hear them.

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Code/Platform/Audio.h"
#include "tools/audiogen/Effects.h"
#include "tools/audiogen/Midi.h"
#include "tools/audiogen/OggEncode.h"
#include "tools/audiogen/Score.h"

namespace {

using audiogen::Effect;
using audiogen::MidiEvent;
using audiogen::Note;
using audiogen::Song;

// Follows the audio from its source to the shipped files: exact MIDI bytes for small inputs,
// musical rules over the composed songs, signal measurements on the synthesized effects, then the
// decoded .ogg files under GAME_TEST_RESOURCES. Songs and effects are made once per fixture and
// shared read-only through static pointers. kTracks and kEffectLengths tie the stages together,
// giving both the expected names and order of what is composed and the paths of what was built.
// The tests of built files only read them, so the files must exist before the run.
constexpr int kMelodyChannel = 0, kPadChannel = 2, kBassChannel = 3, kDrumChannel = 9;
// The order counts: a song is matched to its name by index, and tempo and density must rise along
// it.
const char* const kTracks[] = {"Title", "Movement1", "Movement2", "Movement3"};

// ---- The MIDI writer ----

TEST(MidiWriter, VariableLengthQuantities) {
    // Each byte holds seven bits, the highest group first, with the top bit set on all but the
    // last byte. So 200 = 1 * 128 + 72 becomes 0x81 0x48. The values sit on both sides of the
    // points where another byte is needed, up to the largest that four bytes can hold.
    const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> cases = {
        {0, {0x00}},
        {0x40, {0x40}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {200, {0x81, 0x48}},
        {0x2000, {0xC0, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& [value, bytes] : cases) {
        std::vector<uint8_t> out;
        audiogen::AppendVarInt(out, value);
        EXPECT_EQ(out, bytes) << value;
    }
}

TEST(MidiWriter, TinyScoreBytes) {
    // Listed out of order on purpose, so the expected bytes come out only if SortEvents puts tempo
    // before program before note at tick 0, and the release before the strike at tick 200.
    std::vector<MidiEvent> events = {
        {200, MidiEvent::NOTE_ON, 9, 36, 90}, {200, MidiEvent::NOTE_OFF, 1, 60, 0},
        {0, MidiEvent::NOTE_ON, 1, 60, 100},  {0, MidiEvent::PROGRAM, 1, 24, 0},
        {0, MidiEvent::TEMPO, 0, 500000, 0},
    };
    audiogen::SortEvents(events);
    // The last argument is the absolute tick of the end. The last event is at 200, so the closing
    // delta is 0x4000.
    const std::vector<uint8_t> bytes = audiogen::WriteStandardMidiFile(events, 96, 200 + 0x4000);
    // The track length of 29 is the sum of the rows after it: 7 + 3 + 4 + 5 + 4 + 6. A status byte
    // joins the kind of event with the channel, as in 0x91 for a note on channel 1, and is written
    // out for each event. The release gets velocity 0x40 although its event carries 0.
    const std::vector<uint8_t> expected = {
        'M',  'T',  'h',  'd',  0,    0,    0,    6,
        0,    0,    0,    1,    0,    96,              // format 0, one track, 96 ticks a quarter
        'M',  'T',  'r',  'k',  0,    0,    0,    29,  //
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,      // tempo first: 500000 us a quarter
        0x00, 0xC1, 24,                                // the program before the note
        0x00, 0x91, 60,   100,                         //
        0x81, 0x48, 0x81, 60,   0x40,                  // 200 ticks on: the release before...
        0x00, 0x99, 36,   90,                          // ...the drum struck at the same tick
        0x81, 0x80, 0x00, 0xFF, 0x2F, 0x00,            // the end of the track 0x4000 later
    };
    EXPECT_EQ(bytes, expected);
}

// ---- The scores ----

class SongsTest : public ::testing::Test {
protected:
    // Composed once for the whole suite; the tests see the songs only through the const accessor,
    // so none can change what the next one reads.
    static void SetUpTestSuite() { songs_ = new std::vector<Song>(audiogen::ComposeSongs()); }
    static void TearDownTestSuite() {
        delete songs_;
        songs_ = nullptr;
    }
    static const std::vector<Song>& Songs() { return *songs_; }

    // Counts the notes of all channels, drums included.
    static double NotesPerSecond(const Song& s) { return double(s.notes.size()) / s.Seconds(); }

private:
    static std::vector<Song>* songs_;
};
std::vector<Song>* SongsTest::songs_ = nullptr;

TEST_F(SongsTest, FourTracksOfTheRightLengthRisingInTempoAndDensity) {
    // An ASSERT, since the loop below indexes four songs.
    ASSERT_EQ(Songs().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Song& s = Songs()[i];
        EXPECT_EQ(s.name, kTracks[i]);
        EXPECT_GE(s.Seconds(), 60.0) << s.name;
        EXPECT_LE(s.Seconds(), 120.0) << s.name;
        if (i > 0) {
            EXPECT_GT(s.bpm, Songs()[i - 1].bpm) << s.name;
            EXPECT_GT(NotesPerSecond(s), NotesPerSecond(Songs()[i - 1])) << s.name;
        }
    }
}

TEST_F(SongsTest, EveryNoteFitsItsTrackAndEveryPartPlays) {
    for (const Song& s : Songs()) {
        std::set<int> channels;
        for (const Note& n : s.notes) {
            channels.insert(n.channel);
            // Only the start is held inside the song; a note may ring on past the end.
            EXPECT_LT(n.tick, s.LengthTicks()) << s.name;
            EXPECT_GT(n.length, 0u) << s.name;
            EXPECT_TRUE(n.key >= 21 && n.key <= 108) << s.name << " key " << n.key;  // a piano's range
            // Velocity 0 is excluded because MIDI reads a note-on with velocity 0 as a release.
            EXPECT_TRUE(n.velocity >= 1 && n.velocity <= 127) << s.name;
        }
        for (int c : {kMelodyChannel, 1, kPadChannel, kBassChannel, kDrumChannel}) {
            EXPECT_TRUE(channels.count(c)) << s.name << " has nothing on channel " << c;
        }
    }
}

TEST_F(SongsTest, AtLeastTwoSectionsOfEightBarsOnDifferentProgressions) {
    for (const Song& s : Songs()) {
        int bar = 0;
        std::set<std::vector<std::string>> progressions;
        for (const audiogen::ScoreSection& section : s.sections) {
            // Each section must begin where the one before ended, so with the check of the total
            // below the sections cover the song without gap or overlap.
            EXPECT_EQ(section.firstBar, bar) << s.name << " " << section.name;
            EXPECT_EQ(section.chords.size(), size_t(section.bars)) << s.name << " " << section.name;
            bar += section.bars;
            // Shorter sections still count towards the length but not as a section of their own.
            // The set keeps one copy of equal progressions, so two long sections on the same
            // chords count once.
            if (section.bars >= 8) {
                progressions.insert(section.chords);
            }
        }
        EXPECT_EQ(bar, s.bars) << s.name;
        EXPECT_GE(progressions.size(), 2u) << s.name;
    }
}

// Everything played in four bars, relative to their start: two phrases are the same music when
// these are equal.
std::vector<std::tuple<uint32_t, uint32_t, int, int, int>> Phrase(const Song& s, int firstBar) {
    // The window is half open and goes by a note's start: one struck on the closing bar line
    // belongs to the next phrase, and one that rings over it keeps its full length.
    const uint32_t from = uint32_t(firstBar) * Song::kTicksPerBar, to = from + 4 * Song::kTicksPerBar;
    std::vector<std::tuple<uint32_t, uint32_t, int, int, int>> out;
    for (const Note& n : s.notes) {
        if (n.tick >= from && n.tick < to) {
            out.emplace_back(n.tick - from, n.length, n.channel, n.key, n.velocity);
        }
    }
    // Sorted so that two phrases match whatever order the score lists their notes in.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(SongsTest, NoFourBarPhraseRepeatedMoreThanTwiceInARow) {
    for (const Song& s : Songs()) {
        // With a remainder, the last bars would never be compared.
        ASSERT_EQ(s.bars % 4, 0) << s.name;
        int run = 1;
        for (int bar = 4; bar < s.bars; bar += 4) {
            // The run counts equal phrases in a row, the first included: A A B gives 1, 2, 1,
            // while A A A reaches 3 and fails.
            run = Phrase(s, bar) == Phrase(s, bar - 4) ? run + 1 : 1;
            EXPECT_LE(run, 2) << s.name << " bar " << bar;
        }
        // Looping, the end runs on into the start.
        EXPECT_FALSE(Phrase(s, 0) == Phrase(s, s.bars - 4) && Phrase(s, 4) == Phrase(s, 0)) << s.name;
    }
}

// A slip in a score (a wrong degree, an octave mark in the wrong place) mostly lands a melody note
// outside the harmony under it; on the bar's first beat it must be one of the chord's tones.
TEST_F(SongsTest, TheMelodyOnEachDownbeatIsAToneOfTheChord) {
    for (const Song& s : Songs()) {
        std::map<uint32_t, std::set<int>> chordAt;  // bar start -> pitch classes of the pad
        for (const Note& n : s.notes) {
            if (n.channel == kPadChannel && n.tick % Song::kTicksPerBar == 0) {
                // Modulo 12 drops the octave, so keys 60 and 72 are the same tone and the melody
                // may lie octaves above the pad.
                chordAt[n.tick].insert(n.key % 12);
            }
        }
        int downbeats = 0;
        for (const Note& n : s.notes) {
            if (n.channel == kMelodyChannel && n.tick % Song::kTicksPerBar == 0) {
                ++downbeats;
                // A bar in which the pad strikes nothing on the first beat gets an empty set from
                // operator[], so a melody note there fails too.
                EXPECT_TRUE(chordAt[n.tick].count(n.key % 12))
                    << s.name << " bar " << n.tick / Song::kTicksPerBar + 1 << " key " << n.key;
            }
        }
        // Keeps the check above from passing for want of notes: on average at least every other
        // bar must have melody on its first beat.
        EXPECT_GE(downbeats, s.bars / 2) << s.name;
    }
}

TEST_F(SongsTest, TheMidiFileHoldsEveryNote) {
    for (const Song& s : Songs()) {
        const std::vector<uint8_t> bytes =
            audiogen::WriteStandardMidiFile(s.Events(), Song::kTicksPerQuarter, s.LengthTicks());
        // Every note as an on and an off of three bytes each after its delta, the track closed.
        EXPECT_GT(bytes.size(), s.notes.size() * 2 * 4) << s.name;
        EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 3, bytes.end()),
                  (std::vector<uint8_t>{0xFF, 0x2F, 0x00}));
        // The header chunk takes 14 bytes and the track's tag 4, so its length stands at 18 to 21,
        // high byte first, and its data starts at 22.
        const uint32_t trackLength = uint32_t(bytes[18]) << 24 | uint32_t(bytes[19]) << 16 |
                                     uint32_t(bytes[20]) << 8 | uint32_t(bytes[21]);
        EXPECT_EQ(trackLength, bytes.size() - 22) << s.name;
    }
}

// ---- The sound effects ----

class EffectsTest : public ::testing::Test {
protected:
    // Synthesized once for the suite, as the songs are.
    static void SetUpTestSuite() { effects_ = new std::vector<Effect>(audiogen::SynthesizeEffects()); }
    static void TearDownTestSuite() {
        delete effects_;
        effects_ = nullptr;
    }
    static const std::vector<Effect>& Effects() { return *effects_; }

private:
    static std::vector<Effect>* effects_;
};
std::vector<Effect>* EffectsTest::effects_ = nullptr;

// In the order in which SynthesizeEffects returns them, lengths in seconds. The names also make
// the paths of the built files.
const std::vector<std::pair<std::string, double>> kEffectLengths = {
    {"Spring", 0.7},    {"Alarm", 2.25},           {"FloorCrumble", 1.2},       {"BlockBreak", 0.6},
    {"BlockHit", 0.25}, {"LadderSnap", 0.15},      {"BallBounce", 0.3},         {"Teleport", 1.2},
    {"Switch", 0.12},   {"NightmareDestroy", 1.3}, {"DirectionalBooster", 0.6},
};

TEST_F(EffectsTest, ElevenEffectsOfTheirLengthsPeakingBelowFullScale) {
    ASSERT_EQ(Effects().size(), kEffectLengths.size());
    for (size_t i = 0; i < Effects().size(); ++i) {
        const Effect& e = Effects()[i];
        EXPECT_EQ(e.name, kEffectLengths[i].first);
        // Rounded, because the product in floating point may fall just below the whole number and
        // truncating would then expect one sample too few.
        EXPECT_EQ(e.samples.size(), size_t(std::lround(kEffectLengths[i].second * Effect::kRate))) << e.name;
        EXPECT_GE(e.seconds, 0.1) << e.name;
        EXPECT_LE(e.seconds, e.name == "Alarm" ? 2.5 : 1.5) << e.name;
        float peak = 0;
        double sum = 0;
        for (float v : e.samples) {
            // Has to come before the peak: std::max(peak, NaN) keeps the old peak, so a NaN would
            // slip past it.
            ASSERT_TRUE(std::isfinite(v)) << e.name;
            peak = std::max(peak, std::fabs(v));
            sum += double(v) * v;
        }
        // A match on both sides and not just a limit: each effect must be brought up to the common
        // peak.
        EXPECT_NEAR(peak, audiogen::kEffectPeak, 1e-4) << e.name;
        // The peak alone would pass a single spike in silence; the root mean square would not.
        EXPECT_GT(std::sqrt(sum / double(e.samples.size())), 0.02) << e.name << " is nearly silent";
        EXPECT_LT(std::fabs(e.samples.back()), 1e-3) << e.name << " ends on a click";
    }
}

TEST_F(EffectsTest, TheSameSamplesAndTheSameFileEveryRun) {
    // A second synthesis in the same process, which would differ if noise or other state ran on
    // from the first.
    const std::vector<Effect> again = audiogen::SynthesizeEffects();
    ASSERT_EQ(again.size(), Effects().size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].samples, Effects()[i].samples) << again[i].name;
    }
    const std::vector<float>& s = Effects().front().samples;
    // An Ogg stream carries a serial number, so the encoder must not draw a new one for each call.
    EXPECT_EQ(audiogen::EncodeOggVorbis(s, 1, Effect::kRate, 0.5f),
              audiogen::EncodeOggVorbis(s, 1, Effect::kRate, 0.5f));
}

TEST_F(EffectsTest, NoTwoEffectsAlike) {
    for (size_t i = 0; i < Effects().size(); ++i) {
        for (size_t j = i + 1; j < Effects().size(); ++j) {
            const std::vector<float>& a = Effects()[i].samples;
            const std::vector<float>& b = Effects()[j].samples;
            // Effects differ in length, so a pair is compared over the shorter one, both from
            // their first sample.
            const size_t n = std::min(a.size(), b.size());
            double ab = 0, aa = 0, bb = 0;
            for (size_t k = 0; k < n; ++k) {
                ab += double(a[k]) * b[k];
                aa += double(a[k]) * a[k];
                bb += double(b[k]) * b[k];
            }
            // Dividing by both energies takes loudness out: if b were 2a, ab would be 2aa and bb
            // 4aa, giving 2aa / 2aa = 1. The absolute value also catches an effect that is another
            // one turned upside down.
            EXPECT_LE(std::fabs(ab) / std::sqrt(aa * bb), 0.8)
                << Effects()[i].name << " and " << Effects()[j].name;
        }
    }
}

// ---- The built files ----

struct Decoded {
    // Set only once the stream has been read to its end, so a file that breaks off midway does not
    // pass with the samples it gave.
    bool ok = false;
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;  // interleaved
};

Decoded Decode(const std::string& path) {
    Decoded d;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        return d;
    }
    // -1 asks for the current section. Channels and rate are taken once here and hold for the
    // whole file.
    const vorbis_info* info = ov_info(&file, -1);
    d.channels = info->channels;
    d.rate = info->rate;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Returns samples per channel, 0 at the end and a negative value on an error. A gap in the
        // data counts as an error too, so it fails the file instead of being skipped.
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&file);
            return d;
        }
        if (n == 0) {
            break;
        }
        // The library hands out one array per channel; they are woven frame by frame, so stereo
        // comes out as left, right, left, right.
        for (long i = 0; i < n; ++i) {
            for (int c = 0; c < d.channels; ++c) {
                d.samples.push_back(pcm[c][i]);
            }
        }
    }
    ov_clear(&file);
    d.ok = true;
    return d;
}

double Db(double v) {
    // The floor keeps silence finite: 0 gives -180 dB instead of minus infinity. Full scale, 1.0,
    // is 0 dB.
    return 20 * std::log10(std::max(v, 1e-9));
}

struct Levels {
    double peakDb, rmsDb;
};

// Takes all channels together. With no samples the divisor becomes 1, so the result is the -180 dB
// floor and not the NaN of 0 / 0.
Levels Measure(const Decoded& d) {
    double peak = 0, sum = 0;
    for (float v : d.samples) {
        peak = std::max(peak, double(std::fabs(v)));
        sum += double(v) * v;
    }
    return {Db(peak), Db(std::sqrt(sum / double(std::max<size_t>(d.samples.size(), 1))))};
}

std::string Resource(const std::string& name) {
    return std::string(GAME_TEST_RESOURCES) + "/" + name;
}

TEST(BuiltAudio, EveryFileDecodesIsAudibleAndNeverClips) {
    // Music is expected in stereo, effects in mono.
    std::vector<std::pair<std::string, int>> files;  // name, channels
    for (const char* t : kTracks) {
        files.emplace_back(std::string("Music/") + t + ".ogg", 2);
    }
    for (const auto& [name, seconds] : kEffectLengths) {
        files.emplace_back("Sounds/" + name + ".ogg", 1);
    }
    for (const auto& [name, channels] : files) {
        const Decoded d = Decode(Resource(name));
        ASSERT_TRUE(d.ok) << name;
        EXPECT_EQ(d.channels, channels) << name;
        EXPECT_EQ(d.rate, 44100) << name;
        const Levels l = Measure(d);
        // -1 dB is an amplitude of about 0.89, which leaves a margin below full scale.
        EXPECT_LE(l.peakDb, -1.0) << name;
        EXPECT_GE(l.rmsDb, -30.0) << name << " is nearly silent";
    }
}

TEST(BuiltAudio, TracksAsLongAsTheirScoresAndEquallyLoud) {
    const std::vector<Song> songs = audiogen::ComposeSongs();
    // Starting values beyond the range expected of a track, so the first one measured replaces
    // both.
    double quietest = 0, loudest = -100;
    for (const Song& s : songs) {
        const Decoded d = Decode(Resource("Music/" + s.name + ".ogg"));
        ASSERT_TRUE(d.ok) << s.name;
        const double frames = double(d.samples.size()) / 2;
        // Within one of the synthesizer's 64-sample blocks, to which the loops are rounded.
        EXPECT_NEAR(frames, s.Seconds() * 44100, 64.0) << s.name;
        const double rms = Measure(d).rmsDb;
        quietest = std::min(quietest, rms);
        loudest = std::max(loudest, rms);
    }
    EXPECT_LE(loudest - quietest, 3.0);
}

// Played in a loop, the last sample runs into the first: the step there must be no bigger than the
// steps the music takes anyway. Both ends sound, too: a loop made by fading its ends to silence
// would pass the step and still gape.
TEST(BuiltAudio, LoopSeamsAreNoBiggerThanAnyStepInside) {
    constexpr size_t kEdge = 44100 / 50;  // 20 ms
    for (const char* t : kTracks) {
        const Decoded d = Decode(Resource(std::string("Music/") + t + ".ogg"));
        ASSERT_TRUE(d.ok) << t;
        const size_t frames = d.samples.size() / 2;
        // Keeps the windows at the two ends apart and the backward index of the tail from running
        // below zero.
        ASSERT_GT(frames, 2 * kEdge);
        for (size_t c = 0; c < 2; ++c) {
            float largest = 0;
            for (size_t i = 1; i < frames; ++i) {
                // Samples are interleaved, so a channel's neighbour lies two places away; a step
                // of one would compare left with right.
                largest = std::max(largest, std::fabs(d.samples[i * 2 + c] - d.samples[(i - 1) * 2 + c]));
            }
            const float seam = std::fabs(d.samples[c] - d.samples[(frames - 1) * 2 + c]);
            EXPECT_LE(seam, largest) << t << " channel " << c;
            double head = 0, tail = 0;
            // The head is read forward from the first frame and the tail backward from the last,
            // 882 frames each.
            for (size_t i = 0; i < kEdge; ++i) {
                head += double(d.samples[i * 2 + c]) * d.samples[i * 2 + c];
                tail += double(d.samples[(frames - 1 - i) * 2 + c]) * d.samples[(frames - 1 - i) * 2 + c];
            }
            EXPECT_GT(Db(std::sqrt(head / kEdge)), -45.0) << t << " starts from silence";
            EXPECT_GT(Db(std::sqrt(tail / kEdge)), -45.0) << t << " ends in silence";
        }
    }
}

TEST(BuiltAudio, TheGameLoadsEveryFile) {
    std::string warning;
    auto audio = plat::CreateMixerAudio(GAME_TEST_RESOURCES, warning);
    // Creating the mixer reports trouble through this string, so it must still be empty before any
    // loading is judged.
    EXPECT_EQ(warning, "");
    for (const char* t : kTracks) {
        // The path is relative to the folder given to the mixer, and a handle of 0 means the load
        // failed.
        EXPECT_NE(audio->LoadStream(std::string("Music/") + t + ".ogg"), 0) << t;
    }
    for (const auto& [name, seconds] : kEffectLengths) {
        EXPECT_NE(audio->LoadSound("Sounds/" + name + ".ogg"), 0) << name;
    }
}

}  // namespace
