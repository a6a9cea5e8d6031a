// Computer-controlled players: choosing an opponent, fighting it, and walking toward it along a
// breadth-first path through the sectors, or toward an item in sight.
#include "game/front/jplayer.h"

#include "engine/build.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/front/console.h"
#include "game/player/player.h"
#include "game/world/rooms.h"
#include "utility/mathutil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Fills one INPUT_PACKET for a computer player. computergetinput settles on an opponent and a
// weapon, then fights an opponent in sight or else walks: toward the first sector on a path to the
// nearest living player or, without a path, toward an item, with a trial move to detect obstacles.
// The goal arrays, indexed by player number, carry a bot's aims from call to call, while the
// search arrays are scratch shared by all bots. In this table the row is the bot's weapon and the
// column the opponent's, giving the distance Fight tries to hold.
const std::int32_t fdmatrix[13][13] = {
    {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128},
    {1024, 512, 128, 128, 2560, 128, 2560, 128, 2560, 2560, 2560, 128, 128},
    {2560, 1024, 512, 512, 2560, 128, 2560, 2560, 1024, 2560, 2560, 2560, 2560},
    {512, 512, 512, 512, 2560, 128, 2560, 512, 512, 512, 512, 512, 512},
    {2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560},
    {512, 512, 512, 512, 2048, 512, 2560, 2560, 512, 2560, 2560, 2560, 2560},
    {128, 128, 128, 128, 512, 128, 128, 128, 128, 128, 128, 128, 128},
    {1536, 1536, 1536, 1536, 2560, 1536, 1536, 1536, 1536, 1536, 1536, 1536, 1536},
    {2560, 1024, 512, 1024, 1024, 1024, 2560, 512, 1024, 2560, 2560, 512, 512},
    {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128},
    {512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512},
    {1024, 512, 128, 128, 2560, 512, 2560, 1024, 128, 2560, 1024, 1024, 1024},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// In goalplayer a bot's own number stands for no opponent. In the other three, -1 stands for no
// goal, and it must be tested before the value is used as an index.
std::int32_t goalplayer[8], goalsect[8], goalwall[8], goalsprite[8];
std::int32_t goalx[8], goaly[8], goalz[8], clipmovecount[8];

namespace {

// searchsect is the breadth-first queue. searchparent holds positions in that queue, not sector
// numbers, with -1 for the start.
std::int16_t searchsect[MAXSECTORS], searchparent[MAXSECTORS];
std::uint8_t dashow2dsector[(MAXSECTORS + 7) >> 3];

constexpr std::uint32_t B_AIM = 1u << 7, B_FIRE = 1u << 17, B_OPEN = 1u << 18, B_JUMP = 1u << 19,
                        B_CROUCH = 1u << 20, B_INV_LEFT = 1u << 26, B_INV_USE = 1u << 29, B_SPACE = 1u << 31;
constexpr std::int16_t MISSILE_PICTURE = 2018;

std::int32_t Sin(std::int32_t a) {
    return sintable[a & 2047];
}

// The four-sine wobble every bot circles and sidesteps by, its phase set by the player number.
std::int32_t Wobble(int player) {
    // The four periods are 32, 64, 128 and 256 clock ticks, so the pattern repeats every 256. The
    // sum stays within about 65536 either way, and callers scale it down by 17 bits.
    std::int32_t i = totalclock + player * 13468;
    return Sin(i * 64) + Sin(i * 32 + 672) + Sin(i * 16 + 1424) + Sin(i * 8 + 552);
}

void AddVelocity(INPUT_PACKET* out, std::int32_t dvel, std::int32_t dsvel) {
    out->vel = static_cast<std::int16_t>(out->vel + dvel);
    out->svel = static_cast<std::int16_t>(out->svel + dsvel);
}

// Turns toward angle through the packet: the tic turns by (angvel * 15 * 3) >> 5, so the bot's
// turn is replayed from its recorded packet like a person's.
void TurnToward(const PLAYER& pp, INPUT_PACKET* out, std::int32_t angle, std::int32_t limit) {
    // Adding and removing 1024 around the mask gives the shorter way round: from 2000 to 100 is
    // +148, not -1900. That becomes 148 * 32 / 45 = 105, which the tic turns back into 147. The
    // limit must not exceed 127, the most angvel can hold.
    std::int32_t delta = ((angle + 1024 - pp.pang) & 2047) - 1024;
    out->angvel = static_cast<std::int8_t>(std::clamp(delta * 32 / 45, -limit, limit));
}

bool Dead(const PLAYER& pp) {
    return (pp.Flags & PLF_DEAD) != 0;
}

std::int16_t SpriteSector(const PLAYER& pp) {
    return pp.PlayerSprite >= 0 ? sprite[pp.PlayerSprite].sectnum : pp.cursectnum;
}

bool Sees(const PLAYER& a, const PLAYER& b, std::int32_t above) {
    return FAFcansee(a.posx, a.posy, a.posz - above, SpriteSector(a), b.posx, b.posy, b.posz - above,
                     SpriteSector(b));
}

// The nearest living other player, by the 2-D distance to his body; with sight, only one seen.
int NearestLiving(int p, bool seen) {
    const PLAYER& pp = Player[p];
    int found = p;
    std::int32_t best = 0x7FFFFFFF;
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        const PLAYER& op = Player[i];
        if (i == p || Dead(op) || op.PlayerSprite < 0) continue;
        const spritetype& s = sprite[op.PlayerSprite];
        std::int32_t d = FindDistance2D(s.x - pp.posx, s.y - pp.posy);
        // The sight test runs only for a player nearer than the best so far, which saves costly
        // traces. If nobody qualifies, the result is p itself.
        if (d < best && (!seen || Sees(pp, op, 0x3000))) best = d, found = i;
    }
    return found;
}

void PickOpponent(int p) {
    PLAYER& pp = Player[p];
    std::int32_t& g = goalplayer[p];
    // The range test comes first because it guards Player[g]. An opponent is otherwise kept until
    // he dies, goes out of sight or loses a roll that comes up about one time in five; then the
    // nearest one in sight is taken.
    if (g < 0 || g >= MAX_QX_PLAYERS || Dead(Player[g]) || StdRandomRange(1000) > 800)
        g = p;
    else if (!Sees(pp, Player[g], 0x3000))
        g = p;
    if (g == p) g = NearestLiving(p, true);
}

void Fight(int p, PLAYER& pp, INPUT_PACKET* out) {
    const PLAYER& op = Player[goalplayer[p]];
    static constexpr std::int32_t fire_above[4] = {990, 550, 350, -1};
    // The roll must exceed the entry, so skill 0 fires on about 1 call in 100, skill 1 on 45 and
    // skill 2 on 65, while -1 lets any roll fire.
    if (StdRandomRange(1000) > fire_above[std::clamp<int>(Skill, 0, 3)])
        out->bits |= B_FIRE;
    else
        out->bits &= ~B_FIRE;
    if (StdRandomRange(256) > 252) out->bits |= B_JUMP;
    // With these weapons the bot traces a shot straight ahead and holds fire if it lands within
    // 2560 units, whose square is 0x640000.
    if (pp.BotWeaponNum == 4 || pp.BotWeaponNum == 5 || pp.BotWeaponNum == 7) {
        std::int16_t hs = -1, hw = -1, hsp = -1;
        std::int32_t hx = 0, hy = 0, hz = 0;
        FAFhitscan(pp.posx, pp.posy, pp.posz - 0x3a00, SpriteSector(pp), Sin(pp.pang + 512), Sin(pp.pang),
                   (100 - pp.horiz - pp.horizoff) * 32, &hs, &hw, &hsp, &hx, &hy, &hz, 0x1000040);
        std::int32_t dx = hx - pp.posx, dy = hy - pp.posy;
        if (hs >= 0 && dx * dx + dy * dy < 0x640000) out->bits &= ~B_FIRE;
    }
    // The lower bound of 128 also covers the table's row of zeros. BotWeaponNum was clamped to
    // 0..12 by computergetinput, which keeps both indices inside the table.
    std::int32_t fightdist = std::max(fdmatrix[pp.BotWeaponNum][op.BotWeaponNum], 128);
    std::int32_t dx = op.posx - pp.posx, dy = op.posy - pp.posy, dz = op.posz - pp.posz;
    std::int32_t dist = std::max(FindDistance2D(dx, dy), 1);
    std::int32_t a = getangle(dx + (op.xvect >> 14), dy + (op.yvect >> 14));
    // 100 is the level horizon and z grows downward: an opponent 8192 lower at distance 2048 gives
    // 100 - 32 = 68, a look down.
    std::int32_t ztarget = 100 - dz * 8 / dist;
    fightdist = std::max(fightdist, std::abs(dz) >> 4);
    // The spot to stand on lies fightdist from the opponent on the line to the bot. At distance
    // 4000 with fightdist 1024 the bot closes in at 2976 * 2047 / 4000 = 1522; nearer than
    // fightdist the sign turns and it backs away.
    std::int32_t px = op.posx + (pp.posx - op.posx) * fightdist / dist;
    std::int32_t py = op.posy + (pp.posy - op.posy) * fightdist / dist;
    AddVelocity(out, (px - pp.posx) * 2047 / dist, (py - pp.posy) * 2047 / dist);
    if (fightdist) {
        std::int32_t j = Wobble(p);
        std::int32_t oa = op.pang;
        // The comparison tells on which side of the opponent's line of view the bot stands. The
        // bias of 8192 gives the wobble a lasting drift to one side, applied at right angles to
        // the aim.
        j += Sin(oa) * (pp.posx - op.posx) > (pp.posy - op.posy) * Sin(oa + 512) ? 8192 : -8192;
        AddVelocity(out, (Sin(a + 1024) * j) >> 17, (Sin(a + 512) * j) >> 17);
    }
    switch (Skill) {
    // Lower skills aim worse and move slower: here the aim strays by up to 256, an eighth of a
    // turn, and the speed is halved.
    case 0:
        a += StdRandomRange(512) - 256;
        AddVelocity(out, -(out->vel / 2), -(out->svel / 2));
        break;
    case 1:
        a += StdRandomRange(256) - 128;
        AddVelocity(out, -(out->vel / 8), -(out->svel / 8));
        break;
    case 2:
        a += StdRandomRange(128) - 64;
        break;
    default:
        break;
    }
    TurnToward(pp, out, a & 2047, 127);
    out->aimvel = static_cast<std::int8_t>(std::clamp((ztarget - pp.horiz) >> 1, -128, 127));
    out->bits |= B_AIM;
}

bool Marked(std::int16_t s) {
    return dashow2dsector[s >> 3] & (1 << (s & 7));
}
void Mark(std::int16_t s) {
    dashow2dsector[s >> 3] |= static_cast<std::uint8_t>(1 << (s & 7));
}

// The wall of the bot's sector into goal that leads toward the goal's centre.
std::int16_t ChooseGoalWall(const PLAYER& pp, std::int16_t from, std::int16_t goal) {
    // The centre is the average of the goal's corners. The first joining wall crossed by the line
    // to it wins: from (0, 0) toward (200, 0), a wall from (100, -50) to (100, 50) gives 10000 in
    // both tests. Otherwise the longest joining wall is used, and the sector's first wall if none
    // joins.
    const sectortype& g = sector[goal];
    std::int32_t cx = 0, cy = 0;
    for (int w = 0; w < g.wallnum; ++w)
        cx += wall[g.wallptr + w].x, cy += wall[g.wallptr + w].y;
    cx /= std::max<int>(g.wallnum, 1), cy /= std::max<int>(g.wallnum, 1);
    const sectortype& s = sector[from];
    std::int16_t longest = -1;
    std::int64_t longest_len = -1;
    for (int k = 0; k < s.wallnum; ++k) {
        std::int16_t w = static_cast<std::int16_t>(s.wallptr + k);
        if (wall[w].nextsector != goal) continue;
        const walltype& w1 = wall[w];
        const walltype& w2 = wall[w1.point2];
        std::int64_t ax = w1.x - pp.posx, ay = w1.y - pp.posy, bx = w2.x - pp.posx, by = w2.y - pp.posy;
        std::int64_t gx = cx - pp.posx, gy = cy - pp.posy;
        // The line to the centre passes between the wall's two ends.
        if (ax * gy - ay * gx >= 0 && gx * by - gy * bx >= 0) return w;
        std::int64_t len =
            (std::int64_t{w2.x} - w1.x) * (w2.x - w1.x) + (std::int64_t{w2.y} - w1.y) * (w2.y - w1.y);
        if (len > longest_len) longest_len = len, longest = w;
    }
    return longest >= 0 ? longest : s.wallptr;
}

// Searches outward from start and, on reaching target, stores the first step of the way as the
// goal. It returns false with the goals at -1 if there is no way, and also if start equals target,
// because the start is already marked.
bool FindPath(int p, const PLAYER& pp, std::int16_t start, std::int16_t target) {
    goalsect[p] = goalwall[p] = -1;
    if (start < 0 || target < 0) return false;
    std::memset(dashow2dsector, 0, sizeof dashow2dsector);
    int head = 0, tail = 0;
    searchsect[tail] = start, searchparent[tail++] = -1;
    Mark(start);
    for (; head < tail; ++head) {
        const sectortype& cur = sector[searchsect[head]];
        for (int k = 0; k < cur.wallnum; ++k) {
            const walltype& w = wall[cur.wallptr + k];
            std::int16_t next = w.nextsector;
            if (next < 0 || next >= numsectors || Marked(next)) continue;
            std::int32_t mx = (w.x + wall[w.point2].x) >> 1, my = (w.y + wall[w.point2].y) >> 1;
            std::int32_t nc, nf, cc, cf;
            getzsofslope(next, mx, my, &nc, &nf);
            getzsofslope(searchsect[head], mx, my, &cc, &cf);
            bool door = sector[next].lotag >= 15 && sector[next].lotag <= 22;
            // An opening lower than 0x1c00 is passed over unless the sector's tag is 15 to 22,
            // since a door may be closed now and open later.
            if (nf - nc < 0x1c00 && !door) continue;
            // A smaller z is higher, so this rejects a rise of more than 0x4800: from floor 0, a
            // floor at -18000 is accepted and one at -20000 is not. Drops have no limit.
            if (nf < cf - 0x4800) continue;
            // Marking on entry to the queue, not on removal, lets a sector in only once and so
            // keeps tail within MAXSECTORS.
            Mark(next);
            searchsect[tail] = next, searchparent[tail++] = static_cast<std::int16_t>(head);
            if (next != target) continue;
            std::memset(dashow2dsector, 0, sizeof dashow2dsector);
            int e = tail - 1;
            for (int i = e; i >= 0; i = searchparent[i])
                Mark(searchsect[i]);
            // Climbs back to the entry whose parent is position 0, the start. With parents -1, 0,
            // 0, 1 and the target at position 3, e goes from 3 to 1, and the sector at 1 is the
            // one to enter next.
            while (searchparent[e] > 0)
                e = searchparent[e];
            std::int16_t gs = searchsect[e];
            std::int16_t gw = ChooseGoalWall(pp, start, gs);
            const walltype& w1 = wall[gw];
            const walltype& w2 = wall[w1.point2];
            // Three quarters of a turn from the wall's direction points out of the bot's sector.
            // The goal is thus set about 64 units beyond the wall's middle, so the bot walks
            // through the opening and not just up to it.
            std::int32_t b = getangle(w2.x - w1.x, w2.y - w1.y) + 1536;
            goalsect[p] = gs, goalwall[p] = gw;
            goalx[p] = ((w1.x + w2.x) >> 1) + (Sin(b + 512) >> 8);
            goaly[p] = ((w1.y + w2.y) >> 1) + (Sin(b) >> 8);
            goalz[p] = sector[gs].floorz - 8192;
            return true;
        }
    }
    return false;
}

void PickItem(int p, const PLAYER& pp) {
    // An item already chosen is kept until StuckTest or a found path clears it. Four random
    // sectors are tried per call; the last visible item with a positive score wins, whatever the
    // size of its score.
    if (goalsprite[p] >= 0 || numsectors <= 0) return;
    for (int n = 0; n < 4; ++n) {
        std::int16_t s = static_cast<std::int16_t>(StdRand() % numsectors);
        for (std::int16_t i = headspritesect[s]; i >= 0; i = nextspritesect[i]) {
            const spritetype& sp = sprite[i];
            if ((sp.x | sp.y) == 0 || getspritescore(p, sp.picnum) <= 0) continue;
            if (!FAFcansee(pp.posx, pp.posy, pp.posz - 0x2000, SpriteSector(pp), sp.x, sp.y, sp.z - 0x400,
                           sp.sectnum))
                continue;
            goalsprite[p] = i;
            goalx[p] = sp.x, goaly[p] = sp.y, goalz[p] = sp.z;
        }
    }
}

// False when the bot stands on the goal point.
bool SteerToGoal(int p, const PLAYER& pp, INPUT_PACKET* out, bool near_wall_turn) {
    std::int32_t dx = goalx[p] - pp.posx, dy = goaly[p] - pp.posy;
    std::int32_t dist = FindDistance2D(dx, dy);
    if (!dist) return false;
    AddVelocity(out, dx * 2047 / dist, dy * 2047 / dist);
    std::int32_t angle = getangle(dx, dy);
    // Close to the opening the bot turns to face squarely through it while still moving toward the
    // goal point. goalwall must be valid here, so only the caller that has checked it passes true.
    if (near_wall_turn && dist < 4096) {
        const walltype& w = wall[goalwall[p]];
        angle = getangle(wall[w.point2].x - w.x, wall[w.point2].y - w.y) + 1536;
    }
    std::int32_t turn = ((((angle + 1024 - pp.pang) & 2047) - 1024) >> 3);
    out->angvel = static_cast<std::int8_t>(std::clamp(turn, -80, 80));
    return true;
}

// A trial move by the packet's velocity: blocked tics count up, and the bot jumps a step it can climb,
// crouches under a low edge and sidesteps.
void StuckTest(int p, const PLAYER& pp, INPUT_PACKET* out, bool to_item) {
    std::int32_t x = pp.posx, y = pp.posy, z = pp.posz;
    std::int16_t sect = SpriteSector(pp);
    if (sect < 0) return;
    // Both trials move local copies, so the player stays put. If the first is free, a second runs
    // 0x1800 lower to catch steps the first passes over.
    std::int32_t hit = clipmove(&x, &y, &z, &sect, pp.xvect, pp.yvect, 164, 1024, 1024, 0x10001);
    if (!hit) {
        x = pp.posx, y = pp.posy, z = pp.posz + 0x1800, sect = SpriteSector(pp);
        hit = clipmove(&x, &y, &z, &sect, pp.xvect, pp.yvect, 164, 1024, 1024, 0x10001);
    }
    if (!hit) {
        clipmovecount[p] = 0;
        return;
    }
    ++clipmovecount[p];
    int flags = 0;
    std::int32_t s =
        to_item ? getangle(goalx[p] - pp.posx, goaly[p] - pp.posy)
                : getangle(Player[goalplayer[p]].posx - pp.posx, Player[goalplayer[p]].posy - pp.posy);
    if ((hit & 0xC000) == 0x8000) {
        const walltype& w = wall[hit & 0x3FFF];
        if (w.nextsector >= 0) {
            std::int32_t c, f;
            getzsofslope(w.nextsector, pp.posx, pp.posy, &c, &f);
            // A floor from the bot's posz down to 0x1800 below it counts as a step to jump. A
            // ceiling at most 0x1800 above posz, or lower, calls for a crouch.
            if (f >= pp.posz && f <= pp.posz + 0x1800) flags |= 1;
            if (c >= pp.posz - 0x1800) flags |= 2;
        }
        s = getangle(wall[w.point2].x - w.x, wall[w.point2].y - w.y);
    } else if ((hit & 0xC000) == 0xC000) {
        flags |= 1;
    }
    // Jump is pressed on the fourth blocked tic alone, so brushing past an obstacle does not set
    // it off.
    if ((flags & 1) && clipmovecount[p] == 4) out->bits |= B_JUMP;
    if (flags & 2) out->bits |= B_CROUCH;
    std::int32_t j = Wobble(p);
    AddVelocity(out, (Sin(s + 1024) * j) >> 17, (Sin(s + 512) * j) >> 17);
    if ((clipmovecount[p] & 31) == 2) out->bits |= B_OPEN;
    // After 33 blocked tics in a row the path goal is dropped, which also stops the caller from
    // steering to it on this tic.
    if (clipmovecount[p] > 32) {
        goalsect[p] = goalwall[p] = -1;
        clipmovecount[p] = 0;
    }
    goalsprite[p] = -1;
}

} // namespace

// Pictures that are not listed score 0, and PickItem takes that to mean the sprite is not worth
// walking to.
int getspritescore(int, int picture) {
    switch (picture) {
    case 1793:
        return 5;
    case 1799:
        return 15;
    case 1797:
    case 1807:
        return 20;
    case 1823:
        return 30;
    case 1831:
        return 50;
    case 1820:
        return 60;
    case 3035:
        return 70;
    case 1812:
        return 80;
    case 1796:
    case 1800:
    case 1843:
        return 100;
    case 1803:
    case 1805:
    case 1808:
    case 1809:
    case 1829:
    case 1900:
        return 120;
    case 1794:
        return 130;
    case 1817:
    case 1842:
        return 150;
    case 1824:
        return 160;
    case 1814:
        return 170;
    case 1811:
        return 180;
    case 1818:
        return 200;
    default:
        return picture >= 2307 && picture <= 2313 ? 120 : 0;
    }
}

void BOT_ChooseWeapon(PLAYER* pp, USER* u, INPUT_PACKET* out) {
    // Searches down from 9 and stops above the current weapon, so the bot only moves to a higher
    // number. The weapon must be owned and hold more than its minimum ammunition.
    for (int w = 9; w > u->WeaponNum; --w)
        if ((pp->WpnFlags & (1u << w)) && pp->WpnAmmo[w] > DamageData[w].min_ammo) {
            // The weapon's own key: the field holds the weapon number plus one.
            out->bits = (out->bits & ~0xFu) | static_cast<std::uint32_t>(w + 1);
            return;
        }
}

void computergetinput(int p, INPUT_PACKET* out) {
    // On tics where MoveSkip4 is 0, and for a player without a USER, the packet is left as it came
    // in. Otherwise it is rebuilt from empty.
    if (MoveSkip4 == 0) return;
    PLAYER& pp = Player[p];
    USER* u = pp.PlayerSprite >= 0 ? User[pp.PlayerSprite] : nullptr;
    if (!u) return;
    pp.BotWeaponNum = static_cast<std::int16_t>(std::clamp<int>(u->WeaponNum, 0, 12));
    *out = {};
    out->bits |= B_OPEN;
    PickOpponent(p);
    BOT_ChooseWeapon(&pp, u, out);
    if (Dead(pp)) out->bits |= StdRandomRange(1000) > 990 ? B_SPACE : B_FIRE;
    if (u->Health < pp.MaxHealth) {
        out->bits |= B_INV_USE;
        if (pp.InvCurrent != 0) out->bits |= B_INV_LEFT;
    }
    for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
        if (sprite[i].picnum == MISSILE_PICTURE) out->bits |= B_JUMP;
    // PickOpponent must have run before this, since it brings goalplayer into range for the index.
    const PLAYER& op = Player[goalplayer[p]];
    if (goalplayer[p] != p && !Dead(op) && (Sees(pp, op, 0x1800) || Sees(pp, op, 0x3000))) {
        Fight(p, pp, out);
        return;
    }
    // An opponent out of sight is never kept, so the path leads to the nearest living player
    // wherever he is: searched toward the bot's own sector it would never find one.
    const PLAYER& chased = Player[NearestLiving(p, false)];
    bool path = &chased != &pp && FindPath(p, pp, SpriteSector(pp), SpriteSector(chased));
    if (!path) {
        PickItem(p, pp);
        if (!SteerToGoal(p, pp, out, false)) return;
    } else {
        goalsprite[p] = -1;
    }
    StuckTest(p, pp, out, !path && goalsprite[p] >= 0);
    // This comes after StuckTest because that call may have set both goals to -1, and the steering
    // uses goalwall as an index.
    if (goalsect[p] >= 0 && goalwall[p] >= 0) SteerToGoal(p, pp, out, true);
}
