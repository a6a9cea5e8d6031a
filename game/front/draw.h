// Drawing one frame of play: the camera between the last two tics, the rooms and their sprites as
// the view sees them, the panel and the heads-up display, and the page flip.
#pragma once

#include "engine/build.h"

#include <cstdint>

struct PLAYER;
struct USER;

extern std::int32_t smoothratio;
extern std::uint8_t DrawScreen, RedrawCompass, FAF_DebugView;
extern std::int32_t OverlapDraw;
extern std::int16_t ScreenSavePic;

// The frame.
void drawscreen(PLAYER* pp);
void PreDraw(PLAYER* pp);
void PostDraw();
void FAF_DrawRooms(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang, std::int32_t horiz,
                   std::int16_t sectnum);
void PreDrawStackedWater();
std::int16_t ConnectCopySprite(const spritetype* tsp);
std::int16_t CopySprite(const spritetype* tsp, std::int16_t newsector);

// The interpolation fraction (0..65536) of a frame drawn at clock, the last tic at oclock.
std::int32_t SmoothRatio(std::int32_t clock, std::int32_t oclock);
// The interpolated camera of a frame (the in-between position of the last two tics).
struct VIEW_POS {
    std::int32_t x, y, z;
    std::int16_t ang;
    std::int32_t horiz;
};
VIEW_POS InterpolatedView(const PLAYER* camera, std::int32_t fraction);

// Per-sprite view adjustment of the engine's collected sprites.
void analyzesprites(std::int32_t viewx, std::int32_t viewy, std::int32_t viewz, bool mirror);
void post_analyzesprites();
spritetype* get_tsprite(std::int16_t SpriteNum);
int GetRotation(std::int16_t tSpriteNum, std::int32_t viewx, std::int32_t viewy);
int SetActorRotation(std::int16_t tSpriteNum, std::int32_t viewx, std::int32_t viewy);
void DoShadows(spritetype* tsp, std::int32_t viewz);
std::int32_t DoShadowFindGroundPoint(spritetype* sp);
void DoMotionBlur(spritetype* tsp);
void DoStarView(spritetype* tsp, USER* u, std::int32_t viewz);
void WarpCopySprite();
void ShadeSprite(spritetype* tsp);
void SetVoxelSprite(spritetype* sp, std::int16_t pic);
void SpriteSortList2D(std::int32_t tx, std::int32_t ty);

// ---- Cameras (draw_cameras.cpp): the chase view behind Player[screenpeek], the demo cameras.
void BackView(std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum, std::int16_t* ang,
              std::int32_t horiz);
void CircleCamera(std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum, std::int16_t* ang,
                  std::int32_t horiz);
void CameraView(PLAYER* pp, std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum,
                std::int16_t* ang, std::int32_t* horiz);

// ---- Heads-up overlays, view keys and the saved-game picture (draw_hud.cpp)
// The overhead map's zoom: 48 to 4096, larger is closer.
extern std::int32_t zoom;
// 1 shows the frame rate, 2 also the position; 1 shows the aimed-at sprite, 2 also its position.
extern std::uint8_t LocationInfo, SpriteInfo;
extern std::uint8_t ResCheat; // set by the resolution cheat
// The sprite PrintSpriteInfo marks for this frame (palette 14), or -1: kept here, not in its hitag.
extern std::int16_t MarkedTarget;
void PrintLocationInfo(PLAYER* pp);
void PrintSpriteInfo(PLAYER* pp);
void DrawCrosshair(PLAYER* pp);
void DrawConInput(PLAYER* pp);
void DrawMessageInput(PLAYER* pp);
void DrawCompass(PLAYER* pp);
void SecretInfo(PLAYER* pp);
void DrawCheckKeys(PLAYER* pp);
void ResizeView(PLAYER* pp);
void ResChange();
void CheatResChange();
void ScreenCaptureKeys();
void COVERsetgamemode(std::int32_t mode, std::int32_t width, std::int32_t height);
// The saved-game picture: tile 6017, 100 x 160 (drawn transposed), 16000 bytes.
constexpr std::int16_t SCREEN_SAVE_TILE = 6017;
void ScreenTileLock();
void ScreenTileUnLock();
std::int16_t ScreenLoadSaveSetup(PLAYER* pp);
std::int16_t ScreenSaveSetup(PLAYER* pp);
