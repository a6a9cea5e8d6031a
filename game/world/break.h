// Breakable walls and sprites.
#pragma once

#include "engine/build.h"

// Makes a sprite that matches a break definition breakable.
void SetupSpriteForBreak(spritetype* sp);
