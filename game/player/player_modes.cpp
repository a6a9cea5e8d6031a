// The ground movement modes: run (the hub every other mode starts from), crawl, jump, forced jump and
// fall, with the routines that start them.
#include "game/player/player.h"
#include "game/frame/symutil.h"

#include "audio/fx_man.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"
#include "game/world/track.h"
#include "game/world/warp.h"

#include <cstdlib>

namespace {

// Friction of the upright and crawling modes; jump and fall use the walking value too, so leaving
// the ground does not change it.
constexpr std::int32_t FRICTION_WALK = 50000, FRICTION_CRAWL = 0xb000;
// Must stay above the 4000 at which FallDamage takes all health, or a fall could never reach that
// case.
constexpr std::int32_t MAX_FALL_SPEED = 4100;
constexpr std::int16_t SND_LAND = 57, SND_SPLASH = 196, SND_FALL_HURT = 257, SND_FALL_SCREAM = 266;

// Input bit edge, as the movement core's: the KeyPressFlags bit marks a release since it last acted.
bool Pressed(PLAYER* pp, std::uint32_t bit) {
    // A release arms the bit and the first press seen afterwards uses it up, so a key held over
    // many tics yields true once. The bit only gets armed in tics where something polls this key.
    if (!(pp->input.bits & bit)) {
        pp->KeyPressFlags |= bit;
        return false;
    }
    if (!(pp->KeyPressFlags & bit)) return false;
    pp->KeyPressFlags &= ~bit;
    return true;
}

// For modes that do not act on a key but must still notice its release. Without it, a jump key let
// go and pressed again in mid-air would still look like the old press after landing and be
// ignored.
void ReleaseSetsFlag(PLAYER* pp, std::uint32_t bit) {
    if (!(pp->input.bits & bit)) pp->KeyPressFlags |= bit;
}

bool Held(const PLAYER* pp, std::uint32_t bit) {
    return pp->input.bits & bit;
}

void SoundAtPlayer(std::int16_t num, PLAYER* pp) {
    PlaySound(num, &pp->posx, &pp->posy, &pp->posz, V3DF_NONE);
}
void Speech(std::int16_t num, PLAYER* pp) {
    PlayerSound(num, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN, pp);
}

// Null when the player has no body sprite, so callers have to test the result.
USER* BodyUser(const PLAYER* pp) {
    return pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
}

bool BodyShows(const PLAYER* pp, const STATE_GROUP* g) {
    USER* u = BodyUser(pp);
    return u && u->Rot == g;
}

void BodyGroup(PLAYER* pp, STATE_GROUP* g) {
    if (pp->PlayerSprite >= 0) NewStateGroup(pp->PlayerSprite, g);
}

bool DiveSector(const PLAYER* pp) {
    return pp->cursectnum >= 0 && (sector[pp->cursectnum].extra & (0x100 | 0x200));
}
bool ZPlacedSector(std::int16_t s) {
    return s >= 0 && (sector[s].extra & 0x40);
}
bool HasFafPlane(std::int16_t s) {
    return s >= 0 && (sector[s].ceilingpicnum == 2356 || sector[s].floorpicnum == 2356);
}

// The group is set only when it differs, so an animation already showing is not set again every
// tic.
void RunOrStandGroup(PLAYER* pp) {
    STATE_GROUP* g = (pp->Flags & PLF_MOVED) ? PlayerNinjaActionSet.Run : PlayerNinjaActionSet.Stand;
    if (!BodyShows(pp, g)) BodyGroup(pp, g);
}

void Operate(PLAYER* pp) {
    // Using things changes the world as well as the player, so it is skipped while Prediction is
    // set.
    if (!DebugOperate || (pp->Flags & PLF_DEAD) || Prediction || pp->cursectnum < 0) return;
    if (!Held(pp, SK_OPERATE)) {
        pp->KeyPressFlags |= SK_OPERATE;
        return;
    }
    // Unlike Pressed, this leaves the bit armed until something is really operated. A player can
    // hold the key, walk into a control sector and have it take effect there.
    if (!(pp->KeyPressFlags & SK_OPERATE)) return;
    if (pp->sop) { // an object without a driving mode (track 90 to 95) is let go by the use key
        pp->KeyPressFlags &= ~SK_OPERATE;
        DoPlayerStopOperate(pp);
        return;
    }
    const sectortype& sec = sector[pp->cursectnum];
    if (sec.extra & 0x2) {
        pp->KeyPressFlags &= ~SK_OPERATE;
        DoPlayerBeginOperate(pp);
    } else if ((sec.extra & 0x4000) && pp->SpriteP) {
        spritetype* sp = FindNearSprite(pp->SpriteP, STAT_REMOTE_CONTROL);
        // The object's index is the second byte of zvel: 0x0305 gives 3. Without a sprite the
        // index is MAX_SECTOR_OBJECTS, and the range test below must come before SectorObject is
        // read.
        int object = sp ? (sp->zvel >> 8) & 0xff : MAX_SECTOR_OBJECTS;
        if (sp && sp->xvel == 0 && object < MAX_SECTOR_OBJECTS && SO_IN_USE(SectorObject[object])) {
            pp->remote_sprite = sp;
            pp->KeyPressFlags &= ~SK_OPERATE;
            DoPlayerBeginRemoteOperate(pp, &SectorObject[object]);
        }
    }
}

// One sub-step of the jump; true when the jump ended in it.
bool JumpSubStep(PLAYER* pp) {
    // While the key is held, gravity is cancelled in advance, so the climb keeps its speed for up
    // to jump_count sub-steps. From 12, at three sub-steps a tic, a held key buys four more tics
    // of full-speed rise.
    if (Held(pp, SK_JUMP) && pp->jump_count > 0) {
        pp->jump_count--;
        pp->jump_speed -= PlayerGravity;
    }
    pp->jump_speed += PlayerGravity;
    // Z grows downwards, so a negative speed rises and a positive one means the top is passed.
    // From -650 with gravity 24 and no key held, 27 sub-steps rise (the last at -2) and the 28th,
    // at 22, turns into the fall.
    if (pp->jump_speed > 0) {
        DoPlayerBeginFall(pp);
        DoPlayerFall(pp);
        return true;
    }
    pp->posz += pp->jump_speed;
    if (pp->posz < pp->hiz + 0x400) {
        pp->posz = pp->hiz + 0x400;
        // Bumping the ceiling turns the upward speed into an equal downward one, which the fall
        // then starts with.
        pp->jump_speed = -pp->jump_speed;
        DoPlayerBeginFall(pp);
        DoPlayerFall(pp);
        return true;
    }
    // The floor can come within floor_dist even while the player rises; the jump then ends
    // directly in the run mode, without Land and its damage.
    if (pp->posz > pp->loz - pp->floor_dist) {
        pp->posz = pp->loz - pp->floor_dist;
        pp->jump_speed = 0;
        PlayerSectorBound(pp, 256);
        DoPlayerBeginRun(pp);
        DoPlayerHeight(pp);
        return true;
    }
    return false;
}

// Hands over to flying or climbing; true when it did.
bool AirborneHandOver(PLAYER* pp) {
    if (PlayerFlyKey(pp)) {
        DoPlayerBeginFly(pp);
        return true;
    }
    if (PlayerOnLadder(pp)) {
        DoPlayerBeginClimb(pp);
        return true;
    }
    return false;
}

// Voice of the scream, kept from the sub-step that started it until Land stops it; zero means
// there is none.
std::int32_t FallScreamVoice;

} // namespace

void StackedWaterSplash(PLAYER* pp) {
    if (!HasFafPlane(pp->cursectnum) || !pp->SpriteP) return;
    std::int16_t s = pp->cursectnum;
    // The lookup uses the height of the sprite's bottom, because with stacked sectors the feet may
    // be in a different one from cursectnum. It works on a copy, so the player's own sector stays
    // as it was, and s can come back negative.
    updatesectorz(pp->SpriteP->x, pp->SpriteP->y, SpriteBottomZ(pp->SpriteP), &s);
    if (s >= 0 && (sector[s].extra & (0x100 | 0x200))) SoundAtPlayer(SND_SPLASH, pp);
}

namespace {

void FallDamage(PLAYER* pp) {
    Speech(SND_FALL_HURT, pp);
    // Damage grows with impact speed: 2500 costs (2500 - 1700) / 40 = 20 health and 3999 costs 57.
    // From 4000 up, the whole remaining health goes.
    if (pp->jump_speed < 4000)
        PlayerUpdateHealth(pp, static_cast<std::int16_t>(-((pp->jump_speed - 1700) / 40)));
    else {
        USER* u = BodyUser(pp);
        PlayerUpdateHealth(pp, static_cast<std::int16_t>(u ? -u->Health : -1000));
        if (u) u->Health = 0;
    }
    PlayerCheckDeath(pp, -1);
}

// Ends a fall. jump_speed must still hold the impact speed here, since the sound and the damage
// are both worked out from it. The choice of the next mode comes last.
void Land(PLAYER* pp, std::int32_t depth, std::int32_t squash) {
    PlayerSectorBound(pp, 256);
    std::int16_t s = pp->cursectnum;
    if (s >= 0 && SectUser[s] && (sector[s].extra & (0x400 | 0x800)))
        SoundAtPlayer(SND_SPLASH, pp);
    else if (pp->jump_speed > 1020)
        SoundAtPlayer(SND_LAND, pp);
    if (FallScreamVoice && FX_SoundActive(FallScreamVoice)) FX_StopSound(FallScreamVoice);
    // The scream was cut short, so the talking mark is cleared along with it.
    if (FallScreamVoice) pp->Talking = 0;
    FallScreamVoice = 0;
    if (DoPlayerTestCrawl(pp) || Held(pp, SK_CRAWL))
        pp->posz = pp->loz - PLAYER_CRAWL_HEIGHT;
    else {
        pp->posz += squash;
        DoPlayerHeight(pp);
    }
    // Any depth at all, from the sector or from wading, spares the player the damage.
    if (pp->jump_speed > 1700 && depth == 0) {
        FallDamage(pp);
        // Starting another mode would replace DoPlayerAction, so a player killed by the landing
        // must leave before that.
        if (pp->Flags & PLF_DEAD) return;
    }
    // Only the key is tested here; under a low ceiling without the key, DoPlayerBeginRun turns to
    // the crawl by itself.
    if (Held(pp, SK_CRAWL)) {
        StackedWaterSplash(pp);
        DoPlayerBeginCrawl(pp);
    } else if (PlayerCanDiveNoWarp(pp))
        DoPlayerBeginDiveNoWarp(pp);
    else {
        StackedWaterSplash(pp);
        DoPlayerBeginRun(pp);
    }
}

// One sub-step of the fall; true when the player landed in it.
bool FallSubStep(PLAYER* pp) {
    // Three sub-steps a tic add 72 at gravity 24. A fall begun at 256 passes the damage limit of
    // 1700 on its 61st sub-step, at 1720, which is in the 21st tic.
    pp->jump_speed = std::min<std::int32_t>(pp->jump_speed + PlayerGravity, MAX_FALL_SPEED);
    pp->posz += pp->jump_speed;
    if (pp->jump_speed > 2000) {
        Speech(SND_FALL_SCREAM, pp);
        FallScreamVoice = pp->TalkVoice;
    } else if (pp->jump_speed > 1300 && (pp->Flags & PLF_HORIZON_HELD)) {
        pp->Flags &= ~(PLF_HORIZON_HELD | PLF_RECENTRE);
        pp->Flags |= PLF_RECENTRE;
    }
    std::int32_t depth = pp->cursectnum >= 0 ? GetZadjustment(pp->cursectnum, 98) >> 8 : 0;
    if (depth == 0) depth = pp->WadeDepth;
    // On dry or shallow ground the view may sink below standing height before the landing counts,
    // deeper for a harder impact. A speed of 500 gives 3000; from 1494 up the cap of 0x2300 (8960)
    // holds. Deeper than 20 there is no such give.
    std::int32_t squash = depth <= 20 ? std::min<std::int32_t>(pp->jump_speed * 6, 0x2300) : 0;
    if (pp->posz < pp->hiz + pp->ceiling_dist) pp->posz = pp->hiz + pp->ceiling_dist;
    if (pp->loz - PLAYER_HEIGHT + squash < pp->posz) {
        Land(pp, depth, squash);
        return true;
    }
    return false;
}

} // namespace

void DoPlayerBeginRun(PLAYER* pp) {
    // Every return to the run mode passes this test first, so no caller can stand the player up
    // where there is no room. The crouch lock is not yet cleared at this point and survives the
    // detour.
    if (DoPlayerTestCrawl(pp)) {
        DoPlayerBeginCrawl(pp);
        return;
    }
    pp->Flags &= ~(PLF_JUMPING | PLF_FALLING | PLF_CROUCH_LOCK | PLF_CRAWLING | PLF_CLIMBING);
    // Wading has its own start routine, which takes over before any of the run settings are made.
    if (pp->WadeDepth) {
        DoPlayerBeginWade(pp);
        return;
    }
    pp->friction = FRICTION_WALK;
    pp->floor_dist = 0x1c00;
    pp->ceiling_dist = 0xa00;
    // DoPlayerAction holds the routine of the current mode. Each start routine replaces it, and a
    // mode routine must return after calling one, or it would go on working on a player who has
    // left the mode.
    pp->DoPlayerAction = DoPlayerRun;
    BodyGroup(pp, (pp->Flags & PLF_MOVED) ? PlayerNinjaActionSet.Run : PlayerNinjaActionSet.Stand);
}

void DoPlayerRun(PLAYER* pp) {
    if (DiveSector(pp)) {
        DoPlayerBeginDiveNoWarp(pp);
        return;
    }
    if (DoPlayerTestCrawl(pp) || Held(pp, SK_CRAWL)) {
        DoPlayerBeginCrawl(pp);
        return;
    }
    if (Pressed(pp, SK_JUMP)) {
        // Sets the exact standing height first, so the jump does not start from wherever the view
        // happened to be.
        pp->posz = pp->loz - PLAYER_HEIGHT;
        DoPlayerBeginJump(pp);
        return;
    }
    if (Pressed(pp, SK_CRAWL_LOCK)) {
        // The lock lets the crawl go on after the key is released; DoPlayerBeginCrawl leaves the
        // flag alone.
        pp->Flags |= PLF_CROUCH_LOCK;
        DoPlayerBeginCrawl(pp);
        return;
    }
    if (PlayerFlyKey(pp)) {
        DoPlayerBeginFly(pp);
        return;
    }
    Operate(pp);
    // Operate may have started another mode, for instance at a control, and the rest of the run
    // must not move that player.
    if (pp->DoPlayerAction != DoPlayerRun) return;
    DoPlayerBob(pp);
    if (pp->WadeDepth) {
        DoPlayerBeginWade(pp);
        return;
    }
    if (PlayerOnLadder(pp)) {
        DoPlayerBeginClimb(pp);
        return;
    }
    DoPlayerMove(pp);
    // A sword or punch animation is left to play on; otherwise walking would overwrite it in the
    // same tic.
    if (!BodyShows(pp, &sg_PlayerNinjaSword) && !BodyShows(pp, &sg_PlayerNinjaPunch)) RunOrStandGroup(pp);
    if (PlayerFallTest(pp, PLAYER_HEIGHT)) {
        // The fall reads its starting speed from jump_speed, which would otherwise hold a leftover
        // from an earlier jump or fall.
        pp->jump_speed = 256;
        DoPlayerBeginFall(pp);
        DoPlayerFall(pp);
        return;
    }
    // In these sectors the view is put straight at standing height above the floor before
    // DoPlayerHeight runs.
    if (ZPlacedSector(pp->cursectnum)) pp->posz = pp->loz - PLAYER_HEIGHT;
    DoPlayerHeight(pp);
}

void DoPlayerBeginCrawl(PLAYER* pp) {
    pp->friction = FRICTION_CRAWL;
    pp->floor_dist = 0x1c00;
    pp->ceiling_dist = 0xc00;
    pp->Flags &= ~(PLF_JUMPING | PLF_FALLING | PLF_CRAWLING);
    pp->Flags |= PLF_CRAWLING;
    pp->DoPlayerAction = DoPlayerCrawl;
    BodyGroup(pp, PlayerNinjaActionSet.Crawl);
}

namespace {

// True when the crawl hands back to the run mode this tic.
bool CrawlStandsUp(PLAYER* pp) {
    bool room = !DoPlayerTestCrawl(pp);
    if (pp->Flags & PLF_CROUCH_LOCK) {
        // The press that set the lock used up its bit, so the key has to be released before it can
        // unlock. A press made under a low ceiling stays armed, and holding it stands the player
        // up once there is room.
        if (Held(pp, SK_CRAWL_LOCK) && (pp->KeyPressFlags & SK_CRAWL_LOCK) && room) {
            pp->KeyPressFlags &= ~SK_CRAWL_LOCK;
            return true;
        }
        ReleaseSetsFlag(pp, SK_CRAWL_LOCK);
        return Held(pp, SK_JUMP) && room;
    }
    return !Held(pp, SK_CRAWL) && room;
}

} // namespace

void DoPlayerCrawl(PLAYER* pp) {
    if (DiveSector(pp)) {
        if (HasFafPlane(pp->cursectnum)) pp->posz = sector[pp->cursectnum].ceilingz + 0xc00;
        DoPlayerBeginDiveNoWarp(pp);
        return;
    }
    if (CrawlStandsUp(pp)) {
        pp->Flags &= ~PLF_CRAWLING;
        DoPlayerBeginRun(pp);
        return;
    }
    if (pp->lo_sectp && (pp->lo_sectp->extra & 0x8)) DoPlayerCurrent(pp);
    DoPlayerMove(pp);
    // Too deep to crawl: the run start sees the depth and passes on to wading, unless the ceiling
    // is too low.
    if (pp->WadeDepth > 30) {
        pp->Flags &= ~PLF_CRAWLING;
        DoPlayerBeginRun(pp);
        return;
    }
    if (!(pp->Flags & PLF_MOVED)) BodyGroup(pp, PlayerNinjaActionSet.Crawl);
    // Measured with the crawl height, since the view is lower here than in the run mode.
    if (PlayerFallTest(pp, PLAYER_CRAWL_HEIGHT)) {
        pp->jump_speed = 256;
        pp->Flags &= ~PLF_CRAWLING;
        DoPlayerBeginFall(pp);
        DoPlayerFall(pp);
        return;
    }
    if (ZPlacedSector(pp->cursectnum)) pp->posz = pp->loz - PLAYER_CRAWL_HEIGHT;
    DoPlayerBob(pp);
    DoPlayerCrawlHeight(pp);
}

void DoPlayerBeginJump(PLAYER* pp) {
    pp->floor_dist = 0xa00;
    pp->ceiling_dist = 0x400;
    pp->friction = FRICTION_WALK;
    pp->Flags |= PLF_JUMPING;
    pp->Flags &= ~(PLF_FALLING | PLF_CROUCH_LOCK | PLF_CRAWLING);
    // Water weakens the jump: depth 20 gives -570 instead of -650. With a ledge to climb out on,
    // the same depth gives -750, so deeper water then helps.
    pp->jump_speed = pp->WadeDepth * 4 - 650;
    PlayerGravity = 24;
    if (DoPlayerWadeSuperJump(pp)) pp->jump_speed = -650 - pp->WadeDepth * 5;
    pp->jump_count = 12;
    pp->DoPlayerAction = DoPlayerJump;
    BodyGroup(pp, PlayerNinjaActionSet.Jump);
}

// Tells whether a ledge within reach is straight ahead of a wading player. A level scan runs just
// above the water surface, 512 over it, along the player's angle.
bool DoPlayerWadeSuperJump(PLAYER* pp) {
    if (Prediction || pp->cursectnum < 0 || !pp->SpriteP) return false;
    std::int16_t hitsect, hitwall, hitsprite;
    std::int32_t hx, hy, hz;
    std::int32_t z = sector[pp->cursectnum].floorz - pp->WadeDepth * 256 - 512;
    FAFhitscan(pp->posx, pp->posy, z, pp->cursectnum, sintable[(pp->pang + 512) & 2047],
               sintable[pp->pang & 2047], 0, &hitsect, &hitwall, &hitsprite, &hx, &hy, &hz, 0x41000040);
    // A wall without a sector behind it offers nothing to climb on to.
    if (hitwall < 0 || wall[hitwall].nextsector < 0) return false;
    // The floor behind the wall must lie within 12800 of the view height, and the wall must be
    // within the sprite's clip distance (times 4) plus 256.
    return std::abs(sector[wall[hitwall].nextsector].floorz - pp->posz) < 12800 &&
           Distance(pp->posx, pp->posy, hx, hy) < pp->SpriteP->clipdist * 4 + 256;
}

void DoPlayerJump(PLAYER* pp) {
    ReleaseSetsFlag(pp, SK_JUMP);
    // Height advances in three small steps a tic, each checked against ceiling and floor; sideways
    // movement follows once, and only if the jump did not end.
    for (int i = 0; i < 3; ++i)
        if (JumpSubStep(pp)) return;
    if (AirborneHandOver(pp)) return;
    DoPlayerMove(pp);
    if (pp->lo_sectp && (pp->lo_sectp->extra & 0x40) && pp->posz + PLAYER_HEIGHT > pp->loz) {
        pp->posz = pp->loz - PLAYER_HEIGHT;
        DoPlayerBeginRun(pp);
    }
}

// The caller has to set jump_speed, negative to rise, as it is not set here.
void DoPlayerBeginForceJump(PLAYER* pp) {
    pp->jump_count = 12;
    pp->DoPlayerAction = DoPlayerForceJump;
    pp->floor_dist = 0xa00;
    pp->ceiling_dist = 0x400;
    pp->Flags |= PLF_JUMPING;
    pp->friction = FRICTION_WALK;
    pp->Flags &= ~(PLF_FALLING | PLF_CROUCH_LOCK | PLF_CRAWLING | PLF_CLIMBING);
    PlayerGravity = 24;
    BodyGroup(pp, PlayerNinjaActionSet.Jump);
}

// Rises like the normal jump, but holding the key does not stretch it, and flying or climbing
// cannot take over until the fall.
void DoPlayerForceJump(PLAYER* pp) {
    for (int i = 0; i < 3; ++i) {
        pp->jump_speed += PlayerGravity;
        if (pp->jump_speed > 0) {
            DoPlayerBeginFall(pp);
            DoPlayerFall(pp);
            return;
        }
        pp->posz += pp->jump_speed;
        if (pp->posz < pp->hiz + 0x400) {
            pp->jump_speed = -pp->jump_speed;
            pp->posz = pp->hiz + 0x400;
            DoPlayerBeginFall(pp);
            DoPlayerFall(pp);
            return;
        }
    }
    DoPlayerMove(pp);
}

// Leaves jump_speed as it is: callers set it, or carry it over from the jump. They then call
// DoPlayerFall at once, so the same tic still gets its movement.
void DoPlayerBeginFall(PLAYER* pp) {
    pp->floor_dist = 0x2200;
    pp->ceiling_dist = 0x400;
    pp->Flags |= PLF_FALLING;
    pp->DoPlayerAction = DoPlayerFall;
    pp->friction = FRICTION_WALK;
    pp->Flags &= ~(PLF_JUMPING | PLF_CROUCH_LOCK | PLF_CRAWLING);
    // Only the jump pose changes to the falling one; a player who walks off an edge keeps the
    // present animation.
    if (BodyShows(pp, PlayerNinjaActionSet.Jump)) BodyGroup(pp, PlayerNinjaActionSet.Fall);
}

void DoPlayerFall(PLAYER* pp) {
    ReleaseSetsFlag(pp, SK_JUMP);
    // Tested before the sub-steps, so a player already in such a sector dives instead of landing
    // and taking damage.
    if (DiveSector(pp)) {
        StackedWaterSplash(pp);
        DoPlayerBeginDiveNoWarp(pp);
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (FallSubStep(pp)) return;
    if (AirborneHandOver(pp)) return;
    DoPlayerMove(pp);
}

void DoPlayerBeginClimb(PLAYER* pp) {
    pp->Flags &=
        ~(PLF_JUMPING | PLF_FALLING | PLF_CROUCH_LOCK | PLF_CRAWLING | PLF_CLIMBING | PLF_WEAPON_DOWN);
    pp->DoPlayerAction = DoPlayerClimb;
    pp->Flags |= PLF_CLIMBING | PLF_WEAPON_DOWN;
    // Makes the sprite centred on its position, instead of standing on it.
    if (pp->SpriteP) pp->SpriteP->cstat |= 0x80;
    BodyGroup(pp, &sg_PlayerNinjaClimb);
}

bool DoPlayerTestCrawl(PLAYER* pp) {
    // True when floor and ceiling are less than 0x4400 (17408) apart, too little to stand in.
    return std::abs(pp->loz - pp->hiz) < 0x4400;
}

bool PlayerFallTest(PLAYER* pp, std::int32_t player_height) {
    // The slack of 0x1c00 beyond the normal height lets the player walk down small steps without
    // falling.
    if (std::abs(pp->posz - pp->loz) <= player_height + 0x1c00) return false;
    if (pp->cursectnum >= 0 && pp->lo_sectp == &sector[pp->cursectnum]) {
        const sectortype& sec = sector[pp->cursectnum];
        // On a steep slope the floor drops away quickly underfoot; as long as it is the floor of
        // the player's own sector, that does not count as a fall.
        if ((sec.floorstat & 0x2) && std::abs(sec.floorheinum) > 3000) return false;
    }
    return true;
}

// The fly key reaches the tic as an input bit (the sampler sets it only under god mode), so every
// machine flies on the same tic; a press toggles once.
bool PlayerFlyKey(PLAYER* pp) {
    return Pressed(pp, SK_FLY);
}

spritetype* FindNearSprite(spritetype* sp, std::int16_t stat) {
    spritetype* best = nullptr;
    // Sprites at 15000 or farther are ignored, so the result is null when none is closer. Of two
    // equally near ones, the first in the list wins.
    std::int32_t near_dist = 15000;
    for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
        std::int32_t d = Distance(sp->x, sp->y, sprite[i].x, sprite[i].y);
        if (d < near_dist) {
            near_dist = d;
            best = &sprite[i];
        }
    }
    return best;
}

SYM_CODE(RunOrStandGroup, Operate, StackedWaterSplash, FallDamage, DoPlayerBeginRun, DoPlayerRun,
         DoPlayerBeginCrawl, DoPlayerCrawl, DoPlayerBeginJump, DoPlayerJump, DoPlayerBeginForceJump,
         DoPlayerForceJump, DoPlayerBeginFall, DoPlayerFall, DoPlayerBeginClimb);
