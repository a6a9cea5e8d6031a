// The weapons' services the game frame and the front end call.
#pragma once

#include "game/actors/state.h"
#include "game/weapons/panel.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct STATE;
struct BREAK_INFO;

// Values only the console's tweak command writes; nothing reads them.
extern std::int16_t ADJUST;
extern std::int32_t ADJUSTV;

// Empties the six decal queues.
void QueueReset();

// The throwing star's state lists and their length: seen from far above or below a star shows the
// same state number of the seen-from-below lists.
extern STATE s_Star[], s_StarStuck[], s_StarDown[], s_StarDownStuck[];
extern const std::int16_t StarStateCount;

struct PLAYER;
struct spritetype;

std::int16_t SpawnSectorExp(std::int16_t Weapon);
int SpawnShrap(std::int16_t ParentNum, std::int16_t Secondary);
// TRUE when a trigger sprite (lotag 257) fired its match for the weapon; WeaponNum -1 takes the
// weapon's own.
int MissileHitMatch(std::int16_t Weapon, std::int16_t WeaponNum, std::int16_t hit_sprite);
void SpriteQueueDelete(std::int16_t SpriteNum);
void InitBloodSpray(std::int16_t SpriteNum, bool dogib, std::int16_t velocity);
// Counts a killed enemy for the single-player statistics: always the first player's, none in
// deathmatch.
void UpdateSinglePlayKills(std::int16_t SpriteNum);
// A footprint under the sprite; blood under a dying body (an animator).
int QueueFootPrint(std::int16_t SpriteNum);
// The kind of the next footprints: 0 wet (after water), 1 bloody.
extern std::int16_t FootMode;
// A copy of a dead player's body stays in the level; the given sprite, or -1.
int QueueLoKeshs(std::int16_t SpriteNum);
int QueueFloorBlood(std::int16_t SpriteNum);
// Moves a sprite from a surface sector to its paired under-water sector; false when there is none.
bool SpriteWarpToUnderwater(std::int16_t SpriteNum);
// The teleport flash's states.
extern STATE s_TeleportEffect[];

// The action of a lava eruption marker.
int DoLavaErupt(std::int16_t SpriteNum);
// Removes the sprite at its next state step.
int SetSuicide(std::int16_t SpriteNum);
int DoSuicide(std::int16_t SpriteNum);
extern STATE s_Suicide[];
// True unless the row is tough and the weapon (its actor's ID) is not one that breaks tough things.
bool CheckBreakToughness(const BREAK_INFO* break_info, std::int16_t ID);
// Flames burst from a breaking sprite.
void SpawnBreakFlames(std::int16_t SpriteNum);
// The floor (sector or floor sprite) under the sprite, into its record.
int DoFindGroundPoint(std::int16_t SpriteNum);
// The floor under the sprite into its record's loz, lo_sp and lo_sectp.
int DoFindGround(std::int16_t SpriteNum);
int InitFlashBomb(std::int16_t SpriteNum);
// Tests watch the calls of the stand-ins that throw debris, flames, remove actors and fire the
// vehicles' weapons: the routine's name and its sprite. Null in play.
extern void (*weapon_stand_in_watch)(const char* routine, std::int16_t SpriteNum);

// ---- The damage model
struct SECTOR_OBJECT;
// The status lists whose sprites can be harmed, stuck mines (list 8) last; and those whose
// breakable sprites a blast breaks.
extern const std::int16_t StatDamageList[20];
extern const std::int16_t StatBreakList[4];
// Applies the harm of a weapon sprite, by its identity (its record's ID), to a victim. Returns 0.
int DoDamage(std::int16_t SpriteNum, std::int16_t Weapon);
// The (negative) damage of a table row at the victim's distance from the weapon.
std::int32_t GetDamage(std::int16_t SpriteNum, std::int16_t Weapon, std::int16_t DamageNdx);
// Whether the game type's rules let this weapon hurt the player.
bool PlayerTakeDamage(PLAYER* pp, std::int16_t Weapon);
// True when the player has just died; Weapon -1 for deaths without one.
bool PlayerCheckDeath(PLAYER* pp, std::int16_t Weapon);
bool PlayerDamageSlide(PLAYER* pp, std::int16_t damage, std::int16_t ang);
bool ActorHealth(std::int16_t SpriteNum, std::int16_t amt);
bool ActorPain(std::int16_t SpriteNum);
bool ActorPainPlasma(std::int16_t SpriteNum);
int ActorStdMissile(std::int16_t SpriteNum, std::int16_t Weapon);
bool ActorDamageSlide(std::int16_t SpriteNum, std::int16_t damage, std::int16_t ang);
// FALSE while the actor still has health; else its death by the killer's kind.
bool ActorChooseDeath(std::int16_t SpriteNum, std::int16_t Weapon);
bool SopDamage(SECTOR_OBJECT* sop, std::int16_t amt);
bool SopCheckKill(SECTOR_OBJECT* sop);
void StarBlood(std::int16_t SpriteNum, std::int16_t Weapon);
void DoRipperGrow(std::int16_t SpriteNum);
// The noun of the weapon that killed a player, for obituaries.
const char* DeathString(std::int16_t SpriteNum);

// ---- Hit resolution and area damage
// TRUE when the hit in the weapon's ret was dealt with.
bool WeaponMoveHit(std::int16_t SpriteNum);
bool VehicleMoveHit(std::int16_t SpriteNum);
int DoExpDamageTest(std::int16_t Weapon);
int DoDamageTest(std::int16_t Weapon);
int DoFlamesDamageTest(std::int16_t Weapon);
int DoHitscanDamage(std::int16_t Weapon, std::int16_t hit_sprite);
int DoMineExpMine(std::int16_t Weapon);
void TraverseBreakableWalls(std::int16_t start_sect, std::int32_t x, std::int32_t y, std::int32_t z,
                            std::int16_t ang, std::int32_t radius);

// ---- Auto-aim
std::int16_t WeaponAutoAim(spritetype* sp, std::int16_t Missile, std::int16_t ang, bool test);
std::int16_t WeaponAutoAimZvel(spritetype* sp, std::int16_t Missile, std::int32_t* zvel, std::int16_t ang,
                               bool test);
std::int16_t WeaponAutoAimHitscan(spritetype* sp, std::int32_t* z, std::int16_t* ang, bool test);
std::int16_t AimHitscanToTarget(spritetype* sp, std::int32_t* z, std::int16_t* ang, std::int32_t z_ratio);
std::int32_t WeaponHitscanShootFeet(spritetype* sp, spritetype* hp, std::int32_t* zvect);

// ---- Effects the damage model starts
// Blood drops from a wounded victim; 0 for the kinds that never bleed.
int SpawnBlood(std::int16_t SpriteNum, std::int16_t Weapon, std::int16_t hitang, std::int32_t hitx,
               std::int32_t hity, std::int32_t hitz);
int SpawnMineExp(std::int16_t Weapon);
int SpawnFireballFlames(std::int16_t SpriteNum, std::int16_t enemy);
int SpawnBunnyExp(std::int16_t Weapon);
int SpawnNuclearExp(std::int16_t Weapon);
int SpawnBoltExp(std::int16_t Weapon);
int SpawnTracerExp(std::int16_t Weapon);
int SpawnGoroFireballExp(std::int16_t Weapon);
int SpawnMidSplash(std::int16_t SpriteNum);
int SpawnSplash(std::int16_t SpriteNum);
// A rising bubble at the sprite; the bubble's sprite or -1.
std::int16_t SpawnBubble(std::int16_t SpriteNum);
// The thrown items of the inventory.
void PlayerInitChemBomb(PLAYER* pp);
void PlayerInitFlashBomb(PLAYER* pp);
void PlayerInitCaltrops(PLAYER* pp);
// A fountain of blood from the victim's feet; the weapon may be null.
int InitPlasmaFountain(spritetype* wp, spritetype* sp);

// The sector objects' weapons: a vehicle's smoke spots, blades and turret guns; an automatic turret
// fires all its shoot points at once.
int SpawnVehicleSmoke(std::int16_t SpriteNum);
int InitTurretMgun(SECTOR_OBJECT* sop);

// ---- Water crossing, splashes, bubbles and smoke (weapon_water.cpp)
// Move a point, or a sprite and its record, through its sector's dive link; false when there is none.
bool WarpToUnderwater(std::int16_t* sectnum, std::int32_t* x, std::int32_t* y, std::int32_t* z);
bool WarpToSurface(std::int16_t* sectnum, std::int32_t* x, std::int32_t* y, std::int32_t* z);
bool SpriteWarpToSurface(std::int16_t SpriteNum);
// True when the missile was carried across a water plane (its ret is then 0).
bool MissileHitDiveArea(std::int16_t SpriteNum);
int SpawnSplashXY(std::int32_t hitx, std::int32_t hity, std::int32_t hitz, std::int16_t sectnum);
int SpawnSmokePuff(std::int16_t SpriteNum);
int DoBubble(std::int16_t SpriteNum);
int DoVehicleSmoke(std::int16_t SpriteNum);
int DoWaterSmoke(std::int16_t SpriteNum);
extern STATE s_Splash[], s_Bubble[], s_VehicleSmoke[], s_WaterSmoke[];

// ---- Missile flight (weapon_missile.cpp)
extern STATE_TABLE<5, 1> s_Rocket, s_BunnyRocket, s_Rail, s_Grenade;
extern STATE_TABLE<5, 4> s_RailPuff;
extern STATE s_Mine[], s_MineStuck[], s_Puff[], s_PlasmaFountain[];
extern STATE_GROUP sg_Rocket, sg_BunnyRocket, sg_Rail, sg_Grenade, sg_RailPuff;
int DoRocket(std::int16_t SpriteNum);
int DoRail(std::int16_t SpriteNum);
int DoRailStart(std::int16_t SpriteNum);
int DoGrenade(std::int16_t SpriteNum);
int DoStar(std::int16_t SpriteNum);
int DoMine(std::int16_t SpriteNum);
int DoMineStuck(std::int16_t SpriteNum);
int DoPuff(std::int16_t SpriteNum);
int DoRailPuff(std::int16_t SpriteNum);
int DoPlasmaFountain(std::int16_t SpriteNum);
// The step (xchange, ychange, zchange) times scale / 65536.
void ScaleSpriteVector(std::int16_t SpriteNum, std::int32_t scale);
// Reflects the horizontal step off a surface whose normal has the angle.
void WallBounce(std::int16_t SpriteNum, std::int16_t ang);
// Reflects the step off the hit sector's sloped plane; false when that plane is flat.
bool SlopeBounce(std::int16_t SpriteNum, bool* steep);
int DoBlurExtend(std::int16_t SpriteNum, std::int16_t interval, std::int16_t blur_num);
int VectorMissileSeek(std::int16_t Weapon, std::int16_t delay_tics, std::int16_t turn_speed,
                      std::int16_t aware_range1, std::int16_t aware_range2);
std::int16_t PickEnemyTarget(spritetype* sp, std::int16_t aware_range);
int DoTracer(std::int16_t SpriteNum);
int DoTracerStart(std::int16_t SpriteNum);
int DoTankShell(std::int16_t SpriteNum);
int DoCrossBolt(std::int16_t SpriteNum);
int DoElectro(std::int16_t SpriteNum);
int DoCoolgFire(std::int16_t SpriteNum);
int DoLavaBoulder(std::int16_t SpriteNum);
int DoVulcanBoulder(std::int16_t SpriteNum);
int DoLaser(std::int16_t SpriteNum);
int DoLaserStart(std::int16_t SpriteNum);
int DoMicro(std::int16_t SpriteNum);
int DoMicroMini(std::int16_t SpriteNum);
int SpawnExtraMicroMini(std::int16_t SpriteNum);
int DoEMPBurst(std::int16_t SpriteNum);
int MissileSeek(std::int16_t Weapon, std::int16_t delay_tics, std::int16_t aware_range);
extern STATE_TABLE<5, 1> s_Micro, s_MicroMini, s_CrossBolt;
extern STATE_GROUP sg_Micro, sg_MicroMini, sg_CrossBolt;
extern STATE s_Laser[], s_LaserPuff[], s_Tracer[], s_TankShell[], s_Electro[], s_CoolgFire[],
    s_CoolgFireDone[], s_VulcanBoulder[], s_LavaBoulder[], s_EMPBurst[];
int SetMineStuck(std::int16_t SpriteNum);
bool DoMineRangeTest(std::int16_t Weapon, std::int16_t range);
bool OwnerIsPlayer(std::int16_t Weapon);

// ---- Missile flight II, floor finding and drips (weapon_flight.cpp)
extern STATE s_Fireball[], s_Napalm[], s_Ring[], s_BloodWorm[], s_CoolgDrip[], s_TeleportEffect2[];
int DoFireball(std::int16_t SpriteNum);
int DoNapalm(std::int16_t SpriteNum);
int DoBloodWorm(std::int16_t SpriteNum);
int DoRing(std::int16_t SpriteNum);
// A skull of the serpent's ring: orbits, and breaks away toward the serpent's target.
int DoSerpRing(std::int16_t SpriteNum);
int DoCoolgDrip(std::int16_t SpriteNum);
int DoDefaultStat(std::int16_t SpriteNum);
int DoTeleRipper(std::int16_t SpriteNum);
int DoSerpMeteor(std::int16_t SpriteNum);
int DoMirvMissile(std::int16_t SpriteNum);
int DoMirv(std::int16_t SpriteNum);
extern STATE_TABLE<5, 1> s_MirvMeteor;
extern STATE_GROUP sg_MirvMeteor;
extern STATE s_SerpMeteor[], s_Mirv[];
extern STATE_GROUP sg_SerpMeteor;
std::int16_t InitCoolgDrip(std::int16_t SpriteNum);
// The action of a dripping marker: a drip or bubble when its wait runs out.
int GenerateDrips(std::int16_t SpriteNum);

// ---- The player's projectile launchers (weapon_launch.cpp)
// Place a new missile by one run of its animator over dist; true when it hit something there.
bool MissileSetPos(std::int16_t Weapon, ANIMATOR DoWeapon, std::int16_t dist);
bool TestMissileSetPos(std::int16_t Weapon, ANIMATOR DoWeapon, std::int16_t dist, std::int32_t zvel);
int HelpMissileLateral(std::int16_t Weapon, std::int16_t dist);
int InitStar(PLAYER* pp);
int InitHeartAttack(PLAYER* pp);
int InitRocket(PLAYER* pp);
int InitBunnyRocket(PLAYER* pp);
int InitNuke(PLAYER* pp);
int InitRail(PLAYER* pp);
int InitGrenade(PLAYER* pp);
int InitMine(PLAYER* pp);
int InitFireball(PLAYER* pp);
int InitSpellRing(PLAYER* pp);
int InitSpellNapalm(PLAYER* pp);

// ---- Blasts of other weapon code the flights call
int SpawnMeteorExp(std::int16_t Weapon);
extern STATE s_MirvMeteorExp[];

// ---- Decal rings
// A ring of sprite numbers (-1 an empty slot) and the slot the next mark takes; N is a power of two.
template <std::size_t N> struct SPRITE_QUEUE_N {
    std::array<std::int16_t, N> slot;
    std::int16_t head;
};
using SPRITE_QUEUE = SPRITE_QUEUE_N<32>;
extern SPRITE_QUEUE StarQueue, WallBloodQueue, FloorBloodQueue, GenericQueue;
extern SPRITE_QUEUE_N<64> HoleQueue;
extern SPRITE_QUEUE_N<16> LoKeshsQueue;
// Flips at each footprint.
extern std::int32_t left_foot;
extern STATE s_FloorBlood1[], s_FootPrint1[], s_FootPrint2[], s_FootPrint3[], s_WallBlood1[], s_WallBlood2[],
    s_WallBlood3[], s_WallBlood4[], s_DeadLoKesh[];
// A decal's, piece's, puff's or flame's sprite; -1, and nothing made, when no sprite is free.
std::int16_t SpawnEffect(std::int16_t stat, std::int16_t id, STATE* state, std::int16_t sectnum,
                         std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t ang, std::int32_t vel);
// A sector that takes no debris, bodies or floor marks: liquid, or part of a sector object that forbids them.
bool NoDebris(std::int16_t sectnum);
// True when nothing may stick to the wall; wall < 0 takes the wall of the sprite's last hit.
bool TestDontStick(std::int16_t SpriteNum, std::int16_t hit_wall);
// Each returns the mark's sprite, or -1 when refused (a refused star or piece is removed).
std::int16_t QueueStar(std::int16_t SpriteNum);
std::int16_t QueueHole(std::int16_t hit_sect, std::int16_t hit_wall, std::int32_t hit_x, std::int32_t hit_y,
                       std::int32_t hit_z);
std::int16_t QueueWallBlood(std::int16_t SpriteNum, std::int16_t ang);
std::int16_t QueueGeneric(std::int16_t SpriteNum, std::int16_t pic);
// The body a respawning player leaves; returns the given sprite, or -1.
int DoFloorBlood(std::int16_t SpriteNum);
int DoWallBlood(std::int16_t SpriteNum);

// ---- Shrapnel, gore and bouncing pieces
// One row of a piece table; a table ends with a row whose piece_id is 0.
struct SHRAP_PIECE {
    STATE* first_state;
    std::int16_t piece_id, count;
    std::int16_t spawn_height; // 0 the parent's top, 1 its middle, 2 its bottom
    std::int16_t jump_min, jump_max, speed_min, speed_max;
    std::int16_t random_spread; // 1: random angles within spread_angle (a power of two); 0: even
    std::int16_t spread_angle;
};
extern const SHRAP_PIECE ShrapGlass[], ShrapWood[], ShrapStone[], ShrapMetal[], ShrapPaper[], ShrapCoins[],
    ShrapGlassMetal[], ShrapWoodMetal[], ShrapWoodPaper[], ShrapMarbles[], ShrapEMP[], ShrapElectro[],
    ShrapLava[], ShrapLavaFlameA[], ShrapLavaFlameB[], ShrapDrips[], ShrapFlamingGore[], ShrapGore[],
    ShrapGoreBurst[], ShrapSkelGore[], ShrapGhostGore[], ShrapPlayerCrumble[], ShrapPlayerExplode[],
    ShrapHeadDrips[], ShrapVomit[], BloodDrop[], BloodBlade[], BloodSmall[], BloodFour[], BloodPlasma[],
    BloodSelf[];
extern STATE s_GoreFloorSplash[], s_VomitSplash[], s_GoreDrip[], s_FastGoreDrip[];
// SpawnShrap as a state animator.
int SpawnShrapX(std::int16_t SpriteNum);
int DoShrapMove(std::int16_t SpriteNum);
int DoShrapJumpFall(std::int16_t SpriteNum);
int DoShrapDamage(std::int16_t SpriteNum);
int DoFastShrapJumpFall(std::int16_t SpriteNum);
int DoTracerShrap(std::int16_t SpriteNum);
int DoVomit(std::int16_t SpriteNum);
int DoVomitSplash(std::int16_t SpriteNum);
// One move of a bouncing piece; 1 when it was removed or settled.
int DoShrapVelocity(std::int16_t SpriteNum);
// A settled piece becomes lying debris or goes. Returns 0.
int ShrapKillSprite(std::int16_t SpriteNum);
// One move of a thrown item: 1 while it flies, 0 once it has landed.
int DoItemFly(std::int16_t SpriteNum);

// ---- The lava's boulder
// A boulder thrown from a lava marker.
int InitVulcanBoulder(std::int16_t SpriteNum);

// ---- Explosions, fire and smoke
// Each returns the explosion (or flame) sprite, or -1 when nothing was made.
int SpawnTankShellExp(std::int16_t Weapon);
int SpawnMicroExp(std::int16_t Weapon);
int SpawnFireballExp(std::int16_t Weapon);
int SpawnGrenadeExp(std::int16_t Weapon);
std::int16_t SpawnLargeExp(std::int16_t Weapon);
std::int16_t SpawnLittleExp(std::int16_t Weapon);
std::int16_t SpawnCoolieExp(std::int16_t SpriteNum);
std::int16_t SpawnNuclearSecondaryExp(std::int16_t e, std::int16_t ang);
std::int16_t SpawnGrenadeSecondaryExp(std::int16_t e, std::int16_t ang);
std::int16_t SpawnBreakStaticFlames(std::int16_t SpriteNum);
// Keeps an explosion reaching `above` and `below` its centre inside the room.
void SpawnExpZadjust(std::int16_t Source, std::int16_t e, std::int32_t above, std::int32_t below);
int SpawnGrenadeSmallExp(std::int16_t SpriteNum);
int DoMineExp(std::int16_t SpriteNum);
int DoSectorExp(std::int16_t SpriteNum);
int DoUziSmoke(std::int16_t SpriteNum);
int DoShotgunSmoke(std::int16_t SpriteNum);
int InitLavaFlame(std::int16_t SpriteNum);
int DoFireballFlames(std::int16_t SpriteNum);
int DoBreakFlames(std::int16_t SpriteNum);
extern STATE_TABLE<1, 24> s_BoltExp, s_TankShellExp;
extern STATE_TABLE<1, 23> s_SectorExp, s_MicroExp, s_GrenadeSmallExp;
extern STATE_TABLE<1, 22> s_TracerExp;
extern STATE_TABLE<1, 26> s_GrenadeExp;
extern STATE_TABLE<1, 25> s_MineExp;
extern STATE_TABLE<1, 6> s_FireballExp;
extern STATE_TABLE<1, 7> s_MeteorExp;
extern STATE_TABLE<1, 13> s_NapExp;
extern STATE_TABLE<1, 4> s_FireballFlames, s_BreakFlames;
extern STATE_TABLE<1, 1> s_NukeMushroom;
// The muzzle fire of a sector object's gun (a negative gun number: a small one), carried with the
// object; -1 when no sprite is free.
extern STATE s_BigGunFlame[];
std::int16_t SpawnBigGunFlames(std::int16_t Weapon, std::int16_t Operator, SECTOR_OBJECT* sop);

// ---- Blood spray, splashes and thrown hazards
int SpawnFloorSplash(std::int16_t SpriteNum);
int DoBloodSpray(std::int16_t SpriteNum);
int BloodSprayFall(std::int16_t SpriteNum);
int DoWallBloodDrip(std::int16_t SpriteNum);
int InitChemBomb(std::int16_t SpriteNum);
int InitSpriteChemBomb(std::int16_t SpriteNum);
int DoChemBomb(std::int16_t SpriteNum);
// A poison cloud from a resting bomb on its cycle; -1 under water.
int SpawnRadiationCloud(std::int16_t SpriteNum);
int DoRadiationCloud(std::int16_t SpriteNum);
int InitPhosphorus(std::int16_t SpriteNum);
int DoPhosphorus(std::int16_t SpriteNum);
int InitCaltrops(std::int16_t SpriteNum);
int DoCaltrops(std::int16_t SpriteNum);
int DoCaltropsStick(std::int16_t SpriteNum);
// The flames now on the actor.
std::int16_t SpawnFlashBombOnActor(std::int16_t enemy);
// While set, new blood drops skip their z-range query.
extern std::uint8_t GlobalSkipZrange;
extern STATE s_BloodSprayChunk[], s_BloodSprayDrip[], s_BloodSpray[], s_GoreSplash[], s_ChemBomb[],
    s_Phosphorus[], s_Caltrops[], s_CaltropsStick[];
extern STATE_TABLE<1, 20> s_RadiationCloud;
extern STATE_TABLE<1, 21> s_PhosphorExp;

// ---- Melee attacks and contact damage
// The player's sword and fist, called by their weapon families.
int InitSwordAttack(PLAYER* pp);
int InitFistAttack(PLAYER* pp);
// The enemies' close attacks, animators of their attack states.
int InitRipperSlash(std::int16_t SpriteNum);
int InitBunnySlash(std::int16_t SpriteNum);
int InitSerpSlash(std::int16_t SpriteNum);
int InitCoolgBash(std::int16_t SpriteNum);
int InitSkelSlash(std::int16_t SpriteNum);
int InitGoroChop(std::int16_t SpriteNum);
int InitEelFire(std::int16_t SpriteNum);
// The hornet's sting of the sprite it ran into (its record's ret).
int InitHornetSting(std::int16_t SpriteNum);
int InitSumoStompAttack(std::int16_t SpriteNum);
int InitMiniSumoClap(std::int16_t SpriteNum);
// The fist's power-mode flash on a victim; -1 for one about to be removed.
std::int16_t SpawnDemonFist(std::int16_t SpriteNum);
// True when the sprite's clip box touches the wall sprite's line.
bool WallSpriteInsideSprite(const spritetype* wsp, const spritetype* sp);
// A sector object's blade and the static flames (list 42) hurt what touches them.
int DoBladeDamage(std::int16_t SpriteNum);
int DoStaticFlamesDamage(std::int16_t SpriteNum);

// ---- Hitscan weapons
// The puffs and sparks a bullet leaves.
extern STATE s_UziSmoke[], s_UziSpark[], s_ShotgunSmoke[];
// A shell ejected by a gun: -2 the right uzi's and the enemies', -3 the left uzi's and the
// civilians', -4 the shotgun's.
int InitShell(std::int16_t SpriteNum, std::int16_t ShellNum);
extern STATE s_UziShellShrap[], s_ShotgunShellShrap[];
// A shell thrown out of the player's gun: -2 the right uzi, -3 the left uzi, -4 the shotgun.
int SpawnShell(std::int16_t SpriteNum, std::int16_t ShellNum);
// Backs a puff 16 units away from the wall it hit (turned to the wall's normal); hitwall -1 keeps its angle.
int HitscanSpriteAdjust(std::int16_t SpriteNum, std::int16_t hitwall);
// 1 when the hit sprite is an actor that takes bullets: its puff, blood and damage are dealt. ID 0
// picks the shooter's puff.
int BulletHitSprite(spritetype* sp, std::int16_t hitsprite, std::int16_t hitsect, std::int16_t hitwall,
                    std::int32_t hitx, std::int32_t hity, std::int32_t hitz, std::int16_t ID);
// The damage-carrying puffs at a hit: the shotgun's smoke, the boat's and turret's spark; the sword's
// sparks carry none (0).
std::int16_t SpawnShotgunSparks(PLAYER* pp, std::int16_t sect, std::int16_t hitwall, std::int32_t x,
                                std::int32_t y, std::int32_t z, std::int16_t ang);
std::int16_t SpawnBoatSparks(PLAYER* pp, std::int16_t sect, std::int16_t hitwall, std::int32_t x,
                             std::int32_t y, std::int32_t z, std::int16_t ang);
std::int16_t SpawnTurretSparks(std::int16_t sect, std::int16_t hitwall, std::int32_t x, std::int32_t y,
                               std::int32_t z, std::int16_t ang);
std::int16_t SpawnSwordSparks(PLAYER* pp, std::int16_t sect, std::int16_t hitwall, std::int32_t x,
                              std::int32_t y, std::int32_t z, std::int16_t ang);
// The uzi burst of ninjas, zombies, the large boss and the armed civilians.
int InitEnemyUzi(std::int16_t SpriteNum);
// The player's guns, fired by their weapon families.
int InitUzi(PLAYER* pp);
int InitShotgun(PLAYER* pp);
int InitEMP(PLAYER* pp);
// A bullet that crossed a water surface goes on from the matching point.
int ContinueHitscan(PLAYER* pp, std::int16_t sectnum, std::int32_t x, std::int32_t y, std::int32_t z,
                    std::int16_t ang, std::int32_t xvect, std::int32_t yvect, std::int32_t zvect);
// The visible tracers of the player's uzi, a driven gun (along the horizon) and an automatic turret
// (along the given step); Operator -1 leaves the tracer unowned.
int InitTracerUzi(PLAYER* pp);
int InitTracerTurret(std::int16_t SpriteNum, std::int16_t Operator, std::int32_t horiz);
int InitTracerAutoTurret(std::int16_t SpriteNum, std::int16_t Operator, std::int32_t xchange,
                         std::int32_t ychange, std::int32_t zchange);
// The machine gun at a shoot point of the sector object the player drives.
int InitSobjMachineGun(std::int16_t SpriteNum, PLAYER* pp);

// ---- Enemy and trap launchers
// The enemies' ranged attacks, animators of their attack states; the last missile, or 0.
int InitEnemyRocket(std::int16_t SpriteNum);
int InitEnemyStar(std::int16_t SpriteNum);
int InitEnemyNapalm(std::int16_t SpriteNum);
int InitEnemyMirv(std::int16_t SpriteNum);
int InitSpriteGrenade(std::int16_t SpriteNum);
// The girl ninja's bolt; the sumo's four napalm balls, one to each side.
int InitEnemyCrossbow(std::int16_t SpriteNum);
int InitSumoNapalm(std::int16_t SpriteNum);
// The zombie's rail (none at a player in a co-operative game), the guardian's fireball pair and the
// serpent's ring of twelve skulls.
int InitEnemyRail(std::int16_t SpriteNum);
int InitEnemyFireball(std::int16_t SpriteNum);
int InitSerpRing(std::int16_t SpriteNum);
// The sumo throws a skull mine; the orbit flag alternates from one throw to the next.
int InitSumoSkull(std::int16_t SpriteNum);
// The guns of the sector object the player drives: every shoot point fires by its kind, and the
// player's FirePause is set; the launchers of the kinds.
int InitSobjGun(PLAYER* pp);
int InitTankShell(std::int16_t SpriteNum, PLAYER* pp);
int InitTurretRocket(std::int16_t SpriteNum, PLAYER* pp);
int InitTurretFireball(std::int16_t SpriteNum, PLAYER* pp);
int InitTurretRail(std::int16_t SpriteNum, PLAYER* pp);
int InitTurretLaser(std::int16_t SpriteNum, PLAYER* pp);
int InitTurretMicro(std::int16_t SpriteNum, PLAYER* pp);
// The zombie's nuke, the large boss's rail and six rockets, the serpent's two meteors (and its
// monster form's one), the skeleton priest's bolt, the coolie ghost's fire, the lava monster's
// boulder and the girl ninja's mine; the last missile, or 0.
int InitEnemyNuke(std::int16_t SpriteNum);
int InitZillaRail(std::int16_t SpriteNum);
int InitZillaRocket(std::int16_t SpriteNum);
int InitSerpSpell(std::int16_t SpriteNum);
int InitSerpMonstSpell(std::int16_t SpriteNum);
int InitSkelSpell(std::int16_t SpriteNum);
int InitCoolgFire(std::int16_t SpriteNum);
int InitLavaThrow(std::int16_t SpriteNum);
int InitEnemyMine(std::int16_t SpriteNum);
// The traps fire along their own angle; the missile.
std::int16_t InitFireballTrap(std::int16_t SpriteNum);
std::int16_t InitBoltTrap(std::int16_t SpriteNum);
std::int16_t InitSpearTrap(std::int16_t SpriteNum);

// The carried flag of team games: the timed one (s_CarryFlag) and the plain one (s_CarryFlagNoDet);
// one point for the team of colour pal on every score picture.
extern STATE s_CarryFlag[], s_CarryFlagNoDet[];
int DoCarryFlag(std::int16_t SpriteNum);
int DoCarryFlagNoDet(std::int16_t SpriteNum);
void DoFlagScore(std::int16_t pal);
