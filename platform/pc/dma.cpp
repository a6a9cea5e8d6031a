/*
 * Models the DMA controllers as register state that programs set through ports and devices drain
 * through `transfer`. Port handlers reduce both chips' addresses to one register numbering, so a
 * single pair of read and write routines serves both. A transfer copies unit by unit from machine
 * memory, and `step` moves the address and count and decides what happens at the end of a block.
 * Before a program reads a position, the channel's pacer lets its device catch up, so the
 * registers match what has been played.
 */
#include "platform/pc/dma.h"

#include <algorithm>
#include <cstring>

namespace pc {

namespace {

// The page register of each channel, as the PC wires them.
constexpr std::array<Port, 8> page_ports{0x87, 0x83, 0x81, 0x82, 0x8F, 0x8B, 0x89, 0x8A};
constexpr Port first_page_port = 0x81;
constexpr int page_port_count = 15;

enum Register {
    status = 8,
    single_mask = 10,
    mode_register = 11,
    clear_flip_flop = 12,
    master_clear = 13,
    clear_masks = 14,
    all_masks = 15
};

} // namespace

Dma::Dma(Machine& m) : machine_(m) {
    first_ = PortClaim(m.ports(), 0x00, 16,
                       PortHandlers{[this](Port p, Width) { return read_register(0, p); },
                                    [this](Port p, std::uint32_t v, Width) {
                                        write_register(0, p, static_cast<std::uint8_t>(v));
                                    }});
    // The second chip's registers lie two ports apart: 0xD6 gives (0xD6 - 0xC0) >> 1 = 11, the
    // mode register.
    second_ = PortClaim(m.ports(), 0xC0, 32,
                        PortHandlers{[this](Port p, Width) { return read_register(1, (p - 0xC0) >> 1); },
                                     [this](Port p, std::uint32_t v, Width) {
                                         write_register(1, (p - 0xC0) >> 1, static_cast<std::uint8_t>(v));
                                     }});
    pages_ = PortClaim(m.ports(), first_page_port, page_port_count,
                       PortHandlers{[this](Port p, Width) -> std::uint32_t {
                                        for (int c = 0; c < 8; ++c)
                                            if (page_ports[c] == p) return channel(c)->page;
                                        // The claimed range also holds ports that belong to no
                                        // channel: they read as 0xFF and ignore writes.
                                        return 0xFF;
                                    },
                                    [this](Port p, std::uint32_t v, Width) {
                                        for (int c = 0; c < 8; ++c)
                                            if (page_ports[c] == p)
                                                channel(c)->page = static_cast<std::uint8_t>(v);
                                    }});
}

Dma::Channel* Dma::channel(int number) {
    // Channel 6 is chip 1, channel 2. Callers rely on the null for a number out of range.
    return number >= 0 && number < 8 ? &chips_[number >> 2].channels[number & 3] : nullptr;
}

const Dma::Channel* Dma::channel(int number) const {
    return const_cast<Dma*>(this)->channel(number);
}

std::uint32_t Dma::read_register(int chip, int reg) {
    Controller& c = chips_[chip];
    if (reg < 8) {
        // Even registers are addresses and odd ones counts, so register 5 is channel 2's count.
        // The flip-flop belongs to the chip, not the channel, and reads and writes both turn it.
        Channel& ch = c.channels[reg >> 1];
        if (!c.flip_flop && ch.pacer) ch.pacer(); // the low byte first: both bytes of one moment
        std::uint16_t value = (reg & 1) ? ch.count : ch.address;
        bool high = c.flip_flop;
        c.flip_flop = !c.flip_flop;
        return high ? value >> 8 : value & 0xFF;
    }
    if (reg == status) {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            if (c.channels[i].terminal) bits |= 1u << i;
            c.channels[i].terminal = false;
        }
        return bits;
    }
    if (reg == all_masks) {
        std::uint32_t bits = 0xF0;
        for (int i = 0; i < 4; ++i)
            if (c.channels[i].masked) bits |= 1u << i;
        return bits;
    }
    return 0xFF;
}

void Dma::write_register(int chip, int reg, std::uint8_t value) {
    Controller& c = chips_[chip];
    if (reg < 8) {
        Channel& ch = c.channels[reg >> 1];
        std::uint16_t& base = (reg & 1) ? ch.base_count : ch.base_address;
        // Each write replaces half of the base and copies all of it to the current register. From
        // 0x1234, writing 0x78 then 0x56 gives 0x1278, then 0x5678.
        base = c.flip_flop ? static_cast<std::uint16_t>((base & 0x00FF) | (value << 8))
                           : static_cast<std::uint16_t>((base & 0xFF00) | value);
        ((reg & 1) ? ch.count : ch.address) = base;
        c.flip_flop = !c.flip_flop;
        return;
    }
    switch (reg) {
    case single_mask:
        // Value 5 masks channel 1 and value 1 unmasks it; the other channels keep their state.
        c.channels[value & 3].masked = value & 4;
        break;
    case mode_register:
        c.channels[value & 3].mode = value;
        break;
    case clear_flip_flop:
        c.flip_flop = false;
        break;
    case master_clear:
        // Addresses, counts, modes and pages survive a master clear.
        c.flip_flop = false;
        for (Channel& ch : c.channels) {
            ch.masked = true;
            ch.terminal = false;
        }
        break;
    case clear_masks:
        for (Channel& ch : c.channels)
            ch.masked = false;
        break;
    case all_masks:
        for (int i = 0; i < 4; ++i)
            c.channels[i].masked = value & (1u << i);
        break;
    default:
        break; // command and request registers: the PC's settings are fixed
    }
}

// Moves past one unit; true when a single-cycle transfer has ended.
bool Dma::step(Channel& ch) {
    // The 16-bit cast keeps the address in its page: 0xFFFF goes on to 0x0000 and the page
    // register is untouched.
    ch.address = static_cast<std::uint16_t>(ch.address + ((ch.mode & dma_mode_decrement) ? -1 : 1));
    // The count is units less one, so a count of 1 moves two units. The test comes before the
    // decrement, and a finished single-cycle channel is left reading 0xFFFF.
    if (ch.count-- != 0) return false;
    ch.terminal = true;
    if (ch.mode & dma_mode_auto_init) {
        ch.address = ch.base_address;
        ch.count = ch.base_count;
        return false;
    }
    ch.masked = true;
    return true;
}

std::size_t Dma::transfer(int number, std::span<std::uint8_t> into) {
    Channel* ch = channel(number);
    if (!ch) return 0;
    std::size_t unit = number >= 4 ? 2 : 1;
    std::size_t done = 0;
    // A 16-bit channel given 3 bytes moves one word, leaves the last byte untouched and returns 2.
    while (!ch->masked && done + unit <= into.size()) {
        // The address is worked out afresh for each unit, since a step may wrap it or reload it
        // from the base.
        std::uint8_t* from = machine_.memory().at(current_address(number), static_cast<std::uint32_t>(unit));
        if (from)
            std::memcpy(into.data() + done, from, unit);
        else
            std::fill_n(into.data() + done, unit, std::uint8_t{0}); // nothing decodes the address
        done += unit;
        if (step(*ch)) break;
    }
    return done;
}

void Dma::set_pacer(int number, std::function<void()> catch_up) {
    if (Channel* ch = channel(number)) ch->pacer = std::move(catch_up);
}

bool Dma::terminal_count(int number) const {
    const Channel* ch = channel(number);
    // Unlike a program's status read, this leaves the terminal flag set.
    return ch && ch->terminal;
}

bool Dma::masked(int number) const {
    const Channel* ch = channel(number);
    // A channel out of range counts as masked, in line with `transfer` moving nothing for it.
    return !ch || ch->masked;
}

int Dma::mode(int number) const {
    const Channel* ch = channel(number);
    return ch ? ch->mode : 0;
}

std::uint32_t Dma::current_address(int number) const {
    const Channel* ch = channel(number);
    if (!ch) return 0;
    // Page 0x03 with address 0x8001 gives 0x20000 | 0x10002 = 0x30002. The page's low bit is
    // dropped because the doubled address supplies that bit.
    if (number >= 4)
        return (static_cast<std::uint32_t>(ch->page & 0xFE) << 16) |
               (static_cast<std::uint32_t>(ch->address) << 1);
    return (static_cast<std::uint32_t>(ch->page) << 16) | ch->address;
}

std::uint16_t Dma::current_count(int number) const {
    const Channel* ch = channel(number);
    return ch ? ch->count : 0;
}

} // namespace pc
