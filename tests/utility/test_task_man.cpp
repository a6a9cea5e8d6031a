// Timer tasks over virtual seconds, with the BIOS tick chained at its own pace.
#include "tests/utility/utility_test.h"
#include "platform/pc/bios.h"
#include "platform/pc/pit.h"
#include "utility/task_man.h"

#include <string>
#include <vector>

namespace {

// Travels through the data pointer of a task, so it must outlive any time in which that task can
// run. Several counters may share one order string to record who ran when; without one, only the
// calls are counted.
struct Counter {
    int calls = 0;
    std::string* order = nullptr;
    char name = '?';
};

void CountCall(TS_TASK* task) {
    auto* counter = static_cast<Counter*>(task->data);
    ++counter->calls;
    if (counter->order) *counter->order += counter->name;
}

// Removes the task from inside its own callback, so the scheduler must not depend on the task once
// the callback returns.
void TerminateSelf(TS_TASK* task) {
    CountCall(task);
    EXPECT_EQ(TS_Terminate(task), 0);
}

class TaskMan : public ::testing::Test {
  protected:
    void SetUp() override { pc::reset_machine(); }
    void TearDown() override { TS_Shutdown(); }
    static std::uint32_t Divisor() { return pc::machine().device<pc::Pit>().divisor(0); }
    static std::uint32_t BiosTicks() {
        return pc::machine().device<pc::Bios>().read_dword(pc::bda_tick_count);
    }
    // Tasks run while this waits on the virtual clock; between waits their counts stand still.
    static void RunSeconds(int seconds) { pc::wait_for(seconds * pc::nanos_per_second); }
};

} // namespace

TEST_F(TaskMan, RatesAndTheChainedBiosTick) {
    struct Case {
        std::int32_t rate;
        std::uint32_t divisor; // the timer's divisor while the task is listed
        int calls;             // over 10 seconds
    };
    // 1192030 / 120 is 9933, rounded down. The timer runs at about 1193182 counts a second, so
    // that gives some 1201 calls in 10 seconds. At 10 per second the period of 119203 is beyond
    // the largest divisor, so the timer stays at 65536 and the task waits for enough counts to add
    // up.
    const Case cases[] = {
        {120, 9933, 1201},
        {10, 65536, 100},
        {0, 65536, 0}, // taken as 1 per second: its period of 1192030 counts is met every ~65 interrupts
        {-5, 65536, 0},
    };
    for (const Case& c : cases) {
        pc::reset_machine();
        Counter counter;
        TS_TASK* task = TS_ScheduleTask(CountCall, c.rate, 1, &counter);
        TS_Dispatch();
        EXPECT_EQ(Divisor(), c.divisor) << c.rate;
        EXPECT_EQ(task->rate, TS_TIMERRATE / (c.rate < 1 ? 1 : c.rate));
        RunSeconds(10);
        // Rates below 1 run once a second, so 10 calls are expected here in place of the table's
        // 0.
        EXPECT_NEAR(counter.calls, c.rate < 1 ? 10 : c.calls, 1) << c.rate;
        // The BIOS tick keeps its 18.2 per second whatever the divisor is, which makes 182 in 10
        // seconds.
        EXPECT_NEAR(static_cast<int>(BiosTicks()), 182, 1) << c.rate;
        TS_Shutdown();
        EXPECT_EQ(Divisor(), 65536u);
    }
}

TEST_F(TaskMan, PriorityOrderDispatchAndTermination) {
    std::string order;
    Counter a{0, &order, 'a'}, b{0, &order, 'b'}, c{0, &order, 'c'}, idle{0, &order, 'i'};
    TS_TASK* ta = TS_ScheduleTask(CountCall, 120, 1, &a);
    TS_TASK* tb = TS_ScheduleTask(CountCall, 120, 1, &b);
    TS_ScheduleTask(CountCall, 120, 0, &c);
    TS_Dispatch();
    TS_TASK* ti = TS_ScheduleTask(CountCall, 240, 2, &idle); // never dispatched, yet speeds the timer
    EXPECT_EQ(Divisor(), static_cast<std::uint32_t>(TS_TIMERRATE / 240));
    pc::wait_for(pc::nanos_per_second / 20);
    // The lower priority number runs first. Among equals the one scheduled later goes ahead, so b
    // comes before a.
    EXPECT_EQ(order.substr(0, 6), "cbacba");
    EXPECT_EQ(idle.calls, 0);

    EXPECT_EQ(TS_Terminate(ti), 0);
    EXPECT_EQ(Divisor(), 9933u);
    EXPECT_EQ(TS_Terminate(ti), -2);
    TS_SetTaskRate(ta, 60);
    TS_SetTaskRate(tb, 60);
    EXPECT_EQ(Divisor(), 9933u); // c still runs at 120
    TS_Shutdown();
    TS_Shutdown();
    EXPECT_EQ(Divisor(), 65536u);
    // The shutdown has already taken the task off the list, so ending it again reports -2.
    EXPECT_EQ(TS_Terminate(ta), -2);
}

TEST_F(TaskMan, ATaskMayTerminateItselfAndTheOthersStillRun) {
    Counter self, other;
    TS_ScheduleTask(TerminateSelf, 120, 0, &self);
    TS_ScheduleTask(CountCall, 120, 1, &other);
    TS_Dispatch();
    RunSeconds(1);
    // Had the task stayed listed, it would have been called about 120 times.
    EXPECT_EQ(self.calls, 1);
    EXPECT_NEAR(other.calls, 120, 1);
}
