// The skull and betty mines.
#pragma once

#include <cstdint>

struct STATE;
struct STATE_GROUP;
struct ATTRIBUTE;

// The serpent's orbiting skulls, and the skull's blast.
extern STATE s_SkullRing[], s_SkullExplode[];
extern STATE_GROUP sg_SkullRing;
// The skull the sumo throws waits before it flies.
extern STATE s_SkullWait[];
extern STATE_GROUP sg_SkullWait;
extern ATTRIBUTE SkullAttrib;

int SetupSkull(std::int16_t SpriteNum);
int SetupBetty(std::int16_t SpriteNum);
// The mines' deaths: they blow up.
int DoSkullBeginDeath(std::int16_t SpriteNum);
int DoBettyBeginDeath(std::int16_t SpriteNum);
