// Civilians, the trash can and the pachinko machines.
#pragma once

#include <cstdint>

// While set, every pachinko play pays out.
extern std::int32_t Pachinko_Win_Cheat;
