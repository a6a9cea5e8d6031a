// Tracks and sector objects: the marker paths laid in the map, the groups of sectors moved as one
// body along them with the sprites and players they carry, and the actors that walk tracks.
#pragma once

#include "engine/build.h"

#include <cstdint>

struct PLAYER;
struct SECTOR_OBJECT;
struct ANIM;

// ---- Tracks
#define MAX_TRACKS 100
#define MAX_TRACK_POINTS 500 // the work array of one track's set-up
constexpr std::int16_t TRACK_START = 700, TRACK_END = 701;
constexpr std::int16_t TF_TRACK_OCCUPIED = 0x1;

struct TRACK_POINT {
    std::int32_t x, y, z;
    std::int16_t ang, code, arg;
    std::int16_t pad; // saved games store the two bytes of padding
};
static_assert(sizeof(TRACK_POINT) == 20);

struct TRACK {
    TRACK_POINT* points; // point_count entries and one all-zero point; owned by the record
    std::uint32_t kinds; // bit n set = kind n
    std::int16_t flags;
    std::int16_t point_count; // 0: the slot is unused
};
extern TRACK Track[MAX_TRACKS];

void TrackSetup();
// Frees every track's points and clears the table.
void TrackTerminate();
void NextTrackPoint(SECTOR_OBJECT* sop);
void NextActorTrackPoint(std::int16_t SpriteNum);
// A free track of a kind in the mask near the actor, with its point and direction; -1 when none.
std::int16_t ActorFindTrack(std::int16_t SpriteNum, std::int8_t player_dir, std::uint32_t track_type,
                            std::int16_t* track_point_num, std::int16_t* track_dir);
bool TrackTowardPlayer(const spritetype* sp, const TRACK* t, const TRACK_POINT* start_point);
bool TrackStartCloserThanEnd(std::int16_t SpriteNum, const TRACK* t, const TRACK_POINT* start_point);
std::int16_t TrackClonePoint(std::int16_t SpriteNum);

// ---- Sector objects
#define MAX_SECTOR_OBJECTS 20
#define MAX_SO_SECTOR 40
#define MAX_SO_SPRITE 60
#define MAX_SO_POINTS 600
#define MAX_CLIPBOX 32
constexpr std::int32_t SO_EMPTY = 0x7FFFFFFF;       // a free slot's pivot_x, and the parking place
constexpr std::int16_t SO_CANNOT_DAMAGE = -9999;    // health of an object nothing can break
constexpr std::int16_t SO_OPERATE_TRACK_START = 90; // track values from here up are driven
constexpr std::int16_t STAT_SO_SP_CHILD = 61, STAT_SO_SHOOT_POINT = 55, STAT_SO_SMOKE = 41,
                       STAT_SO_SMOKE_OFF = 67;

// flags bits.
constexpr std::uint32_t SOBJ_SPEED_UP = 0x1, SOBJ_SLOW_DOWN = 0x2, SOBJ_ZDOWN = 0x4, SOBJ_ZUP = 0x8,
                        SOBJ_ZDIFF_MODE = 0x10, SOBJ_MOVE_VERTICAL = 0x20, SOBJ_SPRITE_OBJ = 0x100,
                        SOBJ_DONT_ROTATE = 0x200, SOBJ_WAIT_FOR_EVENT = 0x400, SOBJ_HAS_WEAPON = 0x800,
                        SOBJ_SYNC1 = 0x1000, SOBJ_SYNC2 = 0x2000, SOBJ_DYNAMIC = 0x4000,
                        SOBJ_ZMID_FLOOR = 0x8000, SOBJ_OPERATIONAL = 0x20000, SOBJ_KILLABLE = 0x40000,
                        SOBJ_DIE_HARD = 0x80000, SOBJ_UPDATE_ONCE = 0x100000, SOBJ_NO_QUAKE = 0x400000,
                        SOBJ_REMOTE_ONLY = 0x800000, SOBJ_RECT_CLIP = 0x1000000, SOBJ_BROKEN = 0x2000000;

using SO_HOOK = void (*)(SECTOR_OBJECT* sop);

// Saved games write the record field by field: in memory it holds pointers and padding.
struct SECTOR_OBJECT {
    sectortype* sector_ptrs[MAX_SO_SECTOR]; // a null entry ends the list
    SO_HOOK pre_move_hook, post_move_hook, tic_hook;
    spritetype* controller;
    spritetype* centre_sprite;
    std::int32_t pivot_x, pivot_y, pivot_z;
    std::int32_t vel, vel_tgt;
    std::int32_t unused_a, unused_b;
    std::int32_t floor_orig_z[MAX_SO_SECTOR], ceiling_orig_z[MAX_SO_SECTOR];
    std::int32_t track_z_offset, z_target, z_speed;
    std::int32_t unused_c;
    std::int32_t bob_diff, target_dist, lowest_floor_z, highest_floor_z, morph_z;
    std::uint8_t unused_d[8];
    std::int32_t bob_amount;
    std::int32_t drive_turn_speed, drive_turn_smooth, drive_speed, drive_smooth, crush_z;
    std::uint32_t flags;
    std::int16_t sector_nums[MAX_SO_SECTOR]; // -1 after the last
    std::int16_t sprite_nums[MAX_SO_SPRITE]; // ends at the first -1
    std::int16_t wall_x_offset[MAX_SO_POINTS], wall_y_offset[MAX_SO_POINTS];
    std::int16_t unused_e;
    std::int16_t mid_sector, health;
    std::int16_t ram_damage; // what its ram does to another object (marker 77)
    std::int16_t wait_tics, num_sectors, num_walls, track, point, vel_shift, dir, ang_moving, ang, clip_dist;
    std::int16_t clip_point_tag[MAX_CLIPBOX], clip_point_dx[MAX_CLIPBOX], clip_point_dy[MAX_CLIPBOX],
        clip_point_ang[MAX_CLIPBOX], clip_point_dist[MAX_CLIPBOX];
    std::int16_t clip_point_count, ang_tgt, ang_orig, spin_start_ang;
    std::int16_t unused_g;
    std::int16_t spin_speed, spin_ang, turn_speed, bob_sine_ndx, bob_speed, op_main_sector;
    std::int16_t save_vel, save_spin_speed, match, match_sprite;
    std::int16_t scale_type, scale_active_type, scale_dist, scale_speed, scale_dist_min, scale_dist_max,
        scale_rand_freq;
    std::int16_t scale_point_dist[MAX_SO_POINTS], scale_point_speed[MAX_SO_POINTS];
    std::int16_t scale_point_base_speed, scale_point_dist_min, scale_point_dist_max, scale_point_rand_freq,
        scale_x_mult, scale_y_mult;
    std::int16_t morph_wall_point, morph_ang, morph_speed, morph_dist_max, morph_rand_freq;
    std::int16_t unused_h;
    std::int16_t morph_z_speed, morph_xoff, morph_yoff;
    std::int16_t limit_ang_center, limit_ang_delta;
};
extern SECTOR_OBJECT SectorObject[MAX_SECTOR_OBJECTS];
extern std::int32_t GlobSpeedSO;

inline bool SO_IN_USE(const SECTOR_OBJECT& so) {
    return so.pivot_x != SO_EMPTY;
}

// Level set-up: every slot free and unset (0xFF), the pointers null.
void SectorObjectReset();
void SetupSectorObject(std::int16_t sectnum, std::int16_t tag);
void SectorObjectSetupBounds(SECTOR_OBJECT* sop);
void PlaceSectorObjectsOnTracks();
void PostSetupSectorObject();
void FindMainSector(SECTOR_OBJECT* sop);

SECTOR_OBJECT* PlayerOnObject(std::int16_t sectnum);
SECTOR_OBJECT* DetectSectorObject(const sectortype* sectph);
SECTOR_OBJECT* DetectSectorObjectByWall(const walltype* wph);
void KillSectorObjectSprites(SECTOR_OBJECT* sop);
void UpdateSectorObjectSprites(SECTOR_OBJECT* sop);
void CollapseSectorObject(SECTOR_OBJECT* sop, std::int32_t nx, std::int32_t ny);
void VehicleSetSmoke(SECTOR_OBJECT* sop, int (*animator)(std::int16_t SpriteNum));
void KillSectorObject(SECTOR_OBJECT* sop);

// The per-tic step of every object (the sector step's share) and its parts.
void DoSectorObjects();
void MoveSectorObjects(SECTOR_OBJECT* sop, std::int16_t locktics);
void DoTrack(SECTOR_OBJECT* sop, std::int16_t locktics, std::int32_t* nx, std::int32_t* ny);
void MoveZ(SECTOR_OBJECT* sop);
void RefreshPoints(SECTOR_OBJECT* sop, std::int32_t nx, std::int32_t ny, bool dynamic);
void MovePoints(SECTOR_OBJECT* sop, std::int16_t delta_ang, std::int32_t nx, std::int32_t ny);
void MovePlayer(PLAYER* pp, SECTOR_OBJECT* sop, std::int32_t nx, std::int32_t ny);
void OperateSectorObject(SECTOR_OBJECT* sop, std::int16_t newang, std::int32_t newx, std::int32_t newy);
void PlaceSectorObject(SECTOR_OBJECT* sop, std::int16_t newang, std::int32_t newx, std::int32_t newy);
void CallbackSOsink(ANIM* ap, void* data);
void TornadoSpin(SECTOR_OBJECT* sop);
void DoTornadoObject(SECTOR_OBJECT* sop);
void DoAutoTurretObject(SECTOR_OBJECT* sop);

// The match broadcast's share: breaks the first object of the match when it can be broken.
bool DoSectorObjectKillMatch(std::int16_t match);
bool TestKillSectorObject(SECTOR_OBJECT* sop);
// Turns the object of that number by the amount (an angle) from where it heads now.
void TurnSectorObject(std::int16_t sop_num, std::int16_t amount);
// Attaches a sprite copied into a member sector to the object owning the sector.
void AttachSpriteToSectorObject(std::int16_t sectnum, std::int16_t SpriteNum);
void AddSpriteToSectorObject(std::int16_t SpriteNum, SECTOR_OBJECT* sop);
// Takes a sprite being removed out of every object's list, keeping the lists gap-free.
void DropSpriteFromSectorObjects(std::int16_t SpriteNum);

// ---- Actors on tracks
void PlaceActorsOnTracks();
int ActorFollowTrack(std::int16_t SpriteNum, std::int16_t locktics);
bool ActorTrackDecide(TRACK_POINT* tpoint, std::int16_t SpriteNum);
void ActorLeaveTrack(std::int16_t SpriteNum);
