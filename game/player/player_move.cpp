// The motion the movement modes share: turning, velocity and friction, the clipped move, the z range,
// the view pitch, the bobs, the body sprite's placement and the sector bookkeeping.
#include "game/front/text.h"
#include "game/frame/symutil.h"
#include "game/player/player.h"

#include "game/actors/sprite.h"
#include "game/frame/config.h"
#include "game/frame/input.h"
#include "game/frame/qxconfig.h"
#include "game/front/menus.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/warp.h"
#include "utility/control.h"
#include "utility/mathutil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Velocities carry 14 fraction bits, as the >> 14 in the no-clip move shows, so 12800 is about
// 0.78 of a map unit per move.
constexpr std::int32_t STOP_SPEED = 12800;
constexpr std::uint32_t CLIPMASK_PLAYER = 0x10001;
constexpr std::int16_t FAF_PLANE_PIC = 2356, SND_TELEPORT = 207;

// The table holds one full circle of 2048 steps with a peak of 16384, so a product is brought back
// to scale by >> 14. The mask wraps negative angles too.
std::int32_t Sin(std::int32_t a) {
    return sintable[a & 2047];
}
std::int32_t Cos(std::int32_t a) {
    return sintable[(a + 512) & 2047];
}

// clipdist is kept in quarter units, hence the factor 4; a player without a sprite gets 256.
std::int32_t WallDist(const PLAYER* pp) {
    return pp->SpriteP ? pp->SpriteP->clipdist * 4 : 256;
}

bool HasFafPlane(std::int16_t sectnum) {
    // The sign test comes first because a lost sector is -1 and must not index the array.
    return sectnum >= 0 &&
           (sector[sectnum].ceilingpicnum == FAF_PLANE_PIC || sector[sectnum].floorpicnum == FAF_PLANE_PIC);
}

// Input bit edge: true on a press whose KeyPressFlags bit says it was released since it last acted.
bool Pressed(PLAYER* pp, std::uint32_t bit) {
    // KeyPressFlags holds the bit while the key is up. A press spends it, so holding the key acts
    // once, and a release is noticed only when this runs with the key up.
    if (!(pp->input.bits & bit)) {
        pp->KeyPressFlags |= bit;
        return false;
    }
    if (!(pp->KeyPressFlags & bit)) return false;
    pp->KeyPressFlags &= ~bit;
    return true;
}

// A push that fails crushes a living player; false when he is dead afterwards.
bool PushOrCrush(PLAYER* pp, std::int32_t floor_dist, bool* failed) {
    int r = pushmove(&pp->posx, &pp->posy, &pp->posz, &pp->cursectnum, WallDist(pp), pp->ceiling_dist,
                     floor_dist, CLIPMASK_PLAYER);
    *failed = r < 0;
    // A player already dead is not crushed again and still gets true, so his body keeps moving.
    // One who survives the crush also gets true, and *failed tells the caller about the push.
    if (r < 0 && !(pp->Flags & PLF_DEAD)) {
        PlayerCrushed(pp, -1);
        if (pp->Flags & PLF_DEAD) return false;
    }
    return true;
}

void SetBodyAngle(PLAYER* pp) {
    if (pp->SpriteP) pp->SpriteP->ang = pp->pang;
    // The sprite in the linked water sector is left alone while predicting; only the real move
    // turns it.
    if (pp->UnderSpriteP && !Prediction) pp->UnderSpriteP->ang = pp->pang;
}

void AutoRunToggle(PLAYER* pp) {
    if (!Pressed(pp, SK_RUN_LOCK)) return;
    pp->Flags ^= PLF_RUN_LOCK;
    gs.AutoRun = (pp->Flags & PLF_RUN_LOCK) ? 1 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "Run mode %s", (pp->Flags & PLF_RUN_LOCK) ? "ON" : "OFF");
    PutStringInfo(pp, text);
}

void ApplyFriction(PLAYER* pp) {
    // Friction is a 16.16 fraction, and each unit of wading depth takes 100 off it. With friction
    // 53248 and depth 20 the factor is 51248, so a velocity of 38400 becomes 30028. The 64-bit
    // type keeps the product from overflowing.
    std::int64_t f = pp->friction;
    if (pp->WadeDepth) f -= pp->WadeDepth * 100;
    pp->xvect = static_cast<std::int32_t>((pp->xvect * f) >> 16);
    pp->yvect = static_cast<std::int32_t>((pp->yvect * f) >> 16);
    // The averages use the velocity DoPlayerMove saved before it added this tic's input. Flying
    // weighs old and new equally; under water the old one counts double, so changes of course are
    // slower there.
    if (pp->Flags & PLF_FLYING) {
        pp->xvect = (pp->xvect + pp->oxvect) / 2;
        pp->yvect = (pp->yvect + pp->oyvect) / 2;
    } else if (pp->Flags & PLF_UNDER_WATER) {
        pp->xvect = (pp->xvect + 2 * pp->oxvect) / 3;
        pp->yvect = (pp->yvect + 2 * pp->oyvect) / 3;
    }
    // Both parts must be small before either is cleared; otherwise a slow sideways part would
    // vanish and bend the path onto one axis.
    if (std::abs(pp->xvect) < STOP_SPEED && std::abs(pp->yvect) < STOP_SPEED) pp->xvect = pp->yvect = 0;
}

// The clipped move by (xv, yv); false when a crush killed the player.
bool ClippedMove(PLAYER* pp) {
    bool failed;
    // Pushing comes first so that the clip starts from a position free of walls. Its floor
    // distance is 0x1000 shorter than the one the clip uses.
    if (!PushOrCrush(pp, pp->floor_dist - 0x1000, &failed)) return false;
    std::int16_t save_cstat = pp->SpriteP ? pp->SpriteP->cstat : 0;
    // Bit 0x1 makes a sprite block movement. It is cleared during the clip so that the player does
    // not collide with his own body, then the whole cstat is put back.
    if (pp->SpriteP) pp->SpriteP->cstat &= ~1;
    COVERupdatesector(pp->posx, pp->posy, &pp->cursectnum);
    clipmove(&pp->posx, &pp->posy, &pp->posz, &pp->cursectnum, pp->xvect, pp->yvect, WallDist(pp),
             pp->ceiling_dist, pp->floor_dist, CLIPMASK_PLAYER);
    if (pp->SpriteP) pp->SpriteP->cstat = save_cstat;
    // This has to precede the second push, since the clip may have left the sector at -1.
    PlayerCheckValidMove(pp);
    return PushOrCrush(pp, pp->floor_dist - 0x1000, &failed);
}

// Uses the hiz and loz that DoPlayerZrange has just found. Z grows downward, so posz > loz means
// below the floor. A player in none of the listed states gets h = 0 and is left where he is.
void KeepZInStackedSector(PLAYER* pp) {
    if (pp->cursectnum < 0 || !(sector[pp->cursectnum].extra & 0x40)) return;
    std::int32_t h = 0;
    if (pp->Flags & (PLF_JUMPING | PLF_FALLING | PLF_FLYING))
        h = PLAYER_HEIGHT;
    else if (pp->Flags & PLF_UNDER_WATER)
        h = PLAYER_DIVE_HEIGHT;
    if (!h) return;
    if (pp->posz > pp->loz) pp->posz = pp->loz - h;
    if (pp->posz < pp->hiz) pp->posz = pp->hiz + h;
}

} // namespace

void DoPlayerMove(PLAYER* pp) {
    SlipSlope(pp);
    AutoRunToggle(pp);
    DoPlayerTurn(pp);
    // Saved before anything moves him: PlayerCheckValidMove returns to this position, and
    // DoPlayerBob measures the distance walked from it.
    pp->premove_x = pp->posx;
    pp->premove_y = pp->posy;
    pp->premove_z = pp->posz;
    pp->lastcursectnum = pp->cursectnum;
    // Tests the velocity left from the previous tic plus any slope slip, before this tic's input
    // is added.
    if (pp->xvect || pp->yvect)
        pp->Flags |= PLF_MOVED;
    else
        pp->Flags &= ~PLF_MOVED;
    DoPlayerSlide(pp);
    // Must be saved before the input is added, because ApplyFriction blends the new velocity with
    // this one.
    pp->oxvect = pp->xvect;
    pp->oyvect = pp->yvect;
    pp->xvect += pp->input.vel * 384;
    pp->yvect += pp->input.svel * 384;
    ApplyFriction(pp);
    if (pp->SpriteP)
        pp->SpriteP->xvel = static_cast<std::int16_t>(FindDistance2D(pp->xvect, pp->yvect) >> 14);
    if (pp->Flags & PLF_NO_CLIP) {
        pp->posx += pp->xvect >> 14;
        pp->posy += pp->yvect >> 14;
        std::int16_t s = pp->cursectnum;
        // The search works on a copy, so a player flying outside the map keeps his last valid
        // sector instead of -1.
        COVERupdatesector(pp->posx, pp->posy, &s);
        if (s >= 0) pp->cursectnum = s;
    } else if (!ClippedMove(pp))
        return;
    // A player killed in the clipped move has already returned above. After a warp the old
    // position is set to the new one so the view is not interpolated across the jump; prediction
    // warps too but skips this step.
    if (WarpPlane(&pp->posx, &pp->posy, &pp->posz, &pp->cursectnum) && !Prediction) {
        pp->oposx = pp->posx;
        pp->oposy = pp->posy;
        pp->oposz = pp->posz;
        DoPlayerZrange(pp);
        UpdatePlayerSprite(pp);
    }
    // The order matters: the wade depth needs the lo_sectp found here, and the stacked-sector
    // check needs hiz and loz. The new wade depth reaches ApplyFriction on the next move.
    DoPlayerZrange(pp);
    DoPlayerSetWadeDepth(pp);
    DoPlayerHorizon(pp);
    KeepZInStackedSector(pp);
}

void DoPlayerSlide(PLAYER* pp) {
    // A player on a sector object does not slide.
    if ((!pp->slide_xvect && !pp->slide_yvect) || pp->sop) return;
    // Each call keeps 0xd000/65536, or 13/16, of the slide. From 32000 it runs 26000, 21125,
    // 17164, 13945, and the next value, 11330, is under STOP_SPEED and becomes zero if the other
    // axis is small as well.
    pp->slide_xvect = static_cast<std::int32_t>((static_cast<std::int64_t>(pp->slide_xvect) * 0xd000) >> 16);
    pp->slide_yvect = static_cast<std::int32_t>((static_cast<std::int64_t>(pp->slide_yvect) * 0xd000) >> 16);
    if (std::abs(pp->slide_xvect) < STOP_SPEED && std::abs(pp->slide_yvect) < STOP_SPEED)
        pp->slide_xvect = pp->slide_yvect = 0;
    bool failed;
    // Unlike the walking move, a failed push cancels the slide even when the player lives through
    // it.
    if (!PushOrCrush(pp, pp->floor_dist, &failed) || failed) return;
    clipmove(&pp->posx, &pp->posy, &pp->posz, &pp->cursectnum, pp->slide_xvect, pp->slide_yvect, WallDist(pp),
             pp->ceiling_dist, pp->floor_dist, CLIPMASK_PLAYER);
    PlayerCheckValidMove(pp);
    PushOrCrush(pp, pp->floor_dist, &failed);
}

// Undoes a move that ended outside every sector. It relies on the premove position and
// lastcursectnum, so the caller must store those before moving.
void PlayerCheckValidMove(PLAYER* pp) {
    if (pp->cursectnum != -1) return;
    pp->posx = pp->premove_x;
    pp->posy = pp->premove_y;
    pp->posz = pp->premove_z;
    pp->cursectnum = pp->lastcursectnum;
}

void DoPlayerZrange(PLAYER* pp) {
    if (pp->cursectnum < 0) return;
    std::int16_t save_cstat = pp->SpriteP ? pp->SpriteP->cstat : 0;
    if (pp->SpriteP) pp->SpriteP->cstat &= ~1;
    std::int32_t ceilhit, florhit;
    // The probe starts 0x800 below posz and is 8 units narrower than the clip radius. The player's
    // own sprite was made non-blocking above so that it is not found as his floor or ceiling.
    FAFgetzrange(pp->posx, pp->posy, pp->posz + 0x800, pp->cursectnum, &pp->hiz, &ceilhit, &pp->loz, &florhit,
                 WallDist(pp) - 8, CLIPMASK_PLAYER);
    if (pp->SpriteP) pp->SpriteP->cstat = save_cstat;
    pp->hi_sectp = pp->lo_sectp = nullptr;
    pp->hi_sp = pp->lo_sp = nullptr;
    // The top two bits of a hit give its kind and the low 12 its index: 0xC005 is sprite 5 and
    // 0x4003 is sector 3. At most one of each sprite and sector pointer pair is therefore set.
    if ((ceilhit & 0xc000) == 0xc000)
        pp->hi_sp = &sprite[ceilhit & 0xfff];
    else if (ceilhit >= 0)
        pp->hi_sectp = &sector[ceilhit & 0xfff];
    if ((florhit & 0xc000) == 0xc000)
        pp->lo_sp = &sprite[florhit & 0xfff];
    else if (florhit >= 0)
        pp->lo_sectp = &sector[florhit & 0xfff];
    // Standing on this kind of sprite counts as standing on the floor of its sector, but at the
    // sprite's own height, so code that looks at lo_sectp treats it as ground.
    if (pp->lo_sp && pp->lo_sp->statnum == 2 && User[pp->lo_sp - sprite] &&
        User[pp->lo_sp - sprite]->ID == 1095) {
        pp->lo_sectp = &sector[pp->lo_sp->sectnum];
        pp->loz = pp->lo_sp->z;
        pp->lo_sp = nullptr;
    }
}

void DoPlayerSetWadeDepth(PLAYER* pp) {
    // Cleared first, so every early exit leaves the player dry.
    pp->WadeDepth = 0;
    if (!pp->lo_sectp || !(pp->lo_sectp->extra & 0x1)) return;
    SECT_USER* su = SectUser[pp->lo_sectp - sector];
    // The surface lies depth * 256 above the floor. With the floor at 0 and depth 10 it is at
    // -2560: feet at -1000 are in the water, feet at -3000 are not.
    if (su && su->depth && pp->posz + PLAYER_HEIGHT > pp->lo_sectp->floorz - su->depth * 256)
        pp->WadeDepth = su->depth;
}

namespace {

// Moves the player 3/8 of the way to the wanted height above loz on each call. If he is 800 too
// low he rises by 200 + 100 = 300, which smooths steps and changes of stance.
void EaseHeight(PLAYER* pp, std::int32_t height) {
    std::int32_t d = pp->posz - (pp->loz - height);
    pp->posz -= (d >> 2) + (d >> 3);
}

} // namespace

void DoPlayerHeight(PLAYER* pp) {
    EaseHeight(pp, PLAYER_HEIGHT);
}
void DoPlayerCrawlHeight(PLAYER* pp) {
    EaseHeight(pp, PLAYER_CRAWL_HEIGHT);
}

// The signed shortest way from b to a, for angles in 0..2047. For a = 10 and b = 2000 the gap
// exceeds half a circle, so 10 becomes 2058 and the result is 58.
std::int16_t GetDeltaAngle(std::int16_t a, std::int16_t b) {
    std::int32_t x = a, y = b;
    if (std::abs(x - y) > 1024) {
        if (x <= 1024)
            x += 2048;
        else
            y += 2048;
    }
    return static_cast<std::int16_t>(x - y);
}

void DoPlayerTurn(PLAYER* pp) {
    if (!(pp->Flags & PLF_TURNING_AROUND)) {
        if (Pressed(pp, SK_TURN_180)) {
            pp->turn_target = static_cast<std::int16_t>((pp->pang + 1024) & 2047);
            // At exactly half a circle the sign of the difference depends on the starting angle,
            // so the first quarter step is forced positive. That leaves 768, and the later steps
            // keep turning the same way.
            pp->pang = static_cast<std::int16_t>(
                (pp->pang + (std::abs(GetDeltaAngle(pp->turn_target, pp->pang)) >> 2)) & 2047);
            pp->Flags |= PLF_TURNING_AROUND;
        }
    }
    if (pp->Flags & PLF_TURNING_AROUND) {
        // This also runs on the tic the turn begins: from angle 0 to target 1024 the first call
        // goes to 256 and then to 448.
        pp->pang =
            static_cast<std::int16_t>((pp->pang + (GetDeltaAngle(pp->turn_target, pp->pang) >> 2)) & 2047);
        SetBodyAngle(pp);
        // While the turn lasts, the normal turning input is ignored. Once less than 12 remains,
        // the angle snaps to the target, since quarter steps would shrink to nothing before
        // arriving.
        if (std::abs(GetDeltaAngle(pp->turn_target, pp->pang)) >= 12) return;
        pp->pang = pp->turn_target;
        pp->Flags &= ~PLF_TURNING_AROUND;
    }
    std::int16_t a = static_cast<std::int16_t>(pp->input.angvel * 12);
    if (!a) return;
    // The factors together give about 1.4 angle steps per unit of angvel: 32 becomes 384, then
    // 480, then 480 * 3 >> 5 = 45.
    a = static_cast<std::int16_t>(a + (a >> 2));
    pp->pang = static_cast<std::int16_t>((pp->pang + ((a * 3) >> 5)) & 2047);
    SetBodyAngle(pp);
}

// Pushes the player along a sloped floor, at right angles to the sector's first wall, which is the
// slope's hinge. The sign of floorheinum picks the direction. su->speed is a shift count, so a
// larger value pushes less.
void SlipSlope(PLAYER* pp) {
    if (pp->cursectnum < 0) return;
    const sectortype& sec = sector[pp->cursectnum];
    SECT_USER* su = SectUser[pp->cursectnum];
    if (!su || !(su->flags2 & 0x2) || !(sec.floorstat & 0x2)) return;
    const walltype& w = wall[sec.wallptr];
    std::int32_t ang = (getangle(wall[w.point2].x - w.x, wall[w.point2].y - w.y) + 512) & 2047;
    pp->xvect += (Cos(ang) * sec.floorheinum) >> su->speed;
    pp->yvect += (Sin(ang) * sec.floorheinum) >> su->speed;
}

void PlayerAutoLook(PLAYER* pp) {
    if (!(pp->Flags & (PLF_JUMPING | PLF_FALLING | PLF_FLYING | PLF_CLIMBING | PLF_UNDER_WATER)) &&
        pp->cursectnum >= 0 && (sector[pp->cursectnum].floorstat & 0x2)) {
        // Looks 512 units ahead, since 16384 >> 5 is 512, and compares the floor there with the
        // floor underfoot.
        std::int32_t x = pp->posx + (Cos(pp->pang) >> 5), y = pp->posy + (Sin(pp->pang) >> 5);
        std::int16_t s = pp->cursectnum;
        COVERupdatesector(x, y, &s);
        if (s >= 0) {
            std::int32_t k = getflorzofslope(pp->cursectnum, pp->posx, pp->posy);
            std::int32_t j = getflorzofslope(pp->cursectnum, x, y);
            // A neighbouring sector counts only if its floor is within 1024 of this slope carried
            // on; at a larger step the view is left alone. A floor 1024 higher ahead adds 1024 *
            // 160 >> 16 = 2.
            if (s == pp->cursectnum || std::abs(getflorzofslope(s, x, y) - j) <= 1024)
                pp->horizoff += ((k - j) * 160) >> 16;
        }
    }
    // Climbing eases the offset up to 100; otherwise it decays to 0. The extra 1 makes small
    // values move too. On a steady slope that adds 2 per tic, the gain and the decay settle at 6.
    if (pp->Flags & PLF_CLIMBING) {
        if (pp->horizoff < 100) pp->horizoff += ((100 - pp->horizoff) >> 3) + 1;
    } else if (pp->horizoff > 0)
        pp->horizoff -= (pp->horizoff >> 3) + 1;
    else if (pp->horizoff < 0)
        pp->horizoff += ((-pp->horizoff) >> 3) + 1;
}

void DoPlayerHorizon(PLAYER* pp) {
    PlayerAutoLook(pp);
    std::uint32_t bits = pp->input.bits;
    // The view is split in two: horizbase is what the player aims, horizoff what PlayerAutoLook
    // adds. Aiming sets PLF_HORIZON_HELD so the chosen pitch stays put.
    if (pp->input.aimvel) {
        pp->horizbase += pp->input.aimvel;
        pp->Flags |= PLF_HORIZON_HELD | PLF_RECENTRE;
    }
    if (bits & SK_CENTER_VIEW) {
        pp->horizbase = 100;
        pp->horizoff = 0;
        pp->horiz = 100;
    }
    if (bits & (SK_AIM_UP | SK_AIM_DOWN)) {
        pp->Flags |= PLF_HORIZON_HELD | PLF_RECENTRE;
        pp->horizbase += (bits & SK_AIM_DOWN) ? -8 : 8;
    }
    if (bits & (SK_LOOK_UP | SK_LOOK_DOWN)) {
        // Looking, unlike aiming, drops the hold, so the view drifts back once the key is
        // released.
        pp->Flags &= ~PLF_HORIZON_HELD;
        pp->Flags |= PLF_RECENTRE;
        pp->horizbase += (bits & SK_LOOK_DOWN) ? -16 : 16;
    }
    if (!(pp->Flags & PLF_HORIZON_HELD) && !(bits & (SK_LOOK_UP | SK_LOOK_DOWN))) {
        if (pp->horizbase != 100)
            pp->horizbase += 25 - (pp->horizbase >> 2);
        else
            pp->Flags &= ~PLF_RECENTRE;
    }
    // The base is clamped first because the offset's limits depend on it. Their sum then lies
    // within -99..299: with a base of 250 the offset may reach 49.
    pp->horizbase = std::clamp(pp->horizbase, -99, 299);
    pp->horizoff = std::clamp(pp->horizoff, -99 - pp->horizbase, 299 - pp->horizbase);
    pp->horiz = pp->horizbase + pp->horizoff;
}

void DoPlayerBob(PLAYER* pp) {
    std::int32_t d = Distance(pp->posx, pp->posy, pp->premove_x, pp->premove_y);
    // A longer distance is taken for a jump in position rather than a step, and gives no bob.
    if (d > 512) d = 0;
    std::int32_t amount, speed;
    // A distance of 64 gives amount 3 when running and 2 when walking. Standing still makes the
    // amount, and so the offset, zero at once while the phase in bob_ndx is kept.
    if ((pp->input.bits & SK_RUN) || (pp->Flags & PLF_RUN_LOCK)) {
        amount = (12 * (d << 8)) >> 16;
        speed = 26000;
    } else {
        amount = (5 * (d << 9)) >> 16;
        speed = 32000;
    }
    pp->bob_ndx = static_cast<std::int16_t>((pp->bob_ndx + ((d * speed) >> 16)) & 2047);
    pp->bob_offset = ((amount << 8) * Sin(pp->bob_ndx)) >> 14;
}

void DoPlayerBeginRecoil(PLAYER* pp, std::int16_t amount) {
    pp->recoil_amt = amount;
    pp->recoil_speed = 80;
    pp->recoil_ndx = 0;
    pp->recoil_pitch = 0;
    pp->Flags |= PLF_RECOIL;
}

// Bobs only the body sprite, not posz. The phase moves 3 << shift per call, so shift 3 takes about
// 85 calls for a full wave, and the wave peaks at amount.
void DoPlayerSpriteBob(PLAYER* pp, std::int16_t height, std::int16_t amount, std::int16_t shift) {
    pp->bob_height_ndx = static_cast<std::int16_t>((pp->bob_height_ndx + (3 << shift)) & 2047);
    pp->bob_height = static_cast<std::int16_t>((amount * Sin(pp->bob_height_ndx)) >> 14);
    if (pp->SpriteP) pp->SpriteP->z = pp->posz + height + pp->bob_height;
}

void PlayerSectorBound(PLAYER* pp, std::int32_t margin) {
    if (pp->cursectnum < 0) return;
    std::int32_t cz, fz;
    getzsofslope(pp->cursectnum, pp->posx, pp->posy, &cz, &fz);
    // The ceiling is tested last and wins in a low sector: with ceiling 0, floor 400 and margin
    // 256, a posz of 300 goes to 144 and then to 256.
    if (fz - margin < pp->posz) pp->posz = fz - margin;
    if (cz + margin > pp->posz) pp->posz = cz + margin;
}

void DoPlayerSectorUpdatePreMove(PLAYER* pp) {
    std::int16_t s = pp->cursectnum;
    if (s < 0) return;
    if ((sector[s].extra & 0x40) || HasFafPlane(s)) {
        // Stacked sectors can share the same x and y, so height decides between them. If none
        // fits, a search by position alone is tried, and cursectnum is replaced only by a valid
        // sector.
        updatesectorz(pp->posx, pp->posy, pp->posz, &s);
        if (s < 0) {
            s = pp->cursectnum;
            COVERupdatesector(pp->posx, pp->posy, &s);
        }
    }
    if (s >= 0) pp->cursectnum = s;
}

void DoPlayerSectorUpdatePostMove(PLAYER* pp) {
    if (pp->cursectnum < 0) return;
    if (!HasFafPlane(pp->cursectnum)) {
        PlayerSectorBound(pp, 256);
        return;
    }
    std::int16_t old = pp->cursectnum;
    updatesectorz(pp->posx, pp->posy, pp->posz, &pp->cursectnum);
    if (pp->cursectnum >= 0) return;
    pp->cursectnum = old;
    std::int32_t cz, fz;
    getzsofslope(old, pp->posx, pp->posy, &cz, &fz);
    // No sector holds this height, so it is brought between the old sector's floor and ceiling and
    // searched again. Failing that, the old sector is kept, so cursectnum stays valid.
    pp->posz = std::clamp(pp->posz, cz, fz);
    updatesectorz(pp->posx, pp->posy, pp->posz, &pp->cursectnum);
    if (pp->cursectnum < 0) pp->cursectnum = old;
}

void DoPlayerResetMovement(PLAYER* pp) {
    pp->xvect = pp->yvect = pp->oxvect = 0;
    pp->slide_xvect = pp->slide_yvect = 0;
    pp->drive_angvel = pp->drive_oangvel = 0;
    pp->Flags &= ~PLF_MOVED;
}

namespace {

// The jump a teleporter makes is not interpolated.
void SaveBodyPosition(PLAYER* pp) {
    // Must run after the body sprite has been moved, as it copies the sprite's present position
    // into the old one.
    USER* u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
    if (!u) return;
    u->ox = pp->SpriteP->x;
    u->oy = pp->SpriteP->y;
    u->oz = pp->SpriteP->z;
}

// Being in the arrival sector is enough to be crushed, whatever the distance; the arriving
// player's sprite is passed as the cause.
void CrushOthersInSector(PLAYER* pp) {
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
        if (&Player[i] != pp && Player[i].cursectnum == pp->cursectnum)
            PlayerCrushed(&Player[i], pp->PlayerSprite);
}

void ArriveAtMarker(PLAYER* pp, const spritetype* marker) {
    pp->pang = pp->oang = marker->ang;
    pp->posx = pp->oposx = pp->premove_x = marker->x;
    pp->posy = pp->oposy = pp->premove_y = marker->y;
    pp->posz = pp->oposz = marker->z - PLAYER_HEIGHT;
    COVERupdatesector(pp->posx, pp->posy, &pp->cursectnum);
    pp->Flags2 |= PF2_TELEPORTED;
    PlaySound(SND_TELEPORT, &pp->posx, &pp->posy, &pp->posz, V3DF_NONE);
    DoPlayerResetMovement(pp);
    // DoPlayerTeleportPause takes 3 off per call, so 30 holds the player for ten calls.
    if (USER* u = User[pp->PlayerSprite]) u->WaitTics = 30;
    DoPlayerBeginRun(pp);
    // Set after DoPlayerBeginRun so that the pause is the mode that remains.
    pp->DoPlayerAction = DoPlayerTeleportPause;
    NewStateGroup(pp->PlayerSprite, PlayerNinjaActionSet.Stand);
    // The body has to be in place first, because the flash is spawned relative to it.
    UpdatePlayerSprite(pp);
    DoSpawnTeleporterEffect(pp->SpriteP);
    CrushOthersInSector(pp);
}

// The flash at (x, y), at the top of sp plus 0x1000, facing as sp does.
void SpawnTeleporterEffectAt(spritetype* sp, std::int32_t x, std::int32_t y) {
    std::int16_t e =
        SpawnSprite(4, 0, s_TeleportEffect, sp->sectnum, x, y, SpriteTopZ(sp) + 0x1000, sp->ang, 0);
    spritetype* ep = &sprite[e];
    // The spot may lie in another sector than sp, and setsprite puts the effect in the right one.
    setsprite(e, ep->x, ep->y, ep->z);
    ep->shade = -40;
    ep->xrepeat = ep->yrepeat = 42;
    // Clears the bits for blocking movement and hitscans, then makes the sprite wall-aligned and
    // centred on its z.
    ep->cstat = static_cast<std::int16_t>((ep->cstat & ~(0x1 | 0x10 | 0x80 | 0x100)) | 0x10 | 0x80);
}

} // namespace

void DoPlayerWarpTeleporter(PLAYER* pp) {
    const spritetype* marker = Warp(&pp->posx, &pp->posy, &pp->posz, &pp->cursectnum);
    if (!marker) return;
    // A marker with clipdist 1 keeps the position Warp worked out, along with the player's angle
    // and speed. Other markers put him on their own spot, stopped and turned their way.
    if (marker->clipdist == 1) {
        pp->premove_x = pp->oposx = pp->posx;
        pp->premove_y = pp->oposy = pp->posy;
        COVERupdatesector(pp->posx, pp->posy, &pp->cursectnum);
        pp->Flags2 |= PF2_TELEPORTED;
        UpdatePlayerSprite(pp);
    } else
        ArriveAtMarker(pp, marker);
    SaveBodyPosition(pp);
}

void DoPlayerTeleportPause(PLAYER* pp) {
    pp->lastcursectnum = pp->cursectnum;
    USER* u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
    if (u) {
        u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 3);
        if (u->WaitTics > 0) return;
    }
    DoPlayerResetMovement(pp);
    pp->Flags2 &= ~PF2_TELEPORTED;
    DoPlayerBeginRun(pp);
}

void DoSpawnTeleporterEffect(spritetype* sp) {
    SpawnTeleporterEffectAt(sp, sp->x + ((Cos(sp->ang) * 512) >> 14), sp->y + ((Sin(sp->ang) * 512) >> 14));
}

void DoSpawnTeleporterEffectPlace(spritetype* sp) {
    SpawnTeleporterEffectAt(sp, sp->x, sp->y);
}

namespace {

// The map keys' speed step; running makes no difference.
constexpr std::int32_t SCROLL_STEP = 35, SCROLL_MAX = 80;

// Each group of keys has its own input modes in which it is ignored, and opposite keys cancel out.
// Positive s scrolls to the left of the view.
void ScrollKeys(std::int32_t* f, std::int32_t* s) {
    if (!HelpInputMode && !ConInputMode) {
        if (BUTTON(gamefunc_Turn_Left)) *s += SCROLL_STEP;
        if (BUTTON(gamefunc_Turn_Right)) *s -= SCROLL_STEP;
    }
    if (!InputMode && !ConInputMode) {
        if (BUTTON(gamefunc_Strafe_Left)) *s += SCROLL_STEP;
        if (BUTTON(gamefunc_Strafe_Right)) *s -= SCROLL_STEP;
    }
    if (!UsingMenus && !HelpInputMode && !ConInputMode) {
        if (BUTTON(gamefunc_Move_Forward)) *f += SCROLL_STEP;
        if (BUTTON(gamefunc_Move_Backward)) *f -= SCROLL_STEP;
    }
}

} // namespace

void MoveScrollMode2D(PLAYER* pp) {
    CONTROL_AXES info;
    CONTROL_GetInput(&info);
    if (MenuInputMode || UsingMenus) return;
    if (BUTTON(gamefunc_Center_View)) {
        Follow_posx = pp->posx;
        Follow_posy = pp->posy;
    }
    // Acts once per press, as BUTTONHELD is set while the key stays down. The map position
    // restarts at the player on every switch.
    if (BUTTON(gamefunc_Map_Follow_Mode) && !BUTTONHELD(gamefunc_Map_Follow_Mode)) {
        ScrollMode2D ^= 1;
        Follow_posx = pp->posx;
        Follow_posy = pp->posy;
    }
    std::int32_t f = -info.moving >> 6;
    std::int32_t s = BUTTON(gamefunc_Strafe) ? -info.turning >> 6 : 0;
    ScrollKeys(&f, &s);
    f = std::clamp(f, -SCROLL_MAX, SCROLL_MAX);
    s = std::clamp(s, -SCROLL_MAX, SCROLL_MAX);
    // f moves along the player's heading and s at right angles to it. The limit of 80 gives 80 *
    // 16384 >> 9 = 2560 units per call; one key alone gives 1120.
    Follow_posx += ((f * Cos(pp->pang)) >> 9) + ((s * Sin(pp->pang)) >> 9);
    Follow_posy += ((f * Sin(pp->pang)) >> 9) - ((s * Cos(pp->pang)) >> 9);
    Follow_posx = std::clamp(Follow_posx, x_min_bound, x_max_bound);
    Follow_posy = std::clamp(Follow_posy, y_min_bound, y_max_bound);
}

SYM_CODE(SetBodyAngle, AutoRunToggle, ApplyFriction, KeepZInStackedSector, DoPlayerMove, DoPlayerSlide,
         PlayerCheckValidMove, DoPlayerZrange, DoPlayerSetWadeDepth, DoPlayerHeight, DoPlayerCrawlHeight,
         DoPlayerTurn, SlipSlope, PlayerAutoLook, DoPlayerHorizon, DoPlayerBob, DoPlayerSectorUpdatePreMove,
         DoPlayerSectorUpdatePostMove, DoPlayerResetMovement, SaveBodyPosition, CrushOthersInSector,
         DoPlayerWarpTeleporter, DoPlayerTeleportPause, MoveScrollMode2D);
