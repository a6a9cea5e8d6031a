/*
 * Lends out slots of a fixed table, each tied to one scheduled task that adds one to its caller's
 * counter at every run until the slot is removed.
 */
#include "setup/time_dos.h"

#include "utility/task_man.h"

namespace {

struct TIMER {
    TS_TASK* task;
    std::int32_t active;
};

TIMER Timer[MAXTIMERS];
bool TimeStarted = false;

void CountTimer(TS_TASK* task) {
    ++*static_cast<pc::Polled<std::int32_t>*>(task->data);
}

} // namespace

std::int32_t TIME_AddTimer(std::int32_t rate, pc::Polled<std::int32_t>* counter) {
    if (!TimeStarted) {
        for (TIMER& t : Timer)
            t = {nullptr, 0};
        TimeStarted = true;
    }
    for (std::int32_t slot = 0; slot < MAXTIMERS; ++slot) {
        if (Timer[slot].active) continue;
        Timer[slot].active = 1;
        Timer[slot].task = TS_ScheduleTask(CountTimer, rate, 1, counter);
        TS_Dispatch();
        return slot;
    }
    return -1;
}

void TIME_RemoveTimer(std::int32_t slot) {
    if (slot < 0 || slot >= MAXTIMERS || !Timer[slot].active) return;
    TS_Terminate(Timer[slot].task);
    Timer[slot] = {nullptr, 0};
    for (const TIMER& t : Timer)
        if (t.active) return;
    // Removing the last slot in use takes the whole scheduler down; TimeStarted stays true, and
    // the next add finds every slot already emptied.
    TS_Shutdown();
}
