// The PCX loader: a 320 x 200 picture lands in the standard mode's screen with its palette; a
// missing or damaged file ends the program with its message and a failure code.
#include "game/front/pcx.h"

#include "platform/pc/machine.h"
#include "platform/pc/vga.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first: 320 is stored as 0x40, 0x01.
void Put16(Bytes& b, std::size_t at, int v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Row y is colour (y + x / 64) & 63 in runs of 63 and the rest; the palette's colour i is 4i, 4i, 4i.
Bytes Picture() {
    Bytes b(128, 0);
    b[0] = 10, b[1] = 5, b[2] = 1, b[3] = 8, b[65] = 1;
    // The corners at 8 and 10 are the last column and row, hence 319 and 199, while 12, 14 and 66
    // hold full sizes. The damage cases below change single fields of this header.
    Put16(b, 8, 319), Put16(b, 10, 199), Put16(b, 12, 320), Put16(b, 14, 200), Put16(b, 66, 320);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320;) {
            // A run's length has six bits, so 63 is the most it can carry. A band of 64 equal
            // pixels therefore takes two runs: at x = 0 one of 63, at x = 63 one of 1, and at x =
            // 64 the next colour begins.
            int run = std::min(63, 64 - x % 64);
            b.push_back(static_cast<std::uint8_t>(0xC0 | run));
            b.push_back(static_cast<std::uint8_t>((y + x / 64) & 63));
            x += run;
        }
    // The mark stands before the 768 palette bytes, which puts it 769 bytes from the end, where
    // the palette mark case finds it.
    b.push_back(12);
    for (int i = 0; i < 768; i++)
        b.push_back(static_cast<std::uint8_t>((i / 3) * 4 % 256));
    return b;
}

void Write(const char* name, const Bytes& b) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Starts each case on a fresh machine already in mode 0x13, the mode whose screen memory and
// palette the picture test reads.
class Pcx : public testing::Test {
  protected:
    test_support::ScopedFolder folder_{"pcx"};
    void SetUp() override {
        unsetenv("QX_CARDS");
        pc::reset_machine();
        pc::machine().device<pc::Vga>().set_mode(0x13);
    }
};

TEST_F(Pcx, APictureFillsTheScreenWithItsPalette) {
    Write("pic.pcx", Picture());
    EXPECT_EQ(DisplayPCX("pic.pcx"), 1);
    const std::uint8_t* screen = pc::machine().memory().at(pc::vga_window, 64000);
    // The corners of the picture and one place inside it. Offset 32017 is row 100, column 17, so
    // (100 + 0) & 63 = 36; offset 63999 is row 199, column 319, so (199 + 4) & 63 = 11.
    for (int at : {0, 319, 320 * 100 + 17, 63999})
        EXPECT_EQ(screen[at], (at / 320 + at % 320 / 64) & 63) << at;
    // Three bytes per colour, so this is the first component of colour 10: the file holds 40 and
    // the card gets 10.
    EXPECT_EQ(pc::machine().device<pc::Vga>().palette()[3 * 10], 10) << "the palette's values divided by 4";
}

TEST_F(Pcx, AMissingOrDamagedFileEndsTheProgram) {
    struct Case {
        const char* what;
        // Changes a good picture in one place; null means that no file is written at all.
        std::function<void(Bytes&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"no file", nullptr, "\nCan't find file.\n"},
        {"manufacturer", [](Bytes& b) { b[0] = 9; }, "Not a valid pcx file or .pcx is not 320x200x256.\n"},
        {"size", [](Bytes& b) { Put16(b, 12, 640); }, "Not a valid pcx file or .pcx is not 320x200x256.\n"},
        {"rows past the screen", [](Bytes& b) { Put16(b, 10, 250); },
         "Not a valid pcx file or .pcx is not 320x200x256.\n"},
        {"columns past the row", [](Bytes& b) { Put16(b, 8, 400); },
         "Not a valid pcx file or .pcx is not 320x200x256.\n"},
        {"palette mark", [](Bytes& b) { b[b.size() - 769] = 0; }, "\nNot a 320x200x256 color pcx file.\n"},
    };
    for (const Case& c : cases) {
        // Keeps a file of another case, or of an earlier run, from standing in for the missing
        // one.
        std::remove("bad.pcx");
        if (c.damage) {
            Bytes b = Picture();
            c.damage(b);
            Write("bad.pcx", b);
        }
        testing::internal::CaptureStdout();
        // Stays 0 if DisplayPCX returns instead of ending the program, which the check for 1 below
        // then reports.
        int code = 0;
        try {
            DisplayPCX("bad.pcx");
        } catch (const pc::ProgramExit& e) {
            code = e.code;
        }
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 1) << c.what;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
        // The exit cut the loader short, so the next case gets a new machine in the same mode.
        pc::reset_machine();
        pc::machine().device<pc::Vga>().set_mode(0x13);
    }
}

} // namespace
