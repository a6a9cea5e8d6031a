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

// The overhead map's zoom.
extern std::int32_t zoom;
void BackView(std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum, std::int16_t* ang,
              std::int32_t horiz);
void CameraView(const PLAYER* pp, std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum,
                std::int16_t* ang, std::int32_t* horiz);
void drawoverheadmap(std::int32_t x, std::int32_t y, std::int32_t zoom, std::int16_t ang);
void PrintLocationInfo(PLAYER* pp);
void PrintSpriteInfo(PLAYER* pp);
void DrawCrosshair(PLAYER* pp);
void DrawConInput(PLAYER* pp);
void DrawMessageInput(PLAYER* pp);
void DrawCompass(PLAYER* pp);
void SecretInfo(PLAYER* pp);
void DrawCheckKeys(PLAYER* pp);
