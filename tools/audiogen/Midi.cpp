/*
 * Orders timed events and packs them into the bytes of a single-track file. The track stores gaps
 * between events rather than absolute times, so the writer keeps a running tick and relies on its
 * input having been through SortEvents. The track is built in a buffer of its own first, because
 * its byte count has to stand before it in the file.
 */
#include "tools/audiogen/Midi.h"

#include <algorithm>

namespace audiogen {

void SortEvents(std::vector<MidiEvent>& events) {
    std::stable_sort(events.begin(), events.end(), [](const MidiEvent& x, const MidiEvent& y) {
        if (x.tick != y.tick) {
            return x.tick < y.tick;
        }
        // The order of the Kind enumerators is the order within a tick, so moving one changes
        // playback; events equal in both keep the order they came in.
        return x.kind < y.kind;
    });
}

void AppendVarInt(std::vector<uint8_t>& out, uint32_t value) {
    // Five groups of seven bits hold 32 bits. They are collected lowest first and written in
    // reverse: 200 gives 0x48 and 1, written as 0x81 0x48.
    uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1) {
        out.push_back(bytes[--n] | 0x80);
    }
    out.push_back(bytes[0]);
}

namespace {

void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(uint8_t(v >> shift));
    }
}

void AppendU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

}  // namespace

std::vector<uint8_t> WriteStandardMidiFile(const std::vector<MidiEvent>& events, int ticksPerQuarter,
                                           uint32_t endTick) {
    std::vector<uint8_t> track;
    uint32_t now = 0;
    for (const MidiEvent& e : events) {
        AppendVarInt(track, e.tick - now);
        now = e.tick;
        const uint8_t ch = uint8_t(e.channel & 0x0F);
        switch (e.kind) {
            case MidiEvent::TEMPO:
                track.insert(track.end(),
                             {0xFF, 0x51, 0x03, uint8_t(e.a >> 16), uint8_t(e.a >> 8), uint8_t(e.a)});
                break;
            case MidiEvent::PROGRAM:
                track.insert(track.end(), {uint8_t(0xC0 | ch), uint8_t(e.a & 0x7F)});
                break;
            case MidiEvent::CONTROL:
                track.insert(track.end(), {uint8_t(0xB0 | ch), uint8_t(e.a & 0x7F), uint8_t(e.b & 0x7F)});
                break;
            case MidiEvent::NOTE_OFF:
                track.insert(track.end(), {uint8_t(0x80 | ch), uint8_t(e.a & 0x7F), 0x40});
                break;
            case MidiEvent::NOTE_ON:
                track.insert(track.end(), {uint8_t(0x90 | ch), uint8_t(e.a & 0x7F), uint8_t(e.b & 0x7F)});
                break;
        }
    }
    // The last release can lie past endTick, as a ringing arpeggio's does; the gap is then 0
    // instead of an unsigned wrap.
    AppendVarInt(track, endTick > now ? endTick - now : 0);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    AppendU32(out, 6);
    AppendU16(out, 0);  // format 0
    AppendU16(out, 1);  // one track
    AppendU16(out, uint32_t(ticksPerQuarter));
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    AppendU32(out, uint32_t(track.size()));
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

}  // namespace audiogen
