// The game port read the way the control layer reads it: fire, then count passes per axis.
#include "platform/pc/game_port.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Measures joystick positions by polling port 201h: a write starts the axis timers, each axis bit
// stays high until its timer runs out, and the number of passes that see it high is the position.
// The tests set axes and buttons on the emulated port and compare the counts, allowing one pass
// either way.
constexpr int max_passes = 4999;

std::array<int, 4> read_sticks() {
    std::array<int, 4> counts{};
    // Interrupts stay off during the count, since time spent in a handler between two reads would
    // lower the result.
    bool flags = pc::save_and_disable_interrupts();
    outp(0x201, 0);
    for (int pass = 0; pass < max_passes; ++pass) {
        int bits = inp(0x201) & 0x0F;
        // The loop ends once all four bits are low. An absent stick reads low from the start and
        // counts 0.
        if (!bits) break;
        for (int axis = 0; axis < 4; ++axis)
            counts[axis] += (bits >> axis) & 1;
    }
    pc::restore_interrupts(flags);
    return counts;
}

class GamePortTest : public ::testing::Test {
  protected:
    void SetUp() override { pc::reset_machine(); }
    pc::GamePort& port() { return pc::machine().device<pc::GamePort>(); }
};

TEST_F(GamePortTest, NoStickCountsZero) {
    EXPECT_EQ(read_sticks(), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(inp(0x201), 0xF0); // no axis bit, no button pressed
}

TEST_F(GamePortTest, PassCountsFollowTheAxisValues) {
    port().set_connected(0, true);
    struct Case {
        int value;
        int passes; // axis time / one read
    };
    for (Case c : {Case{-32768, 20}, Case{0, 1020}, Case{32767, 2019}, Case{-16384, 520}}) {
        port().set_axis(0, c.value);
        // The second axis mirrors the first without leaving the range: -32768 becomes 32767. The
        // two counts therefore add up to 2039, as in 20 + 2019.
        port().set_axis(1, -c.value - 1);
        std::array<int, 4> counts = read_sticks();
        EXPECT_NEAR(counts[0], c.passes, 1) << c.value;
        EXPECT_NEAR(counts[1], 2039 - c.passes, 1) << c.value;
        EXPECT_EQ(counts[2], 0);
        EXPECT_LT(counts[0], 4990); // a stick at full deflection is still found
    }
}

TEST_F(GamePortTest, SecondStickAloneAndButtonsReadLowWhilePressed) {
    port().set_connected(1, true);
    std::array<int, 4> counts = read_sticks();
    EXPECT_EQ(counts[0], 0);
    EXPECT_NEAR(counts[2], 1020, 1);
    EXPECT_NEAR(counts[3], 1020, 1);
    port().set_button(1, true);
    port().set_button(3, true);
    // Buttons 0 to 3 are bits 4 to 7, low while pressed. Buttons 1 and 3 clear 20h and 80h, so F0h
    // becomes 50h; releasing button 1 gives 70h.
    EXPECT_EQ(inp(0x201) & 0xF0, 0x50);
    port().set_button(1, false);
    EXPECT_EQ(inp(0x201) & 0xF0, 0x70);
}

TEST_F(GamePortTest, OneShotsMeasureTimeSinceTheWrite) {
    port().set_connected(0, true);
    outp(0x201, 0);
    // Looks 10 microseconds before the timers run out, then about as long after.
    pc::wait_for(pc::GamePort::axis_time(0) - 10'000);
    EXPECT_EQ(inp(0x201) & 0x03, 0x03);
    pc::wait_for(20'000);
    EXPECT_EQ(inp(0x201) & 0x03, 0x00);
}

} // namespace
