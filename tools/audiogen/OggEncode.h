#pragma once
// Ogg Vorbis files from float samples, the same bytes for the same samples.

#include <cstdint>
#include <vector>

namespace audiogen {

// samples: interleaved, channels of them a frame, each in [-1, 1]. quality: Vorbis VBR, -0.1..1.
// The stream serial is fixed so that files never differ between runs.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int channels, int rate,
                                     float quality);

}  // namespace audiogen
