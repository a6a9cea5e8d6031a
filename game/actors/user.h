// The game records of sprites and sectors: `USER` (one per sprite with behaviour) and `SECT_USER`
// (one per sector that needs one), with the routines that make them.
#pragma once

#include "engine/build.h"

#include <cstdint>

struct ROTATOR;
struct STATE;
struct STATE_GROUP;
struct ACTOR_ACTION_SET;
struct PLAYER;
struct SECTOR_OBJECT;
using ANIMATOR = int (*)(std::int16_t SpriteNum);

// USER_FLAG bits.
constexpr std::int32_t UF_ACTIVE = 0x8, UF_PLAYER_BODY = 0x1000000;

struct USER {
    ROTATOR* rotator;
    std::int32_t wall_shade_size; // bytes of wall_shade
    std::int8_t* wall_shade;      // base shades of a light's sector walls
    walltype* WallP;              // wall that shows the state pictures (SF_PIC_REDIRECT)
    STATE* State;
    STATE_GROUP* Rot; // current state group
    STATE* StateStart;
    ANIMATOR ActorActionFunc;
    ACTOR_ACTION_SET* ActorActionSet;
    std::int32_t ox, oy, oz;
    std::int32_t Flags, Flags2;
    std::int32_t Tics;
    std::int16_t RotNum;
    std::int16_t ID;
    std::int16_t Health;
    std::int16_t MaxHealth;
    std::int16_t jump_speed;
    std::int16_t ceiling_dist, floor_dist;
    std::int32_t hiz, loz;
    std::int32_t zclip;
    sectortype* hi_sectp;
    sectortype* lo_sectp;
    spritetype* hi_sp;
    spritetype* lo_sp;
    std::int32_t active_range;
    std::int16_t SpriteNum;
    std::int16_t attach;
    spritetype* SpriteP;
    PLAYER* PlayerP; // the player a body sprite belongs to
    std::int16_t spare_link;
    std::int32_t z_tgt;
    std::int32_t vel_tgt;
    std::int16_t vel_rate;
    std::int16_t goal;
    std::int32_t Radius;
    std::int32_t overlap_z;
    std::int16_t flame;
    std::int16_t blur_dist; // spacing of motion-blur copies
    std::int16_t blur_num;  // motion-blur copies drawn behind the sprite
    std::int16_t WaitTics;
    spritetype* tgt_sp;      // the target an actor goes for
    std::int16_t LastDamage; // a spawn spot: 1 when it goes after one throw
    std::int16_t DamageTics; // a player body: clock units to the next sector damage
    std::int32_t xchange, ychange;
    std::int16_t track;
    std::int32_t sx, sy, sz;
    std::uint8_t spal;
    std::int8_t WeaponNum, LastWeaponNum;

    // Fields the tracks and sector objects use, until the actors' full record lands.
    SECTOR_OBJECT* sop_parent; // the object of a centre sprite
    std::int16_t point, track_dir;
    std::int32_t track_vel;
    std::int16_t wait_dist, Counter, sang;
    std::int32_t ret;
};

// USER_FLAG and USER_FLAG2 bits the tracks and sector objects use, until the actors' full list lands.
constexpr std::int32_t UF_JUMPING = 0x20, UF_FALLING = 0x40, UF_CLIMBING = 0x80, UF_DEAD = 0x100,
                       UF_ZDIFF_MODE = 0x400, UF_TRACK_VEL_UP = 0x800, UF_TRACK_VEL_DOWN = 0x1000,
                       UF_TRACK_DONT_FACE = 0x2000, UF_SO_SPRITE = 0x4000, UF_TRACK_AWAY = 0x10000,
                       UF_TRACK_TOWARD = 0x20000, UF_WAIT_FOR_PLAYER = 0x80000, UF_HOLD = 0x100000,
                       UF_SO_OWN_SECTOR = 0x400000;
constexpr std::int32_t UF2_SO_MAIN = 0x8000;

// Packed in saved games: the offsets of the fields are part of the format.
#pragma pack(push, 1)
struct SECT_USER {
    std::uint8_t reserved0[4];
    std::uint8_t flags;
    std::uint8_t flags2;
    std::uint8_t reserved6[4];
    std::int16_t depth; // liquid depth in units of 256
    std::int16_t stag;
    std::int16_t ang;
    std::int16_t tag_value;
    std::int16_t speed;
    std::int16_t damage;
    std::int16_t number;
    std::uint8_t reserved24;
};
#pragma pack(pop)
static_assert(sizeof(SECT_USER) == 25);

extern USER* User[MAXSPRITES];
extern SECT_USER* SectUser[MAXSECTORS];

// The sector's record, made zero-filled on first use; null for a sector number out of range.
SECT_USER* GetSectUser(std::int16_t sectnum);
// Frees every per-sector record.
void SectUserTerminate();
// Makes the record of a placed sprite with its defaults.
USER* SpawnUser(std::int16_t SpriteNum, std::int16_t id, STATE* state);
