// What the frame draws over the finished 3D view (crosshair, compass, the location, frame-rate and
// aimed-at sprite lines, kills and secrets, the typing lines), the view keys read after each frame
// (screen size, map zoom, video mode, screenshot) and the picture kept with a saved game.
#include "game/front/draw.h"
#include "game/frame/symutil.h"

#include "game/actors/user.h"
#include "game/frame/config.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "game/front/console.h"
#include "game/front/menus.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "game/world/sector.h"
#include "utility/control.h"
#include "utility/keyboard.h"

#include <algorithm>
#include <cstdio>

// Puts text and small pictures over the finished view, and afterwards acts on the keys that change
// how later frames look. Each overlay decides from global switches whether it shows, so the frame
// can call them all without asking. DrawCheckKeys leads to the size, zoom, video mode and
// screenshot handling, and mode changes go through COVERsetgamemode and end with a redraw request.
// ScreenSaveSetup works the other way round: it points the engine at a tile and calls drawscreen
// itself with ScreenSavePic raised.
std::int32_t zoom = 768;
std::uint8_t LocationInfo, SpriteInfo, ResCheat;
std::int16_t MarkedTarget = -1;

namespace {

constexpr std::uint8_t sc_F5 = 0x3f, sc_F12 = 0x58, sc_Minus = 0x0c, sc_Equals = 0x0d, sc_kpad_Minus = 0x4a,
                       sc_kpad_Plus = 0x4e;
constexpr std::int16_t CROSSHAIR_PIC = 2326, COMPASS_STEP_PIC = 2382, MESSAGE_CURSOR = 2440,
                       CONSOLE_CURSOR = 2992;
constexpr std::uint8_t ROTATE_SPRITE_SCREEN = 2 | 8, ROTATE_SPRITE_CORNER = 16, ROTATE_SPRITE_KEEP = 128;
constexpr std::int32_t MIN_ZOOM = 48, MAX_ZOOM = 4096, SAVE_PIC_BYTES = 16000;
// One picture for every 64 angle units, 32 of them making the full circle of 2048.
constexpr std::int16_t CompassPic[32] = {2386, 2387, 2380, 2381, 2390, 2391, 2380, 2381, 2384, 2385, 2380,
                                         2381, 2390, 2391, 2380, 2381, 2388, 2389, 2380, 2381, 2390, 2391,
                                         2380, 2381, 2382, 2383, 2380, 2381, 2390, 2391, 2380, 2381};
// Higher shades are darker, so the strip fades evenly from its two middle pictures toward both
// ends.
constexpr std::int8_t CompassShade[10] = {25, 19, 15, 9, 1, 1, 9, 15, 19, 25};

// The frame-rate ring: the clock of each of the last 16 frames.
std::int32_t frame_clock[16];
int frame_index;

// The allowed video modes of the F5 key (320x200, 640x400, 640x480, 800x600), built once.
int allowed_modes[6];
// -1 means the list has not been built, which differs from 0, a built list with no usable mode.
int allowed_count = -1;

bool Held(std::uint8_t sc) {
    return KB_KeyDown[sc] != 0;
}
bool ShiftHeld() {
    return Held(sc_LeftShift) || Held(sc_RightShift);
}
// Prints at the given height and moves y down 7 pixels, so callers stack lines without counting
// them.
void Line(std::int32_t x, std::int32_t* y, const char* text) {
    printext256(x, *y, 1, -1, text, 1);
    *y += 7;
}
template <class... Args> void LineF(std::int32_t x, std::int32_t* y, const char* format, Args... args) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, args...);
    Line(x, y, buf);
}

void ClearPages() {
    // Runs at least once even when numpages is 0, so the visible page is cleared too.
    for (int i = 0; i < std::max(numpages, 1); ++i) {
        clearview(0);
        nextpage();
    }
}

void BuildAllowedModes() {
    allowed_count = 0;
    for (int i = 0; i < validmodecnt && allowed_count < 6; ++i) {
        std::int32_t sum = validmodexdim[i] + validmodeydim[i];
        // Modes are recognised by width plus height: 520, 1040, 1120 and 1400 stand for the four
        // sizes listed above. At most six matches are kept, to fit the array.
        if (sum == 520 || sum == 1040 || sum == 1120 || sum == 1400) allowed_modes[allowed_count++] = i;
    }
}

// Everything that depends on the screen's size is renewed after a change, and the message reports
// the size actually in force, not the one asked for.
void ModeSelected() {
    SetupAspectRatio();
    SetRedrawScreen(&Player[myconnectindex]);
    char text[48];
    std::snprintf(text, sizeof text, "%d x %d mode selected.", static_cast<int>(xdim),
                  static_cast<int>(ydim));
    PutStringInfo(&Player[myconnectindex], text);
}

// The next of the listed modes after the current one; the last or an unlisted one goes to 320x200.
void NextMode(const int* list, int count) {
    for (int i = 0; i < count; ++i) {
        if (validmodexdim[list[i]] != xdim || validmodeydim[list[i]] != ydim) continue;
        // With 640x400 current and 640x480 next in the list, 640x480 is set. The break at the end
        // of the list leads to the 320x200 call below, which closes the cycle.
        if (i + 1 < count) {
            COVERsetgamemode(1, validmodexdim[list[i + 1]], validmodeydim[list[i + 1]]);
            return;
        }
        break;
    }
    COVERsetgamemode(2, 320, 200);
}

// The sine swings the shade between -4 and 12 around 4. One full pulse takes 128 clock units,
// about a second at the engine's 120 per second.
void CursorShade(std::int8_t* shade) {
    *shade = static_cast<std::int8_t>(4 - sintable[(totalclock * 16) & 2047] / 2048);
}

} // namespace

void PrintLocationInfo(PLAYER* pp) {
    std::int32_t x = windowx1 + 2, y = windowy1 + 2;
    if (LocationInfo) {
        std::int32_t now = totalclock;
        // The slot about to be overwritten holds the clock of 16 frames ago. At 120 clock units a
        // second, 16 frames make 1920, so 64 units between the two give 1920 / 64 = 30, and 3 is
        // added to the figure shown.
        std::int32_t& stamp = frame_clock[frame_index];
        // Equal clocks would divide by zero, so the line is left out for that frame while the ring
        // still moves on.
        if (now != stamp) {
            LineF(x, &y, "FPS: %ld", static_cast<long>(1920 / (now - stamp) + 3));
            stamp = now;
        }
        frame_index = (frame_index + 1) & 15;
    }
    if (LocationInfo >= 2) {
        LineF(x, &y, "POSX:%ld", static_cast<long>(pp->posx));
        LineF(x, &y, "POSY:%ld", static_cast<long>(pp->posy));
        LineF(x, &y, "POSZ:%ld", static_cast<long>(pp->posz));
        LineF(x, &y, "ANG:%ld", static_cast<long>(pp->pang));
    }
}

// COUNTER2 shows the actor's second counter.
void PrintSpriteInfo(PLAYER* pp) {
    // Uses the same corner of the window as the location lines, so it gives way while those are
    // on.
    if (!SpriteInfo || LocationInfo || !pp->SpriteP) return;
    std::int16_t hit = DoPickTarget(pp->SpriteP, 32, 2);
    std::int32_t x = windowx1 + 2, y = windowy1 + 9;
    if (hit < 0 || hit >= MAXSPRITES) {
        Line(x, &y, "SPRITENUM: NONE TARGETED");
        return;
    }
    MarkedTarget = hit;
    LineF(x, &y, "SPRITENUM:%d", hit);
    // A sprite without a USER is not an actor with state to show, so its number and, at level 2,
    // its position are all that appear.
    if (const USER* u = User[hit]) {
        LineF(x, &y, "ID:%d", u->ID);
        LineF(x, &y, "PALETTE:%d", u->spal);
        LineF(x, &y, "HEALTH:%d", u->Health);
        LineF(x, &y, "WAITTICS:%d", u->WaitTics);
        LineF(x, &y, "COUNTER:%d", u->Counter);
        LineF(x, &y, "COUNTER2:%d", u->Counter2);
    }
    if (SpriteInfo >= 2) {
        const spritetype& sp = sprite[hit];
        LineF(x, &y, "POSX:%ld", static_cast<long>(sp.x));
        LineF(x, &y, "POSY:%ld", static_cast<long>(sp.y));
        LineF(x, &y, "POSZ:%ld", static_cast<long>(sp.z));
        LineF(x, &y, "ANG:%ld", static_cast<long>(sp.ang));
    }
}

void DrawCrosshair(PLAYER* pp) {
    // The crosshair marks aim through the player's own eyes, so it is dropped in demos, in the
    // chase view and on the full map.
    if (!gs.Crosshair || DemoMode || CameraTestMode || (pp->Flags & PLF_VIEW_OUTSIDE) || dimensionmode == 6)
        return;
    rotatesprite(CrosshairX, CrosshairY, 65536, 0, CROSSHAIR_PIC, 10, 0,
                 ROTATE_SPRITE_SCREEN | ROTATE_SPRITE_CORNER, 0, 0, xdim - 1, ydim - 1);
}

void DrawCompass(PLAYER* pp) {
    if (!PanelUpdateMode || gs.BorderNum < 2 || pp != &Player[screenpeek]) return;
    std::int32_t a = pp->sop_remote ? 0 : pp->pang;
    // Rounds the angle to the nearest of 32 steps and starts four steps earlier (28 is -4 modulo
    // 32), so the heading lands on the fifth picture, one of the two brightest. Angle 512 is step
    // 8, the strip starts at 4, and 4 + 4 is 8 again. Near 2047 the masks wrap it round to step 0.
    std::int32_t start = (((a + 32) / 64) + 28) & 31;
    std::uint8_t flags = ROTATE_SPRITE_SCREEN | ROTATE_SPRITE_CORNER;
    // The keep flag makes the drawing permanent on the engine's pages. It is needed only once
    // after a flush, so the request is cleared here.
    if (RedrawCompass) {
        RedrawCompass = 0;
        flags |= ROTATE_SPRITE_KEEP;
    }
    for (int i = 0; i < 10; ++i)
        rotatesprite((140 + i * tilesizx[COMPASS_STEP_PIC]) << 16, 157 << 16, 65536, 0,
                     CompassPic[(start + i) & 31], CompassShade[i], 0, flags, 0, 0, xdim - 1, ydim - 1);
}

void SecretInfo(PLAYER* pp) {
    if (CommEnabled || numplayers > 1 || !gs.Stats) return;
    // Turns window pixels into the 320 x 200 coordinates of the panel text. At a width of 640 with
    // windowx1 at 30, x becomes 32 x 320 / 640 = 16.
    std::int32_t x = (windowx1 + 2) * 320 / xdim, y = (windowy1 + 10) * 200 / ydim;
    char text[40];
    std::snprintf(text, sizeof text, "Kills %d/%d", Player[0].Kills, TotalKillable);
    DisplayMiniBarSmString(pp, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 16, text);
    std::snprintf(text, sizeof text, "Secrets %d/%d", Player[0].secrets_found, LevelSecrets);
    DisplayMiniBarSmString(pp, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y + 10), 16, text);
}

void DrawMessageInput(PLAYER*) {
    if (!MessageInputMode) return;
    std::int8_t shade;
    CursorShade(&shade);
    // Centres the line anew as it grows: a width of 100 starts at 110 and puts the cursor at 212.
    // The cursor runs through seven pictures, changing every 8 clock units.
    std::int32_t w = MNU_MeasureSmallString(MessageInputString), x = (320 - w) / 2;
    minigametext(x, 142, MessageInputString, 0, ROTATE_SPRITE_SCREEN);
    rotatesprite((x + w + 2) << 16, 143 << 16, 20000, 0,
                 static_cast<std::int16_t>(MESSAGE_CURSOR + (totalclock / 8) % 7), shade, 0,
                 ROTATE_SPRITE_SCREEN, 0, 0, xdim - 1, ydim - 1);
}

void DrawConInput(PLAYER*) {
    if (!ConInputMode) return;
    std::int8_t shade;
    CursorShade(&shade);
    // Shows the same MessageInputString as DrawMessageInput, but from a fixed left edge, so only
    // the cursor moves while typing.
    std::int32_t w = MNU_MeasureSmallString(MessageInputString);
    MNU_DrawSmallString(30, 100, MessageInputString, 1, 17);
    rotatesprite((w + 31) << 16, 100 << 16, 65536, 0, CONSOLE_CURSOR, shade, 0, ROTATE_SPRITE_SCREEN, 0, 0,
                 xdim - 1, ydim - 1);
}

void DrawCheckKeys(PLAYER* pp) {
    if (Held(sc_F5) && !ShiftHeld() && !Held(sc_Alt) && !Held(sc_RightAlt) && !PauseKeySet) {
        // Clearing the key makes one press change the mode once, though this runs on every frame
        // while the key is down.
        KB_KeyDown[sc_F5] = 0;
        ResChange();
    }
    if (ResCheat) {
        ResCheat = 0;
        CheatResChange();
    }
    // An open console keeps the remaining keys for itself. The mode change above still works
    // there.
    if (ConPanel) return;
    if (!InputMode) ResizeView(pp);
    ScreenCaptureKeys();
}

void ResizeView(PLAYER* pp) {
    if (MenuInputMode || InputMode || HelpInputMode || ConPanel || ConInputMode || PauseKeySet) return;
    if (dimensionmode == 2 || dimensionmode == 5 || dimensionmode == 6) {
        // Each frame with the key held changes the zoom by a sixteenth: 768 becomes 720 or 816.
        // The lower limit of 48 also keeps the step at 3 or more, so integer division cannot bring
        // zooming to a halt.
        if (Held(sc_Minus) || Held(sc_kpad_Minus)) zoom = std::max(zoom - zoom / 16, MIN_ZOOM);
        if (Held(sc_Equals) || Held(sc_kpad_Plus)) zoom = std::min(zoom + zoom / 16, MAX_ZOOM);
        if (Held(sc_Escape)) {
            KB_KeyDown[sc_Escape] = 0;
            // Leaving the map also ends scrolling, so the next map opens centred on the view.
            // Clearing Escape keeps the same press from opening anything else.
            ScrollMode2D = 0;
            dimensionmode = 3;
            SetRedrawScreen(pp);
        }
        return;
    }
    for (int f : {gamefunc_Shrink_Screen, gamefunc_Enlarge_Screen}) {
        if (!BUTTON(f)) continue;
        CONTROL_ClearButton(f);
        // A larger border number means a smaller view, hence +1 for shrinking. The button is
        // cleared first so that one press moves one step.
        SetBorder(pp, gs.BorderNum + (f == gamefunc_Shrink_Screen ? 1 : -1));
        SetRedrawScreen(pp);
    }
}

void ResChange() {
    ClearPages();
    if (allowed_count < 0) BuildAllowedModes();
    // The cycle runs only while vidoption is 1. From any other video option the first valid mode
    // is taken, which brings the program into the cycle for the next press.
    if (vidoption == 1)
        NextMode(allowed_modes, allowed_count);
    else if (validmodecnt > 0)
        COVERsetgamemode(1, validmodexdim[0], validmodeydim[0]);
    // Cleared again because the new mode's pages may hold old contents outside the area the view
    // redraws.
    ClearPages();
    ModeSelected();
}

void CheatResChange() {
    if (vidoption == 1) {
        int all[256];
        bool listed = false;
        for (int i = 0; i < validmodecnt; ++i) {
            all[i] = i;
            listed = listed || (validmodexdim[i] == xdim && validmodeydim[i] == ydim);
        }
        // Steps through every valid mode, not just the F5 list. When the current size is not among
        // them the mode is left alone, whereas F5 would drop to 320x200.
        if (listed) NextMode(all, validmodecnt);
    } else if (validmodecnt > 0) {
        COVERsetgamemode(1, validmodexdim[0], validmodeydim[0]);
    }
    ModeSelected();
}

void ScreenCaptureKeys() {
    if (ConPanel || !Held(sc_F12)) return;
    KB_KeyDown[sc_F12] = 0;
    // The game is paused while the picture is written. The message comes after the capture, so it
    // does not appear in the picture. Shift asks for inverted colours.
    PauseAction();
    screencapture("qxcpxxxx.pcx", ShiftHeld() ? 1 : 0);
    ResumeAction();
    PutStringInfo(&Player[myconnectindex], "Screen Captured");
}

void COVERsetgamemode(std::int32_t mode, std::int32_t width, std::int32_t height) {
    // The request is recorded before the engine is asked, so these fields hold the wanted mode
    // even if the engine refuses it.
    ScreenMode = mode;
    ScreenWidth = width;
    ScreenHeight = height;
    setgamemode(static_cast<std::uint8_t>(mode), width, height);
}

void ScreenTileLock() {
    // The engine's cache may discard a block whose lock is below 200. 255 pins the picture in
    // memory, and the 199 set by ScreenTileUnLock lets it go again.
    walock[SCREEN_SAVE_TILE] = 255;
}

void ScreenTileUnLock() {
    walock[SCREEN_SAVE_TILE] = 199;
}

std::int16_t ScreenLoadSaveSetup(PLAYER*) {
    ScreenTileLock();
    // Memory is taken only when the tile has none, so repeated calls reuse it. The sizes are set
    // every time and must multiply to SAVE_PIC_BYTES: 100 x 160 = 16000.
    if (!waloff[SCREEN_SAVE_TILE])
        allocache(&waloff[SCREEN_SAVE_TILE], SAVE_PIC_BYTES, &walock[SCREEN_SAVE_TILE]);
    tilesizx[SCREEN_SAVE_TILE] = 100;
    tilesizy[SCREEN_SAVE_TILE] = 160;
    return SCREEN_SAVE_TILE;
}

std::int16_t ScreenSaveSetup(PLAYER* pp) {
    ScreenLoadSaveSetup(pp);
    setviewtotile(SCREEN_SAVE_TILE, 100, 160);
    // Raised only around the call, since it makes drawscreen stop before the page flip.
    // setviewback must follow, or later frames would be drawn into the tile. The tile is still
    // locked on return.
    ScreenSavePic = 1;
    drawscreen(&Player[myconnectindex]);
    ScreenSavePic = 0;
    setviewback();
    return SCREEN_SAVE_TILE;
}

SYM_CODE(PrintLocationInfo, PrintSpriteInfo, DrawCrosshair, DrawCompass, SecretInfo, DrawCheckKeys,
         ResizeView);
