// rotatesprite in every mode, the video modes and their frame buffers, 2D lines and text, the
// palette calls, screen capture, drawing into a tile, and a picture of a whole room.
#include "test_render_world.h"

#include "platform/dos/files.h"
#include "platform/pc/vga.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using namespace render_test;

// The tile's rectangle in 320x200 units is scaled by hand to each mode, then compared with the
// frame on every row, but only in the columns just inside and just outside its left and right
// edges.
TEST(RenderScreen, RotatespritePlacesTileIn320x200SpaceAtEveryMode) {
    fresh_engine();
    getvalidvesamodes();
    ASSERT_GE(validmodecnt, 5);
    // The 0 by 0 entry stands for setgamemode(2, 320, 200); the listed modes are set with 1 as the
    // first argument.
    std::vector<std::pair<int, int>> modes{{0, 0}};
    for (int i = 0; i < validmodecnt; ++i)
        modes.emplace_back(validmodexdim[i], validmodeydim[i]);
    for (auto [w, h] : modes) {
        ASSERT_EQ(setgamemode(w == 0 ? 2 : 1, w == 0 ? 320 : w, h == 0 ? 200 : h), 0) << w << "x" << h;
        solid_tile(20, 77, 16, 8);
        clearview(0);
        // Bit 2 scales the 320x200 position and size to the screen, bit 8 clips to the box given
        // last, and bit 16 puts the tile's top left corner, not its centre, at the position.
        rotatesprite(160 << 16, 100 << 16, 65536, 0, 20, 0, 0, 2 | 8 | 16, 0, 0, xdim - 1, ydim - 1);
        // Pixels whose centres lie inside the scaled tile.
        auto first = [](int v, int size, int space) {
            // Pixel p has its centre at p + 0.5, so the first one inside an edge e is ceil(e -
            // 0.5). At 480 rows the lower edge 108 scales to 259.2, which gives 259 as the first
            // row below the tile.
            return static_cast<int>(std::ceil(v * size / double(space) - 0.5));
        };
        int x1 = first(160, xdim, 320), x2 = first(176, xdim, 320), y1 = first(100, ydim, 200),
            y2 = first(108, ydim, 200);
        for (int y = 0; y < ydim; y += 1)
            for (int x : {x1 - 1, x1, x2 - 1, x2}) {
                bool in = x >= x1 && x < x2 && y >= y1 && y < y2;
                ASSERT_EQ(pixel(x, y) == 77, in) << xdim << "x" << ydim << " at " << x << "," << y;
            }
    }
}

TEST(RenderScreen, RotatespriteFlagsAndTransposition) {
    fresh_engine();
    // Every texel has its own value from 1 to 32, so a wrong texel shows as well as a missing one,
    // and 0 is left for the background.
    make_tile(21, 8, 4, [](int u, int v) { return static_cast<std::uint8_t>(1 + u + v * 8); });
    // Angle 512 with y-flip from a top-left origin: pixel (x0 + v, y0 + u) shows texel (u, v).
    clearview(0);
    // Angles run 2048 to a full turn, so 512 is a quarter. Together with the flip (bit 4) it swaps
    // the axes: texel (7, 3), value 32, lands on pixel (103, 57).
    rotatesprite(100 << 16, 50 << 16, 65536, 512, 21, 0, 0, 4 | 8 | 16, 0, 0, 319, 199);
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(pixel(100 + v, 50 + u), 1 + u + v * 8) << u << "," << v;
    // Centred origin at double size; the clip box cuts it.
    clearview(0);
    // Doubled, the 8 by 4 tile covers columns 152 to 167 and rows 96 to 103. Pixel (159, 100) is
    // then texel (3, 2), value 20, and is the last column the box lets through.
    rotatesprite(160 << 16, 100 << 16, 131072, 0, 21, 0, 0, 8, 0, 0, 159, 199);
    EXPECT_EQ(pixel(160 - 8, 100 - 4), 1);
    EXPECT_EQ(pixel(159, 100), 1 + 3 + 2 * 8);
    EXPECT_EQ(pixel(160, 100), 0);
    // Colour 255 is a hole unless the opaque bit is given.
    make_tile(22, 2, 2, [](int u, int) { return static_cast<std::uint8_t>(u ? 255 : 9); });
    // The background is 5, not 0, so that a hole can be told from a pixel drawn as 0.
    clearview(5);
    rotatesprite(10 << 16, 10 << 16, 65536, 0, 22, 0, 0, 8 | 16, 0, 0, 319, 199);
    EXPECT_EQ(pixel(10, 10), 9);
    EXPECT_EQ(pixel(11, 10), 5);
    rotatesprite(10 << 16, 10 << 16, 65536, 0, 22, 0, 0, 8 | 16 | 64, 0, 0, 319, 199);
    EXPECT_EQ(pixel(11, 10), 255);
    // Without bit 8 the column limits apply.
    clearview(0);
    // The lower limit is exclusive: with 31 in column 30, row 30 of the two-row tile is drawn and
    // row 31 is not.
    startdmost[30] = 31;
    rotatesprite(30 << 16, 30 << 16, 65536, 0, 22, 0, 0, 16 | 64, 0, 0, 319, 199);
    EXPECT_EQ(pixel(30, 30), 9);
    EXPECT_EQ(pixel(30, 31), 0);
    EXPECT_TRUE(got(21) && got(22));
}

// Turned, scaled, flipped and shifted: every pixel whose centre lies well inside the tile is drawn,
// and none well outside it.
TEST(RenderScreen, RotatespriteDrawsTheWholeTileAtAnyAngle) {
    // The test goes backwards from the screen: each pixel centre is turned into tile coordinates,
    // and its place there decides which colour it must have.
    fresh_engine();
    solid_tile(23, 77, 12, 7);
    const struct {
        std::int16_t angle;
        std::int32_t z;
        std::uint8_t stat;
        std::int8_t offx, offy;
    } cases[] = {
        {0, 65536, 8, 0, 0},
        {100, 65536, 8, 0, 0},
        {512, 131072, 8 | 4, 3, -2},
        {700, 262144, 8 | 16, 0, 0},
        {1024, 98304, 8 | 4, -9, 5},
        {1500, 65536 * 5, 8, 20, -30},
        {1900, 40000, 8 | 16 | 4, 0, 0},
    };
    for (const auto& c : cases) {
        // The offsets are signed bytes in bits 8 to 15 and 16 to 23. The casts to unsigned stop a
        // negative offset from spreading ones into the higher bits: -9 and 5 give 0x05F700.
        picanm[23] = (static_cast<std::uint8_t>(c.offx) << 8) | (static_cast<std::uint8_t>(c.offy) << 16);
        clearview(0);
        rotatesprite(160 << 16, 100 << 16, c.z, c.angle, 23, 0, 0, c.stat, 0, 0, xdim - 1, ydim - 1);
        // sintable holds sines times 16384 over 2048 steps. The cosine is the sine 512 steps
        // further on, and the mask wraps it: angle 1900 reads entry 364.
        double cs = sintable[(c.angle + 512) & 2047] / 16384.0, sn = sintable[c.angle & 2047] / 16384.0;
        double scale = c.z / 65536.0, f = (c.stat & 4) ? -1 : 1;
        // Without bit 16 the origin is the tile's middle, halved in whole numbers (7 gives 3),
        // plus the picanm offsets. With bit 16 both the middle and the offsets are ignored.
        double ou = (c.stat & 16) ? 0 : 6 + c.offx, ov = (c.stat & 16) ? 0 : 3 + c.offy;
        for (int y = 0; y < ydim; ++y)
            for (int x = 0; x < xdim; ++x) {
                double px = x + 0.5 - 160, py = y + 0.5 - 100;
                // This is the inverse of the drawing: turn back by the angle, divide by the scale,
                // then add the origin. The flip changes the sign of v before its origin is added.
                double u = (cs * px + sn * py) / scale + ou, v = f * (-sn * px + cs * py) / scale + ov;
                // One and a half screen pixels, measured in texels: 1.51 at normal size, 0.385 at
                // four times. Pixels within this band of an edge are not checked, which leaves
                // room for rounding in the fixed-point drawing.
                double margin = 1.5 / scale + 0.01;
                bool inside = u > margin && v > margin && u < 12 - margin && v < 7 - margin;
                bool outside = u < -margin || v < -margin || u > 12 + margin || v > 7 + margin;
                if (inside) {
                    ASSERT_EQ(pixel(x, y), 77) << "angle " << c.angle << " at " << x << "," << y;
                }
                if (outside) {
                    ASSERT_EQ(pixel(x, y), 0) << "angle " << c.angle << " at " << x << "," << y;
                }
            }
    }
    picanm[23] = 0;
}

TEST(RenderScreen, TranslucencyLevels) {
    fresh_engine();
    // The table is made lopsided on purpose: 9 with 5 gives 1 but 5 with 9 gives 2, so the result
    // shows which colour was used as the row. All other pairs return the row colour.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            transluc[a * 256 + b] = static_cast<std::uint8_t>(a == 9 && b == 5   ? 1
                                                              : a == 5 && b == 9 ? 2
                                                                                 : a);
    solid_tile(23, 9, 1, 1);
    clearview(5);
    rotatesprite(0, 0, 65536, 0, 23, 0, 0, 1 | 8 | 16, 0, 0, 319, 199);
    EXPECT_EQ(pixel(0, 0), 1);
    // Bit 32 swaps the two colours in the lookup, so the background 5 picks the row and the tile's
    // 9 the column.
    rotatesprite(1 << 16, 0, 65536, 0, 23, 0, 0, 1 | 32 | 8 | 16, 0, 0, 319, 199);
    EXPECT_EQ(pixel(1, 0), 2);
}

TEST(RenderScreen, NextpageShowsTheFrameInVideoMemory) {
    fresh_engine();
    ASSERT_EQ(setgamemode(2, 320, 200), 0);
    clearview(33);
    nextpage();
    // The last pixel of the frame, offset 63999, shows that the copy reaches the end of the
    // picture.
    EXPECT_EQ(*pc::machine().memory().at(pc::vga_window + 320 * 199 + 319), 33);
    ASSERT_EQ(setgamemode(1, 640, 480), 0);
    EXPECT_EQ(xdim, 640);
    // Setting a mode also opens the view window to the whole new screen; a window left from
    // 320x200 would confine later drawing.
    EXPECT_EQ(windowx2, 639);
    clearview(44);
    nextpage();
    // This mode is shown through the linear frame buffer, not the VGA window used by the 320x200
    // mode above.
    EXPECT_EQ(*pc::machine().memory().at(pc::lfb_address + 640 * 479 + 639), 44);
    EXPECT_EQ(setgamemode(1, 123, 45), -1);
}

TEST(RenderScreen, LinesAndTextStayInTheirBounds) {
    fresh_engine();
    clearview(0);
    setview(10, 10, 99, 99);
    // Line coordinates carry 12 fraction bits. The line runs from column 0 to 400, past both sides
    // of the view, whose corners are inclusive, so columns 10 to 99 remain.
    drawline256(0, 50 << 12, 400 << 12, 50 << 12, 7);
    EXPECT_EQ(pixel(9, 50), 0);
    EXPECT_EQ(pixel(10, 50), 7);
    EXPECT_EQ(pixel(99, 50), 7);
    EXPECT_EQ(pixel(100, 50), 0);
    setview(0, 0, 319, 199);
    printext256(316, 0, 3, 4, "1", 1); // the cell runs off the right edge
    EXPECT_EQ(pixel(317, 0), 3);       // top bar of "1" is its middle column
    EXPECT_EQ(pixel(316, 0), 4);
    // A background of -1 leaves the pixels around the glyph as they were, so the cell's corner
    // keeps its 0.
    printext256(0, 20, 3, -1, "-", 0);
    EXPECT_EQ(pixel(2, 23), 3);
    EXPECT_EQ(pixel(0, 20), 0);
}

TEST(RenderScreen, PaletteReachesTheDac) {
    fresh_engine();
    std::uint8_t pal[768] = {};
    // Palette bytes are red, green, blue with levels from 0 to 63, so entry 7 starts at byte 21.
    pal[3 * 7] = 63;
    pal[3 * 7 + 1] = 31;
    setbrightness(0, pal);
    std::uint8_t back[8] = {};
    // Entries come back as four bytes each, so two of them fill the buffer exactly.
    VBE_getPalette(7, 2, back);
    EXPECT_EQ(back[2], 63); // red of entry 7, as {blue, green, red, 0}
    EXPECT_EQ(back[1], 31);
    setbrightness(8, pal);
    VBE_getPalette(7, 1, back);
    EXPECT_GT(back[1], 31); // brighter mid-tones, the same full red
    EXPECT_EQ(back[2], 63);
    const std::uint8_t set[4] = {1, 2, 3, 0};
    VBE_setPalette(9, 1, set);
    VBE_getPalette(9, 1, back);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[2], 3);
}

TEST(RenderScreen, ScreencaptureWritesNumberedPcx) {
    fresh_engine();
    test_support::ScopedFolder folder("render_capture");
    // In PCX data a byte with both top bits set is a run count, so a colour from 0xC0 up must
    // follow a count even when it stands alone.
    clearview(0xC5); // a colour that needs a run byte
    // The four x's before the extension are replaced by a number that goes up with each capture,
    // so the second call does not overwrite the first file.
    ASSERT_EQ(screencapture("qxcpxxxx.pcx", 0), 0);
    ASSERT_EQ(screencapture("qxcpxxxx.pcx", 1), 0);
    ASSERT_TRUE(std::filesystem::exists("qxcp0000.pcx"));
    ASSERT_TRUE(std::filesystem::exists("qxcp0001.pcx"));
    std::FILE* f = std::fopen("qxcp0000.pcx", "rb");
    ASSERT_NE(f, nullptr);
    std::vector<std::uint8_t> b(200000);
    b.resize(std::fread(b.data(), 1, b.size(), f));
    std::fclose(f);
    // A PCX file of 256 colours has a 128-byte header in front and 769 bytes behind: a marker byte
    // of 12 and 768 palette bytes.
    ASSERT_GT(b.size(), 128u + 769u);
    EXPECT_EQ(b[0], 10);
    // The header stores the last column and row, not the size, low byte first: 319 and 199 for a
    // 320x200 picture.
    EXPECT_EQ(b[8] | (b[9] << 8), 319);
    EXPECT_EQ(b[10] | (b[11] << 8), 199);
    EXPECT_EQ(b[128], 0xC0 | 63); // a full run
    EXPECT_EQ(b[129], 0xC5);
    EXPECT_EQ(b[b.size() - 769], 12);
}

// In a mode whose rows lie further apart in the frame than their width, the page flip and the capture
// still give every row as drawn.
TEST(RenderScreen, WideModesShowAndCaptureEveryRowAsDrawn) {
    fresh_engine();
    ASSERT_EQ(setgamemode(1, 640, 480), 0);
    ASSERT_GE(bytesperline, 640);
    // Neighbours differ by 7 across and by 3 down, so a row that is shifted or repeated cannot
    // pass as the right one. The pattern also takes in colours from 0xC0 up, which the capture
    // must escape.
    auto colour = [](int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 3) & 255); };
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            frameplace[static_cast<std::ptrdiff_t>(y) * bytesperline + x] = colour(x, y);
    nextpage();
    // Video memory is packed at 640 bytes a row, while the frame steps by bytesperline, so the
    // page flip has to copy row by row when the two differ.
    const std::uint8_t* video = pc::machine().memory().at(pc::lfb_address, 640 * 480);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            wrong += video[y * 640 + x] != colour(x, y);
    EXPECT_EQ(wrong, 0) << "pixels of the video memory";
    // Even with two bytes for each pixel, the capture needs 615297 bytes at most, so the buffer
    // holds it whole.
    std::vector<std::uint8_t> b(1 << 20);
    {
        test_support::ScopedFolder folder("render_wide_capture");
        ASSERT_EQ(screencapture("wide.pcx", 0), 0);
        std::FILE* f = std::fopen("wide.pcx", "rb");
        ASSERT_NE(f, nullptr);
        b.resize(std::fread(b.data(), 1, b.size(), f));
        std::fclose(f);
    }
    std::vector<std::uint8_t> pixels;
    for (std::size_t i = 128; i + 769 < b.size() + 1 && pixels.size() < 640u * 480;) {
        int run = 1;
        // A byte from 0xC0 up gives the count in its low six bits and the colour in the next byte;
        // any other byte is one pixel. FF C5 is thus 63 pixels of C5.
        if (b[i] >= 0xC0) run = b[i++] & 63;
        pixels.insert(pixels.end(), run, b[i++]);
    }
    // The comparison below indexes up to the last pixel, so a decoded picture of another size must
    // end the test here.
    ASSERT_EQ(pixels.size(), 640u * 480);
    wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            wrong += pixels[y * 640 + x] != colour(x, y);
    EXPECT_EQ(wrong, 0) << "pixels of the capture";
}

TEST(RenderScreen, DrawIntoTileThenBack) {
    fresh_engine();
    std::int16_t s = add_room({{-512, -512}, {512, -512}, {512, 512}, {-512, 512}}, {1}, -2048, 2048, 2, 2);
    solid_tile(1, 11);
    solid_tile(2, 12);
    // The tile needs its memory before setviewtotile makes it the drawing target.
    allocatepermanenttile(30, 64, 64);
    setviewtotile(30, 64, 64);
    drawrooms(0, 0, 0, 0, 100, s);
    setviewback();
    // The view is drawn in rows but tiles are stored in columns, as make_tile writes them, so the
    // square tile is transposed before it is read as x * 64 + y.
    squarerotatetile(30);
    EXPECT_EQ(xdim, 320);
    EXPECT_EQ(frameplace, engine::screen_frame());
    EXPECT_EQ(waloff[30][32 * 64 + 32], 11); // the wall at the middle of the picture
    EXPECT_EQ(waloff[30][32 * 64 + 1], 12);  // the ceiling at its top
}

// A room with a sloped floor, a sky, sprites and a masked wall, written as render_room.png beside
// the test (look at it: it must read as such a room).
TEST(RenderScreen, PictureOfARoom) {
    fresh_engine();
    ASSERT_EQ(setgamemode(2, 320, 200), 0);
    // Palette: 16 ramps of 16 levels; shade tables darken within a ramp.
    std::uint8_t pal[768];
    // One full-strength colour for each ramp. Level 15 gives it unchanged and level 0 a sixteenth
    // of it: 63 becomes 3.
    const int base[16][3] = {{63, 63, 63}, {63, 20, 20}, {20, 63, 20}, {20, 20, 63},
                             {63, 63, 20}, {63, 40, 10}, {40, 30, 20}, {30, 50, 63},
                             {50, 20, 50}, {20, 50, 50}, {63, 50, 40}, {40, 40, 40},
                             {10, 40, 10}, {63, 30, 50}, {30, 30, 10}, {50, 50, 63}};
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            pal[i * 3 + c] = static_cast<std::uint8_t>(base[i / 16][c] * (i % 16 + 1) / 16);
    setbrightness(0, pal);
    // Static, because palookup[0] still points here after the test returns.
    static std::uint8_t shades[32 * 256];
    // The high four bits keep the ramp and the low four shrink with the shade: at shade 16, colour
    // 0x1F becomes 0x17.
    for (int s = 0; s < 32; ++s)
        for (int c = 0; c < 256; ++c)
            shades[s * 256 + c] = static_cast<std::uint8_t>((c & 0xF0) | ((c & 15) * (32 - s) / 32));
    palookup[0] = shades;
    visibility = 64;
    auto ramp = [](int r, int level) { return static_cast<std::uint8_t>(r * 16 + std::clamp(level, 0, 15)); };
    make_tile(1, 64, 64, [&](int x, int y) { // bricks
        // Courses are 16 texels high and bricks 32 wide; every second course moves by half a
        // brick, so its joints fall at x 16 and 48.
        bool mortar = y % 16 == 0 || (x + (y / 16 % 2) * 16) % 32 == 0;
        return mortar ? ramp(11, 8) : ramp(1, 11 + (x * 7 + y * 3) % 4);
    });
    make_tile(2, 64, 64,
              [&](int x, int y) { return ramp(6, ((x / 8 + y / 8) % 2) ? 12 : 8); }); // floor checks
    make_tile(3, 256, 128, [&](int x, int y) { // sky with a band of hills
        // The skyline zigzags between rows 96 and 112 every 64 texels, so it meets itself where
        // the 256-wide tile repeats.
        int hill = 96 + (x % 64 < 32 ? x % 32 : 32 - x % 32) / 2;
        return y > hill ? ramp(12, 9) : ramp(7, 6 + y / 12);
    });
    make_tile(4, 32, 64, [&](int x, int y) { // a figure
        int dx = x - 16, dy = y - 12;
        if (dx * dx + dy * dy < 64) return ramp(10, 14);
        return (y > 20 && x > 8 && x < 24) ? ramp(3, 12) : std::uint8_t{255};
    });
    make_tile(5, 64, 64, [&](int x, int y) {
        return (x % 16 < 3 || y % 16 < 3) ? ramp(14, 12) : std::uint8_t{255};
    }); // grate
    make_tile(6, 32, 32, [&](int x, int y) {
        return ((x - 16) * (x - 16) + (y - 16) * (y - 16) < 200) ? ramp(4, 13) : std::uint8_t{255};
    });
    // The right side is cut at y -256 and 256 so that its middle piece, the third wall, has the
    // same end points as the yard's fourth wall, which runs the other way.
    std::int16_t room =
        add_room({{-1024, -1024}, {1024, -1024}, {1024, -256}, {1024, 256}, {1024, 1024}, {-1024, 1024}}, {1},
                 -6144, 4096, 3, 2);
    std::int16_t yard =
        add_room({{1024, -256}, {2048, -256}, {2048, 256}, {1024, 256}}, {1}, -6144, 4096, 3, 2);
    link_walls(sector[room].wallptr + 2, sector[yard].wallptr + 3);
    std::int16_t grate = sector[room].wallptr + 2;
    // 0x10 marks a masked wall, which shows overpicnum over the opening with its 255 texels left
    // clear.
    wall[grate].cstat = 0x10;
    wall[grate].overpicnum = 5;
    sector[room].ceilingstat = 1;
    sector[yard].ceilingstat = 1;
    sector[room].floorstat = 2;
    sector[room].floorheinum = -1024; // rising toward the far side
    sector[room].floorz = 4096;
    // The floor slopes, so the height under each sprite is asked for at its own position; the
    // yard's floor is flat and its plain floorz will do.
    add_sprite(room, 300, -500, getflorzofslope(room, 300, -500), 4, 0, 40);
    add_sprite(room, 600, 400, getflorzofslope(room, 600, 400), 4, 0, 48);
    add_sprite(yard, 1600, 0, 4096, 4, 0, 40);
    // 0x20 lays the sprite flat. Since z grows downwards, subtracting 4 lifts it just off the
    // floor.
    add_sprite(room, 200, 0, getflorzofslope(room, 200, 0) - 4, 6, 0x20, 32);
    pskybits = 1;
    parallaxyscale = 8192;
    drawrooms(-900, 300, -2000, 1900, 110, room);
    // drawrooms only collects the sprites and masked walls; drawmasks draws them over the finished
    // room, so it must come second, and nextpage after both so that the screenshot has the whole
    // picture.
    drawmasks();
    nextpage();
    EXPECT_TRUE(pc::machine().device<pc::Vga>().save_screenshot("render_room.png"));
    EXPECT_TRUE(got(3) && got(4) && got(5) && got(6));
}

} // namespace
