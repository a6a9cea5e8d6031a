#include "setup/setup.h"

#include "audio/fx_man.h"
#include "platform/pc/machine.h"
#include "setup/config.h"
#include "setup/menus.h"
#include "setup/text_lib.h"
#include "setup/wndo_lib.h"
#include "utility/file_lib.h"
#include "utility/keyboard.h"
#include "utility/util_lib.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int MAXLAUNCHWORDS = 40;

// The launch file's words: the program, its own words, this program's arguments, and the
// configuration file when the arguments do not name one; at most 40.
std::vector<const char*> LaunchWords(const char* program, const char* const* args, std::int32_t numargs) {
    std::vector<const char*> words = {program};
    for (std::int32_t i = 0; i < numargs; ++i)
        words.push_back(args[i]);
    for (int i = 1; i < _argc; ++i)
        words.push_back(_argv[i]);
    if (!CheckParm("SETUPFILE")) {
        words.push_back("-SETUPFILE");
        words.push_back(setupfilename);
    }
    if (words.size() > MAXLAUNCHWORDS)
        words.resize(MAXLAUNCHWORDS);
    return words;
}

void WriteLaunchFile(const std::vector<const char*>& words) {
    std::int32_t handle = SafeOpenWrite("launch.tmp", filetype_text);
    for (const char* word : words) {
        SafeWriteString(handle, word);
        SafeWriteString(handle, " ");
    }
    SafeClose(handle);
}

// Sets up the chosen effects card; false when the user left the Blaster menu or the card failed.
bool SetupCard(std::int32_t device, FX_CARD_INFO* info) {
    int status;
    if (device == SoundBlaster || device == Awe32) {
        if (HandleMenu(&BlasterSetupMenu) == 1)
            return false;
        status = FX_SetupSoundBlaster(BlasterConfig, &info->MaxVoices, &info->MaxSampleBits, &info->MaxChannels);
    } else {
        status = FX_SetupCard(device, info);
    }
    if (status != FX_Ok) {
        ErrorWindow(FX_ErrorString(FX_Error));
        FXDevice = SOUND_NONE;
        return false;
    }
    return true;
}

// The first entry of a device menu whose argument is the device, or the cursor left where it was.
void PutCursorOnDevice(MENU* menu, std::int32_t device) {
    SECTION* s = menu->sections[0];
    for (std::int16_t i = 0; i < s->numentries; ++i)
        if (s->entries[i].args[0].number == device) {
            s->curentry = i;
            return;
        }
}

// Runs a program as a child with the screen and keyboard given back, then takes them again.
// Running programs is for later work: the child is reported as not started.
void SpawnProgram(const char* program) {
    std::vector<std::uint8_t> screen(static_cast<std::size_t>(maxtextwidth) * maxtextheight * 2);
    SaveTextBackground(0, 0, maxtextwidth, maxtextheight, screen.data());
    ShutdownTextMode();
    KB_Shutdown();
    std::printf("launching %s\n", program);
    std::printf("Spawn Error: %s\n", std::strerror(ENOSYS));
    std::printf("\n< Press a key to continue >\n");
    std::fflush(stdout);
    StartTextMode();
    KB_Startup();
    RestoreTextBackground(0, 0, maxtextwidth, maxtextheight, screen.data());
}

} // namespace

void ShutDown() {
    ShutdownTextMode();
    ShutdownWindows();
    KB_Shutdown();
}

void DrawBackground() {
    TextBox(0, 1, maxtextwidth - 1, maxtextheight - 2, 176, TEXT_BLACK, TEXT_DARKGREY);
    DrawBorder(0);
    DrawBorder(maxtextheight - 1);
    DrawString(1, 0, "Kestrion Setup Version 1.1", TEXT_BLACK, TEXT_GREY);
}

void LaunchProgram(const char* program, const char* const* args, std::int32_t numargs, std::int32_t spawn) {
    if (spawn)
        return SpawnProgram(program);
    std::vector<const char*> words = LaunchWords(program, args, numargs);
    ShutDown();
    WriteLaunchFile(words);
    pc::exit_program(0);
}

void LaunchGame(std::int32_t) {
    static const char* const external[] = {"-launch", "QX.EXE"};
    WriteSetup(0);
    if (ControllerType == 3)
        LaunchProgram(ExternalControlFilename, external, 2, 0);
    else
        LaunchProgram("QX.EXE", nullptr, 0, 0);
}

void LaunchMultiPlayer(std::int32_t commtype) {
    static const char* const external[] = {"-launch", "TALBRO.EXE"};
    WriteSetup(0);
    WriteTalbroFile(commtype);
    if (ControllerType == 3)
        LaunchProgram(ExternalControlFilename, external, 2, 0);
    else
        LaunchProgram("TALBRO.EXE", nullptr, 0, 0);
}

void InitializeSoundAndMusic() {
    PutCursorOnDevice(&SoundFXMenu, FXDevice);
    PutCursorOnDevice(&MusicMenu, MusicDevice);
}

void SetupSound(std::int32_t device) {
    FXDevice = device;
    FX_CARD_INFO info{};
    if (device == SOUND_NONE || !SetupCard(device, &info))
        return;
    if (HandleMenu(&NumVoicesMenu) == 1)
        return;
    if (info.MaxSampleBits == 16 && HandleMenu(&NumBitsMenu) == 1)
        return;
    if (info.MaxChannels == 2 && HandleMenu(&NumChannelsMenu) == 1)
        return;
    HandleMenu(&MixRateMenu);
}

void SetupMusic(std::int32_t device) {
    MusicDevice = device;
    if (device == SOUND_NONE)
        return;
    if (device == Awe32 && HandleMenu(&BlasterEmuAddressMenu) == 1)
        return;
    if (device == GenMidi || device == SoundCanvas || device == Awe32 || device == WaveBlaster)
        HandleMenu(&MidiPortMenu);
}
