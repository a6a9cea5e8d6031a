// Visibility flashes. Stand-ins until the flashes land: ProcessVisOn and VisViewChange change nothing.
#include "game/front/vis.h"

void ProcessVisOn() {}
void VisViewChange(const PLAYER*, std::int32_t*) {}
