// Synchronisation checks: the per-tic checksums come with the network game.
#include "game/frame/sync.h"

std::int16_t NumSyncBytes = 1;
