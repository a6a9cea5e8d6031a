// The state machine: entering states and groups, and the state step of one sprite.
#include "game/actors/state.h"
#include "game/frame/symutil.h"

#include "game/actors/actor.h"

#include "engine/build.h"

int NullAnimator(std::int16_t) {
    return 0;
}

void PicAnimOff(std::int16_t picnum) {
    if (picnum >= 0 && picnum < MAXTILES) picanm[picnum] &= ~0xC0;
}

void ChangeState(std::int16_t SpriteNum, STATE* state) {
    USER* u = User[SpriteNum];
    if (!u || !state) return;
    u->Tics = 0;
    u->State = u->StateStart = state;
    PicAnimOff(state->Pic);
}

void NewStateGroup(std::int16_t SpriteNum, STATE_GROUP* group) {
    USER* u = User[SpriteNum];
    if (!group || !u || !u->State || u->State->Pic < 0 || u->State->Pic > 6144) return;
    u->Rot = group;
    u->Tics = 0;
    u->State = u->StateStart = group->Rotation[0];
    PicAnimOff(sprite[SpriteNum].picnum);
}

namespace {

// State changes one step may make: a map's tables with a cycle of zero-tic or quick-call states
// would otherwise hold the tic forever.
constexpr int MAX_STATE_CHANGES = 256;

// Runs the quick-call chain from the current state; false when an animator removed the record.
bool RunQuickCalls(std::int16_t SpriteNum, int& changes) {
    while (User[SpriteNum]->State->Tics & SF_QUICK_CALL) {
        STATE* s = User[SpriteNum]->State;
        if (s->Animator) s->Animator(SpriteNum);
        USER* u = User[SpriteNum];
        if (!u) return false;
        if (!(u->State->Tics & SF_QUICK_CALL) || ++changes > MAX_STATE_CHANGES) break;
        u->State = u->State->NextState;
    }
    return true;
}

// The state's tics, with the kind's adjustment for the record's speed.
std::int16_t StateTics(const USER* u, const STATE* s) {
    std::int32_t t = s->Tics & SF_TICS_MASK;
    if ((s->Tics & SF_TIC_ADJUST) && u->Attrib) t += u->Attrib->TicAdjust[u->speed & 3];
    return static_cast<std::int16_t>(t);
}

} // namespace

void StateControl(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (!u) return;
    if (!u->State) {
        if (u->ActorActionFunc) u->ActorActionFunc(SpriteNum);
        return;
    }
    spritetype* sp = &sprite[SpriteNum];
    u->Tics += (sp->statnum >= 6 && sp->statnum <= 10) ? 12 : 6;
    for (int changes = 0; (u->State->Tics & SF_TICS_MASK) <= u->Tics && changes < MAX_STATE_CHANGES;
         ++changes) {
        u->Tics -= StateTics(u, u->State);
        u->State = u->State->NextState;
        if (!RunQuickCalls(SpriteNum, changes)) return;
        if (u->State->Pic == 0) NewStateGroup(SpriteNum, u->State->NextGroup);
    }
    if (u->State->Tics & SF_PIC_REDIRECT) {
        if (u->WallP) u->WallP->picnum = u->State->Pic;
    } else if (u->RotNum > 1 && u->Rot)
        sp->picnum = u->Rot->Rotation[0]->Pic;
    else
        sp->picnum = u->State->Pic;
    if (u->State->Animator && u->State->Animator != NullAnimator) u->State->Animator(SpriteNum);
}

SYM_CODE(NullAnimator);
