// The game records of sprites and sectors: `USER` (one per sprite with behaviour) and `SECT_USER`
// (one per sector that needs one), with the routines that make them.
#pragma once

#include "engine/build.h"

#include <cstdint>

struct ROTATOR;
struct STATE;
struct STATE_GROUP;
struct ACTOR_ACTION_SET;
struct PERSONALITY;
struct ATTRIBUTE;
struct SECTOR_OBJECT;
struct PLAYER;
struct SECTOR_OBJECT;
using ANIMATOR = int (*)(std::int16_t SpriteNum);

// USER_FLAG bits of USER::Flags. The track follower's climbing bit is 0x200, as 0x80 is UF_Z_FREE;
// its speed ramps, pose, wait and hold bits take 0x800, 0x1000, 0x2000, 0x80000 and 0x100000, which
// nothing else uses. UF_ON_SO marks a sprite carried by a sector object; UF_SO_SPRITE, given to such
// a sprite standing in one of the object's own sectors, takes its heights from that sector's floor.
constexpr std::int32_t UF_KEEP_LOZ = 0x1, UF_TARGETED = 0x2, UF_MISSILE_LOCK = 0x4, UF_ACTIVE = 0x8,
                       UF_NO_PLASMA_PAIN = 0x10, UF_JUMPING = 0x20, UF_FALLING = 0x40, UF_Z_FREE = 0x80,
                       UF_DEAD = 0x100, UF_CLIMBING = 0x200, UF_TRACK_HEIGHTS = 0x400,
                       UF_TRACK_SPEED_UP = 0x800, UF_TRACK_SPEED_DOWN = 0x1000, UF_TRACK_POSE = 0x2000,
                       UF_ON_SO = 0x4000, UF_SUICIDE = 0x8000, UF_RUN_AWAY = 0x10000,
                       UF_ROCKET_SEEK = 0x20000, UF_SWIMMING = 0x40000, UF_WAIT_FOR_PLAYER = 0x80000,
                       UF_HOLD = 0x100000, UF_SLIDING = 0x200000, UF_SO_SPRITE = 0x400000,
                       UF_ALT_ROTATION = 0x1000000, UF_FLYING = 0x2000000, UF_NO_KILL = 0x4000000,
                       UF_SKIP2 = 0x8000000, UF_SKIP4 = 0x10000000, UF_BOUNCE = 0x20000000,
                       UF_UNDERWATER = 0x40000000, UF_FLOOR_SHADE = static_cast<std::int32_t>(0x80000000);

// USER_FLAG2 bits of USER::Flags2; 0x2000 and 0x4000 taper a motion-blur trail.
constexpr std::int32_t UF2_BLUR_TAPER = 0x2000, UF2_BLUR_TAPER_HALF = 0x4000, UF2_SO_CENTRE = 0x8000,
                       UF2_NO_RESPAWN = 0x10000, UF2_CHILDREN = 0x100000, UF2_VEHICLE_SHOT = 0x200000,
                       UF2_DYING = 0x400000, UF2_VIS_ON = 0x800000, UF2_FRIEND = 0x1000000;

// STAT_LIST: the status-list numbers. Numbers 45 to 94 not named here class ST1 markers.
enum : std::int16_t {
    STAT_DEFAULT = 0,
    STAT_MISC = 1,
    STAT_ENEMY = 2,
    STAT_DEAD_ACTOR = 3,
    STAT_MISSILE = 4,
    STAT_SKIP2 = 5,
    STAT_SKIP4 = 6,
    STAT_MISSILE_SKIP4 = 7,
    STAT_MINE_STUCK = 8,
    STAT_ENEMY_SKIP4 = 9,
    STAT_ITEM = 10,
    STAT_DRAW_COPY = 11,
    STAT_PLAYER0 = 21,
    STAT_PLAYER_UNDER0 = 29,
    STAT_DEAD_BODY = 37,
    STAT_FOOTPRINT = 39,
    STAT_NO_STATE = 41,
    STAT_STATIC_FIRE = 42,
    STAT_STAR_QUEUE = 43,
    STAT_HOLE_QUEUE = 44,
    STAT_CRACK = 46,
    STAT_KILL_LIST = 48,
    STAT_SPAWN_TRIGGER = 56,
    STAT_TRAP = 57,
    STAT_REMOTE_CONTROL = 58,
    STAT_FAF = 60,
    STAT_WARP = 62,
    STAT_WARP_FROM = 63,
    STAT_WARP_TO = 64,
    STAT_SOUND_SPOT = 65,
    STAT_SPAWN_SPOT = 67,
    STAT_VATOR = 70,
    STAT_ROTATOR = 71,
    STAT_ROTATOR_PIVOT = 72,
    STAT_SLIDOR = 73,
    STAT_ITEM_SPOT = 80,
    STAT_SPIKE = 82,
    STAT_LIGHTING = 83,
    STAT_LIGHTING_DIFFUSE = 84,
    STAT_WALL_DONT_MOVE_UPPER = 85,
    STAT_WALL_DONT_MOVE_LOWER = 86,
    STAT_FLOOR_PAN = 87,
    STAT_CEILING_PAN = 88,
    STAT_WALL_PAN = 89,
    STAT_QUAKE_SPOT = 91,
    STAT_QUAKE_ON = 92,
    STAT_VIS_ON = 93,
    STAT_TRACK = 200,
    STAT_ST1 = 500,
    STAT_START_DM = 600,
    STAT_START_COOP = 610,
};

// The game record of a sprite. Saved games write it field by field in this order, 275 bytes with
// 4-byte pointers; in memory the pointers are the machine's.
struct USER {
    ROTATOR* rotator;
    std::int32_t wall_shade_size; // bytes of wall_shade
    std::int8_t* wall_shade;      // base shades of a light's sector walls
    walltype* WallP;              // wall that shows the state pictures (SF_PIC_REDIRECT)
    STATE* State;
    STATE_GROUP* Rot; // current state group
    STATE* StateStart;
    STATE* StateEnd;
    STATE_GROUP* fall_group;
    ANIMATOR ActorActionFunc;
    ACTOR_ACTION_SET* ActorActionSet;
    PERSONALITY* Personality;
    ATTRIBUTE* Attrib;
    SECTOR_OBJECT* so_link; // the sector object the sprite was set up with
    std::int32_t ox, oy, oz;
    std::int32_t Flags, Flags2;
    std::int32_t Tics;
    std::int16_t RotNum;
    std::int16_t ID;
    std::int16_t Health;
    std::int16_t MaxHealth;
    std::int16_t LastDamage; // a spawn spot: 1 when it goes after one throw
    std::int16_t PainThreshold;
    std::int16_t jump_speed;
    std::int16_t jump_grav;
    std::int16_t ceiling_dist, floor_dist;
    std::int16_t lo_step;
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
    // Nothing reads spare_link, so the track follower keeps the distance that ends its wait there.
    union {
        std::int16_t spare_link;
        std::int16_t wait_dist;
    };
    std::int32_t xchange, ychange, zchange;
    std::int32_t z_tgt;
    std::int32_t vel_tgt;
    std::int16_t vel_rate;
    std::uint8_t speed; // index into the kind's ATTRIBUTE
    std::int16_t Counter, Counter2, Counter3;
    std::int16_t DamageTics; // clock units to the next sector damage
    std::int16_t BladeTics;
    std::int16_t goal;
    std::int32_t Radius;
    std::int32_t overlap_z;
    std::int16_t flame;
    spritetype* tgt_sp; // the target an actor goes for
    std::int16_t scale_speed, scale_value, scale_tgt;
    std::int16_t DistCheck, TargetDist, Dist;
    std::int16_t WaitTics;
    std::int16_t track, point, direction;
    std::int32_t track_vel;
    std::int16_t slide_ang;
    std::int32_t slide_vel;
    std::int16_t slide_dec;
    std::int16_t blur_dist; // spacing of motion-blur copies
    std::int16_t blur_num;  // motion-blur copies drawn behind the sprite
    std::int16_t wait_active_check;
    std::int16_t inactive_time;
    std::int32_t sx, sy, sz;
    std::int16_t sang;
    std::uint8_t spal;
    std::int32_t ret; // hit code of the last move
    std::int32_t grow_tics;
    std::uint8_t spare_byte;
    std::int8_t WeaponNum;
    std::int16_t bounce_count;
    std::int32_t action_tics;
    std::int16_t aux_value;
    std::int16_t PauseTics;
    std::uint8_t DidAlert;
    std::int16_t play_pnum; // the player who started a pachinko machine's play
};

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
// Frees a sprite's record (with its wall shades and mover) and empties its handle; the sprite stays.
void FreeUser(std::int16_t SpriteNum);
// Makes the record of a placed sprite with its defaults and the flags of the list it is in.
USER* SpawnUser(std::int16_t SpriteNum, std::int16_t id, STATE* state);
