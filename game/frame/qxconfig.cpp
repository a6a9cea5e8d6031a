// Options in section "Options" (and "MouseAiming" in "Controls"), the chat macros, and the parental
// password, which the file holds only as a salted one-way verifier under the key "Rooster".
#include "game/frame/qxconfig.h"

#include "game/frame/password.h"
#include "utility/scriplib.h"

#include <cstdio>
#include <cstring>
#include <random>

// The values go in by position, so they must follow the field order of GAME_OPTIONS. They are also
// the defaults: ReadGameSetup leaves a field alone when the file has no value for it.
GAME_OPTIONS gs = {
    0, 0,  0,                         // mouse sensitivity, music and sound volumes
    2, 0,  0,                         // border step, brightness, border tile
    0, 0,  0,                         // mouse aiming, reserved, invert
    1, 0,  1, 0, 1, 1, 1, 1, 1, 1, 1, // bobbing .. ambient
    0,                                // reverse stereo
    0, 0,  0, 0, 1, 0, 0, 0, 0,       // network page
    0, "",                            // parental lock, unused password field
    1,                                // nuke
    0, 0,  0, 0, 0, 0,
};

// Each macro holds 63 characters and a terminator; longer text from the file is cut.
char KeshBangMacro[MAX_MACROS][64];

namespace {

// The verifier as read or last set; written back unchanged so an unchanged run writes the same bytes.
char ParentalVerifier[MAXSCRIPTSTRING + 1];

// Ties a key in the file to the byte it fills. Signed fields are pointed to as plain bytes, which
// keeps the bit pattern.
struct OptionKey {
    const char* section;
    const char* name;
    std::uint8_t* field;
};

// Read order; the byte fields take the low byte of the value read.
const OptionKey ReadKeys[] = {
    {"Options", "BorderNum", reinterpret_cast<std::uint8_t*>(&gs.BorderNum)},
    {"Options", "Brightness", reinterpret_cast<std::uint8_t*>(&gs.Brightness)},
    {"Options", "BorderTile", reinterpret_cast<std::uint8_t*>(&gs.BorderTile)},
    {"Options", "Bobbing", &gs.Bobbing},
    {"Options", "Tilting", &gs.Tilting},
    {"Options", "Shadows", &gs.Shadows},
    {"Options", "AutoRun", &gs.AutoRun},
    {"Options", "Crosshair", &gs.Crosshair},
    {"Options", "AutoAim", &gs.AutoAim},
    {"Options", "Messages", &gs.Messages},
    {"Options", "Talking", &gs.Talking},
    {"Options", "Ambient", &gs.Ambient},
    {"Options", "FxOn", &gs.FxOn},
    {"Options", "MusicOn", &gs.MusicOn},
    {"Controls", "MouseAiming", &gs.MouseAiming},
    {"Options", "NetGameType", &gs.NetGameType},
    {"Options", "NetLevel", &gs.NetLevel},
    {"Options", "NetMonsters", &gs.NetMonsters},
    {"Options", "NetHurtTeammate", &gs.NetHurtTeammate},
    {"Options", "NetSpawnMarkers", &gs.NetSpawnMarkers},
    {"Options", "NetTeamPlay", &gs.NetTeamPlay},
    {"Options", "NetKillLimit", &gs.NetKillLimit},
    {"Options", "NetTimeLimit", &gs.NetTimeLimit},
    {"Options", "NetColor", &gs.NetColor},
    {"Options", "Voxels", &gs.Voxels},
    {"Options", "Stats", &gs.Stats},
    {"Options", "MouseAimingOn", &gs.MouseAimingOn},
    {"Options", "MouseInvert", &gs.MouseInvert},
    {"Options", "Kiwi", &gs.Kiwi},
    {"Options", "PlayCD", &gs.PlayCD},
    {"Options", "Darts", &gs.Darts},
    {"Options", "BossMusic", &gs.BossMusic},
};

// For the signed fields: the value is widened with its sign, so -2 is written as -2, where Put
// would write 254.
void PutSigned(std::int32_t handle, const char* name, std::int8_t value) {
    SCRIPT_PutNumber(handle, "Options", name, value, false, false);
}

void Put(std::int32_t handle, const char* section, const char* name, std::uint8_t value) {
    SCRIPT_PutNumber(handle, section, name, value, false, false);
}

// Reads keys numbered from 0, as in DuzuvurMacro#0. WriteGameSetup does not write the macros back.
void ReadMacros(std::int32_t handle) {
    for (int n = 0; n < MAX_MACROS; n++) {
        char key[20];
        std::snprintf(key, sizeof key, "DuzuvurMacro#%d", n);
        char value[MAXSCRIPTSTRING + 1] = "";
        // A missing key leaves the macro as it is instead of emptying it.
        if (!SCRIPT_GetRaw(handle, "Comm Setup", key)) continue;
        SCRIPT_GetString(handle, "Comm Setup", key, value);
        std::snprintf(KeshBangMacro[n], sizeof KeshBangMacro[n], "%s", value);
    }
}

} // namespace

// Fills the macros, the verifier and the options from an open script. It can run over settings
// already in place, since only what the file holds is replaced.
void ReadGameSetup(std::int32_t scripthandle) {
    ReadMacros(scripthandle);
    // Without the key, a verifier already in memory stays.
    if (SCRIPT_GetRaw(scripthandle, "Options", "Rooster")) {
        char value[MAXSCRIPTSTRING + 1] = "";
        SCRIPT_GetString(scripthandle, "Options", "Rooster", value);
        std::snprintf(ParentalVerifier, sizeof ParentalVerifier, "%s", value);
    }
    for (const OptionKey& key : ReadKeys) {
        // -1 marks no value found, so the field keeps what it had. Other values are cut to their
        // low byte: 257 becomes 1. No range is checked here.
        std::int32_t value = -1;
        SCRIPT_GetNumber(scripthandle, key.section, key.name, &value);
        if (value != -1) *key.field = static_cast<std::uint8_t>(value);
    }
}

// Writes the same options ReadKeys reads, from lists of its own. A new option needs an entry in
// both places, or it will be lost between runs.
void WriteGameSetup(std::int32_t scripthandle) {
    PutSigned(scripthandle, "BorderNum", gs.BorderNum);
    PutSigned(scripthandle, "Brightness", gs.Brightness);
    PutSigned(scripthandle, "BorderTile", gs.BorderTile);
    // The table copies the values when the function is entered, so it always holds the current
    // settings.
    const struct {
        const char* name;
        std::uint8_t value;
    } first[] = {{"Bobbing", gs.Bobbing},   {"Tilting", gs.Tilting},     {"Shadows", gs.Shadows},
                 {"AutoRun", gs.AutoRun},   {"Crosshair", gs.Crosshair}, {"AutoAim", gs.AutoAim},
                 {"Messages", gs.Messages}, {"Talking", gs.Talking},     {"Ambient", gs.Ambient},
                 {"FxOn", gs.FxOn}};
    for (const auto& key : first)
        Put(scripthandle, "Options", key.name, key.value);
    Put(scripthandle, "Controls", "MouseAiming", gs.MouseAiming);
    const struct {
        const char* name;
        std::uint8_t value;
    } second[] = {{"MusicOn", gs.MusicOn},
                  {"NetGameType", gs.NetGameType},
                  {"NetLevel", gs.NetLevel},
                  {"NetMonsters", gs.NetMonsters},
                  {"NetHurtTeammate", gs.NetHurtTeammate},
                  {"NetSpawnMarkers", gs.NetSpawnMarkers},
                  {"NetTeamPlay", gs.NetTeamPlay},
                  {"NetKillLimit", gs.NetKillLimit},
                  {"NetTimeLimit", gs.NetTimeLimit},
                  {"NetColor", gs.NetColor},
                  {"Voxels", gs.Voxels},
                  {"MouseAimingOn", gs.MouseAimingOn},
                  {"MouseInvert", gs.MouseInvert},
                  {"Stats", gs.Stats}};
    for (const auto& key : second)
        Put(scripthandle, "Options", key.name, key.value);
    // Written even when empty; an empty value reads back as no password.
    SCRIPT_PutString(scripthandle, "Options", "Rooster", ParentalVerifier);
    Put(scripthandle, "Options", "Kiwi", gs.Kiwi);
    Put(scripthandle, "Options", "PlayCD", gs.PlayCD);
    Put(scripthandle, "Options", "Darts", gs.Darts);
    Put(scripthandle, "Options", "BossMusic", gs.BossMusic);
}

// Does nothing; the defaults are the starting values of gs.
void SetGameDefaults() {}

// Replaces the password at once in memory; the file follows at the next WriteGameSetup. Empty text
// removes the password.
void ParentalPasswordSet(const char* text) {
    if (text[0] == 0) {
        ParentalVerifier[0] = 0;
        return;
    }
    std::random_device device;
    std::uint8_t salt[8];
    // A new salt each time, one byte from each call, so setting the same password twice gives two
    // different verifiers.
    for (std::uint8_t& byte : salt)
        byte = static_cast<std::uint8_t>(device());
    // The buffer must hold at least 63 characters with the terminator; a cut verifier would match
    // no password.
    MakePasswordVerifier(text, salt, ParentalVerifier, sizeof ParentalVerifier);
}

// With no password set, only empty text matches. Otherwise letter case is ignored, so abc and ABC
// are equal, and a verifier in the file that cannot be parsed matches nothing.
bool ParentalPasswordMatches(const char* text) {
    if (ParentalVerifier[0] == 0) return text[0] == 0;
    return PasswordMatchesVerifier(text, ParentalVerifier);
}

// Tells only whether a verifier is stored, not whether it is well formed.
bool ParentalPasswordEmpty() {
    return ParentalVerifier[0] == 0;
}
