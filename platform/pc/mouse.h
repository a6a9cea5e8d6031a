// The mouse and its driver's INT 33h services.
//
//   AX 00h reset        AX FFFFh installed, BX buttons (AX stays 0 with no mouse)
//   AX 01h / 02h        show / hide the driver's cursor (a counter; shown at 0)
//   AX 03h              BX buttons (bit 0 left, 1 right, 2 middle), CX x, DX y
//   AX 04h              set the position to CX, DX (kept inside the ranges)
//   AX 05h / 06h        BX button: AX buttons, BX presses / releases since the last call, CX, DX
//                       where the last one happened
//   AX 07h / 08h        horizontal / vertical range CX..DX
//   AX 0Bh              CX, DX motion in mickeys since the last call (signed 16-bit)
//   AX 0Ch              event handler: CX condition mask, ES:EDX the routine (dpmi.h's code
//                       registry); called with AX conditions, BX buttons, CX x, DX y, SI, DI the
//                       running mickey counts
//
// The pointer moves one pixel per mickey horizontally and one per two vertically, over the driver's
// 640 x 200 screen after a reset. Host events raise IRQ 12, whose handler calls the event handler,
// so the routine runs at interrupt time as with a real driver, never inside _disable().
#pragma once

#include "platform/dos/regs.h"
#include "platform/pc/machine.h"

#include <array>
#include <cstdint>

namespace pc {

constexpr int mouse_irq = 12;
constexpr int mouse_buttons = 3;

class Mouse : public Device {
  public:
    explicit Mouse(Machine& m);

    // Host input: motion in mickeys, a button (0 left, 1 right, 2 middle), a mouse plugged or not.
    void motion(int dx, int dy);
    void button(int index, bool down);
    void set_present(bool present);

    // INT 33h.
    void service(dos::Registers& r);
    // The driver's IRQ 12 work: hands the pending conditions to the event handler.
    void deliver_event();

    int x() const { return x_; }
    int y() const { return y_; }
    int cursor_level() const { return cursor_level_; }

  private:
    struct Range {
        int low, high;
    };
    struct ButtonLog {
        std::uint16_t count = 0;
        int x = 0, y = 0;
    };
    void reset();
    void move_to(int x, int y);
    void note(std::uint16_t conditions);
    void button_info(dos::Registers& r, std::array<ButtonLog, mouse_buttons>& logs);
    void set_range(Range& range, int a, int b);

    Machine& machine_;
    bool present_ = true;
    int x_ = 0, y_ = 0;
    int y_left_ = 0; // a mickey not yet a whole pixel
    Range horizontal_{0, 639}, vertical_{0, 199};
    int cursor_level_ = -1;
    std::uint16_t buttons_ = 0;
    std::int16_t delta_x_ = 0, delta_y_ = 0;
    std::int16_t mickeys_x_ = 0, mickeys_y_ = 0;
    std::array<ButtonLog, mouse_buttons> presses_{}, releases_{};
    std::uint16_t handler_mask_ = 0;
    std::uint32_t handler_ = 0;
    std::uint16_t pending_ = 0;
};

} // namespace pc
