// The game port at 0x201: two sticks of two axes and two buttons each.
//
//   write:  fires the four one-shots
//   read:   bits 0-3 axes x1, y1, x2, y2: 1 while the axis's one-shot runs;
//           bits 4-7 buttons 0-3: 0 while pressed
//
// An axis value v (-32768..32767) holds its bit for axis_base_time + (v + 32768) * axis_span_time
// / 65536: 20 us to about 2.02 ms, 1.02 ms at the centre. Reading the port costs an ISA bus cycle of
// isa_read_time, and the one-shot counts that cost even where the host runs faster, so the reading
// loop gets about 1,020 passes at the centre and 20 to 2,020 over the range, in real time as in
// virtual time. A stick that is not connected holds no bit (a count of 0: "no stick").
#pragma once

#include "platform/pc/machine.h"

#include <array>
#include <cstdint>

namespace pc {

constexpr Nanos axis_base_time = 20'000;
constexpr Nanos axis_span_time = 2'000'000;
constexpr Nanos isa_read_time = 1'000;

class GamePort : public Device {
  public:
    explicit GamePort(Machine& m);

    // Host input: axis 0..3, value -32768..32767 (0 centre); button 0..3; stick 0 or 1.
    void set_axis(int axis, int value);
    void set_button(int index, bool down);
    void set_connected(int stick, bool connected);

    static Nanos axis_time(int value);

  private:
    std::uint32_t read();
    void fire();

    Machine& machine_;
    std::array<int, 4> axes_{};
    std::array<bool, 4> buttons_{};
    std::array<bool, 2> connected_{};
    bool fired_ = false;
    Nanos fired_at_ = 0;
    std::int64_t reads_since_fire_ = 0;
    PortClaim port_;
};

} // namespace pc
