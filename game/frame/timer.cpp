// The 120 Hz clock task: one increment, so the interrupt stays short.
#include "game/frame/timer.h"

#include "engine/build.h"
#include "utility/task_man.h"

namespace {
TS_TASK* GameClockTask;
}

void TimerFunc(TS_TASK*) {
    totalclock++;
}

void inittimer() {
    GameClockTask = TS_ScheduleTask(TimerFunc, 120, 1, nullptr);
    TS_Dispatch();
}

void uninittimer() {
    TS_Shutdown();
    GameClockTask = nullptr;
}
