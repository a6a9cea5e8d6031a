/*
 * Finds, sets and maps a VESA linear frame buffer mode by way of DPMI calls through INT 31h.
 * VESA_SetMode asks the BIOS for its version and mode list, then VESA_InitGraphics walks the list,
 * queries entries until one fits, sets it and maps its memory. Calls with a data block copy it to
 * and from a buffer below 1 MB, which real-mode code can reach; VESABuf_sel and VESABuf_rseg name
 * it for protected and real mode. The mode list must be filled by VBE_detect before
 * VESA_InitGraphics can find anything.
 */
#include "utility/vesa.h"

#include "platform/dos/dpmi.h"
#include "platform/dos/regs.h"
#include "utility/util_lib.h"

#include <algorithm>
#include <cstring>

std::int32_t VESA_bytesperline;

namespace {

constexpr std::uint32_t LFBWINDOW = 0x3FFFFF; // the mapping the callers ask for, as much as any mode needs
constexpr std::uint16_t VBE_OK = 0x004F;

//   ModeAttributes 00h  BytesPerScanLine 10h  XResolution 12h  YResolution 14h  NumberOfPlanes 18h
//   BitsPerPixel 19h  MemoryModel 1Bh  PhysBasePtr 28h
constexpr std::uint16_t MODE_SUPPORTED = 0x0001;
constexpr std::uint16_t MODE_LINEAR = 0x0080;
constexpr std::uint8_t PACKED_PIXEL = 4;

// Ends in FFFFh from the start, so a search before VBE_detect finds an empty list.
std::uint16_t modeList[MAXMODES] = {0xFFFF};
std::int32_t xres, yres, imageSize;
std::uint8_t* LFBPtr;
std::uint16_t VESABuf_sel;
std::uint16_t VESABuf_rseg;

std::uint16_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Get32(const std::uint8_t* p) {
    return Get16(p) | (static_cast<std::uint32_t>(Get16(p + 2)) << 16);
}

// INT 31h; true when the host refused (carry).
bool DpmiCall(dos::Registers& r) {
    dos::int386(0x31, r);
    return r.carry;
}

std::uint32_t Join(std::uint16_t high, std::uint16_t low) {
    return (static_cast<std::uint32_t>(high) << 16) | low;
}

bool ModeFits(const std::uint8_t* info, std::int32_t width, std::int32_t height) {
    // Offsets in the mode block are fixed by VBE: linear buffer present, packed pixels, 8 bits and
    // one plane; the size must match exactly.
    return (Get16(info) & MODE_LINEAR) && info[0x1B] == PACKED_PIXEL && info[0x19] == 8 && info[0x18] == 1 &&
           Get16(info + 0x12) == width && Get16(info + 0x14) == height;
}

} // namespace

void DPMI_allocRealSeg(std::int32_t size, std::uint16_t* sel, std::uint16_t* r_seg) {
    dos::Registers r;
    r.eax = 0x0100;
    // DPMI counts in 16-byte paragraphs, rounded up: 1024 bytes give 1039 / 16 = 64.
    r.ebx = static_cast<std::uint32_t>((size + 15) / 16);
    if (DpmiCall(r)) Error("DPMI_allocRealSeg : Failed on allocation of %d bytes in VESA.", size);
    *r_seg = r.ax();
    *sel = r.dx();
}

void DPMI_freeRealSeg(std::uint16_t sel) {
    dos::Registers r;
    r.eax = 0x0101;
    r.edx = sel;
    DpmiCall(r);
}

std::int32_t DPMI_int86x(std::int32_t intno, const VBE_REGS* in, VBE_REGS* out, VBE_SREGS* sregs) {
    // The host reads the call structure from the program's memory: it needs a linear address.
    static dos::RealModeCall call;
    // Clearing leaves SS:SP zero, which makes the DPMI host supply a real-mode stack. Being
    // static, the block serves one call at a time.
    call = {};
    call.eax = in->ax;
    call.ebx = in->bx;
    call.ecx = in->cx;
    call.edx = in->dx;
    call.esi = in->si;
    call.edi = in->di;
    if (sregs) {
        call.es = sregs->es;
        call.ds = sregs->ds;
    }
    dos::Registers r;
    r.eax = 0x0300;
    r.ebx = static_cast<std::uint32_t>(intno & 0xFF);
    r.es = dos::data_selector;
    r.edi = dos::data_address(&call, sizeof call);
    // The inputs are already in call, so in and out may be the same object, as VBE_callESDI passes
    // them.
    DpmiCall(r);
    *out = {static_cast<std::uint16_t>(call.eax),      static_cast<std::uint16_t>(call.ebx),
            static_cast<std::uint16_t>(call.ecx),      static_cast<std::uint16_t>(call.edx),
            static_cast<std::uint16_t>(call.esi),      static_cast<std::uint16_t>(call.edi),
            static_cast<std::uint16_t>(call.flags & 1)};
    if (sregs) *sregs = {call.es, call.cs, call.ss, call.ds};
    return out->ax;
}

std::int32_t DPMI_int86(std::int32_t intno, const VBE_REGS* in, VBE_REGS* out) {
    return DPMI_int86x(intno, in, out, nullptr);
}

std::uint16_t DPMI_allocSelector() {
    dos::Registers r;
    r.eax = 0x0000;
    r.ecx = 1;
    if (DpmiCall(r)) Error("DPMI_allocSelector : Unable to allocate selector in VESA");
    std::uint16_t sel = r.ax();
    r = {};
    // Function 0009h sets the descriptor's access rights from CX; the registers are cleared first
    // because the allocation's results are still in them.
    r.eax = 0x0009;
    r.ebx = sel;
    r.ecx = 0x8092;
    DpmiCall(r);
    return sel;
}

std::uint32_t DPMI_mapPhysicalToLinear(std::uint32_t physaddr, std::uint32_t limit) {
    dos::Registers r;
    r.eax = 0x0800;
    // DPMI takes 32-bit values as register pairs, high half first: address E0000000h goes in as BX
    // = E000h, CX = 0.
    r.ebx = physaddr >> 16;
    r.ecx = physaddr & 0xFFFF;
    r.esi = limit >> 16;
    r.edi = limit & 0xFFFF;
    if (DpmiCall(r)) Error("DPMI_mapPhysicalToLinear() failed!");
    return Join(r.bx(), r.cx());
}

void DPMI_setSelectorBase(std::uint16_t sel, std::uint32_t linaddr) {
    dos::Registers r;
    r.eax = 0x0007;
    r.ebx = sel;
    r.ecx = linaddr >> 16;
    r.edx = linaddr & 0xFFFF;
    if (DpmiCall(r)) Error("DPMI_setSelectorBase() failed!");
}

void DPMI_setSelectorLimit(std::uint16_t sel, std::uint32_t limit) {
    dos::Registers r;
    r.eax = 0x0008;
    r.ebx = sel;
    r.ecx = limit >> 16;
    r.edx = limit & 0xFFFF;
    if (DpmiCall(r)) Error("DPMI_setSelectorLimit() failed!");
}

void VBE_initRMBuf() {
    if (!VESABuf_sel) DPMI_allocRealSeg(VESABuf_len, &VESABuf_sel, &VESABuf_rseg);
}

void VESA_ExitVBEBuf() {
    if (!VESABuf_sel) return;
    DPMI_freeRealSeg(VESABuf_sel);
    VESABuf_sel = 0;
}

void VESA_Shutdown() {
    VESA_ExitVBEBuf();
}

// A block longer than the transfer buffer is cut to it.
void VBE_callESDI(VBE_REGS* regs, void* buffer, std::int32_t len) {
    VBE_initRMBuf();
    auto length = static_cast<std::size_t>(std::clamp(len, 0, VESABuf_len));
    // A real-mode segment times 16 is its linear address, the same memory the BIOS sees at ES:0.
    std::uint8_t* transfer = dos::linear(static_cast<std::uint32_t>(VESABuf_rseg) << 4, VESABuf_len);
    std::memcpy(transfer, buffer, length);
    VBE_SREGS sregs{};
    sregs.es = VESABuf_rseg;
    regs->di = 0;
    DPMI_int86x(0x10, regs, regs, &sregs);
    std::memcpy(buffer, transfer, length);
}

std::int32_t VBE_detect() {
    // The VBE2 mark asks the BIOS for the version 2.0 block of 512 bytes; it answers with VESA in
    // the same place.
    std::uint8_t info[512] = {'V', 'B', 'E', '2'};
    VBE_REGS regs{};
    regs.ax = 0x4F00;
    VBE_callESDI(&regs, info, sizeof info);
    if (regs.ax != VBE_OK || std::memcmp(info, "VESA", 4) != 0) return 0;
    // The list pointer is offset then segment: C000h:1234h gives C0000h + 1234h = C1234h.
    std::uint32_t list = (static_cast<std::uint32_t>(Get16(info + 0x10)) << 4) + Get16(info + 0x0E);
    std::int32_t count = 0;
    // The list may lie in the transfer buffer, which the next VBE call overwrites, so it is copied
    // now. One entry stays free for the end mark.
    for (; count < MAXMODES - 1; ++count, list += 2) {
        const std::uint8_t* mode = dos::linear(list, 2);
        if (!mode || Get16(mode) == 0xFFFF) break;
        modeList[count] = Get16(mode);
    }
    modeList[count] = 0xFFFF;
    return Get16(info + 0x04);
}

std::int32_t VBE_getModeInfo(std::int32_t mode, std::uint8_t* modeinfo) {
    VBE_REGS regs{};
    regs.ax = 0x4F01;
    regs.cx = static_cast<std::uint16_t>(mode);
    VBE_callESDI(&regs, modeinfo, 256);
    return regs.ax == VBE_OK && (Get16(modeinfo) & MODE_SUPPORTED);
}

void VBE_setVideoMode(std::int32_t mode) {
    VBE_REGS regs{};
    regs.ax = 0x4F02;
    regs.bx = static_cast<std::uint16_t>(mode);
    DPMI_int86(0x10, &regs, &regs);
}

std::uint8_t* VESA_MapPhysical(std::uint32_t physical) {
    return dos::linear(DPMI_mapPhysicalToLinear(physical, LFBWINDOW), LFBWINDOW);
}

std::uint8_t* VESA_InitGraphics(std::int32_t width, std::int32_t height) {
    for (std::int32_t i = 0; modeList[i] != 0xFFFF; ++i) {
        std::uint8_t info[256] = {};
        if (!VBE_getModeInfo(modeList[i], info) || !ModeFits(info, width, height)) continue;
        // The line length can exceed the width, so rows must be stepped by it.
        VESA_bytesperline = Get16(info + 0x10);
        xres = width;
        yres = height;
        imageSize = VESA_bytesperline * yres;
        // Bit 14 asks for the linear frame buffer in place of the banked window.
        VBE_setVideoMode(modeList[i] | 0x4000);
        LFBPtr = VESA_MapPhysical(Get32(info + 0x28));
        return LFBPtr;
    }
    // Error does not return, so the real-mode buffer is released first.
    VESA_ExitVBEBuf();
    Error("Valid video mode not found\n");
}

std::uint8_t* VESA_SetMode(std::int32_t width, std::int32_t height) {
    if (VBE_detect() < 0x0200) {
        VESA_ExitVBEBuf();
        Error("This program requires VBE 2.0; Please install UniVBE 5.1.");
    }
    return VESA_InitGraphics(width, height);
}

void VESA_TextMode() {
    VBE_REGS regs{};
    regs.ax = 0x0003;
    DPMI_int86(0x10, &regs, &regs);
}
