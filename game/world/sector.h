// Sector and wall tag set-up, value animations and the per-tic sector step; the level set-up and
// tear-down entries the level life cycle calls in a fixed order.
#pragma once

#include "game/actors/user.h"

#include <cstdint>

struct PLAYER;

// ---- Sine-wave walls and floors, springboards
#define MAX_SINE_WALL 10
#define MAX_SINE_WALL_POINTS 64
#define MAX_SINE_WAVE 6
#define MAX_SINE_WAVE_SECTORS 21
#define MAX_SPRING_BOARD 20

#pragma pack(push, 1)
struct SINE_WALL {
    std::int32_t orig, range;
    std::int16_t wall, sintable_ndx, speed_shift, type;
};
struct SINE_WAVE_FLOOR {
    std::int32_t floor_origz, ceiling_origz, range;
    std::int16_t sector, sintable_ndx, speed_shift;
    std::uint8_t flags;
};
#pragma pack(pop)
struct SPRING_BOARD {
    std::int16_t sector, timer;
};

extern SINE_WALL SineWall[MAX_SINE_WALL][MAX_SINE_WALL_POINTS];
extern SINE_WAVE_FLOOR SineWaveFloor[MAX_SINE_WAVE][MAX_SINE_WAVE_SECTORS];
extern SPRING_BOARD SpringBoard[MAX_SPRING_BOARD];
extern std::int32_t x_min_bound, y_min_bound, x_max_bound, y_max_bound;
extern std::int16_t LevelSecrets;

// ---- Set-up
void SectorSetup();
void WallSetup();
void WallSetupDontMove();
void SetSectorWallBits(std::int16_t sectnum, std::int16_t bits, bool set_sectwall, bool set_nextwall);
void SectorLiquidSet(std::int16_t sectnum);
void SectorMidPoint(std::int16_t sectnum, std::int32_t* xmid, std::int32_t* ymid, std::int32_t* zmid);
std::int16_t FindNextSectorByTag(std::int16_t sectnum, std::int16_t tag);
std::int16_t FindSectorByTag(std::int32_t x, std::int32_t y, std::int16_t tag);
std::int16_t FindSectorByTag_Wall(std::int16_t wallnum, std::int16_t tag);
std::int16_t FindSectorByTag_Sprite(std::int16_t SpriteNum, std::int16_t tag);
std::int16_t FindSectorMidByTag(std::int16_t sectnum, std::int16_t tag);
std::int32_t SectorDistance(std::int16_t sect1, std::int16_t sect2);
std::int32_t SectorDistanceByMid(std::int16_t sect1, std::int16_t sect2);
// Refuses a level whose tags break one of the world's limits: the program ends with the message.
[[noreturn]] void WorldLevelError(const char* format, ...);

// ---- Value animations
#define MAXANIM 256
struct ANIM;
using ANIM_CALLBACKp = void (*)(ANIM* ap, void* data);
struct ANIM {
    std::int32_t* addr;
    std::int32_t goal;
    std::int32_t speed; // 8 fraction bits
    std::int16_t speed_change;
    ANIM_CALLBACKp callback;
    void* callback_data;
};
extern ANIM Anim[MAXANIM];
extern std::int16_t AnimCnt;

void DoAnim(std::int32_t numtics);
// The slot of the new animation, or -1 when every slot is taken.
std::int16_t AnimSet(std::int32_t* animptr, std::int32_t thegoal, std::int32_t thevel);
std::int16_t AnimSetCallback(std::int16_t anim_ndx, ANIM_CALLBACKp call, void* data);
std::int16_t AnimSetVelAdj(std::int16_t anim_ndx, std::int16_t vel_adj);
std::int16_t AnimGetGoal(std::int32_t* animptr);
void AnimDelete(std::int32_t* animptr);
void AnimClear();

// ---- The per-tic sector step
void DoSector();
void DoPanning();
void DoSineWaveFloor();
void DoSineWaveWall();
void DoSpringBoardDown();
void initlava();
void movelava();

// ---- Operating: the player's use action, switches and trip triggers
#define MAX_NEAR_TAG_INFO 16
constexpr std::int16_t NTAG_SEARCH_LO_HI = 3;
struct NEAR_TAG_INFO {
    std::int32_t dist; // below 0 ends a list
    std::int16_t sector, wall, sprite;
};
extern std::int16_t nti_cnt;

void PlayerOperateEnv(PLAYER* pp);
int OperateSprite(std::int16_t SpriteNum, bool player_is_operating);
int OperateSector(std::int16_t sectnum, bool player_is_operating);
int OperateWall(std::int16_t wallnum, bool player_is_operating);
int ShootableSwitch(std::int16_t SpriteNum);
// 999 asks the state (0 off, 1 on); 0 or 1 sets it; -1 toggles. The switch's state after the call.
std::int16_t AnimateSwitch(spritetype* sp, std::int16_t state);
bool ComboSwitchTest(std::int16_t combo_type, std::int16_t match);
void OperateTripTrigger(PLAYER* pp);
void OperateContinuousTrigger(PLAYER* pp);
bool NearThings(PLAYER* pp);
void NearTagList(NEAR_TAG_INFO* list, PLAYER* pp, std::int32_t z, std::int32_t dist, std::int16_t type,
                 std::int16_t count);
void BuildNearTagList(NEAR_TAG_INFO* list, std::int32_t size, PLAYER* pp, std::int32_t z, std::int32_t dist,
                      std::int16_t type, std::int16_t count);
void PlayerTakeSectorDamage(PLAYER* pp);

// ---- The match broadcast and the matchable markers
void DoMatchEverything(PLAYER* pp, std::int16_t match, std::int16_t state);
void DoSoundSpotMatch(std::int16_t match, std::int16_t sound_num);
void DoSoundSpotStopSound(std::int16_t match);
void DoStopSoundSpotMatch(std::int16_t match);
std::int16_t DoSpawnActorTrigger(std::int16_t match);
bool SearchExplodeSectorMatch(std::int16_t match);
void KillMatchingCrackSprites(std::int16_t match);
void DoExplodeSector(std::int16_t match);
void SectorExp(std::int16_t SpriteNum, std::int16_t sectnum, std::int16_t orig_ang, std::int32_t zh);
int WeaponExplodeSectorInRange(std::int16_t weapon);
void DoSpawnSpotsForKill(std::int16_t match);
void DoSpawnSpotsForDamage(std::int16_t match);
int DoSpawnSpot(std::int16_t SpriteNum);
void DoTrapReset(std::int16_t match);
void DoTrapMatch(std::int16_t match);
void DoChangorMatch(std::int16_t match);
void DoDeleteSpriteMatch(std::int16_t match);

// Level lighting entries (light.h) the life cycle reaches through this header.
void InitLighting();

// Stars stuck in walls picked up by use; true when one was taken.
bool DoPlayerGrabStar(PLAYER* pp);
