// Closed-loop steering for recorded runs: the level, started in the test process as the program starts
// it, is stepped tic by tic, and each tic's input is chosen from the player's position, angle and the
// world's state toward the next step of a route: turn toward a waypoint and walk, face a wall and use
// it, wait for a door or lift to open, and fire while an enemy stands in line and in view. The packets
// so chosen are the recording the program then plays back tic for tic.
#pragma once

#include "engine/build.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/player/player.h"
#include "game/front/console.h"
#include "game/weapons/panel_weapons.h"
#include "game/world/rooms.h"
#include "game/world/tags.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace steering {

struct Step {
    enum Kind {
        Go,
        Use,
        Open,
        Rise,
        Blade,
        Drop,
        Exit,
        Door,
        Fight,
        UseHigh,
        Dive,
        Surface,
        Leap,
        Rush,
        Press
    } kind;
    std::int32_t x = 0, y = 0; // Go, Leap: the waypoint; Open, Rise, Door: a point in the door's or lift's
                               // sector; Fight: the point held
    std::int32_t z = 0;        // Rise: the floor's height to wait for; Drop: the player's to fall below;
                               // UseHigh: the eye's height to use at
    std::int16_t ang = 0;      // Use, Exit, Door, UseHigh: the angle to face
    std::int16_t id = 0;       // Fight: the kind of actor (its ID) to kill
    std::uint32_t keys = 0;    // Press: the keys' bits
};

// Walks to a waypoint.
inline Step Go(std::int32_t x, std::int32_t y) {
    return {.kind = Step::Go, .x = x, .y = y};
}
// Walks, or drives what the player drives, to a waypoint without stopping to fight: it fires at what it
// meets on the way (a vehicle runs over it).
inline Step Rush(std::int32_t x, std::int32_t y) {
    return {.kind = Step::Rush, .x = x, .y = y};
}
// Presses keys (an inventory item's, say) for a few tics and lets them go.
inline Step Press(std::uint32_t keys) {
    return {.kind = Step::Press, .keys = keys};
}
// Faces an angle and uses what is ahead.
inline Step Use(std::int16_t ang) {
    return {.kind = Step::Use, .ang = ang};
}
// Waits until the sector at a point is open to walk through.
inline Step Open(std::int32_t x, std::int32_t y) {
    return {.kind = Step::Open, .x = x, .y = y};
}
// Waits until the floor of the sector at a point has risen to a height.
inline Step Rise(std::int32_t x, std::int32_t y, std::int32_t z) {
    return {.kind = Step::Rise, .x = x, .y = y, .z = z};
}

// Takes up the sword and walks on past enemies: no other weapon is taken up after (but by a pick-up),
// and what comes near is cut down on the way.
inline Step Blade() {
    return {.kind = Step::Blade};
}

// Stands until the player has fallen below a height (through a floor that opens onto a room below).
inline Step Drop(std::int32_t z) {
    return {.kind = Step::Drop, .z = z};
}

// Faces an angle and uses the exit switch ahead: done once used, as the level ends on it.
inline Step Exit(std::int16_t ang) {
    return {.kind = Step::Exit, .ang = ang};
}

// A door an enemy may open first, a boss fought from afar.

// Faces an angle and uses the door at a point while it stands shut and still (an enemy may have opened
// it before the player came: a use would close it), until it is open to walk through; no shot is fired
// meanwhile, as it would meet the door's edge on the way.
inline Step Door(std::int32_t x, std::int32_t y, std::int16_t ang) {
    return {.kind = Step::Door, .x = x, .y = y, .ang = ang};
}
// Holds a point and fights what it sees until no actor of a kind (its ID) is left alive, keeping its
// missiles for what is beyond their blast's reach of the player and backing off from what is nearer.
inline Step Fight(std::int32_t x, std::int32_t y, std::int16_t id) {
    return {.kind = Step::Fight, .x = x, .y = y, .id = id};
}

// Water: a jump for what is out of reach, a dive to the bed, a climb back to the surface.

// Faces an angle, jumps, and uses what is ahead while the eye is above a height.
inline Step UseHigh(std::int16_t ang, std::int32_t z) {
    return {.kind = Step::UseHigh, .z = z, .ang = ang};
}
// Dives where the player wades and sinks to the bed.
inline Step Dive() {
    return {.kind = Step::Dive};
}
// Swims up until out of the water.
inline Step Surface() {
    return {.kind = Step::Surface};
}
// Faces a waypoint out of the water, jumps (a wading player's jump at a bank near ahead is the higher
// one) and walks on to it.
inline Step Leap(std::int32_t x, std::int32_t y) {
    return {.kind = Step::Leap, .x = x, .y = y};
}

constexpr std::int32_t REACHED = 96;      // how near a waypoint counts as there
constexpr std::int32_t SETTLED = 300'000; // and how slow the player must have become
constexpr std::int16_t IN_LINE = 24;      // the angle within which an enemy is fired at
constexpr std::int32_t SIGHT = 6000;      // how far off an enemy is fought
constexpr std::int32_t OPEN_GAP = PLAYER_HEIGHT + 0x1000;
constexpr std::int32_t BLADE_REACH = 900; // how near a blade's target must be
constexpr std::int32_t BLAST = 1500;      // how far a missile's target must be
constexpr std::uint32_t SWORD_KEY = 15;   // the weapon key that takes up the sword
constexpr int USE_TICS = 4, SWITCH_TICS = 40, MAX_STEP_TICS = 1200;
// A missile's blast reaches 3200 from where it bursts, and the player 400 further off.
constexpr std::int32_t FIGHT_BLAST = 3800; // how far a fight's missile target must be
constexpr std::int32_t HOLD = 384;         // how far a fight strays from its point but to back off
constexpr int MAX_FIGHT_TICS = 4000;
constexpr int JUMP_TICS = 30;       // a jump's rise and fall
constexpr std::int32_t BED = 0x100; // how near the lowest a dive counts as on the bed

class Steerer {
  public:
    explicit Steerer(std::vector<Step> route) : route_(std::move(route)) {}

    // The steps done so far; the route is done when it equals the route's size.
    std::size_t done() const { return next_; }
    std::size_t route_size() const { return route_.size(); }

    // The input for this tic, within what the controls make: a walk of at most running speed along a
    // way in the world's axes, a turn of at most the running turn's rate, the fire, use and weapon
    // keys.
    INPUT_PACKET Choose(const PLAYER& pp) {
        INPUT_PACKET p{};
        p.bits = SK_RUN;
        if (next_ < route_.size() &&
            ++tics_ > (route_[next_].kind == Step::Fight ? MAX_FIGHT_TICS : MAX_STEP_TICS))
            stuck_ = true;
        std::int32_t walk = 0;
        std::int16_t want = pp.pang, way = pp.pang;
        if (next_ < route_.size() && !stuck_) {
            const Step& s = route_[next_];
            switch (s.kind) {
            case Step::Go:
            case Step::Rush: {
                const std::int32_t dx = s.x - pp.posx, dy = s.y - pp.posy;
                if (std::abs(dx) < REACHED && std::abs(dy) < REACHED &&
                    std::abs(pp.xvect) + std::abs(pp.yvect) < SETTLED) {
                    Advance();
                    break;
                }
                want = way = static_cast<std::int16_t>(getangle(dx, dy));
                // Slower near the waypoint, so that the run's momentum does not carry past it.
                walk = std::clamp(std::max(std::abs(dx), std::abs(dy)) / 16, 4, 70);
                break;
            }
            case Step::Use:
                want = s.ang;
                if (std::abs(GetDeltaAngle(want, pp.pang)) < 8) {
                    if (used_ < USE_TICS) p.bits |= SK_OPERATE;
                    if (++used_ > 2 * USE_TICS) Advance();
                }
                break;
            case Step::Open: {
                std::int16_t sect = pp.cursectnum;
                updatesector(s.x, s.y, &sect);
                if (sect >= 0 && sector[sect].floorz - sector[sect].ceilingz >= OPEN_GAP) Advance();
                break;
            }
            case Step::Press:
                if (used_ < USE_TICS) p.bits |= s.keys;
                if (++used_ > 2 * USE_TICS) Advance();
                break;
            case Step::Rise: {
                std::int16_t sect = pp.cursectnum;
                updatesector(s.x, s.y, &sect);
                if (sect >= 0 && sector[sect].floorz <= s.z) Advance();
                break;
            }
            case Step::UseHigh:
                want = s.ang;
                if (used_ > 0 || std::abs(GetDeltaAngle(want, pp.pang)) < 8) {
                    if (++used_ <= 2)
                        p.bits |= SK_JUMP;
                    else if (pp.posz < s.z)
                        p.bits |= SK_OPERATE;
                    if (used_ > JUMP_TICS) Advance();
                }
                break;
            case Step::Dive:
                // The lowest an eye goes under water is the dive height over the bed.
                p.bits |= SK_CRAWL;
                if ((pp.Flags & PLF_UNDER_WATER) &&
                    pp.posz >= sector[pp.cursectnum].floorz - PLAYER_DIVE_HEIGHT - BED)
                    Advance();
                break;
            case Step::Surface:
                p.bits |= SK_JUMP;
                if (!(pp.Flags & PLF_UNDER_WATER)) Advance();
                break;
            case Step::Leap: {
                const std::int32_t dx = s.x - pp.posx, dy = s.y - pp.posy;
                want = way = static_cast<std::int16_t>(getangle(dx, dy));
                if (std::abs(GetDeltaAngle(want, pp.pang)) >= 8 && !(pp.Flags & (PLF_JUMPING | PLF_FALLING)))
                    break;
                // A jump at each other tic on the ground, the key let go between.
                if (!(pp.Flags & (PLF_JUMPING | PLF_FALLING)) && (++used_ & 1)) p.bits |= SK_JUMP;
                walk = 70;
                if (std::abs(dx) < REACHED && std::abs(dy) < REACHED) Advance();
                break;
            }
            case Step::Exit:
                want = s.ang;
                if (std::abs(GetDeltaAngle(want, pp.pang)) < 8 && ++used_ > 1) {
                    p.bits |= SK_OPERATE;
                    Advance();
                }
                break;
            case Step::Drop:
                if (pp.posz >= s.z) Advance();
                break;
            case Step::Blade:
                // A key counts from its press after a tic without it.
                if (++used_ > 1) {
                    p.bits |= SWORD_KEY;
                    blade_only_ = true;
                    Advance();
                }
                break;
            case Step::Door:
                want = s.ang;
                if (UseDoor(pp, s)) p.bits |= SK_OPERATE;
                break;
            case Step::Fight: {
                if (!Alive(s.id)) {
                    Advance();
                    break;
                }
                // Back to the point when off it.
                const std::int32_t dx = s.x - pp.posx, dy = s.y - pp.posy;
                if (std::abs(dx) + std::abs(dy) > HOLD) {
                    want = way = static_cast<std::int16_t>(getangle(dx, dy));
                    walk = 70;
                }
                break;
            }
            }
        }
        const USER* me = pp.PlayerSprite >= 0 ? User[pp.PlayerSprite] : nullptr;
        if (const spritetype* enemy = EnemyInView(pp); enemy && me) {
            // Faced, but for a use or a leap, and fired at once in line (a blade's target once near).
            const std::int32_t dx = enemy->x - pp.posx, dy = enemy->y - pp.posy;
            const bool using_ = next_ < route_.size() &&
                                (route_[next_].kind == Step::Use || route_[next_].kind == Step::Exit ||
                                 route_[next_].kind == Step::Door || route_[next_].kind == Step::UseHigh ||
                                 route_[next_].kind == Step::Leap);
            const Step::Kind kind = next_ < route_.size() ? route_[next_].kind : Step::Go;
            if (!using_) want = static_cast<std::int16_t>(getangle(dx, dy));
            const bool blade = me->WeaponNum == WPN_SWORD || me->WeaponNum == WPN_FIST;
            const std::int32_t d = std::abs(dx) + std::abs(dy);
            const std::int32_t blast = kind == Step::Fight ? FIGHT_BLAST : BLAST;
            // A rush fires no missile: one loosed on the run may burst on the cover it runs along.
            const bool held = kind == Step::Rush && me->WeaponNum == WPN_MICRO;
            if (kind != Step::Door && !held && InLine(pp, *enemy) &&
                (blade ? d < BLADE_REACH : me->WeaponNum != WPN_MICRO || d > blast))
                p.bits |= SK_FIRE;
            if (!blade && !using_ && !blade_only_ && kind != Step::Rush) {
                // Stands and fights (a fight goes back to its point); backs off from what is too near
                // for a missile.
                const bool too_near = me->WeaponNum == WPN_MICRO && d <= blast;
                if (kind != Step::Fight || too_near) {
                    way = static_cast<std::int16_t>((want + 1024) & 2047);
                    walk = too_near ? 70 : 0;
                }
            }
        }
        // The best weapon held with ammunition, taken up by its number key.
        if (me && !blade_only_ && ++since_switch_ > SWITCH_TICS)
            for (std::int16_t w : {WPN_MICRO, WPN_UZI, WPN_STAR}) {
                if (!(pp.WpnFlags >> w & 1) || pp.WpnAmmo[w] <= 0) continue;
                if (me->WeaponNum != w) {
                    p.bits |= static_cast<std::uint32_t>(w + 1);
                    since_switch_ = 0;
                }
                break;
            }
        // A turn's angvel moves the angle by about 45/32 of it a tic.
        p.angvel = static_cast<std::int8_t>(std::clamp(GetDeltaAngle(want, pp.pang) * 32 / 45, -28, 28));
        // The walk in the world's axes, as the controls turn forward and sideways motion into them.
        p.vel = static_cast<std::int16_t>(walk * std::int64_t{sintable[(way + 512) & 2047]} >> 9);
        p.svel = static_cast<std::int16_t>(walk * std::int64_t{sintable[way & 2047]} >> 9);
        return p;
    }

    bool stuck() const { return stuck_; }

  private:
    void Advance() {
        ++next_;
        tics_ = 0;
        used_ = 0;
        door_gap_ = -1;
    }

    // A door step's tic: whether to press use (a press held for a few tics, once the door is faced,
    // shut and still: again if it has not moved some tics after); done once it is open.
    bool UseDoor(const PLAYER& pp, const Step& s) {
        std::int16_t sect = pp.cursectnum;
        updatesector(s.x, s.y, &sect);
        if (sect < 0) return false;
        const std::int32_t gap = sector[sect].floorz - sector[sect].ceilingz;
        const bool still = gap == door_gap_;
        door_gap_ = gap;
        if (gap >= OPEN_GAP) {
            Advance();
            return false;
        }
        if (used_ == 0 && (!still || std::abs(GetDeltaAngle(s.ang, pp.pang)) >= 8)) return false;
        if (used_ > 0 && !still) used_ = USE_TICS; // moving: wait for it
        if (++used_ > 4 * USE_TICS) used_ = 0;
        return used_ > 0 && used_ <= USE_TICS;
    }

    // Whether a shot along the player's angle at the enemy's middle height hits it first.
    static bool InLine(const PLAYER& pp, const spritetype& enemy) {
        if (std::abs(GetDeltaAngle(static_cast<std::int16_t>(getangle(enemy.x - pp.posx, enemy.y - pp.posy)),
                                   pp.pang)) >= IN_LINE)
            return false;
        std::int16_t hitsect, hitwall, hitsprite;
        std::int32_t hx, hy, hz;
        FAFhitscan(pp.posx, pp.posy, enemy.z - 0x2000, pp.cursectnum, sintable[(pp.pang + 512) & 2047],
                   sintable[pp.pang & 2047], 0, &hitsect, &hitwall, &hitsprite, &hx, &hy, &hz,
                   CLIPMASK_MISSILE);
        return hitsprite >= 0 && &sprite[hitsprite] == &enemy;
    }

    // Whether an actor of a kind is alive.
    static bool Alive(std::int16_t id) {
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (User[i] && User[i]->ID == id && User[i]->Health > 0) return true;
        return false;
    }

    // The nearest living enemy the player can see.
    static const spritetype* EnemyInView(const PLAYER& pp) {
        const spritetype* nearest = nullptr;
        std::int32_t best = SIGHT;
        for (std::int16_t i = 0; i < MAXSPRITES; ++i) {
            const USER* u = User[i];
            if (!u || i == pp.PlayerSprite || !u->Attrib || u->Health <= 0) continue;
            const spritetype& sp = sprite[i];
            const std::int32_t d = std::abs(sp.x - pp.posx) + std::abs(sp.y - pp.posy);
            if (d < best &&
                cansee(pp.posx, pp.posy, pp.posz, pp.cursectnum, sp.x, sp.y, sp.z - 0x2000, sp.sectnum)) {
                best = d;
                nearest = &sp;
            }
        }
        return nearest;
    }

    std::vector<Step> route_;
    std::size_t next_ = 0;
    int tics_ = 0, used_ = 0, since_switch_ = 0;
    std::int32_t door_gap_ = -1; // a door step's gap the tic before
    bool stuck_ = false;
    bool blade_only_ = false; // since a Blade step
};

// Steps the level tic by tic with the steerer's input until the route is done (and `after` tics more),
// it is stuck or `limit` tics have passed; the packets played.
inline std::vector<INPUT_PACKET> Steer(Steerer& steerer, int limit, int after = 0) {
    std::vector<INPUT_PACKET> packets;
    PLAYER* pp = &Player[0];
    int left = after;
    for (int t = 0; t < limit && !steerer.stuck() && left >= 0; ++t) {
        const INPUT_PACKET p = steerer.Choose(*pp);
        pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = p;
        domovethings();
        packets.push_back(p);
        if (ExitLevel) break;
        if (steerer.done() == steerer.route_size()) --left;
    }
    return packets;
}

} // namespace steering
