// Items, keys and pick-ups: the item animator and what each item gives, the fate of a taken item by
// the kind of game and its respawn, the respawn markers, item spots and the items dying actors leave.
//
// The map items' states (s_Icon) are one looping state per picture run by DoGet; the keys' states turn
// by DoKey; the coin markers cycle their colour's two frames.
#include "game/actors/items.h"

#include "game/actors/actor.h"
#include "game/actors/bunny.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/front/colormap.h"
#include "game/front/console.h"
#include "game/front/menus.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/frame/symutil.h"
#include "game/player/inv.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "game/weapons/panel_weapons.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::int32_t KEY_TICS = 100;

} // namespace

// A key is one state that names itself as next, so its picture stays put whatever the tics; the
// motion comes from DoKey.
STATE s_RedKey[] = {{1770, KEY_TICS, DoKey, s_RedKey, nullptr}};
STATE s_BlueKey[] = {{1766, KEY_TICS, DoKey, s_BlueKey, nullptr}};
STATE s_GreenKey[] = {{1774, KEY_TICS, DoKey, s_GreenKey, nullptr}};
STATE s_YellowKey[] = {{1778, KEY_TICS, DoKey, s_YellowKey, nullptr}};
STATE s_RedCard[] = {{1771, KEY_TICS, DoKey, s_RedCard, nullptr}};
STATE s_BlueCard[] = {{1767, KEY_TICS, DoKey, s_BlueCard, nullptr}};
STATE s_GreenCard[] = {{1775, KEY_TICS, DoKey, s_GreenCard, nullptr}};
STATE s_YellowCard[] = {{1779, KEY_TICS, DoKey, s_YellowCard, nullptr}};
STATE s_GoldSkelKey[] = {{1765, KEY_TICS, DoKey, s_GoldSkelKey, nullptr}};
STATE s_SilverSkelKey[] = {{1769, KEY_TICS, DoKey, s_SilverSkelKey, nullptr}};
STATE s_BronzeSkelKey[] = {{1773, KEY_TICS, DoKey, s_BronzeSkelKey, nullptr}};
STATE s_RedSkelKey[] = {{1777, KEY_TICS, DoKey, s_RedSkelKey, nullptr}};
// The order is that of spot codes 1 to 12 less one, and of key_pal in SpawnSpotKey. Code 5 gives
// index 4, the red card, which KeyIndex then counts as the red key.
STATE* const s_Key[12] = {s_RedKey,      s_BlueKey,       s_GreenKey,      s_YellowKey,
                          s_RedCard,     s_BlueCard,      s_GreenCard,     s_YellowCard,
                          s_GoldSkelKey, s_SilverSkelKey, s_BronzeSkelKey, s_RedSkelKey};

// The markers: two frames of picture 2440 and the next, each colour its own pair of states.
STATE s_RedCoin[] = {{2440, 10, DoCoin, &s_RedCoin[1], nullptr}, {2441, 10, DoCoin, &s_RedCoin[0], nullptr}};
STATE s_YellowCoin[] = {{2440, 10, DoCoin, &s_YellowCoin[1], nullptr},
                        {2441, 10, DoCoin, &s_YellowCoin[0], nullptr}};
STATE s_GreenCoin[] = {{2440, 10, DoCoin, &s_GreenCoin[1], nullptr},
                       {2441, 10, DoCoin, &s_GreenCoin[0], nullptr}};

namespace {

// The order is free, because IconState searches by picture; s_Icon is built from this list and so
// has the same indexes.
constexpr std::array<std::int16_t, 31> icon_pics = {
    1802, 1803, 1804, 1805, 1808, 1809, 1810, 1813, 1793, 1794, 1797, 1807, 1818, 1817, 1842, 1811,
    1814, 1824, 1799, 1823, 1800, 1831, 1812, 3035, 1820, 1819, 3030, 3031, 1829, 1843, 2520};

// One looping state per picture, run by DoGet.
template <std::size_t N>
constexpr std::array<STATE, N> IconStates(const std::array<std::int16_t, N>& pics, STATE* self) {
    // The next pointers aim at self, the array's final home. Aimed at the local s, they would
    // dangle once the function returned.
    std::array<STATE, N> s{};
    for (std::size_t i = 0; i < N; ++i)
        s[i] = STATE{pics[i], 100, DoGet, &self[i], nullptr};
    return s;
}

// Passing its own address inside its initializer is sound because the address is just stored; no
// element is read before the array is filled.
std::array<STATE, icon_pics.size()> s_Icon = IconStates(icon_pics, s_Icon.data());

constexpr const char* KeyMsg[8] = {"Got the RED key!",           "Got the BLUE key!",
                                   "Got the GREEN key!",         "Got the YELLOW key!",
                                   "Got the GOLD master key!",   "Got the SILVER master key!",
                                   "Got the BRONZE master key!", "Got the RED master key!"};

// The order matters: with gs.Kiwi or Global_PLock set, PickUp draws from the first ten and so
// leaves out the last six.
constexpr const char* Fortunes[16] = {
    "You never going to score.",
    "26-31-43-82-16-29",
    "Sorry, you no win this time, try again.",
    "You try harder get along. Be a nice man.",
    "No man is island, except Lo Kesh.",
    "There is much death in future.",
    "You should kill all business associates.",
    "This fortune void where prohibited. Not valid with any other fortune.",
    "Your chi attracts many chicks.",
    "Don't you know you the scum of society!?",
    "You will find true love tonight. She charge by hour.",
    "Man who sleep with itchy bottom wake with smelly finger.",
    "Woman who fly plane upside down have crack up.",
    "Man who run in front of car get tired. Man who run behind car get exhausted.",
    "Big belt buckle does not mean big sword.",
    "Man who stand on toilet is high on pot."};

// The mask keeps the index inside the sixteen lines, so 16 wraps to 0. It depends on the count
// being a power of two.
const char* ReadFortune(std::int32_t n) {
    return Fortunes[n & 15];
}

// The pick-ups of the items that give a weapon, ammunition or an inventory item.
enum class Give : std::uint8_t { Weapon, Ammo, Inventory };
enum class Remark : std::uint8_t { None, Choose, Rare330, Rail, Nuke };
// A row covers an item whose effect is plain data. Items with rules of their own, such as keys,
// armor, health and the uzi, are handled by PickUp before it reaches this table.
struct PICKUP {
    std::int16_t id;
    Give give;
    std::int16_t slot;   // the weapon or the inventory item
    std::int16_t amount; // rounds; for an inventory item: 0 sets one at 100 per cent, else the amount added
    std::int16_t most;   // an inventory item's amount that skips it
    Remark remark;
    const char* msg;
};
// Caltrops show the inventory columns: the row adds 3 and is skipped at 3 held. With 1 left, 1 + 3
// is cut to 3 by InventoryGive.
constexpr PICKUP pickups[] = {
    {1794, Give::Weapon, WPN_SHOTGUN, 8, 0, Remark::Choose, "Riot Gun"},
    {1818, Give::Weapon, WPN_MICRO, 5, 0, Remark::Choose, "Missile Launcher"},
    {1817, Give::Weapon, WPN_GRENADE, 6, 0, Remark::Rare330, "Grenade Launcher"},
    {1842, Give::Weapon, WPN_MINE, 5, 0, Remark::Choose, "Sticky Bombs"},
    {1811, Give::Weapon, WPN_RAIL, 10, 0, Remark::Rail, "Rail Gun"},
    {1814, Give::Weapon, WPN_HOTHEAD, 30, 0, Remark::Rare330, "Guardian Head"},
    {1824, Give::Weapon, WPN_HEART, 1, 0, Remark::Rare330, "Ripper Heart"},
    {1799, Give::Ammo, WPN_UZI, 50, 0, Remark::None, "UZI Clip"},
    {1823, Give::Ammo, WPN_SHOTGUN, 24, 0, Remark::None, "Shotshells"},
    {1800, Give::Ammo, WPN_MICRO, 5, 0, Remark::None, "Missiles"},
    {1831, Give::Ammo, WPN_GRENADE, 8, 0, Remark::None, "Grenade Shells"},
    {1812, Give::Ammo, WPN_RAIL, 10, 0, Remark::None, "Rail Gun Rods"},
    {3035, Give::Ammo, WPN_HOTHEAD, 60, 0, Remark::None, "Firebursts"},
    {1820, Give::Ammo, WPN_HEART, 6, 0, Remark::None, "Deathcoils"},
    {1804, Give::Inventory, 2, 0, 0, Remark::None, "Smoke Bomb"},
    {3031, Give::Inventory, 3, 0, 0, Remark::None, "Night Vision Goggles"},
    {1808, Give::Inventory, 4, 1, 1, Remark::None, "Gas Bomb"},
    {1805, Give::Inventory, 5, 1, 2, Remark::None, "Flash Bomb"},
    {1829, Give::Inventory, 6, 3, 3, Remark::None, "Caltrops"},
};

bool LocalPlayer(const PLAYER* pp) {
    return pp == &Player[myconnectindex];
}

std::int32_t MidZ(const spritetype& sp) {
    return (SpriteTopZ(sp) + SpriteBottomZ(sp)) / 2;
}

std::int16_t& PlayerHealth(PLAYER* pp) {
    return User[pp->PlayerSprite]->Health;
}

// Runs for the player at this machine alone, hence StdRandomRange: drawing from krand, the game's
// own sequence, would put networked machines out of step.
void Remarks(PLAYER* pp, Remark r) {
    if (!LocalPlayer(pp)) return;
    std::int32_t n = -1;
    switch (r) {
    case Remark::None:
        return;
    case Remark::Choose:
        ChoosePlayerGetSound(pp);
        return;
    case Remark::Rare330:
        // Speaks about one time in five and is otherwise silent.
        if (StdRandomRange(1000) > 800) n = 330;
        break;
    case Remark::Rail:
        // The rail gun's remark is never silent: about three times in ten it is 330, else 451.
        n = StdRandomRange(1000) > 700 ? 330 : 451;
        break;
    case Remark::Nuke:
        if (StdRandomRange(1000) > 800) n = 360;
        break;
    }
    if (n >= 0)
        PlayerSound(n, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_DOPPLER | V3DF_NO_PAN, pp);
}

// The item isn't removed but hidden by bit 0x8000, keeping its place and record. DoGet takes 12
// off its wait a run, so 3600 lasts 300 runs.
void Respawn(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    u->WaitTics = 3600;
    sp->cstat |= static_cast<std::int16_t>(0x8000);
    if (!gNet.SpawnMarkers || sp->hitag == 1003) return;
    std::int16_t c = SpawnSprite(STAT_ITEM, 2440, s_RedCoin, sp->sectnum, sp->x, sp->y, sp->z, 0, 0);
    if (c < 0) return;
    sprite[c].shade = -20;
    // Clears the blocking bits, so that the marker stops neither movement nor shots.
    sprite[c].cstat &= ~0x101;
    // One 12-tic step shorter than the item's wait, so the marker is gone just before the item
    // shows again.
    User[c]->WaitTics = static_cast<std::int16_t>(u->WaitTics - 12);
}

bool NoRespawnItem(std::int16_t SpriteNum) {
    return User[SpriteNum]->Flags2 & UF2_NO_RESPAWN;
}

// Selects the weapon just given when the player holds nothing above it (or holds the sword).
void SwitchTo(PLAYER* pp, std::int16_t weapon) {
    using Select = void (*)(PLAYER*);
    // Indexed by weapon number. Entry 0 is null, so callers must pass 1 to 9.
    static constexpr Select select[10] = {
        nullptr,           InitWeaponStar, InitWeaponShotgun, InitWeaponUzi,     InitWeaponMicro,
        InitWeaponGrenade, InitWeaponMine, InitWeaponRail,    InitWeaponHothead, InitWeaponHeart};
    // A weapon already owned changes nothing here: its pick-up was worth the ammunition alone and
    // does not pull the player off what he holds.
    if (pp->WpnFlags >> weapon & 1) return;
    pp->WpnFlags |= 1u << weapon;
    // Empty hands count as -1, below any weapon, so the new one is drawn.
    std::int16_t cur = pp->CurWpn ? pp->CurWpn->weapon : -1;
    if (cur <= weapon || cur == WPN_SWORD) select[weapon](pp);
}

bool MicroInHand(const PLAYER* pp) {
    return pp->CurWpn && pp->CurWpn->weapon == WPN_MICRO;
}

// At the limit the item is refused and stays where it lies, rather than being wasted.
bool Capped(PLAYER* pp, std::int16_t weapon) {
    return pp->WpnAmmo[weapon] >= DamageData[weapon].max_ammo;
}

// Amount 0 replaces a part-used item with a full one, so two never add up. Other amounts are
// counted, at most 3 held, and their percentage is unused and set to 0.
void InventoryGive(PLAYER* pp, std::int16_t n, std::int16_t amount) {
    if (amount == 0) {
        pp->InvAmount[n] = 1;
        pp->InvPercent[n] = 100;
    } else {
        pp->InvAmount[n] = static_cast<std::uint8_t>(std::min(pp->InvAmount[n] + amount, 3));
        pp->InvPercent[n] = 0;
    }
    PlayerUpdateInventory(pp, n);
}

bool InventoryFull(PLAYER* pp, const PICKUP& p) {
    // A worn item may be swapped for a fresh one: at 60 per cent this is false, at 100 it is true.
    if (p.amount == 0) return pp->InvAmount[p.slot] && pp->InvPercent[p.slot] >= 100;
    return pp->InvAmount[p.slot] >= p.most;
}

// Health goes for good in game type 1 with NoRespawn set. This needs its own test because KillGet
// does not look at NoRespawn.
void HealthRule(std::int16_t SpriteNum) {
    if (gNet.MultiGameType == 1 && gNet.NoRespawn)
        KillSprite(SpriteNum);
    else
        KillGet(SpriteNum);
}

// PickUp's answer to DoGet: what to show and sound once the item's own record may be gone.
struct Taken {
    const char* msg;
    std::int16_t sound; // -1: nothing shows that the item went
    bool heard_by_all;  // else only the local player's pick-up sounds
};

// The keys' index by picture.
int KeyIndex(std::int16_t id) {
    // A colour's key and card share an index, so owning one makes the other refused. The master
    // keys repeat their picture to fill the pair.
    static constexpr std::int16_t keys[8][2] = {{1770, 1771}, {1766, 1767}, {1774, 1775}, {1778, 1779},
                                                {1765, 1765}, {1769, 1769}, {1773, 1773}, {1777, 1777}};
    for (int k = 0; k < 8; ++k)
        if (id == keys[k][0] || id == keys[k][1]) return k;
    return -1;
}

// The uzi: a first one gives the weapon, a second the left-hand uzi.
bool TakeUzi(PLAYER* pp, std::int16_t SpriteNum) {
    // Full ammunition refuses just a player with both uzis; with one he may still take the second.
    if ((pp->Flags & PLF_TWO_UZIS) && Capped(pp, WPN_UZI)) return false;
    if (!CanGetWeapon(pp, SpriteNum, WPN_UZI)) return false;
    // Marked after CanGetWeapon has passed, since that test may turn the player away once the bit
    // is set.
    pp->WpnTaken |= 1u << WPN_UZI;
    PlayerUpdateAmmo(pp, WPN_UZI, 50);
    KillGetWeapon(SpriteNum);
    if (pp->Flags & PLF_TWO_UZIS) return true;
    pp->Flags |= PLF_UZI_TO_SHOW;
    // The ownership bit tells a first uzi from a second, so it must be tested before the other
    // branch sets it.
    if (pp->WpnFlags >> WPN_UZI & 1) {
        pp->Flags |= PLF_TWO_UZIS;
        WpnUziType(pp) = 0;
        if (LocalPlayer(pp))
            PlayerSound(445, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_DOPPLER | V3DF_NO_PAN,
                        pp);
    } else {
        pp->WpnFlags |= 1u << WPN_UZI;
        Remarks(pp, Remark::Choose);
    }
    std::int16_t cur = pp->CurWpn ? pp->CurWpn->weapon : -1;
    if (cur <= WPN_UZI || cur == WPN_SWORD) InitWeaponUzi(pp);
    return true;
}

// The other team's flag goes with the player: a carried flag attached to him, its home the item.
void CarryFlag(PLAYER* pp, std::int16_t SpriteNum) {
    spritetype* fp = &sprite[SpriteNum];
    STATE* state = fp->hitag == 1003 ? s_CarryFlagNoDet : s_CarryFlag;
    std::int16_t n = SpawnSprite(STAT_ITEM, 2520, state, fp->sectnum, fp->x, fp->y, fp->z, 0, 0);
    if (n < 0) return;
    spritetype* np = &sprite[n];
    USER* nu = User[n];
    np->shade = -20;
    nu->Counter = 0;
    np->cstat = static_cast<std::int16_t>((np->cstat & ~(0x101 | 0x10)) | 0x10);
    SetAttach(pp->PlayerSprite, n);
    nu->sz = MidZ(*pp->SpriteP);
    // The colour names the team, so the carried copy takes it from the home flag, both in the
    // sprite and in the record.
    np->pal = nu->spal = fp->pal;
    SetOwner(pp->PlayerSprite, n);
    // Remembers the home flag's sprite number, the link back from the carried copy.
    nu->aux_value = SpriteNum;
}

// What the item gives the player; false skips him.
bool PickUp(PLAYER* pp, std::int16_t SpriteNum, Taken& t) {
    USER* u = User[SpriteNum];
    t = {nullptr, 54, false};
    if (int k = KeyIndex(u->ID); k >= 0) {
        if (pp->KeyOwned[k]) return false;
        pp->KeyOwned[k] = 1;
        PlayerUpdateKeys(pp);
        t = {KeyMsg[k], 53, false};
        // In game type 3 the key stays for the other players; KeyOwned keeps the same player from
        // taking it again.
        if (gNet.MultiGameType != 3) KillSprite(SpriteNum);
        return true;
    }
    switch (u->ID) {
    case 3030: {
        bool kevlar = u->spal == 19;
        // The plain vest is refused from 50 armor up, the kevlar one from 100. At 70 a player
        // walks over the first but takes the second.
        if (pp->Armor >= 100 || (!kevlar && pp->Armor >= 50)) return false;
        PlayerUpdateArmor(pp, kevlar ? 1100 : 1050);
        t = {kevlar ? "Kevlar Armor Vest +100" : "Armor Vest +50", 55, false};
        HealthRule(SpriteNum);
        return true;
    }
    case 1802: {
        if (PlayerHealth(pp) >= 100) return false;
        bool boosted = pp->MaxHealth == 200;
        // The limit is put back to 100 around the call, so a medkit heals under the ordinary limit
        // even after a fortune cookie has raised it.
        if (boosted) pp->MaxHealth = 100;
        PlayerUpdateHealth(pp, 20);
        if (boosted) pp->MaxHealth = 200;
        t.msg = "MedKit +20";
        HealthRule(SpriteNum);
        return true;
    }
    case 1810:
        // The limit goes up before the gain, so that the 50 counts against 200: health 90 becomes
        // 140.
        pp->MaxHealth = 200;
        if (PlayerHealth(pp) >= 200) return false;
        PlayerUpdateHealth(pp, 50);
        if (LocalPlayer(pp) && gs.Messages)
            CON_ConMessage("Fortune Say: %s\n",
                           ReadFortune(StdRandomRange(gs.Kiwi || Global_PLock ? 10 : 16)));
        t = {"Fortune Cookie +50 BOOST", 55, false};
        HealthRule(SpriteNum);
        return true;
    case 1803:
    case 1813:
        // Picture 1803 uses inventory slot 0 and 1813 slot 1; a part-used kit does not block a new
        // one.
        if (pp->InvAmount[u->ID == 1803 ? 0 : 1] && pp->InvPercent[u->ID == 1803 ? 0 : 1] >= 100)
            return false;
        InventoryGive(pp, u->ID == 1803 ? 0 : 1, 0);
        if (u->ID == 1803) {
            t.msg = "Portable MedKit";
            HealthRule(SpriteNum);
        } else {
            t.msg = "Repair Kit";
            // In game type 3 the repair kit stays in the world for the other players.
            if (gNet.MultiGameType != 3) KillGet(SpriteNum);
        }
        return true;
    case 1793:
        if (Capped(pp, WPN_STAR) || !CanGetWeapon(pp, SpriteNum, WPN_STAR)) return false;
        pp->WpnTaken |= 1u << WPN_STAR;
        PlayerUpdateAmmo(pp, WPN_STAR, 9);
        t.msg = gs.Darts ? "Darts" : "Shurikens";
        KillGetWeapon(SpriteNum);
        SwitchTo(pp, WPN_STAR);
        return true;
    case 1797:
    case 1807:
        if (!TakeUzi(pp, SpriteNum)) return false;
        t.msg = "UZI Submachine Gun";
        return true;
    case 1809:
        if (WpnRocketNuke(pp)) return false;
        WpnRocketNuke(pp) = 1;
        // The flash plays on the launcher in hand, so it needs the launcher out, and not already
        // set to rocket type 2.
        if (MicroInHand(pp) && WpnRocketType(pp) != 2) pSetState(pp->CurWpn, ps_MicroNukeFlash);
        Remarks(pp, Remark::Nuke);
        t.msg = "Nuclear Warhead";
        KillGetAmmo(SpriteNum);
        return true;
    case 1819:
        if (WpnRocketHeat(pp) >= 5) return false;
        WpnRocketHeat(pp) = 5;
        // A launcher in hand on type 0 changes to type 1 at once. On type 2 it keeps its setting
        // and just shows the card's flash.
        if (MicroInHand(pp) && WpnRocketType(pp) == 0)
            WpnRocketType(pp) = 1;
        else if (MicroInHand(pp) && WpnRocketType(pp) == 2)
            pSetState(pp->CurWpn, ps_MicroHeatFlash);
        t.msg = "Heat Seeker Card";
        KillGet(SpriteNum);
        return true;
    case 2520:
        // A flag of the player's own colour can't be taken.
        if (sprite[SpriteNum].pal == pp->SpriteP->pal) return false;
        CarryFlag(pp, SpriteNum);
        t.heard_by_all = true;
        KillGet(SpriteNum);
        return true;
    default:
        break;
    }
    // The items left over are looked up by picture; the first row that matches decides, so an id
    // should stand in one row.
    for (const PICKUP& p : pickups) {
        if (p.id != u->ID) continue;
        switch (p.give) {
        case Give::Inventory:
            if (InventoryFull(pp, p)) return false;
            InventoryGive(pp, p.slot, p.amount);
            t.msg = p.msg;
            KillGet(SpriteNum);
            return true;
        case Give::Ammo:
            if (Capped(pp, p.slot)) return false;
            PlayerUpdateAmmo(pp, p.slot, p.amount);
            t.msg = p.msg;
            KillGetAmmo(SpriteNum);
            return true;
        case Give::Weapon:
            // Both tests precede the WpnTaken bit for the same reason as in TakeUzi.
            if (Capped(pp, p.slot) || !CanGetWeapon(pp, SpriteNum, p.slot)) return false;
            pp->WpnTaken |= 1u << p.slot;
            PlayerUpdateAmmo(pp, p.slot, p.amount);
            Remarks(pp, p.remark);
            t.msg = p.msg;
            KillGetWeapon(SpriteNum);
            // SwitchTo sets the ownership bit itself. Setting it earlier would make a new weapon
            // look owned, and it would not be drawn.
            SwitchTo(pp, p.slot);
            return true;
        }
    }
    // Not an item any player can take.
    KillSprite(SpriteNum);
    // Tells DoGet to stop at once, without message, fade or sound.
    t.sound = -1;
    return true;
}

} // namespace

// Null means that the picture has no item state.
STATE* IconState(std::int16_t picnum) {
    for (std::size_t i = 0; i < icon_pics.size(); ++i)
        if (icon_pics[i] == picnum) return &s_Icon[i];
    return nullptr;
}

void DoSpawnItemTeleporterEffect(spritetype* sp) {
    std::int16_t e =
        SpawnSprite(STAT_MISSILE, 0, s_TeleportEffect, sp->sectnum, sp->x, sp->y, sp->z - 3072, sp->ang, 0);
    spritetype* ep = &sprite[e];
    ep->shade = -40;
    ep->xrepeat = ep->yrepeat = 36;
    // Centres the effect on its z and clears the blocking bits.
    ep->cstat = static_cast<std::int16_t>((ep->cstat | 0x80) & ~0x101);
}

void ChoosePlayerGetSound(PLAYER* pp) {
    if (pp != &Player[myconnectindex]) return;
    // Draws 0 to 1023 and keeps the top two bits, an index of 0 to 3: 900 gives 3.
    std::int32_t n = StdRandomRange(1024) >> 8;
    PlayerSound(PlayerGetItemVocs[n], &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN, pp);
}

// Decides whether a weapon left in place may serve the same player twice. In types 1 and 4 with
// NoRespawn, and in type 3, he gets it once. An item marked UF2_NO_RESPAWN is exempt, since
// KillGetWeapon removes it in those types.
bool CanGetWeapon(PLAYER* pp, std::int16_t SpriteNum, std::int16_t weapon) {
    bool taken = pp->WpnTaken >> weapon & 1;
    switch (gNet.MultiGameType) {
    case 1:
    case 4:
        if (NoRespawnItem(SpriteNum)) return true;
        return !(gNet.NoRespawn && taken);
    case 3:
        return NoRespawnItem(SpriteNum) || !taken;
    default:
        return true;
    }
}

// Type 2 leaves the item lying, types 1 and 4 hide it for a later return unless it is marked
// UF2_NO_RESPAWN, and the rest remove it.
void KillGet(std::int16_t SpriteNum) {
    switch (gNet.MultiGameType) {
    case 2:
        return;
    case 1:
    case 4:
        if (NoRespawnItem(SpriteNum))
            KillSprite(SpriteNum);
        else
            Respawn(SpriteNum);
        return;
    default:
        KillSprite(SpriteNum);
    }
}

void KillGetAmmo(std::int16_t SpriteNum) {
    switch (gNet.MultiGameType) {
    case 2:
        return;
    case 1:
    case 4:
        // Unlike KillGet, this also obeys the NoRespawn setting, so ammunition then goes for good.
        if (NoRespawnItem(SpriteNum) || gNet.NoRespawn)
            KillSprite(SpriteNum);
        else
            Respawn(SpriteNum);
        return;
    default:
        KillSprite(SpriteNum);
    }
}

void KillGetWeapon(std::int16_t SpriteNum) {
    switch (gNet.MultiGameType) {
    case 2:
        return;
    case 1:
    case 4:
        if (NoRespawnItem(SpriteNum))
            KillSprite(SpriteNum);
        else if (!gNet.NoRespawn)
            Respawn(SpriteNum);
        return;
    case 3:
        // In type 3 an unmarked weapon stays in place under the same once-a-player rule.
        if (NoRespawnItem(SpriteNum)) KillSprite(SpriteNum);
        return;
    default:
        KillSprite(SpriteNum);
    }
}

// A run does one of three things: counts down a hidden item, moves a flying one, or offers a
// resting one to the players in turn. The first player who can use it ends the search.
int DoGet(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    // While hidden the item can't be taken. On the run that shows it again it also returns early,
    // so it can be taken from the next run on.
    if (sp->cstat & 0x8000) {
        u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 12);
        if (u->WaitTics > 0) return 0;
        sp->cstat &= ~static_cast<std::int16_t>(0x8000);
        PlaySound(442, &sp->x, &sp->y, &sp->z, V3DF_NONE);
        DoSpawnItemTeleporterEffect(sp);
        return 0;
    }
    // A flag's xvel counts the captures its reward needs: it never flies.
    if (sp->xvel && u->ID != 2520) {
        // A false result ends the flight: the speed is cleared and the item goes back from the
        // list SetupItemForJump chose to the ordinary one.
        if (!DoItemFly(SpriteNum)) {
            sp->xvel = 0;
            change_sprite_stat(SpriteNum, STAT_ITEM);
        }
        return 0;
    }
    for (std::int16_t pnum = connecthead; pnum >= 0; pnum = connectpoint2[pnum]) {
        PLAYER* pp = &Player[pnum];
        if (pp->PlayerSprite < 0 || !User[pp->PlayerSprite] || (pp->Flags & PLF_DEAD)) continue;
        spritetype* psp = &sprite[pp->PlayerSprite];
        std::uint32_t dx = static_cast<std::uint32_t>(std::abs(sp->x - psp->x));
        std::uint32_t dy = static_cast<std::uint32_t>(std::abs(sp->y - psp->y));
        // A cheap distance, the longer side plus half the shorter: 300 by 400 gives 700 - 150 =
        // 550, where the true value is 500. It never falls short of the true distance.
        std::uint32_t dist = dx + dy - std::min(dx, dy) / 2;
        if (dist > static_cast<std::uint32_t>(u->Radius + User[pp->PlayerSprite]->Radius)) continue;
        if (!SpriteOverlap(SpriteNum, pp->PlayerSprite)) continue;
        std::int16_t cstat = sp->cstat;
        // The blocking bits are on just for the sight test. The saved value is put back before the
        // result is used, so a failed test leaves no trace.
        sp->cstat |= 0x101;
        bool seen = FAFcansee(sp->x, sp->y, sp->z, sp->sectnum, pp->posx, pp->posy, pp->posz, pp->cursectnum);
        sp->cstat = cstat;
        if (!seen) continue;
        Taken t;
        // A refusal moves on to the next player, so one with full health doesn't keep a medkit
        // from another at the same spot.
        if (!PickUp(pp, SpriteNum, t)) continue;
        if (t.sound < 0) return 0;
        if (t.msg) {
            char buffer[80];
            // Copied into a local buffer and cut to 79 characters if longer.
            std::snprintf(buffer, sizeof buffer, "%s", t.msg);
            PutStringInfo(pp, buffer);
        }
        SetFadeAmt(pp, -8, 144);
        // Heard at the taker, within the item's reach: the taken item's record is killed (its place
        // reads a far-off pattern), and the sound follows the place it is given.
        if (LocalPlayer(pp) || t.heard_by_all)
            PlaySound(t.sound, &pp->posx, &pp->posy, &pp->posz, V3DF_NO_PAN);
        return 0;
    }
    return 0;
}

int DoKey(std::int16_t SpriteNum) {
    // A turn of 84 in 2048 takes about 24 runs. It goes on while the key is hidden, as the angle
    // is changed before DoGet looks.
    sprite[SpriteNum].ang = static_cast<std::int16_t>((sprite[SpriteNum].ang + 84) & 2047);
    return DoGet(SpriteNum);
}

// The marker's colour tells how long the item will be away: red from 3588 down to 2400, yellow
// down to 1200, then green until it goes.
int DoCoin(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 12);
    if (u->WaitTics <= 0) {
        KillSprite(SpriteNum);
        return 0;
    }
    STATE* colour = u->WaitTics < 1200 ? s_GreenCoin : u->WaitTics < 2400 ? s_YellowCoin : s_RedCoin;
    // Finds the present colour from which pair of states holds the current one. Anything outside
    // the green and yellow pairs counts as red.
    STATE* base = u->State >= s_GreenCoin && u->State < s_GreenCoin + 2     ? s_GreenCoin
                  : u->State >= s_YellowCoin && u->State < s_YellowCoin + 2 ? s_YellowCoin
                                                                            : s_RedCoin;
    // The state changes just when a limit is crossed; setting it on each run would restart the
    // frame and stop the blinking.
    if (colour != base) {
        std::ptrdiff_t frame = u->State - base;
        // Keeps the frame across the change, so the second red frame leads to the second yellow
        // one.
        ChangeState(SpriteNum, colour + (frame >= 0 && frame < 2 ? frame : 0));
    }
    return 0;
}

// Spots with bit 0x80 in extra hold back while their sector already has an item of the same ID in
// the given list. Other spots always count as clear.
bool ItemSpotClear(spritetype* spot, std::int16_t statnum, std::int16_t id) {
    if (!(spot->extra & 0x80)) return true;
    for (std::int16_t i = headspritestat[statnum]; i >= 0; i = nextspritestat[i])
        if (sprite[i].sectnum == spot->sectnum && User[i] && User[i]->ID == id) return false;
    return true;
}

void SetupItemForJump(spritetype* spot, std::int16_t SpriteNum) {
    // The spot's zvel packs two bytes, speed above and height below. 0x0128 gives speed 1 * 4 = 4
    // and a rise of 40 * 32 = 1280, negative because up is negative.
    std::int32_t h = (spot->zvel >> 8) & 0xFF;
    // No speed means no throw: the item stays where it was spawned.
    if (!h) return;
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    change_sprite_stat(SpriteNum, STAT_SKIP4);
    u->ceiling_dist = 1536;
    u->floor_dist = 0;
    u->Counter = 0;
    // A nonzero xvel is what makes DoGet fly the item instead of offering it.
    sp->xvel = static_cast<std::int16_t>(h * 4);
    sp->zvel = static_cast<std::int16_t>(-((spot->zvel & 0xFF) * 32));
    u->xchange = sp->xvel * sintable[(sp->ang + 512) & 2047] >> 14;
    u->ychange = sp->xvel * sintable[sp->ang & 2047] >> 14;
    u->zchange = sp->zvel;
}

namespace {

// The item picture of a spot's code; 0 none.
std::int16_t SpotItem(std::int32_t code) {
    static constexpr std::int16_t table[][2] = {
        {0, 1797},  {32, 1797}, {20, 1807}, {40, 1813}, {41, 1793}, {42, 1842}, {43, 1818},
        {44, 1800}, {45, 1817}, {46, 1831}, {47, 1811}, {48, 1812}, {49, 1843}, {51, 1794},
        {52, 1823}, {53, 1814}, {69, 1814}, {54, 3035}, {55, 1824}, {70, 1824}, {56, 1820},
        {57, 3030}, {58, 1803}, {59, 1802}, {60, 1808}, {61, 1805}, {62, 1809}, {63, 1829},
        {64, 1810}, {65, 1819}, {66, 1804}, {67, 3031}, {68, 1799}};
    for (const auto& row : table)
        if (row[0] == code) return row[1];
    return 0;
}

void SpawnSpotItem(std::int16_t spot_num, std::int16_t id) {
    spritetype* spot = &sprite[spot_num];
    if (!ItemSpotClear(spot, STAT_ITEM, id)) return;
    std::int16_t n =
        SpawnSprite(STAT_ITEM, id, IconState(id), spot->sectnum, spot->x, spot->y, spot->z, spot->ang, 0);
    if (n < 0) return;
    // Marks the item as a single gift: once taken it is removed in game types 1 and 4, and
    // CanGetWeapon never refuses it.
    User[n]->Flags2 |= UF2_NO_RESPAWN;
    IconDefault(n);
    // Comes last, as it sets the flight on an item that is otherwise complete and may move it to
    // another list.
    SetupItemForJump(spot, n);
}

void SpawnSpotKey(std::int16_t spot_num, int k) {
    static constexpr std::uint8_t key_pal[12] = {25, 23, 22, 20, 25, 23, 22, 20, 20, 17, 24, 25};
    // Game types 1 and 4 have no keys.
    if (gNet.MultiGameType == 1 || gNet.MultiGameType == 4) return;
    spritetype* spot = &sprite[spot_num];
    std::int16_t pic = s_Key[k]->Pic;
    std::int16_t n =
        SpawnSprite(STAT_ITEM, pic, s_Key[k], spot->sectnum, spot->x, spot->y, spot->z, spot->ang, 0);
    if (n < 0) return;
    sprite[n].picnum = pic;
    sprite[n].pal = key_pal[k];
    User[n]->spal = key_pal[k];
    User[n]->Flags2 |= UF2_NO_RESPAWN;
    PicAnimOff(pic);
    PicAnimOff(static_cast<std::int16_t>(pic + 1));
    IconDefault(n);
    // Set after IconDefault, so that this reach is the one that stands.
    User[n]->Radius = 500;
    SetupItemForJump(spot, n);
}

// A bunny hatched at the spot: 90 a pink one, 91 a white one, 92 as it is born.
void SpawnSpotBunny(std::int16_t spot_num, std::int32_t code) {
    std::int16_t n = BunnyHatch2(spot_num);
    if (n < 0) return;
    // Code 92 keeps the colour the hatching gave.
    if (code != 92) sprite[n].pal = User[n]->spal = code == 90 ? 24 : 16;
    sprite[n].ang = sprite[spot_num].ang;
}

} // namespace

void SpawnItemsMatch(std::int16_t match) {
    for (std::int16_t i = headspritestat[STAT_ITEM_SPOT], next; i >= 0; i = next) {
        // Read before the spot may be killed, because killing it takes it out of the list being
        // walked.
        next = nextspritestat[i];
        spritetype* spot = &sprite[i];
        if (spot->lotag != match) continue;
        // A spot keeps its item code in clipdist. Codes 1 to 12 are keys, 90 to 92 bunnies, and
        // the rest go through SpotItem; an unknown code spawns nothing.
        std::int32_t code = spot->clipdist;
        if (code >= 1 && code <= 12)
            SpawnSpotKey(i, static_cast<int>(code - 1));
        else if (code >= 90 && code <= 92)
            SpawnSpotBunny(i, code);
        else if (std::int16_t id = SpotItem(code))
            SpawnSpotItem(i, id);
        // A spot with bit 0x40 survives and can spawn again on a later match; others serve once,
        // even if their item was held back.
        if (!(spot->extra & 0x40)) KillSprite(i);
    }
}

// Chooses a spot code by the dying actor, then makes a short-lived item spot from it, so drops go
// through the same spawning as map items. A code of -1 leaves nothing.
int ActorCoughItem(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    std::int32_t r = krand() & 1023;
    std::int32_t code = -1;
    std::int16_t zvel = 0x0128; // thrown at speed 1, height 40
    switch (u->ID) {
    case 4600:
        // The limits split 0 to 1023 into six nearly equal parts. A roll of 600 passes 514 but not
        // 684 and gives 58, the portable medkit.
        code = r > 854 ? 91 : r > 684 ? 48 : r > 514 ? 58 : r > 344 ? 60 : r > 174 ? 62 : 68;
        break;
    case 1469:
        if (r >= 700) code = 69;
        break;
    case 4320:
        if (r >= 700) code = 70;
        break;
    case 4096:
        if (u->PlayerP) {
            // A player drops something on rolls of 0 to 200, about one death in five.
            if (r > 200) break;
            PLAYER* pp = u->PlayerP;
            switch (pp->CurWpn ? pp->CurWpn->weapon : -1) {
            case 1:
                // Nine is what the dropped item will give, so a player with fewer leaves none; the
                // mines below follow the same rule with 5.
                code = pp->WpnAmmo[1] >= 9 ? 41 : -1;
                break;
            case 2:
                code = 51;
                break;
            case 4:
            case 12:
                code = 43;
                break;
            case 5:
                code = 45;
                break;
            case 6:
                code = pp->WpnAmmo[6] >= 5 ? 42 : -1;
                break;
            case 7:
                code = 47;
                break;
            case 8:
                code = 55;
                break;
            case 9:
                code = 53;
                break;
            default:
                // Code 0 is a real item, the uzi, and also covers a player with no weapon in hand.
                code = 0;
                break;
            }
        } else if (r >= 512) {
            switch (u->spal) {
            case 24:
                code = 44;
                break;
            case 17:
                code = 46;
                break;
            case 21:
                // Rolls again, since r was already narrowed to its upper half by the test above.
                code = (krand() & 1023) < 700 ? 61 : 60;
                break;
            case 19:
                code = (krand() & 1023) >= 800 ? 44 : 68;
                break;
            default:
                code = (krand() & 1023) >= 512 ? 68 : 41;
                break;
            }
        }
        break;
    case 4768:
    case 4792:
    case 4816:
    case 4840: {
        static constexpr std::int16_t low[4] = {64, 52, 57, 60}, high[4] = {59, 68, 63, 61};
        // The four IDs lie 24 apart, so 4816 gives 48 / 24 = 2, the third column of both tables.
        int m = (u->ID - 4768) / 24;
        code = (krand() & 1023) < 600 ? low[m] : high[m];
        zvel = 0x0A0A;
        break;
    }
    default:
        break;
    }
    // Tests for below zero, not for zero, because 0 is the uzi's code.
    if (code < 0) return 0;
    std::int16_t s = COVERinsertsprite(sp->sectnum, STAT_ITEM_SPOT);
    if (s < 0) return 0;
    spritetype* spot = &sprite[s];
    *spot = spritetype{};
    // The wipe also cleared the list and sector numbers that the insertion had set, so they are
    // put back for the list walk. The zeroed extra field means no check for a like item and
    // removal after one use.
    spot->statnum = STAT_ITEM_SPOT;
    spot->sectnum = sp->sectnum;
    spot->x = sp->x;
    spot->y = sp->y;
    spot->z = MidZ(*sp);
    spot->zvel = zvel;
    // The tag that the SpawnItemsMatch call below looks for; the item appears at once and the spot
    // is gone when that call returns.
    spot->lotag = -1;
    spot->clipdist = static_cast<std::uint8_t>(code);
    SpawnItemsMatch(-1);
    return 0;
}

SYM_DATA(s_RedKey, s_BlueKey, s_GreenKey, s_YellowKey, s_RedCard, s_BlueCard, s_GreenCard, s_YellowCard,
         s_GoldSkelKey, s_SilverSkelKey, s_BronzeSkelKey, s_RedSkelKey, s_Icon, s_RedCoin, s_YellowCoin,
         s_GreenCoin);
SYM_CODE(DoGet, DoKey, DoCoin);
