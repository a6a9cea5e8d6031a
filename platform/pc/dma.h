// The two 8237 DMA controllers: channels 0-3 move bytes, 4-7 words (4 cascades the first chip).
//
//   first  second  register
//   00h+2c C0h+4c  channel c address (write: base and current; read: current), low then high byte
//   01h+2c C2h+4c  channel c count, likewise
//   08h    D0h     read: status (bits 0-3 terminal count reached, cleared by the read)
//   0Ah    D4h     single mask: bits 0-1 channel, bit 2 set mask
//   0Bh    D6h     mode: bits 0-1 channel, 2-3 transfer (01 write memory, 10 read memory),
//                  bit 4 auto-initialise, bit 5 address decrement, bits 6-7 demand/single/block
//   0Ch    D8h     clear the byte flip-flop
//   0Dh    DAh     master clear: all masked, flip-flop and status cleared
//   0Eh    DCh     clear all masks
//   0Fh    DEh     write (and read) all four masks
//   page registers 87h 83h 81h 82h (channels 0-3), 8Fh 8Bh 89h 8Ah (channels 4-7)
//
// A channel's address counts within its page: 64 KiB of bytes, or 128 KiB of words with the word
// address giving bits 1-16 and the page bits 17-23 (its bit 0 unused).
#pragma once

#include "platform/pc/machine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace pc {

constexpr int dma_mode_auto_init = 0x10;
constexpr int dma_mode_decrement = 0x20;

class Dma : public Device {
  public:
    explicit Dma(Machine& m);

    // Reads from memory at the channel's current address into `into`, advancing the channel, until
    // `into` is full or the terminal count ends a single-cycle transfer (which masks the channel);
    // an auto-initialising channel starts over from its base. A masked channel moves nothing. 16-bit
    // channels move whole words. Returns the bytes read.
    std::size_t transfer(int channel, std::span<std::uint8_t> into);

    // The device moving a channel's data: called before a program reads the channel's address or
    // count, so it can first move what it has played by now. Empty removes it.
    void set_pacer(int channel, std::function<void()> catch_up);

    bool terminal_count(int channel) const;
    bool masked(int channel) const;
    int mode(int channel) const;
    // The physical address the channel moves next, and the count register (units left - 1).
    std::uint32_t current_address(int channel) const;
    std::uint16_t current_count(int channel) const;

  private:
    struct Channel {
        std::uint16_t base_address = 0, address = 0;
        std::uint16_t base_count = 0, count = 0;
        std::uint8_t page = 0;
        std::uint8_t mode = 0;
        bool masked = true;
        bool terminal = false;
        std::function<void()> pacer;
    };
    struct Controller {
        std::array<Channel, 4> channels;
        bool flip_flop = false; // true: the next byte is the high one
    };

    std::uint32_t read_register(int chip, int reg);
    void write_register(int chip, int reg, std::uint8_t value);
    bool step(Channel& ch);
    Channel* channel(int number);
    const Channel* channel(int number) const;

    Machine& machine_;
    std::array<Controller, 2> chips_{};
    PortClaim first_, second_, pages_;
};

} // namespace pc
