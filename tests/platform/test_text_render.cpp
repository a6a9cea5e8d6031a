// The terminal host's drawing of a text screen: only what changed is written, and an unchanged
// screen writes nothing.
#include "platform/host/text_render.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// One renderer draws the same screen again and again while the test changes a cell, the cursor or
// nothing between updates. The renderer remembers what it last drew, so each expected string
// depends on the updates before it. The screen points at the test's cell array, so edits there are
// seen by the next update.
TEST(TextRender, WritesOnlyWhatChangedAndNothingForAnUnchangedScreen) {
    std::array<std::uint8_t, 80 * 25 * 2> cells{};
    for (std::size_t i = 0; i < cells.size(); i += 2)
        cells[i] = ' ', cells[i + 1] = 0x07;
    host::TextScreen screen;
    screen.cells = cells.data();
    host::TextRenderer renderer;
    std::string first = renderer.update(screen, false);
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos) << "the first drawing is whole";
    EXPECT_EQ(renderer.update(screen, false), "");

    // A cell is two bytes, character first. Row 3, column 5 counts from zero, while terminal
    // positions count from one, hence 4;6.
    cells[2 * (3 * 80 + 5)] = 'Q';
    std::string one = renderer.update(screen, false);
    EXPECT_NE(one.find("\x1b[4;6H"), std::string::npos) << "moved to row 4, column 6";
    EXPECT_NE(one.find('Q'), std::string::npos);
    EXPECT_LT(one.size(), 64u) << "one cell, not the screen";
    EXPECT_EQ(renderer.update(screen, false), "");

    screen.cursor_column = 10;
    EXPECT_NE(renderer.update(screen, false).find("\x1b[1;11H"), std::string::npos) << "the cursor moved";
    screen.cursor_visible = false;
    EXPECT_NE(renderer.update(screen, false).find("\x1b[?25l"), std::string::npos) << "the cursor hidden";
    EXPECT_EQ(renderer.update(screen, false), "");
    // The flag forces a whole drawing although nothing changed; half the first size is a loose
    // lower bound.
    EXPECT_GT(renderer.update(screen, true).size(), first.size() / 2) << "a full drawing whatever changed";
}

} // namespace
