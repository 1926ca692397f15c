#pragma once
// Plays a song through FluidSynth into a stereo buffer that loops without a seam.

#include <string>
#include <vector>

#include "tools/audiogen/Score.h"

namespace audiogen {

constexpr int kMusicRate = 44100;

// Interleaved stereo, one pass of the song long (rounded to the synthesizer's block). The song's last
// bars are played first and only the whole pass after them kept, so whatever still rings at its end
// (long notes, the reverb) is already sounding at its start. Throws std::runtime_error when the
// SoundFont cannot be loaded.
std::vector<float> RenderLoop(const Song& song, const std::string& soundFont);

// Scales the loop to a common loudness, never letting its peak above kMusicPeakDb.
void NormalizeMusic(std::vector<float>& stereo);

constexpr double kMusicRmsDb = -19.0;
constexpr double kMusicPeakDb = -3.0;

}  // namespace audiogen
