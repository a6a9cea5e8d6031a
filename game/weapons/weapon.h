// The weapons' services the game frame calls.
#pragma once

struct PLAYER;

// Empties the six decal queues.
void QueueReset();
