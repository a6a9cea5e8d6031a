// The 8259 pair: master at 0x20/0x21 (IRQ 0-7), slave at 0xA0/0xA1 (IRQ 8-15) cascaded on IRQ 2.
#pragma once

#include <atomic>
#include <cstdint>

namespace pc {

class PortBus;

// One 8259 in the PC's fixed configuration: edge triggered, fully nested, non-automatic EOI.
//
//   port base+0 write: ICW1 (bit 4 set) | OCW2 (bits 4,3 = 00) | OCW3 (bits 4,3 = 01)
//   port base+1 write: IMR, or ICW2..ICW4 during initialisation
//   port base+0 read:  IRR or ISR, as the last OCW3 chose; port base+1 read: IMR
struct Pic8259 {
    std::uint8_t irr = 0;
    std::uint8_t isr = 0;
    std::uint8_t imr = 0;
    std::uint8_t vector_base = 0;
    bool read_isr = false;
    int init_step = 0; // 0: operating; 1..3: expecting ICW2..ICW4
    bool expect_icw4 = false;

    void write_command(std::uint8_t value);
    void write_data(std::uint8_t value);
    std::uint8_t read_command() const { return read_isr ? isr : irr; }
    void end_of_interrupt_nonspecific();

    // Highest-priority unmasked request not blocked by an interrupt in service, or -1.
    int deliverable(std::uint8_t requests) const;
};

class Pic {
  public:
    Pic();
    void attach(PortBus& bus);

    void raise_irq(int irq);
    // The next vector the pair hands the processor, acknowledging it (IRR to ISR), or -1.
    int acknowledge_next();
    bool pending() const;
    // pending() as of the last change, readable without the bus lock.
    bool maybe_pending() const { return pending_now_.load(std::memory_order_acquire); }

    const Pic8259& master() const { return master_; }
    const Pic8259& slave() const { return slave_; }

  private:
    std::uint8_t master_requests() const;
    void note_pending() { pending_now_.store(pending(), std::memory_order_release); }

    Pic8259 master_;
    Pic8259 slave_;
    std::atomic<bool> pending_now_{false};
};

} // namespace pc
