// The screen layer through the virtual VGA and VESA BIOS: modes, clipped fills and copies, and the
// software cursor drawn from the mouse driver's callback.
#include "platform/pc/interrupts.h"
#include "platform/pc/mouse.h"
#include "platform/pc/vga.h"
#include "tests/utility/utility_test.h"
#include "utility/vesa.h"
#include "utility/vidmsdos.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using utility_test::fatal_text;
using utility_test::UtilityTest;

namespace {

// A grey ramp: entry i is (i, i, i), so white is 255.
std::array<std::uint8_t, 768> Ramp() {
    std::array<std::uint8_t, 768> p{};
    for (int i = 0; i < 768; ++i)
        p[i] = static_cast<std::uint8_t>(i / 3);
    return p;
}

// A buffer drawn as rows of characters: '.' is 0, a letter its own code.
std::vector<std::uint8_t> Picture(const std::vector<std::string>& rows) {
    std::vector<std::uint8_t> b;
    for (const std::string& row : rows)
        for (char c : row)
            b.push_back(c == '.' ? 0 : static_cast<std::uint8_t>(c));
    return b;
}

class Screen : public UtilityTest {
  protected:
    void TearDown() override {
        if (MOUSE_Installed) MOUSE_Shutdown();
        VID_Shutdown();
        UtilityTest::TearDown();
    }
    std::array<std::uint8_t, 768> palette = Ramp();
    pc::Mouse& driver() { return pc::machine().device<pc::Mouse>(); }
    pc::Vesa& card() { return pc::machine().device<pc::Vga>().vesa(); }
    std::uint8_t pixel(int x, int y) const { return vid.screen[y * vid.bytesperline + x]; }
    // Moves the pointer by pixels (two mickeys a row) and lets the driver's callback run.
    void move(int dx, int dy) {
        driver().motion(dx, dy * 2);
        pc::wait_for(1'000'000);
    }
    // The arrow drawn at (x, y) over a screen of `background`: its tip, inside and a pixel beside it.
    void expect_cursor(int x, int y, std::uint8_t background, bool drawn) {
        EXPECT_EQ(pixel(x, y), drawn ? 0 : background) << x << "," << y;
        EXPECT_EQ(pixel(x + 1, y + 2), drawn ? 255 : background) << x << "," << y;
        EXPECT_EQ(pixel(x + 3, y + 9), background) << "the arrow's notch shows the screen";
    }
    void vesa_screen(std::uint8_t background) {
        MOUSE_Init();
        VID_Init(640, 480, palette.data(), VESAMODE);
        VID_ClearViewBuffer(background);
        VID_Update();
    }
};

} // namespace

TEST_F(Screen, VgaModeIgnoresTheSizeGiven) {
    VID_Init(640, 480, palette.data(), 0);
    EXPECT_EQ(vid.width, 320);
    EXPECT_EQ(vid.height, 200);
    EXPECT_EQ(vid.bytesperline, 320);
    EXPECT_EQ(vid.size, 64000);
    EXPECT_FLOAT_EQ(vid.aspect, 1.2f);
    EXPECT_EQ(vid.rowoffsets[199], 199 * 320);
    EXPECT_EQ(vid.screen, pc::machine().memory().at(0xA0000, 64000));
    EXPECT_EQ(pc::machine().device<pc::Vga>().mode(), 0x13);
    std::array<std::uint8_t, 768> dac{};
    VID_GetPalette(dac.data());
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(dac[i], palette[i] & 0xFC) << i; // six bits a component
    VID_NormalizePalette(dac.data());
    EXPECT_EQ(dac[767], 63);

    VID_ClearViewBuffer(5);
    VID_UpdateRegion(10, 10, 4, 2);
    EXPECT_EQ(pixel(13, 11), 5);
    EXPECT_EQ(pixel(14, 11), 0);
    VID_UpdateScreen();
    EXPECT_EQ(pixel(319, 199), 5);
    EXPECT_EQ(vid_flushall, 0);
    VID_Shutdown();
    EXPECT_EQ(vid.mode, 0);
    EXPECT_EQ(vid.buffer, nullptr);
    EXPECT_EQ(pc::machine().device<pc::Vga>().mode(), 3);
}

TEST_F(Screen, FillsAndCopiesAreClipped) {
    const std::vector<std::uint8_t> source = Picture({"ABCDEFGHIJ", "KLMNOPQRST"});
    struct Case {
        const char* what;
        void (*draw)(const std::uint8_t* source, std::uint8_t* dest);
        std::vector<std::string> expected; // the 8 x 3 destination, clip rectangle (1, 0, 6, 3)
    };
    const std::vector<Case> cases = {
        {"fill at the clip's right edge",
         [](const std::uint8_t*, std::uint8_t* d) { VID_ClearRegion(d, 1, 0, 6, 3, 8, 7, 0, 3, 3, 'x'); },
         {"........", "........", "........"}},
        {"fill cut on every side",
         [](const std::uint8_t*, std::uint8_t* d) { VID_ClearRegion(d, 1, 0, 6, 3, 8, -2, -1, 20, 3, 'x'); },
         {".xxxxxx.", ".xxxxxx.", "........"}},
        {"copy from source x -3",
         [](const std::uint8_t* s, std::uint8_t* d) {
             VID_BlitRegion(s, 10, 2, 10, d, 0, 0, 8, 3, 8, -3, 0, 10, 1, 1, 1, 0);
         },
         {"........", ".ABCDEFG", "........"}},
        {"copy cut by the clip, source moved",
         [](const std::uint8_t* s, std::uint8_t* d) {
             VID_BlitRegion(s, 10, 2, 10, d, 1, 0, 6, 3, 8, 2, 0, 8, 2, -1, 1, 0);
         },
         {"........", ".EFGHIJ.", ".OPQRST."}},
        {"copy past the source's end",
         [](const std::uint8_t* s, std::uint8_t* d) {
             VID_BlitRegion(s, 10, 2, 10, d, 0, 0, 8, 3, 8, 7, 1, 5, 5, 0, 0, 0);
         },
         {"RST.....", "........", "........"}},
        {"operation 3",
         [](const std::uint8_t* s, std::uint8_t* d) {
             VID_BlitRegion(s, 10, 2, 10, d, 0, 0, 8, 3, 8, 0, 0, 8, 2, 0, 0, 3);
         },
         {"........", "........", "........"}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> dest(8 * 3, 0);
        c.draw(source.data(), dest.data());
        EXPECT_EQ(dest, Picture(c.expected)) << c.what;
    }

    // AND and OR, and rows back to back done as one run.
    std::vector<std::uint8_t> dest(10 * 2, 0x0F), ones(10 * 2, 0x31);
    VID_BlitRegion(ones.data(), 10, 2, 10, dest.data(), 0, 0, 10, 2, 10, 0, 0, 10, 2, 0, 0, 1);
    EXPECT_EQ(dest, std::vector<std::uint8_t>(20, 0x01));
    VID_BlitRegion(source.data(), 10, 2, 10, dest.data(), 0, 0, 10, 2, 10, 0, 0, 10, 2, 0, 0, 2);
    EXPECT_EQ(dest[19], 'T' | 0x01);
    VID_BlitRegion(source.data(), 10, 2, 10, dest.data(), 0, 0, 10, 2, 10, 0, 0, 10, 2, 0, 0, 0);
    EXPECT_EQ(dest, source);
}

TEST_F(Screen, CursorHidesAndShowsByCount) {
    vesa_screen(9);
    EXPECT_EQ(vid.bytesperline, 640);
    int x = 0, y = 0;
    MOUSE_GetPosition(&x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 100);
    expect_cursor(x, y, 9, false); // hidden until the first show
    MOUSE_ShowCursor();
    expect_cursor(x, y, 9, true);
    MOUSE_HideCursor();
    MOUSE_HideCursor();
    MOUSE_ShowCursor();
    expect_cursor(x, y, 9, false);
    MOUSE_ShowCursor();
    expect_cursor(x, y, 9, true);

    // The screen routines lift the cursor around their change, so what it saved stays true.
    VID_ClearViewBuffer(4);
    VID_Update();
    expect_cursor(x, y, 4, true);
    VID_ClearRegion(vid.screen, 0, 0, 640, 480, 640, 0, 0, 640, 480, 6);
    VID_BlitRegion(vid.buffer, 640, 480, 640, vid.screen, 0, 0, 640, 480, 640, 0, 0, 640, 480, 0, 0, 3);
    expect_cursor(x, y, 6, true);
    move(30, 20);
    expect_cursor(x, y, 6, false);
    expect_cursor(x + 30, y + 20, 6, true);

    MOUSE_Shutdown(); // the cursor goes with the mouse, and its background comes back
    expect_cursor(x + 30, y + 20, 6, false);
    move(-30, -20);
    expect_cursor(x, y, 6, false);
}

TEST_F(Screen, CursorIsClippedAtTheScreensEdges) {
    vesa_screen(9);
    MOUSE_ShowCursor();
    move(640, 480);
    int x = 0, y = 0;
    MOUSE_GetPosition(&x, &y);
    EXPECT_EQ(x, 640); // the driver's range runs to the width itself
    EXPECT_EQ(y, 480);
    std::vector<std::uint8_t> all_nine(static_cast<std::size_t>(vid.size), 9);
    EXPECT_TRUE(std::equal(all_nine.begin(), all_nine.end(), vid.screen)) << "nothing drawn or saved";

    move(-4, -3); // the corner: four columns and three rows of the arrow
    EXPECT_EQ(pixel(636, 477), 0);
    EXPECT_EQ(pixel(637, 478), 255);
    EXPECT_EQ(pixel(639, 479), 0);
    EXPECT_EQ(pixel(635, 477), 9);
    move(-100, -100);
    EXPECT_EQ(pixel(637, 478), 9); // the saved part put back
    expect_cursor(536, 377, 9, true);
}

TEST_F(Screen, VgaModeLeavesTheCursorToTheDriver) {
    MOUSE_Init();
    VID_Init(320, 200, palette.data(), 0);
    int before = driver().cursor_level();
    MOUSE_ShowCursor();
    EXPECT_EQ(driver().cursor_level(), before + 1);
    MOUSE_HideCursor();
    move(1000, 0);
    int x = 0, y = 0;
    MOUSE_GetPosition(&x, &y);
    EXPECT_EQ(x, 319); // the driver's 639 halved
    move(-1000, 0);
    MOUSE_GetPosition(&x, &y);
    EXPECT_EQ(x, 0);
}

TEST_F(Screen, VesaBiosFailuresAreFatal) {
    struct Case {
        const char* what;
        std::uint16_t version;
        int unknown_modes; // listed before the 640 x 480 mode
        std::string error;
    };
    const std::vector<Case> cases = {
        {"version 1.2", 0x0102, 0, "This program requires VBE 2.0; Please install UniVBE 5.1."},
        {"mode 50th in the list", 0x0200, 49, "Valid video mode not found\n"},
        {"mode 49th in the list", 0x0200, 48, ""},
    };
    for (const Case& c : cases) {
        pc::reset_machine();
        card().report_version(c.version);
        std::vector<std::uint16_t> modes;
        for (int i = 0; i < c.unknown_modes; ++i)
            modes.push_back(static_cast<std::uint16_t>(0x150 + i));
        modes.push_back(0x101);
        card().report_modes(modes);
        EXPECT_EQ(fatal_text([&] { VID_Init(640, 480, palette.data(), VESAMODE); }), c.error) << c.what;
    }
    EXPECT_EQ(vid.width, 640);
    EXPECT_EQ(fatal_text([&] { VID_Init(700, 500, palette.data(), VESAMODE); }),
              "Valid video mode not found\n");
}

// A person checks the screenshot (build/tests/vesa_cursor.png): the arrow over a grey gradient at
// (180, 155), where the input script moved the pointer from its start at (320, 100).
TEST_F(Screen, ScriptedMouseMovesTheCursor) {
    std::filesystem::path script = drive / "mouse.txt";
    std::ofstream(script) << "10 mouse -40 30\n30 mouse -100 80\n50 screenshot vesa_cursor.png\n";
    ::setenv("QX_INPUT", script.c_str(), 1);
    std::filesystem::path shots = std::filesystem::current_path();
    ::setenv("QX_SCREENSHOT_DIR", shots.c_str(), 1);
    pc::reset_machine();
    VID_Init(640, 480, palette.data(), VESAMODE);
    MOUSE_Init(); // in VESA mode it brings the software cursor
    for (int row = 0; row < 480; ++row)
        std::fill_n(vid.buffer + vid.rowoffsets[row], 640, static_cast<std::uint8_t>(40 + row / 4));
    VID_Update();
    MOUSE_ShowCursor();
    pc::wait_for(80'000'000);
    ::unsetenv("QX_INPUT");
    ::unsetenv("QX_SCREENSHOT_DIR");
    int x = 0, y = 0;
    MOUSE_GetPosition(&x, &y);
    EXPECT_EQ(x, 320 - 40 - 100);
    EXPECT_EQ(y, 100 + 15 + 40);
    EXPECT_EQ(pixel(x + 1, y + 2), 255);
    EXPECT_EQ(pixel(x + 3, y + 9), 40 + (y + 9) / 4);
    EXPECT_TRUE(std::filesystem::exists(shots / "vesa_cursor.png"));
}
