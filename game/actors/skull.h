// The skull and Betty mines: no decisions; they wait, spin or float, leap at a player who comes near
// and explode with the payload the map chooses.
#pragma once

#include "game/actors/actor.h"

#include <cstdint>

// One state per rotation: rotation r's state is element r.
extern STATE s_SkullWait[], s_SkullRing[], s_SkullJump[];
// The blast, one rotation.
extern STATE s_SkullExplode[];
extern STATE_GROUP sg_SkullWait, sg_SkullRing, sg_SkullJump, sg_SkullExplode;
extern STATE_GROUP sg_BettyWait, sg_BettyJump, sg_BettyExplode;
extern ATTRIBUTE SkullAttrib, BettyAttrib;

int SetupSkull(std::int16_t SpriteNum);
int SetupBetty(std::int16_t SpriteNum);
// The mines' deaths: they blow up with their payload.
int DoSkullBeginDeath(std::int16_t SpriteNum);
int DoBettyBeginDeath(std::int16_t SpriteNum);
int DoSkullWait(std::int16_t SpriteNum);
int DoSkullJump(std::int16_t SpriteNum);
int DoSkullMove(std::int16_t SpriteNum);
int DoSkullBob(std::int16_t SpriteNum);
int DoSkullSpawnShrap(std::int16_t SpriteNum);
int DoBettyWait(std::int16_t SpriteNum);
int DoBettyJump(std::int16_t SpriteNum);
int DoBettyMove(std::int16_t SpriteNum);
int DoBettyBob(std::int16_t SpriteNum);
