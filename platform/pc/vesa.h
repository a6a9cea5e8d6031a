// The VESA BIOS extension (VBE 2.0) of the virtual card: 8-bit packed-pixel modes with a linear frame
// buffer mapped at a fixed physical address above 16 MiB.
//
//   4F00h controller info   ES:DI block (512 bytes when it starts "VBE2", else 256); the mode list
//                           goes in its reserved area at 22h, the OEM strings in the video ROM;
//                           tests may set the version and the list reported
//   4F01h mode info         CX mode, ES:DI 256-byte block
//   4F02h set mode          BX mode: bit 14 linear frame buffer, bit 15 keep memory; below 100h a VGA mode
//   4F03h current mode      BX
//   4F07h display start     BL 00h/80h set (CX pixel, DX line), 01h get
//   4F08h DAC width         always 6 bits
//   4F09h palette           BL 00h/80h set, 01h get; CX entries from DX, ES:DI {blue, green, red, 0}
// ES:DI is a real-mode segment and offset, as the call reaches the BIOS through DPMI 0300h. Success
// answers AX = 004Fh; a refused call 014Fh; an unknown function leaves AL unchanged.
#pragma once

#include "platform/dos/regs.h"
#include "platform/pc/machine.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace pc {

class Vga;

struct VesaMode {
    std::uint16_t number;
    std::uint16_t width;
    std::uint16_t height;
};

constexpr std::array<VesaMode, 7> vesa_modes{{
    {0x130, 320, 200},
    {0x131, 320, 400},
    {0x100, 640, 400},
    {0x101, 640, 480},
    {0x103, 800, 600},
    {0x105, 1024, 768},
    {0x107, 1280, 1024},
}};

constexpr std::uint32_t lfb_address = 0xE0000000;
constexpr std::uint32_t lfb_size = 0x400000; // 4 MiB, as much as the callers map
constexpr std::uint32_t video_rom = 0xC0000;
constexpr std::uint16_t vbe_ok = 0x004F;
constexpr std::uint16_t vbe_failed = 0x014F;

class Vesa {
  public:
    Vesa(Machine& m, Vga& vga);
    ~Vesa();
    Vesa(const Vesa&) = delete;
    Vesa& operator=(const Vesa&) = delete;

    // INT 10h with AH = 4Fh.
    void service(dos::Registers& r);

    bool active() const { return mode_ != nullptr; }
    const VesaMode* mode() const { return mode_; }
    // A VGA mode was set: the VESA mode is gone.
    void leave() { mode_ = nullptr; }
    // The shown part of the frame buffer (from the display start), pitch = the mode's width.
    const std::uint8_t* shown_pixels() const { return lfb_.data() + display_start_; }
    std::uint8_t* frame_buffer() { return lfb_.data(); }

    // Tests: the version 4F00h reports (0200h unless set), and the mode numbers it lists (the card's
    // own unless set; at most what the block's reserved area holds). A listed number the card lacks
    // has no mode information.
    void report_version(std::uint16_t version) { version_ = version; }
    void report_modes(std::vector<std::uint16_t> numbers) { listed_ = std::move(numbers); }

  private:
    void controller_info(dos::Registers& r);
    void mode_info(dos::Registers& r);
    void set_mode(dos::Registers& r);
    void current_mode(dos::Registers& r);
    void display_start(dos::Registers& r);
    void dac_width(dos::Registers& r);
    void palette(dos::Registers& r);
    std::uint8_t* caller_block(const dos::Registers& r, std::uint32_t length);
    void map_frame_buffer();

    Machine& machine_;
    Vga& vga_;
    const VesaMode* mode_ = nullptr;
    bool linear_ = false;
    std::uint32_t display_start_ = 0;
    std::vector<std::uint8_t> lfb_;
    std::uint16_t version_;
    std::vector<std::uint16_t> listed_;
};

const VesaMode* find_vesa_mode(int number);

} // namespace pc
