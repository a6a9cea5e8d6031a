// The key assignment screen: every game function with its two keys, changed by pressing the new key.
#pragma once

#include "setup/config.h"

#include <cstdint>

// Waits for a key (any but Pause) under a "Press a Key" box; returns its name.
const char* GetNewKey();
// The routine of the "Setup Keyboard" entry.
void DoKeyDefs(std::int32_t unused);
