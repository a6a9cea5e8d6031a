#include "utility/vidmsdos.h"

#include "platform/dos/dpmi.h"
#include "platform/dos/regs.h"
#include "platform/pc/bios.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"
#include "platform/pc/ports.h"
#include "utility/keyboard.h"

std::int32_t KEYBOARD_Started;
std::int32_t MOUSE_Installed;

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
std::int32_t PauseCount;
std::int32_t ExtendedKeyFlag;

void AcknowledgeKeyboard() {
    int control = inp(0x61);
    outp(0x61, control | 0x80);
    outp(0x61, control);
}

// Folds one byte into a key event; the bytes of a Pause sequence and E0 prefixes give none.
void HandleScanByte(std::uint8_t byte) {
    if (byte == PauseScanCode[PauseCount]) {
        if (++PauseCount < 6) return;
        byte = sc_Pause;
    }
    PauseCount = 0;
    if (KB_KeyDown[sc_Pause].peek()) KB_KeyDown[sc_Pause] = 0; // Pause is a pulse, down until the next byte
    if (byte == 0xE0) {
        ExtendedKeyFlag = 1;
        return;
    }
    bool released = byte & 0x80;
    std::uint8_t code = byte & 0x7F;
    if (ExtendedKeyFlag) code = (code == sc_LeftShift || code == sc_RightShift) ? 0 : ExtendedScanCodes[code];
    if (byte != 0 && code != 0) KB_KeyEvent(code, !released);
    ExtendedKeyFlag = 0;
}

dos::Registers MouseCall(std::uint16_t function) {
    dos::Registers regs;
    regs.eax = function;
    dos::int386(0x33, regs);
    return regs;
}

} // namespace

void KEYBOARD_Isr() {
    auto byte = static_cast<std::uint8_t>(inp(0x60));
    AcknowledgeKeyboard();
    HandleScanByte(byte);
    outp(0x20, 0x20);
}

void KEYBOARD_Startup() {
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
    bios.write_word(0x41C, bios.read_word(0x41A)); // keys typed before start-up do not reach DOS
}

void ServiceEvents() {}

bool MOUSE_Init() {
    MOUSE_Installed = MouseCall(0x0000).ax() == 0xFFFF;
    return MOUSE_Installed;
}

void MOUSE_Shutdown() {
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
