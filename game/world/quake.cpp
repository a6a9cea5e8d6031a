// Quakes. A spot (list 91) keeps its settings; a running quake (list 92) is a copy that counts down.
// The shake is drawn only: it reads the local generator and changes nothing the tic step sees.
#include "game/world/quake.h"

#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/world/rooms.h"
#include "game/world/tags.h"
#include "utility/mathutil.h"

namespace {

// Runs quakes as sprites in two lists and turns the nearest one into camera offsets. A match or a
// spot's own countdown makes CopyQuakeSpotToOn place a running copy, while SpawnQuake creates one
// directly for game events. ProcessQuakeOn ages the running quakes and deletes them, and
// QuakeViewChange reads them for a player's view. The settings sit in ordinary sprite fields, so a
// running quake needs nothing from the spot it came from.
constexpr std::int16_t QUAKE_ONE_TIME = 0x80, QUAKE_WAIT_FOR_MATCH = 0x100;
constexpr std::int16_t SOUND_QUAKE = 216;

// Fields of a spot and of a running quake.
std::int16_t QUAKE_Match(const spritetype& sp) {
    return sp.lotag;
}
// Seconds in a spot, but clock units (120 to the second) in a running quake; the copy converts.
std::int16_t& QUAKE_Duration(spritetype& sp) {
    return sp.xvel;
}
std::int16_t QUAKE_WaitSecs(const spritetype& sp) {
    return sp.yvel;
}
// Chance out of 128 that a timed quake happens; 0 means no test.
std::int32_t QUAKE_RandomTest(const spritetype& sp) {
    return (sp.owner >> 8) & 0xFF;
}
std::int32_t QUAKE_Zamt(const spritetype& sp) {
    return sp.clipdist;
}
std::int32_t QUAKE_AngAmt(const spritetype& sp) {
    return (sp.zvel >> 8) & 0xFF;
}
std::int32_t QUAKE_PosAmt(const spritetype& sp) {
    return sp.zvel & 0xFF;
}
std::int32_t QUAKE_Radius(const spritetype& sp) {
    return sp.ang * 8;
}
// The repeat countdown: xoffset and yoffset as one int16.
std::int16_t QUAKE_Countdown(const spritetype& sp) {
    // The low byte must be widened unsigned, or its sign would fill the high byte: bytes 0xC8 and
    // 0x04 give 1224, not -56.
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(sp.xoffset) | (sp.yoffset << 8));
}
// Keeps 16 bits, so a period above 32,767 would read back as another value.
void SetQuakeCountdown(spritetype& sp, std::int32_t v) {
    sp.xoffset = static_cast<std::int8_t>(v & 0xFF);
    sp.yoffset = static_cast<std::int8_t>((v >> 8) & 0xFF);
}

// A running copy of a spot; none when no sprite is free.
void CopyQuakeSpotToOn(std::int16_t spot) {
    const spritetype& sp = sprite[spot];
    std::int16_t i = COVERinsertsprite(sp.sectnum, STAT_QUAKE_ON);
    if (i < 0) return;
    spritetype& q = sprite[i];
    // The list fields stay the new sprite's own.
    std::int16_t sectnum = q.sectnum, statnum = q.statnum;
    q = sp;
    q.sectnum = sectnum, q.statnum = statnum;
    q.cstat = 0;
    q.extra = 0;
    // The spot's owner field carried the random test, which must not be taken for an owner here.
    q.owner = -1;
    QUAKE_Duration(q) = static_cast<std::int16_t>(QUAKE_Duration(q) * 120);
}

template <typename F> void ForEachInList(std::int16_t stat, F f) {
    // The next index is read first because f may delete sprite i; f must not delete the one after
    // it.
    for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
        next = nextspritestat[i];
        f(i);
    }
}

} // namespace

void DoQuakeMatch(std::int16_t match) {
    ForEachInList(STAT_QUAKE_SPOT, [match](std::int16_t i) {
        spritetype& sp = sprite[i];
        if (QUAKE_Match(sp) != match) return;
        // While a countdown is running, the match just releases the spot, and ProcessQuakeSpot
        // fires it when the time is up. Otherwise the quake starts at once.
        if (QUAKE_Countdown(sp) > 0) {
            sp.extra &= ~QUAKE_WAIT_FOR_MATCH;
            return;
        }
        CopyQuakeSpotToOn(i);
        if (sp.extra & QUAKE_ONE_TIME) KillSprite(i);
    });
}

void ProcessQuakeOn() {
    ForEachInList(STAT_QUAKE_ON, [](std::int16_t i) {
        std::int16_t& time = QUAKE_Duration(sprite[i]);
        time = static_cast<std::int16_t>(time - 12);
        // A quake of 5 seconds starts at 600 and reaches 0 after 50 calls; the 51st deletes it.
        if (time < 0) KillSprite(i);
    });
}

void ProcessQuakeSpot() {
    ForEachInList(STAT_QUAKE_SPOT, [](std::int16_t i) {
        spritetype& sp = sprite[i];
        // A spot with no wait has no timer and quakes by match alone.
        if (QUAKE_WaitSecs(sp) == 0 || (sp.extra & QUAKE_WAIT_FOR_MATCH)) return;
        std::int16_t countdown = static_cast<std::int16_t>(QUAKE_Countdown(sp) - 12);
        SetQuakeCountdown(sp, countdown);
        if (countdown >= 0) return;
        // The period counts from the end of the quake.
        SetQuakeCountdown(sp, QUAKE_WaitSecs(sp) * 1200 + QUAKE_Duration(sp) * 120);
        // With a test of 32, a roll of 20 quakes and 40 does not. A one-time spot that fails stays
        // for another round.
        if (QUAKE_RandomTest(sp) != 0 && RandomRange(128) >= QUAKE_RandomTest(sp)) return;
        CopyQuakeSpotToOn(i);
        if (sp.extra & QUAKE_ONE_TIME) {
            DeleteNoSoundOwner(i);
            KillSprite(i);
        }
    });
}

void QuakeViewChange(const PLAYER* pp, std::int32_t* z_diff, std::int32_t* x_diff, std::int32_t* y_diff,
                     std::int16_t* ang_diff) {
    *z_diff = *x_diff = *y_diff = 0;
    *ang_diff = 0;
    if (GamePaused) return;
    std::int16_t nearest = -1;
    std::int32_t best = 999999;
    for (std::int16_t i = headspritestat[STAT_QUAKE_ON]; i >= 0; i = nextspritestat[i]) {
        const spritetype& sp = sprite[i];
        // Height units are 16 times finer than x and y, hence the shift.
        std::int32_t dist = FindDistance3D(pp->posx - sp.x, pp->posy - sp.y, (pp->posz - sp.z) >> 4);
        // Quakes don't add up: the nearest one alone shakes the view, even if a farther one is
        // stronger.
        if (dist < best) best = dist, nearest = i;
    }
    if (nearest < 0) return;
    const spritetype& sp = sprite[nearest];
    std::int32_t radius = QUAKE_Radius(sp);
    // A radius of 0 shakes nothing (and would divide by it).
    if (radius <= 0 || best > radius) return;
    std::int32_t h = QUAKE_Zamt(sp), a = QUAKE_AngAmt(sp), p = QUAKE_PosAmt(sp);
    std::int32_t z = (StdRandomRange(h) - h / 2) * 256;
    std::int32_t ang = StdRandomRange(4 * a) - 2 * a;
    std::int32_t x = StdRandomRange(4 * p) - 2 * p;
    std::int32_t y = StdRandomRange(4 * p) - 2 * p;
    // A linear fade in 16.16 fixed point: at 5000 from a quake of radius 20000 it is 49152, so
    // 1024 becomes 768. The shift needs 64 bits for large radii.
    auto fade = static_cast<std::int32_t>((static_cast<std::int64_t>(radius - best) << 16) / radius);
    auto faded = [fade](std::int32_t v) {
        return static_cast<std::int32_t>((static_cast<std::int64_t>(v) * fade) >> 16);
    };
    *z_diff = faded(z);
    *x_diff = faded(x);
    *y_diff = faded(y);
    *ang_diff = static_cast<std::int16_t>(faded(ang));
}

std::int16_t SpawnQuake(std::int16_t sectnum, std::int32_t x, std::int32_t y, std::int32_t z,
                        std::int16_t tics, std::int16_t amt, std::int32_t radius) {
    std::int16_t i = COVERinsertsprite(sectnum, STAT_QUAKE_ON);
    if (i < 0) return -1;
    spritetype& sp = sprite[i];
    sp.x = x, sp.y = y, sp.z = z;
    sp.cstat = 0;
    sp.owner = -1;
    sp.extra = 0;
    sp.lotag = -1;
    sp.zvel = 8 << 8; // angle shake 8, no position shake
    // Stored in eighths to fit 16 bits: 64000 becomes 8000, which QUAKE_Radius multiplies back.
    sp.ang = static_cast<std::int16_t>(radius / 8);
    sp.xvel = tics;
    sp.clipdist = static_cast<std::uint8_t>(amt);
    // The sound gets pointers to the sprite's own coordinates, so these must be filled in first.
    PlaySound(SOUND_QUAKE, &sp.x, &sp.y, &sp.z, V3DF_FOLLOW | V3DF_NO_PAN);
    Set3DSoundOwner(i);
    return i;
}

namespace {
std::int16_t QuakeAt(std::int16_t SpriteNum, std::int16_t tics, std::int16_t amt, std::int32_t radius) {
    const spritetype& sp = sprite[SpriteNum];
    return SpawnQuake(sp.sectnum, sp.x, sp.y, sp.z, tics, amt, radius);
}
// Uses the player's position at the time of the call; the quake stays there when the player moves
// on.
std::int16_t QuakeAt(const PLAYER* pp, std::int16_t tics, std::int16_t amt, std::int32_t radius) {
    return SpawnQuake(pp->cursectnum, pp->posx, pp->posy, pp->posz, tics, amt, radius);
}
} // namespace

std::int16_t SetExpQuake(std::int16_t SpriteNum) {
    // 40 clock units are a third of a second: ProcessQuakeOn takes it through 28, 16 and 4, then
    // deletes it on the fourth call.
    return QuakeAt(SpriteNum, 40, 4, 20000);
}
std::int16_t SetGunQuake(std::int16_t SpriteNum) {
    return QuakeAt(SpriteNum, 40, 8, 40000);
}
std::int16_t SetPlayerQuake(PLAYER* pp) {
    return QuakeAt(pp, 40, 8, 40000);
}
std::int16_t SetNuclearQuake(std::int16_t SpriteNum) {
    return QuakeAt(SpriteNum, 400, 8, 64000);
}
std::int16_t SetSumoQuake(std::int16_t SpriteNum) {
    return QuakeAt(SpriteNum, 120, 4, 20000);
}
std::int16_t SetSumoFartQuake(std::int16_t SpriteNum) {
    // The short radius fades quickly: at a distance of 3000, a quarter of the shake is left.
    return QuakeAt(SpriteNum, 60, 4, 4000);
}
// tics are clock units, so 120 lasts about a second; the radius is fixed.
std::int16_t SetQuake(PLAYER* pp, std::int16_t tics, std::int16_t amt) {
    return QuakeAt(pp, tics, amt, 30000);
}
