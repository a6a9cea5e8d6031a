// The VGA card: the BIOS modes 00h-03h (colour text, 40 or 80 columns), 07h (monochrome text) and 13h
// (320x200, 256 colours at 0xA0000), the VESA modes of vesa.h, the DAC and the input status register.
//
//   0x3C6  pel mask (kept, not applied)
//   0x3C7  write: read index / read: DAC state (3 after a read index, 0 after a write index)
//   0x3C8  write index (read back)
//   0x3C9  data: red, green, blue of the entry, 6 bits each, then the next entry
//   0x3DA  input status 1: bit 3 vertical retrace, bit 0 display blanked
//
// The screen refreshes at 70 Hz in machine time: each refresh begins with the retrace interval and
// shows the current screen on the host. The retrace bit follows the clock, so a refresh changes
// nothing the program sees: in real time it wakes a waiting program only when the program has read
// the status register since the last one (it may be waiting for the retrace).
#pragma once

#include "platform/dos/regs.h"
#include "platform/pc/machine.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/vesa.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace pc {

constexpr std::uint32_t vga_window = 0xA0000;
constexpr int mode13_width = 320;
constexpr int mode13_height = 200;
constexpr Nanos refresh_period = nanos_per_second / 70;
// The vertical blanking time of 449 lines at 70 Hz. Bit 3 is held for all of it, so a wait loop
// polled with a coarse virtual-time step still sees it.
constexpr Nanos retrace_length = refresh_period * 49 / 449;

using Palette = std::array<std::uint8_t, 768>;

class Vga : public Device {
  public:
    explicit Vga(Machine& m);
    ~Vga() override;

    // A BIOS mode (bit 7: keep screen memory); false, changing nothing, for a mode the card lacks.
    bool set_mode(int mode);
    int mode() const { return mode_; }

    Palette& palette() { return palette_; }
    void load_default_palette();
    bool in_retrace() const;

    TextScreens& text() { return text_; }
    Vesa& vesa() { return vesa_; }

    // Gives the host the current screen: the graphics frame with its palette, or the text screen.
    void present();
    // Writes the current graphics frame as a PNG; false in a text mode or when it cannot be written.
    bool save_screenshot(const std::string& path);

  private:
    std::uint32_t read_port(Port port);
    void write_port(Port port, std::uint8_t value);
    void refresh();

    Machine& machine_;
    TextScreens text_;
    Vesa vesa_;
    int mode_ = 3;
    Palette palette_{};
    std::uint8_t write_index_ = 0;
    std::uint8_t read_index_ = 0;
    int write_component_ = 0;
    int read_component_ = 0;
    bool dac_reading_ = false;
    std::uint8_t pel_mask_ = 0xFF;
    std::uint64_t refreshes_ = 0;
    EventId refresh_event_ = 0;
    std::atomic<bool> status_read_{false}; // since the last refresh
    PortClaim dac_ports_;
    PortClaim status_port_;
};

// The video BIOS, INT 10h.
void video_service(dos::Registers& r);

} // namespace pc
