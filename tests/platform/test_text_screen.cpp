// The text screens through the BIOS: cells, the cursor and its shape, teletype output and scrolling.
#include "platform/dos/regs.h"
#include "platform/pc/machine.h"
#include "platform/pc/vga.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TextScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { pc::reset_machine(); }
    pc::TextScreens& text() { return pc::machine().device<pc::Vga>().text(); }
    std::uint8_t* colour() { return pc::machine().memory().at(pc::colour_text_base, 4000); }
    char at(int column, int row) { return static_cast<char>(colour()[2 * (row * 80 + column)]); }
};

dos::Registers video(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    dos::Registers r;
    r.set_ax(ax);
    r.set_bx(bx);
    r.set_cx(cx);
    r.set_dx(dx);
    dos::int386(0x10, r);
    return r;
}

TEST_F(TextScreenTest, PowersOnBlankInColourTextWithTheCursorHome) {
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(colour()[2 * i], ' ');
        ASSERT_EQ(colour()[2 * i + 1], 0x07);
    }
    dos::Registers r = video(0x0300);
    EXPECT_EQ(r.dx(), 0);
    EXPECT_TRUE(text().cursor_visible());
}

TEST_F(TextScreenTest, CursorPositionAndShapeRoundTripThroughTheBiosArea) {
    video(0x0200, 0, 0, 0x1705); // row 23, column 5
    video(0x0100, 0, 0x2000);    // the "off" bit
    dos::Registers r = video(0x0300);
    EXPECT_EQ(r.dh(), 23);
    EXPECT_EQ(r.dl(), 5);
    EXPECT_EQ(r.cx(), 0x2000);
    EXPECT_FALSE(text().cursor_visible());
    std::uint8_t* bda = pc::machine().memory().at(0x450, 2);
    EXPECT_EQ(bda[0], 5);
    EXPECT_EQ(bda[1], 23);

    video(0x0100, 0, 0x0708);
    EXPECT_TRUE(text().cursor_visible());
    video(0x0200, 0, 0, 0x6363); // off the screen: clamped into it
    r = video(0x0300);
    EXPECT_EQ(r.dh(), 24);
    EXPECT_EQ(r.dl(), 79);
    video(0x0200, 0x0100, 0, 0); // page 1 does not exist
    EXPECT_EQ(video(0x0300).dx(), 0x184F);
}

TEST_F(TextScreenTest, TeletypeWritesWrapsAndScrollsAtTheBottom) {
    video(0x0200, 0, 0, 0x184E); // row 24, column 78
    for (char c : std::string("ab\r\nc"))
        video(static_cast<std::uint16_t>(0x0E00 | static_cast<std::uint8_t>(c)));
    // "a" at 78, "b" at 79 wraps and scrolls; CR LF scrolls once more.
    EXPECT_EQ(at(78, 22), 'a');
    EXPECT_EQ(at(79, 22), 'b');
    EXPECT_EQ(at(0, 24), 'c');
    EXPECT_EQ(video(0x0300).dx(), 0x1801);
}

TEST_F(TextScreenTest, WriteCharacterRepeatsAndScrollWindowsMoveRows) {
    video(0x0200, 0, 0, 0x0002);
    video(0x0941, 0x001E, 3); // "AAA", yellow on blue
    EXPECT_EQ(at(2, 0), 'A');
    EXPECT_EQ(at(4, 0), 'A');
    EXPECT_EQ(at(5, 0), ' ');
    EXPECT_EQ(colour()[2 * 3 + 1], 0x1E);
    video(0x0A42, 0, 1); // character only keeps the attribute
    EXPECT_EQ(at(2, 0), 'B');
    EXPECT_EQ(colour()[2 * 2 + 1], 0x1E);

    struct Case {
        std::uint16_t ax;
        int row_of_text; // where row 0's text ends up, -1: blanked
    };
    for (Case c : {Case{0x0601, -1}, Case{0x0701, 1}, Case{0x0600, -1}}) {
        video(0x0600, 0x0700, 0, 0x184F);
        video(0x0200, 0, 0, 0);
        video(0x0958, 0x0007, 80); // row 0 full of "X"
        video(c.ax, 0x7000, 0x0000, 0x184F);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(at(10, row), row == c.row_of_text ? 'X' : ' ') << std::hex << c.ax << " row " << row;
    }
    EXPECT_EQ(colour()[1], 0x70); // the blanked line takes the attribute given
}

TEST_F(TextScreenTest, MonochromeModeUsesItsOwnScreenAndCrtc) {
    video(0x0007);
    EXPECT_TRUE(text().monochrome());
    EXPECT_EQ(text().base(), pc::mono_text_base);
    std::uint8_t* bda = pc::machine().memory().at(0x463, 2);
    EXPECT_EQ(bda[0] | (bda[1] << 8), 0x3B4);
    video(0x0E51);
    EXPECT_EQ(*pc::machine().memory().at(pc::mono_text_base), 'Q');
    EXPECT_EQ(at(0, 0), ' ');
}

TEST_F(TextScreenTest, CharacterCallsDoNothingInGraphicsMode) {
    video(0x0013);
    video(0x0E41);
    video(0x0941, 0x0007, 2000);
    EXPECT_EQ(at(0, 0), ' ');
}

} // namespace
