// A player's death: the start of dying with the frags and the obituary, the death modes (the body
// flips, drowns, or the head flies, bounces and can be kicked or hurled), the view turning to the
// killer, and the respawn key.
#include "game/player/player.h"
#include "game/frame/symutil.h"

#include "audio/fx_man.h"
#include "game/actors/items.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/frame/cheats.h"
#include "game/frame/demo.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/qxconfig.h"
#include "game/frame/tenqx.h"
#include "game/front/colormap.h"
#include "game/front/menus.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/player/inv.h"
#include "game/weapons/panel.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"
#include "game/world/tags.h"
#include "game/world/warp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Runs a player's death from its start to the respawn. DoPlayerBeginDie settles the death type,
// counts the frag, resets the movement state and installs one of PlayerDeathActions as
// DoPlayerAction, which then moves the view tic by tic. The jump and fall steps hand over through
// PLF_JUMPING and PLF_FALLING; with both clear, the view has landed. The flip and drown modes move
// view and body apart, while in the head modes the view follows the sprite in x and y and the
// sprite follows the view in z. DoPlayerDeathCheckKeys ends it by picking a new start and clearing
// PLF_DEAD.
constexpr std::int16_t ID_DEAD_BODY = 4227, ID_HEAD = 1142, ID_PLAYER_BODY = 4096;
constexpr std::uint32_t SK_SHOOT = 1u << 17, SK_SPACE_BAR = 1u << 31;
constexpr std::int16_t SND_HEAD_OFF = 58, SND_BURST = 61, SND_TELEPORT = 207, SND_HURL = 48;
constexpr std::int32_t UF_HEAD_BOUNCED = UF_BOUNCE;

const char* const SuicideNote[11] = {
    "wasted himself.",
    "needs shooting lessons.",
    "blew his head off.",
    "tripped over his own feet.",
    "forgot which end to hold.",
    "played with the wrong toy.",
    "gave up the fight.",
    "took the short way out.",
    "should read the manual.",
    "stood too close.",
    "found the floor the hard way.",
};

// The obituary formats by their arguments: victim, killer and weapon, in the order each one names.
enum class Args { VKW, VK, KV, KVW };
// args has to match the %s fields of text, because KilledPlayerMessage passes the names by it: a
// text that names the killer first needs KV or KVW, or the roles come out swapped.
struct Obituary {
    const char* text;
    Args args;
};
const Obituary Obituaries[16] = {
    {"%s was wasted by %s's %s.", Args::VKW},
    {"%s was shredded by %s's %s.", Args::VKW},
    {"%s got in %s's way.", Args::VK},
    {"%s was killed by %s's %s.", Args::VKW},
    {"%s ate %s's %s.", Args::VKW},
    {"%s was no match for %s.", Args::VK},
    {"%s was taken down by %s's %s.", Args::VKW},
    {"%s was cut short by %s's %s.", Args::VKW},
    {"%s was retired by %s's %s.", Args::VKW},
    {"%s was sent home by %s's %s.", Args::VKW},
    {"%s should have ducked when %s fired.", Args::VK},
    {"%s made short work of %s.", Args::KV},
    {"%s was outplayed by %s.", Args::VK},
    {"%s falls before the superior skills of %s.", Args::VK},
    {"%s gives %s a beating he'll never forget.", Args::KV},
    {"%s gave %s a taste of the %s.", Args::KVW},
};

// The mask lets angles run negative or past the full turn of 2048. Results are scaled by 16384,
// hence the >> 14 where they are used.
std::int32_t Sin(std::int32_t a) {
    return sintable[a & 2047];
}
std::int32_t Cos(std::int32_t a) {
    return sintable[(a + 512) & 2047];
}

USER* BodyUser(const PLAYER* pp) {
    return pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
}
void BodyGroup(PLAYER* pp, STATE_GROUP* g) {
    if (pp->PlayerSprite >= 0 && User[pp->PlayerSprite] && g) NewStateGroup(pp->PlayerSprite, g);
}
void SetId(PLAYER* pp, std::int16_t id) {
    if (USER* u = BodyUser(pp)) u->ID = id;
}

void SoundAtPlayer(std::int16_t num, PLAYER* pp, std::int32_t flags) {
    PlaySound(num, &pp->posx, &pp->posy, &pp->posz, flags);
}

bool Jumping(const PLAYER* pp) {
    return pp->Flags & PLF_JUMPING;
}
bool Falling(const PLAYER* pp) {
    return pp->Flags & PLF_FALLING;
}
void BeginFalling(PLAYER* pp) {
    pp->Flags &= ~(PLF_JUMPING | PLF_FALLING);
    pp->Flags |= PLF_FALLING;
}

// The player who owns a sprite's record, or null for a monster or a sprite without one.
PLAYER* PlayerOfSprite(std::int16_t s) {
    if (s < 0 || s >= MAXSPRITES || !User[s]) return nullptr;
    return User[s]->PlayerP;
}

void Shrapnel(PLAYER* pp) {
    if (pp->PlayerSprite >= 0) SpawnShrap(pp->PlayerSprite, -1);
}

// The head takes off again: a kick or a squeeze.
void HeadOff(PLAYER* pp, USER* u, std::int32_t jump_speed) {
    // Clearing the bounce bit gives the head one new bounce at its next landing, through
    // DoPlayerDeathBounce.
    u->Flags &= ~UF_HEAD_BOUNCED;
    pp->jump_speed = jump_speed;
    BodyGroup(pp, &sg_PlayerHeadFly);
    pp->Flags |= PLF_JUMPING;
    Shrapnel(pp);
}

void StartHead(PLAYER* pp, bool spray) {
    Shrapnel(pp);
    if (pp->SpriteP) {
        pp->SpriteP->cstat |= 0x80;
        pp->SpriteP->xrepeat = pp->SpriteP->yrepeat = 48;
    }
    BodyGroup(pp, &sg_PlayerHeadFly);
    SetId(pp, ID_HEAD);
    if (spray) InitBloodSpray(pp->PlayerSprite, true, 105);
}

// Counts in games of more than one player. A Killer below 0, or the player himself, is a suicide
// and costs him a frag; a killer without a player record, such as a monster, changes no count and
// makes no message.
void DeathFrags(PLAYER* pp) {
    if (numplayers <= 1) return;
    if (pp->Killer < 0) {
        PlayerUpdateKills(pp, -1);
        DoPlayerDeathMessage(pp, pp);
        return;
    }
    PLAYER* k = PlayerOfSprite(pp->Killer);
    if (!k) return;
    if (k == pp) {
        PlayerUpdateKills(k, -1);
        DoPlayerDeathMessage(k, k);
        return;
    }
    USER* ku = BodyUser(k);
    USER* vu = BodyUser(pp);
    if (gNet.TeamPlay && ku && vu && ku->spal == vu->spal) {
        PlayerUpdateKills(pp, -1);
        DoPlayerDeathMessage(pp, k);
        return;
    }
    PlayerUpdateKills(k, 1);
    DoPlayerDeathMessage(pp, k);
}

void DeathStart(PLAYER* pp) {
    USER* u = BodyUser(pp);
    spritetype* sp = pp->SpriteP;
    switch (pp->DeathType) {
    case PLAYER_DEATH_FLIP:
    case PLAYER_DEATH_RIPPER:
    case PLAYER_DEATH_DROWN:
        pp->Flags |= PLF_JUMPING;
        SetId(pp, ID_DEAD_BODY);
        pp->jump_speed = pp->DeathType == PLAYER_DEATH_DROWN ? -200 : -300;
        BodyGroup(pp, &sg_PlayerDeath);
        if (pp->DeathType != PLAYER_DEATH_DROWN && sp) {
            sp->cstat &= ~(0x1 | 0x100);
            if (u) {
                u->ceiling_dist = 0xa00;
                u->floor_dist = 0;
            }
        }
        if (u) {
            // The body gets a jump of its own, apart from the view's: -400 against -300, or -300
            // against -200 when drowning. The speed is set after DoBeginJump, so nothing that call
            // does to it lasts.
            DoFindGround(pp->PlayerSprite);
            DoBeginJump(pp->PlayerSprite);
            u->jump_speed = pp->DeathType == PLAYER_DEATH_DROWN ? -300 : -400;
        }
        break;
    case PLAYER_DEATH_CRUMBLE:
        SoundAtPlayer(SND_HEAD_OFF, pp, V3DF_NO_PAN);
        pp->jump_speed = -300;
        pp->Flags |= PLF_JUMPING | PLF_HEAD_FLYING;
        if (u) u->slide_vel = 0;
        StartHead(pp, true);
        break;
    case PLAYER_DEATH_EXPLODE:
        SoundAtPlayer(SND_HEAD_OFF, pp, V3DF_NO_PAN);
        pp->jump_speed = -650;
        pp->Flags |= PLF_JUMPING | PLF_HEAD_FLYING;
        StartHead(pp, false);
        for (int i = 0; i < 3; ++i)
            InitBloodSpray(pp->PlayerSprite, true, -1);
        break;
    default: // squished: thrown sideways
        SoundAtPlayer(SND_BURST, pp, V3DF_NO_PAN);
        // A speed above zero makes the first DoPlayerDeathJump step turn into a fall, so the
        // squished head drops at once while it slides away at 800.
        pp->jump_speed = 200;
        pp->Flags |= PLF_JUMPING | PLF_HEAD_FLYING;
        if (u) u->slide_vel = 800;
        StartHead(pp, true);
        break;
    }
}

// The head's bounce bit, from the body's record.
bool HeadBounced(const PLAYER* pp) {
    USER* u = BodyUser(pp);
    return u && (u->Flags & UF_HEAD_BOUNCED);
}

void DeathViewJumpOrFall(PLAYER* pp, std::int16_t jump_horiz, std::int16_t jump_speed,
                         std::int16_t fall_horiz, std::int16_t fall_speed) {
    if (Jumping(pp)) {
        DoPlayerDeathJump(pp);
        DoPlayerDeathHoriz(pp, jump_horiz, jump_speed);
    } else if (Falling(pp)) {
        DoPlayerDeathFall(pp);
        DoPlayerDeathHoriz(pp, fall_horiz, fall_speed);
    }
}

// The head modes: crumble and explode differ only in the falling view's horizon.
void HeadDeath(PLAYER* pp, std::int16_t fall_horiz) {
    if (Prediction) return;
    DoPlayerDeathZrange(pp);
    DeathViewJumpOrFall(pp, 150, 4, fall_horiz, 3);
    if (Jumping(pp) || Falling(pp))
        DoPlayerDeathMoveHead(pp);
    else {
        // With both motion bits clear the head is on the ground. Its first landing bounces it; the
        // second leaves it lying, no longer blocking, until a kick or a squeeze sends it up again.
        if (!HeadBounced(pp))
            DoPlayerDeathBounce(pp);
        else {
            if (pp->SpriteP) pp->SpriteP->cstat &= ~(0x1 | 0x100);
            BodyGroup(pp, &sg_PlayerHead);
        }
        DoPlayerDeathCheckKick(pp);
        DoPlayerDeathHurl(pp);
        DoPlayerDeathFollowKiller(pp);
    }
    DoPlayerDeathCheckKeys(pp);
    // DoPlayerDeathCheckKeys may just have respawned the player; without this test the new body
    // would be set to the head's height.
    if (pp->Flags & PLF_DEAD) {
        if (pp->SpriteP) pp->SpriteP->z = pp->posz + 0x700;
        if (pp->lo_sectp && (pp->lo_sectp->extra & 0x1))
            DoPlayerSpriteBob(pp, 0x800, 0x400, 3);
        else
            pp->bob_height = 0;
    }
}

} // namespace

// Indexed by DeathType, so the order has to follow the PLAYER_DEATH constants. Ripper shares the
// flip routine and squish the explode one, with a launch of its own in DeathStart.
PLAYER_ACTION PlayerDeathActions[6] = {DoPlayerDeathFlip, DoPlayerDeathCrumble, DoPlayerDeathExplode,
                                       DoPlayerDeathFlip, DoPlayerDeathExplode, DoPlayerDeathDrown};

// Several steps depend on their order. PLF_UNDER_WATER chooses the drowning death before the flag
// is cleared, driving is ended before the object pointers are nulled, and DeathType is brought
// into range before it indexes PlayerDeathActions. Nothing happens during prediction or in god
// mode.
void DoPlayerBeginDie(PLAYER* pp) {
    if (Prediction || GodMode) return;
    if (pp->Talking) {
        if (pp->TalkVoice > 0 && FX_SoundActive(pp->TalkVoice)) FX_StopSound(pp->TalkVoice);
        pp->Talking = 0;
        pp->TalkSound = -1;
        pp->TalkVoice = -1;
    }
    PlayerSound(PlayerLowHealthPainVocs[RandomRange(5)], &pp->posx, &pp->posy, &pp->posz,
                V3DF_FOLLOW | V3DF_NO_DOPPLER | V3DF_NO_PAN, pp);
    if (!CommEnabled && numplayers <= 1 && QuickLoadNum >= 0)
        ReloadPrompt = 1;
    else {
        std::int32_t save = GlobInfoStringTime;
        GlobInfoStringTime = 999;
        PutStringInfo(pp, "Press SPACE to restart");
        GlobInfoStringTime = save;
    }
    if (pp->sop_control) DoPlayerStopOperate(pp);
    if (pp->Flags & PLF_UNDER_WATER) pp->DeathType = PLAYER_DEATH_DROWN;
    pp->Flags &= ~(PLF_JUMPING | PLF_FALLING | PLF_CROUCH_LOCK | PLF_FLYING | PLF_CRAWLING | PLF_CLIMBING |
                   PLF_UNDER_WATER);
    if (pp->PlayerSprite >= 0 && User[pp->PlayerSprite]) ActorCoughItem(pp->PlayerSprite);
    DeathFrags(pp);
    KillAllPanelInv(pp);
    pp->friction = 50000;
    pp->slide_xvect = pp->slide_yvect = 0;
    pp->Flags |= PLF_HORIZON_HELD;
    pp->floor_dist = 0x1c00;
    pp->ceiling_dist = 0x400;
    if (pp->DeathType < 0 || pp->DeathType > PLAYER_DEATH_DROWN) pp->DeathType = PLAYER_DEATH_FLIP;
    pp->DoPlayerAction = PlayerDeathActions[pp->DeathType];
    pp->sop_control = pp->sop_remote = pp->sop_riding = pp->sop = nullptr;
    pp->Flags &= ~PLF_TWO_UZIS;
    BodyGroup(pp, PlayerNinjaActionSet.Run);
    pWeaponForceRest(pp);
    DeathStart(pp);
    pp->Flags |= PLF_DEAD;
    // A bit left set from earlier would rob the head of its first bounce.
    if (USER* u = BodyUser(pp)) u->Flags &= ~UF_HEAD_BOUNCED;
    pp->Flags &= ~PLF_HEAD_HURLED;
}

// DoFindGround works on the body's record, so its floor results are copied to the player, where
// the fall steps read them. hiz is not copied and keeps its earlier value.
void DoPlayerDeathZrange(PLAYER* pp) {
    USER* u = BodyUser(pp);
    if (!u) return;
    DoFindGround(pp->PlayerSprite);
    pp->loz = u->loz;
    pp->lo_sp = u->lo_sp;
    pp->lo_sectp = u->lo_sectp;
}

// Takes three steps per call, adding 8 to the speed at each. From -300 the view rises for 37
// steps, the last at -4; step 38 would be +4, so the fall takes over within the same call.
void DoPlayerDeathJump(PLAYER* pp) {
    for (int i = 0; i < 3; ++i) {
        pp->jump_speed += 8;
        if (pp->jump_speed > 0) {
            BeginFalling(pp);
            DoPlayerDeathFall(pp);
            return;
        }
        pp->posz += pp->jump_speed;
        // At the ceiling the view is held 0x400 below it and the upward speed becomes the same
        // speed down, so it rebounds instead of hanging there.
        if (pp->posz < pp->hiz + 0x400) {
            pp->posz = pp->hiz + 0x400;
            pp->jump_speed = -pp->jump_speed;
            BeginFalling(pp);
            DoPlayerDeathFall(pp);
            return;
        }
    }
}

void DoPlayerDeathFall(PLAYER* pp) {
    for (int i = 0; i < 3; ++i) {
        pp->jump_speed += 8;
        pp->posz += pp->jump_speed;
        bool liquid = pp->lo_sectp && (pp->lo_sectp->extra & 0x1);
        // Over liquid the landing height is the sector's own floor, and a splash is added;
        // elsewhere it is loz.
        std::int32_t floor = liquid ? pp->lo_sectp->floorz : pp->loz;
        if (pp->posz > floor - 0x1000) {
            if (liquid) SpawnSplash(pp->PlayerSprite);
            SoundAtPlayer(RandomRange(1000) > 500 ? 56 : 410, pp, V3DF_NO_PAN);
            pp->posz = floor - 0x1000;
            // Clearing PLF_FALLING tells the callers that the view has landed. jump_speed keeps
            // its value until the next launch sets it.
            pp->Flags &= ~PLF_FALLING;
            return;
        }
    }
}

bool DoPlayerDeathHoriz(PLAYER* pp, std::int16_t target, std::int16_t speed) {
    // Both directions stop at target, so the view can't swing around it: from 160 toward 165 by 4
    // it goes to 164, then 165.
    if (pp->horiz > target) pp->horiz = std::max<std::int32_t>(pp->horiz - speed, target);
    if (pp->horiz < target) pp->horiz = std::min<std::int32_t>(pp->horiz + speed, target);
    return pp->horiz == target;
}

void DoPlayerDeathFlip(PLAYER* pp) {
    if (Prediction) return;
    DoPlayerDeathZrange(pp);
    if (Jumping(pp)) {
        DoPlayerDeathJump(pp);
        DoPlayerDeathHoriz(pp, 165, 2);
        if (MoveSkip2 == 0 && BodyUser(pp)) DoJump(pp->PlayerSprite);
    } else if (Falling(pp)) {
        DoPlayerDeathFall(pp);
        DoPlayerDeathHoriz(pp, 165, 4);
        if (MoveSkip2 == 0 && BodyUser(pp)) DoFall(pp->PlayerSprite);
    } else
        DoPlayerDeathFollowKiller(pp);
    DoPlayerDeathCheckKeys(pp);
}

void DoPlayerDeathDrown(PLAYER* pp) {
    if (Jumping(pp)) {
        DoPlayerDeathJump(pp);
        DoPlayerDeathHoriz(pp, 165, 2);
    } else if (Falling(pp)) {
        // Sinks at a steady 512 a tic instead of gaining speed. The body moves on one tic in two,
        // so it takes 1024 to keep up with the view.
        pp->posz += 512;
        if (MoveSkip2 == 0 && pp->SpriteP) pp->SpriteP->z += 1024;
        if (pp->posz > pp->loz - 0x1000) {
            pp->posz = pp->loz - 0x1000;
            pp->Flags &= ~PLF_FALLING;
        }
    }
    DoPlayerDeathFollowKiller(pp);
    DoPlayerDeathCheckKeys(pp);
}

void DoPlayerDeathCrumble(PLAYER* pp) {
    HeadDeath(pp, 50);
}

void DoPlayerDeathExplode(PLAYER* pp) {
    HeadDeath(pp, 150);
}

void DoPlayerDeathFollowKiller(PLAYER* pp) {
    DoPlayerDeathHoriz(pp, 165, 4);
    // A player whose head is off may turn the view himself: while he gives turning input, or all
    // the time once he has hurled the head. DoPlayerTurn then replaces the turn toward the killer.
    if (((pp->Flags & PLF_HEAD_FLYING) && pp->input.angvel) || (pp->Flags & PLF_HEAD_HURLED)) {
        if (pp->input.bits & SK_RUN_LOCK) {
            // Acts once per press: the bit is taken here and comes back when the key is up.
            if (pp->KeyPressFlags & SK_RUN_LOCK) {
                pp->KeyPressFlags &= ~SK_RUN_LOCK;
                pp->Flags ^= PLF_RUN_LOCK;
                gs.AutoRun = (pp->Flags & PLF_RUN_LOCK) ? 1 : 0;
                PutStringInfo(pp, (pp->Flags & PLF_RUN_LOCK) ? "Run mode ON" : "Run mode OFF");
            }
        } else
            pp->KeyPressFlags |= SK_RUN_LOCK;
        DoPlayerTurn(pp);
        return;
    }
    // The killer's sprite may be gone by now; a freed one has statnum MAXSTATUS and gives nothing
    // to look at.
    if (pp->Killer < 0 || pp->Killer >= MAXSPRITES || sprite[pp->Killer].statnum >= MAXSTATUS) return;
    const spritetype& k = sprite[pp->Killer];
    if (!FAFcansee(pp->posx, pp->posy, pp->posz, pp->cursectnum, k.x, k.y, SpriteTopZ(&k), k.sectnum)) return;
    std::int16_t a = static_cast<std::int16_t>(getangle(k.x - pp->posx, k.y - pp->posy));
    // Turns by a sixteenth of the remaining angle, so the motion slows as it closes in: 512 off
    // turns by 32, and the next tic by 30.
    pp->pang = static_cast<std::int16_t>((pp->pang + (GetDeltaAngle(a, pp->pang) >> 4)) & 2047);
}

void DoPlayerDeathHurl(PLAYER* pp) {
    if (numplayers <= 1) return;
    // The shoot bit of KeyPressFlags is tested but not cleared, so holding fire keeps the hurl
    // going. Shrapnel and sound are thinned out to one tic in four.
    if ((pp->input.bits & SK_SHOOT) && (pp->KeyPressFlags & SK_SHOOT)) {
        pp->Flags |= PLF_HEAD_HURLED;
        BodyGroup(pp, &sg_PlayerHeadHurl);
        if (MoveSkip4 == 0) {
            Shrapnel(pp);
            if (RandomRange(1000) > 400)
                PlayerSound(SND_HURL, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN, pp);
        }
        return;
    }
    if (!Jumping(pp) && !Falling(pp)) BodyGroup(pp, &sg_PlayerHead);
}

void DoPlayerDeathCheckKick(PLAYER* pp) {
    USER* u = BodyUser(pp);
    spritetype* sp = pp->SpriteP;
    if (!u || !sp) return;
    for (std::int16_t stat : StatDamageList)
        for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
            if (i == pp->PlayerSprite || !User[i] || !(sprite[i].extra & SPRX_PLAYER_OR_ENEMY)) continue;
            const spritetype& kicker = sprite[i];
            // The reach is the kicker's own Radius plus 100, and the first sprite found in reach
            // wins. Killer changes to the kicker, so the view turns to whoever kicked last.
            if (Distance(kicker.x, kicker.y, sp->x, sp->y) >= User[i]->Radius + 100) continue;
            pp->Killer = i;
            // The direction is away from the kicker with a scatter of -64 to 63, as the masked
            // draw shifted by 5 gives 0 to 127.
            u->slide_ang = static_cast<std::int16_t>(
                (getangle(sp->x - kicker.x, sp->y - kicker.y) + ((krand() & 0xfff) >> 5) - 64) & 2047);
            u->slide_vel = kicker.xvel * 2;
            HeadOff(pp, u, -500);
            return;
        }
    // Nobody kicked, so the gap around the head is measured next. DoPlayerZrange has to run first
    // to bring hiz and loz up to date; a gap smaller than the head's height less 0x800 squeezes it
    // out in a random direction.
    DoPlayerZrange(pp);
    std::int32_t head = SpriteBottomZ(sp) - SpriteTopZ(sp);
    if (std::abs(pp->loz - pp->hiz) < head - 0x800) {
        u->slide_vel = 1000;
        u->slide_ang = static_cast<std::int16_t>(krand() & 2047);
        HeadOff(pp, u, -100);
    }
}

void DoPlayerDeathMoveHead(PLAYER* pp) {
    USER* u = BodyUser(pp);
    spritetype* sp = pp->SpriteP;
    if (!u || !sp) return;
    std::int32_t dx = (u->slide_vel * Cos(u->slide_ang)) >> 14;
    std::int32_t dy = (u->slide_vel * Sin(u->slide_ang)) >> 14;
    std::int32_t ret = move_sprite(pp->PlayerSprite, dx, dy, 0, 4096, 4096, 1, 3);
    u->ret = ret;
    switch (ret & HIT_MASK) {
    case HIT_WALL: {
        std::int16_t w = static_cast<std::int16_t>(ret & 0x3fff);
        if (w >= numwalls) break;
        std::int16_t wall_ang = static_cast<std::int16_t>(
            getangle(wall[wall[w].point2].x - wall[w].x, wall[wall[w].point2].y - wall[w].y));
        // Mirrors the slide at the wall. With the normal at 1024 and the head coming in at 200,
        // 2048 - 200 + 1024 wraps to 824. Which side the normal points to makes no difference,
        // since doubling it cancels the half turn.
        std::int16_t normal = static_cast<std::int16_t>((wall_ang - 512) & 2047);
        u->slide_ang = static_cast<std::int16_t>((2 * normal - u->slide_ang + 1024) & 2047);
        Shrapnel(pp);
        break;
    }
    case HIT_SPRITE: {
        std::int16_t s = static_cast<std::int16_t>(ret & 0x3fff);
        // Bit 0x10 marks a wall-aligned sprite, whose ang serves as its normal. Hitting another
        // kind leaves the direction unchanged.
        if (s < MAXSPRITES && (sprite[s].cstat & 0x10)) {
            u->slide_ang = static_cast<std::int16_t>((2 * sprite[s].ang - u->slide_ang + 1024) & 2047);
            Shrapnel(pp);
        }
        break;
    }
    default:
        break;
    }
    pp->posx = sp->x;
    pp->posy = sp->y;
    pp->cursectnum = sp->sectnum;
    std::int16_t s = pp->cursectnum;
    // When the new point lies in no sector, view and sprite go back together to the last good
    // spot, and the sprite is relinked if that spot is in another sector. Otherwise the view would
    // stay outside the map.
    COVERupdatesector(pp->posx, pp->posy, &s);
    if (s < 0) {
        pp->posx = sp->x = pp->last_head_x;
        pp->posy = sp->y = pp->last_head_y;
        pp->cursectnum = pp->last_head_sect;
        if (pp->cursectnum >= 0 && sp->sectnum != pp->cursectnum)
            changespritesect(pp->PlayerSprite, pp->cursectnum);
        return;
    }
    pp->last_head_x = pp->posx;
    pp->last_head_y = pp->posy;
    pp->last_head_sect = pp->cursectnum;
}

void DoPlayerDeathBounce(PLAYER* pp) {
    USER* u = BodyUser(pp);
    if (!u) return;
    // In liquid the head stops without a bounce. The bit is set all the same, so HeadDeath takes
    // it as finished and doesn't come here again on the next tic.
    if (pp->lo_sectp && (pp->lo_sectp->extra & 0x1)) {
        BodyGroup(pp, &sg_PlayerHead);
        u->slide_vel = 0;
        u->Flags |= UF_HEAD_BOUNCED;
        return;
    }
    u->Flags |= UF_HEAD_BOUNCED;
    pp->jump_speed = -300;
    u->slide_vel >>= 2;
    u->slide_ang = static_cast<std::int16_t>(((krand() & 0x3fff) >> 8) - 32);
    pp->Flags |= PLF_JUMPING;
    Shrapnel(pp);
}

void DoPlayerDeathCheckKeys(PLAYER* pp) {
    if (!(pp->input.bits & SK_SPACE_BAR)) return;
    spritetype* sp = pp->SpriteP;
    USER* u = BodyUser(pp);
    // An eye lower than standing height means the body is down. QueueLoKeshs is called before the
    // respawn below moves the sprite away from the place of death; higher up, blood sprays take
    // its place.
    if (pp->posz > pp->loz - PLAYER_HEIGHT) {
        if (pp->DeathType == PLAYER_DEATH_FLIP || pp->DeathType == PLAYER_DEATH_RIPPER)
            QueueLoKeshs(pp->PlayerSprite);
    } else
        for (int i = 0; i < 3; ++i)
            InitBloodSpray(pp->PlayerSprite, true, -1);
    pClearTextLine(pp, 40);
    // PLF_DEAD is still set here, and PlayerSpawnPosition reads it to draw a random start in types
    // 1 and 4. Clearing the flags before this call would change where the player returns.
    PlayerSpawnPosition(pp);
    if (sp && u) {
        NewStateGroup(pp->PlayerSprite, u->ActorActionSet ? u->ActorActionSet->Stand : &sg_PlayerNinjaStand);
        sp->picnum = u->State ? u->State->Pic : sp->picnum;
        sp->xrepeat = sp->yrepeat = 47;
        sp->cstat &= ~0x80;
        sp->x = pp->posx;
        sp->y = pp->posy;
        sp->z = pp->posz + PLAYER_HEIGHT;
        sp->ang = pp->pang;
        if (pp->cursectnum >= 0 && sp->sectnum != pp->cursectnum)
            changespritesect(pp->PlayerSprite, pp->cursectnum);
        DoSpawnTeleporterEffect(sp);
    }
    SoundAtPlayer(SND_TELEPORT, pp, V3DF_NONE);
    DoPlayerZrange(pp);
    pp->sop_control = pp->sop_remote = pp->sop_riding = pp->sop = nullptr;
    pp->Flags &= ~(PLF_DEAD | PLF_HORIZON_HELD | PLF_WEAPON_RETRACT | PLF_WEAPON_DOWN);
    if (sp) {
        sp->xrepeat = 47;
        sp->yrepeat = 33;
        // Undoes what dying did to the sprite: the centring bit 0x80 from StartHead goes off, and
        // the blocking bits 0x1 and 0x100 are on again.
        sp->cstat &= ~(0x80 | 0x100);
        sp->cstat |= 0x101;
    }
    pp->horizbase = pp->horiz = 100;
    DoPlayerResetMovement(pp);
    if (u) u->ID = ID_PLAYER_BODY;
    PlayerDeathReset(pp);
    if (pp == &Player[screenpeek]) {
        RemoveTint(pp);
        pp->night_vision_on = 0;
        DoPlayerDivePalette(pp);
        DoPlayerNightVisionPalette(pp);
    }
    if (numplayers > 1)
        DoPlayerBeginRun(pp);
    else if (DemoPlaying)
        DemoDone = 1;
    else
        ExitLevel = 1;
    if (!Prediction && u && u->flame >= 0) {
        SetSuicide(u->flame);
        // A negative value keeps the test above from acting on the same flame twice.
        u->flame = -2;
    }
}

const char* KilledPlayerMessage(PLAYER* victim, PLAYER* killer) {
    // One static buffer holds the result, which is good until the next call, so
    // DoPlayerDeathMessage copies it.
    static char text[128];
    std::int16_t r = static_cast<std::int16_t>(StdRandomRange(16));
    const char* v = victim->PlayerName;
    const char* k = killer->PlayerName;
    // A hit by the killer's own body sprite leaves no separate weapon to name, so the drawn format
    // is not used.
    if (victim->HitBy >= 0 && victim->HitBy == killer->PlayerSprite) {
        std::snprintf(text, sizeof text, "%s was killed by %s.", v, k);
        return text;
    }
    const char* w = DeathString(victim->HitBy);
    const Obituary& o = Obituaries[r];
    switch (o.args) {
    case Args::VKW:
        std::snprintf(text, sizeof text, o.text, v, k, w);
        break;
    case Args::VK:
        std::snprintf(text, sizeof text, o.text, v, k);
        break;
    case Args::KV:
        std::snprintf(text, sizeof text, o.text, k, v);
        break;
    case Args::KVW:
        std::snprintf(text, sizeof text, o.text, k, v, w);
        break;
    }
    return text;
}

void DoPlayerDeathMessage(PLAYER* victim, PLAYER* killer) {
    std::int16_t vslot = static_cast<std::int16_t>(victim - Player);
    std::int16_t kslot = static_cast<std::int16_t>(killer - Player);
    if (vslot >= 0 && vslot < 8) killer->KilledPlayer[vslot]++;
    if (gTenActivated) tenQxScore(kslot, vslot);
    // The counts above run for whichever machine gets here; the text is made on the killer's
    // machine alone and sent to the others, since local draws would give different lines on
    // different machines.
    if (killer != &Player[myconnectindex]) return;
    char text[128];
    if (victim == killer)
        std::snprintf(text, sizeof text, "%s %s", victim->PlayerName, SuicideNote[StdRandomRange(11)]);
    else
        std::snprintf(text, sizeof text, "%s", KilledPlayerMessage(victim, killer));
    adduserquote(text);
    for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p])
        if (p != myconnectindex) SendMessage(p, text);
}

SYM_CODE(BeginFalling, Shrapnel, DeathFrags, DeathStart, DoPlayerBeginDie, DoPlayerDeathZrange,
         DoPlayerDeathJump, DoPlayerDeathFall, DoPlayerDeathFlip, DoPlayerDeathDrown, DoPlayerDeathCrumble,
         DoPlayerDeathExplode, DoPlayerDeathFollowKiller, DoPlayerDeathHurl, DoPlayerDeathCheckKick,
         DoPlayerDeathMoveHead, DoPlayerDeathBounce, DoPlayerDeathCheckKeys);
