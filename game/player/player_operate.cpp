// Driving sector objects: getting in and out by the use key, in place or from a remote-control spot,
// the repair of a broken object, and the turret, tank and boat routines with their turning, speeds,
// engine sounds, crashes and crushing. The object's walls, sprites and riders move through
// OperateSectorObject.
#include "game/actors/actor.h"
#include "game/frame/symutil.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/frame/predict.h"
#include "game/frame/qxconfig.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/player/inv.h"
#include "game/player/mclip.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"
#include "game/world/quake.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/tags.h"
#include "game/world/track.h"
#include "utility/mathutil.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uint32_t CLIPMASK_PLAYER = 0x10001;
constexpr std::int16_t SND_NEED_REPAIR = 494, INV_REPAIR_KIT = 1;
constexpr std::int16_t SO_SOUND_IDLE = 1, SO_SOUND_MOVE = 2;
constexpr std::int16_t TRACK_TURRET = 96, TRACK_TURRET2 = 97, TRACK_TANK = 98, TRACK_BOAT = 99;
// DRIVE_STOP_SPEED is compared with raw velocity parts, the other three with DriveSpeed, which
// drops 8 bits. A raw 12800 is only 50 on that scale.
constexpr std::int32_t DRIVE_STOP_SPEED = 12800, CRASH_STOP_SPEED = 12000, CRASH_HIT_SPEED = 13000,
                       CRUSH_PUSH_SPEED = 9000;
constexpr std::int16_t WALL_CORNER_EXTRA = 0x10, WALL_CORNER_SKIP = 0x200;
constexpr std::int16_t SPRX_TREAD = 0x40, SPRX_TREAD_REVERSE = 0x80, SPRX_BREAKABLE = 0x2000;

std::int32_t Cos(std::int32_t a) {
    return sintable[(a + 512) & 2047];
}
std::int32_t Sin(std::int32_t a) {
    return sintable[a & 2047];
}

bool Broken(const SECTOR_OBJECT* sop) {
    // The marker value is tested first, so an object that cannot be damaged never counts as
    // broken, whatever its health number.
    return sop->health != SO_CANNOT_DAMAGE && sop->health <= 0;
}

USER* CentreUser(const SECTOR_OBJECT* sop) {
    return User[sop->centre_sprite - sprite];
}

// A broken object is repaired with a kit; false when it stays broken.
bool RepairObject(PLAYER* pp, SECTOR_OBJECT* sop) {
    if (!Broken(sop)) return true;
    if (!pp->InvAmount[INV_REPAIR_KIT]) {
        PlayerSound(SND_NEED_REPAIR, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN, pp);
        return false;
    }
    UseInventoryRepairKit(pp);
    sop->health = CentreUser(sop)->MaxHealth;
    VehicleSetSmoke(sop, nullptr);
    sop->flags &= ~SOBJ_BROKEN;
    return true;
}

void ZeroMotion(PLAYER* pp) {
    pp->xvect = pp->yvect = pp->oxvect = pp->slide_xvect = pp->slide_yvect = 0;
    pp->drive_angvel = pp->drive_oangvel = 0;
    pp->Flags &= ~PLF_MOVED;
}

void StandAtPivotHeight(PLAYER* pp) {
    std::int32_t cz, fz;
    getzsofslope(pp->cursectnum, pp->posx, pp->posy, &cz, &fz);
    // The eye goes PLAYER_HEIGHT above the floor at his x and y, so position and sector must
    // already be set.
    pp->posz = fz - PLAYER_HEIGHT;
}

// The driver stands at the pivot, facing the object's heading; his motion stops.
void PlaceAtPivot(PLAYER* pp, SECTOR_OBJECT* sop) {
    pp->pang = sop->ang_moving;
    pp->posx = sop->pivot_x, pp->posy = sop->pivot_y;
    COVERupdatesector(pp->posx, pp->posy, &pp->cursectnum);
    StandAtPivotHeight(pp);
    // Without this the driver would carry a jump, fall or crawl into the driving mode.
    pp->Flags &= ~(PLF_JUMPING | PLF_FALLING | PLF_CROUCH_LOCK | PLF_CRAWLING);
    DoPlayerOperateMatch(pp, true);
    // The sprite list ends at the first negative entry. The flag has to be set here because
    // BeginDriveMode reads it to put the player's own weapon down.
    for (int k = 0; k < MAX_SO_SPRITE && sop->sprite_nums[k] >= 0; ++k)
        if (sprite[sop->sprite_nums[k]].statnum == STAT_SO_SHOOT_POINT) sop->flags |= SOBJ_HAS_WEAPON;
    ZeroMotion(pp);
}

bool Moving(const INPUT_PACKET& in) {
    return in.vel || in.svel;
}

// The engine sound and the driving mode of the object's kind; other operable kinds keep the player's mode.
void BeginDriveMode(PLAYER* pp, SECTOR_OBJECT* sop) {
    PLAYER_ACTION action;
    STATE_GROUP* group;
    const ACTOR_ACTION_SET* set = User[pp->PlayerSprite] && User[pp->PlayerSprite]->ActorActionSet
                                      ? User[pp->PlayerSprite]->ActorActionSet
                                      : &PlayerNinjaActionSet;
    switch (sop->track) {
    case TRACK_TURRET:
    case TRACK_TURRET2:
        // A turret only rotates, so its moving sound follows the turning input; the tank and boat
        // follow the movement input.
        PlaySOsound(sop->mid_sector, pp->input.angvel ? SO_SOUND_MOVE : SO_SOUND_IDLE);
        action = DoPlayerOperateTurret, group = set->Stand;
        break;
    case TRACK_TANK:
        PlaySOsound(sop->mid_sector, Moving(pp->input) ? SO_SOUND_MOVE : SO_SOUND_IDLE);
        action = DoPlayerOperateTank, group = set->Stand;
        break;
    case TRACK_BOAT:
        PlaySOsound(sop->mid_sector, Moving(pp->input) ? SO_SOUND_MOVE : SO_SOUND_IDLE);
        action = DoPlayerOperateBoat, group = set->Run;
        break;
    default:
        return;
    }
    // Reached only for the kinds handled above; the default case returns before any of these
    // fields change.
    StandAtPivotHeight(pp);
    pp->floor_dist = 0x1C00, pp->ceiling_dist = 0xA00;
    pp->DoPlayerAction = action;
    if (sop->flags & SOBJ_HAS_WEAPON) pp->Flags |= PLF_WEAPON_DOWN;
    if (pp->PlayerSprite >= 0 && User[pp->PlayerSprite]) NewStateGroup(pp->PlayerSprite, group);
}

// Stands the player's body at the remote-control spot with no motion of its own. During remote
// driving this undoes the use of his position as the vehicle's.
void PlayerRemoteReset(PLAYER* pp, std::int16_t sectnum) {
    pp->cursectnum = pp->lastcursectnum = sectnum;
    pp->posx = pp->remote_sprite->x, pp->posy = pp->remote_sprite->y;
    pp->posz = sector[sectnum].floorz - PLAYER_HEIGHT;
    pp->xvect = pp->yvect = pp->oxvect = pp->oyvect = pp->slide_xvect = pp->slide_yvect = 0;
    UpdatePlayerSprite(pp);
}

// Stores the vehicle's position and motion while the body takes over the player's fields.
// RemoteToPlayer must copy back the same set, or a value of one would leak into the other.
void PlayerToRemote(PLAYER* pp) {
    REMOTE_CONTROL& r = pp->remote;
    r.cursectnum = pp->cursectnum, r.lastcursectnum = pp->lastcursectnum;
    r.posx = pp->posx, r.posy = pp->posy, r.posz = pp->posz;
    r.xvect = pp->xvect, r.yvect = pp->yvect, r.oxvect = pp->oxvect, r.oyvect = pp->oyvect;
    r.slide_xvect = pp->slide_xvect, r.slide_yvect = pp->slide_yvect;
}

void RemoteToPlayer(PLAYER* pp) {
    const REMOTE_CONTROL& r = pp->remote;
    pp->cursectnum = r.cursectnum, pp->lastcursectnum = r.lastcursectnum;
    pp->posx = r.posx, pp->posy = r.posy, pp->posz = r.posz;
    pp->xvect = r.xvect, pp->yvect = r.yvect, pp->oxvect = r.oxvect, pp->oyvect = r.oyvect;
    pp->slide_xvect = r.slide_xvect, pp->slide_yvect = r.slide_yvect;
}

// Clears just the stored motion. The position PlayerToRemote saved, the pivot, stays, so the first
// driven tic starts there at rest.
void PlayerRemoteInit(PLAYER* pp) {
    REMOTE_CONTROL& r = pp->remote;
    r.xvect = r.yvect = r.oxvect = r.oyvect = r.slide_xvect = r.slide_yvect = 0;
}

// The input packet two tics back, which the engine sounds compare with.
const INPUT_PACKET& EarlierInput(const PLAYER* pp) {
    // The mask wraps the index and needs MOVEFIFOSIZE to be a power of two: with movefifoplc at 1,
    // -1 becomes the last slot.
    return pp->InputRing[(movefifoplc - 2) & (MOVEFIFOSIZE - 1)];
}

void DriveSound(PLAYER* pp, bool now, bool before) {
    // Acts only when the state changes, so a steady drive does not restart its sound on every tic.
    if (Prediction || now == before) return;
    PlaySOsound(pp->sop->mid_sector, now ? SO_SOUND_MOVE : SO_SOUND_IDLE);
}

void DriveRunKey(PLAYER* pp) {
    // Shares its KeyPressFlags bit with the walking mode, so a key held while getting in or out
    // does not toggle twice.
    if (!(pp->input.bits & SK_RUN_LOCK)) {
        pp->KeyPressFlags |= SK_RUN_LOCK;
        return;
    }
    if (!(pp->KeyPressFlags & SK_RUN_LOCK)) return;
    pp->KeyPressFlags &= ~SK_RUN_LOCK;
    pp->Flags ^= PLF_RUN_LOCK;
    gs.AutoRun = (pp->Flags & PLF_RUN_LOCK) ? 1 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "Run mode %s", (pp->Flags & PLF_RUN_LOCK) ? "ON" : "OFF");
    PutStringInfo(pp, text);
}

// The turn of this tic: the object's own smoothed rate, else the kind's default share of angvel.
std::int32_t DriveTurn(PLAYER* pp, std::int32_t mult, int shift) {
    const SECTOR_OBJECT* sop = pp->sop;
    std::int32_t a = pp->input.angvel;
    // For an angvel of 40 the defaults turn a boat by 78, a tank by 15 and a turret by 30.
    if (!sop->drive_turn_speed) return (mult * a) >> shift;
    // The old rate is saved before it is overwritten and then weighs drive_turn_smooth - 1 parts
    // against one new part. With speed 65536, smoothing 4 and angvel 40, the rate goes 10, 17 and
    // on up; after release it fades out. The smoothing must not be zero when a turn speed is set.
    pp->drive_oangvel = pp->drive_angvel;
    pp->drive_angvel = static_cast<std::int32_t>((std::int64_t{a} * sop->drive_turn_speed) >> 16);
    pp->drive_angvel =
        (pp->drive_angvel + (sop->drive_turn_smooth - 1) * pp->drive_oangvel) / sop->drive_turn_smooth;
    return pp->drive_angvel;
}

void SetAngle(PLAYER* pp, std::int32_t ang) {
    pp->pang = static_cast<std::int16_t>(ang & 2047);
    if (pp->SpriteP) pp->SpriteP->ang = pp->pang;
}

void DoPlayerTurnBoat(PLAYER* pp) {
    // A boat turns without a collision test, unlike the tank.
    if (std::int32_t turn = DriveTurn(pp, 63, 5)) SetAngle(pp, pp->pang + turn);
}

void DoPlayerTurnTank(PLAYER* pp, std::int32_t z, std::int32_t floor_dist) {
    std::int32_t turn = DriveTurn(pp, 3, 3);
    if (!turn) return;
    std::int16_t new_ang = static_cast<std::int16_t>((pp->pang + turn) & 2047);
    // The heading changes only if the object's clip shape fits at the new angle; otherwise the
    // whole turn of this tic is dropped.
    if (MultiClipTurn(pp, new_ang, z, floor_dist)) SetAngle(pp, new_ang);
}

void DoPlayerTurnTankRect(PLAYER* pp, std::int32_t* x, std::int32_t* y, const std::int32_t* ox,
                          const std::int32_t* oy) {
    std::int32_t turn = DriveTurn(pp, 3, 3);
    if (!turn) return;
    std::int16_t new_ang = static_cast<std::int16_t>((pp->pang + turn) & 2047);
    if (RectClipTurn(pp, new_ang, x, y, ox, oy)) SetAngle(pp, new_ang);
}

void DoPlayerTurnTurret(PLAYER* pp) {
    const SECTOR_OBJECT* sop = pp->sop;
    if (!Prediction) {
        bool now = pp->input.angvel != 0, before = EarlierInput(pp).angvel != 0;
        if (now != before) PlaySOsound(sop->mid_sector, now ? SO_SOUND_MOVE : SO_SOUND_IDLE);
    }
    std::int32_t turn = DriveTurn(pp, 3, 2);
    if (!turn) return;
    std::int32_t n = (pp->pang + turn) & 2047;
    // A negative centre means no limit. One of the two angles is raised by a full circle when they
    // lie on either side of 0. With centre 0 and delta 200, an angle of 1900 is allowed, while
    // 1700 is compared with 2048 and held at 1848.
    if (sop->limit_ang_center >= 0) {
        std::int32_t c = sop->limit_ang_center;
        if (std::abs(n - c) > 1024) {
            if (n <= 1024)
                n += 2048;
            else
                c += 2048;
        }
        if (std::abs(n - c) >= sop->limit_ang_delta)
            n = n < c ? c - sop->limit_ang_delta : c + sop->limit_ang_delta;
    }
    SetAngle(pp, n);
}

// The velocities from the input: the object's own speed and smoothing, else the kind's friction and
// smoothing weight (the new value against old_weight old ones).
void DriveVelocity(PLAYER* pp, std::int32_t friction, std::int32_t old_weight) {
    const SECTOR_OBJECT* sop = pp->sop;
    if (sop->drive_speed) {
        // With its own speed, the velocity is worked out afresh from the input, and momentum comes
        // only from the smoothing. drive_smooth must not be zero here.
        pp->xvect = static_cast<std::int32_t>((std::int64_t{pp->input.vel} * sop->drive_speed) >> 6);
        pp->yvect = static_cast<std::int32_t>((std::int64_t{pp->input.svel} * sop->drive_speed) >> 6);
        pp->xvect = (pp->xvect + (sop->drive_smooth - 1) * pp->oxvect) / sop->drive_smooth;
        pp->yvect = (pp->yvect + (sop->drive_smooth - 1) * pp->oyvect) / sop->drive_smooth;
    } else {
        // This branch builds on the current velocity. A tank at rest with vel 100 gets 38400, then
        // 31200 after friction 0xD000, then 15600 after averaging with the old zero.
        pp->xvect += pp->input.vel * 384;
        pp->yvect += pp->input.svel * 384;
        pp->xvect = mulscale16(pp->xvect, friction);
        pp->yvect = mulscale16(pp->yvect, friction);
        pp->xvect = (pp->xvect + old_weight * pp->oxvect) / (old_weight + 1);
        pp->yvect = (pp->yvect + old_weight * pp->oyvect) / (old_weight + 1);
    }
    if (std::abs(pp->xvect) < DRIVE_STOP_SPEED && std::abs(pp->yvect) < DRIVE_STOP_SPEED)
        pp->xvect = pp->yvect = 0;
}

void DriveStart(PLAYER* pp) {
    DriveSound(pp, Moving(pp->input), Moving(EarlierInput(pp)));
    DriveRunKey(pp);
}

// Must run before DriveVelocity, which overwrites the velocity but needs the previous one for its
// smoothing.
void NoteMotion(PLAYER* pp) {
    if (pp->xvect || pp->yvect)
        pp->Flags |= PLF_MOVED;
    else
        pp->Flags &= ~PLF_MOVED;
    pp->oxvect = pp->xvect, pp->oyvect = pp->yvect;
}

void DriveStop(PLAYER* pp) {
    // The old velocity is cleared too, or the smoothing would bring back part of the speed on the
    // next tic.
    pp->xvect = pp->yvect = pp->oxvect = pp->oyvect = 0;
}

std::int32_t DriveSpeed(const PLAYER* pp) {
    // Dropping 8 bits keeps the numbers given to the distance estimate small; the crash and crush
    // limits are on this scale.
    return FindDistance2D(pp->xvect >> 8, pp->yvect >> 8);
}

void DoPlayerMoveBoat(PLAYER* pp) {
    if (Prediction) return;
    SECTOR_OBJECT* sop = pp->sop;
    DriveStart(pp);
    DoPlayerTurnBoat(pp);
    NoteMotion(pp);
    DriveVelocity(pp, 0xCB00, 5);
    pp->lastcursectnum = pp->cursectnum;
    // A copy 0xA00 below the eye is used for clipping, so the clip cannot change the driver's own
    // height.
    std::int32_t z = pp->posz + 0xA00;
    std::int16_t save_sectnum = pp->cursectnum;
    // The object is operated once with SO_EMPTY before the clip and once at the driver's new
    // position after it. In between, the driver is clipped from op_main_sector in place of the
    // object, and his own sector is restored at the end.
    OperateSectorObject(sop, pp->pang, SO_EMPTY, SO_EMPTY);
    pp->cursectnum = sop->op_main_sector;
    clipmove(&pp->posx, &pp->posy, &z, &pp->cursectnum, pp->xvect, pp->yvect, sop->clip_dist, 1024,
             std::abs(z - sop->lowest_floor_z), CLIPMASK_PLAYER);
    OperateSectorObject(sop, pp->pang, pp->posx, pp->posy);
    pp->cursectnum = save_sectnum;
    DoPlayerHorizon(pp);
}

// The outer corners of a rectangle-clipped object, now and unturned; the level set-up made sure of four.
void RectCorners(const SECTOR_OBJECT* sop, std::int32_t* x, std::int32_t* y, std::int32_t* ox,
                 std::int32_t* oy) {
    // k counts every wall of the object, including those skipped, because the offset arrays are
    // indexed in that order. The pivot minus an offset gives the corner as it stood unturned.
    int count = 0, k = 0;
    for (int s = 0; s < MAX_SO_SECTOR && sop->sector_ptrs[s]; ++s) {
        const sectortype& sec = *sop->sector_ptrs[s];
        for (std::int16_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w, ++k) {
            if (!(wall[w].extra & WALL_CORNER_EXTRA) || (wall[w].extra & WALL_CORNER_SKIP) || count == 4)
                continue;
            x[count] = wall[w].x, y[count] = wall[w].y;
            ox[count] = sop->pivot_x - sop->wall_x_offset[k];
            oy[count] = sop->pivot_y - sop->wall_y_offset[k];
            ++count;
        }
    }
}

// A crash at speed harms what the vehicle hit and shakes the view; any crash over the stop speed stops it.
void TankCrash(PLAYER* pp, bool hit_known, std::int32_t x0, std::int32_t y0) {
    SECTOR_OBJECT* sop = pp->sop;
    std::int32_t s = DriveSpeed(pp);
    if (s > CRASH_HIT_SPEED) {
        std::int16_t centre = static_cast<std::int16_t>(sop->centre_sprite - sprite);
        // When the clip reported what it hit, that value is already in the centre sprite's ret.
        // The slide is computed from the velocity here because DriveStop may clear it below.
        if (hit_known) {
            VehicleMoveHit(centre);
            pp->slide_xvect = -pp->xvect * 2;
            pp->slide_yvect = -pp->yvect * 2;
        } else {
            std::int16_t hitsect, hitwall, hitsprite;
            std::int32_t hx, hy, hz;
            // A rectangle clip only says that it was blocked, so a ray from the middle of the
            // front edge finds what is there. Hits 800 units away or more are ignored.
            hitscan(x0, y0, sector[pp->cursectnum].floorz - 0xA00, pp->cursectnum,
                    (Cos(pp->pang) * 256) >> 14, (Sin(pp->pang) * 256) >> 14, 0, &hitsect, &hitwall,
                    &hitsprite, &hx, &hy, &hz, CLIPMASK_PLAYER);
            if (FindDistance2D(hx - x0, hy - y0) < 800) {
                // Encoded like a clip result, so VehicleMoveHit can read both: wall 12 becomes
                // 0x800C, and a hit on neither wall nor sprite becomes 0.
                CentreUser(sop)->ret = hitwall >= 0     ? hitwall + 0x8000
                                       : hitsprite >= 0 ? hitsprite + 0xC000
                                                        : 0;
                VehicleMoveHit(centre);
            }
        }
        if (!(sop->flags & SOBJ_NO_QUAKE)) SetPlayerQuake(pp);
    }
    // Between the two limits the tank stops without doing harm; at 12000 or below it keeps its
    // velocity and can go on pressing along the obstacle.
    if (s > CRASH_STOP_SPEED) DriveStop(pp);
}

void DoPlayerMoveTank(PLAYER* pp) {
    if (Prediction) return;
    SECTOR_OBJECT* sop = pp->sop;
    DriveStart(pp);
    NoteMotion(pp);
    DriveVelocity(pp, 0xD000, 1);
    pp->lastcursectnum = pp->cursectnum;
    std::int32_t z = pp->posz + 0xA00;
    std::int32_t x[4], y[4], ox[4], oy[4];
    bool rect = sop->flags & SOBJ_RECT_CLIP;
    // The corners are read from the walls, so this must come before OperateSectorObject moves
    // them.
    if (rect) RectCorners(sop, x, y, ox, oy);
    std::int16_t save_sectnum = pp->cursectnum;
    OperateSectorObject(sop, pp->pang, SO_EMPTY, SO_EMPTY);
    pp->cursectnum = sop->op_main_sector;
    std::int32_t floor_dist = std::abs(z - sop->lowest_floor_z);
    std::int16_t save_cstat = pp->SpriteP->cstat;
    // The driver's own sprite must not block the vehicle he moves; its cstat is restored on both
    // paths before a crash is handled.
    pp->SpriteP->cstat &= ~0x1;
    if (rect) {
        // Turn, move and crush work on the same corner arrays in this order, so that crushing
        // looks at the area the tank has reached.
        DoPlayerTurnTankRect(pp, x, y, ox, oy);
        bool moved = RectClipMove(pp, x, y);
        DriveCrush(pp, x, y);
        pp->SpriteP->cstat = save_cstat;
        if (!moved) TankCrash(pp, false, (x[0] + x[1]) / 2, (y[0] + y[1]) / 2);
    } else {
        DoPlayerTurnTank(pp, z, floor_dist);
        // An object with a clip_dist is clipped as one circle of that size; one without goes
        // through MultiClipMove. A non-zero result means it hit something.
        std::int32_t ret = sop->clip_dist
                               ? clipmove(&pp->posx, &pp->posy, &z, &pp->cursectnum, pp->xvect, pp->yvect,
                                          sop->clip_dist, 1024, floor_dist, CLIPMASK_PLAYER)
                               : MultiClipMove(pp, z, floor_dist);
        CentreUser(sop)->ret = ret;
        pp->SpriteP->cstat = save_cstat;
        if (ret) TankCrash(pp, true, 0, 0);
    }
    OperateSectorObject(sop, pp->pang, pp->posx, pp->posy);
    pp->cursectnum = save_sectnum;
    DoPlayerHorizon(pp);
    // Comes last so the treads take the speed left after a crash.
    DoTankTreads(pp);
}

void DoPlayerMoveTurret(PLAYER* pp) {
    SECTOR_OBJECT* sop = pp->sop;
    DriveRunKey(pp);
    DoPlayerTurnTurret(pp);
    if (pp->xvect || pp->yvect)
        pp->Flags |= PLF_MOVED;
    else
        pp->Flags &= ~PLF_MOVED;
    // The pivot is passed as the new position, so the object turns in place. Turrets also run
    // during prediction, which the tank and boat skip.
    OperateSectorObject(sop, pp->pang, sop->pivot_x, sop->pivot_y);
    DoPlayerHorizon(pp);
}

// One tic of driving: the use key gets out, a broken object throws the driver out, a remote driver
// moves the object from where he stands.
void DoPlayerOperate(PLAYER* pp, void (*move)(PLAYER*)) {
    if (pp->input.bits & SK_OPERATE) {
        if (pp->KeyPressFlags & SK_OPERATE) {
            pp->KeyPressFlags &= ~SK_OPERATE;
            DoPlayerStopOperate(pp);
            return;
        }
    } else
        pp->KeyPressFlags |= SK_OPERATE;
    if (Broken(pp->sop)) {
        DoPlayerStopOperate(pp);
        return;
    }
    // Must be saved before RemoteToPlayer overwrites it: it is the sector of the driver's body,
    // while the swapped-in one belongs to the vehicle.
    std::int16_t save_sectnum = pp->cursectnum;
    // For a remote driver the player's fields stand for the vehicle during move, which therefore
    // needs no special case. Afterwards they are stored again and the body returns to its spot.
    if (pp->sop_remote) RemoteToPlayer(pp);
    move(pp);
    if (pp->sop_remote) {
        PlayerToRemote(pp);
        PlayerRemoteReset(pp, save_sectnum);
    }
}

bool InQuad(const spritetype& sp, const std::int32_t* x, const std::int32_t* y) {
    return testpointinquad(sp.x, sp.y, x, y);
}

void KillCrushed(std::int16_t i) {
    // The sprite leaves the queue before its slot is freed, so the queue does not keep an index
    // that may be reused.
    SpriteQueueDelete(i);
    KillSprite(i);
}

void ShredActor(std::int16_t i) {
    // With shrapnel spawned the actor is only marked to go; otherwise it is removed at once.
    if (SpawnShrap(i, -99))
        SetSuicide(i);
    else
        KillSprite(i);
}

// Living players and enemies are left to DriveCrush's own loops. Z grows downward, so z < crush_z
// means the sprite is above the crushing height. sp must be an element of sprite[], as its index
// comes from its address.
bool CrushSkips(const spritetype& sp, std::int32_t crush_z) {
    const USER* u = User[&sp - sprite];
    bool living =
        (sp.extra & SPRX_PLAYER_OR_ENEMY) && !(u && (u->Flags & UF_DEAD)) && !(sp.extra & SPRX_BREAKABLE);
    return sp.statnum == STAT_MISSILE || sp.picnum == ST1 || living || (sp.cstat & 0x8000) ||
           sp.statnum > 47 || sp.z < crush_z;
}

} // namespace

void PlaySOsound(std::int16_t sectnum, std::int16_t sound_type) {
    for (std::int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i]) {
        if (sprite[i].statnum != STAT_SOUND_SPOT) continue;
        // Each spot is stopped before the new sound is matched, so the idle and moving sounds do
        // not overlap.
        DoSoundSpotStopSound(sprite[i].lotag);
        DoSoundSpotMatch(sprite[i].lotag, sound_type);
    }
}

void StopSOsound(std::int16_t sectnum) {
    for (std::int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i])
        if (sprite[i].statnum == STAT_SOUND_SPOT) DoSoundSpotStopSound(sprite[i].lotag);
}

void DoPlayerOperateMatch(PLAYER* pp, bool starting) {
    const SECTOR_OBJECT* sop = pp->sop;
    for (std::int16_t i = headspritesect[sop->mid_sector]; i >= 0; i = nextspritesect[i]) {
        const spritetype& sp = sprite[i];
        if (sp.statnum != STAT_ST1 || sp.hitag != 147) continue;
        if (starting) {
            // A sprite with xvel 20 triggers match 20 on getting in and, if bit 0x80 of extra is
            // set, 21 on getting out. Only the first such sprite in the sector is used.
            if (sp.xvel) DoMatchEverything(pp, sp.xvel, -1);
        } else if ((sp.extra & 0x80) && sp.xvel)
            DoMatchEverything(pp, static_cast<std::int16_t>(sp.xvel + 1), -1);
        return;
    }
}

void DoPlayerBeginOperate(PLAYER* pp) {
    SECTOR_OBJECT* sop = PlayerOnObject(pp->cursectnum);
    // An object has one controller at a time, and a remote-only one cannot be entered by standing
    // on it.
    if (!sop || sop->controller || (sop->flags & SOBJ_REMOTE_ONLY)) return;
    if (!RepairObject(pp, sop)) return;
    pp->sop_control = pp->sop = sop;
    sop->controller = pp->SpriteP;
    PlaceAtPivot(pp, sop);
    BeginDriveMode(pp, sop);
}

void DoPlayerBeginRemoteOperate(PLAYER* pp, SECTOR_OBJECT* sop) {
    pp->sop_control = pp->sop = pp->sop_remote = sop;
    sop->controller = pp->SpriteP;
    if (!RepairObject(pp, sop)) {
        // A refused drive leaves no link behind, so the object stays free for everyone.
        sop->controller = nullptr;
        pp->sop_control = pp->sop = pp->sop_remote = nullptr;
        return;
    }
    // Kept because PlaceAtPivot moves the player into the vehicle's sector, while his body must
    // return to this one.
    std::int16_t save_sectnum = pp->cursectnum;
    PlaceAtPivot(pp, sop);
    // The pivot position must be stored as the vehicle's state before PlayerRemoteReset sends the
    // player's fields back to the control spot.
    PlayerToRemote(pp);
    PlayerRemoteInit(pp);
    BeginDriveMode(pp, sop);
    PlayerRemoteReset(pp, save_sectnum);
}

void DoPlayerStopOperate(PLAYER* pp) {
    SECTOR_OBJECT* sop = pp->sop;
    pp->Flags &= ~(PLF_WEAPON_DOWN | PLF_MOVED);
    // Zeroed before DoTankTreads below, which then sets the treads' speed to 0.
    ZeroMotion(pp);
    if (sop) {
        DoTankTreads(pp);
        DoPlayerOperateMatch(pp, false);
        StopSOsound(sop->mid_sector);
        if (pp->sop_remote) {
            // A remote driver ends up facing the way the spot's sprite points if bit 0x40 is set,
            // otherwise towards the vehicle. The old angle is set as well so the view does not
            // swing round.
            std::int16_t ang =
                (pp->remote_sprite->extra & 0x40)
                    ? pp->remote_sprite->ang
                    : static_cast<std::int16_t>(getangle(sop->pivot_x - pp->posx, sop->pivot_y - pp->posy));
            pp->oang = pp->pang = ang;
        }
    }
    if (pp->sop_control) pp->sop_control->controller = nullptr;
    // Cleared only now, since the treads, the match and the sound stop above still read pp->sop.
    pp->sop_control = pp->sop_riding = pp->sop_remote = pp->sop = nullptr;
    DoPlayerBeginRun(pp);
}

void DoPlayerOperateTurret(PLAYER* pp) {
    DoPlayerOperate(pp, DoPlayerMoveTurret);
}
void DoPlayerOperateTank(PLAYER* pp) {
    DoPlayerOperate(pp, DoPlayerMoveTank);
}
void DoPlayerOperateBoat(PLAYER* pp) {
    DoPlayerOperate(pp, DoPlayerMoveBoat);
}

void DoTankTreads(PLAYER* pp) {
    const SECTOR_OBJECT* sop = pp->sop;
    if (Prediction || !sop) return;
    std::int16_t speed = static_cast<std::int16_t>(DriveSpeed(pp));
    // The velocity projected on the heading; a negative value means the tank is backing up.
    bool reverse = mulscale16(pp->xvect, Cos(pp->pang)) + mulscale16(pp->yvect, Sin(pp->pang)) < 0;
    for (int s = 0; s < MAX_SO_SECTOR && sop->sector_ptrs[s]; ++s)
        for (std::int16_t i = headspritesect[sop->sector_ptrs[s] - sector]; i >= 0; i = nextspritesect[i]) {
            spritetype& sp = sprite[i];
            if (!(sp.extra & SPRX_TREAD) || sp.statnum < 87 || sp.statnum > 89) continue;
            // The bit records which way a tread now faces, so it is turned half a circle once per
            // change of direction and not on every tic.
            if (reverse != ((sp.extra & SPRX_TREAD_REVERSE) != 0)) {
                sp.extra ^= SPRX_TREAD_REVERSE;
                sp.ang = static_cast<std::int16_t>((sp.ang + 1024) & 2047);
            }
            sp.xvel = speed;
        }
}

void DriveCrush(PLAYER* pp, const std::int32_t* x, const std::int32_t* y) {
    SECTOR_OBJECT* sop = pp->sop_control;
    if (!sop || MoveSkip4 == 0) return;
    // Turning on the spot sweeps the corners round and crushes as well, so input without movement
    // is enough.
    if (!(pp->Flags & PLF_MOVED) && !pp->input.angvel) return;
    std::int32_t crush_z = sop->crush_z;
    for (std::int16_t i = headspritesect[sop->op_main_sector], next; i >= 0; i = next) {
        // The next index is read first because a removed sprite leaves the list; the loops below
        // do the same.
        next = nextspritesect[i];
        const spritetype& sp = sprite[i];
        if (!InQuad(sp, x, y)) continue;
        if ((sp.extra & SPRX_BREAKABLE) && HitBreakSprite(i, 0)) continue;
        if (CrushSkips(sp, crush_z)) continue;
        KillCrushed(i);
    }
    std::int32_t speed = DriveSpeed(pp);
    for (std::int16_t i = headspritestat[STAT_ENEMY], next; i >= 0; i = next) {
        next = nextspritestat[i];
        if (!InQuad(sprite[i], x, y) || sprite[i].z < crush_z) continue;
        // A slow vehicle shoves an enemy along its course at an eighth of its speed, and the enemy
        // lives if it can slide. One that is blocked, or hit at 9000 or more, is counted as a kill
        // and shredded.
        if (speed < CRUSH_PUSH_SPEED) {
            DoActorBeginSlide(i, static_cast<std::int16_t>(getangle(pp->xvect, pp->yvect)),
                              static_cast<std::int16_t>(speed / 8), 5);
            if (DoActorSlide(i)) continue;
        }
        UpdateSinglePlayKills(i);
        ShredActor(i);
    }
    for (std::int16_t i = headspritestat[STAT_DEAD_ACTOR], next; i >= 0; i = next) {
        next = nextspritestat[i];
        if (InQuad(sprite[i], x, y) && sprite[i].z >= crush_z) KillCrushed(i);
    }
    for (std::int16_t stat = STAT_PLAYER0; stat < STAT_PLAYER0 + MAX_QX_PLAYERS; ++stat)
        for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
            next = nextspritestat[i];
            // The driver himself is passed over, as are sprites with no player attached.
            if (i == pp->PlayerSprite || !User[i] || !User[i]->PlayerP) continue;
            if (!InQuad(sprite[i], x, y) || sprite[i].z < crush_z) continue;
            PLAYER* victim = User[i]->PlayerP;
            // Always 100 more than the victim has: a health of 80 gives -180.
            std::int16_t damage = static_cast<std::int16_t>(-(User[i]->Health + 100));
            PlayerDamageSlide(victim, damage, pp->pang);
            PlayerUpdateHealth(victim, damage);
            PlayerCheckDeath(victim, pp->PlayerSprite);
        }
    for (int s = 0; s < MAX_SO_SECTOR && sop->sector_ptrs[s]; ++s)
        for (std::int16_t i = headspritesect[sop->sector_ptrs[s] - sector], next; i >= 0; i = next) {
            next = nextspritesect[i];
            const spritetype& sp = sprite[i];
            // Enemies in the object's own sectors are shredded without the corner test once they
            // are at least 0x2800 below the crushing height.
            if (sp.statnum == STAT_ENEMY && (sp.extra & SPRX_PLAYER_OR_ENEMY) && sp.z >= crush_z + 0x2800)
                ShredActor(i);
        }
}

SYM_CODE(DoPlayerStopOperate);

SYM_CODE(ZeroMotion, StandAtPivotHeight, PlayerToRemote, RemoteToPlayer, PlayerRemoteInit, DriveRunKey,
         DoPlayerTurnBoat, DoPlayerTurnTurret, DriveStart, NoteMotion, DriveStop, DoPlayerMoveBoat,
         DoPlayerMoveTank, DoPlayerMoveTurret, DoPlayerBeginOperate, DoPlayerOperateTurret,
         DoPlayerOperateTank, DoPlayerOperateBoat, DoTankTreads);
