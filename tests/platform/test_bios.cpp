// The BIOS's own keyboard handler, before a program takes vector 9.
#include "platform/pc/bios.h"
#include "platform/pc/keyboard_controller.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

namespace {

TEST(BiosKeyboard, MakesGoIntoTheTypeAheadBufferUntilItIsFull) {
    pc::reset_machine();
    pc::Bios& bios = pc::machine().device<pc::Bios>();
    auto& keyboard = pc::machine().device<pc::KeyboardController>();
    std::uint16_t head = bios.read_word(pc::bda_keyboard_head);

    keyboard.key(0x1E, true); // A
    keyboard.key(0x1E, false);
    pc::wait_for(50'000'000);
    EXPECT_EQ(bios.read_word(pc::bda_keyboard_tail), head + 2);
    EXPECT_EQ(bios.read_word(pc::bda_base + head), 0x1E00);

    for (int i = 0; i < 40; ++i) {
        keyboard.key(0x10 + (i % 10), true);
        keyboard.key(0x10 + (i % 10), false);
        pc::wait_for(50'000'000);
    }
    // Full at 15 words: the tail stops one word short of the head.
    std::uint16_t start = bios.read_word(pc::bda_keyboard_buffer_start);
    std::uint16_t end = bios.read_word(pc::bda_keyboard_buffer_end);
    std::uint16_t tail = bios.read_word(pc::bda_keyboard_tail);
    EXPECT_EQ(tail + 2 >= end ? start : tail + 2, head);
}

} // namespace
