/*
 * Routes port accesses at the fixed address and at each Sound Blaster base to one FM emulator. An
 * even port selects a register and the odd port after it stores the value. The timers need no
 * scheduled events: status() works out from the virtual clock whether they have overflowed. The
 * other registers go to the emulator, whose frames the output fetches through generate().
 */
#include "platform/devices/opl.h"

#include "platform/devices/machine_cards.h"

extern "C" {
#include <adplug/nukedopl.h>
}

#include <algorithm>

namespace devices {

struct Opl::Chip {
    opl3_chip state;
};

namespace {

constexpr pc::Nanos timer1_step = 80'000, timer2_step = 320'000;
constexpr std::size_t cushion_frames = Opl::rate_hz / 50;
constexpr pc::Nanos quiet_limit = 300'000'000; // silent and keyed off this long: output sleeps

struct ChipPorts {
    int base;
    bool opl3;
    bool card_relative; // a Sound Blaster's base: also base + 8/9 for the first array
};

// The chip the installed cards carry: the stereo models from DSP 3.00 up and the Pro AudioSpectrum
// have an OPL3, the others an OPL2.
ChipPorts chip_of(const std::vector<CardDescription>& cards, std::vector<int>& sb_bases) {
    ChipPorts chip{0x388, false, false};
    for (const CardDescription& c : cards) {
        if (c.kind == CardKind::sound_blaster) {
            sb_bases.push_back(c.port);
            chip.opl3 = chip.opl3 || c.dsp_version >= 0x300;
        } else if (c.kind == CardKind::pro_audio_spectrum) {
            chip.opl3 = true;
        }
    }
    return chip;
}

} // namespace

Opl::Opl(pc::Machine& m)
    : machine_(m), chip_(std::make_unique<Chip>()),
      output_(m, rate_hz, quiet_limit, cushion_frames,
              [this](std::vector<std::int16_t>& f) { return generate(f); }) {
    std::vector<int> sb_bases;
    ChipPorts chip = chip_of(installed_cards(), sb_bases);
    opl3_ = chip.opl3;
    OPL3_Reset(&chip_->state, rate_hz);
    // Translates each claimed range to the 388-38B numbering that read() and write() expect. With
    // a base of 220, port 221 becomes 389, and so does 229 through the second claim.
    auto claim = [this](int first, int count, int first_reg_port) {
        pc::PortHandlers h;
        h.read = [this, first, first_reg_port](pc::Port port, pc::Width) {
            return read(static_cast<pc::Port>(first_reg_port + (port - first)));
        };
        h.write = [this, first, first_reg_port](pc::Port port, std::uint32_t value, pc::Width) {
            write(static_cast<pc::Port>(first_reg_port + (port - first)), static_cast<std::uint8_t>(value));
        };
        claims_.emplace_back(machine_.ports(), static_cast<pc::Port>(first), count, std::move(h));
    };
    claim(0x388, 4, 0x388);
    for (int base : sb_bases) {
        claim(base, 4, 0x388);
        claim(base + 8, 2, 0x388);
    }
}

// Defined here, where Chip is complete, because unique_ptr must see the whole type to delete it.
Opl::~Opl() = default;

std::uint32_t Opl::read(pc::Port port) {
    if (port == 0x388 || (!opl3_ && port == 0x38A)) return status();
    return 0xFF;
}

void Opl::write(pc::Port port, std::uint8_t value) {
    // On an OPL2 the set stays 0, so 38A/38B act as a second copy of 388/389.
    int set = opl3_ && port >= 0x38A ? 1 : 0;
    if ((port & 1) == 0)
        address_[set] = value;
    else
        write_register(set, address_[set], value);
}

std::uint8_t Opl::status() {
    pc::Nanos now = machine_.clock().now();
    std::uint8_t masks = regs_[0][4];
    // A mask only keeps a flag from being set; one already latched stays until register 4 is
    // written with bit 7.
    if (!(masks & 0x40) && overflowed(timers_[0], now)) flags_ |= 0x40;
    if (!(masks & 0x20) && overflowed(timers_[1], now)) flags_ |= 0x20;
    std::uint8_t s = flags_ ? static_cast<std::uint8_t>(0x80 | flags_) : 0;
    return opl3_ ? s : static_cast<std::uint8_t>(s | 0x06);
}

// Whether the timer has passed an overflow since it started or the flags were last cleared.
bool Opl::overflowed(const Timer& t, pc::Nanos now) const {
    if (!t.running) return false;
    pc::Nanos period = (256 - t.value) * t.step;
    // Finds the first overflow strictly after both the start and the last clear. With value 255
    // timer 1 has a period of 80,000 ns; started at 0 and cleared at 200,000, it gives 2 + 1 = 3
    // periods, so the overflow at 240,000 is the first to count.
    pc::Nanos from = std::max(t.start, flags_since_);
    pc::Nanos first = t.start + ((from - t.start) / period + 1) * period;
    return first <= now;
}

void Opl::timer_control(std::uint8_t value) {
    status(); // latch what the old settings let overflow
    pc::Nanos now = machine_.clock().now();
    // With bit 7 set the rest of the byte is dropped: masks stay and running timers go on.
    if (value & 0x80) {
        flags_ = 0;
        flags_since_ = now;
        return;
    }
    regs_[0][4] = value;
    for (int i = 0; i < 2; i++) {
        Timer& t = timers_[i];
        bool start = value & (1 << i);
        // The start value is loaded only when a stopped timer starts, so writing register 2 or 3
        // during a run changes nothing until the next start.
        if (start && !t.running) {
            t.start = now;
            t.value = regs_[0][2 + i];
            t.step = i == 0 ? timer1_step : timer2_step;
        }
        t.running = start;
    }
}

void Opl::write_register(int set, int index, std::uint8_t value) {
    if (set == 0 && index == 4) {
        timer_control(value);
        return;
    }
    if (set == 0 && (index == 2 || index == 3)) {
        regs_[0][index] = value;
        return;
    }
    if (!opl3_ && set == 0 && index == 5) return;
    // Renders with the old register values first; otherwise the change would reach back into sound
    // already due.
    output_.render();
    regs_[set][index] = value;
    OPL3_WriteReg(&chip_->state, static_cast<Bit16u>(set << 8 | index), value);
    output_.wake();
}

// Bit 5 of B0-B8 is a voice's key. In rhythm mode (bit 5 of BD) any of the five drum bits below it
// counts too.
bool Opl::keyed() const {
    for (const auto& r : regs_)
        for (int v = 0xB0; v <= 0xB8; v++)
            if (r[v] & 0x20) return true;
    return (regs_[0][0xBD] & 0x20) && (regs_[0][0xBD] & 0x1F);
}

// The frames due, from the emulator; the chip sounds while it makes sound or a key is on.
bool Opl::generate(std::vector<std::int16_t>& frames) {
    bool sounding = false;
    for (std::size_t i = 0; i < frames.size(); i += 2) {
        Bit16s* out = reinterpret_cast<Bit16s*>(&frames[i]);
        OPL3_Generate(&chip_->state, out);
        sounding = sounding || out[0] != 0 || out[1] != 0;
        for (int c = 0; c < 2; c++)
            out[c] = static_cast<Bit16s>(std::clamp(out[c] * music_output_gain, -32768, 32767));
    }
    return sounding || keyed();
}

} // namespace devices
