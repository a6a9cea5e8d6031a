// Tasks run at fixed rates from the timer interrupt, with the BIOS tick kept at its own pace.
#pragma once

#include <cstdint>

struct TS_TASK {
    TS_TASK* next;
    TS_TASK* prev;
    void (*service)(TS_TASK* task);
    void* data;
    std::int32_t rate;     // period in timer input counts
    std::int32_t count;    // counts accumulated toward the next call
    std::int32_t priority; // smaller runs first
    std::int32_t active;
};

constexpr std::int32_t TS_TIMERRATE = 1192030; // timer input counts per second, for every conversion
constexpr std::int32_t TS_SLOWESTRATE = 65536;

extern std::int32_t TaskServiceRate;
extern std::int32_t TaskServiceCount;
extern std::uint8_t TS_Installed;

TS_TASK* TS_ScheduleTask(void (*function)(TS_TASK*), std::int32_t rate, std::int32_t priority, void* data);
void TS_Dispatch();
void TS_SetTaskRate(TS_TASK* task, std::int32_t rate);
std::int32_t TS_Terminate(TS_TASK* task);
std::int32_t TS_Startup();
void TS_Shutdown();
