// Tracks: built at level load from the marker sprites of each track's status list, the quick tracks
// made from single markers, and the queries actors use to step along or pick a track.
#include "game/world/track.h"
#include "game/frame/symutil.h"

#include "game/actors/actor.h"
#include "game/actors/ai.h"
#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/ripper.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/predict.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/morph.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/tags.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

// Holds the two tables this code works on, the tracks and the sector objects, from level load to
// the moves of each tic. TrackSetup turns markers into point lists, SetupSectorObject gathers an
// object's sectors and sprites, and PlaceSectorObjectsOnTracks stores its wall offsets, which
// every later move rebuilds the walls from. DoSectorObjects then picks a time step, DoTrack and
// SetSpin work out the move, and RefreshPoints and MovePoints apply it to walls, sprites and
// riding players. Actors walk the same point lists through ActorFollowTrack, and give up their
// claim on a track when they leave it.
TRACK Track[MAX_TRACKS];

namespace {

// A full circle is 2048 units and sintable is scaled by 16384, hence the shifts by 14 at the
// callers. The cosine is the sine a quarter circle on, so an angle of 0 reads entry 512.
std::int32_t CosAng(std::int32_t a) {
    return sintable[(a + 512) & 2047];
}
std::int32_t SinAng(std::int32_t a) {
    return sintable[a & 2047];
}

TRACK_POINT* AllocPoints(std::size_t count) {
    return static_cast<TRACK_POINT*>(CallocMem(sizeof(TRACK_POINT) * count, 1));
}

// The marker's lotag becomes the point's code and its hitag the code's argument, which
// TrackPointCode and ActorTrackDecide act on later.
TRACK_POINT PointOf(const spritetype& sp) {
    return TRACK_POINT{sp.x, sp.y, sp.z, sp.ang, sp.lotag, sp.hitag, 0};
}

// The first sprite of the list nearest to the point; the first one wins a tie.
std::int16_t NearestInList(std::int16_t stat, const TRACK_POINT& from) {
    std::int16_t best = -1;
    // Sprites at this distance or beyond are passed over, so -1 can mean an empty list or one
    // whose sprites are all too far away.
    std::int32_t best_dist = 999999;
    for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
        std::int32_t d = Distance(from.x, from.y, sprite[i].x, sprite[i].y);
        if (d < best_dist) best = i, best_dist = d;
    }
    return best;
}

void BuildTrack(std::int16_t n) {
    TRACK& t = Track[n];
    std::int16_t stat = static_cast<std::int16_t>(STAT_TRACK + n);
    FreeMem(t.points); // a level set up again without its tear-down
    t.flags = 0, t.kinds = 0, t.point_count = 0;
    if (headspritestat[stat] < 0) {
        // A track without markers still gets storage for one point, but its point_count stays 0.
        // That zero is what marks the slot as free for QuickTrackSlot.
        t.points = AllocPoints(1);
        return;
    }
    std::int16_t start = -1;
    for (std::int16_t i = headspritestat[stat]; i >= 0 && start < 0; i = nextspritestat[i])
        if (sprite[i].lotag == TRACK_START) start = i;
    if (start < 0) WorldLevelError("Track %d has markers but no start marker", n);
    // The points are gathered in a work array of the largest size, since their number is known
    // only once the list is empty.
    TRACK_POINT* work = AllocPoints(MAX_TRACK_POINTS);
    work[0] = PointOf(sprite[start]);
    // Each marker is killed as soon as it is copied. This shortens the status list, which is both
    // the search space of the next step and the end condition of the loop below.
    KillSprite(start);
    std::int16_t count = 1;
    // The start marker's argument names the kind of track as a bit number: 2 sets mask 4, the
    // value ActorCanUseKind knows. An argument of 0 leaves the track without a kind, and the mask
    // with 31 keeps the shift in range.
    if (work[0].arg != 0) t.kinds |= 1u << (work[0].arg & 31);
    while (headspritestat[stat] >= 0) {
        if (count == MAX_TRACK_POINTS) {
            FreeMem(work);
            WorldLevelError("Track %d has more than %d points", n, MAX_TRACK_POINTS);
        }
        // The order comes from distance alone, each point being followed by the nearest marker
        // left. From a start at x 0, markers at 250, 100 and 180 are laid as 100, 180, 250, so a
        // track that doubles back close to itself can be joined in another order than the one
        // drawn.
        std::int16_t next = NearestInList(stat, work[count - 1]);
        if (next < 0) {
            FreeMem(work);
            WorldLevelError("Track %d has a marker too far from the others", n);
        }
        work[count++] = PointOf(sprite[next]);
        KillSprite(next);
    }
    t.point_count = count;
    t.points = AllocPoints(count + 1);
    std::memcpy(t.points, work, sizeof(TRACK_POINT) * count);
    FreeMem(work);
}

// A point ahead of the sprite by dist (behind for a negative dist), keeping its height and angle.
TRACK_POINT PointAhead(const spritetype& sp, std::int32_t dist, std::int16_t code, std::int16_t arg) {
    std::int32_t a = dist < 0 ? sp.ang + 1024 : sp.ang;
    // The sign has already gone into the heading, half a circle round, so the length is made
    // positive. With an angle of 0 and a dist of -64, the heading is 1024 and x falls by 64.
    std::int32_t d = dist < 0 ? -dist : dist;
    return TRACK_POINT{
        sp.x + ((CosAng(a) * d) >> 14), sp.y + ((SinAng(a) * d) >> 14), sp.z, sp.ang, code, arg, 0};
}

// The end points are made through clone sprites, as the map's markers are, and killed once copied.
TRACK_POINT ClonedPoint(std::int16_t SpriteNum, std::int32_t dist, std::int16_t code) {
    std::int16_t c = TrackClonePoint(SpriteNum);
    TRACK_POINT p = PointAhead(sprite[c], dist, code, 0);
    KillSprite(c);
    return p;
}

// Hands out the first track with no points. The caller must set point_count before asking again,
// or it would get the same slot twice. BuildTrack has to have run on all tracks first, because it
// clears the kinds that are added to here.
TRACK& QuickTrackSlot(std::int16_t SpriteNum, std::int16_t kind) {
    for (TRACK& t : Track)
        if (t.point_count == 0) {
            FreeMem(t.points);
            t.points = AllocPoints(4);
            t.kinds |= 1u << kind;
            t.flags = 0;
            return t;
        }
    WorldLevelError("No free track for the quick track of sprite %d", SpriteNum);
}

enum class Quick { Jump, Scan, Ladder, Exit };

// The middle point's offset and the end point's distance of each quick kind.
void QuickSetup(std::int16_t stat, Quick shape, std::int16_t code, std::int16_t kind) {
    for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
        // The successor is read first because the body kills this marker, and the clones join and
        // leave the same status list meanwhile.
        next = nextspritestat[i];
        TRACK& t = QuickTrackSlot(i, kind);
        const spritetype& sp = sprite[i];
        switch (shape) {
        case Quick::Jump:
            t.points[0] = ClonedPoint(i, 0, TRACK_START);
            // The middle point carries the code from the table and the marker's own hitag as its
            // argument. For a jump the three points lie 0, 64 and 2048 ahead of the marker.
            t.points[1] = PointAhead(sp, 64, code, sp.hitag);
            t.points[2] = ClonedPoint(i, 2048, TRACK_END);
            break;
        case Quick::Scan:
            t.points[0] = ClonedPoint(i, -64, TRACK_START);
            t.points[1] = PointAhead(sp, 0, code, sp.hitag);
            t.points[2] = ClonedPoint(i, 64, TRACK_END);
            break;
        case Quick::Ladder:
            t.points[0] = ClonedPoint(i, -256, TRACK_START);
            t.points[1] = PointAhead(sp, 0, code, sp.hitag);
            t.points[2] = ClonedPoint(i, 512, TRACK_END);
            break;
        case Quick::Exit:
            t.points[0] = ClonedPoint(i, 0, TRACK_START);
            // An exit has no action of its own, so it gets just a start and an end, and its
            // point_count below is 2.
            t.points[1] = ClonedPoint(i, 1024, TRACK_END);
            break;
        }
        t.point_count = shape == Quick::Exit ? 2 : 3;
        KillSprite(i);
    }
}

// One row for each status list of single markers: the list, the layout of the points, the code of
// the middle point and the bit number of the track's kind.
struct QuickTrack {
    std::int16_t stat;
    Quick shape;
    std::int16_t code, kind;
};
// The first row, for example, turns each sprite of list 501 into a jump track with code 801 in the
// middle and kind 2, that is mask 4, which an actor can use if it has a Jump group.
constexpr QuickTrack quick_tracks[] = {
    {501, Quick::Jump, 801, 2},  {502, Quick::Jump, 802, 3},   {503, Quick::Jump, 803, 13},
    {504, Quick::Scan, 804, 12}, {506, Quick::Ladder, 792, 5}, {505, Quick::Exit, 0, 10},
    {507, Quick::Jump, 807, 8},  {508, Quick::Jump, 808, 9},   {509, Quick::Jump, 809, 9},
};

// The end is told by address and not by position, so start_point has to point into the track's own
// array. A copy of the first point would be answered with the first point itself.
const TRACK_POINT& FarEnd(const TRACK* t, const TRACK_POINT* start_point) {
    return start_point == t->points ? t->points[t->point_count - 1] : t->points[0];
}

// The state group a kind of track needs of the actor; true when the mask names none.
bool ActorCanUseKind(const ACTOR_ACTION_SET* set, std::uint32_t mask, bool* start_only) {
    *start_only = true;
    // The whole mask is compared, so a mask of several bits falls through to the default and asks
    // nothing of the actor. The kinds named here can be entered just at their start point.
    switch (mask) {
    case 4:
    case 8:
        return set && set->Jump;
    case 0x20:
        return set && set->Climb;
    case 0x80:
        return set && set->Crawl && set->Jump;
    case 0x100:
        return set && set->Duck;
    default:
        *start_only = false;
        return true;
    }
}

} // namespace

// The marker tracks come first, as BuildTrack resets every slot. The quick tracks then fill the
// slots that were left without points.
void TrackSetup() {
    for (std::int16_t n = 0; n < MAX_TRACKS; ++n)
        BuildTrack(n);
    for (const QuickTrack& q : quick_tracks)
        QuickSetup(q.stat, q.shape, q.code, q.kind);
}

void TrackTerminate() {
    for (TRACK& t : Track) {
        FreeMem(t.points);
        // Resetting the record also drops the freed pointer, which BuildTrack would otherwise free
        // again at the next level.
        t = TRACK{};
    }
}

// Steps in the object's direction and wraps at both ends. With five points, point 4 is followed by
// 0 going forward, and point 0 by 4 going back. The track must have points.
void NextTrackPoint(SECTOR_OBJECT* sop) {
    sop->point = static_cast<std::int16_t>(sop->point + sop->dir);
    if (sop->point > Track[sop->track].point_count - 1) sop->point = 0;
    if (sop->point < 0) sop->point = static_cast<std::int16_t>(Track[sop->track].point_count - 1);
}

void NextActorTrackPoint(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->point = static_cast<std::int16_t>(u->point + u->direction);
    if (u->point > Track[u->track].point_count - 1) u->point = 0;
    if (u->point < 0) u->point = static_cast<std::int16_t>(Track[u->track].point_count - 1);
}

// Says whether a walk from start_point to the other end brings one nearer to sp, by comparing the
// straight distances of the two ends and not the path between them.
bool TrackTowardPlayer(const spritetype* sp, const TRACK* t, const TRACK_POINT* start_point) {
    const TRACK_POINT& end = FarEnd(t, start_point);
    return Distance(end.x, end.y, sp->x, sp->y) < Distance(start_point->x, start_point->y, sp->x, sp->y);
}

// Keeps an actor from entering a track at the end that lies farther from it, which would take it
// back past its own position.
bool TrackStartCloserThanEnd(std::int16_t SpriteNum, const TRACK* t, const TRACK_POINT* start_point) {
    const spritetype& sp = sprite[SpriteNum];
    const TRACK_POINT& end = FarEnd(t, start_point);
    return Distance(start_point->x, start_point->y, sp.x, sp.y) < Distance(end.x, end.y, sp.x, sp.y);
}

// The clone joins the original's status list with its tags, position and angle but with cstat and
// extra cleared. It is a real sprite in the level, so the caller has to kill it.
std::int16_t TrackClonePoint(std::int16_t SpriteNum) {
    const spritetype& sp = sprite[SpriteNum];
    std::int16_t n = COVERinsertsprite(sp.sectnum, sp.statnum);
    spritetype& np = sprite[n];
    np.cstat = 0, np.extra = 0;
    np.x = sp.x, np.y = sp.y, np.z = sp.z;
    np.ang = sp.ang, np.lotag = sp.lotag, np.hitag = sp.hitag;
    return n;
}

// Looks for the nearest free track of the wanted kind and returns its number or -1. The point
// number and the direction can be written even when a later test ends in -1, so they hold good
// just with a result of 0 or more.
std::int16_t ActorFindTrack(std::int16_t SpriteNum, std::int8_t player_dir, std::uint32_t track_type,
                            std::int16_t* track_point_num, std::int16_t* track_dir) {
    const spritetype& sp = sprite[SpriteNum];
    USER* u = User[SpriteNum];
    std::int32_t best_dist = 999999;
    std::int16_t best_track = -1;
    const TRACK_POINT* best_point = nullptr;
    for (std::int16_t n = 0; n < MAX_TRACKS; ++n) {
        const TRACK& t = Track[n];
        if (!(t.kinds & track_type) || (t.flags & TF_TRACK_OCCUPIED) || t.point_count == 0) continue;
        bool start_only;
        // The answer depends on the mask and the actor and not on the track, so one refusal ends
        // the whole search.
        if (!ActorCanUseKind(u->ActorActionSet, track_type, &start_only)) return -1;
        // When a track can be entered at its start alone, both candidates are point 0. The second
        // try then fails on the distance test or repeats the first refusal, so the direction stays
        // 1.
        const std::int16_t candidates[2] = {0, static_cast<std::int16_t>(start_only ? 0 : t.point_count - 1)};
        for (int c = 0; c < 2; ++c) {
            const TRACK_POINT* p = &t.points[candidates[c]];
            std::int32_t d = Distance(p->x, p->y, sp.x, sp.y);
            // The distance to beat shrinks with each hit, and an equal distance does not replace
            // an earlier track. The height test drops points that are near on the map but on
            // another level.
            if (d >= 15000 || d >= best_dist || klabs(sp.z - p->z) > 4096) continue;
            // With player_dir 1 the track has to lead towards the target, so an actor without a
            // target finds none. With -1 it must not lead towards the target, and without a target
            // this test passes everything. Other values skip both tests.
            if (player_dir == 1 && !(u->tgt_sp && TrackTowardPlayer(u->tgt_sp, &t, p))) continue;
            if (player_dir == -1 && u->tgt_sp && TrackTowardPlayer(u->tgt_sp, &t, p)) continue;
            if (!TrackStartCloserThanEnd(SpriteNum, &t, p)) continue;
            best_dist = d, best_track = n, best_point = p;
            *track_point_num = candidates[c];
            *track_dir = c == 0 ? 1 : -1;
        }
    }
    if (best_dist >= 15000) return -1;
    std::int16_t sect = 0;
    // The point carries no sector number, so its sector is searched for, and a point outside the
    // map ends the search.
    COVERupdatesector(best_point->x, best_point->y, &sect);
    if (sect < 0) return -1;
    // Sight is tested for the winner alone, from 4096 above the actor to 8192 above the floor at
    // the point. If the view is blocked, the next best track is not tried.
    if (!FAFcansee(sp.x, sp.y, sp.z - 4096, sp.sectnum, best_point->x, best_point->y,
                   sector[sect].floorz - 8192, sect))
        return -1;
    return best_track;
}

// ---- Sector objects: the records, their set-up from the map and the queries on them

SECTOR_OBJECT SectorObject[MAX_SECTOR_OBJECTS];
// The turn of the object now being moved, shared between routines: SetSpin sets it and MovePlayer
// adds it to a rider's angle. Moves that must not turn riders set it to 0 before they refresh the
// points.
std::int32_t GlobSpeedSO;

namespace {

// Free until the first level's set-up fills them.
const bool objects_free = [] {
    // This runs while the program starts. It can rely on SectorObject because objects of one
    // source file are initialized in the order in which they are defined.
    SectorObjectReset();
    return true;
}();

// Works by pointer distance, so the object must be an element of SectorObject and not a copy.
std::int16_t SoIndex(const SECTOR_OBJECT* sop) {
    return static_cast<std::int16_t>(sop - SectorObject);
}

// Gives first values just to the fields for which the -1 left by SectorObjectReset is wrong.
// Others keep -1 on purpose: SetupSectorObject reads a vel of -1 as no speed marker,
// LimitTurretArc a negative centre as no arc, and the sprite list is empty because it begins with
// -1.
void InitSectorObject(SECTOR_OBJECT& so) {
    std::fill(std::begin(so.sector_ptrs), std::end(so.sector_ptrs), nullptr);
    so.health = SO_CANNOT_DAMAGE;
    so.flags = 0;
    so.bob_amount = so.drive_turn_speed = so.drive_turn_smooth = so.drive_speed = so.drive_smooth = 0;
    so.crush_z = so.z_target = so.track_z_offset = so.target_dist = 0;
    // Raising num_sectors from -1 to 0 marks the record as begun, so a second tagged sector of the
    // same object does not wipe it.
    so.num_sectors = so.wait_tics = so.clip_point_count = 0;
    so.spin_speed = so.spin_ang = so.ang = so.ang_orig = so.ang_moving = so.ang_tgt = 0;
    so.scale_type = so.scale_dist = 0;
    so.pre_move_hook = so.post_move_hook = so.tic_hook = nullptr;
    so.unused_a = so.unused_b = 0, so.ram_damage = so.unused_h = 0;
    so.unused_c = 15000;
    so.z_speed = 256;
    so.vel_shift = 6;
    so.clip_dist = 1024;
    so.turn_speed = 4;
    so.op_main_sector = -1;
    // Both limits start beyond the range on the wrong side, so that the first member sector
    // replaces them. Since z grows downwards, the lowest floor is the largest z.
    so.highest_floor_z = 9999999, so.lowest_floor_z = -9999999;
    so.scale_speed = 20, so.scale_dist_min = -1024, so.scale_dist_max = 1024, so.scale_rand_freq = 8;
    so.scale_x_mult = so.scale_y_mult = 256;
    so.morph_speed = 32, so.morph_dist_max = 1024, so.morph_rand_freq = 64, so.morph_z_speed = 20;
    so.morph_xoff = so.morph_yoff = 0;
    so.morph_ang = static_cast<std::int16_t>(krand() & 2047);
}

// Puts every wall point back to distance 0. With random set each point draws its own speed, and
// otherwise all share the one given.
void ScalePointSpeeds(SECTOR_OBJECT& so, std::int16_t speed, bool random) {
    so.scale_point_base_speed = speed;
    for (int k = 0; k < MAX_SO_POINTS; ++k) {
        so.scale_point_dist[k] = 0;
        so.scale_point_speed[k] = random ? static_cast<std::int16_t>(RandomRange(8) + 4) : speed;
    }
}

// One marker of the main sector; true when it is used up and goes.
bool SectorObjectMarker(SECTOR_OBJECT& so, std::int16_t SpriteNum) {
    spritetype& sp = sprite[SpriteNum];
    switch (sp.hitag) {
    case 16:
        // The start angle of a spin is written here too, so the result is the same whether this
        // marker or a spin marker comes first in the sector's list.
        so.ang = so.ang_moving = so.ang_orig = so.spin_start_ang = sp.ang;
        so.spin_ang = 0;
        return true;
    case 31:
        so.flags |= SOBJ_SPRITE_OBJ;
        return true;
    case 39:
        so.clip_dist = sp.lotag;
        return true;
    case 45:
        so.flags |= SOBJ_DONT_ROTATE;
        return true;
    case 49:
        // Speeds are kept in 256ths: a lotag of 10 gives 2560, and DoTrack shifts it back to 10
        // units for each tic.
        so.vel = so.vel_tgt = sp.lotag * 256;
        return true;
    case 50: // the first spin met holds; a second marker stays in the level
        if (so.spin_speed != 0) return false;
        so.spin_speed = sp.lotag, so.spin_start_ang = so.ang_moving;
        return true;
    case 51:
        // The spin is made negative whatever sign the tag has, so 16 and -16 both give -16. Unlike
        // the marker above, this one replaces a spin that was already set.
        so.spin_speed = static_cast<std::int16_t>(sp.lotag < 0 ? sp.lotag : -sp.lotag);
        so.spin_start_ang = so.ang_moving;
        return true;
    case 52:
        so.bob_sine_ndx = 0, so.bob_amount = sp.lotag * 256, so.bob_speed = 4;
        return true;
    case 55:
        so.turn_speed = sp.lotag;
        return true;
    case 64:
        so.flags |= SOBJ_SYNC1;
        return true;
    case 65:
        so.flags |= SOBJ_SYNC2;
        return true;
    case 68:
        so.limit_ang_center = sp.ang, so.limit_ang_delta = sp.lotag;
        return true;
    case 69:
        if (sp.clipdist == 3) {
            change_sprite_stat(SpriteNum, STAT_SO_SMOKE);
            // VehicleSetSmoke passes over smoke spots without a User record, so one is made here.
            // The null routine keeps the spot idle until it is given an animator.
            if (!User[SpriteNum]) SpawnUser(SpriteNum, ST1, nullptr);
            User[SpriteNum]->ActorActionFunc = nullptr;
        }
        return false;
    case 70:
        so.match = sp.lotag, so.match_sprite = SpriteNum;
        return false;
    case 73:
        so.vel = 120, so.scale_type = 4, so.spin_speed = 16;
        // With a tic hook, DoSectorObjects hands the whole move to the hook. The other two hooks
        // run before and after the walls are placed, and just in a refresh with dynamic set.
        so.tic_hook = DoTornadoObject, so.pre_move_hook = ScaleSectorObject, so.post_move_hook = MorphTornado;
        so.clip_dist = 2500;
        so.morph_speed = 16, so.morph_z_speed = 6, so.morph_dist_max = 1024, so.morph_rand_freq = 8;
        so.flags |= SOBJ_DYNAMIC;
        so.spin_start_ang = so.ang_moving;
        so.scale_dist_min = -768;
        return true;
    case 74:
        so.scale_type = 0, so.morph_speed = 120, so.morph_z_speed = 7, so.post_move_hook = MorphFloor;
        so.morph_dist_max = 4000, so.morph_rand_freq = 8;
        so.flags |= SOBJ_DYNAMIC;
        return true;
    case 75:
        so.scale_type = 5, so.pre_move_hook = ScaleSectorObject;
        so.flags |= SOBJ_DYNAMIC;
        ScalePointSpeeds(so, static_cast<std::int16_t>(RandomRange(8) + 4), true);
        so.scale_point_dist_min = -256, so.scale_point_dist_max = 256, so.scale_point_rand_freq = 32;
        return true;
    case 76: {
        // The centre sprite must exist before any marker is read, as the object's largest health
        // lives in its User record.
        User[so.centre_sprite - sprite]->MaxHealth = sp.lotag;
        // The start can differ from the maximum: a lotag of 200 with an xvel of 50 gives an object
        // that can hold 200 but begins with 50. An xvel of 0 starts it at the full 200.
        so.health = sp.xvel ? sp.xvel : sp.lotag;
        if (sp.clipdist == 1) so.flags |= SOBJ_DIE_HARD;
        return true;
    }
    case 77:
        so.ram_damage = sp.lotag;
        return true;
    case 80:
        so.flags |= SOBJ_KILLABLE;
        return true;
    case 81:
        so.tic_hook = DoAutoTurretObject;
        return true;
    case 100:
        so.flags |= SOBJ_DYNAMIC;
        so.scale_speed = sp.lotag;
        // The marker holds the lower limit as a plain amount, which is negated here: an xvel of
        // 300 and a yvel of 500 let the scale distance run from -300 to 500.
        so.scale_dist_min = static_cast<std::int16_t>(-sp.xvel), so.scale_dist_max = sp.yvel;
        so.scale_type = sp.ang;
        // Two values share zvel. With 0x0210 the high byte gives active type 2 and the low byte a
        // frequency of 16, and a low byte of 0 stands for 8.
        so.scale_active_type = static_cast<std::int16_t>((sp.zvel >> 8) & 0xFF);
        so.scale_rand_freq = (sp.zvel & 0xFF) ? static_cast<std::int16_t>(sp.zvel & 0xFF) : 8;
        // The clipdist chooses the starting end, 0 for the lower limit and 1 for the upper. With
        // other values the distance stays at the 0 it began with.
        if (sp.clipdist == 0) so.scale_dist = so.scale_dist_min;
        if (sp.clipdist == 1) so.scale_dist = so.scale_dist_max;
        return true;
    case 101:
        ScalePointSpeeds(so, sp.lotag, false);
        so.scale_point_rand_freq = sp.ang ? static_cast<std::int16_t>(sp.ang & 0xFF) : 64;
        so.scale_point_dist_min = static_cast<std::int16_t>(-sp.xvel), so.scale_point_dist_max = sp.yvel;
        return true;
    case 102:
        // A zero leaves the multiplier of 256 set by InitSectorObject, so a marker can change one
        // axis alone.
        if (sp.xvel) so.scale_x_mult = sp.xvel;
        if (sp.yvel) so.scale_y_mult = sp.yvel;
        return true;
    case 147:
        so.drive_turn_speed = sp.lotag * 32;
        so.drive_turn_smooth = (sp.clipdist == 0 || sp.clipdist == 32) ? 1 : sp.clipdist;
        so.drive_speed = sp.yvel * 32;
        // The smoothing values fall back to 1 so that a marker left blank does not give 0. The
        // driving marker itself stays in the level, as the false below says.
        so.drive_smooth = ((sp.zvel >> 8) & 0xFF) ? (sp.zvel >> 8) & 0xFF : 1;
        if (sp.extra & 0x40) so.flags |= SOBJ_NO_QUAKE;
        if (sp.extra & 0x100) so.flags |= SOBJ_REMOTE_ONLY;
        if (sp.extra & 0x200) so.flags |= SOBJ_RECT_CLIP, so.crush_z = sp.z;
        return false;
    default:
        return false;
    }
}

std::int16_t FindBoundSprite(std::int16_t tag) {
    for (std::int16_t i = headspritestat[STAT_ST1]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == tag) return i;
    return -1;
}

bool StrictlyInside(std::int32_t x, std::int32_t y, std::int32_t xl, std::int32_t yl, std::int32_t xh,
                    std::int32_t yh) {
    return x > xl && x < xh && y > yl && y < yh;
}

void AddMember(SECTOR_OBJECT& so, std::int16_t s) {
    // The check comes before the count is raised, because the two member arrays have exactly
    // MAX_SO_SECTOR places.
    if (so.num_sectors == MAX_SO_SECTOR)
        WorldLevelError("Sector Object #%d has more than %d sectors", SoIndex(&so), MAX_SO_SECTOR);
    sectortype& sec = sector[s];
    int k = so.num_sectors++;
    so.sector_ptrs[k] = &sec;
    so.sector_nums[k] = s;
    sec.extra |= 0x1000;
    so.floor_orig_z[k] = sec.floorz;
    // For a sinking sector the recorded height lies below the floor by its depth, so a depth of 10
    // adds 2560. Bobbing and height changes later start from this recorded value.
    if ((sec.extra & SECTFX_SINK) && SectUser[s]) so.floor_orig_z[k] += SectUser[s]->depth << 8;
    so.ceiling_orig_z[k] = sec.ceilingz;
    so.lowest_floor_z = kmax(so.lowest_floor_z, sec.floorz);
    so.highest_floor_z = kmin(so.highest_floor_z, sec.floorz);
}

// Offsets from the pivot are stored in 16 bits by PlaceSectorObjectsOnTracks, so a wall point
// beyond 32767 on either axis would wrap and come back in the wrong place.
void CheckPivotReach(const SECTOR_OBJECT& so, std::int32_t x, std::int32_t y) {
    if (klabs(so.pivot_x - x) > 32767 || klabs(so.pivot_y - y) > 32767)
        WorldLevelError("Sector Object #%d has a point farther than 32767 from its centre", SoIndex(&so));
}

void MarkMemberWalls(SECTOR_OBJECT& so) {
    bool outer = false;
    for (int k = 0; k < so.num_sectors; ++k) {
        const sectortype& sec = *so.sector_ptrs[k];
        for (std::int16_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w) {
            walltype& wp = wall[w];
            if (wp.lotag == 550) so.morph_wall_point = w;
            // One outer wall anywhere in the object is enough. Outer walls are moved with
            // dragpoint, which takes the touching walls of the neighbours along. Without the tag
            // the object would tear away from the map around it.
            if (wp.extra && (wp.extra & WALLFX_LOOP_OUTER)) outer = true;
            wp.extra |= 0xC0;
            // The back of each shared wall gets the same bits, since a move can meet the wall from
            // either side.
            if (wp.nextwall >= 0) wall[wp.nextwall].extra |= 0xC0;
            CheckPivotReach(so, wp.x, wp.y);
        }
    }
    if (!outer) {
        TerminateGame();
        std::printf("Forgot to tag outer loop for Sector Object #%d\n", SoIndex(&so));
        qxexit(1);
    }
}

void AddClipPoint(SECTOR_OBJECT& so, std::int16_t SpriteNum) {
    if (so.clip_point_count == MAX_CLIPBOX)
        WorldLevelError("Sector Object #%d has more than %d clip points", SoIndex(&so), MAX_CLIPBOX);
    const spritetype& sp = sprite[SpriteNum];
    int k = so.clip_point_count++;
    std::int32_t dx = so.pivot_x - sp.x, dy = so.pivot_y - sp.y;
    so.clip_point_tag[k] = sp.lotag;
    so.clip_point_dx[k] = static_cast<std::int16_t>(dx);
    so.clip_point_dy[k] = static_cast<std::int16_t>(dy);
    // The angle is stored relative to the object's heading, and the negated differences give the
    // direction from the pivot out to the point. The heading marker has therefore to be read
    // before this is called.
    so.clip_point_ang[k] = GetDeltaAngle(so.ang_moving, static_cast<std::int16_t>(getangle(-dx, -dy)));
    so.clip_point_dist[k] = static_cast<std::int16_t>(ksqrt(std::int64_t{dx} * dx + std::int64_t{dy} * dy));
    // A clip distance of 0 says that the object clips by its points, so a single clip point
    // overrides any distance set by a marker.
    so.clip_dist = 0;
    KillSprite(SpriteNum);
}

bool IsMember(const SECTOR_OBJECT& so, std::int16_t sectnum) {
    for (int k = 0; k < so.num_sectors; ++k)
        if (so.sector_nums[k] == sectnum) return true;
    return false;
}

void AttachBoundSprite(SECTOR_OBJECT& so, std::int16_t SpriteNum) {
    spritetype& sp = sprite[SpriteNum];
    USER* u = User[SpriteNum] ? User[SpriteNum] : SpawnUser(SpriteNum, 0, nullptr);
    u->RotNum = 0;
    u->ox = sp.x, u->oy = sp.y, u->oz = sp.z;
    if (sp.statnum == STAT_DEFAULT && sp.hitag == 62) {
        sp.owner = -1;
        change_sprite_stat(SpriteNum, STAT_SO_SHOOT_POINT);
        sp.cstat &= ~0x101;
    } else if (sp.statnum == STAT_DEFAULT && sp.hitag == 78) {
        AddClipPoint(so, SpriteNum);
        // AddClipPoint has killed the sprite and kept what is needed of it, so it must not be put
        // into the object's sprite list as well.
        return;
    }
    AddSpriteToSectorObject(SpriteNum, &so);
    u->spal = sp.pal;
    if (!(so.flags & SOBJ_SPRITE_OBJ) && IsMember(so, sp.sectnum)) {
        u->Flags |= UF_SO_SPRITE;
        // Replaces the height that AddSpriteToSectorObject measured from the middle sector, so it
        // has to come after that call. A sprite within a member sector then follows its own floor,
        // which can move differently from the middle one.
        u->sz = sector[sp.sectnum].floorz - sp.z;
    }
}

constexpr std::int16_t bound_lists[] = {0, 1, 10, 57, 67, 65, 78, 39, 46, 68, 81, 56};

void AttachBoundSprites(SECTOR_OBJECT& so, std::int32_t xl, std::int32_t yl, std::int32_t xh,
                        std::int32_t yh) {
    for (std::int16_t stat : bound_lists)
        for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
            // Attaching can kill the sprite or move it to another status list, and either would
            // break the walk, so the successor is taken first.
            next = nextspritestat[i];
            const spritetype& sp = sprite[i];
            if (!StrictlyInside(sp.x, sp.y, xl, yl, xh, yh)) continue;
            if (stat == 81 && !(sp.extra & 0x80)) continue;
            AttachBoundSprite(so, i);
        }
    if (!(so.flags & SOBJ_SPRITE_OBJ)) return;
    // This starts at the smallest 32-bit value, so the first sprite replaces it and the pivot ends
    // at the lowest sprite. With sprites at z 1000 and 3000 the pivot becomes 3000 and the offsets
    // 2000 and 0, from which MoveAttachedSprite gets both heights back.
    so.pivot_z = -0x7FFFFFFF - 1;
    for (int k = 0; k < MAX_SO_SPRITE && so.sprite_nums[k] >= 0; ++k)
        so.pivot_z = kmax(so.pivot_z, sprite[so.sprite_nums[k]].z);
    for (int k = 0; k < MAX_SO_SPRITE && so.sprite_nums[k] >= 0; ++k)
        User[so.sprite_nums[k]]->sz = so.pivot_z - sprite[so.sprite_nums[k]].z;
}

// A driven object clips by a rectangle of exactly four outer corners, or by its clip distance, or by
// at least one clip point; a level that gives it none of these is refused here rather than mid-drive.
void CheckDrivenClipping(const SECTOR_OBJECT& so) {
    // The rectangle test comes first and settles the matter, so such an object is not asked for a
    // clip distance or clip points.
    if (so.flags & SOBJ_RECT_CLIP) {
        int corners = 0;
        for (int k = 0; k < so.num_sectors; ++k) {
            const sectortype& sec = *so.sector_ptrs[k];
            for (std::int16_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w)
                corners +=
                    (wall[w].extra & WALLFX_LOOP_OUTER) && !(wall[w].extra & WALLFX_LOOP_OUTER_SECONDARY);
        }
        if (corners != 4)
            WorldLevelError(
                "Sector Object #%d drives with rectangle clipping but has %d outer corners, not 4",
                SoIndex(&so), corners);
    } else if (so.track == 98 && so.clip_dist == 0 && so.clip_point_count == 0)
        WorldLevelError("Sector Object #%d drives with clip points but has none", SoIndex(&so));
}

} // namespace

void SectorObjectReset() {
    // Filling with 0xFF turns every integer field into -1, which also ends the lists of sprite and
    // sector numbers at their first entry. The pointers need the pass below, because the pointer
    // list ends at a null and not at all ones.
    std::memset(SectorObject, 0xFF, sizeof SectorObject);
    for (SECTOR_OBJECT& so : SectorObject) {
        std::fill(std::begin(so.sector_ptrs), std::end(so.sector_ptrs), nullptr);
        so.pre_move_hook = so.post_move_hook = so.tic_hook = nullptr;
        so.controller = so.centre_sprite = nullptr;
        so.pivot_x = SO_EMPTY;
    }
}

void SectorObjectSetupBounds(SECTOR_OBJECT* sop) {
    SECTOR_OBJECT& so = *sop;
    std::int16_t i = SoIndex(sop);
    // Each object has its own pair of corner tags: object 2 looks for 510 and 511. The first has
    // to be the corner with the smaller x and y, because StrictlyInside takes it as the lower
    // limit.
    std::int16_t lo = FindBoundSprite(static_cast<std::int16_t>(500 + i * 5));
    std::int16_t hi = FindBoundSprite(static_cast<std::int16_t>(501 + i * 5));
    if (lo < 0 || hi < 0) WorldLevelError("Sector Object #%d is missing a bound marker", i);
    std::int32_t xl = sprite[lo].x, yl = sprite[lo].y, xh = sprite[hi].x, yh = sprite[hi].y;
    KillSprite(lo);
    KillSprite(hi);
    // This is half the mean side of the box, of which three quarters are kept: a box of 4000 by
    // 2000 gives 1500 and a radius of 1125.
    std::int32_t r = ((xh - xl) + (yh - yl)) / 4;
    User[so.centre_sprite - sprite]->Radius = r - r / 4;
    // This marker carries no object number, so it goes to the first object whose set-up finds it
    // and is then killed. It moves the pivot away from the middle of the centre sector.
    if (std::int16_t c = FindBoundSprite(27); c >= 0) {
        so.pivot_x = sprite[c].x, so.pivot_y = sprite[c].y, so.pivot_z = sprite[c].z;
        KillSprite(c);
    }
    for (std::int16_t s = 0; s < numsectors; ++s) {
        const sectortype& sec = sector[s];
        // A sector joins when all its wall points lie strictly inside the box. One point on the
        // edge keeps it out, and a sector without walls does not count.
        bool inside = sec.wallnum > 0;
        for (std::int16_t w = sec.wallptr; w < sec.wallptr + sec.wallnum && inside; ++w)
            inside = StrictlyInside(wall[w].x, wall[w].y, xl, yl, xh, yh);
        if (inside) AddMember(so, s);
    }
    // The lists of numbers end at -1, but a full list has no room for the mark. Loops over it must
    // therefore check MAX_SO_SECTOR as well.
    if (so.num_sectors < MAX_SO_SECTOR) so.sector_nums[so.num_sectors] = -1;
    // The walls can be marked once the members and the final pivot are known, as their distance
    // from the pivot is checked here. The sprites follow, since attaching one needs the member
    // list.
    MarkMemberWalls(so);
    AttachBoundSprites(so, xl, yl, xh, yh);
}

void SetupSectorObject(std::int16_t sectnum, std::int16_t tag) {
    // Every object owns five tags: 500 to 504 belong to object 0 and 505 to 509 to object 1. A tag
    // of 506 gives object 1 with a remainder of 1, the middle sector, which carries out the
    // set-up.
    std::int16_t index = static_cast<std::int16_t>((tag - TAG_OBJECT_CENTER) / 5);
    SECTOR_OBJECT& so = SectorObject[index];
    if (so.num_sectors == -1) InitSectorObject(so);
    if ((tag - TAG_OBJECT_CENTER) % 5 != 1) return;
    sectortype& sec = sector[sectnum];
    so.mid_sector = sectnum;
    SectorMidPoint(sectnum, &so.pivot_x, &so.pivot_y, &so.pivot_z);
    so.dir = 1;
    so.track = sec.hitag;
    std::int16_t centre =
        SpawnSprite(STAT_SO_SP_CHILD, 0, nullptr, sectnum, so.pivot_x, so.pivot_y, so.pivot_z, 0, 0);
    so.centre_sprite = &sprite[centre];
    User[centre]->so_link = &so;
    User[centre]->Flags2 |= UF2_SO_CENTRE;
    for (std::int16_t i = headspritesect[sectnum], next; i >= 0; i = next) {
        next = nextspritesect[i];
        // A marker is killed when SectorObjectMarker says it is used up. The others stay and can
        // be picked up by the bounds search below.
        if (sprite[i].picnum == ST1 && sprite[i].statnum != STAT_SO_SP_CHILD && SectorObjectMarker(so, i))
            KillSprite(i);
    }
    // No speed marker can leave -1, since those write multiples of 256, so -1 means there was none
    // and the object gets 8 × 256.
    if (so.vel == -1) so.vel = so.vel_tgt = 2048;
    SectorObjectSetupBounds(&so);
    if (so.track >= 96 && so.track <= 98) so.vel = 0;
    if (so.track == 99) so.vel = 0, so.bob_amount = 512, so.bob_speed = 4;
    if (so.track >= SO_OPERATE_TRACK_START) so.flags |= SOBJ_OPERATIONAL;
    sec.lotag = sec.hitag = 0;
    if (so.health <= 0) VehicleSetSmoke(&so, SpawnVehicleSmoke);
}

// Finds the sector the object stands over. The object is moved out of the way first, as the search
// would otherwise find one of its own sectors at the pivot, and is then put back at the saved
// position.
void FindMainSector(SECTOR_OBJECT* sop) {
    if (sop->op_main_sector >= 0) return;
    std::int32_t sx = sop->pivot_x, sy = sop->pivot_y;
    PlaceSectorObject(sop, sop->ang, SO_EMPTY, SO_EMPTY);
    sop->op_main_sector = 0;
    updatesectorz(sx, sy, sop->pivot_z, &sop->op_main_sector);
    PlaceSectorObject(sop, sop->ang, sx, sy);
}

// Has to run after PlaceSectorObjectsOnTracks. Parking an object rebuilds its walls from the
// stored offsets, which do not exist before that.
void PostSetupSectorObject() {
    for (SECTOR_OBJECT& so : SectorObject)
        if (SO_IN_USE(so)) {
            FindMainSector(&so);
            CheckDrivenClipping(so);
        }
}

SECTOR_OBJECT* PlayerOnObject(std::int16_t sectnum) {
    // A missing sector and one without bit 0x2 are answered at once, so the search through the
    // objects is made just for sectors that carry the bit.
    if (sectnum < 0 || !(sector[sectnum].extra & 0x2)) return nullptr;
    for (SECTOR_OBJECT& so : SectorObject)
        if (SO_IN_USE(so) && so.track >= SO_OPERATE_TRACK_START && IsMember(so, sectnum)) return &so;
    return nullptr;
}

SECTOR_OBJECT* DetectSectorObject(const sectortype* sectph) {
    for (SECTOR_OBJECT& so : SectorObject) {
        if (!SO_IN_USE(so)) continue;
        for (int k = 0; k < MAX_SO_SECTOR && so.sector_ptrs[k]; ++k)
            if (so.sector_ptrs[k] == sectph) return &so;
    }
    return nullptr;
}

SECTOR_OBJECT* DetectSectorObjectByWall(const walltype* wph) {
    for (SECTOR_OBJECT& so : SectorObject) {
        if (!SO_IN_USE(so)) continue;
        for (int k = 0; k < MAX_SO_SECTOR && so.sector_ptrs[k]; ++k) {
            const sectortype& sec = *so.sector_ptrs[k];
            for (std::int16_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w) {
                if (&wall[w] == wph) return &so;
                // The back of an outer wall belongs to the neighbouring sector, but whoever
                // touches it from outside has met the object, so it counts as the object's wall
                // too.
                if ((wall[w].extra & WALLFX_LOOP_OUTER) && wall[w].nextwall >= 0 &&
                    &wall[wall[w].nextwall] == wph)
                    return &so;
            }
        }
    }
    return nullptr;
}

void KillSectorObjectSprites(SECTOR_OBJECT* sop) {
    for (int k = 0; k < MAX_SO_SPRITE && sop->sprite_nums[k] >= 0; ++k) {
        std::int16_t i = sop->sprite_nums[k];
        // The flag goes even from the smoke spots kept below, because the whole list is emptied at
        // the end and they no longer belong to the object.
        if (User[i]) User[i]->Flags &= ~UF_ON_SO;
        if (sprite[i].picnum == ST1 && sprite[i].hitag == 69) continue; // smoke spots stay
        KillSprite(i);
    }
    std::fill(std::begin(sop->sprite_nums), std::end(sop->sprite_nums), -1);
}

void UpdateSectorObjectSprites(SECTOR_OBJECT* sop) {
    for (int k = 0; k < MAX_SO_SPRITE && sop->sprite_nums[k] >= 0; ++k) {
        const spritetype& sp = sprite[sop->sprite_nums[k]];
        // The position does not change here. The call is made because setsprite finds the sector
        // at that point and links the sprite into its list.
        setsprite(sop->sprite_nums[k], sp.x, sp.y, sp.z);
    }
}

// Shrinks the object to one point, all its movable walls meeting at nx and ny. The outer ones are
// dragged, so the surrounding sector closes over the place.
void CollapseSectorObject(SECTOR_OBJECT* sop, std::int32_t nx, std::int32_t ny) {
    if (sop->flags & SOBJ_SPRITE_OBJ) return;
    for (int k = 0; k < MAX_SO_SECTOR && sop->sector_ptrs[k]; ++k) {
        const sectortype& sec = *sop->sector_ptrs[k];
        for (std::int16_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w) {
            if (wall[w].extra & WALLFX_DONT_MOVE) continue;
            if (wall[w].extra & WALLFX_LOOP_OUTER)
                dragpoint(w, nx, ny);
            else
                wall[w].x = nx, wall[w].y = ny;
        }
    }
}

void VehicleSetSmoke(SECTOR_OBJECT* sop, int (*animator)(std::int16_t SpriteNum)) {
    for (int k = 0; k < MAX_SO_SECTOR && sop->sector_ptrs[k]; ++k)
        for (std::int16_t i = headspritesect[sop->sector_nums[k]], next; i >= 0; i = next) {
            next = nextspritesect[i];
            spritetype& sp = sprite[i];
            if (sp.picnum != ST1 || sp.hitag != 69 || sp.clipdist != 3 || !User[i]) continue;
            if (animator) {
                // Sounds and spawn spots are set off on the change of list and not on each call,
                // so calling this again for an object that already smokes starts nothing twice.
                if (sp.statnum != STAT_SO_SMOKE) {
                    change_sprite_stat(i, STAT_SO_SMOKE);
                    DoSoundSpotMatch(sp.lotag, 1);
                    DoSpawnSpotsForDamage(sp.lotag);
                }
            } else {
                change_sprite_stat(i, STAT_SO_SMOKE_OFF);
                DoSoundSpotStopSound(sp.lotag);
            }
            User[i]->ActorActionFunc = animator;
        }
}

void KillSectorObject(SECTOR_OBJECT* sop) {
    if (sop->track < SO_OPERATE_TRACK_START) return;
    // The angles are cleared so that the object goes to its parking place unturned.
    sop->ang = sop->ang_tgt = sop->ang_moving = sop->spin_ang = 0;
    OperateSectorObject(sop, 0, SO_EMPTY, SO_EMPTY);
}

// Adds the sprite at the end of the object's list and notes where it stands relative to the pivot.
// The list is not searched for the sprite first, so a caller must not add one twice.
void AddSpriteToSectorObject(std::int16_t SpriteNum, SECTOR_OBJECT* sop) {
    spritetype& sp = sprite[SpriteNum];
    USER* u = User[SpriteNum] ? User[SpriteNum] : SpawnUser(SpriteNum, 0, nullptr);
    int k = 0;
    while (k < MAX_SO_SPRITE - 1 && sop->sprite_nums[k] >= 0)
        ++k;
    // The list always keeps its end mark.
    if (k == MAX_SO_SPRITE - 1)
        WorldLevelError("Sector Object #%d has more than %d sprites", SoIndex(sop), MAX_SO_SPRITE - 1);
    sop->sprite_nums[k] = SpriteNum;
    u->Flags |= UF_ON_SO;
    // Offsets run from sprite to pivot: with a pivot at 1000 and a sprite at 900, sx is 100, and a
    // pivot at 1500 puts the sprite at 1400. MoveAttachedSprite turns these unrotated values by
    // the object's whole angle.
    u->sx = sop->pivot_x - sp.x, u->sy = sop->pivot_y - sp.y;
    u->sz = sector[sop->mid_sector].floorz - sp.z;
    u->sang = sp.ang;
}

void AttachSpriteToSectorObject(std::int16_t sectnum, std::int16_t SpriteNum) {
    SECTOR_OBJECT* sop = DetectSectorObject(&sector[sectnum]);
    if (!sop) return;
    AddSpriteToSectorObject(SpriteNum, sop);
    // The refresh goes through the rider code as well, and a turn left over from the last object
    // moved would swing the players on this one.
    GlobSpeedSO = 0;
    RefreshPoints(sop, 0, 0, (sop->flags & SOBJ_DYNAMIC) != 0);
}

bool TestKillSectorObject(SECTOR_OBJECT* sop) {
    if (!(sop->flags & SOBJ_KILLABLE)) return false;
    KillMatchingCrackSprites(sop->match);
    CollapseSectorObject(sop, sop->centre_sprite->x, sop->centre_sprite->y);
    DoSpawnSpotsForKill(sop->match);
    KillSectorObjectSprites(sop);
    return true;
}

bool DoSectorObjectKillMatch(std::int16_t match) {
    // The first object with this match number settles the call, and if it cannot be killed the
    // answer is false.
    for (SECTOR_OBJECT& so : SectorObject)
        if (SO_IN_USE(so) && so.match == match) return TestKillSectorObject(&so);
    return false;
}

void TurnSectorObject(std::int16_t sop_num, std::int16_t amount) {
    SECTOR_OBJECT& so = SectorObject[sop_num];
    // Just the goal is changed. TurnHeading brings the object round to it over the following
    // moves.
    if (SO_IN_USE(so)) so.ang_tgt = static_cast<std::int16_t>((so.ang_moving + amount) & 2047);
}

// ---- Sector objects: movement along the tracks, riders and the per-tic routines

namespace {

bool IsPlayerSprite(std::int16_t SpriteNum) {
    for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p])
        if (Player[p].SpriteP == &sprite[SpriteNum]) return true;
    return false;
}

std::int32_t SpriteHeight(const spritetype& sp) {
    std::int32_t ty = tilesizy[sp.picnum & (MAXTILES - 1)];
    // A repeat of 64 is natural size, for which both forms agree, as 64 × 4 is 256. A tile 50 high
    // gives 12800 at 64 and 6400 at 32.
    return sp.yrepeat == 64 ? ty << 8 : sp.yrepeat * ty * 4;
}

std::int32_t PictureYOffset(const spritetype& sp) {
    // The vertical offset is the third byte of the picture's word and is signed, so the cast
    // matters: 0xFE means -2 and not 254.
    return static_cast<std::int8_t>((picanm[sp.picnum & (MAXTILES - 1)] >> 16) & 0xFF);
}

// A centred sprite (cstat 0x80) stands half its height below its top, less its picture's offset.
std::int32_t SpriteTop(const spritetype& sp) {
    std::int32_t h = SpriteHeight(sp);
    return (sp.cstat & 0x80) ? sp.z - (h / 2 + (PictureYOffset(sp) << 8)) : sp.z - h;
}

void AnimateMemberFloors(SECTOR_OBJECT* sop, std::int32_t goal_of_mid, std::int32_t speed) {
    std::int32_t mid_floor = sector[sop->mid_sector].floorz;
    for (int k = 0; k < MAX_SO_SECTOR && sop->sector_nums[k] >= 0; ++k) {
        sectortype& sec = sector[sop->sector_nums[k]];
        // Each floor keeps its step to the middle one. With the middle at 1000, another floor at
        // 1400 and a goal of 600, that floor is sent to 1000.
        AnimSet(&sec.floorz, goal_of_mid - (mid_floor - sec.floorz), speed);
    }
}

const SECT_USER* MemberUser(const SECTOR_OBJECT* sop, int k) {
    // The result is null for a sector without such a record, so the callers have to test it.
    return SectUser[sop->sector_ptrs[k] - sector];
}

std::int16_t SinkDestination(SECTOR_OBJECT* sop) {
    for (int k = 0; k < MAX_SO_SECTOR && sop->sector_nums[k] >= 0; ++k)
        if (SectUser[sop->sector_nums[k]] && (SectUser[sop->sector_nums[k]]->flags & 0x2))
            return sop->sector_nums[k];
    return -1;
}

void StopBob(SECTOR_OBJECT* sop) {
    sop->bob_speed = sop->bob_sine_ndx = 0;
    sop->bob_amount = 0;
}

void SinkObject(SECTOR_OBJECT* sop, std::int16_t speed) {
    std::int16_t dest = SinkDestination(sop);
    if (dest < 0) WorldLevelError("Sector Object #%d sinks without a destination sector", SoIndex(sop));
    // The bob has to end first, because MoveZBob writes the floors straight from their recorded
    // heights and would undo the sinking at each move.
    StopBob(sop);
    for (int k = 0; k < MAX_SO_SECTOR && sop->sector_ptrs[k]; ++k) {
        const SECT_USER* su = MemberUser(sop, k);
        if (su && (su->flags & 0x4)) continue;
        std::int16_t a = AnimSet(&sop->sector_ptrs[k]->floorz, sector[dest].floorz, speed);
        AnimSetCallback(a, CallbackSOsink, sop);
        AnimSetVelAdj(a, 6);
    }
}

void DropFloors(SECTOR_OBJECT* sop) {
    for (int k = 0; k < MAX_SO_SECTOR && sop->sector_ptrs[k]; ++k) {
        const SECT_USER* su = MemberUser(sop, k);
        if (!su || su->stag != 37) continue;
        sectortype& sec = *sop->sector_ptrs[k];
        // The drop is the marker's tag value, in units of 256.
        AnimSet(&sec.floorz, sec.floorz + (su->tag_value << 8), 128);
        sec.floorshade = static_cast<std::int8_t>(sec.floorshade + su->tag_value / 6);
        // MovePoints carries no player on a sector with this bit, so clearing it lets the dropped
        // floor take players along.
        sec.extra &= ~0x20;
    }
}

// Carries out the code of the point just reached. The point is taken by reference because a wait
// and a one-time match rewrite it in the Track table, and such a change lasts for the rest of the
// level.
void TrackPointCode(SECTOR_OBJECT* sop, TRACK_POINT& tp) {
    std::int16_t a = tp.arg;
    switch (tp.code) {
    case 702:
        sop->vel = sop->vel_tgt = a * 256;
        break;
    case 703:
        sop->vel = 0;
        sop->wait_tics = static_cast<std::int16_t>(a * 128);
        break;
    case 704:
        sop->dir = static_cast<std::int16_t>(-sop->dir);
        break;
    case 705:
    case 706: {
        sop->flags &= ~(SOBJ_SPEED_UP | SOBJ_SLOW_DOWN);
        // The effect depends on the direction of travel. With code 705 and an argument of 4, the
        // target speed rises by 1024 going forward and falls by 1024 going back, so passing the
        // point both ways leaves it as it was. Code 706 does the reverse.
        bool slow = tp.code == 705 ? sop->dir < 0 : sop->dir > 0;
        sop->vel_tgt += slow ? -a * 256 : a * 256;
        sop->flags |= slow ? SOBJ_SLOW_DOWN : SOBJ_SPEED_UP;
        break;
    }
    case 707:
        sop->vel_shift = a;
        break;
    case 709:
    case 710: {
        sop->flags &= ~(SOBJ_ZDOWN | SOBJ_ZUP);
        bool up = tp.code == 709 ? sop->dir < 0 : sop->dir > 0;
        sop->z_target += up ? a * 256 : -a * 256;
        sop->flags |= up ? SOBJ_ZUP : SOBJ_ZDOWN;
        break;
    }
    case 711:
        sop->z_speed = a * 256;
        break;
    case 712:
        sop->flags |= SOBJ_ZDIFF_MODE;
        sop->track_z_offset = a * 256;
        break;
    case 715:
        // A spin that is already running is kept, and with it the angle it began from.
        if (sop->spin_speed == 0) sop->spin_speed = a, sop->spin_start_ang = sop->ang_moving;
        break;
    case 716:
        sop->spin_speed = 0;
        break;
    case 717:
        sop->flags |= SOBJ_ZMID_FLOOR;
        sop->bob_sine_ndx = 0, sop->bob_speed = 4, sop->bob_amount = a * 256;
        break;
    case 718:
        sop->bob_speed = a;
        break;
    case 719:
        StopBob(sop);
        break;
    case 720:
        // This is no toggle: a spin that is already negative stays negative when the point is
        // passed again.
        if (sop->spin_speed > 0) sop->spin_speed = static_cast<std::int16_t>(-sop->spin_speed);
        break;
    case 723:
        SinkObject(sop, a);
        break;
    case 724:
        DropFloors(sop);
        break;
    case 725: {
        sop->flags |= SOBJ_MOVE_VERTICAL;
        // NextTrackPoint is used here just to look at the next point's height. The old number is
        // put back because DoTrack makes the real step right after this call, and without that a
        // point would be skipped.
        std::int16_t save = sop->point;
        NextTrackPoint(sop);
        AnimSet(&sop->pivot_z, Track[sop->track].points[sop->point].z, a > 0 ? a : 256);
        sop->point = save;
        break;
    }
    case 726:
        if (a == -1) break;
        sop->save_vel = static_cast<std::int16_t>(sop->vel);
        sop->save_spin_speed = sop->spin_speed;
        sop->spin_speed = 0, sop->vel = 0;
        sop->flags |= SOBJ_WAIT_FOR_EVENT;
        if (a != 0) sop->match = a;
        // The -1 stops the object from waiting here again on its next round, as the test above
        // then leaves the case at once.
        tp.arg = -1;
        break;
    case 728:
    case 729:
        DoMatchEverything(nullptr, a, -1);
        // Clearing the code makes this match fire one time, whereas code 728 fires on each pass.
        if (tp.code == 729) tp.code = tp.arg = 0;
        break;
    default:
        break;
    }
}

void FollowTrackHeight(SECTOR_OBJECT* sop, const TRACK_POINT& p) {
    std::int32_t goal = p.z - sop->track_z_offset;
    std::int64_t dx = p.x - sop->pivot_x, dy = p.y - sop->pivot_y;
    std::int64_t dist = ksqrt(dx * dx + dy * dy);
    // A point right under the pivot gives no slope to follow: the floors go there at once.
    std::int64_t speed = dist ? (std::int64_t{sop->pivot_z - goal} * sop->vel) / dist : 0;
    sop->z_speed = static_cast<std::int32_t>((speed < 0 ? -speed : speed) >> 8);
    if (!dist) sop->z_speed = 0x7FFFFF;
    if (sop->flags & SOBJ_SPRITE_OBJ)
        AnimSet(&sop->pivot_z, goal, sop->z_speed);
    else
        AnimateMemberFloors(sop, goal, sop->z_speed);
}

void RampSpeed(SECTOR_OBJECT* sop, std::int16_t locktics) {
    // The shift sets how hard the object accelerates: 6 tics with a shift of 6 change the speed by
    // 384. At the target the speed is cut to the exact value and the flag is cleared.
    std::int32_t step = locktics << sop->vel_shift;
    if (sop->flags & SOBJ_SPEED_UP) {
        sop->vel += step;
        if (sop->vel >= sop->vel_tgt) sop->vel = sop->vel_tgt, sop->flags &= ~SOBJ_SPEED_UP;
    } else if (sop->flags & SOBJ_SLOW_DOWN) {
        sop->vel -= step;
        if (sop->vel <= sop->vel_tgt) sop->vel = sop->vel_tgt, sop->flags &= ~SOBJ_SLOW_DOWN;
    }
}

// Closes part of the gap to the target angle on each call: a difference of 256 with turn_speed 4
// turns the heading by 16. The full difference goes back to the caller, since SetSpin needs it for
// the riders.
void TurnHeading(SECTOR_OBJECT* sop, std::int16_t* delta) {
    *delta = GetDeltaAngle(sop->ang_tgt, sop->ang_moving);
    sop->ang_moving = static_cast<std::int16_t>((sop->ang_moving + (*delta >> sop->turn_speed)) & 2047);
}

void SetSpin(SECTOR_OBJECT* sop, std::int16_t locktics, std::int16_t delta) {
    sop->spin_ang = static_cast<std::int16_t>((sop->spin_ang + locktics * sop->spin_speed) & 2047);
    // Riders have to turn by what the walls turn: the spin step if the object spins, such as 3
    // tics × 16 = 48, and otherwise the same part of delta that TurnHeading used.
    GlobSpeedSO = sop->spin_speed ? locktics * sop->spin_speed : delta >> sop->turn_speed;
}

void MoveZBob(SECTOR_OBJECT* sop) {
    // The phase comes from the shared clock and not from a counter of the object's own, so it does
    // not depend on how often this is called. At bob speed 4 a whole wave takes 128 tics.
    sop->bob_sine_ndx = static_cast<std::int16_t>(((totalsynctics & 0xFFFF) << sop->bob_speed) & 2047);
    sop->bob_diff = (SinAng(sop->bob_sine_ndx) * sop->bob_amount) >> 14;
    for (int k = 0; k < MAX_SO_SECTOR && sop->sector_ptrs[k]; ++k) {
        const SECT_USER* su = MemberUser(sop, k);
        // The floor is set from its recorded height and not from its present one, so rounding
        // cannot build up. Members with flag 0x1 stay level.
        if (!su || !(su->flags & 0x1)) sop->sector_ptrs[k]->floorz = sop->floor_orig_z[k] + sop->bob_diff;
    }
}

bool CarriedPlayerAirborne(const PLAYER* pp) {
    return pp->Flags & (PLF_JUMPING | PLF_FALLING | PLF_FLYING);
}

void SetRevolve(PLAYER* pp) {
    // Takes the player's present place and view as the unturned base, from which later turns of
    // the object are counted.
    pp->RevolveDeltaAng = 0;
    pp->RevolveAng = pp->pang;
    pp->RevolveX = pp->posx, pp->RevolveY = pp->posy;
}

void MoveWallPoints(SECTOR_OBJECT* sop, const sectortype& sec, std::int16_t delta_ang, std::int32_t nx,
                    std::int32_t ny) {
    // Parked at 0x7FFFFFFF, the points beyond it are held at the int32 limit: wrapped round to the
    // other end, the walls of the object and of the hole it leaves would cross the whole map.
    auto held = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    for (std::int16_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w) {
        walltype& wp = wall[w];
        if (wp.extra & (WALLFX_LOOP_DONT_SPIN | WALLFX_DONT_MOVE)) continue;
        bool outer = wp.extra & WALLFX_LOOP_OUTER;
        // The point about the pivot, turned; both from where the object was, moved by (nx, ny).
        std::int32_t dx = wp.x - (sop->pivot_x - nx), dy = wp.y - (sop->pivot_y - ny);
        std::int16_t a = delta_ang;
        if (wp.extra & WALLFX_LOOP_REVERSE_SPIN) a = static_cast<std::int16_t>(-a);
        // Doubling or quadrupling comes after the sign change, so a loop can spin backwards at a
        // higher rate.
        if (wp.extra & WALLFX_LOOP_SPIN_2X) a = static_cast<std::int16_t>((a * 2) & 2047);
        if (wp.extra & WALLFX_LOOP_SPIN_4X) a = static_cast<std::int16_t>((a * 4) & 2047);
        std::int32_t rx, ry;
        // RefreshPoints has just put the point back to its unturned offset, so delta_ang is the
        // whole turn since the start and not one step. Turning an already turned point would let
        // rounding bend the object over time.
        rotatepoint(0, 0, dx, dy, a, &rx, &ry);
        std::int32_t x = held(std::int64_t{sop->pivot_x} + rx), y = held(std::int64_t{sop->pivot_y} + ry);
        // An outer corner is shared with the sectors around it, and dragpoint moves all walls that
        // meet there. An inner one can be written directly.
        if (outer)
            dragpoint(w, x, y);
        else
            wp.x = x, wp.y = y;
    }
}

// Rebuilds the sprite's place from the offsets stored when it was attached, then turns it with the
// object. With carry false, as when the object is parked, the sprite is not linked to a new
// sector.
void MoveAttachedSprite(SECTOR_OBJECT* sop, std::int16_t i, std::int16_t delta_ang, bool carry) {
    spritetype& sp = sprite[i];
    USER* u = User[i];
    sp.x = sop->pivot_x - u->sx, sp.y = sop->pivot_y - u->sy;
    if (sop->flags & SOBJ_SPRITE_OBJ)
        sp.z = sop->pivot_z - u->sz;
    else if (u->Flags & UF_SO_SPRITE)
        sp.z = sector[sp.sectnum].floorz - u->sz;
    else
        sp.z = sector[sop->mid_sector].floorz - u->sz;
    sp.ang = u->sang;
    bool turn = !(sop->flags & SOBJ_DONT_ROTATE);
    std::int16_t a = delta_ang;
    if (u->Flags & UF_SO_SPRITE) {
        // Sprites have no spin bits of their own, so one inside a member sector follows the bits
        // of that sector's first wall.
        const walltype& first = wall[sector[sp.sectnum].wallptr];
        if (first.extra & WALLFX_LOOP_DONT_SPIN) turn = false;
        if (first.extra & WALLFX_LOOP_REVERSE_SPIN) a = static_cast<std::int16_t>(-a);
    }
    if (turn) {
        rotatepoint(sop->pivot_x, sop->pivot_y, sp.x, sp.y, a, &sp.x, &sp.y);
        sp.ang = static_cast<std::int16_t>((sp.ang + a) & 2047);
    }
    // A sprite that belongs to a member sector moves together with that sector and stays in its
    // list. The others can cross into another sector, so they need setsprite.
    if (!(u->Flags & UF_SO_SPRITE) && carry) setsprite(i, sp.x, sp.y, sp.z);
    if (sp.extra & 0x1000) DoBladeDamage(i);
}

void SettleRiders() {
    for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p]) {
        PLAYER* pp = &Player[p];
        if (!pp->sop_riding) {
            pp->Flags &= ~PLF_REVOLVE_SET;
            continue;
        }
        // The sector has to be right before the height range is asked for, and the eye height is
        // then set from that range. Players in the air keep their height.
        COVERupdatesector(pp->posx, pp->posy, &pp->cursectnum);
        DoPlayerZrange(pp);
        if (pp->Flags & PLF_CRAWLING) {
            pp->posz = pp->loz - 0x2400;
            if (pp->SpriteP) pp->SpriteP->z = pp->loz;
        } else if (!CarriedPlayerAirborne(pp)) {
            pp->posz = pp->loz - 0x3A00;
            if (pp->SpriteP) pp->SpriteP->z = pp->loz;
        }
    }
}

} // namespace

void MovePlayer(PLAYER* pp, SECTOR_OBJECT* sop, std::int32_t nx, std::int32_t ny) {
    // A player in the air is left behind by the object, and since sop_riding is not set either, he
    // no longer counts as a rider.
    if (CarriedPlayerAirborne(pp)) return;
    pp->sop_riding = sop;
    bool moved = pp->Flags & PLF_MOVED;
    // A standing player gets his base once, on the first move that carries him, and the flag keeps
    // it until he is no longer riding.
    if (!moved && !(pp->Flags & PLF_REVOLVE_SET)) {
        pp->Flags |= PLF_REVOLVE_SET;
        SetRevolve(pp);
    }
    pp->posx += nx, pp->posy += ny;
    if (sop->flags & SOBJ_DONT_ROTATE) {
        UpdatePlayerSprite(pp);
        return;
    }
    if (moved) {
        SetRevolve(pp);
    } else {
        // The base of a standing player moves with the object while the turn adds up separately,
        // so his place is computed from the base each time and does not creep through repeated
        // rounding.
        pp->RevolveX += nx, pp->RevolveY += ny;
        // Taking the added turn off his view keeps what he turned himself. With a view of 350 and
        // a turn of 200 the base is 150, and a further 10 gives 360.
        pp->RevolveAng = static_cast<std::int16_t>((pp->pang - pp->RevolveDeltaAng) & 2047);
    }
    pp->RevolveDeltaAng = static_cast<std::int16_t>((pp->RevolveDeltaAng + GlobSpeedSO) & 2047);
    // MovePoints has already moved the pivot, so the player turns about the object's new centre.
    rotatepoint(sop->pivot_x, sop->pivot_y, pp->RevolveX, pp->RevolveY, pp->RevolveDeltaAng, &pp->posx,
                &pp->posy);
    pp->pang = static_cast<std::int16_t>((pp->RevolveAng + pp->RevolveDeltaAng) & 2047);
    UpdatePlayerSprite(pp);
}

// Moves the pivot, then turns the walls, carries the players and places the attached sprites, in
// that order. RefreshPoints must have laid the walls out unturned beforehand.
void MovePoints(SECTOR_OBJECT* sop, std::int16_t delta_ang, std::int32_t nx, std::int32_t ny) {
    // Going to or coming from the parking place is no real movement. Carrying players then would
    // throw them off the map.
    bool carry = sop->pivot_x != SO_EMPTY;
    sop->pivot_x += nx, sop->pivot_y += ny;
    if (sop->pivot_x == SO_EMPTY) carry = false;
    sop->centre_sprite->x = sop->pivot_x, sop->centre_sprite->y = sop->pivot_y;
    if (sop->flags & SOBJ_ZMID_FLOOR) sop->pivot_z = sector[sop->mid_sector].floorz;
    for (int k = 0; k < MAX_SO_SECTOR && sop->sector_ptrs[k]; ++k) {
        const sectortype& sec = *sop->sector_ptrs[k];
        if (!(sop->flags & (SOBJ_SPRITE_OBJ | SOBJ_DONT_ROTATE))) MoveWallPoints(sop, sec, delta_ang, nx, ny);
        if (!carry) continue;
        for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p]) {
            PLAYER* pp = &Player[p];
            // A player who controls an object has sop set and is not carried here. The others are
            // carried when this sector is the one beneath them.
            if (!pp->sop && pp->lo_sectp == &sec && !(sec.extra & 0x20)) MovePlayer(pp, sop, nx, ny);
        }
    }
    for (int k = 0; k < MAX_SO_SPRITE && sop->sprite_nums[k] >= 0; ++k) {
        std::int16_t i = sop->sprite_nums[k];
        // Player sprites are left out because MovePlayer moves them with their player. A sprite
        // that lost its flag is no longer tied to the object.
        if (!User[i] || IsPlayerSprite(i) || !(User[i]->Flags & UF_ON_SO)) continue;
        if (carry)
            for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p])
                if (Player[p].lo_sp == &sprite[i]) MovePlayer(&Player[p], sop, nx, ny);
        MoveAttachedSprite(sop, i, delta_ang, carry);
    }
    // The players' heights come last, when the walls and sprites they may stand on have reached
    // their final places.
    SettleRiders();
}

void RefreshPoints(SECTOR_OBJECT* sop, std::int32_t nx, std::int32_t ny, bool dynamic) {
    if (dynamic && sop->pre_move_hook) sop->pre_move_hook(sop);
    if (!(sop->flags & SOBJ_SPRITE_OBJ)) {
        int k = 0;
        for (int m = 0; m < MAX_SO_SECTOR && sop->sector_ptrs[m]; ++m) {
            const sectortype& sec = *sop->sector_ptrs[m];
            // The count k has to run in step with PlaceSectorObjectsOnTracks, which stored one
            // offset for every wall of every member in this order. It is raised in the loop head
            // so that a wall skipped below still uses up its number.
            for (std::int16_t w = sec.wallptr; w < sec.wallptr + sec.wallnum && k < MAX_SO_POINTS; ++w, ++k) {
                walltype& wp = wall[w];
                if (wp.extra & WALLFX_DONT_MOVE) continue;
                std::int32_t x = sop->pivot_x - sop->wall_x_offset[k],
                             y = sop->pivot_y - sop->wall_y_offset[k];
                if (dynamic && sop->scale_type && !(wp.extra & WALLFX_DONT_SCALE))
                    ScalePoint(sop, k, x, y, &x, &y);
                if (wp.extra & WALLFX_LOOP_OUTER)
                    dragpoint(w, x, y);
                else
                    wp.x = x, wp.y = y;
            }
        }
    }
    // This is the whole turn since the level began. A spinning object counts from the angle where
    // the spin started and ignores its heading: a start of 512, a spin of 2000 and an original
    // angle of 0 give 2512, which wraps to 464.
    std::int32_t r = sop->spin_speed ? sop->spin_start_ang + sop->spin_ang - sop->ang_orig
                                     : sop->ang_moving + sop->spin_ang - sop->ang_orig;
    MovePoints(sop, static_cast<std::int16_t>(r & 2047), nx, ny);
    if (dynamic && sop->post_move_hook) sop->post_move_hook(sop);
}

// The angle argument is not used. The object keeps the turn that its own fields give, and callers
// that want another have to set those first.
void PlaceSectorObject(SECTOR_OBJECT* sop, std::int16_t, std::int32_t newx, std::int32_t newy) {
    RefreshPoints(sop, newx - sop->pivot_x, newy - sop->pivot_y, false);
}

void OperateSectorObject(SECTOR_OBJECT* sop, std::int16_t newang, std::int32_t newx, std::int32_t newy) {
    // During prediction the world must stay as it is, so the object is not moved then.
    if (Prediction || sop->track < SO_OPERATE_TRACK_START) return;
    if (sop->bob_amount) MoveZBob(sop);
    GlobSpeedSO = 0;
    sop->ang = sop->ang_moving = newang;
    sop->spin_ang = 0;
    RefreshPoints(sop, newx - sop->pivot_x, newy - sop->pivot_y, false);
}

void MoveZ(SECTOR_OBJECT* sop) {
    if (sop->bob_amount) MoveZBob(sop);
    // The vertical move began in TrackPointCode as an animation of pivot_z. Once that no longer
    // runs, the flag goes and DoTrack may move the object along the track again.
    if ((sop->flags & SOBJ_MOVE_VERTICAL) && AnimGetGoal(&sop->pivot_z) < 0)
        sop->flags &= ~SOBJ_MOVE_VERTICAL;
    if (sop->flags & SOBJ_ZDIFF_MODE) return;
    std::uint32_t f = (sop->flags & SOBJ_ZUP) ? SOBJ_ZUP : (sop->flags & SOBJ_ZDOWN);
    if (!f) return;
    for (int k = 0; k < MAX_SO_SECTOR && sop->sector_ptrs[k]; ++k)
        AnimSet(&sop->sector_ptrs[k]->floorz, sop->floor_orig_z[k] + sop->z_target, sop->z_speed);
    // The flag asks for the animation to be started once. The goal is measured from the recorded
    // floors, so changes from several points add up in z_target and not in the floors.
    sop->flags &= ~f;
}

void DoTrack(SECTOR_OBJECT* sop, std::int16_t locktics, std::int32_t* nx, std::int32_t* ny) {
    TRACK& t = Track[sop->track];
    TRACK_POINT* tp = &t.points[sop->point];
    if (sop->vel != 0)
        sop->ang_tgt = sop->ang =
            static_cast<std::int16_t>(getangle(tp->x - sop->pivot_x, tp->y - sop->pivot_y));
    // The distance left is counted down by the moves, and under 100 the point is taken as reached.
    // Speed changes go on just between the points.
    if (sop->target_dist >= 100) {
        RampSpeed(sop, locktics);
    } else {
        // The code comes before the step to the next point, so a point that reverses the direction
        // sends the object back at once.
        TrackPointCode(sop, *tp);
        NextTrackPoint(sop);
        tp = &t.points[sop->point];
        sop->target_dist = Distance(sop->pivot_x, sop->pivot_y, tp->x, tp->y);
        sop->ang_tgt = sop->ang =
            static_cast<std::int16_t>(getangle(tp->x - sop->pivot_x, tp->y - sop->pivot_y));
        if (sop->flags & SOBJ_ZDIFF_MODE) FollowTrackHeight(sop, *tp);
    }
    *nx = *ny = 0;
    // At speed 2560 with 6 tics and a heading of 0, the step below is 6 × 10 = 60 units in x. It
    // follows ang_moving, which lags behind the target angle, so the object takes its corners in a
    // curve.
    if (sop->vel == 0 || (sop->flags & SOBJ_MOVE_VERTICAL)) return;
    *nx = (locktics * (sop->vel >> 8) * CosAng(sop->ang_moving)) >> 14;
    *ny = (locktics * (sop->vel >> 8) * SinAng(sop->ang_moving)) >> 14;
    sop->target_dist -= Distance(sop->pivot_x, sop->pivot_y, sop->pivot_x + *nx, sop->pivot_y + *ny);
}

void MoveSectorObjects(SECTOR_OBJECT* sop, std::int16_t locktics) {
    if (sop->track >= SO_OPERATE_TRACK_START) {
        if (sop->flags & SOBJ_UPDATE_ONCE) {
            // An object that can be driven is moved by OperateSectorObject, so here it is just
            // redrawn once when something asked for it.
            sop->flags &= ~SOBJ_UPDATE_ONCE;
            RefreshPoints(sop, 0, 0, false);
        }
        return;
    }
    if (sop->wait_tics) {
        sop->wait_tics = static_cast<std::int16_t>(kmax(0, sop->wait_tics - locktics));
        // While it waits, the object neither turns nor bobs, as everything below is skipped.
        return;
    }
    std::int32_t nx = 0, ny = 0;
    // The order matters from here on: the track sets the angle to turn to, the turn gives the
    // delta that SetSpin needs, and the floors change before the sprites are placed on them.
    if (sop->track >= 0) DoTrack(sop, locktics, &nx, &ny);
    std::int16_t delta;
    TurnHeading(sop, &delta);
    MoveZ(sop);
    SetSpin(sop, locktics, delta);
    if (sop->flags & SOBJ_DYNAMIC) {
        RefreshPoints(sop, nx, ny, true);
        return;
    }
    // An object that stands still costs nothing further. Speed, a turn not yet finished, a spin or
    // one of the two flags is needed to rebuild its points.
    if (!(sop->flags & (SOBJ_UPDATE_ONCE | 0x200000)) && sop->vel == 0 && sop->ang_moving == sop->ang_tgt &&
        GlobSpeedSO == 0)
        return;
    sop->flags &= ~SOBJ_UPDATE_ONCE;
    RefreshPoints(sop, nx, ny, false);
}

void DoSectorObjects() {
    for (SECTOR_OBJECT& so : SectorObject) {
        if (!SO_IN_USE(so)) continue;
        bool riding = false;
        std::int32_t near = 999999;
        for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p]) {
            PLAYER& pl = Player[p];
            if (pl.sop_riding == &so) {
                // MovePlayer sets this again during the move if the player still stands on the
                // object, so the mark holds for one round.
                pl.sop_riding = nullptr;
                riding = true;
                break;
            }
            std::int32_t dx = klabs(so.pivot_x - pl.posx), dy = klabs(so.pivot_y - pl.posy);
            // A distance without a square root, the larger side plus half the smaller: 4000 and
            // 3000 give 5500, where the true value is 5000.
            near = kmin(near, dx + dy - (kmin(dx, dy) >> 1));
        }
        if (so.tic_hook) {
            so.tic_hook(&so);
            continue;
        }
        std::int16_t tics;
        // The time step grows as calls are skipped: 3 tics, 6 with MoveSkip2 and 12 with
        // MoveSkip4. Objects with a rider get the fine step and far ones the coarse, while the
        // sync flags fix the rate wherever the players are.
        if (so.flags & SOBJ_SYNC2) {
            if (MoveSkip2) continue;
            tics = 6;
        } else if (so.flags & SOBJ_SYNC1 || riding) {
            tics = 3;
        } else if (near < 15000) {
            if (MoveSkip2) continue;
            tics = 6;
        } else {
            if (MoveSkip4) continue;
            tics = 12;
        }
        MoveSectorObjects(&so, tics);
    }
}

void PlaceSectorObjectsOnTracks() {
    for (SECTOR_OBJECT& so : SectorObject) {
        if (!SO_IN_USE(so)) continue;
        so.num_walls = 0;
        for (int m = 0; m < MAX_SO_SECTOR && so.sector_nums[m] >= 0; ++m) {
            const sectortype& sec = sector[so.sector_nums[m]];
            for (std::int16_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w) {
                if (so.num_walls == MAX_SO_POINTS)
                    WorldLevelError("Sector Object #%d has more than %d wall points", SoIndex(&so),
                                    MAX_SO_POINTS);
                // The difference fits in 16 bits because CheckPivotReach refused any wall point
                // farther away. These offsets are the lasting shape of the object, as its walls
                // are laid out from them at each move.
                so.wall_x_offset[so.num_walls] = static_cast<std::int16_t>(so.pivot_x - wall[w].x);
                so.wall_y_offset[so.num_walls] = static_cast<std::int16_t>(so.pivot_y - wall[w].y);
                ++so.num_walls;
            }
        }
        if (so.track >= SO_OPERATE_TRACK_START) continue;
        if (so.track < 0 || Track[so.track].point_count == 0) {
            // Without points to follow the object keeps its spin and bob, because
            // MoveSectorObjects leaves out DoTrack for a negative track.
            so.track = -1;
            continue;
        }
        const TRACK& t = Track[so.track];
        std::int32_t best = 999999;
        for (std::int16_t j = 0; j < t.point_count; ++j) {
            std::int32_t d = Distance(so.pivot_x, so.pivot_y, t.points[j].x, t.points[j].y);
            if (d < best) best = d, so.point = j;
        }
        // The object is taken to stand at the nearest point, so it sets out for the one after it:
        // nearest to point 3 with direction 1, it heads for point 4.
        NextTrackPoint(&so);
        const TRACK_POINT& p = t.points[so.point];
        so.ang_moving = so.ang_tgt = so.ang =
            static_cast<std::int16_t>(getangle(p.x - so.pivot_x, p.y - so.pivot_y));
    }
}

void CallbackSOsink(ANIM* ap, void* data) {
    auto* sop = static_cast<SECTOR_OBJECT*>(data);
    std::int16_t dest = SinkDestination(sop);
    std::int16_t src = -1;
    // The callback is given the address of the floor that was animated, and comparing it with each
    // member's floor tells which sector has sunk.
    for (int k = 0; k < MAX_SO_SECTOR && sop->sector_nums[k] >= 0; ++k)
        if (&sector[sop->sector_nums[k]].floorz == ap->addr) src = sop->sector_nums[k];
    if (dest < 0 || src < 0) return;
    sectortype& s = sector[src];
    s.floorpicnum = sector[dest].floorpicnum;
    s.floorshade = sector[dest].floorshade;
    s.floorstat &= ~0x40;
    // The water takes the destination's depth at once: the record keeps it as a whole number.
    GetSectUser(src)->depth = GetSectUser(dest)->depth;
    // The 24-bit stored speed, sign-extended.
    std::int32_t speed = static_cast<std::int32_t>(static_cast<std::uint32_t>(ap->speed) << 8) >> 8;
    for (std::int16_t i = headspritesect[src]; i >= 0; i = nextspritesect[i]) {
        USER* u = User[i];
        if (!u || !(u->Flags & UF_ON_SO) || IsPlayerSprite(i)) continue;
        std::int16_t b = AnimSet(&u->sz, -u->sz - SpriteHeight(sprite[i]) - 25600, speed >> 8);
        AnimSetVelAdj(b, ap->speed_change);
    }
    for (std::int16_t w = s.wallptr; w < s.wallptr + s.wallnum; ++w)
        wall[w].cstat &= ~0x1;
}

void TornadoSpin(SECTOR_OBJECT* sop) {
    std::int16_t delta;
    TurnHeading(sop, &delta);
    MoveZ(sop);
    SetSpin(sop, 3, delta);
}

void DoTornadoObject(SECTOR_OBJECT* sop) {
    std::int32_t xvect = sop->vel * CosAng(sop->ang), yvect = sop->vel * SinAng(sop->ang);
    std::int32_t x = sop->pivot_x, y = sop->pivot_y, z = sop->pivot_z;
    // Parked, its own walls do not stop it.
    PlaceSectorObject(sop, sop->ang, SO_EMPTY, SO_EMPTY);
    std::int16_t sect = sop->op_main_sector;
    const sectortype& main = sector[sect >= 0 ? sect : 0];
    // A quarter of the sector's height is the vertical room that the clip move asks for.
    std::int32_t q = klabs(main.ceilingz - main.floorz) >> 2;
    if (sect >= 0 && clipmove(&x, &y, &z, &sect, xvect, yvect, sop->clip_dist, 0, q, 0x14001))
        sop->ang = static_cast<std::int16_t>((sop->ang + 1024 + (krand() & 511) - 256) & 2047);
    TornadoSpin(sop);
    // Brings the object back from its parking place to where the clip move ended. MovePoints sees
    // that it comes from there, so no players are carried.
    RefreshPoints(sop, x - sop->pivot_x, y - sop->pivot_y, true);
}

namespace {

bool GunSeesTarget(const spritetype& gun, const spritetype& tgt) {
    // The line runs from 1024 above the gun to a point a quarter of the target's height below its
    // top.
    return FAFcansee(gun.x, gun.y, gun.z - 1024, gun.sectnum, tgt.x, tgt.y,
                     SpriteTop(tgt) + SpriteHeight(tgt) / 4, tgt.sectnum);
}

// Keeps the heading within the turret's arc, stopping on the side it left.
void LimitTurretArc(SECTOR_OBJECT* sop) {
    // The centre stays at -1 unless a marker set an arc, and a turret without one may turn all the
    // way round.
    if (sop->limit_ang_center < 0) return;
    std::int16_t diff = GetDeltaAngle(sop->ang_moving, sop->limit_ang_center);
    if (klabs(diff) < sop->limit_ang_delta) return;
    // The heading is put on the limit it crossed. With a centre of 100 and a delta of 200, a
    // heading 300 to the low side is set to -100, which wraps to 1948.
    std::int32_t a = diff < 0 ? sop->limit_ang_center - sop->limit_ang_delta
                              : sop->limit_ang_center + sop->limit_ang_delta;
    sop->ang_moving = static_cast<std::int16_t>(a & 2047);
}

} // namespace

void DoAutoTurretObject(SECTOR_OBJECT* sop) {
    if (sop->health != SO_CANNOT_DAMAGE && sop->health <= 0) return;
    std::int16_t centre = static_cast<std::int16_t>(sop->centre_sprite - sprite);
    USER* u = User[centre];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 3);
    // A target is kept until the wait runs out, so the turret looks for the closest player again
    // now and then and does not do so on every call.
    if (!u->tgt_sp || u->WaitTics < 0) {
        u->WaitTics = 480;
        DoActorPickClosePlayer(centre);
    }
    if (MoveSkip2 || !u->tgt_sp) return;
    for (int k = 0; k < MAX_SO_SPRITE && sop->sprite_nums[k] >= 0; ++k) {
        const spritetype& gun = sprite[sop->sprite_nums[k]];
        // One gun without a clear view is enough to hold the whole turret, which then neither
        // fires nor turns.
        if (gun.statnum == STAT_SO_SHOOT_POINT && !GunSeesTarget(gun, *u->tgt_sp)) return;
    }
    u->Counter = static_cast<std::int16_t>(kmax(0, u->Counter - 6));
    if (u->Counter == 0)
        for (int k = 0; k < MAX_SO_SPRITE && sop->sprite_nums[k] >= 0; ++k) {
            const spritetype& gun = sprite[sop->sprite_nums[k]];
            if (gun.statnum != STAT_SO_SHOOT_POINT) continue;
            // Every shoot point fires, and the last one in the list decides the pause to the next
            // shot, 12 when its xvel is 0.
            u->Counter = gun.xvel ? gun.xvel : 12;
            InitTurretMgun(sop);
        }
    sop->ang_tgt =
        static_cast<std::int16_t>(getangle(u->tgt_sp->x - sop->pivot_x, u->tgt_sp->y - sop->pivot_y));
    sop->ang_moving = static_cast<std::int16_t>(
        (sop->ang_moving + (GetDeltaAngle(sop->ang_tgt, sop->ang_moving) >> 3)) & 2047);
    LimitTurretArc(sop);
    // The position stays the same and just the heading is new. OperateSectorObject ignores tracks
    // below SO_OPERATE_TRACK_START, so a turret needs a track number from there on.
    OperateSectorObject(sop, sop->ang_moving, sop->pivot_x, sop->pivot_y);
}

void DropSpriteFromSectorObjects(std::int16_t SpriteNum) {
    for (SECTOR_OBJECT& so : SectorObject) {
        if (!SO_IN_USE(so)) continue;
        // The list is closed up and refilled with -1 behind, since the loops over it stop at the
        // first negative entry and a gap would hide the sprites after it.
        std::int16_t* end = std::remove(std::begin(so.sprite_nums), std::end(so.sprite_nums), SpriteNum);
        std::fill(end, std::end(so.sprite_nums), -1);
    }
}

// ---- Actors on tracks

namespace {

void FacePoint(spritetype& sp, const TRACK_POINT& tp) {
    sp.ang = static_cast<std::int16_t>(getangle(tp.x - sp.x, tp.y - sp.y) & 2047);
}

TRACK_POINT& ActorPoint(const USER* u) {
    return Track[u->track].points[u->point];
}

void DoActorHitTrackEndPoint(USER* u) {
    std::int16_t SpriteNum = u->SpriteNum;
    // The track is given free before the next search, because ActorFindTrack passes over occupied
    // ones.
    Track[u->track].flags &= ~TF_TRACK_OCCUPIED;
    std::uint32_t which = u->Flags & (UF_RUN_AWAY | UF_ROCKET_SEEK);
    if (!which) {
        u->track = -1;
        return;
    }
    std::int16_t t = (which & UF_RUN_AWAY) ? FindTrackAwayFromPlayer(u) : FindTrackToPlayer(u);
    u->track = t;
    if (t >= 0) {
        FacePoint(sprite[SpriteNum], ActorPoint(u));
        return;
    }
    u->Flags &= ~which;
    DoActorSetSpeed(SpriteNum, 1);
    u->track = -1;
}

// A pose: held for a × 128 clock units (the default when a is 0) in the group.
void Pose(std::int16_t SpriteNum, STATE_GROUP* group, std::int16_t a, std::int16_t dflt) {
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(a ? a * 128 : dflt);
    NewStateGroup(SpriteNum, group);
}

void BeginTrackJump(std::int16_t SpriteNum, std::int16_t speed) {
    User[SpriteNum]->jump_speed = speed;
    DoActorBeginJump(SpriteNum);
}

bool OperateNear(std::int16_t SpriteNum, const TRACK_POINT& tp) {
    spritetype& sp = sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // In one of these groups the actor is still posing from an earlier call, and false keeps it at
    // this point without operating the same thing twice.
    if (u->Rot == u->ActorActionSet->Sit || u->Rot == u->ActorActionSet->Stand) return false;
    sp.ang = tp.ang;
    std::int16_t ns = -1, nw = -1, nsp = -1;
    std::int32_t dist = 0;
    std::int32_t h = SpriteHeight(sp);
    // Two heights are probed, just below the top of the sprite and at its middle, so that both
    // high and low switches are found.
    for (std::int32_t z : {SpriteTop(sp) + 1280, sp.z - h / 2}) {
        neartag(sp.x, sp.y, z, sp.sectnum, sp.ang, &ns, &nw, &nsp, &dist, 1024, NTAG_SEARCH_LO_HI);
        if (nsp >= 0 && dist < 1024 && OperateSprite(nsp, false))
            Pose(SpriteNum, u->ActorActionSet->Stand, tp.arg, 240);
    }
    if (ns >= 0 && dist < 1024 && OperateSector(ns, false))
        Pose(SpriteNum, u->ActorActionSet->Sit, tp.arg, 240);
    if (nw >= 0 && dist < 1024 && OperateWall(nw, false))
        Pose(SpriteNum, u->ActorActionSet->Stand, tp.arg, 240);
    return true;
}

bool ClimbLadder(std::int16_t SpriteNum) {
    spritetype& sp = sprite[SpriteNum];
    USER* u = User[SpriteNum];
    spritetype* lsp = FindNearSprite(&sp, 53);
    if (!lsp) {
        ActorLeaveTrack(SpriteNum);
        return false;
    }
    // The actor is set 100 units in front of the ladder and turned to face it, so that the probe
    // below meets the wall behind the ladder.
    sp.x = lsp->x + ((CosAng(lsp->ang) * 100) >> 14);
    sp.y = lsp->y + ((SinAng(lsp->ang) * 100) >> 14);
    sp.ang = static_cast<std::int16_t>((lsp->ang + 1024) & 2047);
    std::int16_t ns = -1, nw = -1, nsp = -1;
    std::int32_t dist = 0, h = SpriteHeight(sp);
    neartag(sp.x, sp.y, SpriteTop(sp) - h / 2, sp.sectnum, sp.ang, &ns, &nw, &nsp, &dist, 600,
            NTAG_SEARCH_LO_HI);
    // The wall needs a sector on its far side, because the floor there is the height at which the
    // climb ends. Without it the actor gives up the track.
    if (nw < 0 || wall[nw].nextsector < 0) {
        ActorLeaveTrack(SpriteNum);
        return false;
    }
    u->sz = sector[wall[nw].nextsector].floorz;
    DoActorZrange(SpriteNum);
    sp.cstat |= 0x80;
    // Bit 0x80 makes z the middle of the picture, so its lower half reaches this far below z. When
    // that would go under the floor the sprite is raised by the amount, and EndClimb uses sy to
    // put it down again.
    std::int32_t lift = h / 2 - (PictureYOffset(sp) << 8);
    if (sp.z + lift > u->loz) {
        sp.z -= lift;
        u->sy = lift;
    }
    u->Flags |= UF_CLIMBING;
    NewStateGroup(SpriteNum, u->ActorActionSet->Climb);
    sp.zvel = -256;
    return true;
}

// The probe of a jump point without a speed: false when the way ahead shows no ledge to reach.
bool ProbeJump(std::int16_t SpriteNum) {
    spritetype& sp = sprite[SpriteNum];
    std::int16_t hs, hw, hsp;
    std::int32_t hx, hy, hz;
    std::int16_t save = sp.cstat;
    // The blocking bit is off during the scan, which starts inside the actor's own sprite and
    // could hit it. It is restored before any return.
    sp.cstat &= ~0x1;
    FAFhitscan(sp.x, sp.y, sp.z - 6144, sp.sectnum, CosAng(sp.ang), SinAng(sp.ang), 0, &hs, &hw, &hsp, &hx,
               &hy, &hz, 0x41000040);
    sp.cstat = save;
    // A ledge can be reached just through a wall with a sector behind it, so a solid wall, a
    // sprite or no wall at all means no jump.
    if (hsp >= 0 || hw < 0 || wall[hw].nextsector < 0) return false;
    PickJumpSpeed(SpriteNum,
                  static_cast<std::int16_t>(klabs(sp.z - sector[wall[hw].nextsector].floorz) >> 8));
    return true;
}

// Takes the speed from the point, then the default, then a probe of the way ahead. Tags hold it as
// a positive number and it is negated, because up is negative. False comes back in each case,
// since the actor is off the track even if it does not jump.
bool LeaveByJump(std::int16_t SpriteNum, const TRACK_POINT& tp, std::int16_t dflt) {
    spritetype& sp = sprite[SpriteNum];
    USER* u = User[SpriteNum];
    sp.ang = tp.ang;
    ActorLeaveTrack(SpriteNum);
    if (tp.arg)
        u->jump_speed = static_cast<std::int16_t>(-tp.arg);
    else if (dflt)
        u->jump_speed = dflt;
    else if (!ProbeJump(SpriteNum))
        return false;
    DoActorBeginJump(SpriteNum);
    u->ActorActionFunc = DoActorMoveJump;
    return false;
}

void SpeedRamp(USER* u, bool slow, std::int16_t a) {
    u->Flags &= ~(UF_TRACK_SPEED_UP | UF_TRACK_SPEED_DOWN);
    u->vel_tgt += slow ? -a * 256 : a * 256;
    u->Flags |= slow ? UF_TRACK_SPEED_DOWN : UF_TRACK_SPEED_UP;
}

} // namespace

void ActorLeaveTrack(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    // This test lets the function be called again for an actor that has already left, and keeps -1
    // from being used as an index into Track.
    if (u->track == -1) return;
    u->Flags &= ~(UF_CLIMBING | UF_RUN_AWAY | UF_ROCKET_SEEK);
    Track[u->track].flags &= ~TF_TRACK_OCCUPIED;
    u->track = -1;
}

// Acts on the point just reached. True sends ActorFollowTrack on to the next point, while false
// makes it stop for this call, because the actor is off the track, held, or has changed to another
// track.
bool ActorTrackDecide(TRACK_POINT* tpoint, std::int16_t SpriteNum) {
    spritetype& sp = sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const ACTOR_ACTION_SET* set = u->ActorActionSet;
    // An actor without action groups is given an empty set, so the tests for single groups below
    // work without a further check of the pointer.
    static const ACTOR_ACTION_SET none{};
    if (!set) set = &none;
    std::int16_t a = tpoint->arg;
    switch (tpoint->code) {
    case TRACK_START:
    case TRACK_END:
        // An end point counts just when the actor is about to leave through it, going back at the
        // start or forward at the end. On a track without a kind it is an ordinary point, and the
        // actor goes round again.
        if (Track[u->track].kinds && u->direction == (tpoint->code == TRACK_START ? -1 : 1)) {
            DoActorHitTrackEndPoint(u);
            return false;
        }
        return true;
    case 752:
        u->direction = static_cast<std::int16_t>(-u->direction);
        return true;
    case 753:
    case 754:
        SpeedRamp(u, tpoint->code == 753 ? u->direction < 0 : u->direction > 0, a);
        return true;
    case 755:
        u->vel_rate = a;
        return true;
    case 759:
        u->Flags ^= UF_TRACK_HEIGHTS;
        if (!(u->Flags & UF_TRACK_HEIGHTS)) {
            // Once heights are no longer followed nothing corrects z, so the actor is put on the
            // floor and its vertical speed removed.
            sp.z = sector[sp.sectnum].floorz;
            sp.zvel = 0;
        }
        return true;
    case 770:
        NewStateGroup(SpriteNum, set->Stand);
        return true;
    case 771:
        if (!set->Jump) return true;
        sp.ang = tpoint->ang;
        BeginTrackJump(SpriteNum, static_cast<std::int16_t>(a ? -a : -384));
        u->ActorActionFunc = DoActorMoveJump;
        return true;
    case 772:
        // The same code starts and ends the crawl, by looking at what the actor is doing now.
        NewStateGroup(SpriteNum, u->Rot == set->Crawl ? set->Rise : set->Crawl);
        return true;
    case 773:
        NewStateGroup(SpriteNum, u->Rot == set->Swim ? set->Rise : set->Swim);
        return true;
    case 774:
        NewStateGroup(SpriteNum, set->Fly);
        return true;
    case 776:
        if (set->Sit) Pose(SpriteNum, set->Sit, a, 360);
        return true;
    case 777:
    case 778: {
        STATE_GROUP* g = tpoint->code == 777 ? set->Death1 : set->Death2;
        if (!g) return true;
        u->WaitTics = 480;
        NewStateGroup(SpriteNum, g);
        return true;
    }
    case 779:
        if (!set->DeathJump) return true;
        u->Flags |= UF_DEAD;
        sp.xvel = static_cast<std::int16_t>(sp.xvel * 2);
        BeginTrackJump(SpriteNum, -495);
        NewStateGroup(SpriteNum, set->DeathJump);
        return true;
    case 780:
    case 781:
        // The code gives the index, 780 for the first close attack and 781 for the second, and the
        // two have different default times.
        if (set->CloseAttack[tpoint->code - 780])
            Pose(SpriteNum, set->CloseAttack[tpoint->code - 780], a, tpoint->code == 780 ? 240 : 480);
        return true;
    case 782:
    case 783:
    case 784:
    case 785:
    case 786:
    case 787:
        if (set->Attack[tpoint->code - 782]) Pose(SpriteNum, set->Attack[tpoint->code - 782], a, 480);
        return true;
    case 791:
    case 807:
        return OperateNear(SpriteNum, *tpoint);
    case 792:
        if (!set->Jump) return true;
        return ClimbLadder(SpriteNum);
    case 793:
        u->jump_speed = static_cast<std::int16_t>(-a);
        return true;
    case 797:
    case 798:
        // Two codes for one jump, each good for one direction, so that an actor coming the other
        // way walks past.
        if (set->Jump && u->direction == (tpoint->code == 797 ? 1 : -1))
            BeginTrackJump(SpriteNum, static_cast<std::int16_t>(a ? -a : -384));
        return true;
    case 799:
    case 800:
        u->Flags |= tpoint->code == 799 ? UF_WAIT_FOR_PLAYER : UF_HOLD;
        u->wait_dist = a;
        return true;
    case 801:
    case 803:
        if (!set->Jump) return true;
        return LeaveByJump(SpriteNum, *tpoint, 0);
    case 802:
        if (!set->Jump) return true;
        return LeaveByJump(SpriteNum, *tpoint, -350);
    case 804:
        if (!set->Jump) return true;
        ActorLeaveTrack(SpriteNum);
        return false;
    case 808:
        if (u->Rot == set->Duck && set->Duck) return true;
        sp.ang = tpoint->ang;
        ActorLeaveTrack(SpriteNum);
        InitActorDuck(SpriteNum);
        u->WaitTics = static_cast<std::int16_t>(a ? a * 128 : 480);
        u->ActorActionFunc = DoActorDuck;
        return false;
    default:
        return true;
    }
}

void PlaceActorsOnTracks() {
    for (std::int16_t i = headspritestat[2]; i >= 0; i = nextspritestat[i]) {
        spritetype& sp = sprite[i];
        USER* u = User[i];
        if (!u || sp.lotag < 30000 || sp.lotag > 30099) continue;
        // A lotag of 30000 means track 0 and 30012 means track 12.
        u->track = static_cast<std::int16_t>(sp.lotag - 30000);
        if (Track[u->track].point_count == 0) { // a track the map never laid
            u->track = -1;
            continue;
        }
        // Actors facing towards negative x, at an angle between 512 and 1536, walk the points
        // backwards, and all others forwards.
        u->direction = (sp.ang > 512 && sp.ang < 1536) ? -1 : 1;
        u->vel_rate = 6;
        u->track_vel = u->vel_tgt = sp.xvel * 256;
        const TRACK& t = Track[u->track];
        std::int32_t best = 999999;
        for (std::int16_t j = 0; j < t.point_count; ++j) {
            std::int32_t d = Distance(sp.x, sp.y, t.points[j].x, t.points[j].y);
            if (d < best) best = d, u->point = j;
        }
        NextActorTrackPoint(i);
        FacePoint(sp, ActorPoint(u));
    }
}

namespace {

// A climbing actor whose top rose a quarter of its height above the ladder's top jumps off.
void EndClimb(std::int16_t SpriteNum, const TRACK_POINT& tp) {
    spritetype& sp = sprite[SpriteNum];
    USER* u = User[SpriteNum];
    u->Flags &= ~UF_CLIMBING;
    sp.zvel = 0;
    FacePoint(sp, tp);
    ActorLeaveTrack(SpriteNum);
    sp.cstat &= ~0x80;
    // Undoes what ClimbLadder did to the sprite: with bit 0x80 gone z is the foot again, so the
    // lift is added back.
    sp.z += u->sy;
    DoActorSetSpeed(SpriteNum, 0);
    u->ActorActionFunc = NinjaJumpActionFunc;
    BeginTrackJump(SpriteNum, -650);
}

// true when a wait or pose holds the actor this call.
bool ActorWaits(std::int16_t SpriteNum, std::int16_t locktics) {
    const spritetype& sp = sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Flags & (UF_WAIT_FOR_PLAYER | UF_HOLD)) {
        if (u->Flags & UF_WAIT_FOR_PLAYER) {
            for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p]) {
                const PLAYER& pl = Player[p];
                if (pl.SpriteP && Distance(sp.x, sp.y, pl.posx, pl.posy) < u->wait_dist) {
                    u->tgt_sp = pl.SpriteP;
                    u->Flags &= ~UF_WAIT_FOR_PLAYER;
                    // The actor still counts as held for this call and starts with the next one,
                    // now with the player as its target.
                    return true;
                }
            }
        }
        u->Tics = 0; // a holding actor does not animate
        return true;
    }
    if (!u->WaitTics) return false;
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - locktics);
    if (u->WaitTics > 0) return true;
    u->Flags &= ~UF_TRACK_POSE;
    // When the time is up the actor goes back to running, but true is still returned, so it moves
    // from the next call on.
    if (u->ActorActionSet) NewStateGroup(SpriteNum, u->ActorActionSet->Run);
    u->WaitTics = 0;
    return true;
}

void RampTrackVel(std::int16_t SpriteNum, std::int16_t locktics) {
    USER* u = User[SpriteNum];
    std::int32_t step = locktics << u->vel_rate;
    if (u->Flags & UF_TRACK_SPEED_UP) {
        u->track_vel += step;
        if (u->track_vel >= u->vel_tgt) u->track_vel = u->vel_tgt, u->Flags &= ~UF_TRACK_SPEED_UP;
    } else if (u->Flags & UF_TRACK_SPEED_DOWN) {
        u->track_vel -= step;
        if (u->track_vel <= u->vel_tgt) u->track_vel = u->vel_tgt, u->Flags &= ~UF_TRACK_SPEED_DOWN;
    } else {
        // Without a ramp xvel is left alone, so a speed given by other code is not overwritten by
        // track_vel.
        return;
    }
    sprite[SpriteNum].xvel = static_cast<std::int16_t>(u->track_vel >> 8);
}

} // namespace

// One step of an actor along its track. It returns 1 on every path, so the result does not tell
// whether the actor moved or has left the track.
int ActorFollowTrack(std::int16_t SpriteNum, std::int16_t locktics) {
    spritetype& sp = sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->track < 0 || ActorWaits(SpriteNum, locktics)) return 1;
    TRACK_POINT* tp = &ActorPoint(u);
    bool face = !(u->Flags & (UF_TRACK_POSE | UF_CLIMBING));
    if (face) FacePoint(sp, *tp);
    std::int32_t dx = 0, dy = 0, dz = 0;
    if (Distance(sp.x, sp.y, tp->x, tp->y) < 200) {
        // Within 200 units the call is spent on the point and the actor makes no step of its own.
        // After false the track may be -1, so the point must not be looked up again.
        if (!ActorTrackDecide(tp, SpriteNum)) return 1;
        NextActorTrackPoint(SpriteNum);
        tp = &ActorPoint(u);
        if (face) FacePoint(sp, *tp);
        if (u->Flags & UF_TRACK_HEIGHTS) {
            std::int64_t ddx = tp->x - sp.x, ddy = tp->y - sp.y;
            // The climb is spread over the way to the next point: from z 5000 to 3000 over 1000
            // units at xvel 100, zvel becomes -200, which is upwards.
            std::int64_t dist = ksqrt(ddx * ddx + ddy * ddy);
            // A point straight above or below gives no slope to follow.
            sp.zvel = dist ? static_cast<std::int16_t>(-((std::int64_t{sp.z - tp->z} * sp.xvel) / dist)) : 0;
        }
    } else {
        RampTrackVel(SpriteNum, locktics);
        if (u->Flags & UF_CLIMBING) {
            // Smaller z is higher, so this is true once a quarter of the sprite stands above the
            // upper floor.
            if (SpriteTop(sp) + SpriteHeight(sp) / 4 < u->sz) {
                EndClimb(SpriteNum, *tp);
                return 1;
            }
            dz = sp.zvel * locktics;
        } else {
            dx = (CosAng(sp.ang) * sp.xvel) >> 14;
            dy = (SinAng(sp.ang) * sp.xvel) >> 14;
            dz = sp.zvel * locktics;
        }
    }
    u->ret = move_sprite(SpriteNum, dx, dy, dz, u->ceiling_dist, u->floor_dist, 0, locktics);
    // A collision takes the actor off the track so that it does not keep pushing against the
    // obstacle. In a jump or fall a hit is normal and the track is kept.
    if (u->ret && !(u->Flags & (UF_JUMPING | UF_FALLING))) ActorLeaveTrack(SpriteNum);
    return 1;
}

SYM_CODE(SetRevolve, NextTrackPoint, SectorObjectSetupBounds, FindMainSector, KillSectorObjectSprites,
         UpdateSectorObjectSprites, KillSectorObject, StopBob, DropFloors, MoveZBob, MoveZ, TornadoSpin,
         DoTornadoObject, LimitTurretArc, DoAutoTurretObject, CallbackSOsink);
SYM_DATA(SectorObject);
