// Synchronisation checks between the machines of a network game.
#pragma once

#include <cstdint>

// Checksum bytes sent and compared per tic: 1, or 8 for full checks.
extern std::int16_t NumSyncBytes;
