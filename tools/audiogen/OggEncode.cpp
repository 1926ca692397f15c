/*
 * Runs the Vorbis encoder over a whole sound in memory and collects the finished Ogg pages in one
 * byte vector. Samples go through in chunks: the analysis state cuts them into blocks, the blocks
 * become packets, and the stream packs packets into pages. The three header packets must enter the
 * stream before any audio, and a write of zero samples announces the end, after which the
 * remaining blocks and pages are drained.
 */
#include "tools/audiogen/OggEncode.h"

#include <vorbis/vorbisenc.h>

#include <stdexcept>

namespace audiogen {

namespace {

constexpr int kSerial = 0x44434d53;
constexpr int kFramesPerWrite = 4096;

// Copies at once, since the page only points into the stream's own memory, which later calls
// reuse.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int channels, int rate,
                                     float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        // Nothing but info has been set up yet, so it alone is cleared before the throw.
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis: cannot set up the encoder");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerial);

    std::vector<uint8_t> out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // The headers on pages of their own, as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0) {
        AppendPage(out, page);
    }

    const size_t frames = samples.size() / size_t(channels);
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // For 10000 frames the writes are 4096, 4096, 1808 and then 0; with no samples the first
        // is already 0.
        const size_t n = std::min(frames - done, size_t(kFramesPerWrite));
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
            ended = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c) {
                    buffer[c][i] = samples[(done + i) * size_t(channels) + size_t(c)];
                }
            }
            vorbis_analysis_wrote(&dsp, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(out, page);
                }
            }
        }
    }

    while (ogg_stream_flush(&stream, &page) != 0) {
        AppendPage(out, page);
    }

    // Cleared in reverse order of set-up: the block and the dsp state refer to what was set up
    // before them, so info goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace audiogen
