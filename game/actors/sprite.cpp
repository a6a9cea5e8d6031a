// Sprite set-up at level load (actors, items, keys, decorations and the world's markers), the
// sprites' life cycle and the per-tic sprite pass.
#include "game/actors/sprite.h"

#include "game/actors/actor.h"
#include "game/actors/ai.h"
#include "game/actors/bunny.h"
#include "game/actors/coolg.h"
#include "game/actors/coolie.h"
#include "game/actors/eel.h"
#include "game/actors/girlninj.h"
#include "game/actors/goro.h"
#include "game/actors/hornet.h"
#include "game/actors/items.h"
#include "game/actors/lava.h"
#include "game/actors/miscactr.h"
#include "game/actors/ninja.h"
#include "game/actors/ripper.h"
#include "game/actors/ripper2.h"
#include "game/actors/serp.h"
#include "game/actors/skel.h"
#include "game/actors/skull.h"
#include "game/actors/state.h"
#include "game/actors/sumo.h"
#include "game/actors/zilla.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"
#include "game/world/interp.h"
#include "game/world/interpsh.h"
#include "game/world/jsector.h"
#include "game/world/rooms.h"
#include "game/world/rotator.h"
#include "game/world/sector.h"
#include "game/world/slidor.h"
#include "game/world/spike.h"
#include "game/world/tags.h"
#include "game/world/track.h"
#include "game/world/vator.h"

#include <cstdlib>
#include <cstring>

// Turns the sprites stored in a map into actors, items, movers and markers, runs them each tic and
// removes them. SpriteSetup hands each sprite of status list 0 to SetupMapSprite, which sorts it
// by tags and picture; a marker then branches on its hitag. Most routes end in a change of list or
// in KillSprite, and the list decides how SpriteControl runs the sprite later. Per-sprite data
// lives in User[], so a record has to exist before code sets its flags. PreMapCombineFloors
// belongs before SpriteSetup and SpriteSetupPost after it, because they respectively empty and
// read lists that SpriteSetup fills.
std::int16_t wait_active_check_offset;

namespace {

// The movers' lists in their order, each with its wake routine: a waiting mover counts its Tics down
// and starts again by itself, then runs in the same tic.
struct MoverList {
    std::int16_t stat;
    void (*wake)(std::int16_t SpriteNum);
};
constexpr MoverList mover_lists[] = {{STAT_VATOR, SetVatorActive},
                                     {STAT_SPIKE, SetSpikeActive},
                                     {STAT_ROTATOR, SetRotatorActive},
                                     {STAT_SLIDOR, SetSlidorActive}};

// Tics falls by 3 a pass and may end below zero: from 10 it goes 7, 4, 1, -2, and the wake routine
// runs on the fourth pass. A mover with Tics at 0 is not waiting and runs only while UF_ACTIVE is
// set.
void MoverControl() {
    for (const MoverList& m : mover_lists)
        for (std::int16_t i = headspritestat[m.stat], next; i >= 0; i = next) {
            // Read before the routines below run, since they may take the sprite off this list.
            next = nextspritestat[i];
            USER* u = User[i];
            if (!u) continue;
            if (u->Tics) {
                u->Tics -= 3;
                if (u->Tics > 0) continue;
                m.wake(i);
            }
            if ((u->Flags & UF_ACTIVE) && u->ActorActionFunc) u->ActorActionFunc(i);
        }
}

} // namespace

// Keeps the skip flags in step with the list, which decides how often SpriteControl runs the
// sprite. Without a record only the list changes, so call SpawnUser first where the flags matter.
void change_sprite_stat(std::int16_t SpriteNum, std::int16_t stat) {
    changespritestat(SpriteNum, stat);
    USER* u = User[SpriteNum];
    if (!u) return;
    // Both flags go first, so a sprite that leaves a skipped list does not carry the old rate into
    // the new one.
    u->Flags &= ~(UF_SKIP2 | UF_SKIP4);
    if (stat >= STAT_SKIP4 && stat <= STAT_ITEM)
        u->Flags |= UF_SKIP4;
    else if (stat >= STAT_ENEMY && stat <= STAT_SKIP2)
        u->Flags |= UF_SKIP2;
    if (stat == STAT_ENEMY || stat == STAT_ENEMY_SKIP4) {
        // Spreads the sight tests over time. Successive enemies start at 18, 36 and so on up to
        // 360, then 0. EnemyControl adds 6 a pass and the test comes at 360, so a start of 18
        // waits 57 passes and a start of 0 waits 60.
        wait_active_check_offset = static_cast<std::int16_t>(wait_active_check_offset + 18);
        if (wait_active_check_offset > 360) wait_active_check_offset = 0;
        u->wait_active_check = wait_active_check_offset;
        u->Flags |= UF_FLOOR_SHADE;
    }
}

// UF2_CHILDREN tells ClearReferences that a search for children is worth making when the owner
// dies. An owner set directly in the sprite, without this flag, would not be cleared by that
// search. A negative owner just breaks the link.
void SetOwner(std::int16_t owner, std::int16_t child) {
    if (owner >= 0 && User[owner]) User[owner]->Flags2 |= UF2_CHILDREN;
    sprite[child].owner = owner;
}

// Unlike SetOwner, the link is kept in the child's record, so both sprites need one. It shares the
// UF2_CHILDREN flag, which makes ClearReferences reset attach as well.
void SetAttach(std::int16_t owner, std::int16_t child) {
    USER *u = User[owner], *cu = User[child];
    if (!u || !cu) _Assert("u && cu", __FILE__, __LINE__);
    u->Flags2 |= UF2_CHILDREN;
    cu->attach = owner;
}

namespace {

// Every reference other sprites and the players hold to a dying sprite.
void ClearReferences(std::int16_t SpriteNum, USER* u) {
    // Runs while the sprite and its record are still whole: the tests below read its extra bits,
    // flags and list, and sprite numbers are used again after deletion.
    spritetype* sp = &sprite[SpriteNum];
    for (std::int16_t pn = connecthead; pn >= 0; pn = connectpoint2[pn])
        if (Player[pn].Killer == SpriteNum) Player[pn].Killer = -1;
    // Missile goals are searched only for a dying player or enemy, which spares other sprites the
    // walk through both missile lists.
    if (sp->extra & SPRX_PLAYER_OR_ENEMY)
        for (std::int16_t stat : {STAT_MISSILE, STAT_MISSILE_SKIP4})
            for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
                if (User[i] && User[i]->goal == SpriteNum) User[i]->goal = -1;
    if (u->Flags2 & UF2_CHILDREN) {
        // The owner search covers lists 0 to STAT_CRACK. The attach search goes through the
        // records instead, so it finds a child in whatever list it stands.
        for (std::int16_t stat = 0; stat <= STAT_CRACK; ++stat)
            for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
                if (sprite[i].owner == SpriteNum) sprite[i].owner = -1;
        for (USER* other : User)
            if (other && other->attach == SpriteNum) other->attach = -1;
    }
    // Enemies that target this one by pointer choose again now, before the sprite is wiped. The
    // dying sprite is passed over, as it needs no new target.
    if (sp->statnum == STAT_ENEMY)
        for (std::int16_t i = headspritestat[STAT_ENEMY], next; i >= 0; i = next) {
            next = nextspritestat[i];
            if (i != SpriteNum && User[i] && User[i]->tgt_sp == sp) DoActorPickClosePlayer(i);
        }
}

} // namespace

// A number out of range or a sprite already deleted is ignored, so a second call does no harm.
// What holds the sprite's address or number is released first, then the record, and the sprite
// itself last.
void KillSprite(std::int16_t SpriteNum) {
    if (SpriteNum < 0 || SpriteNum >= MAXSPRITES || sprite[SpriteNum].statnum >= MAXSTATUS) return;
    spritetype* sp = &sprite[SpriteNum];
    DeleteNoSoundOwner(SpriteNum);
    DeleteNoFollowSoundOwner(SpriteNum);
    if (USER* u = User[SpriteNum]) {
        FreeMem(u->wall_shade);
        // A UF_NO_KILL sprite leaves at the next line and can come here again, so the pointer must
        // not keep the freed block.
        u->wall_shade = nullptr;
        if (u->Flags & UF_NO_KILL) return;
        // Animations and interpolations are registered by address. They have to be dropped before
        // FreeUser releases the record that holds sz and before the sprite slot is used again.
        AnimDelete(&u->sz);
        AnimDelete(&sp->z);
        stopinterpolation(&sp->x);
        stopinterpolation(&sp->y);
        stopinterpolation(&sp->z);
        if (u->Flags & UF_ON_SO) DropSpriteFromSectorObjects(SpriteNum);
        // Has to precede FreeUser and deletesprite, because it reads both the record and the
        // sprite's current list.
        ClearReferences(SpriteNum, u);
        if (u->flame >= 0) SetSuicide(u->flame);
        FreeUser(SpriteNum);
    }
    // A ring must never kill the sprite number's next owner.
    SpriteQueueDelete(SpriteNum);
    deletesprite(SpriteNum);
    // A stale reference reads a pattern, not a plausible sprite.
    std::int16_t sectnum = sp->sectnum, statnum = sp->statnum;
    std::memset(sp, 0xCC, sizeof *sp);
    // The two fields are put back because the test at the top of KillSprite, and the one in
    // SetupMapSprite, recognise a deleted sprite by statnum. The pattern alone gives -13108 as a
    // 16-bit value, which would pass for a live list.
    sp->sectnum = sectnum;
    sp->statnum = statnum;
}

// The idle count restarts at 0, so a later sleep has to last its full time before EnemyControl
// shortens the range.
void SetEnemyActive(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->Flags |= UF_ACTIVE;
    u->inactive_time = 0;
}

// Leaves active_range alone: the enemy still runs while a player is within it, and EnemyControl
// shortens it only after a long sleep.
void SetEnemyInactive(std::int16_t SpriteNum) {
    User[SpriteNum]->Flags &= ~UF_ACTIVE;
}

// Wakes a sleeping enemy that can see the player. EnemyControl calls it for each player, but the
// line of sight is costly and is tried only when the enemy's counter has reached 360.
void AdjustActiveRange(PLAYER* pp, std::int16_t SpriteNum, std::int32_t dist) {
    USER* u = User[SpriteNum];
    if (u->wait_active_check < 360) return;
    // Reset before the other tests, so a failed attempt also waits a full interval before the next
    // one.
    u->wait_active_check = 0;
    if (dist > 42000 || (u->Flags & UF_ACTIVE) || !pp->SpriteP) return;
    const spritetype& sp = sprite[SpriteNum];
    const spritetype& psp = *pp->SpriteP;
    // The line runs from the top of the enemy to a point a quarter of the player's height below
    // the player's top; z grows downward.
    if (FAFcansee(sp.x, sp.y, SpriteTopZ(sp), sp.sectnum, psp.x, psp.y,
                  SpriteTopZ(psp) + SpriteSizeZ(psp) / 4, psp.sectnum)) {
        // Sight wakes within 42000, but the range becomes 75000, so the enemy keeps running while
        // the player backs away.
        u->active_range = 75000;
        SetEnemyActive(SpriteNum);
    }
}

namespace {

// Keeps input packets coming while a slow pass runs.
void InputCheck() {
    if (ototalclock + 3 <= totalclock) faketimerhandler();
}

// Runs a routine for each sprite of a list; the next one is read first, so a sprite may remove itself.
template <typename Run> void ForEachInList(std::int16_t stat, Run run) {
    // Only the next sprite is held in advance: a routine may remove or move the current sprite,
    // but must not take that next one off the list.
    for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
        next = nextspritestat[i];
        run(i);
    }
}

void StateList(std::int16_t stat) {
    ForEachInList(stat, StateControl);
}

// Enemies far from every player sleep; a sleeping enemy is tested for sight now and then.
void EnemyControl(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (!u) return;
    if (!(u->Flags & UF_ACTIVE)) {
        // Sleep adds 6 a pass. Starting at 0, the 81st pass gives 486, which cuts the range to
        // 20000. The count is then held at 480, so each further sleeping pass sets the range again
        // without the 16-bit value overflowing.
        u->inactive_time = static_cast<std::int16_t>(u->inactive_time + 6);
        if (u->inactive_time > 480) {
            u->active_range = 20000;
            u->inactive_time = 480;
        }
    }
    u->wait_active_check = static_cast<std::int16_t>(u->wait_active_check + 6);
    const spritetype& sp = sprite[SpriteNum];
    bool in_range = false;
    // The loop does not stop at the first player in range, so AdjustActiveRange is called for the
    // others too.
    for (std::int16_t pn = connecthead; pn >= 0; pn = connectpoint2[pn]) {
        std::int32_t dist = Distance(sp.x, sp.y, Player[pn].posx, Player[pn].posy);
        AdjustActiveRange(&Player[pn], SpriteNum, dist);
        // Read after AdjustActiveRange, so an enemy just woken is in range at once: its distance
        // is at most 42000 and the new range is 75000.
        if (dist < u->active_range) in_range = true;
    }
    // Cleared before the states run, so whatever needs the flag has to set it again on each pass.
    u->Flags &= ~UF_KEEP_LOZ;
    // The state code may kill the sprite and free its record, so u is not touched after
    // StateControl. An enemy out of range runs no state and loses its targeted mark.
    if (in_range)
        StateControl(SpriteNum);
    else
        u->Flags &= ~UF_TARGETED;
}

void RunActionFunc(std::int16_t SpriteNum) {
    if (USER* u = User[SpriteNum]; u && u->ActorActionFunc) u->ActorActionFunc(SpriteNum);
}

} // namespace

// The order is fixed: states first, then sprites with only an action routine, fires, footprints
// and movers, and the kill list last. InputCheck stands between the longer passes. The MoveSkip
// counters thin out the lists that need not run every time.
void SpriteControl() {
    // The freeze stops everything below, so movers stand still and the kill list waits as well.
    if (DebugActorFreeze) return;
    StateList(STAT_MISC);
    InputCheck();
    if (MoveSkip2 == 0)
        for (std::int16_t stat : {STAT_DEAD_ACTOR, STAT_MISSILE, STAT_SKIP2})
            StateList(stat);
    InputCheck();
    if (MoveSkip2 == 0) ForEachInList(STAT_ENEMY, EnemyControl);
    InputCheck();
    // The same span of lists for which change_sprite_stat sets UF_SKIP4; the two have to stay in
    // agreement.
    if (MoveSkip4 == 0)
        for (std::int16_t stat = STAT_SKIP4; stat <= STAT_ITEM; ++stat)
            StateList(stat);
    InputCheck();
    // These sprites have no state to step, only an ActorActionFunc. Lava markers and the debris of
    // SpriteSetupPost come here, and no skip counter thins them out.
    ForEachInList(STAT_NO_STATE, RunActionFunc);
    if (MoveSkip8 == 0) ForEachInList(STAT_STATIC_FIRE, DoStaticFlamesDamage);
    if (MoveSkip4 == 0) StateList(STAT_FOOTPRINT);
    MoverControl();
    // Queued sprites die after the other lists have run, so a routine earlier in the pass can
    // queue a sprite without pulling it out from under a list walk.
    ForEachInList(STAT_KILL_LIST, KillSprite);
}

namespace {

// A hitscan along the marker's angle from 2,048 above it; the wall hit, or -1.
std::int16_t WallInFront(spritetype* sp, std::int16_t* hitsect) {
    std::int16_t hw, hs;
    std::int32_t hx, hy, hz;
    // Angles have 2048 steps to the circle, so adding 512 turns the sine table into a cosine. The
    // z speed of 0 keeps the ray level. Callers take any negative result as no wall and also use
    // hitsect.
    FAFhitscan(sp->x, sp->y, sp->z - 2048, sp->sectnum, sintable[(sp->ang + 512) & 2047],
               sintable[sp->ang & 2047], 0, hitsect, &hw, &hs, &hx, &hy, &hz, CLIPMASK_MISSILE);
    return *hitsect < 0 ? -1 : hw;
}

// The 16 bits of xoffset and yoffset hold a countdown or an angle.
void SetOffsetWord(spritetype* sp, std::uint16_t v) {
    // The low byte goes to xoffset and the high byte to yoffset. 1200 is 4 * 256 + 176, so yoffset
    // is 4 and xoffset holds 176, which reads as -80 when signed. A reader must mask the low byte
    // before joining them.
    sp->xoffset = static_cast<std::int8_t>(v & 0xFF);
    sp->yoffset = static_cast<std::int8_t>(v >> 8);
}

void SetSectorWallCstat(std::int16_t sectnum, std::int16_t bits) {
    const sectortype& sec = sector[sectnum];
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w) {
        wall[w].cstat |= bits;
        // A wall between two sectors is two wall records, so the other side needs the bits too.
        if (wall[w].nextwall >= 0) wall[wall[w].nextwall].cstat |= bits;
    }
}

// The part the four mover kinds share; the caller must have made the record already. Tics starts
// at 0, so MoverControl counts nothing down at level start.
void SetupMoverRecord(std::int16_t SpriteNum, USER* u) {
    const spritetype& sp = sprite[SpriteNum];
    u->Flags |= UF_ACTIVE;
    // The high byte of owner is the pause in units of 15 tics: 0x0400 gives 4 * 15 = 60. The
    // largest value, 255 * 15 = 3825, fits in 16 bits.
    u->WaitTics = static_cast<std::int16_t>(((sp.owner >> 8) & 0xFF) * 15);
    u->Tics = 0;
    if (sp.clipdist != 2) // only type 2 runs by itself
        u->Flags &= ~UF_ACTIVE;
}

// The marker's own fields carry the settings: ang is the speed, xvel its rate of change, clipdist
// the type and z the other end of the travel.
void SetupVator(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    sectortype& sec = sector[sp->sectnum];
    USER* u = SpawnUser(SpriteNum, 0, nullptr);
    SetupMoverRecord(SpriteNum, u);
    // Tested before the next line sets the same bit, so flag 0x80 is recorded only if the sector
    // already had a vator bit before this marker.
    if (sec.extra & SECTFX_VATOR) GetSectUser(sp->sectnum)->flags |= 0x80;
    sec.extra |= SECTFX_VATOR | 0x40;
    SetSectorWallBits(sp->sectnum, WALLFX_DONT_STICK, true, true);
    // A sector that has either tag from the map keeps both.
    if (sec.lotag == 0 && sec.hitag == 0) sec.lotag = 206;
    u->vel_tgt = u->jump_speed = sp->ang;
    u->vel_rate = sp->xvel;
    // Types above 2 also get the automatic routine, but SetupMoverRecord leaves them inactive
    // until something sets UF_ACTIVE.
    u->ActorActionFunc = sp->clipdist >= 2 ? DoVatorAuto : DoVator;
    bool ceiling = (sp->cstat & 0x8) != 0;
    // A reference, so assigning to plane below moves the real ceiling or floor.
    std::int32_t& plane = ceiling ? sec.ceilingz : sec.floorz;
    u->sz = plane;
    u->z_tgt = sp->z;
    // With 0x40 the mover starts at the marker's height and its target is the map's plane. For a
    // floor at 8192 and a marker at 0, the target becomes 8192, the sprites shift by -8192 and the
    // floor goes to 0. The target and the shift both need the old height, so plane is assigned
    // last.
    if (sp->extra & 0x40) {
        u->z_tgt = plane;
        MoveSpritesWithSector(sp->sectnum, sp->z - plane, ceiling);
        plane = sp->z;
    }
    u->oz = plane;
    change_sprite_stat(SpriteNum, STAT_VATOR);
}

// Follows the pattern of SetupVator, but the moving height is kept in zclip and the sector's own
// planes stay where they are.
void SetupSpike(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = SpawnUser(SpriteNum, 0, nullptr);
    SetupMoverRecord(SpriteNum, u);
    SetSectorWallBits(sp->sectnum, WALLFX_DONT_STICK, false, true);
    sector[sp->sectnum].extra |= 0x40;
    u->vel_tgt = u->jump_speed = sp->ang;
    u->vel_rate = sp->xvel;
    u->ActorActionFunc = sp->clipdist >= 2 ? DoSpikeAuto : DoSpike;
    std::int32_t cz, ch, fz, fh;
    getzrangepoint(sp->x, sp->y, sp->z, sp->sectnum, &cz, &ch, &fz, &fh);
    // The surface at the marker's own point is used: the ceiling for a flipped marker, otherwise
    // the floor.
    std::int32_t h = (sp->cstat & 0x8) ? cz : fz;
    u->zclip = u->sz = h;
    u->z_tgt = sp->z;
    // The ends change places: the spike starts at the marker and its target is the surface.
    // SpikeAlign is called once zclip has the new height, and oz below takes that start height
    // too.
    if (sp->extra & 0x40) {
        u->zclip = sp->z;
        u->z_tgt = h;
        SpikeAlign(SpriteNum);
    }
    u->oz = u->zclip;
    change_sprite_stat(SpriteNum, STAT_SPIKE);
}

// Rotators and slidors share the ROTATOR record. Unlike a vator's, the sector's tags are
// overwritten: lotag gets the mover's kind and hitag the marker's match number.
void SetupRotatorOrSlidor(std::int16_t SpriteNum, bool rotator) {
    spritetype* sp = &sprite[SpriteNum];
    sectortype& sec = sector[sp->sectnum];
    USER* u = SpawnUser(SpriteNum, 0, nullptr);
    SetupMoverRecord(SpriteNum, u);
    SetSectorWallBits(sp->sectnum, WALLFX_DONT_STICK, true, true);
    sec.lotag = rotator ? 218 : 220;
    sec.hitag = sp->lotag;
    auto* r = static_cast<ROTATOR*>(CallocMem(sizeof(ROTATOR), 1));
    u->rotator = r;
    r->open_position = r->target = sp->xvel;
    // zvel packs two bytes, the speed above and its step below: 0x0804 gives speed 8 and step 4.
    r->speed = r->start_speed = (sp->zvel >> 8) & 0xFF;
    r->speed_step = sp->zvel & 0xFF;
    if (rotator) {
        r->wall_count = sec.wallnum;
        // The walls' positions are saved while they still stand as the map has them. The arrays
        // follow the sector's wall order, so entry k belongs to wall wallptr + k.
        r->start_x = static_cast<std::int32_t*>(CallocMem(sizeof(std::int32_t), sec.wallnum));
        r->start_y = static_cast<std::int32_t*>(CallocMem(sizeof(std::int32_t), sec.wallnum));
        for (int k = 0; k < sec.wallnum; ++k) {
            r->start_x[k] = wall[sec.wallptr + k].x;
            r->start_y[k] = wall[sec.wallptr + k].y;
        }
    }
    // Undoes what SetupMoverRecord may have set for type 2: these movers start idle whatever their
    // clipdist.
    u->Flags &= ~UF_ACTIVE;
    u->ActorActionFunc = rotator ? DoRotator : DoSlidor;
    change_sprite_stat(SpriteNum, rotator ? STAT_ROTATOR : STAT_SLIDOR);
    // Comes last, when the record, the routine and the list are all in place.
    if (!rotator && (sp->extra & 0x400)) DoSlidorInstantClose(SpriteNum);
}

// The base shades of the light's sector walls (and their other sides with 0x400).
void SetupLight(std::int16_t SpriteNum, bool diffuse) {
    spritetype* sp = &sprite[SpriteNum];
    const sectortype& sec = sector[sp->sectnum];
    sp->z = 0;
    // A high byte of 0 becomes 1 and the low byte stays: 0x0005 turns into 0x0105.
    if (!diffuse && (sp->zvel >> 8) == 0) sp->zvel = static_cast<std::int16_t>((sp->zvel & 0xFF) | 0x100);
    sp->xoffset = sec.floorshade;
    sp->yoffset = sec.ceilingshade;
    USER* u = SpawnUser(SpriteNum, ST1, nullptr);
    bool other_sides = (sp->extra & 0x400) != 0;
    // Room for two shades a wall, its own and its other side's; the extra byte keeps the size
    // above zero. The record owns the block and KillSprite frees it.
    u->wall_shade = static_cast<std::int8_t*>(CallocMem(1, static_cast<std::size_t>(sec.wallnum) * 2 + 1));
    int n = 0;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w) {
        u->wall_shade[n++] = wall[w].shade;
        // Entries are packed without gaps, so a reader has to walk the walls in this order with
        // the same 0x400 test. Four walls, one of them with a neighbour, give five entries with
        // the bit and four without.
        if (other_sides && wall[w].nextwall >= 0) u->wall_shade[n++] = wall[wall[w].nextwall].shade;
    }
    u->wall_shade_size = n;
    if (!diffuse) u->spal = sp->pal;
    changespritestat(SpriteNum, diffuse ? STAT_LIGHTING_DIFFUSE : STAT_LIGHTING);
}

void SetupWarp(std::int16_t SpriteNum, std::int16_t stat) {
    spritetype* sp = &sprite[SpriteNum];
    sp->cstat |= 0x8000;
    sector[sp->sectnum].extra |= SECTFX_WARP_SECTOR;
    change_sprite_stat(SpriteNum, stat);
    // Only a teleporter marks its sector's shared walls for hitscans, and a low owner byte of 1
    // turns that off.
    if (sp->hitag == WARP_TELEPORTER && (sp->owner & 0xFF) != 1) {
        const sectortype& sec = sector[sp->sectnum];
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w)
            if (wall[w].nextwall >= 0) wall[w].cstat |= CSTAT_WALL_WARP_HITSCAN;
    }
}

void SetupViewThru(std::int16_t SpriteNum) {
    const spritetype& sp = sprite[SpriteNum];
    // The pair of hitag and lotag must be unique, while the two hitags may share a lotag. The
    // search runs before this marker joins the list, or it would find itself.
    for (std::int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == sp.hitag && sprite[i].lotag == sp.lotag) {
            TerminateGame();
            std::printf("Two VIEW_THRU_ tags with same match found on level\n1: x %d, y %d \n2: x %d, y %d",
                        sp.x, sp.y, sprite[i].x, sprite[i].y);
            qxexit(1);
        }
    change_sprite_stat(SpriteNum, STAT_FAF);
}

// The markers of hitag 0 to 15: a sector bit and, for some, the sector's record.
void SetupSectorBitMarker(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    // The hitag is the bit number: 3 sets 0x8, and 15 sets the sign bit, hence the cast. Kinds
    // without a case below keep their marker in its present list.
    sector[sp->sectnum].extra = static_cast<std::int16_t>(sector[sp->sectnum].extra | (1 << sp->hitag));
    switch (sp->hitag) {
    case 0:
        // The setting is copied out before KillSprite, which overwrites the sprite's fields.
        GetSectUser(sp->sectnum)->depth = sp->lotag;
        KillSprite(SpriteNum);
        break;
    case 1:
        KillSprite(SpriteNum);
        break;
    case 3: {
        SECT_USER* su = GetSectUser(sp->sectnum);
        su->speed = sp->lotag;
        su->ang = sp->ang;
        KillSprite(SpriteNum);
        break;
    }
    case 5:
        change_sprite_stat(SpriteNum, 90);
        break;
    case 7:
    case 8:
    case 9: {
        SECT_USER* su = GetSectUser(sp->sectnum);
        su->number = sp->lotag;
        if (sp->hitag == 9 && sp->clipdist == 1) su->flags2 |= 1;
        // Hitags 7, 8 and 9 go to lists 49, 50 and 51.
        change_sprite_stat(SpriteNum, static_cast<std::int16_t>(49 + sp->hitag - 7));
        break;
    }
    default:
        break;
    }
}

// Markers that only change lists: hitag -> list.
struct MarkerList {
    std::int16_t hitag, stat;
};
// SetupKindMarker looks here before its own switch, so a hitag added to this table never reaches a
// case there.
constexpr MarkerList marker_lists[] = {
    {16, 500},  {31, 500},  {39, 500}, {45, 500}, {49, 500}, {50, 500}, {51, 500},  {52, 500},
    {53, 500},  {55, 500},  {64, 500}, {65, 500}, {68, 500}, {70, 500}, {73, 500},  {74, 500},
    {75, 500},  {76, 500},  {77, 500}, {79, 500}, {80, 500}, {81, 500}, {100, 500}, {101, 500},
    {102, 500}, {147, 500}, {59, 76},  {94, 70},  {99, 74},  {103, 78}, {104, 79},  {110, 60},
    {111, 60},  {112, 60},  {113, 60}, {114, 60}, {115, 60}, {130, 85}, {131, 86},  {132, 45},
    {140, 58},  {141, 81},  {144, 72}, {146, 94}, {150, 66}, {87, 63},  {88, 64},
};

bool SetupListMarker(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    for (const MarkerList& m : marker_lists)
        if (m.hitag == sp->hitag) {
            // These two get the same sprite and sector bits as SetupWarp gives, but no wall is
            // marked for hitscans.
            if (m.hitag == 87 || m.hitag == 88) {
                sp->cstat |= 0x8000;
                sector[sp->sectnum].extra |= SECTFX_WARP_SECTOR;
            }
            if (m.hitag == 140) sector[sp->sectnum].extra |= 0x4000;
            change_sprite_stat(SpriteNum, m.stat);
            return true;
        }
    return false;
}

// Markers that give their sector's record a setting and go.
bool SetupSectUserMarker(std::int16_t SpriteNum) {
    // Returns false with the sprite untouched for other hitags, so SetupKindMarker can go on. For
    // a known one the values are stored first, then the marker is removed; its caller must not use
    // it afterwards.
    spritetype* sp = &sprite[SpriteNum];
    SECT_USER* su;
    switch (sp->hitag) {
    case 28:
        su = GetSectUser(sp->sectnum), su->number = sp->lotag;
        break;
    case 29:
        su = GetSectUser(sp->sectnum), su->stag = 29, su->number = sp->lotag;
        break;
    case 32:
        GetSectUser(sp->sectnum)->flags |= 0x01;
        break;
    case 33:
        su = GetSectUser(sp->sectnum), su->flags |= 0x02, su->number = sp->lotag;
        break;
    case 34:
        GetSectUser(sp->sectnum)->flags |= 0x04;
        break;
    case 37:
        su = GetSectUser(sp->sectnum), su->stag = 37, su->tag_value = sp->lotag;
        break;
    case 47:
        GetSectUser(sp->sectnum)->flags |= 0x08;
        break;
    case 71:
    case 72:
        GetSectUser(sp->sectnum)->flags |= sp->hitag == 71 ? 0x10 : 0x20;
        sector[sp->sectnum].extra |= 0x40;
        break;
    case 82:
        su = GetSectUser(sp->sectnum);
        su->damage = sp->lotag;
        if (sp->extra & 0x40) su->flags |= 0x40;
        break;
    case 135:
        su = GetSectUser(sp->sectnum), su->flags2 |= 0x02, su->speed = sp->lotag;
        break;
    default:
        return false;
    }
    KillSprite(SpriteNum);
    return true;
}

void SetupPanning(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    // Bit 0x40 starts the panning at speed 0; otherwise lotag is the speed.
    sp->xvel = (sp->extra & 0x40) ? 0 : sp->lotag;
    if (sp->hitag != 23) {
        change_sprite_stat(SpriteNum, sp->hitag == 19 ? STAT_FLOOR_PAN : STAT_CEILING_PAN);
        return;
    }
    std::int16_t hitsect;
    // For a wall the marker's angle first serves to find it. Only then may ang take the panning
    // direction from yvel, as the reverse order would look for the wall the wrong way.
    std::int16_t w = WallInFront(sp, &hitsect);
    if (w < 0) {
        KillSprite(SpriteNum);
        return;
    }
    sp->owner = w;
    sp->ang = sp->yvel;
    // The marker moves to the sector the ray ended in, which may differ from the one it was placed
    // in.
    changespritesect(SpriteNum, hitsect);
    change_sprite_stat(SpriteNum, STAT_WALL_PAN);
}

void SetupStackedWater(spritetype* sp) {
    std::int16_t level = static_cast<std::int16_t>(sp->zvel >> 8);
    // Levels 0 and 1 block hitscans at the plane, and 0x40 asks for it at other levels. clipdist 0
    // picks the ceiling, anything else the floor. The level is then kept as level * 128 in yvel,
    // so 3 becomes 384.
    if (level == 0 || level == 1 || (sp->extra & 0x40)) {
        sectortype& sec = sector[sp->sectnum];
        if (sp->clipdist == 0)
            sec.ceilingstat = static_cast<std::int16_t>(sec.ceilingstat | CEILING_STAT_FAF_BLOCK_HITSCAN);
        else
            sec.floorstat = static_cast<std::int16_t>(sec.floorstat | FLOOR_STAT_FAF_BLOCK_HITSCAN);
    }
    sp->yvel = static_cast<std::int16_t>(level * 128);
}

// A marker in list 53 and its partner in list 506, turned round and 384 units ahead.
void SetupSectorSplit(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    change_sprite_stat(SpriteNum, 53);
    std::int16_t i = COVERinsertsprite(sp->sectnum, STAT_ST1 + 6);
    spritetype* np = &sprite[i];
    *np = *sp;
    // The copy above brought along the marker's own list number, so the partner's is written again
    // to match the list it was inserted in. cstat and extra are cleared so that the marker's bits
    // do not carry over.
    np->statnum = STAT_ST1 + 6;
    np->cstat = 0;
    np->extra = 0;
    np->ang = static_cast<std::int16_t>((sp->ang + 1024) & 2047);
    np->x += (sintable[(sp->ang + 512) & 2047] * 384) >> 14;
    np->y += (sintable[sp->ang & 2047] * 384) >> 14;
}

void SetupLavaErupt(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = SpawnUser(SpriteNum, ST1, nullptr);
    change_sprite_stat(SpriteNum, STAT_NO_STATE);
    u->ActorActionFunc = DoLavaErupt;
    // owner packs the count in its low byte and the time in its high byte, and a zero byte means
    // the default. An owner of 0 becomes 20 and 10, stored back as 10 * 256 + 20 = 2580.
    std::int32_t count = sp->owner & 0xFF, time = (sp->owner >> 8) & 0xFF;
    if (count == 0) count = 20;
    if (time == 0) time = 10;
    sp->owner = static_cast<std::int16_t>((time << 8) | count);
    // The first wait is a random multiple of 120, drawn from the count.
    u->WaitTics = static_cast<std::int16_t>(RandomRange(count) * 120);
    sp->z += 7680;
}

// The sector's slopes go to the marker and its ceiling comes down to the floor.
void SetupExplodingSector(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    sectortype& sec = sector[sp->sectnum];
    SetSectorWallBits(sp->sectnum, WALLFX_DONT_STICK, false, true);
    if (sec.floorstat & FLOOR_STAT_SLOPE) {
        sp->xvel = sec.floorheinum;
        sec.floorstat &= ~FLOOR_STAT_SLOPE;
        sec.floorheinum = 0;
    }
    if (sec.ceilingstat & FLOOR_STAT_SLOPE) {
        sp->yvel = sec.ceilingheinum;
        sec.ceilingstat &= ~FLOOR_STAT_SLOPE;
        sec.ceilingheinum = 0;
    }
    // The height is taken before the ceiling drops, since afterwards it would be 0. It is stored
    // divided by 256 to fit the field: 32768 becomes 128.
    sp->ang = static_cast<std::int16_t>(std::labs(sec.ceilingz - sec.floorz) >> 8);
    sec.ceilingz = sec.floorz;
    change_sprite_stat(SpriteNum, 75);
}

void SetupKindMarker(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    // The table and the sector settings come first; either may already have removed the marker, so
    // a true result ends the work here.
    if (SetupListMarker(SpriteNum) || SetupSectUserMarker(SpriteNum)) return;
    switch (sp->hitag) {
    case 19:
    case 21:
    case 23:
        SetupPanning(SpriteNum);
        break;
    case 30:
        SetupSectorSplit(SpriteNum);
        break;
    case 56:
        SetupLavaErupt(SpriteNum);
        break;
    case 57:
        SetupExplodingSector(SpriteNum);
        break;
    case 38:
        SetSectorWallCstat(sp->sectnum, 0x4000);
        KillSprite(SpriteNum);
        break;
    case 43:
    case 44:
    case 63:
        SpawnUser(SpriteNum, 0, nullptr);
        sp->owner = -1;
        change_sprite_stat(SpriteNum, 57);
        break;
    case 46:
        pskybits = sp->lotag;
        // Map angles run from 0 to 2047, so a value above 2048 is a scale; anything lower leaves
        // the parallax scale alone.
        if (sp->ang > 2048) parallaxyscale = sp->ang;
        KillSprite(SpriteNum);
        break;
    case 58:
        SetSectorWallBits(sp->sectnum, WALLFX_DONT_STICK, false, true);
        change_sprite_stat(SpriteNum, 77);
        break;
    case 66:
        sp->zvel = sp->yvel = 100;
        change_sprite_stat(SpriteNum, 59);
        break;
    case 69:
        if (!User[SpriteNum]) SpawnUser(SpriteNum, ST1, nullptr);
        sp->xrepeat = sp->yrepeat = 0;
        change_sprite_stat(SpriteNum, 67);
        break;
    case WARP_TELEPORTER:
    case WARP_CEILING_PLANE:
    case WARP_FLOOR_PLANE:
        SetupWarp(SpriteNum, STAT_WARP);
        break;
    case 90:
        sector[sp->sectnum].extra |= SECTFX_Z_ADJUST;
        // Both adjustments are global, so with several such markers the last one set up decides
        // for the whole level.
        PlaxCeilGlobZadjust = sp->lotag;
        PlaxFloorGlobZadjust = sp->clipdist;
        KillSprite(SpriteNum);
        break;
    case 92:
        SetupVator(SpriteNum);
        break;
    case SECT_CEILING_Z_ADJUST:
    case SECT_FLOOR_Z_ADJUST:
        sector[sp->sectnum].extra |= SECTFX_Z_ADJUST;
        change_sprite_stat(SpriteNum, STAT_ST1);
        break;
    case 106:
        SetupSpike(SpriteNum);
        break;
    case 108:
    case 109:
        SetupLight(SpriteNum, sp->hitag == 109);
        break;
    case 120:
    case 121:
        SetupViewThru(SpriteNum);
        break;
    case 133:
        SetOffsetWord(sp, static_cast<std::uint16_t>(sp->yvel * 1200));
        change_sprite_stat(SpriteNum, STAT_QUAKE_SPOT);
        break;
    case 134:
        SetOffsetWord(sp, static_cast<std::uint16_t>(sp->ang));
        change_sprite_stat(SpriteNum, STAT_SOUND_SPOT);
        break;
    case 136:
        SetupStackedWater(sp);
        change_sprite_stat(SpriteNum, 52);
        break;
    case 143:
    case 145:
        SetupRotatorOrSlidor(SpriteNum, sp->hitag == 143);
        break;
    case 148: {
        std::int16_t hitsect;
        std::int16_t w = WallInFront(sp, &hitsect);
        if (w >= 0) wall[w].extra |= WALLFX_DONT_STICK;
        KillSprite(SpriteNum);
        break;
    }
    case 149:
        if (!IconSpawn(sp))
            KillSprite(SpriteNum);
        else
            change_sprite_stat(SpriteNum, 80);
        break;
    default:
        break; // read by other set-ups, or the actors' own kinds
    }
}

void SetupST1(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    // Many markers read clipdist as a small type number, as the movers do with 2, so a value of 32
    // is treated as type 0.
    if (sp->clipdist == 32) sp->clipdist = 0;
    // Markers neither block movement nor stop hitscans, and bit 0x8000 hides them.
    sp->cstat = static_cast<std::int16_t>((sp->cstat & ~0x8101) | 0x8000);
    // A hitag from 151 to 499 or above 599 gets no set-up here, and its marker stays in its list
    // with the bits above changed. A negative one reaches SetupKindMarker and matches nothing.
    if ((sp->hitag >= 500 && sp->hitag <= 599) || sp->hitag == 27)
        change_sprite_stat(SpriteNum, STAT_ST1);
    else if (sp->hitag >= 0 && sp->hitag <= 15)
        SetupSectorBitMarker(SpriteNum);
    else if (sp->hitag <= 150)
        SetupKindMarker(SpriteNum);
}

// A decoration blocks actors within its picture's width.
void SetClipSize(spritetype* sp) {
    // A picture number outside the tile table gives width 0 instead of a read past the array.
    std::int32_t width = sp->picnum >= 0 && sp->picnum < MAXTILES ? tilesizx[sp->picnum] : 0;
    // An xrepeat of 64 is full size: a picture 100 wide at 32 gives 50. The result has to fit in 8
    // bits.
    sp->clipdist = static_cast<std::uint8_t>(sp->xrepeat == 64 ? width : width * sp->xrepeat / 64);
    sp->extra |= SPRX_CLIP_SIZE;
    sp->cstat |= 0x4100;
}

// Keys in key index order.
constexpr std::int16_t key_pics[12] = {1770, 1766, 1774, 1778, 1771, 1767,
                                       1775, 1779, 1765, 1769, 1773, 1777};
// Runs parallel to key_pics: SetupKey uses one index for both, so an entry has to be added or
// moved in both tables.
STATE* const key_states[12] = {s_RedKey,      s_BlueKey,       s_GreenKey,      s_YellowKey,
                               s_RedCard,     s_BlueCard,      s_GreenCard,     s_YellowCard,
                               s_GoldSkelKey, s_SilverSkelKey, s_BronzeSkelKey, s_RedSkelKey};

// True means the picture was a key, even if the game type removed it, so SetupPicture stops there.
// False leaves the sprite as it was.
bool SetupKey(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    int k = 0;
    while (k < 12 && key_pics[k] != sp->picnum)
        ++k;
    if (k == 12) return false;
    if (gNet.MultiGameType == 1 || gNet.MultiGameType == 4) {
        KillSprite(SpriteNum);
        return true;
    }
    USER* u = SpawnUser(SpriteNum, sp->picnum, key_states[k]);
    u->spal = sp->pal;
    ChangeState(SpriteNum, key_states[k]);
    PicAnimOff(sp->picnum);
    PicAnimOff(static_cast<std::int16_t>(sp->picnum + 1));
    change_sprite_stat(SpriteNum, STAT_ITEM);
    sp->cstat &= ~0x101;
    u->Radius = 500;
    sp->hitag = 9999;
    DoActorZrange(SpriteNum);
    return true;
}

// The result reads as in SetupKey: true also covers an item just removed. The record is made
// before IconDefault, which writes to it.
bool SetupItem(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    STATE* state = IconState(sp->picnum);
    if (!state) return false;
    if (!IconSpawn(sp)) {
        KillSprite(SpriteNum);
        return true;
    }
    SpawnUser(SpriteNum, sp->picnum, state);
    IconDefault(SpriteNum);
    return true;
}

// Both ends of a range count, so a single picture is written with the same number twice.
bool InRanges(std::int16_t pic, std::initializer_list<std::pair<std::int16_t, std::int16_t>> ranges) {
    for (auto [lo, hi] : ranges)
        if (pic >= lo && pic <= hi) return true;
    return false;
}

// The decorations and markers set up by their picture alone.
void SetupPicture(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    std::int16_t pic = sp->picnum;
    // The tests run in order and the first match wins. The two runs of pictures map in sequence,
    // 2309 to 2313 onto lists 501 to 505 and 2314 to 2316 onto 507 to 509; list 506 between them
    // holds the partners of SetupSectorSplit.
    if (pic == ST1)
        SetupST1(SpriteNum);
    else if (pic >= 2309 && pic <= 2313)
        change_sprite_stat(SpriteNum, static_cast<std::int16_t>(501 + pic - 2309));
    else if (pic >= 2314 && pic <= 2316)
        change_sprite_stat(SpriteNum, static_cast<std::int16_t>(507 + pic - 2314));
    else if (SetupKey(SpriteNum) || SetupItem(SpriteNum))
        return;
    else if (pic == 3143 || pic == 3157) {
        // Flames need a record for their damage radius. SpriteControl runs their list through
        // DoStaticFlamesDamage, not through states.
        USER* u = SpawnUser(SpriteNum, 3212, nullptr);
        change_sprite_stat(SpriteNum, STAT_STATIC_FIRE);
        u->Radius = 200;
        sp->hitag = 9999;
        sp->shade = -40;
        sp->cstat &= ~0x101;
    } else if (InRanges(pic, {{360, 362}, {5011, 5011}})) {
        SpawnUser(SpriteNum, pic, nullptr);
        change_sprite_stat(SpriteNum, STAT_DEFAULT);
        // Of the two blocking bits only the hitscan one is left on: shots hit the sprite, while
        // plain clipping does not stop at it.
        sp->cstat = static_cast<std::int16_t>((sp->cstat & ~0x101) | 0x100);
        sp->extra |= SPRX_BLOCK;
    } else if (InRanges(pic, {{443, 443}, {453, 453}, {463, 463}, {468, 468}, {475, 475}, {666, 666}})) {
        SpawnUser(SpriteNum, pic, nullptr);
        SetClipSize(sp);
    } else if (InRanges(pic, {{551, 554}, {558, 579}, {581, 584}, {589, 589}})) {
        if (!IconSpawn(sp))
            KillSprite(SpriteNum);
        else
            sp->cstat |= 0x101;
    } else if (InRanges(pic, {{1846, 1846}, {1850, 1850}, {1852, 1852}, {2470, 2470}})) {
        if (!IconSpawn(sp)) KillSprite(SpriteNum);
    }
}

void SetupCrack(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    if (!IconSpawn(sp)) {
        KillSprite(SpriteNum);
        return;
    }
    // A crack is hidden unless its picture is 80. The low bits of zvel override that: 1 hides it
    // and 2 shows it. With both set the later line wins, so a zvel of 3 leaves it visible.
    sp->cstat = static_cast<std::int16_t>((sp->cstat & ~0x101) | 0x4100 | (sp->picnum == 80 ? 0 : 0x8000));
    if (sp->zvel & 1) sp->cstat |= static_cast<std::int16_t>(0x8000);
    if (sp->zvel & 2) sp->cstat &= ~static_cast<std::int16_t>(0x8000);
    change_sprite_stat(SpriteNum, 46);
}

// The order of the tests matters: a crack is known by its lotag whatever its picture, so it goes
// first, and actors are tried before the general picture rules.
void SetupMapSprite(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    if (sp->sectnum >= 0 && sp->sectnum < numsectors) {
        std::int32_t cz, fz;
        getzsofslope(sp->sectnum, sp->x, sp->y, &cz, &fz);
        // z grows downward, so this marks sprites in the lower half of their sector. With the
        // ceiling at -16384 and the floor at 0 the middle is -8192, and a sprite at -4096 gets the
        // bit.
        if (sp->z > (cz + fz) / 2) sp->cstat |= 0x2000;
    }
    // Both alignment bits together name neither a wall nor a floor sprite, so the sprite goes back
    // to facing the viewer.
    if ((sp->cstat & 0x30) == 0x30) sp->cstat &= ~0x30;
    if (sp->cstat & 1) sp->cstat |= 0x100;
    if ((sp->extra & 0x40) && sp->picnum != ST1) {
        // The mask keeps bit 0x40 itself and drops 0x10, bits 9 to 11 and bits 13 to 15. Sprites
        // on this branch are not registered as breakable.
        sp->extra &= 0x11ef;
        if (sp->hitag == 132) SetClipSize(sp);
    } else {
        SetupSpriteForBreak(sp);
    }
    if (sp->lotag == 257) {
        SetupCrack(SpriteNum);
        return;
    }
    if (sp->picnum >= 1900 && sp->picnum <= 2000 && !(sp->cstat & 0x10)) {
        // Pictures 1900 to 2000 map onto lists 200 to 300, one list for each picture. Wall-aligned
        // sprites with these pictures are left to the steps below.
        change_sprite_stat(SpriteNum, static_cast<std::int16_t>(200 + sp->picnum - 1900));
        return;
    }
    // A refused actor is gone: nothing of it is left to set up.
    if (ActorSpawn(sp) || sp->statnum >= MAXSTATUS) return;
    SetupPicture(SpriteNum);
}

} // namespace

void SpriteSetup() {
    // Nothing of the last level's map may stay registered or animated.
    clearinterpolations();
    short_clearinterpolations();
    AnimClear();
    PicAnimOff(1094);
    SectUserTerminate();
    // Markers only add bits to extra, so it has to start from zero, before JS_SpriteSetup and the
    // pass over the sprites.
    for (int s = 0; s < numsectors; ++s)
        sector[s].extra = 0;
    JS_SpriteSetup();
    for (std::int16_t i = headspritestat[0], next; i >= 0; i = next) {
        // Sprites inserted during the pass, such as dormant copies and split partners, go to other
        // lists, so this walk does not meet them.
        next = nextspritestat[i];
        SetupMapSprite(i);
    }
}

namespace {

// Moves every sector reachable from start, with its walls, sprites and players, by (dx, dy).
void MoveSection(std::int16_t start, std::int32_t dx, std::int32_t dy) {
    // section is both the queue of the search and its result. A sector is flagged as it enters, so
    // it enters once and the array cannot overflow. The arrays are static, so the flags are
    // cleared on each call.
    static bool in_section[MAXSECTORS];
    static std::int16_t section[MAXSECTORS];
    std::memset(in_section, 0, sizeof in_section);
    int count = 0;
    section[count++] = start;
    in_section[start] = true;
    for (int k = 0; k < count; ++k) {
        const sectortype& sec = sector[section[k]];
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w) {
            std::int16_t next = wall[w].nextsector;
            if (next >= 0 && next < numsectors && !in_section[next]) {
                in_section[next] = true;
                section[count++] = next;
            }
        }
    }
    // Moving waits until the search is complete. A wall belongs to one sector, so its point shifts
    // once.
    for (int k = 0; k < count; ++k) {
        const sectortype& sec = sector[section[k]];
        for (std::int16_t i = headspritesect[section[k]]; i >= 0; i = nextspritesect[i])
            sprite[i].x += dx, sprite[i].y += dy;
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w)
            wall[w].x += dx, wall[w].y += dy;
    }
    for (std::int16_t pn = connecthead; pn >= 0; pn = connectpoint2[pn]) {
        PLAYER& pp = Player[pn];
        if (pp.cursectnum < 0 || pp.cursectnum >= numsectors || !in_section[pp.cursectnum]) continue;
        pp.posx += dx, pp.posy += dy;
        // The old position follows at once, or the view would be drawn sliding across the whole
        // shift.
        pp.oposx = pp.posx, pp.oposy = pp.posy;
    }
}

} // namespace

// Refuses only sprites marked for multiplayer, and then in a game with one player or in game type
// 3. It just answers; the caller removes the sprite.
bool IconSpawn(spritetype* sp) {
    return !((sp->extra & SPRX_MULTI_ONLY) && (numplayers <= 1 || gNet.MultiGameType == 3));
}

// Needs an existing record, as it writes Radius without a test. Keys do not come through here and
// have a radius of 500.
void IconDefault(std::int16_t SpriteNum) {
    change_sprite_stat(SpriteNum, STAT_ITEM);
    sprite[SpriteNum].cstat &= ~0x101;
    User[SpriteNum]->Radius = 650;
    DoActorZrange(SpriteNum);
}

// False means that the caller must remove the sprite, as ActorSpawn does, including when a dormant
// copy was made.
bool ActorTestSpawn(spritetype* sp) {
    if (sp->statnum == STAT_DEFAULT && sp->lotag == 203) {
        // A dormant actor: its copy waits for the trigger, the map sprite goes.
        std::int16_t i = COVERinsertsprite(sp->sectnum, STAT_SPAWN_TRIGGER);
        sprite[i] = *sp;
        // The struct copy brought the default list's number with it. With the trigger list's
        // number restored, the copy fails the test above when it is spawned later, so it goes on
        // to the skill test instead of being copied again.
        sprite[i].statnum = STAT_SPAWN_TRIGGER;
        sprite[i].cstat &= ~0x101;
        return false;
    }
    if (DebugActor) return false;
    // The map gives the lowest skill at which the actor appears: a value of 2 is refused at Skill
    // 1 and accepted from 2 upward.
    return (sp->extra & SPRX_SKILL) <= Skill;
}

namespace {

struct ActorSetup {
    std::int16_t pic;
    int (*setup)(std::int16_t SpriteNum);
    bool tested; // ActorTestSpawn decides first
};
constexpr ActorSetup actor_setups[] = {
    {800, SetupHornet, true},      {817, SetupBetty, true},          {820, SetupSkull, true},
    {1210, SetupSumo, true},       {1300, SetupSerp, true},          {1367, SetupSkel, true},
    {1400, SetupCoolie, true},     {1441, SetupCoolg, true},         {4277, SetupCoolg, true},
    {1469, SetupGoro, true},       {1580, SetupRipper, true},        {2355, SetupLava, true},
    {3780, SetupEel, true},        {4096, SetupNinja, true},         {4162, SetupNinja, true},
    {4320, SetupRipper2, true},    {4550, SetupBunny, true},         {4590, SetupMechanicGirl, true},
    {4594, SetupCarGirl, true},    {4600, SetupSailorGirl, true},    {4604, SetupPruneGirl, true},
    {5023, SetupToiletGirl, true}, {5032, SetupWashGirl, true},      {5162, SetupGirlNinja, true},
    {5426, SetupZilla, true},      {623, SetupPachinkoLight, false}, {2540, SetupTrashCan, false},
    {4768, SetupPachinko1, false}, {4792, SetupPachinko2, false},    {4816, SetupPachinko3, false},
    {4840, SetupPachinko4, false},
};

} // namespace

// sp has to point into the sprite array, since its number comes from the pointer difference. False
// has two meanings: no table entry matched and the sprite is intact, or the actor was refused and
// is deleted. SetupMapSprite tells them apart by statnum.
bool ActorSpawn(spritetype* sp) {
    auto SpriteNum = static_cast<std::int16_t>(sp - sprite);
    for (const ActorSetup& a : actor_setups) {
        if (a.pic != sp->picnum) continue;
        // Untested entries skip both the spawn test and the stop of the picture's animation.
        if (a.tested) {
            if (!ActorTestSpawn(sp)) {
                KillSprite(SpriteNum);
                return false;
            }
            PicAnimOff(sp->picnum);
        }
        a.setup(SpriteNum);
        return true;
    }
    return false;
}

// Brings separately drawn parts of the map together. Marker 202 is an anchor and marker 203 is
// moved onto it with its whole connected section; lotag gives the slot that orders them.
void PreMapCombineFloors() {
    constexpr int MAX_BOUNDS = 32;
    std::int16_t BoundList[MAX_BOUNDS];
    // Bytes of 0xFF make each 16-bit entry -1, the mark of an empty slot.
    std::memset(BoundList, 0xFF, sizeof BoundList);
    for (std::int16_t i = headspritestat[STAT_DEFAULT], next; i >= 0; i = next) {
        next = nextspritestat[i];
        const spritetype& sp = sprite[i];
        if (sp.picnum != ST1 || (sp.hitag != 202 && sp.hitag != 203)) continue;
        if (sp.lotag < 0 || sp.lotag >= MAX_BOUNDS)
            WorldLevelError("Combine floor marker %d has slot %d: the slots are 0 to %d", i, sp.lotag,
                            MAX_BOUNDS - 1);
        // If two markers use one slot, the later one in the list takes it. Both still move to
        // STAT_FAF and are removed at the end.
        BoundList[sp.lotag] = i;
        change_sprite_stat(i, STAT_FAF);
    }
    std::int16_t base = 0;
    for (std::int16_t slot = 0; slot < MAX_BOUNDS; ++slot) {
        std::int16_t i = BoundList[slot];
        if (i < 0) continue;
        if (sprite[i].hitag == 202) {
            // An anchor serves the slots after it until the next anchor. With anchors in slots 0
            // and 5, slots 1 and 2 move to 0 and slot 6 moves to 5.
            base = slot;
            continue;
        }
        if (BoundList[base] < 0) continue;
        const spritetype& bsp = sprite[BoundList[base]];
        // The shift lays this marker on its anchor: an anchor at x 1000 and a marker at x 5000
        // give -4000 for the marker's whole section.
        MoveSection(sprite[i].sectnum, bsp.x - sprite[i].x, bsp.y - sprite[i].y);
    }
    // Empties the whole list, so this must run before SpriteSetup, which puts the view-through
    // markers in the same list.
    ForEachInList(STAT_FAF, KillSprite);
}

// Gives loose sprites on panning floors the debris routine so that they can be moved. It needs the
// list that SetupPanning fills.
void SpriteSetupPost() {
    for (std::int16_t i = headspritestat[STAT_FLOOR_PAN]; i >= 0; i = nextspritestat[i])
        for (std::int16_t j = headspritesect[sprite[i].sectnum]; j >= 0; j = nextspritesect[j]) {
            spritetype* ds = &sprite[j];
            // Sprites that already have a record are left alone, which also keeps a second panning
            // marker in the sector from setting up the same sprite twice.
            if (ds->picnum == ST1 || (ds->cstat & 0x30) || User[j]) continue;
            if (std::labs(ds->z - getflorzofslope(ds->sectnum, ds->x, ds->y)) > 1024) continue;
            USER* u = SpawnUser(j, 0, nullptr);
            // Changing the status list here does not disturb the inner loop, which follows the
            // sector's list.
            change_sprite_stat(j, STAT_NO_STATE);
            u->ceiling_dist = 1024;
            u->floor_dist = -512;
            u->ActorActionFunc = DoActorDebris;
            ds->cstat |= 0x4100;
            ds->extra |= SPRX_CLIP_SIZE;
        }
}
