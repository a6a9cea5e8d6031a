/*
 * Checks the text screen and the windows drawn on it by reading characters and colours back from
 * screen memory at 0xB8000. The tests draw through the layer under test, then compare single
 * cells, row texts or a copy of the whole screen. The window layer sits on text mode, so a test
 * that restarts both stops windows first and starts them last. Calls expected to be fatal run
 * inside FatalMessage, and its result is compared with the exact message.
 */
#include "screen.h"

#include <cstring>
#include <vector>

using namespace setup_test;

namespace {

// Copies the 4,000 bytes of an 80x25 screen and the 16 bytes after them, so comparing two copies
// also shows a write past the last cell.
std::vector<std::uint8_t> ScreenBytes() {
    std::uint8_t* p = pc::machine().memory().at(0xB8000, 80 * 25 * 2 + 16);
    return {p, p + 80 * 25 * 2 + 16};
}

// Gives neighbouring cells different contents, so a restore that is shifted or incomplete shows
// up: column 3 of row 2 gets 'F' and attribute 2 * 7 + 3 = 17.
void FillScreen() {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            Cell(c, r)[0] = static_cast<std::uint8_t>('A' + (r + c) % 26);
            Cell(c, r)[1] = static_cast<std::uint8_t>(r * 7 + c);
        }
}

} // namespace

TEST(TextMode, ReadsGeometryAndGivesTheDosScreenBack) {
    ShutdownTextMode();
    pc::reset_machine();
    SetTextGeometry(80, 25);
    FillScreen();
    std::vector<std::uint8_t> dos = ScreenBytes();
    testing::internal::CaptureStdout();
    StartTextMode();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(maxtextwidth, 80);
    EXPECT_EQ(maxtextheight, 25);
    // Covers the whole screen, so a second start that took a new copy would make the shutdown
    // bring back this box.
    TextBox(0, 0, 79, 24, ' ', 15, 1);
    StartTextMode(); // a second start keeps the first copy
    ShutdownTextMode();
    EXPECT_EQ(ScreenBytes(), dos);
    ShutdownTextMode(); // nothing when stopped
    EXPECT_EQ(ScreenBytes(), dos);
}

class TextLayer : public TextScreenTest {};

TEST_F(TextLayer, CellsStringsAndBlankLines) {
    DrawCharacter(200, -3, 'x', 14, 4); // clamped to the last column of the first row
    EXPECT_EQ(CharAt(79, 0), 'x');
    EXPECT_EQ(AttrAt(79, 0), Attr(14, 4));

    // Only columns 76 to 79 are left, so four of the six characters are drawn, and the result
    // counts those four.
    EXPECT_EQ(DrawString(76, 2, "abcdef", 15, 1), 4); // no wrap past the row's end
    EXPECT_EQ(RowText(2, 76, 4), "abcd");
    EXPECT_EQ(CharAt(0, 3), 0);

    DrawBlankLine(10, 5, 3, 7, 0);
    DrawCharacter(9, 5, '#', 7, 0);
    DrawCharacter(14, 5, '#', 7, 0);
    TextBox(9, 6, 14, 6, '.', 7, 0);
    // Clears columns 10 to 13 of the six dots, leaving those at 9 and 14.
    DrawBlankLine(10, 6, 3, 7, 0);
    EXPECT_EQ(RowText(6, 9, 6), ".    .") << "length 3 blanks four cells";

    std::uint8_t ch;
    std::int32_t fg, bg;
    GetCharacter(79, 0, &ch, &fg, &bg);
    EXPECT_EQ(ch, 'x');
    EXPECT_EQ(fg, 14);
    EXPECT_EQ(bg, 4);
}

TEST_F(TextLayer, AttributeBoxKeepsCharacters) {
    DrawString(0, 0, "keep", 15, 1);
    // Both corners are inclusive and the negative one is cut to 0, so just columns 0 and 1 of row
    // 0 change colour.
    AttributeBox(-5, -5, 1, 0, 8, 0);
    EXPECT_EQ(RowText(0, 0, 4), "keep");
    EXPECT_EQ(AttrAt(0, 0), Attr(8, 0));
    EXPECT_EQ(AttrAt(1, 0), Attr(8, 0));
    EXPECT_EQ(AttrAt(2, 0), Attr(15, 1));
}

TEST_F(TextLayer, FrameKinds) {
    struct Case {
        int kind;
        // Code page 437 line characters: kind 1 is the single line, kind 2 the double line.
        std::uint8_t tl, tr, bl, br, h, v;
    } cases[] = {{1, 218, 191, 192, 217, 196, 179}, {2, 201, 187, 200, 188, 205, 186}};
    for (const Case& c : cases) {
        TextFrame(2, 2, 6, 5, c.kind, 7, 0);
        EXPECT_EQ(CharAt(2, 2), c.tl);
        EXPECT_EQ(CharAt(6, 2), c.tr);
        EXPECT_EQ(CharAt(2, 5), c.bl);
        EXPECT_EQ(CharAt(6, 5), c.br);
        EXPECT_EQ(CharAt(4, 2), c.h);
        EXPECT_EQ(CharAt(4, 5), c.h);
        EXPECT_EQ(CharAt(2, 3), c.v);
        EXPECT_EQ(CharAt(6, 4), c.v);
        EXPECT_EQ(CharAt(4, 3), 0) << "the inside is untouched";
    }
    TextFrame(2, 2, 6, 5, 0, 7, 0); // erases the edges, keeps the corners
    EXPECT_EQ(CharAt(4, 2), 0);
    EXPECT_EQ(CharAt(2, 4), 0);
    // The corner left over from kind 2, the last one the loop drew.
    EXPECT_EQ(CharAt(2, 2), 201);
    // A kind other than 0, 1 and 2 draws nothing here.
    TextFrame(10, 10, 12, 12, 3, 7, 0);
    EXPECT_EQ(CharAt(10, 10), 0);
}

TEST(TextBlocks, SizeOfBlocks) {
    // A line break begins another line even with nothing after it, so "a\nlonger\n" counts three
    // lines. A null block has no lines, an empty one has one.
    struct Case {
        const char* block;
        std::int32_t widest, lines;
    } cases[] = {{nullptr, 0, 0}, {"", 0, 1}, {"abc", 3, 1}, {"a\nlonger\n", 6, 3}, {"\n\n", 0, 3}};
    for (const Case& c : cases) {
        std::int32_t widest = -1, lines = -1;
        BlockSize(c.block, &widest, &lines);
        EXPECT_EQ(widest, c.widest) << (c.block ? c.block : "(null)");
        EXPECT_EQ(lines, c.lines) << (c.block ? c.block : "(null)");
    }
    std::int32_t length;
    // The result is 1 when a line break ends the string and 0 at the end of the block; the length
    // leaves the break out.
    EXPECT_EQ(NextStringInBlock("ab\ncd", &length), 1);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(NextStringInBlock("cd", &length), 0);
    EXPECT_EQ(length, 2);
}

class WindowLayer : public TextScreenTest {};

TEST_F(WindowLayer, OpenDrawsFrameShadeAndInteriorAndCloseRestores) {
    FillScreen();
    std::vector<std::uint8_t> before = ScreenBytes();
    // The interior is one cell larger each way than the size given: columns 11 to 31 and rows 6 to
    // 10. The frame's far corner is therefore at 10 + 20 + 2 = 32 and 5 + 4 + 2 = 11.
    std::int32_t w = OpenWindow(10, 5, 20, 4, 11, 1);
    EXPECT_EQ(WindowsOpen(), 1);
    EXPECT_EQ(CharAt(10, 5), 218);
    EXPECT_EQ(CharAt(32, 5), 191);
    EXPECT_EQ(CharAt(10, 11), 192);
    EXPECT_EQ(CharAt(32, 11), 217);
    EXPECT_EQ(AttrAt(10, 5), Attr(11, 1));
    EXPECT_EQ(RowText(6, 11, 21), std::string(21, ' '));
    EXPECT_EQ(AttrAt(31, 10), Attr(11, 1));
    // The shade: two columns right of the frame and one row below it, characters kept.
    for (auto [c, r] : {std::pair{33, 6}, {34, 12}, {12, 12}, {34, 6}}) {
        EXPECT_EQ(AttrAt(c, r), Attr(8, 0)) << c << "," << r;
        EXPECT_EQ(CharAt(c, r), before[(r * 80 + c) * 2]);
    }
    EXPECT_NE(AttrAt(11, 12), Attr(8, 0)) << "the shade starts two columns in";
    EXPECT_NE(AttrAt(33, 5), Attr(8, 0)) << "the shade starts one row down";

    DrawWindowString(w, 0, 0, "hello", 15, 1);
    EXPECT_EQ(RowText(6, 11, 5), "hello");
    EXPECT_EQ(WindowWidth(w), 20);
    EXPECT_EQ(WindowHeight(w), 4);
    EXPECT_EQ(WindowForegroundColor(w), 11);
    EXPECT_EQ(WindowBackgroundColor(w), 1);

    std::int32_t inner = OpenCenteredWindow(10, 2, 7, 4);
    // The 12 is the width plus 2 and the 4 below is the height plus 2, which puts the window at
    // column 34, row 10.
    EXPECT_EQ(Windows[inner].x, (80 - 12) / 2);
    EXPECT_EQ(Windows[inner].y, (25 - 4) / 2);
    // The inner window begins on column 34, in the outer one's shade, so it has to close first;
    // closed last, it would put that shade back on the screen.
    CloseWindow(inner);
    CloseWindow(w);
    EXPECT_EQ(WindowsOpen(), 0);
    EXPECT_EQ(ScreenBytes(), before);
}

TEST_F(WindowLayer, WindowAtTheBottomRightSavesOnlyWhatIsOnScreen) {
    FillScreen();
    std::uint8_t* past = pc::machine().memory().at(0xB8000 + 4000, 16);
    // Marks the bytes just past the last cell, so that a shade or a restore running off the screen
    // changes the copy.
    std::memset(past, 0x5A, 16);
    std::vector<std::uint8_t> before = ScreenBytes();
    // The frame's far corner is 70 + 7 + 2 = 79 and 20 + 2 + 2 = 24, the last cell, so the shade
    // to the right and below falls off the screen.
    std::int32_t w = OpenWindow(70, 20, 7, 2, 11, 1);
    EXPECT_EQ(CharAt(79, 24), 217);
    EXPECT_EQ(AttrAt(71, 21), Attr(11, 1));
    EXPECT_EQ(AttrAt(0, 22), before[(22 * 80) * 2 + 1]) << "the shade does not wrap onto the next row";
    CloseWindow(w);
    EXPECT_EQ(ScreenBytes(), before);
}

TEST_F(WindowLayer, SizeAndBoundsLimits) {
    std::int32_t w = OpenCenteredWindow(77, 22, 11, 1); // the largest that fits 80x25
    CloseWindow(w);
    // The size is checked before the position: a width of 79 would also run past the last column,
    // yet the width is reported. In the "max" cases the far edge is one too far, 68 + 10 + 2 = 80
    // and 21 + 2 + 2 = 25.
    struct Case {
        int x, y, width, height;
        const char* message;
    } cases[] = {
        {0, 0, 79, 2, "Menu too wide width = 79\n"},
        {0, 0, 10, 24, "Menu too tall height = 24\n"},
        {-1, 0, 10, 2, "Window 0 X value min is out of range = -1\n"},
        {68, 0, 10, 2, "Window 0 X value max is out of range = 80\n"},
        {0, -2, 10, 2, "Window 0 Y value min is out of range = -2\n"},
        {0, 21, 10, 2, "Window 0 Y value max is out of range = 25\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FatalMessage([&] { OpenWindow(c.x, c.y, c.width, c.height, 7, 0); }),
                  std::string(c.message) + "\n");
        // Starts each case with no windows open, as the messages name window 0.
        ShutdownWindows();
        StartWindows();
    }
}

TEST_F(WindowLayer, WideWindowOpensOnAWideScreen) {
    ShutdownWindows();
    ShutdownTextMode();
    SetTextGeometry(90, 30);
    testing::internal::CaptureStdout();
    StartTextMode();
    testing::internal::GetCapturedStdout();
    StartWindows();
    // Width 78 and height 23 are each one more than fits 80x25, so opening without a fatal error
    // shows that the limits follow the screen's size.
    CloseWindow(OpenWindow(0, 0, 78, 23, 7, 0));
}

TEST_F(WindowLayer, EleventhWindowAndBadHandlesAreFatal) {
    for (int i = 0; i < MAXWINDOWS; ++i)
        OpenWindow(i, i, 4, 1, 7, 0);
    EXPECT_EQ(FatalMessage([] { OpenWindow(0, 0, 4, 1, 7, 0); }),
              "Too many open windows, cannot allocate new window\n");
    // Handle 9 is in range but closed and handle 10 is out of range, which gives two different
    // messages.
    CloseWindow(9);
    EXPECT_EQ(FatalMessage([] { CloseWindow(9); }), "Window is not active Window handle = 9\n\n");
    EXPECT_EQ(FatalMessage([] { WindowWidth(10); }), "Illegal Window handle = 10\n\n");
    EXPECT_EQ(FatalMessage([] { DrawWindowString(-1, 0, 0, "x", 7, 0); }), "Illegal Window handle = -1\n\n");
}

TEST_F(WindowLayer, DividersLinesAndBlocks) {
    std::int32_t w = OpenWindow(5, 3, 10, 5, 11, 1);
    DrawWindowDivider(w, 1);
    EXPECT_EQ(CharAt(5, 5), 195);
    EXPECT_EQ(RowText(5, 6, 11), std::string(11, '\xC4'));
    EXPECT_EQ(CharAt(17, 5), 180);
    EXPECT_EQ(FatalMessage([&] { DrawWindowDivider(w, 6); }),
              "Attempt to draw divider outside of window\n\n");

    // Fills all 11 interior cells; the clear covers 10, so the last x stays.
    DrawWindowString(w, 0, 2, "xxxxxxxxxxx", 15, 1);
    ClearWindowLine(w, 2);
    EXPECT_EQ(RowText(6, 6, 11), std::string(10, ' ') + "x") << "columns 0..width-1";

    DrawWindowCenteredString(w, 0, "abcd", 15, 1); // (10 - 4 + 1) / 2 = 3
    EXPECT_EQ(RowText(4, 9, 4), "abcd");
    // The result is the line after the block: 3 + 2 lines = 5.
    EXPECT_EQ(DrawWindowBlock(w, 1, 3, "ab\ncde", 15, 1), 5);
    EXPECT_EQ(RowText(7, 7, 2), "ab");
    EXPECT_EQ(RowText(8, 7, 3), "cde");
    // The widest line sets the offset, so 'q' starts under 'w' and is not centred by itself.
    DrawWindowCenteredBlock(w, 3, "wxyz\nq", 14, 1); // (10 - 4) / 2 = 3 for every line
    EXPECT_EQ(RowText(7, 9, 4), "wxyz");
    EXPECT_EQ(CharAt(9, 8), 'q');
    std::string tooLong(81, 'a');
    EXPECT_EQ(FatalMessage([&] { DrawWindowBlock(w, 0, 0, tooLong.c_str(), 7, 0); }),
              "String in block too long\n\n");
}
