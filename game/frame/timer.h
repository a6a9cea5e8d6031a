// The game clock: a timer task raises totalclock 120 times a second; a tic is 3 of its units.
#pragma once

struct TS_TASK;

void TimerFunc(TS_TASK* task);
void inittimer();
void uninittimer();
