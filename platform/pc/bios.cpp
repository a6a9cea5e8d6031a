/*
 * Fills the hardware vectors with default handlers and keeps the BIOS data area that two of them
 * update. The timer handler advances the tick count and the keyboard handler queues scan codes,
 * both through little-endian accessors over machine memory. Each handler ends by telling the
 * interrupt controller it has finished, without which later interrupts would be held back.
 */
#include "platform/pc/bios.h"

namespace pc {

namespace {

constexpr std::uint32_t ticks_per_day = 0x1800B0;

Bios& bios() {
    return machine().device<Bios>();
}

void bios_timer_handler() {
    Bios& b = bios();
    // Handlers run with interrupts off and never nest, so no other handler can come between this
    // read and the write back.
    std::uint32_t ticks = b.read_dword(bda_tick_count) + 1;
    if (ticks >= ticks_per_day) {
        ticks = 0;
        b.write_byte(bda_midnight, 1);
    }
    b.write_dword(bda_tick_count, ticks);
    outp(0x20, 0x20);
}

// Keys pressed before a program takes vector 9 go into the type-ahead buffer, as scan-code words
// (the programs only ever empty it).
void bios_keyboard_handler() {
    int code = inp(0x60);
    if (code < 0x80) {
        Bios& b = bios();
        std::uint16_t start = b.read_word(bda_keyboard_buffer_start);
        std::uint16_t end = b.read_word(bda_keyboard_buffer_end);
        std::uint16_t head = b.read_word(bda_keyboard_head);
        std::uint16_t tail = b.read_word(bda_keyboard_tail);
        // With a buffer from 0x1E to 0x3E, a tail of 0x3C wraps to 0x1E. Equal head and tail mean
        // empty, so one slot stays free and a key that would fill it is dropped; those bounds hold
        // 15 keys.
        std::uint16_t next = static_cast<std::uint16_t>(tail + 2 >= end ? start : tail + 2);
        if (end > start && next != head) {
            b.write_word(bda_base + tail, static_cast<std::uint16_t>(code << 8));
            b.write_word(bda_keyboard_tail, next);
        }
    }
    outp(0x20, 0x20);
}

void master_eoi_handler() {
    outp(0x20, 0x20);
}

void slave_eoi_handler() {
    // The second controller reaches the processor through the first, so both need the end of
    // interrupt.
    outp(0xA0, 0x20);
    outp(0x20, 0x20);
}

} // namespace

Bios::Bios(Machine& m) : machine_(m) {
    VectorTable& v = m.vectors();
    for (int irq = 0; irq < 8; ++irq)
        v.set(0x08 + irq, master_eoi_handler);
    for (int irq = 0; irq < 8; ++irq)
        v.set(0x70 + irq, slave_eoi_handler);
    // These replace two of the defaults set above, so they must come after the loop.
    v.set(0x08, bios_timer_handler);
    v.set(0x09, bios_keyboard_handler);
}

std::uint32_t Bios::ticks() const {
    return const_cast<Bios*>(this)->read_dword(bda_tick_count);
}

std::uint8_t Bios::read_byte(std::uint32_t address) {
    return *machine_.memory().at(address);
}

std::uint16_t Bios::read_word(std::uint32_t address) {
    std::uint8_t* p = machine_.memory().at(address, 2);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Bios::read_dword(std::uint32_t address) {
    return read_word(address) | (static_cast<std::uint32_t>(read_word(address + 2)) << 16);
}

void Bios::write_byte(std::uint32_t address, std::uint8_t value) {
    *machine_.memory().at(address) = value;
}

void Bios::write_word(std::uint32_t address, std::uint16_t value) {
    std::uint8_t* p = machine_.memory().at(address, 2);
    p[0] = value & 0xFF;
    p[1] = value >> 8;
}

void Bios::write_dword(std::uint32_t address, std::uint32_t value) {
    write_word(address, value & 0xFFFF);
    write_word(address + 2, value >> 16);
}

} // namespace pc
