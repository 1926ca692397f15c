// audiogen: composes and renders the music and synthesizes the sound effects into the resources
// folder as Ogg Vorbis, the same bytes on every run.
//
//   audiogen --out DIR --soundfont FILE [--midi DIR] [--stamp FILE]
//
// --midi also writes each track's score as a Standard MIDI File, for listening to it elsewhere.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/audiogen/Effects.h"
#include "tools/audiogen/Midi.h"
#include "tools/audiogen/OggEncode.h"
#include "tools/audiogen/Render.h"
#include "tools/audiogen/Score.h"

namespace fs = std::filesystem;
using namespace audiogen;

namespace {

constexpr float kMusicQuality = 0.3f;   // about 110 kbit/s in stereo
constexpr float kEffectQuality = 0.5f;  // short sounds, so their detail costs little

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

int Usage() {
    std::fprintf(stderr, "usage: audiogen --out DIR --soundfont FILE [--midi DIR] [--stamp FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, soundFont, midiDir, stamp;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            return Usage();
        }
        const std::string value = argv[++i];
        if (flag == "--out") {
            out = value;
        } else if (flag == "--soundfont") {
            soundFont = value;
        } else if (flag == "--midi") {
            midiDir = value;
        } else if (flag == "--stamp") {
            stamp = value;
        } else {
            return Usage();
        }
    }
    if (out.empty() || soundFont.empty()) {
        return Usage();
    }

    try {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<Song> songs = ComposeSongs();
        // One synthesizer a track, each on its own thread: each renders alone, so the bytes do not
        // depend on how the threads interleave.
        std::vector<std::vector<uint8_t>> encoded(songs.size());
        std::vector<std::exception_ptr> errors(songs.size());
        std::vector<std::thread> workers;
        for (size_t i = 0; i < songs.size(); ++i) {
            workers.emplace_back([&, i] {
                try {
                    std::vector<float> stereo = RenderLoop(songs[i], soundFont);
                    NormalizeMusic(stereo);
                    encoded[i] = EncodeOggVorbis(stereo, 2, kMusicRate, kMusicQuality);
                } catch (...) {
                    errors[i] = std::current_exception();
                }
            });
        }
        for (const Effect& e : SynthesizeEffects()) {
            WriteFile(fs::path(out) / "Sounds" / (e.name + ".ogg"),
                      EncodeOggVorbis(e.samples, 1, Effect::kRate, kEffectQuality));
        }
        for (std::thread& w : workers) {
            w.join();
        }
        for (size_t i = 0; i < songs.size(); ++i) {
            if (errors[i]) {
                std::rethrow_exception(errors[i]);
            }
            WriteFile(fs::path(out) / "Music" / (songs[i].name + ".ogg"), encoded[i]);
            if (!midiDir.empty()) {
                WriteFile(
                    fs::path(midiDir) / (songs[i].name + ".mid"),
                    WriteStandardMidiFile(songs[i].Events(), Song::kTicksPerQuarter, songs[i].LengthTicks()));
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("audiogen: %zu tracks and the sound effects in %.1f s\n", songs.size(), seconds);
        if (!stamp.empty()) {
            WriteFile(stamp, {});
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "audiogen: %s\n", e.what());
        return 1;
    }
    return 0;
}
