// The ninja.
#pragma once

#include <cstdint>

int SetupNinja(std::int16_t SpriteNum);

struct STATE_GROUP;
// A wounded ninja holds his throat.
extern STATE_GROUP sg_NinjaGrabThroat;
