/*
 * Derives the timer's counts from the machine clock instead of ticking them. Each channel keeps a
 * divisor and a start time, from which current_count computes the count whenever it is needed.
 * Channel 0 also keeps one clock event pending, which raises IRQ 0 and schedules its successor.
 * Port writes set the access mode or collect count bytes, and a complete count goes to load, which
 * restarts the channel.
 */
#include "platform/pc/pit.h"

namespace pc {

namespace {

// Time of the n-th period of a divisor since a start, exact over long runs.
Nanos period_time(Nanos start, std::uint32_t divisor, std::uint64_t n) {
    // The 128-bit product matters because ticks times a billion would overflow 64 bits after about
    // two hours. Multiplying from the start also keeps rounding from adding up: period 1 of
    // divisor 65536 falls at about 54.9 ms.
    __int128 ticks = static_cast<__int128>(divisor) * n;
    return start + static_cast<Nanos>(ticks * nanos_per_second / pit_input_hz);
}

} // namespace

Pit::Pit(Machine& m) : machine_(m) {
    timer_ports_ = PortClaim(
        m.ports(), 0x40, 4,
        PortHandlers{[this](Port p, Width) { return read(p); },
                     [this](Port p, std::uint32_t v, Width) { write(p, static_cast<std::uint8_t>(v)); }});
    port_b_claim_ = PortClaim(
        m.ports(), 0x61, 1,
        PortHandlers{[this](Port, Width) { return read(0x61); },
                     [this](Port, std::uint32_t v, Width) { write(0x61, static_cast<std::uint8_t>(v)); }});
    // The BIOS leaves channel 0 at 18.2 Hz.
    channels_[0].start = m.clock().now();
    schedule_irq0();
}

Pit::~Pit() {
    // The pending event captures this, so it must not outlive the timer.
    machine_.clock().cancel(irq0_event_);
}

void Pit::schedule_irq0() {
    const Channel& c = channels_[0];
    Nanos when = period_time(c.start, c.divisor, period_index_ + 1);
    irq0_event_ = machine_.clock().at(when, [this] {
        // The index must advance before schedule_irq0 runs, or the same period would be scheduled
        // again. Periods already overdue still fire one by one.
        ++period_index_;
        ++irq0_count_;
        machine_.pic().raise_irq(0);
        machine_.wake();
        schedule_irq0();
    });
}

void Pit::load(int index, std::uint32_t count) {
    Channel& c = channels_[index];
    c.divisor = count == 0 ? 65536 : count;
    c.start = machine_.clock().now();
    if (index == 0) {
        // Without the cancel the old chain of events would go on beside the new one and raise
        // extra IRQs.
        machine_.clock().cancel(irq0_event_);
        period_index_ = 0;
        schedule_irq0();
    }
}

std::uint16_t Pit::current_count(int index) const {
    const Channel& c = channels_[index];
    Nanos elapsed = machine_.clock().now() - c.start;
    std::int64_t ticks =
        static_cast<std::int64_t>(static_cast<__int128>(elapsed) * pit_input_hz / nanos_per_second);
    std::int64_t into = ticks % c.divisor;
    // Runs from the divisor down to 1: with divisor 1000 and 2500 ticks elapsed, 500 are into the
    // period and the count is 500. A full 65536 wraps to 0 in 16 bits.
    return static_cast<std::uint16_t>(c.divisor - into);
}

std::uint32_t Pit::read(Port port) {
    if (port == 0x61) {
        refresh_toggle_ = !refresh_toggle_;
        // OUT2 is high in the first half of the period, while the count is above half the divisor,
        // and reads low with the gate off.
        bool out2 = speaker_gate() && (current_count(2) > channels_[2].divisor / 2);
        return (port_b_ & 0x03) | (refresh_toggle_ ? 0x10 : 0) | (out2 ? 0x20 : 0);
    }
    if (port == 0x43) return 0xFF;
    Channel& c = channels_[port - 0x40];
    std::uint16_t value = c.latched ? c.latch : current_count(port - 0x40);
    int access = c.access;
    std::uint8_t byte;
    if (access == 1)
        byte = value & 0xFF;
    else if (access == 2)
        byte = value >> 8;
    else {
        byte = c.read_high_next ? (value >> 8) : (value & 0xFF);
        c.read_high_next = !c.read_high_next;
        // Only the low byte has gone out, so the latch is kept for the high byte to come from the
        // same count.
        if (c.read_high_next) return byte;
    }
    c.latched = false;
    return byte;
}

void Pit::write(Port port, std::uint8_t value) {
    if (port == 0x61) {
        port_b_ = value; // bit 7 (keyboard acknowledge) needs nothing of the timer
        return;
    }
    if (port == 0x43) {
        int index = value >> 6;
        if (index == 3) return; // read-back command: not used by the programs
        Channel& c = channels_[index];
        int access = (value >> 4) & 3;
        if (access == 0) {
            c.latch = current_count(index);
            c.latched = true;
            c.read_high_next = false;
            return;
        }
        // The running count goes on until a new one is loaded. For example, 0x36 selects channel
        // 0, access 3 (low byte, then high) and mode 3.
        c.access = access;
        c.mode = (value >> 1) & 7;
        c.write_high_next = false;
        c.read_high_next = false;
        return;
    }
    int index = port - 0x40;
    Channel& c = channels_[index];
    switch (c.access) {
    case 1:
        load(index, value);
        break;
    case 2:
        load(index, static_cast<std::uint32_t>(value) << 8);
        break;
    default:
        if (!c.write_high_next) {
            c.pending_low = value;
            c.write_high_next = true;
        } else {
            c.write_high_next = false;
            // The old divisor stays in force until this second byte: 0xA9 then 0x04 loads 0x04A9 =
            // 1193, about 1000 Hz on channel 0.
            load(index, c.pending_low | (static_cast<std::uint32_t>(value) << 8));
        }
        break;
    }
}

} // namespace pc
