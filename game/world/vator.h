// Vertical movers (vators): a sector's floor or ceiling moved between its map height and the marker's
// height, by use, by match or on their own; and what the four kinds of mover share.
#pragma once

#include "engine/build.h"

#include <cstdint>

struct PLAYER;

// The mover marker's extra bits.
constexpr std::int16_t SPRX_SINGLE_PLAY_MESSAGE = 0x20, SPRX_START_OPEN = 0x40, SPRX_KILL_AT_END = 0x80,
                       SPRX_BLOCKED_REVERSE = 0x100, SPRX_DEATHMATCH_REFUSED = 0x200,
                       SPRX_MATCH_AT_START = 0x400, SPRX_NOT_TESTED = 0x800, SPRX_REVERSED = 0x2000;
// Marker extra bit of a sprite standing in a mover's sector: it blocks the mover.
constexpr std::int16_t SPRX_BLOCKS_MOVERS = 0x800;
// Marker hitags of the four kinds.
enum : std::int16_t { MOVER_VATOR = 92, MOVER_SPIKE = 106, MOVER_ROTATOR = 143, MOVER_SLIDOR = 145 };
// Key-lock record tag of a sector.
constexpr std::int16_t SECT_LOCK_DOOR = 29;

extern const char* const KeyDoorMessage[8];

// A sprite's height: its picture's height scaled by yrepeat.
std::int32_t SpriteSizeZ(const spritetype& sp);
// True when the marker is refused in this game type; tells pp why when the marker asks for it.
bool MoverRefused(PLAYER* pp, const spritetype& sp);
// True when the sector is key-locked; tells pp which key it needs.
bool MoverKeyLocked(PLAYER* pp, std::int16_t sectnum);
// True when the sprite standing in a mover's sector blocks it.
bool MoverBlockedBySprite(std::int16_t SpriteNum);
// True when the player stands on the sector's floor or under its ceiling.
bool PlayerOnOrUnder(const PLAYER* pp, std::int16_t sectnum);
// True when a mover of the kind (its status list and marker hitag) with this match is moving or
// waiting, unless it is marked not to be tested.
bool TestMoverMatchActive(std::int16_t stat, std::int16_t kind, std::int16_t match);
// What starting and stopping a vator or spike share, after its own interpolation: the sprites in its
// sector, its sound spots, its state and the switches of its match.
void StartZMover(std::int16_t SpriteNum);
void StopZMover(std::int16_t SpriteNum);
// Reverses a vator or spike between its two heights; one that waits starts again instead.
void ReverseZMover(std::int16_t SpriteNum, void (*activate)(std::int16_t));

bool VatorSwitch(std::int16_t match, std::int16_t state);
void SetVatorActive(std::int16_t SpriteNum);
void SetVatorInactive(std::int16_t SpriteNum);
void ReverseVator(std::int16_t SpriteNum);
std::int16_t DoVatorOperate(PLAYER* pp, std::int16_t sectnum);
std::int16_t DoVatorMatch(PLAYER* pp, std::int16_t match);
bool TestVatorMatchActive(std::int16_t match);
std::int32_t DoVatorMove(std::int16_t SpriteNum, std::int32_t* lptr);
int DoVator(std::int16_t SpriteNum);
int DoVatorAuto(std::int16_t SpriteNum);
void InterpSectorSprites(std::int16_t sectnum, bool state);
void MoveSpritesWithSector(std::int16_t sectnum, std::int32_t z_amt, bool type);
