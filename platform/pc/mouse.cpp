/*
 * Keeps the state of a mouse and offers it to programs through interrupt 33h and through an event
 * routine they install. Motion and buttons from the host update the position, counters and logs,
 * and note() gathers condition bits in pending_, raising the IRQ when the installed routine asked
 * for one of them. The interrupt handler then passes those conditions and the current state to the
 * routine in registers. Host input, service() and deliver_event() each take the bus lock around
 * this state.
 */
#include "platform/pc/mouse.h"

#include "platform/dos/dpmi.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace pc {

namespace {

constexpr std::uint16_t moved = 0x01;
// IRQ 8 to 15 sit at vectors 70h to 77h, so an IRQ of 12 would give 74h.
constexpr int mouse_vector = 0x70 + (mouse_irq - 8);

// Condition bits of a button: pressed, then released, two bits a button from bit 1.
std::uint16_t press_bit(int index) {
    // Button 0 has 02h for a press and 04h for a release, button 1 has 08h and 10h.
    return static_cast<std::uint16_t>(2u << (2 * index));
}
std::uint16_t release_bit(int index) {
    return static_cast<std::uint16_t>(4u << (2 * index));
}

void mouse_interrupt() {
    machine().device<Mouse>().deliver_event();
    // The IRQ comes through the second controller, so both controllers need an end of interrupt.
    outp(0xA0, 0x20);
    outp(0x20, 0x20);
}

void mouse_call(dos::Registers& r) {
    machine().device<Mouse>().service(r);
}

} // namespace

Mouse::Mouse(Machine& m) : machine_(m) {
    reset();
    m.vectors().set(mouse_vector, mouse_interrupt);
    dos::set_service(0x33, mouse_call);
}

// Also runs when a program calls function 00h, so buttons_ and present_ keep their values: a
// button may still be down.
void Mouse::reset() {
    horizontal_ = {0, 639};
    vertical_ = {0, 199};
    x_ = 320;
    y_ = 100;
    y_left_ = 0;
    cursor_level_ = -1;
    delta_x_ = delta_y_ = 0;
    presses_ = {};
    releases_ = {};
    handler_mask_ = 0;
    handler_ = 0;
    pending_ = 0;
}

void Mouse::set_present(bool present) {
    std::lock_guard guard(machine_.bus_lock());
    present_ = present;
}

void Mouse::motion(int dx, int dy) {
    std::lock_guard guard(machine_.bus_lock());
    if (!present_ || (dx == 0 && dy == 0)) return;
    // The deltas are zeroed when function 0Bh reads them, while the mickeys_ totals run on for the
    // event routine.
    delta_x_ = static_cast<std::int16_t>(delta_x_ + dx);
    delta_y_ = static_cast<std::int16_t>(delta_y_ + dy);
    mickeys_x_ = static_cast<std::int16_t>(mickeys_x_ + dx);
    mickeys_y_ = static_cast<std::int16_t>(mickeys_y_ + dy);
    // Two mickeys a pixel vertically; the odd mickey waits for the next motion.
    y_left_ += dy;
    // Division rounds toward zero, so both directions behave alike: 3 moves one row and keeps 1,
    // -3 moves one row back and keeps -1.
    int rows = y_left_ / 2;
    y_left_ -= rows * 2;
    move_to(x_ + dx, y_ + rows);
    note(moved);
}

void Mouse::button(int index, bool down) {
    std::lock_guard guard(machine_.bus_lock());
    if (!present_ || index < 0 || index >= mouse_buttons) return;
    auto bit = static_cast<std::uint16_t>(1u << index);
    // A report that changes nothing is dropped, so it is neither counted nor noted.
    if (((buttons_ & bit) != 0) == down) return;
    buttons_ = static_cast<std::uint16_t>(down ? buttons_ | bit : buttons_ & ~bit);
    ButtonLog& log = down ? presses_[index] : releases_[index];
    ++log.count;
    log.x = x_;
    log.y = y_;
    note(down ? press_bit(index) : release_bit(index));
}

void Mouse::move_to(int x, int y) {
    x_ = std::clamp(x, horizontal_.low, horizontal_.high);
    y_ = std::clamp(y, vertical_.low, vertical_.high);
}

void Mouse::note(std::uint16_t conditions) {
    // Bits gather until deliver_event() takes them, so one call of the routine may report several
    // changes.
    pending_ |= conditions;
    if (handler_ && (pending_ & handler_mask_)) {
        machine_.pic().raise_irq(mouse_irq);
        machine_.wake();
    }
}

void Mouse::deliver_event() {
    dos::Registers r;
    dos::FarRoutine routine;
    {
        std::lock_guard guard(machine_.bus_lock());
        std::uint16_t conditions = pending_ & handler_mask_;
        // Cleared even when nothing matches the mask, so old conditions do not turn up with a
        // later event.
        pending_ = 0;
        routine = dos::routine_at(handler_);
        if (!conditions || !routine) return;
        r.eax = conditions;
        r.ebx = buttons_;
        r.ecx = static_cast<std::uint16_t>(x_);
        r.edx = static_cast<std::uint16_t>(y_);
        // Negative totals go out as 16 bits, -5 as FFFBh, with no sign bits above them.
        r.esi = static_cast<std::uint16_t>(mickeys_x_);
        r.edi = static_cast<std::uint16_t>(mickeys_y_);
    }
    routine(r); // outside the lock: the routine may call the driver
}

void Mouse::button_info(dos::Registers& r, std::array<ButtonLog, mouse_buttons>& logs) {
    // Read before the answers are written, because BX carries the button in and the count out.
    std::uint16_t index = r.bx();
    r.set_ax(buttons_);
    if (index >= mouse_buttons) {
        r.set_bx(0);
        r.set_cx(0);
        r.set_dx(0);
        return;
    }
    ButtonLog& log = logs[index];
    r.set_bx(log.count);
    r.set_cx(static_cast<std::uint16_t>(log.x));
    r.set_dx(static_cast<std::uint16_t>(log.y));
    // Reading restarts the count, but the logged position stays until the next press or release.
    log.count = 0;
}

void Mouse::set_range(Range& range, int a, int b) {
    // The limits may come in either order: 400 and 100 give 100 to 400, and a pointer at 50 moves
    // to 100 at once.
    range = {std::min(a, b), std::max(a, b)};
    move_to(x_, y_);
}

void Mouse::service(dos::Registers& r) {
    std::lock_guard guard(machine_.bus_lock());
    if (!present_) return; // no driver: the vector points at an IRET
    switch (r.ax()) {
    case 0x00:
        reset();
        r.set_ax(0xFFFF);
        r.set_bx(mouse_buttons);
        break;
    case 0x01:
        // Shows and hides nest, with 0 as the ceiling: two hides from 0 need two shows, and extra
        // shows are not saved up.
        cursor_level_ = std::min(cursor_level_ + 1, 0);
        break;
    case 0x02:
        --cursor_level_;
        break;
    case 0x03:
        r.set_bx(buttons_);
        r.set_cx(static_cast<std::uint16_t>(x_));
        r.set_dx(static_cast<std::uint16_t>(y_));
        break;
    case 0x04:
        // The registers are read as signed, so FFFFh means -1 and is clamped to the range.
        move_to(static_cast<std::int16_t>(r.cx()), static_cast<std::int16_t>(r.dx()));
        break;
    case 0x05:
        button_info(r, presses_);
        break;
    case 0x06:
        button_info(r, releases_);
        break;
    case 0x07:
        set_range(horizontal_, static_cast<std::int16_t>(r.cx()), static_cast<std::int16_t>(r.dx()));
        break;
    case 0x08:
        set_range(vertical_, static_cast<std::int16_t>(r.cx()), static_cast<std::int16_t>(r.dx()));
        break;
    case 0x0B:
        r.set_cx(static_cast<std::uint16_t>(std::exchange(delta_x_, 0)));
        r.set_dx(static_cast<std::uint16_t>(std::exchange(delta_y_, 0)));
        break;
    case 0x0C:
        handler_mask_ = r.cx();
        handler_ = r.edx;
        // A newly installed routine is not called for changes made before it was set.
        pending_ = 0;
        break;
    default:
        break; // functions the programs do not call leave the registers as they were
    }
}

} // namespace pc
