/*
 * Plays the keyboard, mouse and game port of the simulated machine, so that input reaches the code
 * under test through ports and interrupts. The keyboard and game port doubles hold their port
 * claims as members, and each read is answered from their current fields. The mouse is one
 * file-wide state behind INT 33h, so a second install resets the first.
 */
#include "tests/utility/input_doubles.h"

#include "platform/dos/regs.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"

#include <mutex>

namespace utility_test {

ScanFeed::ScanFeed()
    : claim_(pc::machine().ports(), 0x60, 1,
             pc::PortHandlers{[this](pc::Port, pc::Width) { return byte_; }, nullptr}) {}

void ScanFeed::send(std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) {
        // The byte must be in place before the IRQ, since the handler reads it from the port
        // during delivery.
        byte_ = b;
        {
            std::lock_guard guard(pc::machine().bus_lock());
            pc::machine().pic().raise_irq(1);
        }
        // Delivered after the lock is released and before the next byte overwrites this one.
        pc::deliver_interrupts();
    }
}

namespace {

MouseState mouse;

void mouse_service(dos::Registers& r) {
    switch (r.ax()) {
    case 0x0000:
        ++mouse.resets;
        r.set_ax(mouse.present ? 0xFFFF : 0);
        r.set_bx(3);
        break;
    case 0x0003:
        r.set_bx(mouse.buttons);
        break;
    case 0x000B:
        r.set_cx(static_cast<std::uint16_t>(mouse.dx));
        r.set_dx(static_cast<std::uint16_t>(mouse.dy));
        // Reading the motion uses it up, so a test sets dx and dy again before each poll.
        mouse.dx = mouse.dy = 0;
        break;
    default:
        break;
    }
}

} // namespace

MouseState& install_mouse() {
    mouse = MouseState{};
    dos::set_service(0x33, mouse_service);
    return mouse;
}

GamePortDouble::GamePortDouble()
    : claim_(pc::machine().ports(), 0x201, 1,
             pc::PortHandlers{[this](pc::Port, pc::Width) {
                                  // Buttons read inverted in the high four bits: button 0 alone
                                  // gives 0xE0.
                                  std::uint32_t value = static_cast<std::uint8_t>(~buttons << 4) & 0xF0;
                                  for (int a = 0; a < 4; ++a)
                                      if (polls_ < axis[a]) value |= 1u << a;
                                  // A write to the port restarts this count, so an axis of 400
                                  // reads 1 for 400 polls and an axis of 0 for none.
                                  ++polls_;
                                  return value;
                              },
                              [this](pc::Port, std::uint32_t, pc::Width) { polls_ = 0; }}) {}

} // namespace utility_test
