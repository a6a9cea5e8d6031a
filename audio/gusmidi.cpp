/*
 * Plays MIDI through the UltraSound toolkit's synthesizer with patches read from disk.
 * GUSMIDI_Init starts the toolkit, reads the map and loads the patches named in the column for the
 * card's memory size; note and controller calls then go straight to the toolkit. A lookup takes
 * two steps: a row (a program, or 128 plus a drum key) gives a patch number in PatchMap, and that
 * number indexes ProgramName, Patch, PatchWaves and PatchLoaded. Unloading uses the same map, so
 * the map must not change while patches are loaded.
 */
#include "audio/gusmidi.h"

#include "audio/gus.h"
#include "audio/sndenv.h"
#include "audio/usrhooks.h"
#include "platform/dos/files.h"
#include "platform/pc/interrupts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int GUSMIDI_Installed = 0;

namespace {

constexpr int NumRows = 256;
constexpr int NumMemConfigs = 4;
constexpr int MaxNameLength = 8;
constexpr const char* ConfigFileName = "ULTRAMID.INI";

// -1 marks a row without a patch for that memory size. Several rows may share one patch number.
int PatchMap[NumRows][NumMemConfigs];
char ProgramName[NumRows][MaxNameLength + 1];
PATCH Patch[NumRows];
unsigned char* PatchWaves[NumRows];
bool PatchLoaded[NumRows];
std::string InstrumentDirectory;
int GUSMIDI_Volume = 255;

int set_error(int code) {
    GUS_ErrorCode = code;
    return GUS_Error;
}

// One line of the map; a row outside the table, a patch number outside it or a name longer than
// eight characters is refused.
void read_map_line(const char* line) {
    if (line[0] == '#') return;
    int row = -1;
    int patches[NumMemConfigs] = {-1, -1, -1, -1};
    char name[80] = "";
    int fields = std::sscanf(line, "%d , %d , %d , %d , %d , %79s", &row, &patches[0], &patches[1],
                             &patches[2], &patches[3], name);
    if (fields < 1 || row < 0 || row >= NumRows || std::strlen(name) > MaxNameLength) return;
    for (int p : patches)
        if (p < -1 || p >= NumRows) return;
    // The row itself counts as a field: a line with three fields sets columns 0 and 1 and leaves
    // the others as they were.
    for (int i = 0; i < NumMemConfigs && i < fields - 1; i++)
        PatchMap[row][i] = patches[i];
    if (fields == 6) std::strcpy(ProgramName[row], name);
}

std::FILE* open_map(const char* name) {
    if (std::FILE* file = dos::fopen(name, "r")) return file;
    return dos::fopen((InstrumentDirectory + name).c_str(), "r");
}

int GUSMIDI_LoadPatch(int row) {
    int patch = PatchMap[row][GUS_MemConfig];
    // An unmapped row, a patch already loaded through another row and a patch without a file name
    // are not errors.
    if (patch < 0 || PatchLoaded[patch] || ProgramName[patch][0] == 0) return GUS_Ok;
    std::string file = InstrumentDirectory + ProgramName[patch] + ".pat";
    PATCHHEADER header{};
    if (int error = gf1_get_patch_info(file.c_str(), &header)) {
        GUS_AuxError = error;
        return set_error(GUS_GF1Error);
    }
    // The wave count is stored low byte first. It sizes the buffer below: 2 waves need 2 * 73 + 1
    // = 147 bytes, and the extra byte keeps the request above zero when the count is 0.
    int waves = header.header[85] | header.header[86] << 8;
    void* memory = nullptr;
    if (USRHOOKS_GetMem(&memory, static_cast<std::uint32_t>(waves) * 73 + 1) != 0 || !memory)
        return set_error(GUS_OutOfMemory);
    PatchWaves[patch] = static_cast<unsigned char*>(memory);
    if (int error = gf1_load_patch(file.c_str(), &header, &Patch[patch], &GUS_HoldBuffer, 2048,
                                   PatchWaves[patch], 1)) {
        USRHOOKS_FreeMem(PatchWaves[patch]);
        PatchWaves[patch] = nullptr;
        GUS_AuxError = error;
        return set_error(GUS_GF1Error);
    }
    PatchLoaded[patch] = true;
    return GUS_Ok;
}

void GUSMIDI_UnloadPatch(int row) {
    int patch = PatchMap[row][GUS_MemConfig];
    if (patch < 0 || !PatchLoaded[patch]) return;
    // Interrupts stay off so that no interrupt handler meets a patch that is half taken down. A
    // second row with the same patch finds PatchLoaded false and does nothing.
    bool enabled = pc::save_and_disable_interrupts();
    gf1_unload_patch(&Patch[patch]);
    USRHOOKS_FreeMem(PatchWaves[patch]);
    PatchWaves[patch] = nullptr;
    Patch[patch].nlayers = 0;
    PatchLoaded[patch] = false;
    pc::restore_interrupts(enabled);
}

PATCH* loaded_patch(int row) {
    int patch = PatchMap[row & 0xFF][GUS_MemConfig];
    return patch >= 0 && PatchLoaded[patch] ? &Patch[patch] : nullptr;
}

} // namespace

int GUS_GetPatchMap(const char* name) {
    // The map is emptied before anything can fail, so the shutdown after a failed read finds no
    // patch to unload.
    for (auto& row : PatchMap)
        for (int& p : row)
            p = -1;
    std::memset(ProgramName, 0, sizeof ProgramName);
    const char* ultradir = SOUND_GetEnv("ULTRADIR");
    if (!ultradir) return set_error(GUS_ULTRADIRNotSet);
    InstrumentDirectory = std::string(ultradir) + "\\midi\\";
    std::FILE* file = open_map(name);
    if (!file) return set_error(GUS_MissingConfig);
    char line[80];
    while (std::fgets(line, sizeof line, file))
        read_map_line(line);
    std::fclose(file);
    return GUS_Ok;
}

int GUSMIDI_Init() {
    if (GUSMIDI_Installed) GUSMIDI_Shutdown();
    if (GUS_Init() != GUS_Ok) return GUS_Error;
    // The value is used as a column of PatchMap and must lie in 0..3.
    GUS_MemConfig = GUS_MemConfig < 0 ? 0 : GUS_MemConfig > 3 ? 3 : GUS_MemConfig;
    std::memset(ProgramName, 0, sizeof ProgramName);
    std::memset(PatchWaves, 0, sizeof PatchWaves);
    std::memset(PatchLoaded, 0, sizeof PatchLoaded);
    GUSMIDI_SetVolume(255);
    GUSMIDI_Installed = 1;
    if (GUS_GetPatchMap(ConfigFileName) != GUS_Ok) {
        GUSMIDI_Shutdown();
        return GUS_Error;
    }
    // Load errors are ignored: loaded_patch gives null for a patch that failed, and the others
    // still load.
    for (int row = 0; row < NumRows; row++)
        GUSMIDI_LoadPatch(row);
    return GUS_Ok;
}

void GUSMIDI_Shutdown() {
    // Patches are unloaded while the toolkit is still running.
    for (int row = 0; row < NumRows; row++)
        GUSMIDI_UnloadPatch(row);
    GUS_Shutdown();
    GUSMIDI_Installed = 0;
}

void GUSMIDI_NoteOn(int channel, int key, int velocity) {
    if (channel == 9) {
        // Channel 9, counted from 0, is percussion: key 35 uses row 163. A drum without a loaded
        // patch is dropped.
        if (PATCH* patch = loaded_patch(128 + key)) gf1_midi_note_on(patch, 1, key, velocity, 9);
        return;
    }
    gf1_midi_note_on(nullptr, 1, key, velocity, channel);
}

void GUSMIDI_NoteOff(int channel, int key, int) {
    gf1_midi_note_off(key, channel);
}
void GUSMIDI_ProgramChange(int channel, int program) {
    gf1_midi_change_program(loaded_patch(program), channel);
}
void GUSMIDI_ControlChange(int channel, int number, int value) {
    gf1_midi_parameter(channel, number, value);
}
void GUSMIDI_PitchBend(int channel, int lsb, int msb) {
    gf1_midi_pitch_bend(channel, lsb, msb);
}

void GUSMIDI_SetVolume(int volume) {
    // Halving gives the synthesizer 1 to 127: volume 0 is raised to 2 and sent as 1, and 255 is
    // sent as 127.
    GUSMIDI_Volume = volume < 2 ? 2 : volume > 254 ? 255 : volume;
    gf1_midi_synth_volume(0, GUSMIDI_Volume / 2);
}

int GUSMIDI_GetVolume() {
    return GUSMIDI_Volume;
}
