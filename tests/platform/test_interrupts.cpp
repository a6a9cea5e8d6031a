// The 8259 pair, the 8254 and the interrupt flag, driven with the port sequences programs use.
#include "platform/pc/bios.h"
#include "platform/pc/machine.h"
#include "platform/pc/pit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Small interrupt handlers log their IRQ number or count ticks in the globals here, while the
// tests raise requests, write masks and send end-of-interrupt commands through the ports. What is
// checked is when a pending request gets through: after an unmask, after an acknowledgement, or
// when the interrupt flag comes back on. Timer tests program channel 0 and let virtual time run,
// so counts are exact. The globals outlive a test, so SetUp clears them along with the machine.
std::vector<int> delivered;
int irq0_count = 0;
// run_clock_loop spins on this with an empty body, so reading it has to let virtual time advance;
// a plain integer would never change there.
pc::Polled<std::int32_t> clock_ticks{0};

void record_irq(int irq) {
    delivered.push_back(irq);
}

template <int Irq> void handler_with_eoi() {
    record_irq(Irq);
    // A slave interrupt is in service on both chips, so IRQ 8 and up acknowledge the slave here
    // and then the master below.
    if (Irq >= 8) outp(0xA0, 0x20);
    outp(0x20, 0x20);
}

// Leaves the IRQ in service, so the test itself decides when the next one may come by writing 0x20
// to port 0x20.
template <int Irq> void handler_without_eoi() {
    record_irq(Irq);
}

void counting_timer() {
    ++irq0_count;
    ++clock_ticks;
    outp(0x20, 0x20);
}

void program_channel0(unsigned divisor) {
    // Selects channel 0, low byte then high byte, square wave. The two data writes must keep that
    // order: 9933 is 0x26CD, sent as 0xCD, then 0x26.
    outp(0x43, 0x36);
    outp(0x40, divisor & 0xFF);
    outp(0x40, (divisor >> 8) & 0xFF);
}

class InterruptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        delivered.clear();
        irq0_count = 0;
        clock_ticks = 0;
    }
    pc::Machine& m() { return pc::machine(); }
    void mask_all_but(std::uint8_t master, std::uint8_t slave = 0xFF) {
        outp(0x21, master);
        outp(0xA1, slave);
    }
};

TEST_F(InterruptTest, Irq0FollowsTheProgrammedDivisor) {
    struct Case {
        unsigned divisor;
        int expected_per_second; // 1193182 / divisor, whole interrupts in one virtual second
    };
    // Divisor 0 counts as 65536, which gives 18.2 a second and so 18 whole interrupts. 9933 gives
    // 120.1 and 1193 gives 1000.2.
    for (Case c : {Case{9933, 120}, Case{0, 18}, Case{65535, 18}, Case{1193, 1000}}) {
        // Gives each case a fresh machine and a zero count; otherwise the counts would add up.
        SetUp();
        m().vectors().set(0x08, counting_timer);
        program_channel0(c.divisor);
        pc::wait_for(pc::nanos_per_second);
        EXPECT_EQ(irq0_count, c.expected_per_second) << "divisor " << c.divisor;
    }
}

TEST_F(InterruptTest, BiosTickCountsAt18Hz) {
    pc::wait_for(10 * pc::nanos_per_second);
    // Ten seconds at 1193182 / 65536 = 18.2065 Hz make 182.07 ticks, of which 182 are complete.
    EXPECT_EQ(m().device<pc::Bios>().ticks(), 182u);
}

TEST_F(InterruptTest, MaskedIrqIsHeldAndDeliveredOnUnmask) {
    m().vectors().set(0x0B, handler_with_eoi<3>);
    mask_all_but(0xFF);
    m().pic().raise_irq(3);
    pc::poll();
    EXPECT_TRUE(delivered.empty());
    // 0xF7 clears only bit 3. The port write itself delivers the held request, so no poll follows.
    outp(0x21, 0xF7);
    EXPECT_EQ(delivered, std::vector<int>{3});
}

TEST_F(InterruptTest, NoRedeliveryBeforeEndOfInterrupt) {
    m().vectors().set(0x0D, handler_without_eoi<5>);
    mask_all_but(0xDF);
    m().pic().raise_irq(5);
    pc::poll();
    // This request is remembered while the first is still in service, and the end of interrupt
    // below releases it.
    m().pic().raise_irq(5);
    pc::poll();
    EXPECT_EQ(delivered, std::vector<int>{5});
    outp(0x20, 0x20);
    EXPECT_EQ(delivered, (std::vector<int>{5, 5}));
}

TEST_F(InterruptTest, HigherPriorityWinsAndLowerWaitsForEoi) {
    m().vectors().set(0x0B, handler_without_eoi<3>);
    m().vectors().set(0x0C, handler_without_eoi<4>);
    mask_all_but(0xE7);
    // With interrupts off, both requests are pending before either can be taken. The lower
    // priority is raised first, so arrival order cannot explain the result.
    _disable();
    m().pic().raise_irq(4);
    m().pic().raise_irq(3);
    _enable();
    EXPECT_EQ(delivered, std::vector<int>{3});
    outp(0x20, 0x20);
    EXPECT_EQ(delivered, (std::vector<int>{3, 4}));
}

TEST_F(InterruptTest, SlaveIrqsReachTheirVectorsOnlyThroughTheCascade) {
    // Slave IRQs start at vector 0x70, so IRQ 10 is 0x70 + 2.
    m().vectors().set(0x72, handler_with_eoi<10>);
    mask_all_but(0xFF, 0xFB); // slave IRQ 10 open, cascade closed
    m().pic().raise_irq(10);
    pc::poll();
    EXPECT_TRUE(delivered.empty());
    outp(0x21, 0xFB); // open the cascade
    EXPECT_EQ(delivered, std::vector<int>{10});
    // Both in-service registers are empty because the handler acknowledged both chips.
    EXPECT_EQ(m().pic().slave().isr, 0);
    EXPECT_EQ(m().pic().master().isr, 0);
}

TEST_F(InterruptTest, NoHandlerRunsWhileInterruptsAreOff) {
    m().vectors().set(0x08, counting_timer);
    program_channel0(1193);
    bool was = pc::save_and_disable_interrupts();
    EXPECT_TRUE(was);
    pc::wait_for(pc::nanos_per_second / 10);
    EXPECT_EQ(irq0_count, 0);
    {
        bool inner = pc::save_and_disable_interrupts(); // nested section restores "off"
        EXPECT_FALSE(inner);
        pc::restore_interrupts(inner);
        pc::wait_for(pc::nanos_per_second / 10);
        EXPECT_EQ(irq0_count, 0);
    }
    pc::restore_interrupts(was);
    EXPECT_EQ(irq0_count, 1); // requests merged while the flag was off, as on the chip
}

std::vector<std::string> run_clock_loop() {
    pc::reset_machine();
    std::vector<std::string> order;
    // Handlers without captures cannot see the local vector, so they go through this static
    // pointer, which each run aims at its own log.
    static std::vector<std::string>* log;
    log = &order;
    clock_ticks = 0;
    pc::machine().vectors().set(0x08, [] {
        log->push_back("t" + std::to_string(pc::machine().clock().now()));
        ++clock_ticks;
        outp(0x20, 0x20);
    });
    pc::machine().vectors().set(0x09, [] {
        log->push_back("k" + std::to_string(pc::machine().clock().now()));
        outp(0x20, 0x20);
    });
    program_channel0(9933);
    // Ticks come every 8.32 ms, so the key at 30 ms falls between the third and fourth. Twelve
    // ticks and one key make the 13 entries expected below.
    pc::machine().clock().after(30'000'000, [] { pc::machine().pic().raise_irq(1); });
    while (clock_ticks < 12) {
    }
    return order;
}

TEST_F(InterruptTest, EmptyWaitLoopEndsWithTheSameOrderEveryRun) {
    std::vector<std::string> first = run_clock_loop();
    std::vector<std::string> second = run_clock_loop();
    EXPECT_EQ(first.size(), 13u);
    // The entries carry nanosecond times, so equality covers the exact moments as well as the
    // order.
    EXPECT_EQ(first, second);
}

TEST(PortBusTest, UnclaimedPortsReadAllOnes) {
    pc::reset_machine();
    EXPECT_EQ(inp(0x2F0), 0xFF);
    EXPECT_EQ(inpw(0x2F0), 0xFFFFu);
    pc::PortBus& bus = pc::machine().ports();
    {
        // The claim covers two ports and lasts for this scope. Port 0x2F1 answers 0x2F1 - 0x2F0 +
        // 1 = 2, then reads all ones again once the claim is gone.
        pc::PortClaim claim(bus, 0x2F0, 2,
                            pc::PortHandlers{[](pc::Port p, pc::Width) { return p - 0x2F0u + 1; }, {}});
        EXPECT_EQ(inp(0x2F1), 2);
    }
    EXPECT_EQ(inp(0x2F1), 0xFF);
}

} // namespace
