// The positional-sound list: every started sound is followed here until it ends; every 8th tic the
// voices are re-panned and re-attenuated, intermittent ambient sounds repeat, and looping sounds cut
// off earlier are restarted once they are among the nearest again. Nothing here writes game state
// the tic reads, so sound on or off plays the same game.
#include "game/front/sounds.h"

#include "audio/fx_man.h"
#include "engine/build.h"
#include "game/frame/config.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/front/menus.h"
#include "game/player/player.h"
#include "game/world/rooms.h"
#include "platform/dos/files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Entries stay in the order they were started and voc3dend is the newest, which Set3DSoundOwner
// and RestartLoop rely on. Both pointers are null while the list is empty.
SOUND3D *voc3dstart, *voc3dend;

namespace {

constexpr std::int16_t STAT_AMBIENT = 68;
constexpr int MAX_RESTARTS = 32;
constexpr std::int32_t AMBIENT_WATER_HUM = 76; // its sound 432 is silent when its source is hidden

bool Looping(const SOUND3D* p) {
    return (p->vp->sound_flags & VF_LOOP) != 0;
}

// Taking out the first or last entry moves voc3dstart or voc3dend instead of a neighbour's link.
// The entry is freed here, so a walk that unlinks must read next beforehand.
void Unlink(SOUND3D* p) {
    (p->prev ? p->prev->next : voc3dstart) = p->next;
    (p->next ? p->next->prev : voc3dend) = p->prev;
    FreeMem(p);
}

void StopVoice(SOUND3D* p) {
    if (p->handle > 0 && FX_SoundActive(p->handle)) FX_StopSound(p->handle);
}

// Only marks the entry. It stays linked until Delete3DSounds frees it, so a walk in progress keeps
// valid pointers.
void KillEntry(SOUND3D* p) {
    StopVoice(p);
    p->flags = V3DF_KILL;
    p->deleted = 1;
}

// The distance and angle of an entry from the viewed player, with the hidden-owner rule of loops.
void Locate(const SOUND3D* p, std::int32_t* dist, std::int32_t* angle) {
    std::int32_t x = p->fx, y = p->fy, z = p->fz;
    if (p->flags & V3DF_FOLLOW) {
        x = *p->xp;
        y = *p->yp;
        z = *p->zp;
    }
    // A non-following entry at exactly 0, 0, 0 has no place in the world and counts as distance 0
    // wherever the player stands.
    if (!(p->flags & V3DF_FOLLOW) && x == 0 && y == 0 && z == 0)
        *dist = 0;
    else
        *dist = SoundDist(x, y, z, p->vp->distance_rule);
    *angle = SoundAngle(x, y);
    // Past this point come only loops owned by a real sprite. If the viewed player can't see the
    // source, the distance grows by three quarters, capped at 255: 100 becomes 100 + 50 + 25 =
    // 175, and 150 would give 262 and so becomes 255.
    if (!Looping(p) || p->owner < 0 || p->owner >= MAXSPRITES) return;
    const PLAYER& pp = Player[screenpeek];
    if (FAFcansee(x, y, z, sprite[p->owner].sectnum, pp.posx, pp.posy, pp.posz, pp.cursectnum)) return;
    *dist = std::min(*dist + *dist / 2 + *dist / 4, 255);
    if (p->num == AMBIENT_WATER_HUM && (p->flags & V3DF_AMBIENT)) *dist = 255;
}

// The pitch shift is the change in distance since the last update, negative when the source
// recedes: from 100 to 130 gives -30. The larger pitch bound of the sound limits it, or 400 when
// either bound is 0.
void Doppler(SOUND3D* p, std::int32_t dist) {
    std::int32_t lo = std::abs(p->vp->pitch_lo), hi = std::abs(p->vp->pitch_hi);
    std::int32_t limit = lo && hi ? std::max(lo, hi) : 400;
    std::int32_t pitch = std::clamp(-(dist - p->prev_dist), -limit, limit);
    p->prev_dist = static_cast<std::int16_t>(dist);
    FX_SetPitch(p->handle, pitch);
}

void UpdatePlaying(SOUND3D* p) {
    std::int32_t dist, angle;
    Locate(p, &dist, &angle);
    // Only the voice is stopped here and the entry stays listed. On a later pass DoUpdateSounds3D
    // finds it silent and deletes it, repeats it if timed, or offers it for restart if it loops.
    if (dist >= 255 && p->vp->distance_rule == 0) {
        FX_StopSound(p->handle);
        return;
    }
    FX_Pan3D(p->handle, (p->flags & V3DF_NO_PAN) ? 0 : angle, dist);
    if (!(p->flags & V3DF_NO_DOPPLER) && FX_SoundActive(p->handle)) Doppler(p, dist);
}

struct Restart {
    SOUND3D* p;
    std::int16_t dist;
    std::uint8_t priority;
};

// A cut-off loop takes the first slot of no higher priority that is empty or holds a farther one.
void Offer(Restart* table, int slots, SOUND3D* p, std::int32_t dist) {
    for (int i = 0; i < slots; i++) {
        Restart& r = table[i];
        // An empty slot has priority 0 from the zeroed table, so this test never passes over one.
        if (r.priority > p->priority) continue;
        if (r.p == nullptr || r.dist > dist) {
            r = {p, static_cast<std::int16_t>(dist), p->priority};
            return;
        }
    }
}

// The new sound is started from pointers that may lead into p itself, so p has to stay allocated
// during the call. Callers therefore mark it deleted afterwards instead of freeing it first.
std::int32_t Replay(SOUND3D* p) {
    if (p->flags & V3DF_FOLLOW) return PlaySound(p->num, p->xp, p->yp, p->zp, p->flags);
    return PlaySound(p->num, &p->fx, &p->fy, &p->fz, p->flags);
}

void RestartLoop(SOUND3D* p) {
    // Only ambient loops can get here without an owner, because DoUpdateSounds3D kills the other
    // ownerless loops before they are offered.
    if (p->owner == -1) {
        std::printf(p->flags & V3DF_FOLLOW ? "Owner == -1 on looping sound with follow flag set!\n"
                                           : "Owner == -1 on looping sound, no follow flag.\n");
        std::printf("p->num = %ld\n", static_cast<long>(p->num));
        TerminateGame();
        qxexit(0);
    }
    // These two globals carry the owner into PlaySound and hold for this one replay. They are put
    // back straight after it, so that later sounds don't inherit this sprite.
    Use_SoundSpriteNum = 1;
    SoundSpriteNum = p->owner;
    Replay(p);
    Use_SoundSpriteNum = 0;
    SoundSpriteNum = -1;
    // The tail is taken as the entry the replay has just appended, since Insert3DSound links at
    // the end.
    voc3dend->owner = p->owner;
    p->deleted = 1;
}

int RestartSlots() {
    // Keeps the slot count inside the table: 48 voices still give 32 slots, and a negative count
    // gives none.
    return std::clamp<std::int32_t>(NumVoices, 0, MAX_RESTARTS);
}

} // namespace

// Handle -1 means no voice, which is why the rest of the code tests for handle > 0. Owner -1 means
// no sprite.
void InitNew3DSound(SOUND3D* v) {
    v->handle = -1;
    v->owner = -1;
    v->deleted = 0;
}

SOUND3D* Insert3DSound() {
    auto* v = static_cast<SOUND3D*>(CallocMem(sizeof(SOUND3D), 1));
    // The next link is not set here or in InitNew3DSound, so the end of the list depends on
    // CallocMem returning zeroed memory.
    InitNew3DSound(v);
    v->prev = voc3dend;
    (voc3dend ? voc3dend->next : voc3dstart) = v;
    voc3dend = v;
    return v;
}

// Works on the newest entry, so it must be called right after the PlaySound it belongs to. An
// entry without a voice is killed unless it is ambient; those are kept so that they can start
// later.
void Set3DSoundOwner(std::int16_t spritenum) {
    SOUND3D* p = voc3dend;
    if (!p) return;
    if (p->handle > 0 || (p->flags & V3DF_AMBIENT))
        p->owner = spritenum;
    else
        KillEntry(p);
}

// Removes just the loops of this sprite, at once. Its one-shot sounds play to their end.
void DeleteNoSoundOwner(std::int16_t spritenum) {
    for (SOUND3D *p = voc3dstart, *next; p; p = next) {
        next = p->next;
        if (p->owner == spritenum && Looping(p)) {
            StopVoice(p);
            Unlink(p);
        }
    }
}

void DeleteNoFollowSoundOwner(std::int16_t spritenum) {
    if (spritenum < 0 || spritenum >= MAXSPRITES) return;
    spritetype* sp = &sprite[spritenum];
    for (SOUND3D *p = voc3dstart, *next; p; p = next) {
        next = p->next;
        // A following entry points straight at its sprite's coordinates, so comparing addresses
        // finds the sounds that would otherwise go on reading this sprite slot.
        if ((p->flags & V3DF_FOLLOW) && p->xp == &sp->x && p->yp == &sp->y) {
            StopVoice(p);
            Unlink(p);
        }
    }
}

void Delete3DSounds() {
    for (SOUND3D *p = voc3dstart, *next; p; p = next) {
        next = p->next;
        if (!p->deleted) continue;
        // Sounds of priority 50 and 51 can be a player's speech. The match is by sound number, so
        // each player whose TalkSound has this number is set back to not talking.
        if (p->vp && (p->vp->priority == 50 || p->vp->priority == 51)) {
            for (short pnum = connecthead; pnum != -1; pnum = connectpoint2[pnum]) {
                PLAYER& pp = Player[pnum];
                if (pp.TalkSound == p->num) {
                    pp.Talking = 0;
                    pp.TalkSound = -1;
                    pp.TalkVoice = -1;
                }
            }
        }
        Unlink(p);
    }
}

void Terminate3DSounds() {
    for (SOUND3D* p = voc3dstart; p; p = p->next) {
        StopVoice(p);
        p->deleted = 1;
    }
    while (voc3dstart)
        Unlink(voc3dstart);
    ClearSoundLocks();
}

void StartAmbientSound() {
    if (InMenuLevel) return;
    for (std::int16_t i = headspritestat[STAT_AMBIENT], next; i >= 0; i = next) {
        next = nextspritestat[i];
        spritetype* sp = &sprite[i];
        // The sprite's lotag is the sound number. The ambient flag makes the Set3DSoundOwner call
        // below keep the entry even if it got no voice.
        PlaySound(sp->lotag, &sp->x, &sp->y, &sp->z,
                  V3DF_FOLLOW | V3DF_NO_DOPPLER | V3DF_AMBIENT | V3DF_START_ANYWAY);
        Set3DSoundOwner(i);
    }
}

void StopAmbientSound() {
    if (InMenuLevel) return;
    for (SOUND3D* p = voc3dstart; p; p = p->next)
        if (p->flags & V3DF_AMBIENT) p->flags |= V3DF_KILL;
    // This second pass also takes entries that other code had already flagged for killing.
    for (SOUND3D* p = voc3dstart; p; p = p->next)
        if (p->flags & V3DF_KILL) {
            StopVoice(p);
            p->deleted = 1;
        }
    Delete3DSounds();
}

std::int32_t RandomizeAmbientSpecials(std::int32_t handle) {
    if (handle >= 56 && handle <= 67) return 56 + StdRandomRange(11);
    return handle;
}

// Called from the update while the sound is silent, so the count covers the pause between repeats.
// It rises by 3 a call: with maxtics 30 the tenth call acts.
void DoTimedSound(SOUND3D* p) {
    p->tics += 3;
    if (p->tics < p->maxtics) return;
    if (!FX_SoundActive(p->handle)) {
        p->num = RandomizeAmbientSpecials(p->num);
        // With all voices busy the repeat is skipped and the count below starts again, so the
        // sound waits another full pause. After a replay the new entry takes over and this one
        // goes.
        if (FX_SoundsPlaying() < NumVoices) {
            Replay(p);
            p->deleted = 1;
        }
    }
    p->tics = 0;
}

void DoUpdateSounds3D() {
    if (UsingMenus) return;
    Restart table[MAX_RESTARTS] = {};
    int slots = RestartSlots();
    for (SOUND3D* p = voc3dstart; p; p = p->next) {
        if (p->deleted) continue;
        bool looping = Looping(p);
        // A loop that belongs to no sprite could never be restarted, as RestartLoop ends the game
        // on owner -1, so it is dropped here.
        if (looping && p->owner == -1 && !(p->flags & V3DF_AMBIENT)) p->flags |= V3DF_KILL;
        if (p->flags & V3DF_KILL) {
            StopVoice(p);
            p->deleted = 1;
            continue;
        }
        bool playing = p->handle > 0 && FX_SoundActive(p->handle);
        if (!playing && !looping) {
            if (p->flags & V3DF_TIMED)
                DoTimedSound(p);
            else
                p->deleted = 1;
            continue;
        }
        if (playing) {
            UpdatePlaying(p);
            continue;
        }
        std::int32_t dist, angle;
        Locate(p, &dist, &angle);
        if (dist <= 255) Offer(table, slots, p, dist);
    }
    // Restarts wait until the walk has seen every cut-off loop, so the choice is made among all of
    // them. Offer fills slots from the front without gaps, so the first empty one ends the table.
    for (int i = 0; i < slots && table[i].p; i++)
        RestartLoop(table[i].p);
    // Frees what was marked above. It has to come after the restarts, because the table still
    // points at those entries.
    Delete3DSounds();
}

// The list, one line an entry, into the debug output.
void DumpSounds() {
    std::FILE* f = dos::fopen("debug.txt", "a");
    if (!f) return;
    for (SOUND3D* p = voc3dstart; p; p = p->next)
        std::fprintf(f, "Sound %s num %ld handle %ld owner %d flags 0x%lx deleted %d\n",
                     p->vp ? p->vp->name : "-", static_cast<long>(p->num), static_cast<long>(p->handle),
                     p->owner, static_cast<long>(p->flags), p->deleted);
    std::fclose(f);
}
