/*
 * Writes a palette frame to a file as an 8-bit RGB PNG through libpng. The frame is checked before
 * the file is opened, its pixels are looked up in the palette into one packed buffer, and the rows
 * are written from that. The result is true only if both the encoding and the closing of the file
 * succeed.
 */
#include "platform/host/host.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace host {

namespace {

// Expands the 6-bit DAC component to 8 bits, as the card's converter shows it.
std::uint8_t dac_to_8bit(std::uint8_t six) {
    // Repeating the top two bits at the bottom makes full scale reach 255: 63 gives 252 | 3 = 255,
    // and 32 gives 128 | 2 = 130.
    return static_cast<std::uint8_t>((six << 2) | (six >> 4));
}

std::vector<std::uint8_t> rgb_rows(const Frame& frame) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frame.width) * frame.height * 3);
    std::size_t out = 0;
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.pixels + static_cast<std::size_t>(y) * frame.pitch;
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* entry = frame.palette->data() + row[x] * 3;
            for (int c = 0; c < 3; ++c)
                rgb[out++] = dac_to_8bit(entry[c] & 0x3F);
        }
    }
    return rgb;
}

} // namespace

bool save_png(const std::string& path, const Frame& frame) {
    if (!frame.pixels || !frame.palette || frame.width <= 0 || frame.height <= 0 || frame.pitch < frame.width)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<std::uint8_t> rgb = rgb_rows(frame);
    bool ok = png && info;
    // libpng reports an error by jumping back here with a nonzero result. The pixel buffer is
    // built before this point, so the jump skips no destructor and the cleanup below still runs.
    if (ok && setjmp(png_jmpbuf(png))) {
        ok = false;
    } else if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < frame.height; ++y)
            png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * frame.width * 3);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return std::fclose(file) == 0 && ok;
}

} // namespace host
