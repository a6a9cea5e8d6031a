// Playing by number: the parental lock, ambient numbers, the cache and its locks, distance and
// direction from the viewed player, and the start of the voice. What is computed here (floating point
// included) goes only to the sound library, never into the game state the tic reads.
#include "game/front/text.h"
#include "game/front/sounds.h"
#include "game/front/midi.h"

#include "audio/fx_man.h"
#include "game/actors/actor.h"
#include "engine/build.h"
#include "game/frame/config.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/hooks.h"
#include "game/frame/predict.h"
#include "game/frame/qxconfig.h"
#include "game/front/console.h"
#include "game/front/menus.h"
#include "game/player/player.h"
#include "game/world/rooms.h"
#include "platform/pc/interrupts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Turns a sound number and three coordinate pointers into a playing voice, and starts and stops
// the effects library around that. A request passes the gates, takes an entry in the positional
// list, gets an angle and a distance, and is then cached, locked and started, in that order,
// because the library plays from the cached bytes. The lock byte of a sound row ties this
// together: loading leaves it at 199, a start raises it to 200 or more, and a failed start lowers
// it again. Player speech and sprite sounds take the same path.
std::int32_t voc_length[DIGI_MAX];
std::int32_t voice = -1;
// When set together with SoundSpriteNum before PlaySound, a looping sound is placed at that sprite
// instead of at the coordinates passed in.
std::uint8_t Use_SoundSpriteNum;
std::int16_t SoundSpriteNum = -1;
std::uint8_t FxInitialized;

namespace {

constexpr int voc_first_block_offset = 20; // 16-bit offset of the first block in a VOC header

bool ParentalLockOn() {
    return gs.Kiwi || Global_PLock;
}

bool IsPLocked(std::int32_t num) {
    return std::find(std::begin(PLocked_Sounds), std::end(PLocked_Sounds), num) != std::end(PLocked_Sounds);
}

bool IsAmbient(std::int32_t flags) {
    return (flags & V3DF_AMBIENT) && gs.Ambient;
}

// The lock bytes are shared with the end-of-voice callback, which runs at interrupt time.
void UnlockSound(SOUND_ENTRY* vp) {
    bool state = pc::save_and_disable_interrupts();
    // With one voice 200 drops to 199 and the bytes may be evicted; with two, 201 drops to 200 and
    // they stay.
    vp->lock--;
    pc::restore_interrupts(state);
}

bool ValidSound(std::int32_t num) {
    if (num >= 0 && num < DIGI_MAX) return true;
    _Assert("num >= 0 && num < DIGI_MAX", __FILE__, __LINE__);
}

// Equal ends return without drawing a random number. A range of -100 to 100 draws from 200 and
// adds -100.
std::int32_t PitchOffset(const SOUND_ENTRY* vp) {
    if (vp->pitch_lo == vp->pitch_hi) return vp->pitch_lo;
    return vp->pitch_lo + StdRandomRange(vp->pitch_hi - vp->pitch_lo);
}

std::int32_t Start(SOUND_ENTRY* vp, std::int32_t num, const SOUND3D* p, std::int32_t pos[3],
                   std::int32_t angle, std::int32_t dist, std::int32_t priority) {
    std::int32_t pitch = PitchOffset(vp);
    auto length = static_cast<std::uint32_t>(voc_length[num]);
    auto callback = static_cast<std::uint32_t>(num);
    if (vp->sound_flags & VF_LOOP) {
        if (dist >= 255 && !(p->flags & V3DF_START_ANYWAY)) return -1;
        // The offset is stored low byte first, so bytes 26 and 0 give 26. An image of 21 bytes or
        // fewer lacks the second byte and loops from 0.
        std::int32_t loop_start =
            length > voc_first_block_offset + 1
                ? vp->data[voc_first_block_offset] | vp->data[voc_first_block_offset + 1] << 8
                : 0;
        int vol = std::max(255 - dist, 0);
        return FX_PlayLoopedVOC(vp->data, length, loop_start, 65536, pitch, vol, vol, vol, priority,
                                callback);
    }
    // This must come before the distance test: PlaySound gives a sound without a position distance
    // 255, which would keep it from starting.
    if (pos[0] == 0 && pos[1] == 0 && pos[2] == 0)
        return FX_PlayVOC(vp->data, length, pitch, 255, 255, 255, priority, callback);
    if (dist < 255) return FX_PlayVOC3D(vp->data, length, pitch, angle, dist, priority, callback);
    return -1;
}

// The distance of p as PlaySound and the update see it: farther for a looping sound whose owner sprite
// the viewed player cannot see.
std::int32_t Occluded(std::int32_t dist, std::int16_t spritenum, const std::int32_t pos[3],
                      std::int32_t num) {
    if (spritenum < 0 || spritenum >= MAXSPRITES) return dist;
    const PLAYER& pp = Player[screenpeek];
    if (FAFcansee(pos[0], pos[1], pos[2], sprite[spritenum].sectnum, pp.posx, pp.posy, pp.posz,
                  pp.cursectnum))
        return dist;
    // Adds about three quarters: 100 becomes 175, and from 146 up the result is the silent 255.
    dist = std::min(dist + dist / 2 + dist / 4, 255);
    return num == 432 ? 255 : dist;
}

} // namespace

std::int32_t SoundDist(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t basedist) {
    const PLAYER& pp = Player[screenpeek];
    double dx = static_cast<double>(pp.posx) - x, dy = static_cast<double>(pp.posy) - y;
    // Build heights are 16 times finer than x and y, so they are scaled down before the axes are
    // combined.
    double dz = static_cast<double>((pp.posz >> 4) - (z >> 4));
    double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (basedist < 0) {
        // A rule of -8000 gives n = 2 and a reach of 8000 / 8 = 1000. Within 1000 units the
        // distance is 0; at 1900 it doubles to 3800, which the scale below turns into 51.
        std::int64_t rule = -static_cast<std::int64_t>(basedist);
        std::int64_t n = rule / 4000;
        double reach =
            std::fabs(std::trunc(static_cast<double>(basedist) / std::ldexp(1.0, static_cast<int>(n) + 1)));
        d = reach >= d ? 0 : d * static_cast<double>(n);
    } else {
        d = basedist > d ? 0 : d - basedist;
    }
    // 19000 units fill the scale: 9500 gives 128, and 19000 gives 256, which is clamped to 255.
    d = d * 256 / 19000;
    return static_cast<std::int32_t>(std::clamp(d, 0.0, 255.0));
}

std::int32_t SoundAngle(std::int32_t x, std::int32_t y) {
    const PLAYER& pp = Player[screenpeek];
    auto a = static_cast<std::int16_t>(getangle(x - pp.posx, y - pp.posy));
    std::int32_t delta = GetDeltaAngle(a, pp.pang);
    // A negative delta is moved up by a full circle of 2048: -512 becomes 1536, which is direction
    // 24.
    if (delta < 0) delta += 2048;
    return (delta & 2047) / 64;
}

std::int32_t PlaySound(std::int32_t num, std::int32_t* x, std::int32_t* y, std::int32_t* z,
                       std::int32_t flags) {
    // These gates stand before Insert3DSound, so a refused call leaves no list entry behind.
    if (ParentalLockOn() && IsPLocked(num)) return -1;
    if (Prediction || !gs.FxOn) return -1;
    ValidSound(num);
    voice = -1;
    bool ambient = IsAmbient(flags);
    if (ambient && !(flags & V3DF_NO_TRANSLATE) && (num < 0 || num >= MAX_AMBIENT_SOUNDS)) {
        char text[80];
        std::snprintf(text, sizeof text, "Invalid or out of range ambient sound number %d\n",
                      static_cast<int>(num));
        PutStringInfo(&Player[screenpeek], text);
        return -1;
    }
    SOUND3D* p = Insert3DSound();
    p->num = num;
    p->priority = 0;
    // From here num is a row of voc instead of an ambient number, and the table's flags are merged
    // in before p->flags is stored. V3DF_NO_TRANSLATE means num is a row already.
    if (ambient && !(flags & V3DF_NO_TRANSLATE)) {
        p->maxtics = StdRandomRange(ambarray[num].maxtics);
        flags |= ambarray[num].ambient_flags;
        num = ambarray[num].diginame;
        ValidSound(num);
    }
    SOUND_ENTRY* vp = &voc[num];
    std::int32_t priority = UsingMenus && *x == 0 && *y == 0 && *z == 0 ? 100 : vp->priority;
    p->vp = vp;
    p->xp = x;
    p->yp = y;
    p->zp = z;
    p->fx = *x;
    p->fy = *y;
    p->fz = *z;
    p->flags = flags;

    std::int32_t pos[3] = {*x, *y, *z};
    bool from_sprite = (vp->sound_flags & VF_LOOP) && Use_SoundSpriteNum && SoundSpriteNum >= 0;
    if (from_sprite) {
        const spritetype& sp = sprite[SoundSpriteNum];
        pos[0] = sp.x;
        pos[1] = sp.y;
        pos[2] = sp.z;
    }
    std::int32_t angle = (flags & V3DF_NO_PAN) ? 0 : SoundAngle(pos[0], pos[1]);
    bool at_origin = pos[0] == 0 && pos[1] == 0 && pos[2] == 0;
    std::int32_t dist = at_origin ? 255 : SoundDist(pos[0], pos[1], pos[2], vp->distance_rule);
    // Stored before Occluded changes dist, so the entry keeps the plain distance.
    p->prev_dist = static_cast<std::int16_t>(dist);
    if (from_sprite) dist = Occluded(dist, SoundSpriteNum, pos, num);
    if (ambient) {
        // Distance costs an ambient sound up to 9 points: a row of priority 50 gets 41 at distance
        // 255.
        priority = vp->priority - dist / 26;
        p->priority = static_cast<std::uint8_t>(priority);
    }
    if (!CacheSound(num, 0)) {
        // The entry is already in the list, so a failed load marks it dead instead of leaving it
        // looking active.
        p->flags = V3DF_KILL;
        p->handle = -1;
        p->deleted = 1;
        return -1;
    }
    // Held before the start, because a short voice can end and run its callback at any moment
    // afterwards.
    LockSound(num);
    if (dist < 5) angle = 0;
    voice = Start(vp, num, p, pos, angle, dist, priority);
    // No voice means no end-of-voice callback, so the hold is given back here.
    if (voice <= 0) UnlockSound(vp);
    p->handle = voice;
    p->tics = 0;
    p->flags &= ~V3DF_START_ANYWAY;
    return voice;
}

void _PlayerSound(const char* file, int line, std::int32_t num, std::int32_t* x, std::int32_t* y,
                  std::int32_t* z, std::int32_t flags, PLAYER* pp) {
    if (Prediction) return;
    if (pp < Player || pp >= Player + MAX_QX_PLAYERS) {
        TerminateGame();
        std::printf("Player Sound invalid player: file %s, line %d\n", file, line);
        qxexit(1);
    }
    ValidSound(num);
    if (pp->Flags & PLF_DEAD) return;
    if (voc[num].priority != 50 && voc[num].priority != 51) return;
    if (pp->Talking) return;
    pp->Talking = 1;
    pp->TalkSound = num;
    pp->TalkVoice = PlaySound(num, x, y, z, flags);
    // Without this reset a line that never started would leave Talking set, and later speech would
    // be dropped by the test above.
    if (pp->TalkVoice < 0) {
        pp->Talking = 0;
        pp->TalkSound = -1;
        pp->TalkVoice = -1;
    }
}

std::int32_t PlaySpriteSound(std::int16_t spritenum, int attrib_ndx, std::int32_t flags) {
    USER* u = spritenum >= 0 && spritenum < MAXSPRITES ? User[spritenum] : nullptr;
    if (!u || !u->Attrib || attrib_ndx < 0 || attrib_ndx >= 11) return -1;
    spritetype* sp = &sprite[spritenum];
    // The addresses of the sprite's own fields are passed, so the list entry points at the live
    // position and not at a copy.
    return PlaySound(u->Attrib->Sounds[attrib_ndx], &sp->x, &sp->y, &sp->z, flags);
}

// ---- The cache

bool OpenSound(SOUND_ENTRY* vp, int* handle, std::int32_t* length) {
    *handle = kopen4load(vp->name, 0);
    if (*handle == -1) return false;
    *length = kfilelength(*handle);
    return true;
}

// Takes over the handle from OpenSound and closes it whether or not the read succeeds. A short
// read ends the program, since the row would otherwise count as loaded.
void ReadSound(int handle, SOUND_ENTRY* vp, std::int32_t length) {
    bool short_read = kread(handle, vp->data, length) != length;
    kclose(handle);
    if (short_read) {
        TerminateGame();
        std::printf("Error reading file '%s'.\n", vp->name);
        qxexit(0);
    }
}

// The second argument is unused. A loaded row is not yet held: at 199 the next allocation may
// evict it, so a caller that plays it must call LockSound first.
int CacheSound(DIGI_SOUND num, int) {
    SOUND_ENTRY* vp = &voc[num];
    if (vp->data) return 1;
    int handle;
    std::int32_t length;
    if (!OpenSound(vp, &handle, &length)) {
        CON_ConMessage("Could not open sound %s, num %d, priority %d\n", vp->name, static_cast<int>(num),
                       vp->priority);
        return 0;
    }
    bool state = pc::save_and_disable_interrupts();
    vp->lock = 199;
    pc::restore_interrupts(state);
    allocache(&vp->data, length, &vp->lock);
    voc_length[num] = length;
    ReadSound(handle, vp, length);
    return 1;
}

void LockSound(DIGI_SOUND num) {
    SOUND_ENTRY* vp = &voc[num];
    bool state = pc::save_and_disable_interrupts();
    // The first hold jumps to 200 and later ones count up, so 254 means 55 holds. One more reaches
    // 255 and ends the program before the byte can wrap.
    if (vp->lock < 200)
        vp->lock = 200;
    else
        vp->lock++;
    bool overflow = vp->lock == 255 || vp->lock == 0;
    pc::restore_interrupts(state);
    if (overflow) {
        DumpSounds();
        TerminateGame();
        std::printf("lock > MAX, num = %d", static_cast<int>(num));
        qxexit(0);
    }
}

// Every hold goes at once, so voices should be stopped first: one still playing would read bytes
// the cache is free to reuse.
void ClearSoundLocks() {
    bool state = pc::save_and_disable_interrupts();
    for (SOUND_ENTRY& v : voc)
        if (v.lock >= 200) v.lock = 199;
    for (std::uint8_t& lock : lumplockbyte)
        if (lock >= 200) lock = 199;
    pc::restore_interrupts(state);
}

// ---- The effects device

void SoundStartup() {
    if (FXDevice == NumSoundCards) {
        gs.FxOn = 0;
        return;
    }
    bool ready = true;
    // These cards need their settings handed over before FX_Init; if that fails, the && below
    // skips FX_Init.
    if (FXDevice == SoundBlaster || FXDevice == Awe32) {
        int voices, bits, channels;
        ready = FX_SetupSoundBlaster(BlasterConfig, &voices, &bits, &channels) == FX_Ok;
    }
    if (ready && FX_Init(FXDevice, NumVoices, NumChannels, NumBits, MixRate) == FX_Ok) {
        FxInitialized = 1;
        FX_SetVolume(FXVolume);
        if (gs.ReverseStereo) FX_SetReverseStereo(!FX_GetReverseStereo());
    } else {
        std::printf("%s\n", FX_ErrorString(FX_Error));
    }
    if (FX_SetCallBack(SoundCallBack) != FX_Ok) std::printf("%s\n", FX_ErrorString(FX_Error));
}

// FxInitialized is set only after FX_Init succeeds and is cleared here, so a failed startup or a
// second call does not shut the library down.
void SoundShutdown() {
    if (FXDevice == NumSoundCards || !FxInitialized) return;
    if (FX_Shutdown() != FX_Ok) std::printf("%s\n", FX_ErrorString(FX_Error));
    FxInitialized = 0;
}

void InitFX() {
    SoundStartup();
    // Read back so that FXVolume holds the level the library reports.
    FXVolume = FX_GetVolume();
    FX_SetCallBack(SoundCallBack);
}

void UnInitSound() {
    SoundShutdown();
    MusicShutdown();
}

void StopFX() {
    FX_StopAllSounds();
}

void StopSound() {
    StopFX();
    if (!DemoPlaying) StopSong();
    CDAudio_Stop();
}

void FlipStereo() {
    FX_SetReverseStereo(gs.ReverseStereo);
}

void COVER_SetReverb(int amt) {
    if (FXDevice != SoundScape) FX_SetReverb(amt);
}

void PlayMessageSound() {
    constexpr std::int32_t DIGI_PMESSAGE = 504;
    std::int32_t zero = 0;
    // Zero coordinates make Start play it unpanned at full volume.
    PlaySound(DIGI_PMESSAGE, &zero, &zero, &zero, V3DF_NONE);
}
