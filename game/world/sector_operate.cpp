// Operating: the player's use action, switches, sector damage and the trip triggers that entering a
// sector sets off.
#include "game/frame/predict.h"
#include "game/frame/symutil.h"
#include "game/front/text.h"
#include "game/actors/miscactr.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/player.h"
#include "game/weapons/weapon.h"
#include "game/world/jsector.h"
#include "game/world/morph.h"
#include "game/world/track.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/world/light.h"
#include "game/world/rooms.h"
#include "game/world/rotator.h"
#include "game/world/sector.h"
#include "game/world/slidor.h"
#include "game/world/spike.h"
#include "game/world/tags.h"
#include "game/world/vator.h"

#include "game/front/console.h"
#include "utility/mathutil.h"

#include <cstring>

// Turns the use key, and movement from one sector into another, into effects on doors, switches,
// lights, sector objects and the level's end. PlayerOperateEnv drives it: a latched key press goes
// to PlayerUse, which gathers the tagged things ahead and hands them to OperateSprite and
// OperateSector; damage, traps and, on a change of sector, OperateTripTrigger follow. The lotag
// picks the action and the hitag usually holds its match number or amount. The operate routines
// take the player from GlobPlayerP, so it must be the player being served. nti_cnt counts the
// searches made for the tag list being built.
std::int16_t nti_cnt;

namespace {

// Set while the use key is up and cleared once a press has achieved something, so holding the key
// does not flip the same switch again.
constexpr std::uint32_t KEY_USE_LATCH = SK_OPERATE;

// Pictures of switches in the off position. The on picture is the next tile, so 561 is off and 562
// is on; a new entry needs its pair laid out the same way.
constexpr std::int16_t switch_off_pics[] = {551, 553, 561, 563, 565, 567, 569, 571,
                                            573, 575, 577, 579, 581, 583, 2470};

bool IsOffSwitch(std::int16_t pic) {
    for (std::int16_t p : switch_off_pics)
        if (p == pic) return true;
    return false;
}

bool IsOnSwitch(std::int16_t pic) {
    return IsOffSwitch(static_cast<std::int16_t>(pic - 1));
}

void PlayOperateSound(std::int16_t num, spritetype* sp) {
    PlaySound(num, &sp->x, &sp->y, &sp->z, 0);
}

// The sound is placed at the local player's position, whoever pp is; pp is only passed along with
// it.
void PlayLocalSound(std::int16_t num, PLAYER* pp, std::int32_t flags) {
    PLAYER* lp = &Player[myconnectindex];
    _PlayerSound(__FILE__, __LINE__, num, &lp->posx, &lp->posy, &lp->posz, flags, pp);
}

// With a lotag of 0 the switch statements here fall to their defaults, which is how a one-shot
// switch or trigger is spent. Both arguments are references, so read the hitag before calling
// this.
void ClearTags(std::int16_t& lotag, std::int16_t& hitag) {
    lotag = hitag = 0;
}

// A hitag of 0 means the next level: from level 4 it gives 5, while a hitag of 12 gives 12.
// Nothing is unloaded here, only the globals that request the exit are set.
void LeaveLevel(std::int16_t hitag) {
    Level = hitag ? hitag : static_cast<std::int16_t>(Level + 1);
    ExitLevel = 1;
    FinishedLevel = 1;
}

// A match of 0 is no match: a mover sector or switch without one starts none of the level's movers.
void MatchMovers(PLAYER* pp, std::int16_t match) {
    if (match == 0) return;
    // Each kind of mover is tested separately, so a vator still under way keeps only the vators
    // from being started again, not the spikes, rotators or slidors of the same match.
    if (!TestVatorMatchActive(match)) DoVatorMatch(pp, match);
    if (!TestSpikeMatchActive(match)) DoSpikeMatch(pp, match);
    if (!TestRotatorMatchActive(match)) DoRotatorMatch(pp, match, false);
    if (!TestSlidorMatchActive(match)) DoSlidorMatch(pp, match, false);
}

// One key may open several doors: each lock sector with this number is released by setting the
// number to 0, before the key lock sprite itself is handled.
void UnlockKey(std::int16_t key, std::int16_t SpriteNum) {
    for (std::int16_t s = 0; s < numsectors; ++s)
        if (SectUser[s] && SectUser[s]->stag == SECT_LOCK_DOOR && SectUser[s]->number == key)
            SectUser[s]->number = 0;
    UnlockKeyLock(key, SpriteNum);
}

bool PlayerHoldsKey(const PLAYER* pp, std::int16_t key) {
    // Keys are numbered from 1 but stored from 0, so key 3 is KeyOwned[2]. The range test comes
    // first and keeps a hitag of 0 or 9 from indexing outside the eight keys.
    return key >= 1 && key <= 8 && pp->KeyOwned[key - 1];
}

// The switches and triggers of the sprite table; -1 for a lotag that is none of them.
int OperateSwitchSprite(std::int16_t SpriteNum, spritetype* sp, PLAYER* pp) {
    switch (sp->lotag) {
    case 116:
        AnimateSwitch(sp, -1);
        PlayOperateSound(202, sp);
        LeaveLevel(sp->hitag);
        return 1;
    case 200:
        change_sprite_stat(SpriteNum, STAT_NO_STATE); // a grating acts by its action routine alone
        (User[SpriteNum] ? User[SpriteNum] : SpawnUser(SpriteNum, 0, nullptr))->ActorActionFunc = DoGrating;
        // The lotag goes, so another use no longer finds a grating to start.
        sp->lotag = 0;
        sp->hitag = static_cast<std::int16_t>(sp->hitag / 2);
        return 1;
    case 206:
        MatchMovers(pp, sp->hitag);
        return 1;
    case 208:
    case 209:
        AnimateSwitch(sp, -1);
        DoSectorObjectSetScale(sp->hitag);
        if (sp->lotag == 209) ClearTags(sp->lotag, sp->hitag);
        return 1;
    case 210:
        // AnimateSwitch turns the switch and returns its new position, 1 for on and 0 for off,
        // which becomes the state asked of the lights.
        DoLightingMatch(sp->hitag, AnimateSwitch(sp, -1));
        return 1;
    case 211:
    case 212:
        DoMatchEverything(pp, sp->hitag, AnimateSwitch(sp, -1));
        if (sp->lotag == 212) ClearTags(sp->lotag, sp->hitag);
        return 1;
    default:
        return -1;
    }
}

// The remarks the local player makes to a talking character, by its lotag.
struct TalkRow {
    std::int16_t lotag;
    std::int16_t sounds[4];
};
constexpr TalkRow talk_rows[] = {{4590, {539, 540, 541, 542}}, {4594, {543, 544, 545, 546}},
                                 {4600, {547, 548, 549, 550}}, {4604, {551, 552, 553, 554}},
                                 {5023, {460, 461, 462, 463}}, {5032, {464, 465, 466, 467}}};
// The position in this table also selects the state in OperateCharacter, so the two must stay in
// the same order: 4816 is entry 2 and starts s_Pachinko3Operate.
constexpr std::int16_t pachinko_lotags[] = {4768, 4792, 4816, 4840};

// A talking character reacts after a while; a machine starts a play unless one is running. -1 when
// the sprite is neither.
int OperateCharacter(std::int16_t SpriteNum, spritetype* sp, PLAYER* pp) {
    USER* u = User[SpriteNum];
    for (const TalkRow& row : talk_rows) {
        if (row.lotag != sp->lotag) continue;
        if (u) {
            u->aux_value = 1;
            u->WaitTics = 480;
        }
        if (pp && pp == &Player[myconnectindex]) {
            std::int32_t r = StdRandomRange(1000);
            // Higher rolls pick earlier sounds. For lotag 4594 a roll of 600 fails the test for
            // 700 but passes the one for 500, giving sounds[1], which is 544; a roll of 250 or
            // less gives the last, 546.
            std::int16_t n = row.sounds[r > 700 ? 0 : r > 500 ? 1 : r > 250 ? 2 : 3];
            PlayerSound(n, &pp->posx, &pp->posy, &pp->posz, 9, pp);
        }
        return 1;
    }
    for (int n = 0; n < 4; ++n) {
        if (pachinko_lotags[n] != sp->lotag) continue;
        // A machine that is still running counts as operated, so the press is used up without
        // starting a second play.
        if (!u || u->WaitTics > 0) return 1;
        PlayOperateSound(420, sp);
        // The wait is 360 tics plus a random number of 120-tic steps; a roll of 3 gives 720. Until
        // it has run down to 0 the machine refuses another play.
        u->WaitTics = static_cast<std::int16_t>(RandomRange(10) * 120 + 360);
        STATE* play[] = {&s_Pachinko1Operate.s[0][0], &s_Pachinko2Operate.s[0][0],
                         &s_Pachinko3Operate.s[0][0], &s_Pachinko4Operate.s[0][0]};
        ChangeState(SpriteNum, play[n]);
        // Pointer subtraction gives the player's index in Player; -1 records a play that no player
        // started.
        u->play_pnum = static_cast<std::int16_t>(pp ? pp - Player : -1);
        return 1;
    }
    return -1;
}

int OperateComboOrOther(std::int16_t SpriteNum, spritetype* sp, PLAYER* pp) {
    switch (sp->lotag) {
    case 213:
    case 214:
        AnimateSwitch(sp, -1);
        PlayOperateSound(201, sp);
        // The switch has already been turned, so its new position takes part in the test. The
        // match fires only when the whole combination is right.
        if (ComboSwitchTest(213, sp->hitag)) DoMatchEverything(pp, sp->hitag, 1);
        if (sp->lotag == 214) ClearTags(sp->lotag, sp->hitag);
        return 1;
    case 215: {
        std::int16_t state = AnimateSwitch(sp, -1);
        // The match number has to be passed on before ClearTags wipes the hitag.
        DoMatchEverything(nullptr, sp->hitag, state);
        ClearTags(sp->lotag, sp->hitag);
        PlayOperateSound(201, sp);
        return 0;
    }
    case 304:
        AnimateSwitch(sp, -1);
        if (sp->hitag >= 0 && sp->hitag < 20) // an object number outside the table is the map's fault
            TurnSectorObject(sp->hitag, 512);
        PlayOperateSound(202, sp);
        return 1;
    case 29:
        // Without the key nothing is unlocked, yet 1 is still returned, so the press is spent
        // either way.
        if (pp && PlayerHoldsKey(pp, sp->hitag)) UnlockKey(sp->hitag, SpriteNum);
        return 1;
    default:
        return 0;
    }
}

// The sprite's middle, seen from the player's eyes.
bool PlayerSeesSprite(const PLAYER* pp, const spritetype& sp) {
    return FAFcansee(pp->posx, pp->posy, pp->posz, pp->cursectnum, sp.x, sp.y, sp.z - SpriteSizeZ(sp) / 2,
                     sp.sectnum);
}

// A player-only mover in the sector refuses the actors.
bool PlayerOnlyMoverIn(std::int16_t sectnum) {
    for (std::int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i]) {
        const spritetype& sp = sprite[i];
        bool mover = (sp.statnum == STAT_VATOR && sp.hitag == MOVER_VATOR) ||
                     (sp.statnum == STAT_ROTATOR && sp.hitag == MOVER_ROTATOR) ||
                     (sp.statnum == STAT_SLIDOR && sp.hitag == MOVER_SLIDOR);
        // The statnum and hitag together identify a mover; bit 0x10 of extra then reserves it for
        // players. One such mover is enough to close the whole sector to actors.
        if (mover && (sp.extra & 0x10)) return true;
    }
    return false;
}

// Heights grow downward, so the top of a sprite standing on its z has the smaller value.
std::int32_t SpriteTop(const spritetype& sp) {
    return sp.z - SpriteSizeZ(sp);
}

// The bottom of the player's sprite: its z, or for a centred sprite its middle plus half its height.
std::int32_t SpriteBottom(const spritetype& sp) {
    if (!(sp.cstat & 0x80)) return sp.z;
    // The tile's vertical offset is a signed byte in bits 16 to 23 of picanm, and one pixel is 256
    // units of z. The cast keeps the sign: 0xFD is -3, which puts the bottom 768 units lower.
    auto yoff = static_cast<std::int8_t>((picanm[sp.picnum & (MAXTILES - 1)] >> 16) & 0xFF);
    return sp.z + SpriteSizeZ(sp) / 2 - yoff * 256;
}

// Tries the sprites of a list in order; stop_at_first ends at the first that operates.
bool OperateListSprites(const NEAR_TAG_INFO* list, std::int32_t max_dist, bool stop_at_first, PLAYER* pp) {
    bool done = false;
    for (int k = 0; k < MAX_NEAR_TAG_INFO && list[k].dist >= 0; ++k) {
        if (list[k].sprite < 0 || list[k].dist >= max_dist) continue;
        // Only a result of exactly 1 counts as operated and spends the key press; a 0 lets the
        // search go on.
        if (OperateSprite(list[k].sprite, true) == 1) {
            pp->KeyPressFlags &= ~KEY_USE_LATCH;
            done = true;
            if (stop_at_first) return true;
        }
    }
    return done;
}

void OperateOwnSector(PLAYER* pp) {
    std::int16_t s = pp->cursectnum;
    switch (sector[s].lotag) {
    case 206:
        DoVatorOperate(pp, s);
        DoSpikeOperate(pp, s);
        DoRotatorOperate(pp, s);
        DoSlidorOperate(pp, s);
        break;
    case TAG_SPRING_BOARD:
        // Upward speed is negative, so a hitag of 1000 becomes a jump speed of -1000. It must be
        // set before the forced jump begins.
        pp->jump_speed = -sector[s].hitag;
        DoPlayerBeginForceJump(pp);
        pp->KeyPressFlags &= ~KEY_USE_LATCH;
        break;
    case 112:
        if (OperateSector(s, true) == 1) pp->KeyPressFlags &= ~KEY_USE_LATCH;
        break;
    default:
        break;
    }
}

// Tries the targets of one press in turn: a star to pick up, else things that make a noise, then
// tagged sprites, the nearest tagged sector and last the sector the player stands in. A success
// does not end the routine, so one press can work a sprite and a door together.
void PlayerUse(PLAYER* pp) {
    if (DoPlayerGrabStar(pp))
        pp->KeyPressFlags &= ~KEY_USE_LATCH;
    else
        NearThings(pp);
    NEAR_TAG_INFO list[MAX_NEAR_TAG_INFO];
    BuildNearTagList(list, sizeof list, pp, pp->posz, 2048, NTAG_SEARCH_LO_HI, 8);
    // The first search runs at the player's own z. If no sprite there operates, it is repeated
    // above the player's sprite, at its foot and halfway between, to reach switches placed high or
    // low.
    if (!OperateListSprites(list, 1792, false, pp) && pp->SpriteP) {
        std::int32_t top = SpriteTop(*pp->SpriteP) - 2560, bottom = pp->SpriteP->z;
        for (std::int32_t z : {top, bottom, (top + bottom) / 2}) {
            NEAR_TAG_INFO at[MAX_NEAR_TAG_INFO];
            BuildNearTagList(at, sizeof at, pp, z, 1792, NTAG_SEARCH_LO_HI, 8);
            OperateListSprites(at, 1792, true, pp);
        }
    }
    // The list was built with a reach of 2048, but a sector must be closer than 1024, and only the
    // first entry is considered.
    if (list[0].dist >= 0 && list[0].sector >= 0 && list[0].dist < 1024 &&
        OperateSector(list[0].sector, true) == 1)
        pp->KeyPressFlags &= ~KEY_USE_LATCH;
    OperateOwnSector(pp);
}

void SectorDamage(PLAYER* pp) {
    const SECT_USER* su = SectUser[pp->cursectnum];
    USER* u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
    if (!su || su->damage == 0) {
        // Leaving the damaging sector resets the timer, so the next entry hurts at once rather
        // than after the rest of an old delay.
        if (u) u->DamageTics = 0;
        return;
    }
    // Flag 0x40 hurts at whatever height the player is. Otherwise the bottom of the sprite must
    // have reached the floor, which a jump avoids, and a diving player is spared.
    if (su->flags & 0x40)
        PlayerTakeSectorDamage(pp);
    else if (pp->SpriteP && SpriteBottom(*pp->SpriteP) >= sector[pp->cursectnum].floorz &&
             !(pp->Flags & PLF_UNDER_WATER))
        PlayerTakeSectorDamage(pp);
}

void WakeWaitingActors(PLAYER* pp, std::int16_t range) {
    for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) {
        USER* u = User[i];
        if (!u || !(u->Flags & UF_HOLD)) continue;
        if (Distance(sprite[i].x, sprite[i].y, pp->posx, pp->posy) < range) {
            u->tgt_sp = pp->SpriteP;
            u->Flags &= ~UF_HOLD;
        }
    }
}

void FoundSecret(PLAYER* pp, sectortype& sec) {
    // Only the local player hears the sound, while the tally is kept on Player[0] whoever found
    // the place. Clearing the tags afterwards makes the area count once.
    if (pp == &Player[myconnectindex]) PlayLocalSound(326, pp, 13);
    PutStringInfo(pp, "You found a secret area!");
    Player[0].secrets_found++;
    ClearTags(sec.lotag, sec.hitag);
}

} // namespace

// A state of 999 only reads the position, 0 and 1 ask for off and on, and other values such as -1
// toggle. Picture 561 with -1 becomes 562 and returns 1; with 0 it stays and returns 0. A picture
// that is no switch is left alone and returns 0.
std::int16_t AnimateSwitch(spritetype* sp, std::int16_t state) {
    bool off = IsOffSwitch(sp->picnum), on = IsOnSwitch(sp->picnum);
    if (state == 999) return on ? 1 : 0;
    if (off) {
        if (state == 0) return 0;
        sp->picnum++;
        return 1;
    }
    if (on) {
        if (state == 1) return 1;
        sp->picnum--;
        return 0;
    }
    return 0;
}

// Each switch of the combination holds its required position in clipdist. A switch showing 561
// reads as 0, so with a clipdist of 1 it fails the test. If no switch has this type and match, the
// result is true.
bool ComboSwitchTest(std::int16_t combo_type, std::int16_t match) {
    for (std::int16_t i = headspritestat[0]; i >= 0; i = nextspritestat[i]) {
        spritetype* sp = &sprite[i];
        if (sp->lotag == combo_type && sp->hitag == match && AnimateSwitch(sp, 999) != sp->clipdist)
            return false;
    }
    return true;
}

int OperateSprite(std::int16_t SpriteNum, bool player_is_operating) {
    spritetype* sp = &sprite[SpriteNum];
    if (Prediction || sp->picnum == ST1) return 0;
    PLAYER* pp = player_is_operating ? GlobPlayerP : nullptr;
    // The line of sight is checked only for a player; a call without one, as from ShootableSwitch,
    // skips it.
    if (pp && !PlayerSeesSprite(pp, *sp)) return 0;
    int r = OperateSwitchSprite(SpriteNum, sp, pp);
    // -1 means that the lotag is unknown to that routine and passes it to the next, whereas 0 and
    // 1 are final answers.
    if (r < 0) r = OperateCharacter(SpriteNum, sp, pp);
    return r >= 0 ? r : OperateComboOrOther(SpriteNum, sp, pp);
}

int OperateSector(std::int16_t sectnum, bool player_is_operating) {
    PLAYER* pp = player_is_operating ? GlobPlayerP : nullptr;
    if (!player_is_operating) {
        const SECT_USER* su = SectUser[sectnum];
        // Actors are turned away from lock doors and player-only movers. A player's call skips
        // this test and goes straight to the mover.
        if ((su && su->stag == SECT_LOCK_DOOR) || PlayerOnlyMoverIn(sectnum)) return 0;
    }
    switch (sector[sectnum].lotag) {
    case 206:
        DoVatorOperate(pp, sectnum);
        return 1;
    case 218:
        DoRotatorOperate(pp, sectnum);
        return 1;
    case 220:
        DoSlidorOperate(pp, sectnum);
        return 1;
    default:
        return 0;
    }
}

int OperateWall(std::int16_t, bool) {
    return 0;
}

int ShootableSwitch(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    int r = 0;
    if (sp->picnum == 558 || sp->picnum == 559) {
        // Taking the blocking bits off first keeps a broken switch from stopping further shots or
        // movement. The final picture is set after the operation, overriding whatever
        // AnimateSwitch made of it.
        sp->cstat &= ~0x101;
        r = OperateSprite(SpriteNum, false);
        sp->picnum = 560;
    } else if (sp->picnum == 577) {
        r = OperateSprite(SpriteNum, false);
        sp->picnum = 578;
    }
    return r;
}

void OperateTripTrigger(PLAYER* pp) {
    if (Prediction || pp->cursectnum < 0 || pp->cursectnum >= numsectors) return;
    sectortype& sec = sector[pp->cursectnum];
    switch (sec.lotag) {
    case 3:
        WakeWaitingActors(pp, sec.hitag);
        break;
    case 43:
        DoTrapReset(sec.hitag);
        break;
    case 44:
        // A sector has no switch position to pass on, so the triggers here give -1 as the state.
        DoMatchEverything(nullptr, sec.hitag, -1);
        break;
    case 116:
        LeaveLevel(sec.hitag);
        break;
    case 206:
        MatchMovers(pp, sec.hitag);
        break;
    case 208:
    case 209:
        DoSectorObjectSetScale(sec.hitag);
        if (sec.lotag == 209) ClearTags(sec.lotag, sec.hitag);
        break;
    case 210:
        DoLightingMatch(sec.hitag, -1);
        break;
    case 211:
    case 212:
        DoMatchEverything(pp, sec.hitag, -1);
        if (sec.lotag == 212) ClearTags(sec.lotag, sec.hitag);
        break;
    case 215:
    case 216: {
        // ClearTags wipes the lotag, so this copy is what still tells 215, which plays a sound,
        // from the silent 216.
        std::int16_t match = sec.hitag, tag = sec.lotag;
        DoMatchEverything(nullptr, match, -1);
        ClearTags(sec.lotag, sec.hitag);
        if (tag == 215) PlaySound(201, &pp->posx, &pp->posy, &pp->posz, 0);
        break;
    }
    case TAG_SECRET_AREA:
        FoundSecret(pp, sec);
        break;
    default:
        break;
    }
}

void OperateContinuousTrigger(PLAYER* pp) {
    if (pp->cursectnum >= 0 && pp->cursectnum < numsectors && sector[pp->cursectnum].lotag == 43)
        DoTrapMatch(sector[pp->cursectnum].hitag);
}

void PlayerTakeSectorDamage(PLAYER* pp) {
    USER* u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
    if (!u || !SectUser[pp->cursectnum]) return;
    // From a timer of 0 the first call gives -3 and hurts at once, then sets 120. Forty calls
    // bring that back to 0, which still waits, and the forty-first hurts again.
    u->DamageTics = static_cast<std::int16_t>(u->DamageTics - 3);
    if (u->DamageTics >= 0) return;
    u->DamageTics = 120;
    PlayerUpdateHealth(pp, static_cast<std::int16_t>(-SectUser[pp->cursectnum]->damage));
    PlayerCheckDeath(pp, -1);
}

void NearTagList(NEAR_TAG_INFO* list, PLAYER* pp, std::int32_t z, std::int32_t dist, std::int16_t type,
                 std::int16_t count) {
    std::int16_t sect, wal, spr;
    std::int32_t hit;
    neartag(pp->posx, pp->posy, z, pp->cursectnum, pp->pang, &sect, &wal, &spr, &hit, dist,
            static_cast<std::uint8_t>(type));
    // Counted before the result is known, so a search that finds nothing is included.
    nti_cnt++;
    *list = NEAR_TAG_INFO{-1, -1, -1, -1};
    std::int16_t *lotag, *hitag;
    if (sect >= 0) {
        *list = {hit, sect, -1, -1};
        lotag = &sector[sect].lotag, hitag = &sector[sect].hitag;
    } else if (wal >= 0) {
        *list = {hit, -1, wal, -1};
        lotag = &wall[wal].lotag, hitag = &wall[wal].hitag;
    } else if (spr >= 0) {
        *list = {hit, -1, -1, spr};
        lotag = &sprite[spr].lotag, hitag = &sprite[spr].hitag;
    } else {
        return;
    }
    // The list ends with an entry of -1: the room for it is kept.
    if (nti_cnt >= count || nti_cnt >= MAX_NEAR_TAG_INFO - 1) return;
    // The search reports only the nearest tagged thing, so its tags are hidden while the recursion
    // looks for the next one. They are restored as the calls return; an early exit between the two
    // would lose them for good.
    std::int16_t save_lo = *lotag, save_hi = *hitag;
    *lotag = *hitag = 0;
    NearTagList(list + 1, pp, z, dist, type, count);
    *lotag = save_lo, *hitag = save_hi;
}

void BuildNearTagList(NEAR_TAG_INFO* list, std::int32_t size, PLAYER* pp, std::int32_t z, std::int32_t dist,
                      std::int16_t type, std::int16_t count) {
    // Bytes of 0xFF make each field -1, the end mark readers look for in dist. The size is in
    // bytes, so pass sizeof the array, not its length.
    std::memset(list, 0xFF, static_cast<std::size_t>(size));
    nti_cnt = 0;
    NearTagList(list, pp, z, dist, type, count);
}

bool NearThings(PLAYER* pp) {
    const sectortype& own = sector[pp->cursectnum];
    // A hitag of 900 marks a thing that makes a noise when used, and its lotag is then the sound
    // number.
    if (own.hitag == 900) {
        PlayLocalSound(own.lotag, pp, 9);
        return false;
    }
    std::int16_t sect, wal, spr;
    std::int32_t hit;
    neartag(pp->posx, pp->posy, pp->posz, pp->cursectnum, pp->pang, &sect, &wal, &spr, &hit, 1024,
            NTAG_SEARCH_LO_HI);
    if (spr >= 0) {
        if (sprite[spr].hitag == 900) PlayLocalSound(sprite[spr].lotag, pp, 9);
        return false;
    }
    if (wal >= 0) {
        if (wall[wal].hitag != 900) return true;
        PlayLocalSound(wall[wal].lotag, pp, 9);
        return false;
    }
    std::int16_t hitsect, hitwall, hitsprite;
    std::int32_t hx, hy, hz;
    // With no tagged sprite or wall near, a level ray is cast 7680 units above posz to find a
    // plain wall. Adding 512 to the angle turns the sine table into a cosine for x.
    FAFhitscan(pp->posx, pp->posy, pp->posz - 7680, pp->cursectnum, sintable[(pp->pang + 512) & 2047],
               sintable[pp->pang & 2047], 0, &hitsect, &hitwall, &hitsprite, &hx, &hy, &hz, CLIPMASK_MISSILE);
    if (hitsect < 0 || Distance(hx, hy, pp->posx, pp->posy) > 1500 || hitsprite >= 0) return false;
    if (sect >= 0) return true;
    if (hitwall < 0) return false;
    if ((wall[hitwall].extra & WALLFX_DONT_STICK) || pp != &Player[myconnectindex]) return true;
    PlayLocalSound(StdRandomRange(1000) > 970 ? 450 : 264, pp, 9);
    return true;
}

void PlayerOperateEnv(PLAYER* pp) {
    if (Prediction || pp->cursectnum < 0 || pp->cursectnum >= numsectors) return;

    if (pp->input.bits & SK_OPERATE) {
        // The latch is cleared by whatever succeeds inside PlayerUse, so a held key that has
        // achieved nothing is tried again on the next call.
        if (pp->KeyPressFlags & KEY_USE_LATCH) PlayerUse(pp);
    } else {
        pp->KeyPressFlags |= KEY_USE_LATCH;
    }
    SectorDamage(pp);
    if (sector[pp->cursectnum].lotag == 43) DoTrapMatch(sector[pp->cursectnum].hitag);
    // lastcursectnum is compared but not updated here; as long as the two differ, the trigger
    // fires on each call.
    if (pp->cursectnum != pp->lastcursectnum) {
        OperateTripTrigger(pp);
        // A player who has just been teleported is not sent straight on by the warp sector he
        // arrives in. The flag covers that one change of sector and is then dropped.
        if ((sector[pp->cursectnum].extra & SECTFX_WARP_SECTOR) && !(pp->Flags2 & PF2_TELEPORTED))
            DoPlayerWarpTeleporter(pp);
        pp->Flags2 &= ~PF2_TELEPORTED;
    }
}

// A star stuck in a wall within reach is picked up; the star comes into the hand when it was not owned.
bool DoPlayerGrabStar(PLAYER* pp) {
    for (std::int16_t& slot : StarQueue.slot) {
        std::int16_t i = slot;
        if (i < 0) continue;
        spritetype* sp = &sprite[i];
        // Height is divided by 16 to bring it to the scale of x and y, and the offset makes a star
        // 3072 units above posz count as level. A star at posz + 5120 gives 8192 / 16 = 512, out
        // of reach even when straight below.
        if (FindDistance3D(sp->x - pp->posx, sp->y - pp->posy, (sp->z - pp->posz + 3072) / 16) >= 500)
            continue;
        PlayerUpdateAmmo(pp, WPN_STAR, 1);
        PlaySound(54, &sp->x, &sp->y, &sp->z, V3DF_NONE);
        KillSprite(i);
        // The sound reads the sprite's position, so it comes before KillSprite; the slot is
        // emptied afterwards so that the queue does not keep the number of a dead sprite.
        slot = -1;
        if (!(pp->WpnFlags & (1u << WPN_STAR))) {
            pp->WpnFlags |= 1u << WPN_STAR;
            InitWeaponStar(pp);
        }
        return true;
    }
    return false;
}

SYM_CODE(ShootableSwitch, OperateOwnSector, PlayerUse, SectorDamage, OperateTripTrigger,
         OperateContinuousTrigger, PlayerTakeSectorDamage, PlayerOperateEnv);
