// The weapons' services the game frame and the front end call.
#pragma once

#include <cstdint>

struct STATE;
struct BREAK_INFO;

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
void InitFireballTrap(std::int16_t SpriteNum);
void InitBoltTrap(std::int16_t SpriteNum);
void InitSpearTrap(std::int16_t SpriteNum);
int MissileHitMatch(std::int16_t Weapon, std::int16_t WeaponNum, std::int16_t hit_sprite);
void SpriteQueueDelete(std::int16_t SpriteNum);
void InitBloodSpray(std::int16_t SpriteNum, bool dogib, std::int16_t velocity);
void UpdateSinglePlayKills(std::int16_t SpriteNum);
void PlayerUpdateTimeLimit(PLAYER* pp);
// The status bar's frag count of a player: adds value and redraws it.
void PlayerUpdateKills(PLAYER* pp, std::int16_t value);
// The damage code: health changes of the body, and the death check.
void PlayerUpdateHealth(PLAYER* pp, std::int16_t value);
void PlayerUpdateArmor(PLAYER* pp, std::int16_t value);
void PlayerCheckDeath(PLAYER* pp, std::int16_t Weapon);
void PlayerUpdatePanelInfo(PLAYER* pp);
// The status bar's weapon.
void PlayerUpdateWeapon(PLAYER* pp, int weapon);
// A footprint under the sprite; blood under a dying body (an animator).
void QueueFootPrint(std::int16_t SpriteNum);
int QueueFloorBlood(std::int16_t SpriteNum);
// Moves a sprite from a surface sector to its paired under-water sector; false when there is none.
bool SpriteWarpToUnderwater(std::int16_t SpriteNum);
// The teleport flash's states.
extern STATE s_TeleportEffect[];

// The static flames' damage to what touches them (list 42).
int DoStaticFlamesDamage(std::int16_t SpriteNum);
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
// Whether the player may be harmed by the weapon sprite under the game type's rules.
bool PlayerTakeDamage(PLAYER* pp, std::int16_t Weapon);
// Blood drops from a wounded victim; 0 for the kinds that never bleed.
int SpawnBlood(std::int16_t SpriteNum, std::int16_t Weapon, std::int16_t hitang, std::int32_t hitx,
               std::int32_t hity, std::int32_t hitz);
// A fountain of blood from the victim's feet; the weapon may be null.
int InitPlasmaFountain(spritetype* wp, spritetype* sp);
// The floor (sector or floor sprite) under the sprite, into its record.
int DoFindGroundPoint(std::int16_t SpriteNum);
// The enemies' launchers, called from their attack states.
int InitEnemyUzi(std::int16_t SpriteNum);
int InitEnemyStar(std::int16_t SpriteNum);
int InitEnemyMirv(std::int16_t SpriteNum);
int InitEnemyNapalm(std::int16_t SpriteNum);
int InitEnemyRocket(std::int16_t SpriteNum);
int InitSpriteGrenade(std::int16_t SpriteNum);
int InitFlashBomb(std::int16_t SpriteNum);
// Tests watch the calls of the stand-ins that throw debris, flames, remove actors and fire the
// vehicles' weapons: the routine's name and its sprite. Null in play.
extern void (*weapon_stand_in_watch)(const char* routine, std::int16_t SpriteNum);

// The sector objects' weapons: a vehicle's smoke spots, blades and turret guns.
struct SECTOR_OBJECT;
int SpawnVehicleSmoke(std::int16_t SpriteNum);
int DoBladeDamage(std::int16_t SpriteNum);
int InitTurretMgun(SECTOR_OBJECT* sop);
