// The cut-scenes: each file is read once into the cache against the lock byte of the tile it
// borrows (6133 + its number), decoded frame by frame by the animation player, and shown through
// that tile turned a quarter, at the pace its cue routine sets.
#include "game/front/anim.h"

#include "engine/build.h"
#include "game/frame/net.h"
#include "game/frame/timer.h"
#include "game/front/colormap.h"
#include "game/front/sounds.h"
#include "utility/animlib.h"
#include "utility/keyboard.h"

#include <cstdio>
#include <iterator>
#include <vector>

std::int16_t ANIMnum;
std::int32_t ANIMnumframes;
const char* const ANIMname[4] = {"qx.anm", "qxend.anm", "sumocinm.anm", "zfcin.anm"};

namespace {

constexpr std::int16_t ANIM_TILE = 6133;
// The cache gets the address of these pointers and clears one when it evicts the block, so a null
// here means the file must be read again.
std::uint8_t* anm_ptr[4];
std::int32_t anm_length[4];

// Position 0, 0, 0 without the follow flag is the case Locate treats as distance 0, so cues are
// not weakened by where the player stands.
void PlayCue(std::int32_t num) {
    std::int32_t zero = 0;
    PlaySound(num, &zero, &zero, &zero, V3DF_NONE);
}

struct Cue {
    std::int32_t frame, sound;
};

// Goes through the whole table, so one frame may start several sounds, as frame 63 of AnimZilla
// does with three.
void PlayCues(std::int32_t frame, const Cue* cues, std::size_t count) {
    for (std::size_t i = 0; i < count; i++)
        if (cues[i].frame == frame) PlayCue(cues[i].sound);
}

} // namespace

std::uint8_t* IdentityShades() {
    static std::vector<std::uint8_t> t;
    // One row of 256 bytes for each shade, with at least one row. The cast below keeps the low
    // byte, so entry 300 holds 44, the colour's own number within its row.
    t.resize(static_cast<std::size_t>(numpalookups > 0 ? numpalookups : 1) * 256);
    for (std::size_t i = 0; i < t.size(); i++)
        t[i] = static_cast<std::uint8_t>(i);
    return t.data();
}

namespace {

using CueRoutine = void (*)(std::int32_t, std::int32_t);
// Indexed by animation number, so the order must match ANIMname.
constexpr CueRoutine cue_routines[4] = {AnimShareIntro, AnimSerp, AnimSumo, AnimZilla};

// The waits keep the network served; animation 0 ends at a waiting key, animation 1 at Escape.
bool WaitForFrame(std::int16_t anim_num, bool may_cut) {
    // The timer task raises totalclock while this loops. If decoding has fallen behind, the
    // deadline is already past and the wait ends at once.
    while (totalclock < ototalclock) {
        getpackets();
        if (!may_cut) continue;
        if (anim_num == 0 && KB_KeyWaiting()) return false;
        if (anim_num == 1 && KB_KeyDown[sc_Escape]) return false;
    }
    return true;
}

void ShowFrame(std::int16_t tile, std::int32_t frame) {
    // The tile borrows the animation player's frame buffer for its pixels. Build stores tiles by
    // column, so a picture stored by rows shows upright only after the quarter turn, 512 of 2048
    // angle units.
    waloff[tile] = ANIM_DrawFrame(frame);
    rotatesprite(0, 0, 65536, 512, tile, 0, 0, 2 | 4 | 8 | 16 | 64, 0, 0, xdim - 1, ydim - 1);
    nextpage();
}

} // namespace

std::uint8_t* LoadAnm(std::int16_t anim_num) {
    if (anim_num < 0 || anim_num > 3) return nullptr;
    // A lock of 200 or more keeps the cache from evicting the block. It is set before the early
    // return below, so an image already in the cache is held as well.
    walock[ANIM_TILE + anim_num] = 219;
    ANIMnum = anim_num;
    if (anm_ptr[anim_num]) return anm_ptr[anim_num];
    int fil = kopen4load(ANIMname[anim_num], 0);
    if (fil == -1) return nullptr;
    std::int32_t length = kfilelength(fil);
    if (length > 0) {
        allocache(&anm_ptr[anim_num], length, &walock[ANIM_TILE + anim_num]);
        // After a short read the block is made evictable and the pointer cleared, so the next call
        // tries the file again instead of returning a partial image.
        if (kread(fil, anm_ptr[anim_num], length) != length) {
            walock[ANIM_TILE + anim_num] = 1;
            anm_ptr[anim_num] = nullptr;
        }
    }
    kclose(fil);
    anm_length[anim_num] = anm_ptr[anim_num] ? length : 0;
    return anm_ptr[anim_num];
}

void playanm(std::int16_t anim_num) {
    std::uint8_t* shades = palookup[0];
    std::uint8_t saved_palette[768];
    ANIMnum = anim_num;
    KB_FlushKeyboardQueue();
    KB_ClearKeysDown();
    std::uint8_t* image = LoadAnm(anim_num);
    if (!image) return;
    const std::int16_t tile = ANIM_TILE + anim_num;
    if (ANIM_LoadAnim(image, anm_length[anim_num]) != 0) {
        std::printf("%s: not a playable animation\n", ANIMname[anim_num]);
        walock[tile] = 1;
        return;
    }
    // Palette and shade table are changed only once the animation has loaded, so the early returns
    // above have nothing to restore.
    palookup[0] = IdentityShades();
    GetPaletteFromVESA(saved_palette);
    ANIMnumframes = ANIM_NumFrames();
    std::uint8_t vesa[256 * 4];
    const std::uint8_t* pal = ANIM_GetPalette();
    for (int i = 0; i < 256; i++) {
        // The animation's 8-bit red, green, blue become 6-bit blue, green, red with a fourth byte
        // of 0: 255 becomes 63.
        vesa[i * 4 + 0] = pal[i * 3 + 2] >> 2;
        vesa[i * 4 + 1] = pal[i * 3 + 1] >> 2;
        vesa[i * 4 + 2] = pal[i * 3 + 0] >> 2;
        vesa[i * 4 + 3] = 0;
    }
    tilesizx[tile] = 200;
    tilesizy[tile] = 320;
    if (anim_num == 1 && ANIMnumframes > 1) ShowFrame(tile, 1);
    VBE_setPalette(0, 256, vesa);
    // The deadline starts at the present, so the first wait ends at once. From here it only has
    // time added to it, so a slow frame is made up by shorter waits.
    ototalclock = totalclock;
    bool played = true;
    for (std::int32_t i = 1; i < ANIMnumframes && played; i++) {
        played = WaitForFrame(anim_num, true);
        if (!played) break;
        // The cue routine moves the deadline before the frame is shown, and the next pass waits
        // for it. Calling it later would give this frame no time of its own.
        cue_routines[anim_num](i, ANIMnumframes);
        ShowFrame(tile, i);
    }
    // Serves the time the cue routine gave the last frame, and no key can cut it short.
    if (played) WaitForFrame(anim_num, false);
    // The screen is blanked before the old palette returns, or the last picture would flash in the
    // wrong colours.
    clearview(0);
    nextpage();
    palookup[0] = shades;
    SetPaletteToVESA(saved_palette);
    clearview(0);
    nextpage();
    KB_FlushKeyboardQueue();
    KB_ClearKeysDown();
    ANIM_FreeAnim();
    // The tile still points into the animation player's buffer, so the pointer is cleared after
    // freeing. Lock 1 then lets the cache reclaim the file image.
    waloff[tile] = nullptr;
    walock[tile] = 1;
}

void AnimShareIntro(std::int32_t frame, std::int32_t numframes) {
    static constexpr Cue cues[] = {{1, 344}, {5, 485}, {15, 487}};
    // At 120 units a second the last frame is held 1 second, the first 3 seconds, and the others a
    // fifteenth of a second.
    if (frame == numframes - 1)
        ototalclock += 120;
    else if (frame == 1)
        ototalclock += 360;
    else
        ototalclock += 8;
    PlayCues(frame, cues, std::size(cues));
}

void AnimSerp(std::int32_t frame, std::int32_t numframes) {
    static constexpr Cue cues[] = {{1, 497}, {16, 507}, {35, 498}, {51, 505}, {64, 506}};
    // 16 units give 7.5 frames a second, and the last frame stays for 136 units.
    ototalclock += 16;
    if (frame == numframes - 1) ototalclock += 120;
    PlayCues(frame, cues, std::size(cues));
}

void AnimSumo(std::int32_t frame, std::int32_t numframes) {
    static constexpr Cue cues[] = {{2, 516}, {30, 508}, {42, 508}, {59, 518}};
    // 10 units give 12 frames a second. Frame 1 is held for 40 units and the last for 130.
    ototalclock += 10;
    if (frame == 1) ototalclock += 30;
    if (frame == numframes - 1) ototalclock += 120;
    PlayCues(frame, cues, std::size(cues));
}

void AnimZilla(std::int32_t frame, std::int32_t numframes) {
    static constexpr Cue cues[] = {{1, 616},  {5, 612},   {14, 617},  {30, 618}, {32, 619}, {37, 620},
                                   {63, 625}, {63, 621},  {63, 622},  {72, 622}, {73, 619}, {77, 620},
                                   {87, 623}, {103, 622}, {108, 624}, {120, 613}};
    ototalclock += 16;
    if (frame == numframes - 1) ototalclock += 120;
    PlayCues(frame, cues, std::size(cues));
}
