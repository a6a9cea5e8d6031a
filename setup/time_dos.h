// Counters that the timer interrupt advances at a given rate, for the setup program's timed waits.
#pragma once

#include "platform/pc/interrupts.h"

#include <cstdint>

constexpr int MAXTIMERS = 10;

// Returns the slot 0..9, or -1 with nothing started when all ten are busy.
std::int32_t TIME_AddTimer(std::int32_t rate, pc::Polled<std::int32_t>* counter);
void TIME_RemoveTimer(std::int32_t slot);
