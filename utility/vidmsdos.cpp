/*
 * Drives the keyboard, the mouse and the 8-bit screen of a DOS machine. Key bytes arrive by
 * interrupt 9 and are folded into KB_KeyEvent calls; the mouse is asked through INT 33h. VID_Init
 * sets up vid.screen and the off-screen vid.buffer, and VID_Update or VID_UpdateRegion copies the
 * second to the first. In VESA mode a driver callback paints the cursor into screen memory, so
 * fills and copies that touch the screen hide it first and show it again; the mouse record's
 * hidecount and busy flag keep these two parties apart.
 */
#include "utility/vidmsdos.h"

#include "platform/dos/dpmi.h"
#include "platform/dos/regs.h"
#include "platform/pc/bios.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"
#include "platform/pc/ports.h"
#include "utility/clrmap.h"
#include "utility/keyboard.h"
#include "utility/util_lib.h"
#include "utility/vesa.h"

#include <array>
#include <cstdint>
#include <cstring>

std::int32_t KEYBOARD_Started;
std::int32_t MOUSE_Installed;
vid_t vid;
std::int32_t vid_flushall;

namespace {

constexpr std::uint8_t PauseScanCode[6] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};

// Key codes for the bytes after an E0 prefix; 0 gives no key.
constexpr std::uint8_t ExtendedScanCodes[128] = {
    0,   0,   0,  0,  0, 0,   0, 0,   0,   0,  0, 0,   0,   0,   0, 0,  // 0x00
    0,   0,   0,  0,  0, 0,   0, 0,   0,   0,  0, 0,   104, 102, 0, 0,  // 0x10
    0,   0,   0,  0,  0, 0,   0, 0,   0,   0,  0, 0,   0,   0,   0, 0,  // 0x20
    0,   0,   0,  0,  0, 103, 0, 105, 101, 0,  0, 0,   0,   0,   0, 0,  // 0x30
    0,   0,   0,  0,  0, 0,   0, 97,  90,  99, 0, 107, 0,   108, 0, 98, // 0x40
    106, 100, 94, 95, 0, 0,   0, 0,   0,   0,  0, 0,   0,   0,   0, 0,  // 0x50
    0,   0,   0,  0,  0, 0,   0, 0,   0,   0,  0, 0,   0,   0,   0, 0,  // 0x60
    0,   0,   0,  0,  0, 0,   0, 0,   0,   0,  0, 0,   0,   0,   0, 0,  // 0x70
};

pc::InterruptHandler oldkeyboardisr;
// How many bytes of the Pause sequence have matched so far, kept between interrupts.
std::int32_t PauseCount;
std::int32_t ExtendedKeyFlag;

void AcknowledgeKeyboard() {
    // The keyboard is acknowledged by raising bit 7 of port 61h and putting the old value back;
    // the other bits of the port are left as they were.
    int control = inp(0x61);
    outp(0x61, control | 0x80);
    outp(0x61, control);
}

// Folds one byte into a key event; the bytes of a Pause sequence and E0 prefixes give none.
void HandleScanByte(std::uint8_t byte) {
    if (byte == PauseScanCode[PauseCount]) {
        // A partial match gives no event; after the sixth byte the whole sequence becomes one
        // press of sc_Pause.
        if (++PauseCount < 6) return;
        byte = sc_Pause;
    }
    // A byte that breaks the sequence starts the match over and is then handled as an ordinary key
    // byte.
    PauseCount = 0;
    if (KB_KeyDown[sc_Pause].peek()) KB_KeyDown[sc_Pause] = 0; // Pause is a pulse, down until the next byte
    if (byte == 0xE0) {
        ExtendedKeyFlag = 1;
        return;
    }
    bool released = byte & 0x80;
    std::uint8_t code = byte & 0x7F;
    // After E0 the table supplies the code: E0 48 presses key 90 and E0 C8 releases it. Prefixed
    // shift codes are dropped, as keyboards send them around the extended keys without a real
    // shift.
    if (ExtendedKeyFlag) code = (code == sc_LeftShift || code == sc_RightShift) ? 0 : ExtendedScanCodes[code];
    if (byte != 0 && code != 0) KB_KeyEvent(code, !released);
    ExtendedKeyFlag = 0;
}

dos::Registers MouseCall(std::uint16_t function, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    dos::Registers regs;
    regs.eax = function;
    regs.ecx = cx;
    regs.edx = dx;
    dos::int386(0x33, regs);
    return regs;
}

} // namespace

void KEYBOARD_Isr() {
    // The byte is read before the acknowledgement, which lets the keyboard send the next one.
    auto byte = static_cast<std::uint8_t>(inp(0x60));
    AcknowledgeKeyboard();
    HandleScanByte(byte);
    // The end-of-interrupt goes to the interrupt controller last; without it no further keyboard
    // interrupts would arrive. The old handler is not called.
    outp(0x20, 0x20);
}

void KEYBOARD_Startup() {
    // A second start would save KEYBOARD_Isr as the old handler and lose the real one.
    if (KEYBOARD_Started) return;
    KEYBOARD_Started = 1;
    PauseCount = 0;
    ExtendedKeyFlag = 0;
    oldkeyboardisr = dos::get_vector(9);
    dos::set_vector(9, KEYBOARD_Isr);
}

void KEYBOARD_Shutdown() {
    if (!KEYBOARD_Started) return;
    KEYBOARD_Started = 0;
    dos::set_vector(9, oldkeyboardisr);
    PauseCount = 0;
    ExtendedKeyFlag = 0;
    pc::Bios& bios = pc::machine().device<pc::Bios>();
    // Tail made equal to head empties the BIOS key buffer.
    bios.write_word(0x41C, bios.read_word(0x41A)); // keys typed before start-up do not reach DOS
}

void ServiceEvents() {}

// In the screen layer's VESA mode the mouse also gets the software cursor.
bool MOUSE_Init() {
    // Function 0 resets the driver and answers FFFFh when one is present. The flag must be set
    // before MOUSE_VesaInit, whose MOUSE_SetCursor picks the software path by it.
    MOUSE_Installed = MouseCall(0x0000).ax() == 0xFFFF;
    if (MOUSE_Installed && vid.mode == VESAMODE) MOUSE_VesaInit();
    return MOUSE_Installed;
}

void MOUSE_Shutdown() {
    // The cursor goes while the flag still says a mouse is there; the reset and the clearing
    // follow.
    if (MOUSE_Installed && vid.mode == VESAMODE) MOUSE_VesaShutdown();
    MouseCall(0x0000);
    MOUSE_Installed = 0;
}

void MOUSE_GetDelta(std::int32_t* x, std::int32_t* y) {
    dos::Registers regs = MouseCall(0x000B);
    *x = static_cast<std::int16_t>(regs.cx());
    *y = static_cast<std::int16_t>(regs.dx());
}

std::int32_t MOUSE_GetButtons() {
    return MouseCall(0x0003).bx();
}

// The screen layer: a VGA or VESA screen with an off-screen buffer, clipped fills and copies, the DAC,
// and in VESA mode a cursor of its own drawn from the mouse driver's callback.

namespace {

constexpr std::uint32_t VGAWINDOW = 0xA0000;
constexpr std::int32_t CURSORSIZE = 16;
constexpr std::int32_t CURSORBYTES = CURSORSIZE * CURSORSIZE;

std::uint8_t vid_white;
// 1 in the 320-pixel mode, where the driver reports x over 0 to 639.
std::int32_t ShiftMouse;

// Shared by the callback and the drawing code. hidecount above 0 keeps the cursor off the screen,
// busy makes the callback skip its move, and saved says screenbuffer holds the pixels under the
// cursor at savedx, savedy.
struct mouse_t {
    std::int32_t moved, events, buttons, x, y, mickeysx, mickeysy;
    std::int32_t hidecount, busy, savedx, savedy, saved;
};
// The 1 is hidecount: the cursor starts hidden.
mouse_t mouse = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};

// Drawn with AND: FFh keeps the screen pixel, 00h clears it.
std::uint8_t screenmask[CURSORBYTES];
std::uint8_t cursormask[CURSORBYTES];
std::uint8_t screenbuffer[CURSORBYTES];

// A cursor image from rows of '#' (FFh) and '.' (00h).
constexpr std::array<std::uint8_t, CURSORBYTES> CursorImage(const char (&rows)[CURSORSIZE][CURSORSIZE + 1]) {
    std::array<std::uint8_t, CURSORBYTES> image{};
    for (std::int32_t y = 0; y < CURSORSIZE; ++y)
        for (std::int32_t x = 0; x < CURSORSIZE; ++x)
            image[y * CURSORSIZE + x] = rows[y][x] == '#' ? 0xFF : 0x00;
    return image;
}

// The arrow, hot spot at the top left: its outline goes to colour 0, its inside to vid_white.
constexpr char ArrowScreenMask[CURSORSIZE][CURSORSIZE + 1] = {
    "..##############", "...#############", "....############", ".....###########",
    "......##########", ".......#########", "........########", ".........#######",
    ".......#########", "...#....########", "#.##....########", "#####....#######",
    "#####....#######", "######....######", "######....######", "#######..#######",
};
// Second row of both pictures: columns 0 and 2 are cleared and stay 0, column 1 is cleared and
// gets vid_white, columns from 3 on show the screen.
constexpr char ArrowCursorMask[CURSORSIZE][CURSORSIZE + 1] = {
    "................", ".#..............", ".##.............", ".###............",
    ".####...........", ".#####..........", ".######.........", ".#######........",
    ".#####..........", ".#...##.........", ".....##.........", "......##........",
    "......##........", ".......##.......", ".......##.......", "................",
};
constexpr std::array<std::uint8_t, CURSORBYTES> sourcescreenmask = CursorImage(ArrowScreenMask);
constexpr std::array<std::uint8_t, CURSORBYTES> sourcecursormask = CursorImage(ArrowCursorMask);

void VideoBios(std::uint16_t ax) {
    dos::Registers regs;
    regs.eax = ax;
    dos::int386(0x10, regs);
}

bool SoftwareCursor() {
    return vid.mode == VESAMODE && MOUSE_Installed;
}

bool OnScreen(const std::uint8_t* p) {
    // Compared as integers, since ordering pointers into different blocks is not defined. The end
    // is exclusive.
    auto at = reinterpret_cast<std::uintptr_t>(p), screen = reinterpret_cast<std::uintptr_t>(vid.screen);
    return vid.screen && at >= screen && at < screen + static_cast<std::uint32_t>(vid.size);
}

// Whether a fill or copy hides the cursor around it: a mouse is there, it touches screen memory, and
// no cursor change is under way (the cursor's own copies run while busy).
bool CursorInTheWay(bool touches_screen) {
    if (!MOUSE_Installed || !touches_screen) return false;
    // Interrupts are off while busy is read because the callback changes it.
    bool flags = pc::save_and_disable_interrupts();
    bool idle = !mouse.busy;
    pc::restore_interrupts(flags);
    return idle;
}

// One run of a copy: 0 copies, 1 ANDs and 2 ORs into the destination; any other operation nothing.
void BlitRun(const std::uint8_t* src, std::uint8_t* dst, std::int32_t count, std::uint8_t operation) {
    switch (operation) {
    case 0:
        std::memmove(dst, src, static_cast<std::size_t>(count));
        break;
    case 1:
        for (std::int32_t i = 0; i < count; ++i)
            dst[i] &= src[i];
        break;
    case 2:
        for (std::int32_t i = 0; i < count; ++i)
            dst[i] |= src[i];
        break;
    default:
        break;
    }
}

// Callback and cursor regions are locked while the cursor is installed (DPMI 0600h/0601h, the
// address in BX:CX and the length in SI:DI).
std::int32_t LockCall(std::uint16_t function, std::uint32_t address, std::uint32_t length) {
    dos::Registers r;
    r.eax = function;
    r.ebx = address >> 16;
    r.ecx = address & 0xFFFF;
    r.esi = length >> 16;
    r.edi = length & 0xFFFF;
    dos::int386(0x31, r);
    return !r.carry;
}

std::int32_t lock_region(std::uint32_t address, std::uint32_t length) {
    return LockCall(0x0600, address, length);
}

std::int32_t unlock_region(std::uint32_t address, std::uint32_t length) {
    return LockCall(0x0601, address, length);
}

void MOUSE_Isr(dos::Registers& r);

// What the callback touches: the record, its code (its entry in the code registry), the three images.
struct Region {
    std::uint32_t address, length;
};
std::array<Region, 5> CursorRegions() {
    auto data = [](void* p, std::uint32_t length) { return Region{dos::data_address(p, length), length}; };
    return {{data(&mouse, sizeof mouse),
             {dos::code_offset(MOUSE_Isr), 1},
             data(cursormask, CURSORBYTES),
             data(screenmask, CURSORBYTES),
             data(screenbuffer, CURSORBYTES)}};
}

void MOUSE_DrawCursor() {
    // A second draw would save the cursor's own pixels as background, so a drawn cursor is left
    // alone.
    if (mouse.hidecount != 0 || mouse.saved) return;
    // Callers set busy first; otherwise these copies would find the cursor in the way and hide it
    // in turn. The background is saved before the masks change it. At x 630 on a 640-pixel screen
    // clipping leaves 10 columns in each of the copies.
    VID_BlitRegion(vid.screen, vid.width, vid.height, vid.bytesperline, screenbuffer, 0, 0, CURSORSIZE,
                   CURSORSIZE, CURSORSIZE, mouse.x, mouse.y, CURSORSIZE, CURSORSIZE, 0, 0, 0);
    VID_BlitRegion(screenmask, CURSORSIZE, CURSORSIZE, CURSORSIZE, vid.screen, 0, 0, vid.width, vid.height,
                   vid.bytesperline, 0, 0, CURSORSIZE, CURSORSIZE, mouse.x, mouse.y, 1);
    VID_BlitRegion(cursormask, CURSORSIZE, CURSORSIZE, CURSORSIZE, vid.screen, 0, 0, vid.width, vid.height,
                   vid.bytesperline, 0, 0, CURSORSIZE, CURSORSIZE, mouse.x, mouse.y, 2);
    mouse.saved = 1;
    mouse.savedx = mouse.x;
    mouse.savedy = mouse.y;
}

void MOUSE_RestoreBackground() {
    if (!mouse.saved) return;
    // savedx and savedy, not x and y: the background belongs where the cursor was drawn.
    VID_BlitRegion(screenbuffer, CURSORSIZE, CURSORSIZE, CURSORSIZE, vid.screen, 0, 0, vid.width, vid.height,
                   vid.bytesperline, 0, 0, CURSORSIZE, CURSORSIZE, mouse.savedx, mouse.savedy, 0);
    mouse.saved = 0;
}

void MOUSE_VesaHideMouse() {
    bool flags = pc::save_and_disable_interrupts();
    // The old busy value is put back at the end, so a call made inside another cursor change does
    // not end it early.
    std::int32_t busy = mouse.busy;
    mouse.busy = 1;
    // Hides nest: two hides need two shows before the cursor is drawn again.
    ++mouse.hidecount;
    MOUSE_RestoreBackground();
    mouse.busy = busy;
    pc::restore_interrupts(flags);
}

void MOUSE_VesaShowMouse() {
    bool flags = pc::save_and_disable_interrupts();
    std::int32_t busy = mouse.busy;
    mouse.busy = 1;
    if (mouse.hidecount > 0) {
        --mouse.hidecount;
        MOUSE_DrawCursor();
    }
    mouse.busy = busy;
    pc::restore_interrupts(flags);
}

// The driver's callback for cursor moves: AX conditions, BX buttons, CX x, DX y, SI and DI mickeys.
void MOUSE_Isr(dos::Registers& r) {
    bool flags = pc::save_and_disable_interrupts();
    // A move that comes during a cursor change is dropped; the next one brings the current
    // position.
    if (!mouse.busy) {
        mouse.busy = 1;
        // The old pixels go back first; MOUSE_DrawCursor does nothing while saved is set.
        MOUSE_RestoreBackground();
        mouse.events = r.ax();
        mouse.buttons = r.bx();
        mouse.x = static_cast<std::int16_t>(r.cx());
        mouse.y = static_cast<std::int16_t>(r.dx());
        mouse.mickeysx = static_cast<std::int16_t>(r.si());
        mouse.mickeysy = static_cast<std::int16_t>(r.di());
        mouse.moved = 1;
        MOUSE_DrawCursor();
        mouse.busy = 0;
    }
    pc::restore_interrupts(flags);
}

} // namespace

std::int32_t MOUSE_VesaInit() {
    if (MouseCall(0x0000).ax() != 0xFFFF) return 0;
    for (const Region& region : CursorRegions())
        if (!lock_region(region.address, region.length))
            Error("MOUSE_VesaInit : Unable to lock memory for mouse handler.");
    mouse = {};
    // MOUSE_SetCursor below adds a hide and a show, so the count ends at 1 and the cursor waits
    // for MOUSE_ShowCursor.
    mouse.hidecount = 1;
    MouseCall(0x0002);
    MOUSE_SetCursor(sourcescreenmask.data(), sourcecursormask.data(), vid_white);
    MouseCall(0x0007, 0, static_cast<std::uint16_t>(vid.width));
    MouseCall(0x0008, 0, static_cast<std::uint16_t>(vid.height));
    // The cursor starts where the pointer is, not at the corner until the first move.
    dos::Registers at = MouseCall(0x0003);
    mouse.x = static_cast<std::int16_t>(at.cx());
    mouse.y = static_cast<std::int16_t>(at.dx());
    dos::Registers regs;
    regs.eax = 0x000C;
    regs.ecx = 0x0001; // cursor moved
    // The callback address is installed last, when masks, ranges and position are ready.
    regs.es = dos::code_selector;
    regs.edx = dos::code_offset(MOUSE_Isr);
    dos::int386(0x33, regs);
    return 1;
}

// The cursor is lifted first, so the screen is left as the program drew it.
void MOUSE_VesaShutdown() {
    MOUSE_VesaHideMouse();
    // The reset removes the callback; its memory can be unlocked after that.
    MouseCall(0x0000);
    for (const Region& region : CursorRegions())
        unlock_region(region.address, region.length);
}

void MOUSE_SetCursor(const std::uint8_t* newscreenmask, const std::uint8_t* newcursormask,
                     std::uint8_t color) {
    // The callback must not draw with one new mask and one old.
    bool flags = pc::save_and_disable_interrupts();
    MOUSE_HideCursor();
    std::memcpy(screenmask, newscreenmask, CURSORBYTES);
    // FFh AND the colour gives the colour, 00h gives 0, which leaves the pixel alone under OR.
    for (std::int32_t i = 0; i < CURSORBYTES; ++i)
        cursormask[i] = newcursormask[i] & color;
    MOUSE_ShowCursor();
    pc::restore_interrupts(flags);
}

void MOUSE_ShowCursor() {
    if (SoftwareCursor())
        MOUSE_VesaShowMouse();
    else
        MouseCall(0x0001);
}

void MOUSE_HideCursor() {
    if (SoftwareCursor())
        MOUSE_VesaHideMouse();
    else
        MouseCall(0x0002);
}

void MOUSE_GetPosition(std::int32_t* x, std::int32_t* y) {
    dos::Registers regs = MouseCall(0x0003);
    *x = static_cast<std::int16_t>(regs.cx());
    *y = static_cast<std::int16_t>(regs.dx());
    // Driver x 320 becomes pixel 160.
    if (ShiftMouse) *x >>= 1;
}

void VID_Init(std::int32_t width, std::int32_t height, const std::uint8_t* palette, std::uint8_t mode) {
    // Torn down before vid changes, as restoring the background needs the old screen and pitch.
    if (SoftwareCursor()) MOUSE_VesaShutdown();
    ShiftMouse = 0;
    if (mode == VESAMODE) {
        vid.screen = VESA_SetMode(width, height);
        vid.bytesperline = VESA_bytesperline;
    } else {
        // Any mode other than VESAMODE gives 320 by 200, whatever size was asked for.
        width = 320;
        height = 200;
        vid.screen = dos::linear(VGAWINDOW, 320 * 200);
        vid.bytesperline = 320;
        ShiftMouse = 1;
        VideoBios(0x0013);
    }
    if (vid.buffer) SafeFree(vid.buffer);
    if (vid.rowoffsets) SafeFree(vid.rowoffsets);
    vid_white = static_cast<std::uint8_t>(CMAP_BestColor(1.0, 1.0, 1.0, palette, 0, 255));
    VID_SetPalette(palette);
    vid.mode = mode;
    vid.width = width;
    vid.height = height;
    // Sized by line length, so padding at the end of a VESA line is included and the buffer
    // matches the screen byte for byte.
    vid.size = vid.bytesperline * height;
    // 640 by 480 gives 1.0; 320 by 200 gives 960 / 800 = 1.2.
    vid.aspect = static_cast<float>((width * 3.0) / (height * 4.0));
    vid.bitsperpixel = 8;
    vid.numcolors = 256;
    vid_flushall = 1;
    vid.buffer = static_cast<std::uint8_t*>(SafeMalloc(vid.size));
    vid.rowoffsets = static_cast<std::int32_t*>(SafeMalloc(height * 4));
    for (std::int32_t i = 0; i < height; ++i)
        vid.rowoffsets[i] = i * vid.bytesperline;
    vid.initialized = 1;
    std::memset(vid.buffer, 0, static_cast<std::size_t>(vid.size));
    // Comes last: the cursor needs the new mode, size, screen and vid_white.
    if (SoftwareCursor()) MOUSE_VesaInit();
}

void VID_Shutdown() {
    if (SoftwareCursor()) MOUSE_VesaShutdown();
    VideoBios(0x0003);
    if (vid.buffer) {
        VESA_Shutdown();
        SafeFree(vid.buffer);
        vid.buffer = nullptr;
        vid.screen = nullptr;
    }
    if (vid.rowoffsets) SafeFree(vid.rowoffsets);
    vid.rowoffsets = nullptr;
    vid.mode = 0;
    vid.initialized = 0;
}

void VID_GetBuffer() {}

void VID_ClearRegion(std::uint8_t* buffer, std::int32_t clipx, std::int32_t clipy, std::int32_t clipwidth,
                     std::int32_t clipheight, std::int32_t pitch, std::int32_t x, std::int32_t y,
                     std::int32_t width, std::int32_t height, std::uint8_t color) {
    if (!buffer || x > clipx + clipwidth || y > clipy + clipheight) return;
    // Cutting on the left or top moves the start and shrinks the size alike: x -4, width 16 and
    // clipx 0 become x 0, width 12.
    if (x < clipx) {
        width -= clipx - x;
        x = clipx;
    }
    if (y < clipy) {
        height -= clipy - y;
        y = clipy;
    }
    if (x + width > clipx + clipwidth) width = clipx + clipwidth - x;
    if (y + height > clipy + clipheight) height = clipy + clipheight - y;
    if (width <= 0 || height <= 0) return;
    bool hidden = CursorInTheWay(OnScreen(buffer));
    if (hidden) MOUSE_HideCursor();
    std::uint8_t* dest = buffer + y * pitch + x;
    if (width == pitch && x == 0) {
        std::memset(dest, color, static_cast<std::size_t>(height * pitch));
    } else {
        for (std::int32_t row = 0; row < height; ++row, dest += pitch)
            std::memset(dest, color, static_cast<std::size_t>(width));
    }
    if (hidden) MOUSE_ShowCursor();
}

void VID_BlitRegion(const std::uint8_t* source, std::int32_t sourcewidth, std::int32_t sourceheight,
                    std::int32_t sourcepitch, std::uint8_t* dest, std::int32_t clipx, std::int32_t clipy,
                    std::int32_t clipwidth, std::int32_t clipheight, std::int32_t destpitch,
                    std::int32_t sourcex, std::int32_t sourcey, std::int32_t width, std::int32_t height,
                    std::int32_t destx, std::int32_t desty, std::uint8_t operation) {
    if (!source || !dest) return;
    if (destx > clipx + clipwidth || desty > clipy + clipheight || sourcex > sourcewidth ||
        sourcey > sourceheight)
        return;
    // The source's own edges: a negative start shortens the copy, the destination staying put.
    if (sourcex < 0) {
        width += sourcex;
        sourcex = 0;
    }
    if (sourcey < 0) {
        height += sourcey;
        sourcey = 0;
    }
    if (width > sourcewidth - sourcex) width = sourcewidth - sourcex;
    if (height > sourceheight - sourcey) height = sourceheight - sourcey;
    // Cutting the destination moves the source start by the same amount: destx -4 with width 16
    // and clipx 0 gives 12 columns, read from sourcex + 4.
    if (destx < clipx) {
        width -= clipx - destx;
        sourcex += clipx - destx;
        destx = clipx;
    }
    if (desty < clipy) {
        height -= clipy - desty;
        sourcey += clipy - desty;
        desty = clipy;
    }
    if (destx + width > clipx + clipwidth) width = clipx + clipwidth - destx;
    if (desty + height > clipy + clipheight) height = clipy + clipheight - desty;
    if (width <= 0 || height <= 0) return;
    // The source counts too, or a read of the screen would pick up the cursor's pixels.
    bool hidden = CursorInTheWay(OnScreen(source) || OnScreen(dest));
    if (hidden) MOUSE_HideCursor();
    const std::uint8_t* src = source + sourcey * sourcepitch + sourcex;
    std::uint8_t* dst = dest + desty * destpitch + destx;
    if (sourcepitch == width && destpitch == width && sourcex == 0 && destx == 0) {
        BlitRun(src, dst, width * height, operation);
    } else {
        for (std::int32_t row = 0; row < height; ++row, src += sourcepitch, dst += destpitch)
            BlitRun(src, dst, width, operation);
    }
    if (hidden) MOUSE_ShowCursor();
}

void VID_UpdateRegion(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (!vid.initialized) return;
    if (MOUSE_Installed) MOUSE_HideCursor();
    VID_BlitRegion(vid.buffer, vid.width, vid.height, vid.bytesperline, vid.screen, 0, 0, vid.width,
                   vid.height, vid.bytesperline, x, y, width, height, x, y, 0);
    if (MOUSE_Installed) MOUSE_ShowCursor();
}

void VID_Update() {
    if (!vid.initialized) return;
    if (MOUSE_Installed) MOUSE_HideCursor();
    std::memcpy(vid.screen, vid.buffer, static_cast<std::size_t>(vid.size));
    vid_flushall = 0;
    if (MOUSE_Installed) MOUSE_ShowCursor();
}

void VID_UpdateScreen() {
    vid_flushall = 1;
    VID_Update();
}

void VID_NormalizePalette(std::uint8_t* palette) {
    // 8-bit levels become the DAC's 6-bit ones: 255 gives 63. VID_SetPalette shifts as well, so it
    // expects a palette that has not been through here.
    for (std::int32_t i = 0; i < 768; ++i)
        palette[i] >>= 2;
}

void VID_GetPalette(std::uint8_t* palette) {
    // Port 3C7h sets the colour to read from; the DAC then steps on after three reads of 3C9h. 63
    // comes back as 252.
    outp(0x3C7, 0);
    for (std::int32_t i = 0; i < 768; ++i)
        palette[i] = static_cast<std::uint8_t>(inp(0x3C9) << 2);
}

void VID_SetPalette(const std::uint8_t* palette) {
    // Port 3C8h sets the first colour to write; the DAC steps on after three components.
    outp(0x3C8, 0);
    for (std::int32_t i = 0; i < 768; ++i)
        outp(0x3C9, palette[i] >> 2);
}

void VID_ClearViewBuffer(std::uint8_t color) {
    if (!vid.initialized) return;
    // Clears the off-screen buffer; the screen changes at the next update.
    std::memset(vid.buffer, color, static_cast<std::size_t>(vid.size));
}
