// Climbing, flying, wading, diving and under water: the ladder, the fly mode, the liquid modes with
// the currents and the sky-pit death, the two ways of diving (a warp between paired sectors, or
// through a room-over-room plane), the diving tint and the air meter.
#include "game/player/player.h"
#include "game/frame/symutil.h"

#include "audio/fx_man.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "game/front/colormap.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/player/inv.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/warp.h"
#include "utility/mathutil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::int16_t LADDER_WALL = 305, STAT_LADDER = 53, STAT_DIVE_SURFACE = 49, STAT_UNDERWATER = 50,
                       STAT_UNDERWATER2 = 51, FAF_PLANE_PIC = 2356;
constexpr std::int16_t SND_SPLASH = 196, SND_BUBBLE = 158, SND_CHOKE = 502, SND_GASP = 476;
constexpr std::uint8_t TINT_DIVE = 210;
// In a Build clip mask the low 16 bits are tested against walls and the high 16 against sprites,
// so this stops the player at both when their blocking bit is set.
constexpr std::uint32_t CLIPMASK_PLAYER = 0x10001;

// A full turn is 2048 units. The mask wraps sums past the end and also negative angles, so callers
// may add or subtract without wrapping first.
std::int32_t Sin(std::int32_t a) {
    return sintable[a & 2047];
}
std::int32_t Cos(std::int32_t a) {
    return sintable[(a + 512) & 2047];
}

bool Held(const PLAYER* pp, std::uint32_t bit) {
    return pp->input.bits & bit;
}
// A set bit in KeyPressFlags means the key has been seen up since its last use. The first call
// with the key down returns true and clears the bit; further calls return false until one sees the
// key released. A second test of the same key in one tic therefore fails.
bool Pressed(PLAYER* pp, std::uint32_t bit) {
    if (!(pp->input.bits & bit)) {
        pp->KeyPressFlags |= bit;
        return false;
    }
    if (!(pp->KeyPressFlags & bit)) return false;
    pp->KeyPressFlags &= ~bit;
    return true;
}

USER* BodyUser(const PLAYER* pp) {
    return pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
}
void BodyGroup(PLAYER* pp, STATE_GROUP* g) {
    if (pp->PlayerSprite >= 0 && g) NewStateGroup(pp->PlayerSprite, g);
}
bool BodyShows(const PLAYER* pp, const STATE_GROUP* g) {
    USER* u = BodyUser(pp);
    return u && u->Rot == g;
}
// Bits are cleared before they are set, so a bit passed in both masks ends up set.
void BodyCstat(PLAYER* pp, std::uint16_t set, std::uint16_t clear) {
    if (!pp->SpriteP) return;
    pp->SpriteP->cstat &= ~clear;
    pp->SpriteP->cstat |= set;
}

bool UnderWaterSector(std::int16_t s) {
    return s >= 0 && (sector[s].extra & (0x100 | 0x200));
}
bool HasFafPlane(std::int16_t s) {
    return s >= 0 && (sector[s].ceilingpicnum == FAF_PLANE_PIC || sector[s].floorpicnum == FAF_PLANE_PIC);
}
std::int32_t WallDist(const PLAYER* pp) {
    return pp->SpriteP ? pp->SpriteP->clipdist * 4 : 256;
}

void SoundAtPlayer(std::int16_t num, PLAYER* pp) {
    PlaySound(num, &pp->posx, &pp->posy, &pp->posz, V3DF_NONE);
}
void Speech(std::int16_t num, PLAYER* pp) {
    PlayerSound(num, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN, pp);
}

// Reverb belongs to the one listener, so a player who is not being viewed changes neither the
// sound nor his stored level.
void Echo(PLAYER* pp, std::int16_t level) {
    if (pp != &Player[screenpeek]) return;
    COVER_SetReverb(level);
    pp->ReverbLevel = level;
}

// The flame field holds a sprite index while the player burns. Writing a negative value after the
// kill keeps the next call, which wading makes each tic, from killing that index again.
void PutOutFire(PLAYER* pp) {
    USER* u = BodyUser(pp);
    if (Prediction || !u || u->flame < 0) return;
    SetSuicide(u->flame);
    u->flame = -2;
}
void WadeFireOut(PLAYER* pp) {
    if (pp->WadeDepth > 20) PutOutFire(pp);
}

// The count is renewed only when it has run out or another kind of print was active, so repeated
// calls in water do not restart it.
void WetFootprints(PLAYER* pp) {
    if (pp->FootprintsLeft <= 0 || FootMode != 0) {
        pp->FootprintsLeft = static_cast<std::int16_t>(RandomRange(10) + 3);
        FootMode = 0;
    }
}

void BobOff(PLAYER* pp) {
    pp->bob_height = 0;
    pp->bob_height_ndx = 0;
}

// The velocity step of the climb: the ground's, with the climb's friction.
void ClimbVelocity(PLAYER* pp) {
    pp->xvect += pp->input.vel * 384;
    pp->yvect += pp->input.svel * 384;
    // The product is taken in 64 bits before the shift back. The factor 0xb000 / 65536 is 0.6875:
    // from rest, an input of 100 adds 38400 and leaves 26400.
    pp->xvect = static_cast<std::int32_t>((static_cast<std::int64_t>(pp->xvect) * 0xb000) >> 16);
    pp->yvect = static_cast<std::int32_t>((static_cast<std::int64_t>(pp->yvect) * 0xb000) >> 16);
    // Both axes must be slow before either is zeroed; cutting them one by one would bend a
    // diagonal movement towards an axis.
    if (std::abs(pp->xvect) < 12800 && std::abs(pp->yvect) < 12800) pp->xvect = pp->yvect = 0;
}

// This is the sign of the dot product of velocity and facing, in 64 bits because the products can
// pass 32. Standing still gives 0 and so does not count as backward.
bool MovesBackward(const PLAYER* pp) {
    return ((pp->xvect * static_cast<std::int64_t>(Cos(pp->pang))) >> 16) +
               ((pp->yvect * static_cast<std::int64_t>(Sin(pp->pang))) >> 16) <
           0;
}

// The ladder position from its marker.
void TakeLadderMarker(PLAYER* pp, const spritetype* m) {
    // The player faces against the marker's angle: a marker at 512 turns him to 1536. The climbing
    // spot lies about 500 units from the marker along the marker's own angle, since 5 * 100 is
    // scaled by a cosine whose full size is 16384.
    pp->ladder_ang = static_cast<std::int16_t>((m->ang + 1024) & 2047);
    pp->ladder_x = m->x + 5 * ((100 * Cos(m->ang)) >> 14);
    pp->ladder_y = m->y + 5 * ((100 * Sin(m->ang)) >> 14);
    pp->pang = pp->ladder_ang;
}

// One side probe of the ladder test; the wall it found in *wall_found.
bool LadderSide(PLAYER* pp, std::int16_t ang, std::int16_t* wall_found) {
    std::int16_t nsect, nwall, nsprite;
    std::int32_t ndist;
    neartag(pp->posx, pp->posy, pp->posz, pp->cursectnum, ang, &nsect, &nwall, &nsprite, &ndist, 600, 1);
    // The wall must carry the ladder tag and be at least 100 units away, so a player pressed
    // against it fails the probe.
    if (nwall < 0 || wall[nwall].lotag != LADDER_WALL || ndist < 100) return false;
    std::int16_t hitsect, hitwall, hitsprite;
    std::int32_t hx, hy, hz;
    // The tag search alone does not tell whether something stands in between, so a level ray is
    // shot the same way. A blocking sprite fails the probe unless it is wall-aligned, and so does
    // a wall without the ladder tag.
    FAFhitscan(pp->posx, pp->posy, pp->posz, pp->cursectnum, Cos(ang), Sin(ang), 0, &hitsect, &hitwall,
               &hitsprite, &hx, &hy, &hz, 0x41000040);
    if (hitsprite >= 0 && (sprite[hitsprite].cstat & 0x1) && !(sprite[hitsprite].cstat & 0x10)) return false;
    if (hitwall >= 0 && wall[hitwall].lotag != LADDER_WALL) return false;
    *wall_found = nwall;
    return true;
}

// The player was moved through a plane, or found in another sector by height, while climbing.
void ClimbFindLadderAgain(PLAYER* pp) {
    std::int16_t nsect, nwall, nsprite;
    std::int32_t ndist;
    neartag(pp->posx, pp->posy, pp->posz, pp->cursectnum, pp->pang, &nsect, &nwall, &nsprite, &ndist, 800, 1);
    // With no wall found, the old ladder sector and position stay in force and the climb goes on
    // with them.
    if (nwall < 0) return;
    pp->ladder_sect = wall[nwall].nextsector;
    if (spritetype* m = pp->SpriteP ? FindNearSprite(pp->SpriteP, STAT_LADDER) : nullptr)
        TakeLadderMarker(pp, m);
}

// The sector can change in two ways: by height alone, where the position stays, or by a warp,
// which moves the position too. Either one makes the stored ladder data stale, so both end in a
// new search.
void ClimbPlanes(PLAYER* pp) {
    if (!HasFafPlane(pp->cursectnum)) return;
    std::int16_t s = pp->cursectnum;
    updatesectorz(pp->posx, pp->posy, pp->posz, &s);
    bool moved = false;
    if (s >= 0 && s != pp->cursectnum) {
        pp->cursectnum = s;
        moved = true;
    }
    if (WarpPlane(&pp->posx, &pp->posy, &pp->posz, &pp->cursectnum)) {
        if (!Prediction) {
            // Old and new position are made equal after the warp, so that nothing blending the two
            // draws a slide across the map. The height limits must then be taken afresh before the
            // sprite is updated.
            pp->oposx = pp->posx;
            pp->oposy = pp->posy;
            pp->oposz = pp->posz;
            DoPlayerZrange(pp);
            UpdatePlayerSprite(pp);
        }
        moved = true;
    }
    if (moved) ClimbFindLadderAgain(pp);
}

// This ends the climb but chooses no new action; the callers follow it with a jump or a run. Bit
// 0x80 of cstat is Build's real-centred flag.
void LeaveLadder(PLAYER* pp) {
    pp->Flags &= ~(PLF_CLIMBING | PLF_WEAPON_DOWN);
    BodyCstat(pp, 0, 0x80);
}

// The pushes around a current's move; false when a crush ended it.
bool CurrentPush(PLAYER* pp) {
    // A negative result from pushmove means the player could not be freed from what he is stuck
    // in. That crushes him, but not a second time if he is already dead.
    int r = pushmove(&pp->posx, &pp->posy, &pp->posz, &pp->cursectnum, WallDist(pp), pp->ceiling_dist,
                     pp->floor_dist, CLIPMASK_PLAYER);
    if (r >= 0) return true;
    if (!(pp->Flags & PLF_DEAD)) PlayerCrushed(pp, -1);
    return false;
}

// The marker of a dive pair: the first sprite of the list standing in a sector with the extra bit
// and the pair number.
spritetype* PairMarker(std::int16_t stat, std::uint16_t extra, std::int16_t number) {
    for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
        std::int16_t s = sprite[i].sectnum;
        // Sprites of one list can stand in unlike sectors, so the sector bit is tested before the
        // number. A sector without a user record cannot match.
        if (s < 0 || !(sector[s].extra & extra)) continue;
        if (SectUser[s] && SectUser[s]->number == number) return &sprite[i];
    }
    return nullptr;
}

// The pair number comes from the sector the player is in now, so this must run before he is moved.
// Both pointers are set only on true; on false a message has been shown and one or both may be
// null or unset.
bool PairMarkers(PLAYER* pp, spritetype** surface, spritetype** under) {
    SECT_USER* su = pp->cursectnum >= 0 ? SectUser[pp->cursectnum] : nullptr;
    if (!su) {
        PutStringInfo(pp, "This water has no pair");
        return false;
    }
    *surface = PairMarker(STAT_DIVE_SURFACE, 0x80, su->number);
    *under = PairMarker(STAT_UNDERWATER, 0x100, su->number);
    if (!*surface || !*under) {
        char text[48];
        std::snprintf(text, sizeof text, "Dive pair %d lacks a marker", su->number);
        PutStringInfo(pp, text);
        return false;
    }
    return true;
}

// The overlap search for a warp; false (with a message) when more than two sectors hold the point.
bool OverlapForWarp(PLAYER* pp, std::int16_t* over, std::int16_t* under) {
    if (GetOverlapSector(pp->posx, pp->posy, over, under) <= 2) return true;
    PutStringInfo(pp, "The water here overlaps too much");
    return false;
}

void KeepOldPosition(PLAYER* pp) {
    pp->oposx = pp->posx;
    pp->oposy = pp->posy;
    pp->oposz = pp->posz;
}

// Leaving the water, the part both ways of surfacing share.
void StopDiveBegin(PLAYER* pp) {
    if (!NoMeters) SetRedrawScreen(pp);
    // The voice still playing is cut first, so that the gasp does not sound over it.
    if (pp->Talking && pp->TalkVoice > 0 && FX_SoundActive(pp->TalkVoice)) FX_StopSound(pp->TalkVoice);
    pp->Talking = 0;
    Speech(SND_GASP, pp);
    pp->bob_height = 0;
}
void StopDiveEnd(PLAYER* pp) {
    // The flags must go before the palette calls: DoPlayerDivePalette reads them, and with the
    // water flag still set it would put the tint back on.
    pp->Flags &= ~(PLF_UNDER_WATER | PLF_IN_LAVA);
    DoPlayerDivePalette(pp);
    DoPlayerNightVisionPalette(pp);
    BodyCstat(pp, 0, 0x80);
    Echo(pp, 0);
}

void DiveSettings(PLAYER* pp) {
    pp->friction = 0xc000;
    pp->ceiling_dist = 0x1600;
    pp->floor_dist = 0x1200;
}

void Bubbles(PLAYER* pp) {
    if (Prediction || !pp->SpriteP) return;
    // The masked and shifted random value runs from 0 to 1023, so 64 is one chance in 16. Vertical
    // movement gets the first roll and sideways movement a second one if that fails. A motionless
    // player gets no roll and no bubbles.
    bool rise = pp->z_speed && ((krand() & 0x7fff) >> 5) < 64;
    if (!rise && !((pp->xvect || pp->yvect) && ((krand() & 0x7fff) >> 5) < 64)) return;
    SoundAtPlayer(SND_BUBBLE, pp);
    std::int16_t b = SpawnBubble(pp->PlayerSprite);
    USER* u = BodyUser(pp);
    if (b < 0 || !u) return;
    // Half a turn is added, so the new bubble is pushed 192 units against its own angle.
    std::int16_t a = static_cast<std::int16_t>((sprite[b].ang + 1024) & 2047);
    move_sprite(b, (192 * Cos(a)) >> 14, (192 * Sin(a)) >> 14, 0, u->ceiling_dist, u->floor_dist, 0, 3);
}

void DiveBob(PLAYER* pp) {
    bool moving = pp->xvect || pp->yvect || pp->z_speed;
    // While the player moves, the bob is dropped only once its height is within 256 of zero. Until
    // then it keeps running, which avoids a visible jump.
    if (moving && std::abs(pp->bob_height) < 256)
        BobOff(pp);
    else
        DoPlayerSpriteBob(pp, PLAYER_DIVE_HEIGHT, 0x800, 3);
    // Heights grow downward in Build, so this is the floor side. The phase is mirrored about the
    // quarter turn, which keeps its sine but reverses its direction: 200 becomes 2872 & 2047 =
    // 824. The ceiling case below comes to the same mirror.
    if (pp->posz + pp->bob_height >= pp->loz - PLAYER_DIVE_HEIGHT) {
        pp->bob_height_ndx = static_cast<std::int16_t>((3072 - pp->bob_height_ndx) & 2047);
        DoPlayerSpriteBob(pp, PLAYER_DIVE_HEIGHT, 0x800, 3);
    }
    if (pp->posz + pp->bob_height < pp->hiz + pp->ceiling_dist) {
        pp->bob_height_ndx = static_cast<std::int16_t>((1024 - pp->bob_height_ndx) & 2047);
        DoPlayerSpriteBob(pp, PLAYER_DIVE_HEIGHT, 0x800, 3);
    }
}

// The tint both the diving and the night-vision palettes end with.
void ApplyBrightness() {
    setbrightness(static_cast<std::uint8_t>(gs.Brightness), palette);
    setbrightness(static_cast<std::uint8_t>(gs.Brightness), palette_data);
}

} // namespace

void RemoveTint(PLAYER* pp) {
    set_pal(palette_data);
    // 768 bytes are 256 colours of three bytes each. The working palette and the shade table are
    // both reset, because a tint left in either would still show.
    std::memcpy(pp->temp_pal, palette_data, 768);
    if (palookup[0]) std::memcpy(palookup[0], DefaultPalette, sizeof DefaultPalette);
    ApplyBrightness();
    // A zero amount also ends a fade that was under way; otherwise it would go on from the
    // restored colours.
    pp->FadeAmt = 0;
}

// Four tests must pass: a ladder wall within 1792 straight ahead, no backward movement, a clear
// ladder on both sides of the view, and a marker nearby. The player's fields are written only
// after the last one, so a false result leaves him unchanged.
bool PlayerOnLadder(PLAYER* pp) {
    if (Prediction || pp->cursectnum < 0 || !pp->SpriteP) return false;
    std::int16_t nsect, nwall, nsprite;
    std::int32_t ndist;
    neartag(pp->posx, pp->posy, pp->posz, pp->cursectnum, pp->pang, &nsect, &nwall, &nsprite, &ndist, 1792,
            1);
    if (nwall < 0 || wall[nwall].lotag != LADDER_WALL) return false;
    if (MovesBackward(pp)) return false;
    std::int16_t side = -1;
    // The two probes lie 30 units, about 5 degrees, to each side, so a glance at the ladder's edge
    // is not enough. The wall kept in side is the one from the second probe.
    for (std::int16_t d : {30, -30})
        if (!LadderSide(pp, static_cast<std::int16_t>((pp->pang + d) & 2047), &side)) return false;
    spritetype* m = FindNearSprite(pp->SpriteP, STAT_LADDER);
    if (!m) return false;
    pp->ladder_sect = wall[side].nextsector;
    TakeLadderMarker(pp, m);
    return true;
}

// Forward speed is turned into height: the horizontal velocity never moves the player here, its
// length only sets how far he goes up or down. The three passes towards the ladder spot are the
// sole sideways movement apart from a plane warp.
void DoPlayerClimb(PLAYER* pp) {
    if (Prediction) return;
    ClimbVelocity(pp);
    // The length has no sign, so the next line adds it: positive climbs, negative descends.
    std::int32_t v = FindDistance2D(pp->xvect, pp->yvect) >> 9;
    if (MovesBackward(pp)) v = -v;
    if (Pressed(pp, SK_RUN_LOCK)) {
        pp->Flags ^= PLF_RUN_LOCK;
        gs.AutoRun = (pp->Flags & PLF_RUN_LOCK) ? 1 : 0;
        PutStringInfo(pp, (pp->Flags & PLF_RUN_LOCK) ? "Run mode ON" : "Run mode OFF");
    }
    // The key is tested as held, not as newly pressed, so a jump key that is already down lets go
    // of the ladder at once.
    if (Held(pp, SK_JUMP)) {
        LeaveLadder(pp);
        DoPlayerBeginJump(pp);
        return;
    }
    if (v != 0) {
        // Three passes of up to 8 units bring each axis at most 24 units closer per tic. The
        // helper snaps to the target within 8, so it cannot swing back and forth around it.
        for (int i = 0; i < 3; ++i) {
            auto toward = [](std::int32_t& p, std::int32_t target) {
                if (std::abs(p - target) <= 8)
                    p = target;
                else
                    p += p < target ? 8 : -8;
            };
            toward(pp->posx, pp->ladder_x);
            toward(pp->posy, pp->ladder_y);
        }
        // The sideways shift can change what lies above and below, and the limits hiz and loz are
        // used just after this.
        DoPlayerZrange(pp);
    }
    // A wall with nothing behind it has a next sector of -1. The climb then has no ledge to step
    // onto and is bounded by the ceiling alone.
    bool ladder = pp->ladder_sect >= 0 && pp->ladder_sect < numsectors;
    if (v > 0) {
        // Up is towards smaller z. The shift makes the movement go in steps of 8: v = 50 gives 3 *
        // 8 = 24, and a v below 16 gives none.
        pp->posz -= (v >> 4) * 8;
        if (pp->posz < pp->hiz) {
            pp->posz = pp->hiz;
            BodyGroup(pp, &sg_PlayerNinjaClimb);
        }
        if (pp->posz < pp->hiz + 0x400 && ladder) {
            pp->posz = sector[pp->ladder_sect].ceilingz + 0x400;
            BodyGroup(pp, &sg_PlayerNinjaClimb);
        }
        // Once the player is more than 0x600 above the floor behind the ladder, he is thrown off
        // with an upward speed of 1100, which carries him over the ledge.
        if (ladder && pp->posz < sector[pp->ladder_sect].floorz - 0x600) {
            pp->jump_speed = -1100;
            LeaveLadder(pp);
            DoPlayerBeginForceJump(pp);
        }
    } else if (v < 0) {
        pp->posz += ((-v) >> 4) * 8;
        // The descent ends 0x3e00 above the floor. The player is put exactly there, so that
        // running starts from a fixed height.
        if (pp->posz > pp->loz - 0x3e00) {
            pp->posz = pp->loz - 0x3e00;
            LeaveLadder(pp);
            DoPlayerBeginRun(pp);
            return;
        }
    } else {
        BodyGroup(pp, &sg_PlayerNinjaClimb);
    }
    if (pp->SpriteP) {
        pp->SpriteP->z = pp->posz + PLAYER_HEIGHT;
        // Build keeps sprites in lists by sector, so the body has to be relinked when the player's
        // sector differs from its own.
        if (pp->cursectnum >= 0 && pp->SpriteP->sectnum != pp->cursectnum)
            changespritesect(pp->PlayerSprite, pp->cursectnum);
    }
    DoPlayerHorizon(pp);
    ClimbPlanes(pp);
}

void DoPlayerBeginFly(PLAYER* pp) {
    pp->friction = 0xda00;
    pp->floor_dist = 0x1c00;
    pp->ceiling_dist = 0xa00;
    pp->DoPlayerAction = DoPlayerFly;
    // Flight starts with an upward kick, equal to the limit that DoPlayerFly sets on rising speed.
    pp->z_speed = -2560;
    pp->jump_speed = 0;
    pp->bob_height = 0;
    pp->bob_height_ndx = 1024;
    pp->Flags &= ~(PLF_JUMPING | PLF_FALLING | PLF_FLYING | PLF_CRAWLING);
    pp->Flags |= PLF_FLYING;
    BodyGroup(pp, &sg_PlayerNinjaFly);
}

void DoPlayerFly(PLAYER* pp) {
    // Flying into water hands over to the dive. The warpless start is the right one, as the player
    // is already in the underwater sector.
    if (UnderWaterSector(pp->cursectnum)) {
        DoPlayerBeginDiveNoWarp(pp);
        return;
    }
    if (Held(pp, SK_CRAWL)) pp->z_speed = std::min(pp->z_speed + 1000, 2560);
    if (Held(pp, SK_JUMP)) pp->z_speed = std::max(pp->z_speed - 1000, -2560);
    // The factor 58000 / 65536, about 0.885, slows the drift when no key is held. It also applies
    // after the cap, so a fall held at 2560 moves 2265 units a tic.
    pp->z_speed = static_cast<std::int32_t>((static_cast<std::int64_t>(pp->z_speed) * 58000) >> 16);
    pp->posz += pp->z_speed;
    if (pp->posz < pp->hiz + 0x1400) {
        pp->posz = pp->hiz + 0x1400;
        pp->z_speed = 0;
    }
    // The floor limit is applied last, so in a gap lower than 0x1400 + 0x4600 it wins over the
    // ceiling limit.
    if (pp->posz > pp->loz - 0x4600) {
        pp->posz = pp->loz - 0x4600;
        pp->z_speed = 0;
    }
    if (PlayerFlyKey(pp)) {
        BobOff(pp);
        pp->Flags &= ~PLF_FLYING;
        DoPlayerBeginFall(pp);
        DoPlayerFall(pp);
        return;
    }
    DoPlayerMove(pp);
}

bool DoPlayerTestPlaxDeath(PLAYER* pp) {
    // Bit 0 of floorstat is Build's parallax bit: the floor below is drawn as sky, and reaching it
    // counts as a fatal fall.
    if (!pp->lo_sectp || !(pp->lo_sectp->floorstat & 0x1)) return false;
    PlayerCrushed(pp, -1);
    return true;
}

void DoPlayerBeginWade(PLAYER* pp) {
    if (DoPlayerTestPlaxDeath(pp)) return;
    pp->friction = 50000;
    pp->floor_dist = 0x1c00;
    pp->ceiling_dist = 0x400;
    pp->DoPlayerAction = DoPlayerWade;
    pp->Flags &= ~(PLF_JUMPING | PLF_FALLING | PLF_CRAWLING);
    WadeFireOut(pp);
    if (pp->jump_speed > 100) SpawnSplash(pp->PlayerSprite);
    // A slow landing stops here. From 1300 up the speed is kept, and PlayerCanDive reads any speed
    // above 0 as a wish to dive, so a hard fall goes straight on under deep water.
    if (pp->jump_speed > 0 && pp->jump_speed < 1300) pp->jump_speed = 0;
    BodyGroup(pp, PlayerNinjaActionSet.Run);
}

namespace {

bool WadeFalls(PLAYER* pp) {
    // More than 0x5600 between the player and the floor, as when stepping off an underwater edge,
    // is too much for wading. The fall starts at 256 and runs its first step in the same tic.
    if (std::abs(pp->posz - pp->loz) <= 0x5600) return false;
    pp->jump_speed = 256;
    DoPlayerBeginFall(pp);
    DoPlayerFall(pp);
    return true;
}

} // namespace

// Each action that takes over returns at once, so one tic never runs two modes after a key has
// chosen one. Movement comes after the keys, and the depth is looked at last, since the move may
// have led out of the water.
void DoPlayerWade(PLAYER* pp) {
    WadeFireOut(pp);
    if (DebugOperate) {
        if (Held(pp, SK_OPERATE)) {
            // The press is used up only in a sector with bit 0x2, so a player can hold the key and
            // have it act when he walks into one.
            if ((pp->KeyPressFlags & SK_OPERATE) && pp->cursectnum >= 0 &&
                (sector[pp->cursectnum].extra & 0x2)) {
                pp->KeyPressFlags &= ~SK_OPERATE;
                DoPlayerBeginOperate(pp);
                BobOff(pp);
                return;
            }
        } else
            pp->KeyPressFlags |= SK_OPERATE;
    }
    if ((DoPlayerTestCrawl(pp) || Held(pp, SK_CRAWL)) && pp->WadeDepth <= 30) {
        DoPlayerBeginCrawl(pp);
        return;
    }
    if (Pressed(pp, SK_JUMP)) {
        DoPlayerBeginJump(pp);
        BobOff(pp);
        return;
    }
    if (PlayerFlyKey(pp)) {
        DoPlayerBeginFly(pp);
        BobOff(pp);
        return;
    }
    if (PlayerOnLadder(pp)) {
        DoPlayerBeginClimb(pp);
        return;
    }
    if (pp->lo_sectp && (pp->lo_sectp->extra & 0x8)) DoPlayerCurrent(pp);
    DoPlayerMove(pp);
    STATE_GROUP* g = (pp->Flags & PLF_MOVED) ? PlayerNinjaActionSet.Run : PlayerNinjaActionSet.Stand;
    // The group is set only when it differs, so a running animation is not set anew each tic.
    if (!BodyShows(pp, g)) BodyGroup(pp, g);
    if (WadeFalls(pp)) return;
    // True may mean that the dive has already begun and changed the action, so nothing of the wade
    // may follow.
    if (PlayerCanDive(pp)) {
        BobOff(pp);
        return;
    }
    if (WadeFalls(pp)) {
        BobOff(pp);
        return;
    }
    DoPlayerBob(pp);
    DoPlayerHeight(pp);
    if (!pp->WadeDepth) DoPlayerBeginRun(pp);
}

void DoPlayerCurrent(PLAYER* pp) {
    SECT_USER* su = pp->cursectnum >= 0 ? SectUser[pp->cursectnum] : nullptr;
    if (!su) return;
    // With clipmove's 14-bit fraction this is 3/16 of a map unit per unit of speed: speed 16 along
    // the x axis gives 49152, or 3 units.
    std::int32_t xv = (Cos(su->ang) * su->speed * 3) >> 4;
    std::int32_t yv = (Sin(su->ang) * su->speed * 3) >> 4;
    // The player is freed from walls before the current moves him and again afterwards. If the
    // first push crushes him, the move is left out.
    if (!CurrentPush(pp)) return;
    clipmove(&pp->posx, &pp->posy, &pp->posz, &pp->cursectnum, xv, yv, WallDist(pp), pp->ceiling_dist,
             pp->floor_dist, CLIPMASK_PLAYER);
    PlayerCheckValidMove(pp);
    CurrentPush(pp);
}

// Besides answering, a true result renews the wet footprints.
bool PlayerInDiveArea(PLAYER* pp) {
    if (!pp->lo_sectp || pp->cursectnum < 0 || !(sector[pp->cursectnum].extra & 0x80)) return false;
    WetFootprints(pp);
    return true;
}

bool PlayerCanDive(PLAYER* pp) {
    if (Prediction) return false;
    if (!(Held(pp, SK_CRAWL) || pp->jump_speed > 0) || !PlayerInDiveArea(pp)) return false;
    // Each tic with the wish to dive sinks the player by 0x1400. True is returned even before he
    // is deep enough, which keeps the wade from lifting him back in the meantime.
    pp->z_speed = 0x1400;
    pp->posz += 0x1400;
    pp->jump_speed = 0;
    // The dive starts when the player is closer to the floor than the water depth plus 0x200. At a
    // depth of 30 that is 7680 + 512 = 8192 units.
    if (pp->posz > pp->loz - pp->WadeDepth * 256 - 0x200) DoPlayerBeginDive(pp);
    return true;
}

bool PlayerCanDiveNoWarp(PLAYER* pp) {
    if (Prediction || pp->jump_speed <= 1400 || !HasFafPlane(pp->cursectnum) || !pp->SpriteP) return false;
    std::int16_t s = pp->cursectnum;
    // The sector is looked up at the bottom of the body, so the change comes when the feet pass
    // the plane and not when the eyes do.
    updatesectorz(pp->SpriteP->x, pp->SpriteP->y, SpriteBottomZ(pp->SpriteP), &s);
    if (!UnderWaterSector(s)) return false;
    pp->cursectnum = s;
    pp->posz = sector[s].ceilingz + 0x1400;
    pp->z_speed = 0x1400;
    pp->jump_speed = 0;
    SoundAtPlayer(SND_SPLASH, pp);
    DoPlayerBeginDiveNoWarp(pp);
    return true;
}

void DoPlayerBeginDive(PLAYER* pp) {
    if (Prediction) return;
    // The place is saved because a warp can fail for want of a pair or through overlap; the player
    // then stays as he was, still wading.
    std::int32_t x = pp->posx, y = pp->posy, z = pp->posz;
    std::int16_t s = pp->cursectnum;
    // The splash must come before the warp, while the body still stands at the surface.
    SpawnSplash(pp->PlayerSprite);
    if (!DoPlayerWarpToUnderwater(pp)) {
        pp->posx = x;
        pp->posy = y;
        pp->posz = z;
        pp->cursectnum = s;
        return;
    }
    pp->BloodyWeapon = 0;
    pp->Flags |= PLF_UNDER_WATER;
    DoPlayerDivePalette(pp);
    DoPlayerNightVisionPalette(pp);
    Echo(pp, 140);
    OperateTripTrigger(pp);
    DiveSettings(pp);
    pp->Flags &= ~(PLF_JUMPING | PLF_FALLING | PLF_CROUCH_LOCK | PLF_CRAWLING);
    BodyCstat(pp, 0x80, 0);
    pp->DoPlayerAction = DoPlayerDive;
    // The air lasts 480 dive steps at 3 per step. With the damage counter at 0, the first harm
    // comes as soon as the air falls below zero.
    pp->DiveTics = 1440;
    pp->DiveDamageTics = 0;
    DoPlayerMove(pp);
    BodyGroup(pp, PlayerNinjaActionSet.Dive);
    DoPlayerDive(pp);
}

void DoPlayerBeginDiveNoWarp(PLAYER* pp) {
    if (Prediction || !UnderWaterSector(pp->cursectnum)) return;
    pp->BloodyWeapon = 0;
    Echo(pp, 140);
    WetFootprints(pp);
    // Of the two bits masked here, 0x400 must be set and 0x800 clear for the sector to count as
    // lava. This comes before the palette calls, since lava gets no diving tint.
    if (pp->lo_sectp && (pp->lo_sectp->extra & (0x400 | 0x800)) == 0x400) {
        pp->Flags |= PLF_IN_LAVA;
        // From zero the first lava step already brings the counter below zero, so the burn starts
        // without delay.
        if (USER* u = BodyUser(pp)) u->Counter3 = 0;
    }
    pp->Flags |= PLF_UNDER_WATER;
    DoPlayerDivePalette(pp);
    DoPlayerNightVisionPalette(pp);
    DiveSettings(pp);
    pp->Flags &= ~(PLF_JUMPING | PLF_FALLING);
    BodyCstat(pp, 0x80, 0);
    pp->DoPlayerAction = DoPlayerDive;
    pp->z_speed = 0;
    pp->DiveTics = 1440;
    pp->DiveDamageTics = 0;
    DoPlayerMove(pp);
    BodyGroup(pp, PlayerNinjaActionSet.Dive);
    DoPlayerDive(pp);
}

void DoPlayerDive(PLAYER* pp) {
    // The player may have left the water since the last tic, for instance by moving sideways into
    // a dry sector.
    if (!UnderWaterSector(pp->cursectnum)) {
        DoPlayerStopDiveNoWarp(pp);
        DoPlayerBeginRun(pp);
        return;
    }
    pp->DiveTics = static_cast<std::int16_t>(pp->DiveTics - 3);
    if (pp->DiveTics < 0) {
        pp->DiveDamageTics = static_cast<std::int16_t>(pp->DiveDamageTics - 3);
        if (pp->DiveDamageTics < 0) {
            // From 50 at 3 per step the counter drops below zero on the 17th step, so choking
            // hurts once every 17 steps.
            pp->DiveDamageTics = 50;
            Speech(SND_CHOKE, pp);
            PlayerUpdateHealth(pp, static_cast<std::int16_t>(-(3 + (RandomRange(1792) >> 8))));
            if (PlayerCheckDeath(pp, -1)) return;
        }
    }
    if (pp->lo_sectp && (pp->lo_sectp->extra & 0x8)) DoPlayerCurrent(pp);
    if (pp->Flags & PLF_IN_LAVA) {
        if (USER* u = BodyUser(pp)) {
            // The lava countdown: the sector damage's own one is cleared each tic outside damaging sectors.
            u->Counter3 = static_cast<std::int16_t>(u->Counter3 - 3);
            if (u->Counter3 < 0) {
                // From 30 it takes 11 steps to fall below zero again, with 40 points of health
                // lost each time.
                u->Counter3 = 30;
                PlayerUpdateHealth(pp, -40);
                if (PlayerCheckDeath(pp, -1)) return;
            }
        }
    }
    if (Held(pp, SK_CRAWL)) pp->z_speed = std::min(pp->z_speed + 600, 1700);
    if (Held(pp, SK_JUMP)) pp->z_speed = std::max(pp->z_speed - 600, -1700);
    pp->z_speed = static_cast<std::int32_t>((static_cast<std::int64_t>(pp->z_speed) * 58000) >> 16);
    // The shift rounds negative values down, so a slow rise would never fade out: -8 * 58000 >> 16
    // is -8 again. The cut-off brings it to rest.
    if (std::abs(pp->z_speed) < 16) pp->z_speed = 0;
    pp->posz += pp->z_speed;
    const sectortype& sec = sector[pp->cursectnum];
    // This is the way out through a room-over-room plane. A rising player close below the ceiling
    // is tested 0x800 above it, and he leaves only if a sector without water is found there.
    if (pp->z_speed < 0 && HasFafPlane(pp->cursectnum) && pp->posz < sec.ceilingz + 0xa00) {
        std::int16_t s = pp->cursectnum;
        updatesectorz(pp->posx, pp->posy, sec.ceilingz - 0x800, &s);
        if (s >= 0 && !UnderWaterSector(s)) {
            pp->posz = sec.ceilingz - 0x800;
            pp->cursectnum = s;
            DoPlayerStopDiveNoWarp(pp);
            DoPlayerBeginRun(pp);
            return;
        }
    }
    SECT_USER* su = SectUser[pp->cursectnum];
    // The solid-ceiling flag 0x100 of the record's flag word is bit 0 of its second byte.
    if (su && (su->number == 0 || (su->flags2 & 0x1))) {
        if (pp->posz < pp->hiz + pp->ceiling_dist) pp->posz = pp->hiz + pp->ceiling_dist;
    } else if (pp->posz < pp->hiz + 0x400 && !pp->hi_sp) {
        // Without a surface to come out at, the player is held 0x400 below the ceiling and the
        // warp is tried again on later tics.
        if (DoPlayerStopDive(pp)) return;
        pp->posz = pp->hiz + 0x400;
    }
    if (pp->posz > pp->loz - PLAYER_DIVE_HEIGHT) pp->posz = pp->loz - PLAYER_DIVE_HEIGHT;
    DiveBob(pp);
    DoPlayerMove(pp);
    Bubbles(pp);
}

void DoPlayerStopDiveNoWarp(PLAYER* pp) {
    if (Prediction) return;
    StopDiveBegin(pp);
    StopDiveEnd(pp);
    DoPlayerZrange(pp);
}

bool DoPlayerStopDive(PLAYER* pp) {
    if (Prediction) return false;
    // The warp comes first because it alone can fail; until it succeeds nothing of the dive is
    // undone.
    if (!DoPlayerWarpToSurface(pp)) return false;
    StopDiveBegin(pp);
    DoPlayerBeginWade(pp);
    StopDiveEnd(pp);
    return true;
}

bool DoPlayerWarpToUnderwater(PLAYER* pp) {
    if (Prediction) return false;
    spritetype *surface, *under;
    if (!PairMarkers(pp, &surface, &under)) return false;
    // The offset from the marker is kept: with markers at 1000 and 9000, a player at 1200 arrives
    // at 9200.
    std::int32_t x = under->x - (surface->x - pp->posx);
    std::int32_t y = under->y - (surface->y - pp->posy);
    std::int16_t over_s = surface->sectnum, under_s = under->sectnum;
    std::int32_t ox = pp->posx, oy = pp->posy;
    pp->posx = x;
    pp->posy = y;
    // The search fills in both sectors, starting from those of the markers. If it fails, the
    // position must be put back, as it was already moved for the search.
    if (!OverlapForWarp(pp, &over_s, &under_s)) {
        pp->posx = ox;
        pp->posy = oy;
        return false;
    }
    // The lower of two sectors is the water. When a single sector holds the point, the search
    // returns it as the upper one and sets the lower to -1.
    pp->cursectnum = under_s >= 0 ? under_s : over_s;
    pp->posz = sector[under->sectnum].ceilingz + 0x600;
    KeepOldPosition(pp);
    DoPlayerZrange(pp);
    return true;
}

bool DoPlayerWarpToSurface(PLAYER* pp) {
    if (Prediction) return false;
    SECT_USER* su = pp->cursectnum >= 0 ? SectUser[pp->cursectnum] : nullptr;
    if (!su) return false;
    // The markers are looked up directly, without the messages of the way down, because a diver at
    // the ceiling can come here tic after tic.
    spritetype* under = PairMarker(STAT_UNDERWATER, 0x100, su->number);
    spritetype* surface = PairMarker(STAT_DIVE_SURFACE, 0x80, su->number);
    if (!under || !surface) return false;
    std::int16_t over_s = surface->sectnum, under_s = under->sectnum;
    std::int32_t ox = pp->posx, oy = pp->posy;
    pp->posx = surface->x - (under->x - pp->posx);
    pp->posy = surface->y - (under->y - pp->posy);
    if (!OverlapForWarp(pp, &over_s, &under_s)) {
        pp->posx = ox;
        pp->posy = oy;
        return false;
    }
    pp->cursectnum = over_s;
    pp->posz = sector[surface->sectnum].floorz - 0x200;
    // The order matters: the limits and the depth must be those of the new sector before the
    // player is raised by the depth, and the old position is copied only after that.
    DoPlayerZrange(pp);
    DoPlayerSetWadeDepth(pp);
    pp->posz -= pp->WadeDepth * 256;
    KeepOldPosition(pp);
    return true;
}

namespace {

// The sectors that hold the point, in search order: the two given first, then the fallback.
std::int16_t Collect(std::int32_t x, std::int32_t y, std::int16_t over, std::int16_t under, bool by_markers,
                     std::int16_t found[3]) {
    std::int16_t n = 0;
    auto take = [&](std::int16_t s) {
        // Three places are enough, because the callers need to know only that there are more than
        // two. A sector already out of range is skipped before the point test.
        if (n < 3 && s >= 0 && s < numsectors && inside(x, y, s) == 1) found[n++] = s;
    };
    take(over);
    take(under);
    // One hit among the given sectors ends the search, so the fallback runs only when neither
    // holds the point.
    if (n) return n;
    if (!by_markers) {
        for (std::int16_t s = 0; s < numsectors; ++s)
            take(s);
        return n;
    }
    for (std::int16_t i = headspritestat[STAT_DIVE_SURFACE]; i >= 0; i = nextspritestat[i])
        take(sprite[i].sectnum);
    for (std::int16_t stat : {STAT_UNDERWATER, STAT_UNDERWATER2})
        for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
            if (sprite[i].lotag) take(sprite[i].sectnum);
    return n;
}

bool MarkerMethod(std::int16_t s) {
    return s >= 0 && s < numsectors && SectUser[s] && SectUser[s]->number >= 30000;
}

std::int16_t Overlap(std::int32_t x, std::int32_t y, std::int16_t* over, std::int16_t* under,
                     bool by_markers) {
    std::int16_t found[3];
    std::int16_t n = Collect(x, y, *over, *under, by_markers, found);
    // No sector at all under the point ends the program; callers therefore never see a count of 0.
    if (n == 0) {
        TerminateGame();
        std::printf("GetOverlapSector x = %d, y = %d, over %d, under %d\n", x, y, *over, *under);
        qxexit(1);
    }
    // Here both sector numbers are left as the caller gave them, and he must check the count
    // before using them.
    if (n > 2) return n;
    if (n == 2) {
        // The larger floor height is the deeper one: with floors at 8192 and 40960, the second is
        // the underwater sector.
        bool first_under = sector[found[0]].floorz > sector[found[1]].floorz;
        *under = first_under ? found[0] : found[1];
        *over = first_under ? found[1] : found[0];
    } else {
        *over = found[0];
        *under = -1;
    }
    return n;
}

} // namespace

std::int16_t GetOverlapSector(std::int32_t x, std::int32_t y, std::int16_t* over, std::int16_t* under) {
    // Pair numbers from 30000 up limit the fallback search to sectors with markers, instead of
    // going through the whole map.
    if (MarkerMethod(*over) || MarkerMethod(*under)) return GetOverlapSector2(x, y, over, under);
    return Overlap(x, y, over, under, false);
}

std::int16_t GetOverlapSector2(std::int32_t x, std::int32_t y, std::int16_t* over, std::int16_t* under) {
    return Overlap(x, y, over, under, true);
}

void DoPlayerDivePalette(PLAYER* pp) {
    if (pp != &Player[screenpeek]) return;
    if ((pp->DeathType == 5 || (pp->Flags & PLF_UNDER_WATER)) && !(pp->Flags & PLF_IN_LAVA))
        SetFadeAmt(pp, -1005, TINT_DIVE);
    else if (pp->FlashColor == TINT_DIVE)
        RemoveTint(pp);
}

void DoPlayerDiveMeter(PLAYER* pp) {
    if (NoMeters || pp != &Player[myconnectindex] || !(pp->Flags & (PLF_UNDER_WATER | PLF_IN_LAVA))) return;
    // Full air gives 1440 / 48 = 30 steps. Below 48 the result is 0 and the meter disappears,
    // shortly before the air itself runs out.
    std::int16_t n = static_cast<std::int16_t>(pp->DiveTics / 48);
    if (n <= 0) return;
    std::int32_t y = numplayers <= 1 ? 10 : numplayers <= 4 ? 20 : 30;
    // The colour changes at 12 steps and again at 6. The picture number counts down from 5406, so
    // full air shows 5376.
    std::uint8_t colour = n > 12 ? 22 : n > 6 ? 20 : 25;
    rotatesprite(208 << 16, y << 16, 65536, 0, 5408, 1, 1, 10, 0, 0, xdim - 1, ydim - 1);
    rotatesprite(265 << 16, y << 16, 65536, 0, static_cast<std::int16_t>(5406 - n), 1, colour, 10, 0, 0,
                 xdim - 1, ydim - 1);
}

SYM_CODE(PutOutFire, WadeFireOut, WetFootprints, BobOff, ClimbVelocity, ClimbFindLadderAgain, ClimbPlanes,
         LeaveLadder, KeepOldPosition, StopDiveBegin, StopDiveEnd, DiveSettings, Bubbles, DiveBob, RemoveTint,
         DoPlayerClimb, DoPlayerBeginFly, DoPlayerFly, DoPlayerBeginWade, DoPlayerWade, DoPlayerCurrent,
         DoPlayerBeginDive, DoPlayerBeginDiveNoWarp, DoPlayerDive, DoPlayerStopDiveNoWarp,
         DoPlayerDivePalette, DoPlayerDiveMeter);
