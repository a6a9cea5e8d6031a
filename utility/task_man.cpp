/*
 * Runs periodic tasks from the PC timer interrupt. Scheduling installs the handler when needed and
 * links the task into a ring ordered by priority; the timer is kept at the pace of the fastest
 * task. Each tick adds the current divisor to every active task's count and calls those that have
 * reached their own rate. A new task stays idle until TS_Dispatch. Changes that the interrupt must
 * not see half done are made with interrupts off.
 */
#include "utility/task_man.h"

#include "platform/pc/interrupts.h"
#include "platform/dos/dpmi.h"
#include "platform/pc/ports.h"
#include "utility/util_lib.h"

// The divisor now loaded in the timer, so a smaller number means faster ticks.
std::int32_t TaskServiceRate = TS_SLOWESTRATE;
std::int32_t TaskServiceCount = 0;
std::uint8_t TS_Installed = 0;

namespace {

// Head of the ring, never a task itself; a walk that returns to it is finished.
TS_TASK HeadTask;
TS_TASK* TaskList = &HeadTask;
pc::InterruptHandler OldInt8;

// A rate below 1 is taken as 1, so the conversion never divides by it.
std::int32_t RateToDivisor(std::int32_t rate) {
    return TS_TIMERRATE / (rate < 1 ? 1 : rate);
}

void TS_SetClockSpeed(std::int32_t speed) {
    bool flags = pc::save_and_disable_interrupts();
    if (speed <= 0 || speed >= TS_SLOWESTRATE) speed = TS_SLOWESTRATE;
    TaskServiceRate = speed;
    outp(0x43, 0x36);
    // The timer takes the low byte first and then the high one, and interrupts stay off so that
    // nothing separates the two writes.
    outp(0x40, speed & 0xFF);
    outp(0x40, (speed >> 8) & 0xFF);
    pc::restore_interrupts(flags);
}

void TS_SetTimerToMaxTaskRate() {
    bool flags = pc::save_and_disable_interrupts();
    std::int32_t fastest = TS_SLOWESTRATE;
    for (TS_TASK* t = TaskList->next; t != TaskList; t = t->next)
        if (t->rate < fastest) fastest = t->rate;
    if (fastest != TaskServiceRate) TS_SetClockSpeed(fastest);
    pc::restore_interrupts(flags);
}

void TS_FreeTaskList() {
    bool flags = pc::save_and_disable_interrupts();
    for (TS_TASK* t = TaskList->next; t != TaskList;) {
        TS_TASK* next = t->next;
        SafeFree(t);
        t = next;
    }
    TaskList->next = TaskList->prev = TaskList;
    pc::restore_interrupts(flags);
}

// Lower priority numbers come first, and a new task goes ahead of those with an equal number.
void TS_AddTask(TS_TASK* task) {
    TS_TASK* at = TaskList->next;
    while (at != TaskList && at->priority < task->priority)
        at = at->next;
    // The task's own links first, so the interrupt's forward walk always sees a whole chain.
    task->next = at;
    task->prev = at->prev;
    at->prev->next = task;
    at->prev = task;
}

void TS_ServiceSchedule() {
    for (TS_TASK* t = TaskList->next; t != TaskList;) {
        TS_TASK* next = t->next; // a service routine may terminate its own task
        if (t->active) {
            t->count += TaskServiceRate;
            if (t->count >= t->rate) {
                // Keeps the excess so that the average pace holds: with a rate of 1000 and ticks
                // of 400 the counts run 400, 800, 1200, and the task starts again from 200.
                t->count -= t->rate;
                t->service(t);
            }
        }
        t = next;
    }
    TaskServiceCount += TaskServiceRate;
    // The old handler is called once per 65536 timer counts, its usual pace, however fast the
    // ticks are.
    if (TaskServiceCount > 0xFFFF) {
        TaskServiceCount &= 0xFFFF;
        dos::chain_interrupt(OldInt8); // the BIOS handler acknowledges the controller itself
        return;
    }
    outp(0x20, 0x20);
}

void TS_Install() {
    // The ring and counters must be ready before the vector is set, as the next tick may use them.
    TaskList->next = TaskList->prev = TaskList;
    TaskServiceRate = TS_SLOWESTRATE;
    TaskServiceCount = 0;
    OldInt8 = dos::get_vector(8);
    dos::set_vector(8, TS_ServiceSchedule);
    TS_Installed = 1;
}

} // namespace

std::int32_t TS_SetTimer(std::int32_t rate) {
    std::int32_t divisor = RateToDivisor(rate);
    // Only ever speeds the timer up; slowing it down is left to TS_SetTimerToMaxTaskRate, which
    // looks at all tasks.
    if (divisor < TaskServiceRate) TS_SetClockSpeed(divisor);
    return divisor;
}

TS_TASK* TS_ScheduleTask(void (*function)(TS_TASK*), std::int32_t rate, std::int32_t priority, void* data) {
    auto* task = static_cast<TS_TASK*>(SafeMalloc(sizeof(TS_TASK)));
    if (!TS_Installed) TS_Install();
    task->data = data;
    task->service = function;
    task->rate = TS_SetTimer(rate);
    task->count = 0;
    task->active = 0;
    task->priority = priority;
    TS_AddTask(task);
    return task;
}

void TS_Dispatch() {
    if (!TS_Installed) return;
    bool flags = pc::save_and_disable_interrupts();
    for (TS_TASK* t = TaskList->next; t != TaskList; t = t->next)
        t->active = 1;
    pc::restore_interrupts(flags);
}

void TS_SetTaskRate(TS_TASK* task, std::int32_t rate) {
    bool flags = pc::save_and_disable_interrupts();
    task->rate = TS_SetTimer(rate);
    TS_SetTimerToMaxTaskRate();
    pc::restore_interrupts(flags);
}

std::int32_t TS_Terminate(TS_TASK* task) {
    if (!TS_Installed) return -2;
    bool flags = pc::save_and_disable_interrupts();
    // Only a task found in the ring is touched, so an unknown pointer is compared but never
    // followed and gives -2.
    for (TS_TASK* t = TaskList->next; t != TaskList; t = t->next) {
        if (t == task) {
            t->prev->next = t->next;
            t->next->prev = t->prev;
            t->next = t->prev = nullptr;
            SafeFree(t);
            // Called after the unlinking, so that the timer can slow down if this was the fastest
            // task.
            TS_SetTimerToMaxTaskRate();
            pc::restore_interrupts(flags);
            return 0;
        }
    }
    pc::restore_interrupts(flags);
    return -2;
}

std::int32_t TS_Startup() {
    if (!TS_Installed) TS_Install();
    return 0;
}

// The timer goes back to its slowest rate before the old handler returns, since that handler
// expects the normal pace.
void TS_Shutdown() {
    if (!TS_Installed) return;
    TS_FreeTaskList();
    TS_SetClockSpeed(0);
    dos::set_vector(8, OldInt8);
    TS_Installed = 0;
}
