// The VESA BIOS (VBE 2.0) and DPMI calls beneath the screen layer: the card's mode list, finding and
// setting an 8-bit packed-pixel mode with a linear frame buffer, and mapping that buffer.
//
// VBE calls that pass a block go through a real-mode transfer buffer (ES:DI), taken at the first
// such call and held until VESA_Shutdown or VESA_ExitVBEBuf, or until a VESA failure frees it.
#pragma once

#include <cstdint>

// A real-mode interrupt's registers; cflag is out only: bit 0 of the returned flags.
struct VBE_REGS {
    std::uint16_t ax, bx, cx, dx, si, di, cflag;
};
struct VBE_SREGS {
    std::uint16_t es, cs, ss, ds;
};

constexpr std::int32_t VESABuf_len = 1024;
constexpr std::int32_t MAXMODES = 50; // 49 modes and the end mark

extern std::int32_t VESA_bytesperline;

// VBE_detect, fatal below version 0200h, then VESA_InitGraphics. Answers the screen.
std::uint8_t* VESA_SetMode(std::int32_t width, std::int32_t height);
// The first listed mode of that size: sets it and answers its mapped frame buffer.
std::uint8_t* VESA_InitGraphics(std::int32_t width, std::int32_t height);
void VESA_TextMode();
void VESA_Shutdown();
void VESA_ExitVBEBuf();
// A screen pointer for a physical address, mapped with the frame buffer's window size.
std::uint8_t* VESA_MapPhysical(std::uint32_t physical);

// The VBE version, 0 when there is none; fills the mode list.
std::int32_t VBE_detect();
std::int32_t VBE_getModeInfo(std::int32_t mode, std::uint8_t* modeinfo);
void VBE_setVideoMode(std::int32_t mode);
void VBE_initRMBuf();
void VBE_callESDI(VBE_REGS* regs, void* buffer, std::int32_t len);

void DPMI_allocRealSeg(std::int32_t size, std::uint16_t* sel, std::uint16_t* r_seg);
void DPMI_freeRealSeg(std::uint16_t sel);
std::int32_t DPMI_int86(std::int32_t intno, const VBE_REGS* in, VBE_REGS* out);
std::int32_t DPMI_int86x(std::int32_t intno, const VBE_REGS* in, VBE_REGS* out, VBE_SREGS* sregs);
std::uint16_t DPMI_allocSelector();
std::uint32_t DPMI_mapPhysicalToLinear(std::uint32_t physaddr, std::uint32_t limit);
void DPMI_setSelectorBase(std::uint16_t sel, std::uint32_t linaddr);
void DPMI_setSelectorLimit(std::uint16_t sel, std::uint32_t limit);
