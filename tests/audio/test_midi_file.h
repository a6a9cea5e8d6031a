// Standard MIDI Files built in the tests, and a back end that writes down what it is sent.
#pragma once

#include "audio/midi.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace midi_test {

// Builds Standard MIDI File images in memory and turns the messages a player sends into text lines
// that tests can compare. Chained calls on a Track append delta times and events to its bytes, and
// smf wraps the finished tracks in a header and length-prefixed chunks. Event bytes go in
// unchecked, so a complete track needs end as its last call. Recorder's functions all append to
// one static list that nothing here empties, so lines left by one test stay until the caller
// clears them.
struct Track {
    std::vector<std::uint8_t> bytes;

    Track& delta(std::uint32_t ticks) {
        std::uint8_t groups[4];
        int n = 0;
        // Runs once even for 0, which must still give one byte. Four groups hold 28 bits; higher
        // bits are dropped.
        do {
            groups[n++] = ticks & 0x7F;
            ticks >>= 7;
        } while (ticks && n < 4);
        // Groups were gathered low end first and leave high end first, with the top bit set on all
        // but the last. 192 splits into 0x40 and 1 and is written as 0x81 0x40.
        while (n-- > 0)
            bytes.push_back(static_cast<std::uint8_t>(groups[n] | (n ? 0x80 : 0)));
        return *this;
    }
    Track& event(std::uint32_t ticks, std::initializer_list<int> data) {
        delta(ticks);
        for (int b : data)
            bytes.push_back(static_cast<std::uint8_t>(b));
        return *this;
    }
    Track& end(std::uint32_t ticks = 0) { return event(ticks, {0xFF, 0x2F, 0x00}); }
};

inline void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline std::vector<std::uint8_t> smf(const std::vector<Track>& tracks, int division = 96, int format = 1) {
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd'};
    put32(out, 6);
    // These header fields are 16 bits, high byte first: 96 becomes 0x00 0x60.
    for (int v : {format, static_cast<int>(tracks.size()), division}) {
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        out.push_back(static_cast<std::uint8_t>(v));
    }
    for (const Track& t : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        put32(out, static_cast<std::uint32_t>(t.bytes.size()));
        out.insert(out.end(), t.bytes.begin(), t.bytes.end());
    }
    return out;
}

// A back end that keeps one line per message ("on 0 60 100", "cc 0 7 90", "pc 0 5", ...).
struct Recorder {
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void add(const char* kind, std::initializer_list<int> args) {
        std::string s = kind;
        for (int a : args)
            s += " " + std::to_string(a);
        lines().push_back(s);
    }
    static MIDI_FUNCS& funcs(bool own_volume = false) {
        static MIDI_FUNCS f;
        // Filled anew on each call, so an earlier own_volume does not linger. Callers share this
        // one table, and a later call changes it for them all.
        f = MIDI_FUNCS{[](int c, int k, int v) {
                           add("off", {c, k, v});
                       },
                       [](int c, int k, int v) {
                           add("on", {c, k, v});
                       },
                       [](int c, int k, int v) {
                           add("poly", {c, k, v});
                       },
                       [](int c, int n, int v) {
                           add("cc", {c, n, v});
                       },
                       [](int c, int p) {
                           add("pc", {c, p});
                       },
                       [](int c, int p) {
                           add("chan", {c, p});
                       },
                       [](int c, int l, int m) {
                           add("bend", {c, l, m});
                       },
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr};
        if (own_volume) {
            f.SetVolume = [](int v) { add("volume", {v}); };
        }
        return f;
    }
    // The lines of one kind only ("on", "cc", ...).
    static std::vector<std::string> only(const std::string& kind) {
        std::vector<std::string> out;
        // The added space stops a kind from matching a longer one that starts the same way.
        for (const std::string& l : lines())
            if (l.rfind(kind + " ", 0) == 0) out.push_back(l);
        return out;
    }
};

} // namespace midi_test
