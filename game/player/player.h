// The player records, their flag words, the start positions and the movement modes: the per-tic
// motion the modes share, run, crawl, jump and fall, and the body sprite with its animation.
#pragma once

#include "game/actors/actor.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"

#include <cstdint>

#define MOVEFIFOSIZE 256

struct PANEL_SPRITE;
struct SECTOR_OBJECT;
struct PLAYER;

// A player's first-person sprite list: a ring whose empty head points to itself.
struct PANEL_SPRITE_LIST {
    PANEL_SPRITE* Next;
    PANEL_SPRITE* Prev;
};

// The driver's own state while he drives remotely.
struct REMOTE_CONTROL {
    std::int16_t cursectnum, lastcursectnum, pang;
    std::int32_t xvect, yvect, oxvect, oyvect, slide_xvect, slide_yvect;
    std::int32_t posx, posy, posz;
    SECTOR_OBJECT* sop_control;
};

using PLAYER_ACTION = void (*)(PLAYER* pp);

struct PLAYER {
    std::int32_t posx, posy, posz;
    std::int32_t oposx, oposy, oposz;
    std::int16_t oang, ohoriz;
    std::int16_t last_head_sect;
    std::int32_t last_head_x, last_head_y;
    spritetype* remote_sprite;
    REMOTE_CONTROL remote;
    SECTOR_OBJECT* sop_remote;
    SECTOR_OBJECT* sop;
    std::int32_t jump_speed, z_speed;
    std::int32_t hiz, loz;
    std::int32_t ceiling_dist, floor_dist;
    sectortype* hi_sectp;
    sectortype* lo_sectp;
    spritetype* hi_sp;
    spritetype* lo_sp;
    spritetype* last_camera;
    std::int32_t chase_frac, orbit_frac;
    std::int32_t eye_x, eye_y, eye_z;
    std::int16_t eye_ang;
    std::int32_t xvect, yvect, oxvect, oyvect;
    std::int32_t friction;
    std::int32_t slide_xvect, slide_yvect;
    std::int32_t drive_angvel, drive_oangvel;
    std::int16_t chase_ang, orbit_ang, camera_hold;
    std::int16_t pang;
    std::int16_t cursectnum, lastcursectnum;
    std::int16_t turn_target;
    std::int32_t horizbase, horiz, horizoff;
    std::int16_t recoil_amt, recoil_speed, recoil_ndx, recoil_pitch;
    std::int32_t premove_x, premove_y, premove_z;
    std::int32_t RevolveX, RevolveY;
    std::int16_t RevolveDeltaAng, RevolveAng;
    std::int16_t PlayerSprite, PlayerUnderSprite;
    spritetype* SpriteP;
    spritetype* UnderSpriteP;
    std::int16_t pnum;
    std::int16_t ladder_sect, ladder_ang;
    std::int32_t ladder_x, ladder_y;
    std::int16_t jump_count;
    std::int16_t WadeDepth;
    std::int16_t bob_height, bob_height_ndx, bob_ndx;
    std::int32_t bob_offset;
    INPUT_PACKET input;
    // The network part.
    INPUT_PACKET InputRing[MOVEFIFOSIZE];
    std::int32_t InputCount; // packets stored in InputRing so far
    std::int32_t MinLag;
    std::int32_t SyncCount;
    std::int16_t ReadyCount;
    PLAYER_ACTION DoPlayerAction;
    std::uint32_t Flags, Flags2;
    std::uint32_t KeyPressFlags; // one bit per input bit: released since it last acted
    SECTOR_OBJECT* sop_control;
    SECTOR_OBJECT* sop_riding;
    PANEL_SPRITE_LIST PanelSpriteList;
    std::uint8_t KeyOwned[8];
    std::int16_t WpnWord;
    std::int32_t WpnLong;
    std::uint32_t WpnFlags;
    std::uint32_t WpnTaken; // weapons taken from the map this level
    std::int16_t WpnAmmo[14];
    PANEL_SPRITE* CurWpn;
    PANEL_SPRITE* Wpn[14];
    PANEL_SPRITE* Chops;
    std::uint8_t WpnModes[4];
    std::uint8_t WpnMelee;
    std::int16_t InvCurrent, InvBarTics;
    PANEL_SPRITE* InvSprite[7];
    PANEL_SPRITE* InvSelectBox;
    std::int16_t InvTics[7], InvPercent[7];
    std::uint8_t InvAmount[7], InvActive[7];
    std::int16_t DiveTics, DiveDamageTics;
    std::int16_t DeathType;
    std::int16_t Kills, Killer;
    std::int16_t KilledPlayer[8];
    std::int16_t secrets_found;
    std::int16_t Armor, MaxHealth;
    char PlayerName[NET_NAME_SIZE];
    std::uint8_t ShellToggle[2];
    std::uint8_t ColorNum;
    std::int16_t FadeTics, FadeAmt;
    std::uint8_t night_vision_on, FlashColor;
    std::uint8_t temp_pal[768];
    std::uint8_t IsBot;
    std::int16_t BotWeaponNum; // a bot's weapon, for the fighting distance
    std::int16_t FootprintsLeft;
    std::uint8_t Talking;
    std::int32_t TalkSound, TalkVoice;
    std::uint8_t WpnState[5];
    std::uint8_t BloodyWeapon;
    std::uint8_t FistMove; // 3: the fist guards
    std::int32_t WpnState2Long;
    std::uint8_t WpnState2Bytes[3];
    std::int16_t WpnState2Word;
    std::uint8_t WpnState2Byte;
    std::uint8_t BunnyMode;
    std::int16_t HitBy;
    std::int16_t ReverbLevel;
    std::int32_t NetVersion;
};

// PLAYER_FLAG bits of Flags.
constexpr std::uint32_t PLF_DEAD = 0x2, PLF_AUTO_AIM = 0x200, PLF_RUN_LOCK = 0x100000,
                        PLF_VIEW_OUTSIDE = 0x4000000, PLF_MOUSE_AIM = 0x40000000;
constexpr std::uint32_t PLF_JUMPING = 0x4, PLF_FALLING = 0x8, PLF_CROUCH_LOCK = 0x10, PLF_HORIZON_HELD = 0x20,
                        PLF_RECENTRE = 0x40, PLF_MOVED = 0x80, PLF_REVOLVE_SET = 0x100, PLF_RECOIL = 0x400,
                        PLF_FLYING = 0x800, PLF_WEAPON_RETRACT = 0x1000, PLF_CRAWLING = 0x4000,
                        PLF_CLIMBING = 0x8000, PLF_UNDER_WATER = 0x20000, PLF_IN_LAVA = 0x40000,
                        PLF_TWO_UZIS = 0x80000, PLF_TURNING_AROUND = 0x200000, PLF_HEAD_FLYING = 0x400000,
                        PLF_HEAD_HURLED = 0x800000, PLF_NO_CLIP = 0x1000000,
                        PLF_VIEW_FROM_CAMERA = 0x10000000, PLF_WEAPON_DOWN = 0x80000000;
constexpr std::uint32_t PF2_TELEPORTED = 0x1;

// INPUT_BITS the movement reads. SK_FLY is set by the sampler from the fly key (god mode only), so the
// tic never reads the local keyboard.
constexpr std::uint32_t SK_CENTER_VIEW = 1u << 8, SK_LOOK_DOWN = 1u << 13, SK_CRAWL_LOCK = 1u << 14,
                        SK_RUN = 1u << 16, SK_OPERATE = 1u << 18, SK_JUMP = 1u << 19, SK_CRAWL = 1u << 20,
                        SK_AIM_UP = 1u << 21, SK_AIM_DOWN = 1u << 22, SK_TURN_180 = 1u << 25,
                        SK_FLY = 1u << 28;

// Eye heights above the floor.
constexpr std::int32_t PLAYER_HEIGHT = 0x3a00, PLAYER_CRAWL_HEIGHT = 0x2400, PLAYER_DIVE_HEIGHT = 0x1a00;

extern PLAYER Player[MAX_QX_PLAYERS + 1];
extern std::uint8_t SpawnPositionUsed[MAX_QX_PLAYERS + 1];
extern std::int32_t ChopTics;
extern std::uint8_t PlayerGravity;
extern USER puser[MAX_QX_PLAYERS];

// Makes a player's first-person sprite list empty.
void InitPanelSpriteList(PLAYER* pp);

// Level start.
void InitAllPlayers();
void InitMultiPlayerInfo();
void PlayerSpawnPosition(PLAYER* pp);
std::int16_t SearchSpawnPosition(PLAYER* pp);

// Around the movement in the tic step.
void MoveSkipSavePos();
void UpdateScrollingMessages();
void ChopsCheck(PLAYER* pp);
void DoPlayerAction(PLAYER* pp);
void PlayerGlobal(PLAYER* pp);
// Crushing: the player loses all his health; killer is a sprite or -1.
void PlayerCrushed(PLAYER* pp, std::int16_t killer);

// The movement core.
void DoPlayerMove(PLAYER* pp);
void DoPlayerSlide(PLAYER* pp);
void PlayerCheckValidMove(PLAYER* pp);
void DoPlayerZrange(PLAYER* pp);
void DoPlayerSetWadeDepth(PLAYER* pp);
void DoPlayerHeight(PLAYER* pp);
void DoPlayerCrawlHeight(PLAYER* pp);
void DoPlayerTurn(PLAYER* pp);
void SlipSlope(PLAYER* pp);
void PlayerAutoLook(PLAYER* pp);
void DoPlayerHorizon(PLAYER* pp);
void DoPlayerBob(PLAYER* pp);
void DoPlayerBeginRecoil(PLAYER* pp, std::int16_t amount);
void DoPlayerSpriteBob(PLAYER* pp, std::int16_t height, std::int16_t amount, std::int16_t shift);
void UpdatePlayerSprite(PLAYER* pp);
void DoPlayerSectorUpdatePreMove(PLAYER* pp);
void DoPlayerSectorUpdatePostMove(PLAYER* pp);
void PlayerSectorBound(PLAYER* pp, std::int32_t margin);
void DoPlayerResetMovement(PLAYER* pp);
void DoPlayerWarpTeleporter(PLAYER* pp);
void DoPlayerTeleportPause(PLAYER* pp);
void DoSpawnTeleporterEffect(spritetype* sp);
void DoSpawnTeleporterEffectPlace(spritetype* sp);
// The free-scrolling overhead map's centre, moved by the local controls (input sampling, not the tic).
void MoveScrollMode2D(PLAYER* pp);
std::int16_t GetDeltaAngle(std::int16_t a, std::int16_t b);

// The ground modes.
void DoPlayerBeginRun(PLAYER* pp);
void DoPlayerRun(PLAYER* pp);
void DoPlayerBeginCrawl(PLAYER* pp);
void DoPlayerCrawl(PLAYER* pp);
void DoPlayerBeginJump(PLAYER* pp);
void DoPlayerJump(PLAYER* pp);
void DoPlayerBeginForceJump(PLAYER* pp);
void DoPlayerForceJump(PLAYER* pp);
void DoPlayerBeginFall(PLAYER* pp);
void DoPlayerFall(PLAYER* pp);
void DoPlayerBeginClimb(PLAYER* pp);
bool DoPlayerWadeSuperJump(PLAYER* pp);
bool DoPlayerTestCrawl(PLAYER* pp);
bool PlayerFallTest(PLAYER* pp, std::int32_t player_height);
bool PlayerFlyKey(PLAYER* pp);
void StackedWaterSplash(PLAYER* pp);
spritetype* FindNearSprite(spritetype* sp, std::int16_t stat);

// The body sprite.
extern ACTOR_ACTION_SET PlayerNinjaActionSet;
extern STATE_GROUP sg_PlayerDeath, sg_PlayerNinjaStand, sg_PlayerNinjaRun, sg_PlayerNinjaCrawl,
    sg_PlayerNinjaJump, sg_PlayerNinjaFall, sg_PlayerNinjaClimb, sg_PlayerNinjaSwim, sg_PlayerNinjaSword,
    sg_PlayerNinjaPunch, sg_PlayerNinjaThrow, sg_PlayerNinjaFly, sg_PlayerHeadFly, sg_PlayerHead,
    sg_PlayerHeadHurl;
void InitAllPlayerSprites();
void InitPlayerSprite(PLAYER* pp);
void PlayerGameReset(PLAYER* pp);
void PlayerLevelReset(PLAYER* pp);
void PlayerDeathReset(PLAYER* pp);
void PlayerPanelSetup();
void PlayerStateControl(std::int16_t SpriteNum);
void DoPlayerSpriteThrow(PLAYER* pp);
int DoPlayerSpriteReset(std::int16_t SpriteNum);
int DoFootPrints(std::int16_t SpriteNum);
void PlayerSpriteLoadLevel(std::int16_t SpriteNum);
void SpawnPlayerUnderSprite(PLAYER* pp);
void UpdatePlayerUnderSprite(PLAYER* pp);
// A sprite's top and bottom z, for a centred sprite from its picture's height and y offset.
std::int32_t SpriteTopZ(const spritetype* sp);
std::int32_t SpriteBottomZ(const spritetype* sp);

// The water, ladder and flying modes; the body sprite is placed by which of them runs.
void DoPlayerWade(PLAYER* pp);
void DoPlayerDive(PLAYER* pp);
void DoPlayerFly(PLAYER* pp);
void DoPlayerBeginWade(PLAYER* pp);
void DoPlayerBeginDiveNoWarp(PLAYER* pp);
void DoPlayerBeginFly(PLAYER* pp);
void DoPlayerClimb(PLAYER* pp);
void DoPlayerStopDiveNoWarp(PLAYER* pp);
void DoPlayerCurrent(PLAYER* pp);
bool PlayerOnLadder(PLAYER* pp);
bool PlayerCanDiveNoWarp(PLAYER* pp);
bool DoPlayerTestPlaxDeath(PLAYER* pp);
bool PlayerInDiveArea(PLAYER* pp);
bool PlayerCanDive(PLAYER* pp);
void DoPlayerBeginDive(PLAYER* pp);
// Surfacing through a dive pair; false when the map's pair refuses it (the diver stays under).
bool DoPlayerStopDive(PLAYER* pp);
// The warps of a dive pair; false, with a message and nothing moved, when the map lacks the pair's
// markers or the point lies in more than two sectors.
bool DoPlayerWarpToUnderwater(PLAYER* pp);
bool DoPlayerWarpToSurface(PLAYER* pp);
// The sectors holding (x, y): over and under in, the upper and the lower (-1 for none) out; the number
// found. Exits the program with a message when no sector holds the point.
std::int16_t GetOverlapSector(std::int32_t x, std::int32_t y, std::int16_t* over, std::int16_t* under);
std::int16_t GetOverlapSector2(std::int32_t x, std::int32_t y, std::int16_t* over, std::int16_t* under);
void DoPlayerDiveMeter(PLAYER* pp);
void DoPlayerDivePalette(PLAYER* pp);
// Ends a screen tint (diving, night vision): the base palette and shade table with the brightness.
void RemoveTint(PLAYER* pp);
// Driving sector objects: getting in (in place, or by remote control from the marker in
// remote_sprite), the operate routines run as DoPlayerAction, and getting out.
void DoPlayerBeginOperate(PLAYER* pp);
void DoPlayerBeginRemoteOperate(PLAYER* pp, SECTOR_OBJECT* sop);
void DoPlayerStopOperate(PLAYER* pp);
void DoPlayerOperateTurret(PLAYER* pp);
void DoPlayerOperateTank(PLAYER* pp);
void DoPlayerOperateBoat(PLAYER* pp);
// The object's match on getting in (starting) and out.
void DoPlayerOperateMatch(PLAYER* pp, bool starting);
// The engine sounds of the sound spots in a sector: 1 idling, 2 moving.
void PlaySOsound(std::int16_t sectnum, std::int16_t sound_type);
void StopSOsound(std::int16_t sectnum);
void DoTankTreads(PLAYER* pp);
// What the driven object's rectangle (corners x, y) drives over is broken, pushed or crushed.
void DriveCrush(PLAYER* pp, const std::int32_t* x, const std::int32_t* y);

// The tic counters that spread work over 2, 4 and 8 tics.
extern std::int16_t MoveSkip2, MoveSkip4, MoveSkip8;

// DEATH_TYPE, the value of DeathType: which death routine runs.
constexpr std::int16_t PLAYER_DEATH_FLIP = 0, PLAYER_DEATH_CRUMBLE = 1, PLAYER_DEATH_EXPLODE = 2,
                       PLAYER_DEATH_RIPPER = 3, PLAYER_DEATH_SQUISH = 4, PLAYER_DEATH_DROWN = 5;
extern PLAYER_ACTION PlayerDeathActions[6];
// A player's death begins: the death routine takes over his movement.
void DoPlayerBeginDie(PLAYER* pp);
void DoPlayerDeathFlip(PLAYER* pp);
void DoPlayerDeathCrumble(PLAYER* pp);
void DoPlayerDeathExplode(PLAYER* pp);
void DoPlayerDeathDrown(PLAYER* pp);
void DoPlayerDeathJump(PLAYER* pp);
void DoPlayerDeathFall(PLAYER* pp);
// Moves horiz toward target by speed; true when it is there.
bool DoPlayerDeathHoriz(PLAYER* pp, std::int16_t target, std::int16_t speed);
void DoPlayerDeathZrange(PLAYER* pp);
void DoPlayerDeathFollowKiller(PLAYER* pp);
void DoPlayerDeathHurl(PLAYER* pp);
void DoPlayerDeathCheckKick(PLAYER* pp);
void DoPlayerDeathMoveHead(PLAYER* pp);
void DoPlayerDeathBounce(PLAYER* pp);
// The respawn key (input bit 31).
void DoPlayerDeathCheckKeys(PLAYER* pp);
// One obituary, made on the killer's machine (the local generator picks the format).
const char* KilledPlayerMessage(PLAYER* victim, PLAYER* killer);
// Counts the kill and sends the obituary (a suicide when victim is killer).
void DoPlayerDeathMessage(PLAYER* victim, PLAYER* killer);

// Auto-aim candidates of the last DoPickTarget, best first.
struct TARGET_SORT {
    std::int16_t sprite; // -1 in the first entry when the list is empty
    std::int16_t dang;   // 0..1024 off the shooter's facing
    std::int32_t dist;
    std::int32_t weight; // larger is better
};
constexpr std::int16_t MAX_TARGET_SORT = 16;
extern TARGET_SORT TargetSort[MAX_TARGET_SORT];
extern std::int16_t TargetSortCount;
std::int32_t CompareTarget(const TARGET_SORT& a, const TARGET_SORT& b);
// The best visible player or enemy within max_angle of the shooter's facing and 40000 units; -1 for
// none. skip 1 passes over missile-locked targets, 2 takes any damageable sprite, dead players too.
std::int16_t DoPickTarget(spritetype* sp, std::uint32_t max_angle, std::uint8_t skip);
