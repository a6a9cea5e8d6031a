// The mouse driver's INT 33h functions and its event handler.
#include "platform/pc/mouse.h"

#include "platform/dos/dpmi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Movements and button changes go in at the device side, and the results are read back as a
// program would, through INT 33h calls that fill a register block. An installed event handler
// copies the registers it is given into `events`, so a test can check both when it ran and what it
// was told. The driver keeps its state between calls, so tests start with function 0 to get a
// known pointer position, and several checks depend on the calls before them.
std::vector<dos::Registers> events;

void record_event(dos::Registers& r) {
    events.push_back(r);
}

dos::Registers mouse(std::uint16_t function, std::uint16_t bx = 0, std::uint16_t cx = 0,
                     std::uint16_t dx = 0) {
    dos::Registers r;
    r.eax = function;
    r.ebx = bx;
    r.ecx = cx;
    r.edx = dx;
    dos::int386(0x33, r);
    return r;
}

class MouseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        events.clear();
    }
    pc::Mouse& device() { return pc::machine().device<pc::Mouse>(); }
    void install_handler(std::uint16_t mask) {
        dos::Registers r;
        r.eax = 0x0C;
        r.ecx = mask;
        // The handler's address is passed as a selector and offset in ES:EDX, with the condition
        // mask in CX.
        r.es = dos::code_selector;
        r.edx = dos::code_offset(record_event);
        dos::int386(0x33, r);
    }
};

TEST_F(MouseTest, ResetReportsTheDriverOrItsAbsence) {
    dos::Registers r = mouse(0x00);
    EXPECT_EQ(r.ax(), 0xFFFF);
    EXPECT_EQ(r.bx(), 3);
    device().set_present(false);
    r = mouse(0x00);
    EXPECT_EQ(r.ax(), 0x0000);
    // With the driver absent, the 7 put into CX comes back unchanged.
    EXPECT_EQ(mouse(0x0B, 0, 7, 7).cx(), 7); // every function leaves the registers alone
}

TEST_F(MouseTest, MotionCountersInMickeysAreSignedAndClearedByTheRead) {
    mouse(0x00);
    struct Case {
        std::vector<std::pair<int, int>> moves;
        std::int16_t x, y;
    };
    // The cases share one machine, so the empty second case shows that the read before it cleared
    // the counters. The last adds up to 60000, which wraps in 16 bits to 60000 - 65536 = -5536.
    for (const Case& c : {Case{{{10, 7}}, 10, 7}, Case{{}, 0, 0}, Case{{{-3, 4}, {-2, -9}}, -5, -5},
                          Case{{{30000, 0}, {30000, 0}}, -5536, 0}}) {
        for (auto [dx, dy] : c.moves)
            device().motion(dx, dy);
        dos::Registers r = mouse(0x0B);
        EXPECT_EQ(static_cast<std::int16_t>(r.cx()), c.x);
        EXPECT_EQ(static_cast<std::int16_t>(r.dx()), c.y);
    }
}

TEST_F(MouseTest, PointerFollowsTheMickeysInsideItsRanges) {
    mouse(0x00);
    dos::Registers r = mouse(0x03);
    EXPECT_EQ(r.cx(), 320);
    EXPECT_EQ(r.dx(), 100);
    // Columns move one per mickey, 320 to 330. Rows go 100 to 103 with one mickey kept, and the
    // next single mickey completes row 104.
    device().motion(10, 7); // two mickeys a row: 3 rows, one mickey left over
    device().motion(0, 1);
    r = mouse(0x03);
    EXPECT_EQ(r.cx(), 330);
    EXPECT_EQ(r.dx(), 104);
    // The new ranges pull the pointer in at once: column 330 becomes 300 and row 104 becomes 50.
    mouse(0x07, 0, 300, 100); // given high to low: the driver orders them
    mouse(0x08, 0, 0, 50);
    r = mouse(0x03);
    EXPECT_EQ(r.cx(), 300);
    EXPECT_EQ(r.dx(), 50);
    mouse(0x04, 0, 0xFFFF, 20); // -1 is left of the range
    r = mouse(0x03);
    EXPECT_EQ(r.cx(), 100);
    EXPECT_EQ(r.dx(), 20);
    mouse(0x00); // a reset restores the 640 x 200 screen and centres the pointer
    device().motion(1000, 1000);
    r = mouse(0x03);
    EXPECT_EQ(r.cx(), 639);
    EXPECT_EQ(r.dx(), 199);
}

TEST_F(MouseTest, ButtonsAndTheirPressAndReleaseCounts) {
    mouse(0x00);
    device().button(0, true);
    // The pointer moves from 320 to 324 between the first left press and the later events, so the
    // second press reports 324.
    device().motion(4, 0);
    device().button(1, true);
    device().button(0, false);
    device().button(0, true);
    EXPECT_EQ(mouse(0x03).bx(), 0x03);
    struct Case {
        std::uint16_t function, button, count, x;
    };
    // A query clears its count but keeps the position, hence 2 and then 0, both at 324. Presses
    // and releases are counted apart, and a button never used or not existing gives zeros. AX
    // holds the buttons down now.
    for (Case c : {Case{0x05, 0, 2, 324}, Case{0x05, 0, 0, 324}, Case{0x05, 1, 1, 324}, Case{0x06, 0, 1, 324},
                   Case{0x06, 2, 0, 0}, Case{0x05, 9, 0, 0}}) {
        dos::Registers r = mouse(c.function, c.button);
        EXPECT_EQ(r.ax(), 0x03);
        EXPECT_EQ(r.bx(), c.count) << c.function << " button " << c.button;
        EXPECT_EQ(r.cx(), c.x);
    }
}

TEST_F(MouseTest, CursorShowsOnlyWhenShownAsOftenAsHidden) {
    mouse(0x00);
    EXPECT_EQ(device().cursor_level(), -1);
    mouse(0x01);
    mouse(0x01); // showing a shown cursor does not bank a show
    EXPECT_EQ(device().cursor_level(), 0);
    // Hides do add up: from 0 to -2, so the single show after them reaches only -1 and the cursor
    // stays hidden.
    mouse(0x02);
    mouse(0x02);
    mouse(0x01);
    EXPECT_EQ(device().cursor_level(), -1);
}

TEST_F(MouseTest, EventHandlerRunsAtInterruptTimeForItsConditions) {
    mouse(0x00);
    install_handler(0x01); // moves only
    device().button(0, true);
    pc::wait_for(1'000'000);
    EXPECT_TRUE(events.empty());
    // Four mickeys up are two rows, so the pointer is at 326, 98, while SI and DI carry the raw
    // mickeys 6 and -4. BX still shows the left button held.
    device().motion(6, -4);
    pc::wait_for(1'000'000);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].ax(), 0x01);
    EXPECT_EQ(events[0].bx(), 0x01);
    EXPECT_EQ(events[0].cx(), 326);
    EXPECT_EQ(events[0].dx(), 98);
    EXPECT_EQ(static_cast<std::int16_t>(events[0].si()), 6);
    EXPECT_EQ(static_cast<std::int16_t>(events[0].di()), -4);

    _disable();
    device().motion(1, 0);
    pc::wait_for(1'000'000);
    EXPECT_EQ(events.size(), 1u); // never inside the program's interrupts-off section
    // Turning interrupts on delivers the held event by itself, with no further wait.
    _enable();
    EXPECT_EQ(events.size(), 2u);

    // Mask bits 1 and 2 stand for left pressed and left released. The move below raises no event,
    // and the release reports condition 0x04.
    install_handler(0x06); // left pressed or released
    device().motion(1, 0);
    device().button(0, false);
    pc::wait_for(1'000'000);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].ax(), 0x04);
    mouse(0x00); // a reset removes the handler
    device().button(0, true);
    pc::wait_for(1'000'000);
    EXPECT_EQ(events.size(), 3u);
}

} // namespace
