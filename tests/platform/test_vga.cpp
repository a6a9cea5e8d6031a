// The VGA: the DAC ports, mode 13h through the BIOS, the retrace bit and the screenshot of a frame.
#include "platform/dos/regs.h"
#include "platform/pc/machine.h"
#include "platform/pc/vga.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Drives the VGA the way a DOS program does, through its ports, int 10h and the memory window, and
// checks the result by the same routes, through the device object or in a saved PNG.
// bios_set_mode() makes the BIOS call, and read_png() decodes a screenshot so that pixels can be
// compared after the palette is applied. All tests share one global machine, which SetUp resets,
// and time in it is virtual except where a test asks for real time.
class VgaTest : public ::testing::Test {
  protected:
    void SetUp() override { pc::reset_machine(); }
    pc::Vga& vga() { return pc::machine().device<pc::Vga>(); }
};

// A mode below 0x100 leaves AH zero, the set-mode function, and bit 7 of AL passes through, as
// 0x93 needs.
void bios_set_mode(int mode) {
    dos::Registers r;
    r.set_ax(static_cast<std::uint16_t>(mode));
    dos::int386(0x10, r);
}

struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The image stays 0 by 0 when the file cannot be opened or is not 8-bit RGB, so callers check the
// size before they index the pixels.
Png read_png(const std::string& path) {
    Png image;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return image;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a nonzero value, which skips the reading
    // and goes on to the clean-up.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8) {
            image.width = static_cast<int>(png_get_image_width(png, info));
            image.height = static_cast<int>(png_get_image_height(png, info));
            // Rows are packed without padding, three bytes a pixel: 320 by 200 takes 192000 bytes.
            image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
            for (int y = 0; y < image.height; ++y)
                png_read_row(png, image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3, nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return image;
}

TEST_F(VgaTest, DacRoundTripKeepsSixBitsAndAutoIncrements) {
    outp(0x3C8, 0);
    // 768 is 256 entries of three components. For i = 20 the byte is 0x8C ^ 0xC0 = 0x4C, which is
    // stored as 0x0C.
    for (int i = 0; i < 768; ++i)
        outp(0x3C9, (i * 7) ^ 0xC0); // the top two bits are not stored
    // Reading this port gives the DAC state, 0 after a write index was set and 3 after a read
    // index.
    EXPECT_EQ(inp(0x3C7), 0);
    outp(0x3C7, 0);
    EXPECT_EQ(inp(0x3C7), 3);
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(inp(0x3C9), ((i * 7) ^ 0xC0) & 0x3F) << "component " << i;

    // A read index starts at red; a write index left mid-entry starts over at red.
    outp(0x3C8, 10);
    // Writes red alone; setting the index again drops the half-done entry, so the 5 lands in red
    // and not in green.
    outp(0x3C9, 1);
    outp(0x3C8, 10);
    outp(0x3C9, 5);
    outp(0x3C9, 6);
    outp(0x3C9, 7);
    outp(0x3C7, 10);
    EXPECT_EQ(inp(0x3C9), 5);
    EXPECT_EQ(inp(0x3C9), 6);
    EXPECT_EQ(inp(0x3C9), 7);
    // The third component moved the index on from 10.
    EXPECT_EQ(inp(0x3C8), 11);

    // The index wraps from entry 255 to entry 0.
    outp(0x3C8, 255);
    // Three values fill entry 255 and the fourth becomes the red of entry 0, stored without
    // waiting for green and blue.
    for (int v : {1, 2, 3, 4})
        outp(0x3C9, v);
    EXPECT_EQ(vga().palette()[0], 4);
}

TEST_F(VgaTest, ModeSetsWriteTheBiosDataBytes) {
    struct Case {
        int mode;
        int columns;
        int reported_mode;
    };
    for (Case c : {Case{0x13, 40, 0x13}, Case{0x03, 80, 0x03}, Case{0x01, 40, 0x01}, Case{0x07, 80, 0x07}}) {
        bios_set_mode(c.mode);
        std::uint8_t* bda = pc::machine().memory().at(0x400, 0x100);
        EXPECT_EQ(bda[0x4A] | (bda[0x4B] << 8), c.columns) << "mode " << c.mode;
        // The BIOS keeps the number of rows less one, so 24 means 25 rows.
        EXPECT_EQ(bda[0x84], 24) << "mode " << c.mode;
        dos::Registers r;
        r.set_ah(0x0F);
        dos::int386(0x10, r);
        EXPECT_EQ(r.al(), c.reported_mode);
        EXPECT_EQ(r.ah(), c.columns);
    }
    bios_set_mode(0x12); // a 16-colour mode this card lacks
    // The refused call leaves the last mode of the loop in place.
    EXPECT_EQ(vga().mode(), 0x07);
}

TEST_F(VgaTest, ModeSetClearsTheFrameUnlessBitSevenKeepsIt) {
    bios_set_mode(0x13);
    std::uint8_t* frame = pc::machine().memory().at(pc::vga_window, 64000);
    frame[100] = 9;
    // 0x93 is mode 0x13 with bit 7 set.
    bios_set_mode(0x93);
    EXPECT_EQ(frame[100], 9);
    bios_set_mode(0x13);
    EXPECT_EQ(frame[100], 0);
}

TEST_F(VgaTest, RetraceBitRisesSeventyTimesASecond) {
    int rises = 0;
    bool was = inp(0x3DA) & 8;
    // The loop does nothing but poll, so polling has to carry the virtual clock forward for it to
    // end.
    while (pc::machine().clock().now() < pc::nanos_per_second) {
        bool now = inp(0x3DA) & 8;
        // Counts a change from clear to set, so a retrace seen by many polls counts once.
        rises += now && !was;
        was = now;
    }
    EXPECT_EQ(rises, 70);

    // The wait programs use: the end of one retrace, then the start of the next.
    while (inp(0x3DA) & 8) {
    }
    while (!(inp(0x3DA) & 8)) {
    }
    // Each refresh period begins with its retrace, so just after the bit rises the remainder is
    // small.
    EXPECT_LT(pc::machine().clock().now() % pc::refresh_period, pc::retrace_length);

    // In real time the polling program sleeps between retraces and the refreshes wake it (a bounded
    // half second of the host's clock: 35 retraces; a loaded host's late wake-ups miss some, and a
    // program the refreshes did not wake would see next to none).
    pc::MachineConfig config;
    config.time_mode = pc::TimeMode::real_time;
    pc::reset_machine(config);
    // The reset put the clock back, so the count and the last seen bit start over too.
    rises = 0;
    was = inp(0x3DA) & 8;
    while (pc::machine().clock().now() < pc::nanos_per_second / 2) {
        bool now = inp(0x3DA) & 8;
        rises += now && !was;
        was = now;
    }
    EXPECT_GE(rises, 5);
    // Puts the shared machine back on its default time mode.
    pc::reset_machine();
}

TEST_F(VgaTest, Mode13ScreenshotShowsWhatWasDrawn) {
    bios_set_mode(0x13);
    outp(0x3C8, 1);
    // Sets entries 1 and 2, relying on the index moving on after three values.
    for (int v : {63, 0, 0, 0, 32, 63})
        outp(0x3C9, v);
    std::uint8_t* frame = pc::machine().memory().at(pc::vga_window, 64000);
    for (int y = 10; y < 20; ++y)
        for (int x = 0; x < 320; ++x)
            frame[y * 320 + x] = 1;
    frame[199 * 320 + 319] = 2;

    std::string path = test_support::unique_temp_path("vga_mode13", ".png");
    ASSERT_TRUE(vga().save_screenshot(path));
    Png image = read_png(path);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * 320 + x) * 3];
        // Widened to int so that the pixels compare with plain lists of numbers.
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pixel(5, 10), (std::vector<int>{255, 0, 0}));
    // Row 19 is the last one drawn and row 20 the first left alone, which would show a shift of
    // one line.
    EXPECT_EQ(pixel(319, 19), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(319, 20), (std::vector<int>{0, 0, 0}));
    // Six bits are stretched over the full eight: 63 gives 255 and 32 gives 130, where a shift by
    // two would give 252 and 128.
    EXPECT_EQ(pixel(319, 199), (std::vector<int>{0, 130, 255}));
    std::remove(path.c_str());
}

TEST_F(VgaTest, ScreenshotIsRefusedInTextModeAndForABadPath) {
    // No mode was set since the reset, so the machine is still in text mode.
    EXPECT_FALSE(vga().save_screenshot(test_support::unique_temp_path("text", ".png")));
    bios_set_mode(0x13);
    EXPECT_FALSE(vga().save_screenshot("/nonexistent-folder/shot.png"));
}

TEST_F(VgaTest, BiosPaletteCallsAndBlinkToggle) {
    dos::Registers r;
    r.set_ax(0x1010);
    r.set_bx(200);
    // Red is in DH, green in CH and blue in CL; 0x7F is cut to 0x3F.
    r.set_dh(0x7F);
    r.set_ch(2);
    r.set_cl(3);
    dos::int386(0x10, r);
    outp(0x3C7, 200);
    EXPECT_EQ(inp(0x3C9), 0x3F);
    EXPECT_EQ(inp(0x3C9), 2);
    EXPECT_EQ(inp(0x3C9), 3);

    r = {};
    r.set_ax(0x1003);
    // BL = 0 turns blinking off.
    r.set_bl(0);
    dos::int386(0x10, r);
    EXPECT_FALSE(vga().text().blink());
}

} // namespace
