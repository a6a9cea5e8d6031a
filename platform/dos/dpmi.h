// The DPMI host: INT 31h through dos::int386(0x31, r), and the calls the runtime builds on it.
//
//   0000h-0009h  descriptors: allocate (CX count), free, segment to descriptor, increment, get/set
//                base (CX:DX), set limit (CX:DX), set access rights
//   0100h-0102h  DOS memory: allocate BX paragraphs (AX segment, DX selector), free and resize DX
//   0200h/0201h  real-mode vector BL: CX:DX segment:offset
//   0204h/0205h  protected-mode vector BL: CX:EDX selector:offset
//   0300h-0302h  real-mode interrupt BL / far call: the 32h-byte call structure at ES:EDI
//   0303h/0304h  real-mode callback to DS:ESI with the structure at ES:EDI: CX:DX its address
//   0500h        free memory information: 30h bytes at ES:EDI
//   0600h/0601h  lock / unlock BX:CX, SI:DI bytes (always succeed; recorded)
//   0800h/0801h  physical address mapping BX:CX, SI:DI bytes: the address itself
// Failures set the carry with the DPMI 1.0 error code in AX.
//
// Protected-mode pointers in registers are 32-bit linear addresses: conventional memory and the
// mapped regions of pc::PhysicalMemory, and program data given an address by data_address(). Code
// addresses (handlers, routines) are offsets into a registry of host functions under code_selector,
// since a host function pointer does not fit 32 bits.
#pragma once

#include "platform/dos/regs.h"
#include "platform/pc/interrupts.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace dos {

constexpr std::uint16_t code_selector = 0x0008;
constexpr std::uint16_t data_selector = 0x0010;

// A routine called with registers: mouse event handlers, real-mode callbacks' targets.
using FarRoutine = void (*)(Registers& regs);

// The code registry. The same function always gets the same offset; 0 stands for none.
std::uint32_t code_offset(pc::InterruptHandler handler);
std::uint32_t code_offset(FarRoutine routine);
pc::InterruptHandler handler_at(std::uint32_t offset); // nullptr when none or not a handler
FarRoutine routine_at(std::uint32_t offset);

// Host pointer of [address, address + length) of linear memory, or nullptr.
std::uint8_t* linear(std::uint32_t address, std::uint32_t length = 1);
// Gives program data a linear address (the same one while the machine lives), so that DPMI calls
// taking ES:EDI reach it.
std::uint32_t data_address(void* data, std::uint32_t length);

// The real-mode call structure, as it lies in memory.
#pragma pack(push, 1)
struct RealModeCall {
    std::uint32_t edi, esi, ebp, reserved, ebx, edx, ecx, eax;
    std::uint16_t flags, es, ds, fs, gs, ip, cs, sp, ss;
};
#pragma pack(pop)
static_assert(sizeof(RealModeCall) == 0x32);

// 0300h and 0301h for a structure the caller holds. False when nothing answers a far call.
void real_mode_interrupt(int number, RealModeCall& call);
bool real_mode_far_call(RealModeCall& call);

// The runtime's vector calls (protected mode).
pc::InterruptHandler get_vector(int number);
void set_vector(int number, pc::InterruptHandler handler);
// Runs the previous handler as if the interrupt had gone to it. It returns when that handler has
// ended; the caller then returns at once, as a chained handler never comes back.
void chain_interrupt(pc::InterruptHandler handler);

// INT 31h.
void dpmi_service(Registers& r);

} // namespace dos
