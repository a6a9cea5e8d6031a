/*
 * Times each stick axis as a pulse that starts on a port write and is measured by later reads.
 * Host input only stores positions, buttons and connections under the bus lock; a read compares
 * them with the time since the write, so an axis moved mid-pulse changes that pulse's length.
 */
#include "platform/pc/game_port.h"

#include <algorithm>
#include <mutex>

namespace pc {

GamePort::GamePort(Machine& m) : machine_(m) {
    port_ = PortClaim(
        m.ports(), 0x201, 1,
        PortHandlers{[this](Port, Width) { return read(); }, [this](Port, std::uint32_t, Width) { fire(); }});
}

Nanos GamePort::axis_time(int value) {
    std::int64_t offset = std::clamp(value, -32768, 32767) + 32768;
    return axis_base_time + offset * axis_span_time / 65536;
}

void GamePort::set_axis(int axis, int value) {
    std::lock_guard guard(machine_.bus_lock());
    if (axis >= 0 && axis < 4) axes_[axis] = std::clamp(value, -32768, 32767);
}

void GamePort::set_button(int index, bool down) {
    std::lock_guard guard(machine_.bus_lock());
    if (index >= 0 && index < 4) buttons_[index] = down;
}

void GamePort::set_connected(int stick, bool connected) {
    std::lock_guard guard(machine_.bus_lock());
    if (stick == 0 || stick == 1) connected_[stick] = connected;
}

void GamePort::fire() {
    fired_ = true;
    fired_at_ = machine_.clock().now();
    reads_since_fire_ = 0;
}

std::uint32_t GamePort::read() {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        if (!buttons_[i]) bits |= 0x10u << i;
    // Buttons need no pulse, so they are reported even before the first write.
    if (!fired_) return bits;
    ++reads_since_fire_;
    // Five reads within 2 us of clock time count as 5 us; a slower loop goes by the clock.
    Nanos elapsed = std::max(machine_.clock().now() - fired_at_, reads_since_fire_ * isa_read_time);
    for (int axis = 0; axis < 4; ++axis)
        if (connected_[axis / 2] && elapsed < axis_time(axes_[axis])) bits |= 1u << axis;
    return bits;
}

} // namespace pc
