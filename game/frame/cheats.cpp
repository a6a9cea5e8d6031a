// Cheats: the code table, the matcher that runs the code typed into the message line, and one
// handler per code.
#include "game/frame/cheats.h"

#include "engine/build.h"
#include "game/actors/user.h"
#include "game/frame/config.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/front/console.h"
#include "game/front/draw.h"
#include "game/front/text.h"
#include "game/player/inv.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Matches the typed line against a table of codes and runs the handler of the one that fits.
// CheatInput lowers a copy of the line, tries the rows of ci in order with cheatcmp, checks the
// row's flags against the network, skill and demo state, and passes the first player and the
// lowered line to the handler. Handlers flip shared switches such as GodMode, change player
// records directly, or set ExitLevel for the game loop to act on. Some handlers call others, so a
// change to one can show under several codes.
std::int32_t GodMode;
char CheatInputString[256];
// CheatInputMode is left alone while the line is still the beginning of a code, and cleared once a
// code is complete or no row fits.
std::uint8_t CheatInputMode, EveryCheat;

namespace {

constexpr std::uint8_t CF_ANYWHERE = 1; // also in a network game and at the highest skill
// Ours: the code leaves the simulation alone, so a demo recording or playing may take it.
constexpr std::uint8_t CF_VIEW_ONLY = 2;
constexpr std::int16_t SECT_LOCK_DOOR = 29;

const char* OnOff(bool on) {
    return on ? "ON" : "OFF";
}

// The format must hold exactly one %s; text past 79 characters is cut.
void Info(PLAYER* pp, const char* format, const char* word) {
    char text[80];
    std::snprintf(text, sizeof text, format, word);
    PutStringInfo(pp, text);
}

} // namespace

// The first row that fits the typed part decides, so no code may be the beginning of one above it:
// it would be taken for unfinished typing. SaveCheat names row 9 by number, so a row inserted
// above that one changes its file name.
const CHEAT_INFO ci[CHEAT_COUNT] = {
    {"qxbelt", GodCheat, 0},
    {"qxplumb", ItemCheat, 0},
    {"qxjump##", WarpCheat, 0},
    {"qxmound", EveryCheatToggle, 0},
    {"qxfaint", ClipCheat, 0},
    {"qxfresh", RestartCheat, 0},
    {"qxlow", ResCheatOn, CF_VIEW_ONLY},
    {"qxpos", LocCheat, CF_VIEW_ONLY},
    {"qxatl", MapCheat, CF_VIEW_ONLY},
    {"qxkeep", SaveCheat, CF_ANYWHERE | CF_VIEW_ONLY},
    {"qxhall", RoomCheat, CF_VIEW_ONLY},
};

int cheatcmp(const char* typed, const char* code, int length) {
    for (int i = 0; i < length; ++i) {
        char t = typed[i], c = code[i];
        // A zero character does not count as equal, so a line longer than the code fails at the
        // code's closing zero and nothing past it is read.
        if (t == c && t) continue;
        bool digit_t = std::isdigit(static_cast<unsigned char>(t)) != 0;
        bool digit_c = std::isdigit(static_cast<unsigned char>(c)) != 0;
        if ((t == '#' && digit_c) || (c == '#' && digit_t)) continue;
        return -1;
    }
    return 0;
}

void GodCheat(PLAYER* pp, const char*) {
    GodMode ^= 1;
    Info(pp, "GOD MODE %s", OnOff(GodMode));
}

void WeaponCheat(PLAYER*, const char*) {
    // connecthead and connectpoint2 chain the players in the game; a negative number ends the
    // chain.
    for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p]) {
        PLAYER* op = &Player[p];
        op->WpnFlags = 0xFFFFFFFF;
        for (int w = 0; w < 14; ++w)
            op->WpnAmmo[w] = DamageData[w].max_ammo;
        // A player may have no sprite, or the sprite no record; weapon 0 is then passed below.
        const USER* u = op->PlayerSprite >= 0 ? User[op->PlayerSprite] : nullptr;
        PlayerUpdateWeapon(op, u ? u->WeaponNum : 0);
    }
}

void ItemCheat(PLAYER* pp, const char*) {
    PutStringInfo(pp, "ITEMS");
    for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p]) {
        PLAYER* op = &Player[p];
        std::memset(op->KeyOwned, 1, sizeof op->KeyOwned);
        const USER* u = op->PlayerSprite >= 0 ? User[op->PlayerSprite] : nullptr;
        if (u && u->WeaponNum == WPN_UZI) {
            op->Flags |= 0x82000;
            InitWeaponUzi(op);
        }
        op->Armor = 100;
        for (int i = 0; i < 7; ++i) {
            op->InvPercent[i] = 100;
            // The amount is a byte, so a max_count above 255 would wrap.
            op->InvAmount[i] = static_cast<std::uint8_t>(InventoryData[i].max_count);
        }
        PlayerUpdateInventory(op, op->InvCurrent);
    }
    // Sectors without a record hold null, so the pointer is tested before the tag is read.
    for (std::int16_t s = 0; s < numsectors; ++s)
        if (SectUser[s] && SectUser[s]->stag == SECT_LOCK_DOOR) SectUser[s]->number = 0;
    // Stands outside the player loop because WeaponCheat walks the chain of players itself.
    WeaponCheat(pp, nullptr);
    PlayerUpdateKeys(pp);
}

void WarpCheat(PLAYER* pp, const char* text) {
    if (std::strlen(text) <= 6) return;
    // The digits follow the six letters: "qxjump07" gives 7. Both are needed, since CheatInput
    // still takes "qxjump7" for unfinished typing.
    int level = std::atoi(text + 6);
    // Two '#' typed as they stand also match the code; atoi turns them into 0, which is refused
    // here.
    if (level < 1 || level > 28) return;
    // Level picks where to go. ExitLevel alone, as in RestartCheat, leaves the level number as it
    // is.
    Level = static_cast<std::int16_t>(level);
    ExitLevel = 1;
    char message[32];
    std::snprintf(message, sizeof message, "ENTERING %1d", level);
    PutStringInfo(pp, message);
}

void EveryCheatToggle(PLAYER* pp, const char*) {
    EveryCheat ^= 1;
    WeaponCheat(pp, nullptr);
    GodCheat(pp, nullptr);
    ItemCheat(pp, nullptr);
    Info(pp, "EVERY CHEAT %s", OnOff(EveryCheat));
}

void ClipCheat(PLAYER* pp, const char*) {
    pp->Flags ^= PLF_NO_CLIP;
    Info(pp, "NO CLIP MODE %s", OnOff(pp->Flags & PLF_NO_CLIP));
}

void RestartCheat(PLAYER*, const char*) {
    ExitLevel = 1;
}

void ResCheatOn(PLAYER*, const char*) {
    ResCheat = 1;
}

void LocCheat(PLAYER*, const char*) {
    // Steps through 0, 1, 2 and back to 0.
    LocationInfo = static_cast<std::uint8_t>(LocationInfo >= 2 ? 0 : LocationInfo + 1);
}

void MapCheat(PLAYER* pp, const char*) {
    automapping ^= 1;
    // Zero empties the map so that it fills in as the player explores; 0xFF sets the bits that
    // show it whole.
    MapSetAll2D(automapping ? 0 : 0xFF);
    Info(pp, "AUTOMAPPING %s", OnOff(automapping));
}

void SaveCheat(PLAYER* pp, const char*) {
    char name[32];
    // The code's own text names the file: qxkeep.map.
    std::snprintf(name, sizeof name, "%s.map", ci[9].code);
    // The board is written to a temporary file renamed over the old one: whole or not at all.
    saveboard(name, &pp->posx, &pp->posy, &pp->posz, &pp->pang, &pp->cursectnum);
}

void RoomCheat(PLAYER*, const char*) {
    FAF_DebugView ^= 1;
}

void CheatInput() {
    // The copy is lowered so that codes match in either case while the message line keeps its
    // letters.
    std::snprintf(CheatInputString, sizeof CheatInputString, "%s", MessageInputString);
    for (char* p = CheatInputString; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    // An empty line has length 0, fits the first row as unfinished typing and changes nothing.
    int length = static_cast<int>(std::strlen(CheatInputString));
    for (const CHEAT_INFO& row : ci) {
        if (cheatcmp(CheatInputString, row.code, length) != 0) continue;
        // A line shorter than the code is only its beginning: typing goes on.
        if (length != static_cast<int>(std::strlen(row.code))) return;
        // Cleared ahead of the refusals below, so a refused code also ends the entry.
        CheatInputMode = 0;
        if (!(row.flags & CF_ANYWHERE)) {
            // A network game refuses without a message.
            if (CommEnabled) return;
            if (Skill >= 3) {
                PutStringInfo(&Player[0], "You're too skillful to cheat\n");
                return;
            }
        }
        // A demo holds only the input; a change it cannot replay would put playback out of step.
        if (!(row.flags & CF_VIEW_ONLY) && (DemoRecording || DemoPlaying)) {
            PutStringInfo(&Player[0], "Not while a demo is recorded or played.");
            return;
        }
        // The lowered line goes along because WarpCheat reads its digits from it.
        if (row.handler) row.handler(&Player[0], CheatInputString);
        return;
    }
    CheatInputMode = 0;
}
