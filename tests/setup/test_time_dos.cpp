/*
 * Checks the counter timers against the simulated machine's clock: each timer adds to its caller's
 * counter at its own rate per second, handles count up from 0, and the system timer stays taken
 * over until the last timer goes.
 */
#include "platform/pc/machine.h"
#include "setup/time_dos.h"
#include "utility/task_man.h"

#include <gtest/gtest.h>

TEST(CounterTimers, CountAtTheirRateUntilRemoved) {
    pc::reset_machine();
    pc::Polled<std::int32_t> fast{0}, slow{0};
    std::int32_t a = TIME_AddTimer(19, &fast);
    std::int32_t b = TIME_AddTimer(5, &slow);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    pc::wait_for(pc::nanos_per_second * 2);
    // Two seconds at 19 a second make 38, and at 5 a second 10, give or take one count.
    EXPECT_NEAR(fast.peek(), 38, 1);
    EXPECT_NEAR(slow.peek(), 10, 1);
    TIME_RemoveTimer(a);
    TIME_RemoveTimer(a); // a second time, and slots out of range, change nothing
    TIME_RemoveTimer(-1);
    TIME_RemoveTimer(10);
    std::int32_t counted = fast.peek();
    pc::wait_for(pc::nanos_per_second);
    EXPECT_EQ(fast.peek(), counted);
    EXPECT_TRUE(TS_Installed);
    TIME_RemoveTimer(b);
    EXPECT_FALSE(TS_Installed) << "the last timer gives the system timer back";
}

TEST(CounterTimers, TenSlotsAtMost) {
    pc::reset_machine();
    pc::Polled<std::int32_t> counters[11];
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(TIME_AddTimer(10, &counters[i]), i);
    EXPECT_EQ(TIME_AddTimer(10, &counters[10]), -1);
    for (int i = 0; i < 10; ++i)
        TIME_RemoveTimer(i);
    EXPECT_FALSE(TS_Installed);
}
