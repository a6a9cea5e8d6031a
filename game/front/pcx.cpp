// The PCX loader: header check, the palette block at the end of the file, and the run-length rows
// decoded into the screen of the standard 320 x 200 mode.
#include "game/front/pcx.h"

#include "game/frame/game.h"
#include "game/front/colormap.h"
#include "platform/dos/files.h"
#include "platform/pc/machine.h"
#include "platform/pc/vga.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Shows a picture in one pass: DisplayPCX reads and checks the 128-byte header, LoadPalette sets
// the colours from the end of the file, and DecodeRows unpacks the pixel data into video memory.
// The header check has to come first, since the decoder relies on it for its buffer and screen
// bounds. A failed check goes to PcxError, which does not return, so the later steps need no error
// paths. No video mode is set here; the caller must already be in the 320 x 200 mode.
constexpr std::size_t PCX_BUFFER = 64 * 1024;
// 320 x 200 = 64,000 bytes, one byte for each pixel.
constexpr int SCREEN_BYTES = pc::mode13_width * pc::mode13_height;

// Reads a little-endian value byte by byte, so alignment and the host's byte order don't matter:
// 0x40, 0x01 gives 0x0140 = 320.
std::uint16_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Holds only the header fields used here. It is filled from byte offsets and not laid over the raw
// bytes, so its padding is of no concern.
struct PcxHeader {
    std::uint8_t manufacturer;
    // The minimum and maximum are inclusive: 0 to 319 is 320 pixels wide.
    std::uint16_t xmin, ymin, xmax, ymax, xres, yres, bytes_per_line;
};

// Needs at least 68 readable bytes, as the last field lies at offset 66. DisplayPCX passes a
// zero-filled array of 128, so even a cut-off file can be parsed before it is refused.
PcxHeader ReadHeader(const std::uint8_t* h) {
    return PcxHeader{h[0],          Get16(h + 4),  Get16(h + 6),  Get16(h + 8),
                     Get16(h + 10), Get16(h + 12), Get16(h + 14), Get16(h + 66)};
}

// The rows must lie within the screen and the row buffer: a picture that says otherwise is refused.
bool FitsScreen(const PcxHeader& h) {
    // The sums are done in int, so 16-bit fields can't wrap. The last condition bounds the end of
    // the last row's copy: ymax 199, 320 bytes per line and xmin 0 give 199 * 320 + 320 = 64,000,
    // which just fits, while xmin 1 gives 64,001 and is refused.
    return h.xmin <= h.xmax && h.xmax < pc::mode13_width && h.ymin <= h.ymax && h.ymax < pc::mode13_height &&
           h.bytes_per_line > 0 && h.bytes_per_line <= pc::mode13_width &&
           h.xmax - h.xmin + 1 <= h.bytes_per_line &&
           h.ymax * h.bytes_per_line + h.xmin + h.bytes_per_line <= SCREEN_BYTES;
}

// Takes the last 769 bytes of the file: the mark 12, then 256 colours of three bytes. Leaves the
// file position at the end, so the caller must seek before it reads pixels.
void LoadPalette(std::FILE* f) {
    std::uint8_t mark = 0, pal[768];
    if (std::fseek(f, -769, SEEK_END) != 0 || std::fread(&mark, 1, 1, f) != 1 || mark != 12 ||
        std::fread(pal, 1, sizeof pal, f) != sizeof pal) {
        // Closed here because PcxError ends the program and never comes back to the caller.
        std::fclose(f);
        PcxError("\nNot a 320x200x256 color pcx file.\n");
    }
    // The file holds 8 bits per component and the VGA palette takes 6, so 255 becomes 63.
    for (std::uint8_t& v : pal)
        v /= 4;
    SetPaletteToVESA(pal);
}

// Unpacks one row at a time into a buffer and copies it to the screen. It does no bounds checks of
// its own on the screen; FitsScreen must have accepted the header.
void DecodeRows(const PcxHeader& h, const std::uint8_t* data, std::size_t length) {
    std::uint8_t* screen = pc::machine().memory().at(pc::vga_window, SCREEN_BYTES);
    // Twice the screen width, because the copy starts at xmin and takes bytes_per_line bytes: at
    // most 319 + 320 = 639. It is not cleared between rows.
    std::uint8_t row[pc::mode13_width * 2] = {};
    std::size_t at = 0;
    for (int y = h.ymin; y <= h.ymax; y++) {
        // Ends at the right edge or when the data runs out. In the second case the remaining rows
        // are still copied, with whatever the buffer holds.
        for (int x = h.xmin; x <= h.xmax && at < length;) {
            std::uint8_t c = data[at++];
            int count = 1;
            // Two top bits set mark a run: the low six bits are the count and the next byte is the
            // colour. 0xC5, 0x20 gives five pixels of 0x20. A colour of 0xC0 or more therefore has
            // to be stored as a run, such as 0xC1, 0xFF for one pixel of 0xFF.
            if ((c & 0xC0) == 0xC0) {
                count = c & 0x3F;
                // The data ended between a count and its colour, so the run is dropped.
                if (at >= length) break;
                c = data[at++];
            }
            // A run that passes the right edge is cut there; the rest doesn't carry over to the
            // next row. A count of 0 draws nothing, yet its two bytes are used up, so the loop
            // still moves forward.
            for (; count > 0 && x <= h.xmax; count--, x++)
                row[x] = c;
        }
        std::memcpy(screen + y * h.bytes_per_line + h.xmin, row + h.xmin, h.bytes_per_line);
    }
}

} // namespace

// Shuts the game down first and prints afterwards. Callers rely on it never returning: none has
// code for carrying on after a failure.
void PcxError(const char* text) {
    TerminateGame();
    std::printf("%s", text);
    qxexit(1);
}

int DisplayPCX(const char* filename) {
    // The nothrow form gives null when memory is short, so the failure can be reported through
    // PcxError and not as an exception.
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[PCX_BUFFER]);
    if (!buffer) PcxError("\nOut of memory in restore_screen!\n");
    std::FILE* f = dos::fopen(filename, "rb");
    if (!f) PcxError("\nCan't find file.\n");
    std::uint8_t raw[128] = {};
    std::size_t got = std::fread(raw, 1, sizeof raw, f);
    PcxHeader h = ReadHeader(raw);
    // The read count is tested as well, since a file shorter than 128 bytes leaves zeros in the
    // rest of the header.
    if (got != sizeof raw || h.manufacturer != 10 || h.xres != 320 || h.yres != 200 || !FitsScreen(h)) {
        // Prints the values found, to show which of them was refused.
        std::printf("manufacturer = %d\n xres = %d\n yres = %d\n", h.manufacturer, h.xres, h.yres);
        std::fclose(f);
        PcxError("Not a valid pcx file or .pcx is not 320x200x256.\n");
    }
    LoadPalette(f);
    // LoadPalette has moved to the end of the file; the pixel data starts right after the header.
    std::fseek(f, 128, SEEK_SET);
    // Reads at most 64 KB. For a small file this takes in the palette block too, but decoding
    // stops after row ymax and a complete picture never reaches it.
    std::size_t length = std::fread(buffer.get(), 1, PCX_BUFFER, f);
    DecodeRows(h, buffer.get(), length);
    std::fclose(f);
    return 1;
}
