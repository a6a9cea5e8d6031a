// The weapons' services the game frame and the front end call.
#pragma once

#include <cstdint>

struct STATE;

// Empties the six decal queues.
void QueueReset();

// The throwing star's state lists and their length: seen from far above or below a star shows the
// same state number of the seen-from-below lists.
extern STATE s_Star[], s_StarStuck[], s_StarDown[], s_StarDownStuck[];
extern const std::int16_t StarStateCount;
