// Register-level interrupt calls, as the runtime offers them: the program fills a register set,
// calls a software interrupt (INT 10h video, 21h DOS, 2Fh multiplex, 31h DPMI, 33h mouse) and reads
// the results and the carry flag back. Services register a handler per interrupt number.
#pragma once

#include <cstdint>

namespace dos {

// One register set. The 16- and 8-bit views are the low parts of the 32-bit registers.
struct Registers {
    std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0;
    std::uint16_t ds = 0, es = 0, fs = 0, gs = 0;
    bool carry = false;

    std::uint16_t ax() const { return eax & 0xFFFF; }
    std::uint16_t bx() const { return ebx & 0xFFFF; }
    std::uint16_t cx() const { return ecx & 0xFFFF; }
    std::uint16_t dx() const { return edx & 0xFFFF; }
    std::uint16_t si() const { return esi & 0xFFFF; }
    std::uint16_t di() const { return edi & 0xFFFF; }
    std::uint8_t ah() const { return (eax >> 8) & 0xFF; }
    std::uint8_t al() const { return eax & 0xFF; }
    std::uint8_t bh() const { return (ebx >> 8) & 0xFF; }
    std::uint8_t bl() const { return ebx & 0xFF; }
    std::uint8_t ch() const { return (ecx >> 8) & 0xFF; }
    std::uint8_t cl() const { return ecx & 0xFF; }
    std::uint8_t dh() const { return (edx >> 8) & 0xFF; }
    std::uint8_t dl() const { return edx & 0xFF; }

    void set_ax(std::uint16_t v) { eax = (eax & 0xFFFF0000u) | v; }
    void set_bx(std::uint16_t v) { ebx = (ebx & 0xFFFF0000u) | v; }
    void set_cx(std::uint16_t v) { ecx = (ecx & 0xFFFF0000u) | v; }
    void set_dx(std::uint16_t v) { edx = (edx & 0xFFFF0000u) | v; }
    void set_si(std::uint16_t v) { esi = (esi & 0xFFFF0000u) | v; }
    void set_di(std::uint16_t v) { edi = (edi & 0xFFFF0000u) | v; }
    void set_ah(std::uint8_t v) { eax = (eax & 0xFFFF00FFu) | (static_cast<std::uint32_t>(v) << 8); }
    void set_al(std::uint8_t v) { eax = (eax & 0xFFFFFF00u) | v; }
    void set_bh(std::uint8_t v) { ebx = (ebx & 0xFFFF00FFu) | (static_cast<std::uint32_t>(v) << 8); }
    void set_bl(std::uint8_t v) { ebx = (ebx & 0xFFFFFF00u) | v; }
    void set_ch(std::uint8_t v) { ecx = (ecx & 0xFFFF00FFu) | (static_cast<std::uint32_t>(v) << 8); }
    void set_cl(std::uint8_t v) { ecx = (ecx & 0xFFFFFF00u) | v; }
    void set_dh(std::uint8_t v) { edx = (edx & 0xFFFF00FFu) | (static_cast<std::uint32_t>(v) << 8); }
    void set_dl(std::uint8_t v) { edx = (edx & 0xFFFFFF00u) | v; }
};

using InterruptService = void (*)(Registers& regs);

// Registers the service behind a software interrupt number (replacing any before it).
void set_service(int number, InterruptService service);

// Calls software interrupt `number` with `regs` (results are written back into it). An interrupt
// with no service sets the carry flag and changes nothing else. A poll point.
void int386(int number, Registers& regs);

} // namespace dos
