// The finished frame: nextpage copies it to the video memory of the current mode and shows it;
// the palette calls program the DAC; screencapture writes the screen as a PCX picture.
#include "engine/render.h"

#include "platform/dos/files.h"
#include "platform/pc/machine.h"
#include "platform/pc/ports.h"
#include "platform/pc/vga.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// VGA palette ports: write a colour number to an index port, then move red, green and blue through
// the data port. The card steps to the next colour after three accesses, so the order and number
// of accesses matter.
constexpr unsigned dac_read_index = 0x3C7, dac_write_index = 0x3C8, dac_data = 0x3C9;

// The video memory of the mode the card shows, and its pitch; null in a text mode.
std::uint8_t* video_memory(pc::Vga& vga, std::int32_t* pitch, std::int32_t* rows) {
    pc::PhysicalMemory& memory = pc::machine().memory();
    // The VESA mode is asked first, and its rows are taken to be exactly width bytes apart.
    if (vga.vesa().active()) {
        *pitch = vga.vesa().mode()->width;
        *rows = vga.vesa().mode()->height;
        return memory.at(pc::lfb_address, static_cast<std::uint32_t>(*pitch) * *rows);
    }
    if (vga.mode() == 0x13) {
        *pitch = pc::mode13_width;
        *rows = pc::mode13_height;
        return memory.at(pc::vga_window, pc::mode13_width * pc::mode13_height);
    }
    return nullptr;
}

// Raises the mid-tones by the brightness step (0..15), leaving black and full white as they are.
std::uint8_t brighten(std::uint8_t v, std::int32_t step) {
    // The added term (63 - c) * c is 0 at both ends and largest in the middle. For c = 32 and step
    // 15 it is 31 * 32 * 15 / 1512 = 9, giving 41.
    std::int32_t c = std::min<std::int32_t>(v, 63);
    return static_cast<std::uint8_t>(std::min(63, c + (63 - c) * c * step / (63 * 24)));
}

// Low byte first, the order PCX header fields use.
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Builds the file in memory: a 128-byte header, run-length coded rows, then the 256-colour
// palette.
std::vector<std::uint8_t> encode_pcx(const std::uint8_t* pixels, std::int32_t pitch, std::int32_t w,
                                     std::int32_t h, const std::uint8_t* pal6, bool inverse) {
    std::vector<std::uint8_t> out(128, 0);
    // PCX rows hold an even number of bytes, so an odd width gets one extra 0 at the end of the
    // row.
    std::int32_t line = (w + 1) & ~1;
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    // The header stores the last column and row, not the size; the first ones stay 0 from the
    // fill.
    put16(&out[8], static_cast<std::uint16_t>(w - 1));
    put16(&out[10], static_cast<std::uint16_t>(h - 1));
    put16(&out[12], 72);
    put16(&out[14], 72);
    out[65] = 1;
    put16(&out[66], static_cast<std::uint16_t>(line));
    put16(&out[68], 1);
    for (std::int32_t y = 0; y < h; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (std::int32_t x = 0; x < line;) {
            std::uint8_t c = x < w ? row[x] : 0;
            std::int32_t run = 1;
            // A run stops at 63, the most its six-bit count can hold, and at the end of the row. A
            // hundred bytes of 5 become 0xFF 5 and 0xE5 5, that is 63 and 37.
            while (x + run < line && run < 63 && (x + run < w ? row[x + run] : 0) == c)
                ++run;
            // A byte with both top bits set reads as a count, so even a single pixel of 0xC0 or
            // more needs a count of 1 before it.
            if (run > 1 || c >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
            out.push_back(c);
            x += run;
        }
    }
    // The value 12 marks the palette that follows in the last 768 bytes.
    out.push_back(12);
    for (int i = 0; i < 768; ++i) {
        // Widens 6 bits to 8 by repeating the top bits, so 63 becomes 255 and 32 becomes 130.
        // Inversion changes the palette and leaves the pixels alone.
        std::uint8_t v = static_cast<std::uint8_t>((pal6[i] << 2) | (pal6[i] >> 4));
        out.push_back(inverse ? static_cast<std::uint8_t>(255 - v) : v);
    }
    return out;
}

// The name with its "xxxx" replaced by the first free four-digit number; empty when none is free.
std::string free_capture_name(const char* pattern) {
    std::string name = pattern;
    // The lowered copy is for the search; the name returned keeps its own case.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::size_t at = lower.find("xxxx");
    // A name without the placeholder is used as it stands, but not if that file exists.
    if (at == std::string::npos) return dos::exists(name.c_str()) ? std::string() : name;
    for (int n = 0; n < 10000; ++n) {
        char digits[5];
        std::snprintf(digits, sizeof digits, "%04d", n);
        // Four characters replace four, so the position found stays right for the next number.
        name.replace(at, 4, digits);
        if (!dos::exists(name.c_str())) return name;
    }
    return {};
}

} // namespace

namespace {

// A flip shows at the next vertical retrace (70 Hz), so the game draws at most 70 frames a second,
// of machine time in a headless run and of host time (sleeping, not spinning) in real time.
void wait_for_retrace() {
    constexpr pc::Nanos refresh = pc::nanos_per_second / 70;
    pc::Nanos now = pc::machine().clock().now();
    // Rounds up to the next multiple of the period; a call exactly on a multiple waits one whole
    // period.
    pc::wait_until((now / refresh + 1) * refresh);
}

} // namespace

void nextpage() {
    engine::ensure_frame();
    // Waits before taking the bus lock, so the lock is not held during the sleep. The frame is
    // counted even when there is no card or a text mode to show it.
    wait_for_retrace();
    ++numframes;
    pc::Vga* vga = pc::machine().find_device<pc::Vga>();
    if (vga == nullptr) return;
    {
        std::lock_guard guard(pc::machine().bus_lock());
        std::int32_t pitch = 0, rows = 0, w = 0, h = 0;
        engine::screen_size(&w, &h);
        std::uint8_t* video = video_memory(*vga, &pitch, &rows);
        if (video == nullptr) return;
        // Copies the area common to frame and mode, row by row, because the two pitches can
        // differ.
        std::int32_t n = std::min(w, pitch);
        for (std::int32_t y = 0; y < std::min(h, rows); ++y)
            std::memcpy(
                video + static_cast<std::ptrdiff_t>(y) * pitch,
                engine::screen_frame() + static_cast<std::ptrdiff_t>(y) * engine::screen_pitch_bytes(), n);
    }
    vga->present();
}

// curpalette keeps the colours without brightening, so repeated calls with new steps do not add
// up.
void setbrightness(std::uint8_t dabrightness, const std::uint8_t* dapal) {
    curbrightness = std::min<std::uint8_t>(dabrightness, 15);
    // A caller may pass curpalette itself to change just the brightness; memcpy must not be given
    // overlapping buffers.
    if (dapal != curpalette) std::memcpy(curpalette, dapal, sizeof curpalette);
    outp(dac_write_index, 0);
    for (int i = 0; i < 768; ++i)
        outp(dac_data, brighten(curpalette[i], curbrightness));
}

void VBE_setPalette(std::int32_t start, std::int32_t num, const std::uint8_t* dapal) {
    start = std::clamp(start, 0, 255);
    // Keeps the range within 256 colours: start 250 with num 10 writes 6. A negative num writes
    // none.
    num = std::clamp(num, 0, 256 - start);
    outp(dac_write_index, start);
    for (std::int32_t i = 0; i < num; ++i) {
        // Entries are four bytes with blue first, while the DAC takes red first, hence the
        // descending offsets.
        outp(dac_data, dapal[i * 4 + 2] & 63);
        outp(dac_data, dapal[i * 4 + 1] & 63);
        outp(dac_data, dapal[i * 4 + 0] & 63);
    }
}

void VBE_getPalette(std::int32_t start, std::int32_t num, std::uint8_t* dapal) {
    start = std::clamp(start, 0, 255);
    num = std::clamp(num, 0, 256 - start);
    outp(dac_read_index, start);
    for (std::int32_t i = 0; i < num; ++i) {
        // The reads must stay in this order, as the card hands out red, green and blue in turn.
        dapal[i * 4 + 2] = static_cast<std::uint8_t>(inp(dac_data));
        dapal[i * 4 + 1] = static_cast<std::uint8_t>(inp(dac_data));
        dapal[i * 4 + 0] = static_cast<std::uint8_t>(inp(dac_data));
        dapal[i * 4 + 3] = 0;
    }
}

// Returns 0 when the file was written and -1 on a null name, no free name or a failed write.
int screencapture(const char* filename, std::uint8_t inverseit) {
    if (filename == nullptr) return -1;
    engine::ensure_frame();
    std::string name = free_capture_name(filename);
    if (name.empty()) return -1;
    std::array<std::uint8_t, 1024> dac{};
    // Reads the colours back from the DAC, so the picture includes the brightness in effect.
    VBE_getPalette(0, 256, dac.data());
    std::array<std::uint8_t, 768> pal{};
    for (int i = 0; i < 256; ++i) {
        pal[i * 3] = dac[i * 4 + 2];
        pal[i * 3 + 1] = dac[i * 4 + 1];
        pal[i * 3 + 2] = dac[i * 4];
    }
    std::int32_t w = 0, h = 0;
    engine::screen_size(&w, &h);
    std::vector<std::uint8_t> bytes =
        encode_pcx(engine::screen_frame(), engine::screen_pitch_bytes(), w, h, pal.data(), inverseit != 0);
    return dos::replace_file(name.c_str(), bytes.data(), bytes.size()) == 0 ? 0 : -1;
}
