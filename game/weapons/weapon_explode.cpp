// Explosions, fire and smoke: the explosion kinds with their damage identities, reaches and state
// sequences, the nuclear blast and its secondaries, flames on burning sprites and on the floor, and
// the drift and smoke animators, and the muzzle fire of the sector objects' guns.
#include "game/actors/actor.h"
#include "game/frame/symutil.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/front/colormap.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/front/vis.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/quake.h"
#include "game/world/track.h"
#include "utility/mathutil.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// OR-ed into a tic count of 0, this marks a frame that runs its function once and passes straight
// on.
constexpr std::int32_t Q = SF_QUICK_CALL;

// A call made once, as a zero-tic quick-call state, as the picture of the given index begins.
struct Call {
    // Counted from the table's base picture, not an absolute picture number, which is why the
    // tables below write differences such as 3127 - 3121, giving 6.
    std::int16_t at;
    ANIMATOR fn;
};

// The frames of an explosion: pictures 0..count-1 of the rotation at `tics` each with `every` as
// their animator, the calls as their pictures begin, and a last state that removes the sprite.
template <std::size_t F>
constexpr std::array<STATE_FRAME, F> Sequence(std::int16_t count, std::int32_t tics, ANIMATOR every,
                                              std::initializer_list<Call> calls) {
    // F has to be count, plus the number of calls, plus one for the closing frame: the grenade's
    // 22 pictures and 3 calls need 26. A smaller F would write past the array, and a larger one
    // would leave zeroed frames at the end. A call whose index is not below count is silently
    // dropped.
    std::array<STATE_FRAME, F> f{};
    std::size_t n = 0;
    for (std::int16_t p = 0; p < count; ++p) {
        for (const Call& c : calls)
            if (c.at == p) {
                // The call's frame comes before the frame of its own picture and shows the same
                // picture, so nothing flickers. With one call at picture 6, frames 0 to 5 hold
                // pictures 0 to 5, frame 6 holds the call and frame 7 holds picture 6.
                f[n] = {p, 0 | Q, c.fn, static_cast<std::int16_t>(n + 1)};
                ++n;
            }
        f[n] = {p, tics, every, static_cast<std::int16_t>(n + 1)};
        ++n;
    }
    // The last frame names itself as its successor, so there is no index beyond it to run into
    // once DoSuicide has been called.
    f[n] = {static_cast<std::int16_t>(count - 1), 0 | Q, DoSuicide, static_cast<std::int16_t>(n)};
    return f;
}

} // namespace

// 21 pictures from 3100, 22 from 3121.
STATE_TABLE<1, 24> s_BoltExp = ExpandStates<1, 24>(
    {3100}, Sequence<24>(21, 7, nullptr, {{1, SpawnShrapX}, {7, SpawnShrapX}}), s_BoltExp.s);
// The frames are the bolt's, but a table links to its own states, so each kind needs its own copy.
STATE_TABLE<1, 24> s_TankShellExp = ExpandStates<1, 24>(
    {3100}, Sequence<24>(21, 7, nullptr, {{1, SpawnShrapX}, {7, SpawnShrapX}}), s_TankShellExp.s);
// DoSectorExp is the animator of every picture here, which lets the explosion drift for as long as
// it shows.
STATE_TABLE<1, 23> s_SectorExp =
    ExpandStates<1, 23>({3100}, Sequence<23>(21, 7, DoSectorExp, {{1, SpawnShrapX}}), s_SectorExp.s);
STATE_TABLE<1, 22> s_TracerExp = ExpandStates<1, 22>({3100}, Sequence<22>(21, 4, nullptr, {}), s_TracerExp.s);
// The damage test sits in the table, at picture 1, because SpawnMicroExp runs none itself.
// Dropping the call would leave the explosion without any damage.
STATE_TABLE<1, 23> s_MicroExp =
    ExpandStates<1, 23>({3100}, Sequence<23>(21, 3, nullptr, {{1, DoExpDamageTest}}), s_MicroExp.s);
// Pictures 6, 12 and 17 each throw off one small explosion. The nuclear blast and its secondaries
// start on this same table, so they throw them off too.
STATE_TABLE<1, 26> s_GrenadeExp = ExpandStates<1, 26>({3121},
                                                      Sequence<26>(22, 6, nullptr,
                                                                   {{3127 - 3121, SpawnGrenadeSmallExp},
                                                                    {3133 - 3121, SpawnGrenadeSmallExp},
                                                                    {3138 - 3121, SpawnGrenadeSmallExp}}),
                                                      s_GrenadeExp.s);
// No calls here: a small explosion that ran the grenade's table would spawn further ones without
// end.
STATE_TABLE<1, 23> s_GrenadeSmallExp =
    ExpandStates<1, 23>({3121}, Sequence<23>(22, 6, nullptr, {}), s_GrenadeSmallExp.s);
// The damage comes from the table, first at picture 3 through DoMineExp, and not from
// SpawnMineExp, so a mine hurts a moment after it goes off.
STATE_TABLE<1, 25> s_MineExp = ExpandStates<1, 25>(
    {3121}, Sequence<25>(22, 6, nullptr, {{3124 - 3121, DoMineExp}, {3138 - 3121, DoMineExpMine}}),
    s_MineExp.s);
STATE_TABLE<1, 6> s_FireballExp = ExpandStates<1, 6>({3196}, Sequence<6>(5, 8, nullptr, {}), s_FireballExp.s);
STATE_TABLE<1, 7> s_MeteorExp = ExpandStates<1, 7>({2115}, Sequence<7>(6, 7, nullptr, {}), s_MeteorExp.s);
// A napalm flame burns on the ground over its twelve pictures and scorches whatever steps into it;
// the first it burns puts it out (the napalm's damage row removes it).
STATE_TABLE<1, 13> s_NapExp = ExpandStates<1, 13>({3072}, Sequence<13>(12, 10, DoDamageTest, {}), s_NapExp.s);
// A meteor of the mirv or the serpent ends in the meteor's blast pictures.
STATE s_MirvMeteorExp[7] = {
    {2115, 7, nullptr, &s_MirvMeteorExp[1], nullptr},
    {2116, 7, nullptr, &s_MirvMeteorExp[2], nullptr},
    {2117, 7, nullptr, &s_MirvMeteorExp[3], nullptr},
    {2118, 7, nullptr, &s_MirvMeteorExp[4], nullptr},
    {2119, 7, nullptr, &s_MirvMeteorExp[5], nullptr},
    {2120, 7, nullptr, &s_MirvMeteorExp[6], nullptr},
    {2120, 0 | SF_QUICK_CALL, DoSuicide, &s_MirvMeteorExp[6], nullptr},
};
// The smoke of a bullet rises over its four pictures and goes.
STATE s_UziSmoke[5] = {
    {2146, 16, DoUziSmoke, &s_UziSmoke[1], nullptr},
    {2147, 16, DoUziSmoke, &s_UziSmoke[2], nullptr},
    {2148, 16, DoUziSmoke, &s_UziSmoke[3], nullptr},
    {2149, 16, DoUziSmoke, &s_UziSmoke[4], nullptr},
    {2149, 0 | SF_QUICK_CALL, DoSuicide, &s_UziSmoke[4], nullptr},
};
STATE s_ShotgunSmoke[5] = {
    {2146, 16, DoShotgunSmoke, &s_ShotgunSmoke[1], nullptr},
    {2147, 16, DoShotgunSmoke, &s_ShotgunSmoke[2], nullptr},
    {2148, 16, DoShotgunSmoke, &s_ShotgunSmoke[3], nullptr},
    {2149, 16, DoShotgunSmoke, &s_ShotgunSmoke[4], nullptr},
    {2149, 0 | SF_QUICK_CALL, DoSuicide, &s_ShotgunSmoke[4], nullptr},
};
// The mushroom cloud rises over the blast pictures, held until its poison source is done.
STATE_TABLE<1, 1> s_NukeMushroom = ExpandStates<1, 1>({3280}, {{{0, 100, nullptr, 0}}}, s_NukeMushroom.s);
// Flames loop over their pictures.
STATE_TABLE<1, 4> s_FireballFlames = ExpandStates<1, 4>({3212},
                                                        {{{0, 8, DoFireballFlames, 1},
                                                          {1, 8, DoFireballFlames, 2},
                                                          {2, 8, DoFireballFlames, 3},
                                                          {3, 8, DoFireballFlames, 0}}},
                                                        s_FireballFlames.s);
// The last picture leads back to the first, so the table never removes the flame. That is left to
// FlameLife, which kills the sprite when it has shrunk away or landed where it cannot burn.
STATE_TABLE<1, 4> s_BreakFlames = ExpandStates<1, 4>({3212},
                                                     {{{0, 8, DoBreakFlames, 1},
                                                       {1, 8, DoBreakFlames, 2},
                                                       {2, 8, DoBreakFlames, 3},
                                                       {3, 8, DoBreakFlames, 0}}},
                                                     s_BreakFlames.s);

namespace {

// Spawners ask this first so that a weapon already marked for removal does not explode twice. A
// sprite without a USER counts as not removed, which is why callers still test User[Weapon] before
// reading it.
bool Removed(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    return u && (u->Flags & UF_SUICIDE);
}

void PlayAt(std::int32_t num, spritetype* sp, std::int32_t flags = 0) {
    PlaySound(num, &sp->x, &sp->y, &sp->z, flags);
}

// The masked draw runs from 0 to 1023 and 511 of those values exceed 512, so the flip comes up
// just under half the time. The bit is only ever set, never cleared.
void XFlip(spritetype* sp) {
    if ((krand() & 1023) > 512) sp->cstat |= 0x4;
}
void YFlip(spritetype* sp) {
    if ((krand() & 1023) > 512) sp->cstat |= 0x8;
}

// The position is read at the moment of the call, so this belongs after SpawnExpZadjust; called
// earlier, the flash would sit at the unadjusted height.
void Flash(std::int16_t e, std::int16_t amount) {
    spritetype* sp = &sprite[e];
    SpawnVis(-1, sp->sectnum, sp->x, sp->y, sp->z, amount);
}

// The common explosion set-up at a point; -1 when no sprite is free.
std::int16_t Explosion(std::int16_t Source, std::int16_t id, STATE* state, std::int16_t size,
                       std::int32_t radius, bool owned, std::int32_t x, std::int32_t y, std::int32_t z) {
    spritetype* sp = &sprite[Source];
    std::int16_t e = SpawnEffect(STAT_MISSILE, id, state, sp->sectnum, x, y, z, sp->ang, 0);
    if (e < 0) return -1;
    spritetype* ep = &sprite[e];
    ep->hitag = 9999;
    // An owned explosion takes over the owner of its source, not the source itself, so it still
    // belongs to the shooter once the missile is gone.
    SetOwner(owned ? sp->owner : static_cast<std::int16_t>(-1), e);
    ep->shade = -40;
    ep->xrepeat = ep->yrepeat = static_cast<std::uint8_t>(size);
    // In Build's cstat, 0x80 centres the picture on its z and 0x101 makes a sprite block movement
    // and hitscans. An explosion is centred and blocks neither.
    ep->cstat = static_cast<std::int16_t>((ep->cstat | 0x80) & ~0x101);
    User[e]->Radius = radius;
    return e;
}
std::int16_t ExplosionAt(std::int16_t Source, std::int16_t id, STATE* state, std::int16_t size,
                         std::int32_t radius, bool owned = true) {
    spritetype* sp = &sprite[Source];
    return Explosion(Source, id, state, size, radius, owned, sp->x, sp->y, sp->z);
}

template <std::size_t F> STATE* First(STATE_TABLE<1, F>& t) {
    return &t.s[0][0];
}

// The result is in z units. A picture 64 pixels high at a yrepeat of 64 gives 64 * 64 * 4 = 16384.
std::int32_t Height(const spritetype& sp) {
    return tilesizy[sp.picnum] * sp.yrepeat * 4;
}
std::int32_t Middle(const spritetype& sp) {
    return (SpriteTopZ(sp) + SpriteBottomZ(sp)) / 2;
}

// The blast's secondary, carried away from it; -1 when a wall stopped it short.
std::int16_t Secondary(std::int16_t e, std::int16_t s, std::int32_t v, std::int16_t a) {
    USER* su = User[s];
    spritetype* ep = &sprite[e];
    spritetype* sp = &sprite[s];
    // The clearances are set before the move because the sprite is about to be clipped against the
    // room.
    su->ceiling_dist = su->floor_dist = 4096;
    // Build's sine table is scaled to 16384 with 2048 steps to the circle, and 512 steps on from
    // the sine is the cosine. An angle of 0 therefore gives the whole of v in x and nothing in y.
    su->xchange = (v * sintable[(a + 512) & 2047]) >> 14;
    su->ychange = (v * sintable[a & 2047]) >> 14;
    move_missile(s, su->xchange, su->ychange, 0, 4096, 4096, 0x41000040, 6);
    // Build's z is sixteen times finer than x and y, hence the shift. A secondary that ended less
    // than 1024 from the blast would only be drawn on top of it, so it is removed; after -1 the
    // caller must not touch the sprite again.
    if (FindDistance3D(sp->x - ep->x, sp->y - ep->y, (sp->z - ep->z) >> 4) < 1024) {
        KillSprite(s);
        return -1;
    }
    // Passing the blast as the source makes its hiz and loz the limits, rather than those of the
    // secondary that has just moved.
    SpawnExpZadjust(e, s, 12800, 2560);
    return s;
}

// The flame's growth target for a height: the size at which it is that high; 0 for a flat picture.
std::int32_t Target(std::int16_t flame, std::int32_t h) {
    // This inverts Height: for a flame picture 32 pixels high, t is 128, so a height of 20480
    // gives a repeat of 160. The zero test avoids dividing by a picture without height.
    std::int32_t t = tilesizy[sprite[flame].picnum] * 4;
    return t ? h / t : 0;
}

} // namespace

// Keeps an explosion from sinking into the ceiling or floor, given the room it needs above and
// below its z. Build's z grows downward, so "above" is subtracted. Only one limit is applied, and
// the ceiling is tested first, so it wins in a space too low for both.
void SpawnExpZadjust(std::int16_t Source, std::int16_t e, std::int32_t above, std::int32_t below) {
    spritetype* ep = &sprite[e];
    std::int32_t c, f;
    // The source's own hiz and loz are preferred, and only a source without a USER falls back to
    // the sloped ceiling and floor of the explosion's sector.
    if (USER* u = User[Source]) {
        c = u->hiz, f = u->loz;
    } else {
        getzsofslope(ep->sectnum, ep->x, ep->y, &c, &f);
    }
    // With the ceiling at 0, above at 10240 and z at 8000, the top would be at -2240, so z becomes
    // 10240 and the picture is turned upside down to hang from the ceiling. The extra 1024 catches
    // explosions that are merely close to it.
    if (ep->z - above <= c + 1024) {
        ep->z = c + above;
        ep->cstat |= 0x8;
    } else if (ep->z + below > f) {
        ep->z = f - below;
    }
    // The remembered height follows the new one, so the correction does not count as movement.
    User[e]->oz = ep->z;
}

// The order here is the common pattern. The sound comes first and is heard even when no sprite is
// free; the height is settled before the damage test, quake and flash, so that all three work from
// the final position.
int SpawnBoltExp(std::int16_t Weapon) {
    if (Removed(Weapon)) return -1;
    PlayAt(14, &sprite[Weapon]);
    std::int16_t e = ExplosionAt(Weapon, 3100, First(s_BoltExp), 76, 3200);
    if (e < 0) return -1;
    XFlip(&sprite[e]);
    SpawnExpZadjust(Weapon, e, 10240, 10240);
    DoExpDamageTest(e);
    SetExpQuake(e);
    Flash(e, 16);
    return e;
}

// Differs from the bolt in its own damage identity, larger size and reach, and in causing no
// quake.
int SpawnTankShellExp(std::int16_t Weapon) {
    if (Removed(Weapon)) return -1;
    PlayAt(14, &sprite[Weapon]);
    std::int16_t e = ExplosionAt(Weapon, 3107, First(s_TankShellExp), 96, 4500);
    if (e < 0) return -1;
    XFlip(&sprite[e]);
    SpawnExpZadjust(Weapon, e, 10240, 10240);
    DoExpDamageTest(e);
    Flash(e, 16);
    return e;
}

// Neither sound nor damage test appears here: the damage is dealt by the second picture of
// s_MicroExp.
int SpawnMicroExp(std::int16_t Weapon) {
    if (Removed(Weapon)) return -1;
    std::int16_t e = ExplosionAt(Weapon, 3105, First(s_MicroExp), 32, 3200);
    if (e < 0) return -1;
    XFlip(&sprite[e]);
    YFlip(&sprite[e]);
    SpawnExpZadjust(Weapon, e, 5120, 5120);
    Flash(e, 16);
    return e;
}

// A weapon with ID 2017 passes that identity on and deals its damage at once, with a reach of
// 1000. Any other tracer leaves only a small picture, and no height is adjusted for something of
// size 4.
int SpawnTracerExp(std::int16_t Weapon) {
    if (Removed(Weapon)) return -1;
    bool rail = User[Weapon] && User[Weapon]->ID == 2017;
    std::int16_t e = ExplosionAt(Weapon, rail ? 2017 : 3106, First(s_TracerExp), 4, rail ? 1000 : 3200);
    if (e < 0) return -1;
    XFlip(&sprite[e]);
    if (rail) DoExpDamageTest(e);
    return e;
}

// This is only the visible burst: its radius is 0 and no damage test is run.
int SpawnFireballExp(std::int16_t Weapon) {
    if (Removed(Weapon)) return -1;
    PlayAt(181, &sprite[Weapon]);
    std::int16_t e = ExplosionAt(Weapon, 3101, First(s_FireballExp), 52, 0);
    if (e < 0) return -1;
    USER* wu = User[Weapon];
    std::uint8_t spal = wu ? wu->spal : 0;
    User[e]->spal = spal, sprite[e].pal = spal;
    // The flag has to be copied before the flames are tried, because SpawnFireballFlames looks for
    // it on the explosion and refuses to burn under water.
    if (wu) User[e]->Flags |= wu->Flags & UF_UNDERWATER;
    SpawnExpZadjust(Weapon, e, 3840, 3840);
    // About 150 chances in 1024, near fifteen percent, of leaving a flame on the floor; -1 means
    // that no sprite is burning.
    if ((krand() & 1023) < 150) SpawnFireballFlames(e, -1);
    return e;
}

// Uses the fireball's pictures at a smaller size and with identity 0. It never leaves a flame, so
// it has no need of the underwater flag.
int SpawnGoroFireballExp(std::int16_t Weapon) {
    if (Removed(Weapon)) return -1;
    PlayAt(182, &sprite[Weapon]);
    std::int16_t e = ExplosionAt(Weapon, 0, First(s_FireballExp), 16, 0);
    if (e < 0) return -1;
    std::uint8_t spal = User[Weapon] ? User[Weapon]->spal : 0;
    User[e]->spal = spal, sprite[e].pal = spal;
    SpawnExpZadjust(Weapon, e, 3840, 3840);
    return e;
}

// Palette 25 on the meteor selects the teleport effect, which also goes without the sound. The
// explosion has no owner and runs no damage test; a meteor with a yrepeat below 64 gets size 64, a
// larger one 80.
int SpawnMeteorExp(std::int16_t Weapon) {
    if (Removed(Weapon)) return -1;
    spritetype* wp = &sprite[Weapon];
    bool teleport = User[Weapon] && User[Weapon]->spal == 25;
    if (!teleport) PlayAt(182, wp);
    std::int16_t size = wp->yrepeat < 64 ? 64 : 80;
    std::int16_t e = ExplosionAt(Weapon, 2115, teleport ? s_TeleportEffect2 : First(s_MeteorExp), size,
                                 DamageData[DMG_BASIC_EXP].radius, false);
    return e;
}

int SpawnGrenadeExp(std::int16_t Weapon) {
    if (Removed(Weapon)) return -1;
    spritetype* sp = &sprite[Weapon];
    PlayAt(18, sp);
    // Less than one grenade in a hundred draws a remark, and only if its owner is a player. The
    // owner index is tested before it is used because it can be -1.
    if (RandomRange(1000) > 990 && sp->owner >= 0 && User[sp->owner] && User[sp->owner]->PlayerP) {
        PLAYER* pp = User[sp->owner]->PlayerP;
        PlayerSound(355, &pp->posx, &pp->posy, &pp->posz, 9, pp);
    }
    std::int32_t x = sp->x, y = sp->y, z = sp->z;
    // For this ID the blast is scattered by less than 1000 on each axis, starting from the
    // sprite's middle in height. Taking the difference of two draws favours small offsets, and the
    // separate statements fix the order in which the random numbers are used up.
    if (User[Weapon] && User[Weapon]->ID == 5426) {
        x += RandomRange(1000);
        x -= RandomRange(1000);
        y += RandomRange(1000);
        y -= RandomRange(1000);
        z = Middle(*sp) + RandomRange(1000);
        z -= RandomRange(1000);
    }
    std::int16_t e = Explosion(Weapon, 3121, First(s_GrenadeExp), 96, 6500, true, x, y, z);
    if (e < 0) return -1;
    sprite[e].clipdist = sp->clipdist;
    SpawnExpZadjust(Weapon, e, 25600, 7680);
    DoExpDamageTest(e);
    SetExpQuake(e);
    Flash(e, 0);
    return e;
}

// No damage test is run here: the calls in s_MineExp make them once the pictures are under way.
int SpawnMineExp(std::int16_t Weapon) {
    if (Removed(Weapon)) return -1;
    change_sprite_stat(Weapon, STAT_MISSILE); // no longer a stuck mine
    PlayAt(25, &sprite[Weapon]);
    std::int16_t e = ExplosionAt(Weapon, 3122, First(s_MineExp), 108, 6500);
    if (e < 0) return -1;
    SpawnExpZadjust(Weapon, e, 25600, 5120);
    Flash(e, 16);
    SetExpQuake(e);
    return e;
}

// Shows the pictures from 3100 but carries the identity 3121, so the two need not agree. It has no
// owner and its height is not adjusted; DoSectorExp then moves it by the xchange and ychange in
// its USER.
std::int16_t SpawnSectorExp(std::int16_t Weapon) {
    if (Removed(Weapon)) return -1;
    PlayAt(18, &sprite[Weapon]);
    std::int16_t e = ExplosionAt(Weapon, 3121, First(s_SectorExp), 90, 3200, false);
    if (e < 0) return -1;
    DoExpDamageTest(e);
    SetExpQuake(e);
    Flash(e, 16);
    return e;
}

// Close to SpawnSectorExp, but it does not ask whether the source is already marked for removal,
// and it fits the height to the room.
std::int16_t SpawnLargeExp(std::int16_t Weapon) {
    PlayAt(18, &sprite[Weapon]);
    std::int16_t e = ExplosionAt(Weapon, 3121, First(s_SectorExp), 90, 3200, false);
    if (e < 0) return -1;
    SpawnExpZadjust(Weapon, e, 12800, 12800);
    DoExpDamageTest(e);
    SetExpQuake(e);
    Flash(e, 16);
    return e;
}

// The size passed as 0 is a placeholder: the next step copies both repeats from the source, so the
// burst is as large as the thing that blew up.
std::int16_t SpawnLittleExp(std::int16_t Weapon) {
    PlayAt(22, &sprite[Weapon]);
    std::int16_t e = ExplosionAt(Weapon, 3100, First(s_SectorExp), 0, 1000, false);
    if (e < 0) return -1;
    sprite[e].xrepeat = sprite[Weapon].xrepeat, sprite[e].yrepeat = sprite[Weapon].yrepeat;
    sprite[e].shade = -127;
    DoExpDamageTest(e);
    Flash(e, 16);
    return e;
}

std::int16_t SpawnCoolieExp(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u) u->Counter = static_cast<std::int16_t>(RandomRange(120));
    // An offset of 1024 is half a turn, so the point lies 64 units behind the sprite. Facing angle
    // 0, x falls by 64 and y stays. The height is three quarters of the sprite's own above its z.
    std::int32_t x = sp->x + ((64 * sintable[(sp->ang + 1536) & 2047]) >> 14);
    std::int32_t y = sp->y + ((64 * sintable[(sp->ang + 1024) & 2047]) >> 14);
    std::int32_t h = Height(*sp);
    std::int32_t z = sp->z - h + h / 4;
    PlayAt(75, sp);
    std::int16_t e = Explosion(SpriteNum, 3100, First(s_BoltExp), 0, 3200, false, x, y, z);
    if (e < 0) return -1;
    // The sprite itself becomes the owner. Explosion could only hand on the sprite's owner, so it
    // is told to set none and the right one is put in here.
    SetOwner(SpriteNum, e);
    sprite[e].xrepeat = sp->xrepeat, sprite[e].yrepeat = sp->yrepeat;
    std::uint8_t spal = u ? u->spal : 0;
    User[e]->spal = spal, sprite[e].pal = spal;
    DoExpDamageTest(e);
    return e;
}

// No explosion sprite is made. The weapon's own sprite takes the bolt explosion's identity 3100
// and runs the damage test itself, so the ID must be changed first and a USER must exist. Success
// returns 0, not a sprite number.
int SpawnBunnyExp(std::int16_t Weapon) {
    if (Removed(Weapon)) return -1;
    PlayAt(427, &sprite[Weapon]);
    User[Weapon]->ID = 3100;
    for (int i = 0; i < 3; ++i)
        InitBloodSpray(Weapon, true, -1);
    DoExpDamageTest(Weapon);
    return 0;
}

// Builds the blast in layers: the mushroom cloud, the central explosion with damage and quake,
// then four secondaries around it. A missing cloud is tolerated, but without the central explosion
// the rest is skipped and the result is -1.
int SpawnNuclearExp(std::int16_t Weapon) {
    if (Removed(Weapon)) return -1;
    spritetype* sp = &sprite[Weapon];
    PlayAt(272, sp, 12);
    PLAYER* pp = sp->owner >= 0 && User[sp->owner] ? User[sp->owner]->PlayerP : nullptr;
    if (pp) {
        static constexpr std::int32_t remarks[4] = {356, 357, 358, 440};
        std::int32_t r = RandomRange(12);
        // One draw decides both whether to speak and what to say. Of 0 to 11 only 2, 5, 8 and 11
        // pass, a chance of one in three; 8, for example, gives index 2 and so remark 358.
        if (r % 3 == 2) PlayerSound(remarks[r / 3], &pp->posx, &pp->posy, &pp->posz, 9, pp);
    }
    std::int16_t m =
        SpawnEffect(STAT_MISSILE, 3280, First(s_NukeMushroom), sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (m >= 0) {
        spritetype* mp = &sprite[m];
        mp->hitag = 9999;
        SetOwner(sp->owner, m);
        mp->shade = -128;
        mp->xrepeat = mp->yrepeat = 255;
        mp->clipdist = sp->clipdist;
        mp->cstat = static_cast<std::int16_t>((mp->cstat | 0x80) & ~0x101);
        mp->pal = 17, User[m]->spal = 17;
        // The cloud's single state leads back to itself, so nothing in its table would ever end
        // it; the poison source started here sets how long it stays.
        InitChemBomb(m);
    }
    // Runs the grenade's pictures under the nuclear identity 3280, so the damage is the bomb's own
    // while the small explosions of that table come along.
    std::int16_t e =
        SpawnEffect(STAT_MISSILE, 3280, First(s_GrenadeExp), sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (e < 0) return -1;
    spritetype* ep = &sprite[e];
    SetOwner(sp->owner, e);
    ep->shade = -128;
    ep->xrepeat = 218, ep->yrepeat = 152;
    ep->cstat = static_cast<std::int16_t>((ep->cstat | 0x80) & ~0x101);
    XFlip(ep);
    User[e]->Radius = 30000;
    SpawnExpZadjust(Weapon, e, 7680, 7680);
    DoExpDamageTest(e);
    SetNuclearQuake(e);
    if (pp) SetFadeAmt(pp, -80, 1);
    // The first direction is random and each later one lies 512 to 767 steps further, a quarter
    // turn or somewhat more, which spreads the four around the circle. From 100 with draws of 0
    // they go to 100, 612, 1124 and 1636. The sum can pass 2047, and the spawner masks it.
    std::int16_t a = static_cast<std::int16_t>(krand() & 2047);
    SpawnNuclearSecondaryExp(e, a);
    for (int i = 0; i < 3; ++i) {
        a = static_cast<std::int16_t>(a + 512 + (krand() & 255));
        SpawnNuclearSecondaryExp(e, a);
    }
    return e;
}

// Looks as large as the central blast, yet its radius is only 200 and it runs no damage test here.
// What it adds is a poison source.
std::int16_t SpawnNuclearSecondaryExp(std::int16_t e, std::int16_t a) {
    spritetype* ep = &sprite[e];
    std::int16_t s =
        SpawnEffect(STAT_MISSILE, 3121, First(s_GrenadeExp), ep->sectnum, ep->x, ep->y, ep->z, ep->ang, 512);
    if (s < 0) return -1;
    spritetype* sp = &sprite[s];
    sp->hitag = 9999;
    SetOwner(ep->owner, s);
    sp->shade = -128;
    sp->xrepeat = 218, sp->yrepeat = 152;
    sp->clipdist = ep->clipdist;
    sp->cstat = static_cast<std::int16_t>((sp->cstat | 0x80) & ~0x101);
    User[s]->Radius = 200;
    if (Secondary(e, s, RandomRange(2048) + 2176, static_cast<std::int16_t>(a & 2047)) < 0) return -1;
    // Started only after the secondary has been carried out and kept, so the poison begins at its
    // final place and never on a killed sprite.
    InitChemBomb(s);
    return s;
}

// A small burst for show: neither this function nor s_GrenadeSmallExp runs a damage test.
std::int16_t SpawnGrenadeSecondaryExp(std::int16_t e, std::int16_t a) {
    spritetype* ep = &sprite[e];
    std::int16_t s = SpawnEffect(STAT_MISSILE, 3121, First(s_GrenadeSmallExp), ep->sectnum, ep->x, ep->y,
                                 ep->z, ep->ang, 1024);
    if (s < 0) return -1;
    spritetype* sp = &sprite[s];
    sp->hitag = 9999;
    SetOwner(ep->owner, s);
    sp->shade = -40;
    sp->xrepeat = sp->yrepeat = 32;
    sp->clipdist = ep->clipdist;
    sp->cstat = static_cast<std::int16_t>((sp->cstat | 0x80) & ~0x101);
    if (Secondary(e, s, RandomRange(1024) + 1536, static_cast<std::int16_t>(a & 2047)) < 0) return -1;
    // The remembered position is set to where the move ended, so the burst appears there instead
    // of seeming to slide out from the parent.
    User[s]->ox = sp->x, User[s]->oy = sp->y, User[s]->oz = sp->z;
    return s;
}

// Gives the secondary's spawner the shape an animator needs and picks a direction from the full
// circle. A failed spawn is ignored, since the parent's sequence must go on regardless.
int SpawnGrenadeSmallExp(std::int16_t SpriteNum) {
    SpawnGrenadeSecondaryExp(SpriteNum, static_cast<std::int16_t>(krand() & 2047));
    return 0;
}

int DoMineExp(std::int16_t SpriteNum) {
    DoExpDamageTest(SpriteNum);
    return 0;
}

// The steps are added directly, without clipping, so walls do not stop the drift.
int DoSectorExp(std::int16_t SpriteNum) {
    sprite[SpriteNum].x += User[SpriteNum]->xchange;
    sprite[SpriteNum].y += User[SpriteNum]->ychange;
    return 0;
}

// Subtracting lifts the smoke, since a smaller z is higher.
int DoUziSmoke(std::int16_t SpriteNum) {
    sprite[SpriteNum].z -= 200;
    return 0;
}
int DoShotgunSmoke(std::int16_t SpriteNum) {
    sprite[SpriteNum].z -= 200;
    return 0;
}
int InitLavaFlame(std::int16_t) {
    return 0;
}

// ---- Fire

int SpawnFireballFlames(std::int16_t SpriteNum, std::int16_t enemy) {
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    // Nothing burns under water. The flag is read from the sprite that causes the fire, not from
    // the one that catches it.
    if (u && (u->Flags & UF_UNDERWATER)) return -1;
    spritetype* ep = enemy >= 0 ? &sprite[enemy] : nullptr;
    USER* eu = enemy >= 0 ? User[enemy] : nullptr;
    if (ep && (ep->extra & 0x4000) && ep->shade > 40) return -1;
    // A sprite carries at most one flame. Burning it again feeds the flame it has and returns that
    // one, except on a sprite marked 0x4000, whose flame was given its full size at the start.
    if (eu && eu->flame >= 0) {
        std::int16_t f = eu->flame;
        if (ep->extra & 0x4000) return f;
        USER* fu = User[f];
        std::int32_t h = Height(*ep);
        // Counter is the size the flame grows towards. Each new hit raises it by what 2048 z units
        // are worth in repeat, and once it has reached the size that stands a quarter higher than
        // the victim, it is held there.
        if (std::int32_t target = Target(f, h + h / 4)) {
            if (fu->Counter < target)
                fu->Counter = static_cast<std::int16_t>(fu->Counter + Target(f, 2048));
            else
                fu->Counter = static_cast<std::int16_t>(target);
        }
        // Repeats are bytes and FlameLife may overshoot Counter by up to 3, so 230 leaves room
        // below 255.
        fu->Counter = std::min<std::int16_t>(fu->Counter, 230);
        fu->WaitTics = std::max<std::int16_t>(fu->WaitTics, 240);
        return f;
    }
    std::int16_t f = SpawnEffect(STAT_MISSILE, 3212, First(s_FireballFlames), sp->sectnum, sp->x, sp->y,
                                 sp->z, sp->ang, 0);
    if (f < 0) return -1;
    spritetype* fp = &sprite[f];
    USER* fu = User[f];
    fp->hitag = 9999;
    // Lets later hits find this flame. FlameLife sets the field back to -1 when the flame has
    // burnt out.
    if (eu) eu->flame = f;
    fp->xrepeat = fp->yrepeat = 16;
    if (ep) {
        // For a victim 16384 high and a flame picture 32 pixels high, a sprite marked 0x4000 gets
        // 20480 / 128 = 160 at once, while others start with half their height, 8192 / 128 = 64,
        // and grow as they are hit again.
        std::int32_t h = Height(*ep);
        fu->Counter =
            static_cast<std::int16_t>((ep->extra & 0x4000) ? Target(f, h + h / 4) : Target(f, h / 2));
    } else {
        fu->Counter = 48;
    }
    SetOwner(sp->owner, f);
    fp->shade = -40;
    std::uint8_t spal = u ? u->spal : 0;
    fu->spal = spal, fp->pal = spal;
    fp->cstat = static_cast<std::int16_t>((fp->cstat | 0x80) & ~0x101);
    fu->Radius = 200;
    if (enemy >= 0) {
        if (eu) SetAttach(enemy, f);
    } else {
        // Both bits, 0x1000 and 0x40, must be set for the sector to refuse the flame. FlameLife
        // makes the same test where a flame comes to rest.
        if ((sector[fp->sectnum].extra & 0x1040) == 0x1040) {
            KillSprite(f);
            return -1;
        }
        // A jump begun with zero speed simply lets the flame drop from where it started. The
        // ground is looked up and the speed cleared before the jump begins, and FlameLife carries
        // the fall on.
        fu->ceiling_dist = fu->floor_dist = 0;
        DoFindGround(f);
        fu->jump_speed = 0;
        DoBeginJump(f);
    }
    PlayAt(185, fp, 12);
    // Only the sprite is passed, not the sound, so this has to follow directly after the sound is
    // started.
    Set3DSoundOwner(f);
    return f;
}

namespace {

// Steps 2 to 5 of a flame: the floor flame's drop and going out, its life and its damage test.
// `grow_end` runs when a growing flame's next step would pass its age of growth.
int FlameLife(std::int16_t SpriteNum, bool on_host, void (*grow_end)(std::int16_t)) {
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    bool moving = false;
    // A flame on a host takes its position from the host, so falling and the tests of the ground
    // apply only to loose flames.
    if (!on_host) {
        if (u->Flags & UF_JUMPING) {
            DoJump(SpriteNum);
            moving = true;
        } else if (u->Flags & UF_FALLING) {
            DoFall(SpriteNum);
            moving = true;
        } else {
            // At rest, a flame goes out in a sector with liquid depth if it lies within 1024 z
            // units of the floor, or on a floor with both bits of 0x1040. After KillSprite the
            // records are gone, hence the immediate return.
            SECT_USER* su = SectUser[sp->sectnum];
            if ((su && su->depth > 0 && std::abs(sector[sp->sectnum].floorz - sp->z) <= 1024) ||
                (sector[sp->sectnum].extra & 0x1040) == 0x1040) {
                KillSprite(SpriteNum);
                return 0;
            }
        }
    }
    // Ageing stops while the flame falls, so a long drop does not shorten its time on the ground.
    if (!moving) {
        // Each call adds 6, so a flame counting from 0 has 80 calls up to 480 and begins to shrink
        // on the 81st. It then loses one step of repeat per call: one that had grown to 49 lasts
        // 49 calls more.
        u->WaitTics = static_cast<std::int16_t>(u->WaitTics + 6);
        if (u->WaitTics > 480) {
            sp->xrepeat = static_cast<std::uint8_t>(sp->xrepeat - 1);
            sp->yrepeat = static_cast<std::uint8_t>(sp->yrepeat - 1);
            if (sp->xrepeat == 0) {
                // The host is released before the flame dies. Otherwise its flame field would go
                // on naming a dead sprite and the next fire would try to feed it.
                if (u->attach >= 0 && User[u->attach]) User[u->attach]->flame = -1;
                KillSprite(SpriteNum);
                return 0;
            }
        } else {
            // Counting in sixes from 0, this holds only at exactly 480, the last call before
            // shrinking, so the function runs once in the flame's life.
            if (grow_end && u->WaitTics + 6 > 480) grow_end(SpriteNum);
            // Growth goes in threes and the test comes before the step, so the limit can be passed
            // slightly: from 16 towards 48 the size reaches 46, passes the test once more and
            // stops at 49.
            if (sp->xrepeat <= u->Counter) {
                sp->xrepeat = static_cast<std::uint8_t>(sp->xrepeat + 3);
                sp->yrepeat = static_cast<std::uint8_t>(sp->yrepeat + 3);
            }
        }
    }
    // Damage is tested on every tenth call, also while the flame falls, so standing in it hurts at
    // intervals rather than constantly.
    if (++u->Counter2 > 9) {
        u->Counter2 = 0;
        DoFlamesDamageTest(SpriteNum);
    }
    return 0;
}

void LeaveStaticFire(std::int16_t SpriteNum) {
    SpawnBreakStaticFlames(SpriteNum);
}

} // namespace

// A flame with a host is moved to the host's middle on every call before it ages, so it follows a
// running victim.
int DoFireballFlames(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    bool on_host = u->attach >= 0;
    if (on_host) {
        spritetype* hp = &sprite[u->attach];
        sp->x = hp->x, sp->y = hp->y;
        sp->z = (SpriteTopZ(*hp) + SpriteBottomZ(*hp)) / 2;
        // Hosts marked 0x4000 are charred step by step, a higher shade being darker. FlameLife
        // advances Counter2 by one per call, so testing its low bit darkens them on every other
        // call, up to a shade of 10.
        if ((hp->extra & 0x4000) && !(u->Counter2 & 1))
            hp->shade = static_cast<std::int8_t>(std::min(hp->shade + 1, 10));
    }
    return FlameLife(SpriteNum, on_host, nullptr);
}

// This flame never has a host, and at the end of its growth it leaves a standing fire behind while
// it shrinks away.
int DoBreakFlames(std::int16_t SpriteNum) {
    return FlameLife(SpriteNum, false, LeaveStaticFire);
}

// Starts a loose flame like the floor case of SpawnFireballFlames, but sets no owner and does not
// test the sector first; unsuitable ground puts it out in FlameLife once it lands.
void SpawnBreakFlames(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    std::int16_t f =
        SpawnEffect(STAT_MISSILE, 3213, First(s_BreakFlames), sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (f < 0) return;
    spritetype* fp = &sprite[f];
    USER* fu = User[f];
    fp->hitag = 9999;
    fp->xrepeat = fp->yrepeat = 16;
    fu->Counter = 48;
    fp->shade = -40;
    if (User[SpriteNum]) fu->spal = User[SpriteNum]->spal, fp->pal = fu->spal;
    fp->cstat = static_cast<std::int16_t>((fp->cstat | 0x80) & ~0x101);
    fu->ceiling_dist = fu->floor_dist = 0;
    fu->Radius = 200;
    DoFindGround(f);
    fu->jump_speed = 0;
    DoBeginJump(f);
    PlayAt(185, fp, 12);
    Set3DSoundOwner(f);
}

// Needs a source with a USER, since the palette is read without a test. The flame that calls it
// through LeaveStaticFire has one.
std::int16_t SpawnBreakStaticFlames(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    std::int16_t f =
        SpawnEffect(STAT_STATIC_FIRE, 3212, nullptr, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (f < 0) return -1;
    spritetype* fp = &sprite[f];
    USER* fu = User[f];
    // The effect is made without a state, so no table supplies a picture; one of two is chosen
    // here at nearly even odds.
    fp->picnum = static_cast<std::int16_t>(RandomRange(1000) > 500 ? 3143 : 3157);
    fp->hitag = 9999;
    fp->xrepeat = fp->yrepeat = 32;
    fp->shade = -40;
    fu->spal = User[SpriteNum]->spal, fp->pal = fu->spal;
    fp->cstat = static_cast<std::int16_t>(fp->cstat & ~0x101);
    fu->Radius = 200;
    fu->ceiling_dist = fu->floor_dist = 0;
    // The height comes from the slope at this very point, so the fire stands on the floor even
    // where that is tilted.
    fp->z = getflorzofslope(fp->sectnum, fp->x, fp->y);
    PlayAt(185, fp, 12);
    Set3DSoundOwner(f);
    return f;
}

// ---- Sector objects

STATE s_BigGunFlame[8] = {
    {3100, 15, nullptr, &s_BigGunFlame[1], nullptr},
    {3101, 15, nullptr, &s_BigGunFlame[2], nullptr},
    {3102, 15, nullptr, &s_BigGunFlame[3], nullptr},
    {3117, 15, nullptr, &s_BigGunFlame[4], nullptr},
    {3118, 15, nullptr, &s_BigGunFlame[5], nullptr},
    {3119, 15, nullptr, &s_BigGunFlame[6], nullptr},
    {3120, 15, nullptr, &s_BigGunFlame[7], nullptr},
    {3120, 0 | SF_QUICK_CALL, DoSuicide, &s_BigGunFlame[7], nullptr},
};

// The sign of Weapon carries the size: a negative number means the small flame on the gun -Weapon.
// Sprite 0 has no negative, so it can only have the large one. The gun needs a USER, which is read
// without a test.
std::int16_t SpawnBigGunFlames(std::int16_t Weapon, std::int16_t Operator, SECTOR_OBJECT* sop) {
    bool small = Weapon < 0;
    std::int16_t gun = small ? static_cast<std::int16_t>(-Weapon) : Weapon;
    spritetype* gp = &sprite[gun];
    USER* gu = User[gun];
    std::int16_t f =
        SpawnEffect(STAT_MISSILE, 3105, s_BigGunFlame, gp->sectnum, gp->x, gp->y, gp->z, gp->ang, 0);
    if (f < 0) return -1;
    spritetype* fp = &sprite[f];
    USER* fu = User[f];
    fp->hitag = 9999;
    SetOwner(Operator, f);
    fp->shade = -40;
    fp->xrepeat = fp->yrepeat = small ? 12 : 34;
    fp->cstat = static_cast<std::int16_t>((fp->cstat | 0x80) & ~0x101);
    XFlip(fp);
    YFlip(fp);
    AddSpriteToSectorObject(f, sop);
    constexpr std::int32_t carried = UF_ON_SO | UF_SO_SPRITE;
    // Both bits are cleared and then taken from the gun, so the flame is carried by the sector
    // object in the same way as the gun. This and the offsets below are written after the flame is
    // added to the object, so that the gun's values are the ones that stand.
    fu->Flags = (fu->Flags & ~carried) | (gu->Flags & carried);
    std::int16_t floor_sect = (gu->Flags & UF_SO_SPRITE) ? gp->sectnum : sop->mid_sector;
    // The gun's sz is its height above the floor it is measured from: its own sector's for a gun
    // with UF_SO_SPRITE, otherwise the object's middle sector. Setting oz as well keeps the
    // placement from counting as movement.
    fp->z = fu->oz = sector[floor_sect].floorz - gu->sz;
    fu->sx = gu->sx, fu->sy = gu->sy, fu->sz = gu->sz;
    return f;
}

SYM_DATA(s_BoltExp, s_TankShellExp, s_SectorExp, s_TracerExp, s_MicroExp, s_GrenadeExp, s_GrenadeSmallExp,
         s_MineExp, s_FireballExp, s_NukeMushroom, s_FireballFlames, s_BreakFlames, s_MirvMeteorExp,
         s_UziSmoke, s_ShotgunSmoke, s_MeteorExp, s_NapExp, s_BigGunFlame);
// The functions named here share the animator's shape, one sprite number in and an int out.
// Spawners with other results or more arguments are not among them.
SYM_CODE(InitLavaFlame, SpawnMeteorExp, SpawnBoltExp, SpawnTankShellExp, SpawnMicroExp, SpawnTracerExp,
         SpawnFireballExp, SpawnGoroFireballExp, SpawnGrenadeExp, SpawnMineExp, SpawnBunnyExp,
         SpawnNuclearExp, SpawnGrenadeSmallExp, DoMineExp, DoSectorExp, DoUziSmoke, DoShotgunSmoke,
         DoFireballFlames, DoBreakFlames);
