/*
 * Wraps interrupt 31h services in calls that return DPMI_Ok or DPMI_Error, and converts between
 * linear addresses and host pointers into the machine's memory. Each service fills a register set,
 * runs it through one helper and reads its results from the same registers.
 */
#include "audio/dpmi.h"

#include "platform/dos/regs.h"
#include "platform/pc/machine.h"

namespace {

// The carry flag after the interrupt is the failure signal.
int call(dos::Registers& regs) {
    dos::int386(0x31, regs);
    return regs.carry ? DPMI_Error : DPMI_Ok;
}

// Function 0x0600 / 0x0601: BX:CX the address, SI:DI the length. The host's addresses are wider
// than the registers; the low half names the block well enough for a host that keeps no paging.
int lock_call(std::uint16_t function, const void* address, std::uint32_t length) {
    auto linear = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
    dos::Registers regs;
    regs.eax = function;
    regs.ebx = linear >> 16;
    regs.ecx = linear & 0xFFFF;
    regs.esi = length >> 16;
    regs.edi = length & 0xFFFF;
    return call(regs);
}

} // namespace

int DPMI_LockMemory(const void* address, std::uint32_t length) {
    return lock_call(0x0600, address, length);
}
int DPMI_UnlockMemory(const void* address, std::uint32_t length) {
    return lock_call(0x0601, address, length);
}
int DPMI_GetDOSMemory(std::uint8_t** ptr, int* descriptor, std::uint32_t length) {
    dos::Registers regs;
    regs.eax = 0x0100;
    // The service counts 16-byte paragraphs, so the length rounds up: 2048 bytes ask for 128, 1
    // byte asks for 1.
    regs.ebx = (length + 15) >> 4;
    if (call(regs) != DPMI_Ok) return DPMI_Error;
    // AX returns a real-mode segment; times 16 it is the linear address. The caller's outputs are
    // written only once this has succeeded.
    std::uint8_t* block = DPMI_Pointer(static_cast<std::uint32_t>(regs.ax()) << 4, length);
    if (!block) return DPMI_Error;
    *ptr = block;
    *descriptor = regs.dx();
    return DPMI_Ok;
}

int DPMI_FreeDOSMemory(int descriptor) {
    dos::Registers regs;
    regs.eax = 0x0101;
    regs.edx = static_cast<std::uint32_t>(descriptor) & 0xFFFF;
    return call(regs);
}

std::uint8_t* DPMI_Pointer(std::uint32_t linear, std::uint32_t length) {
    return pc::machine().memory().at(linear, length);
}

// The pointer must lie in the memory that starts at address 0, or the difference means nothing.
std::uint32_t DPMI_Linear(const void* pointer) {
    const std::uint8_t* base = pc::machine().memory().at(0, pc::conventional_size);
    return static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(pointer) - base);
}
