#include "setup/setup.h"

#include "audio/fx_man.h"
#include "audio/music.h"
#include "platform/pc/machine.h"
#include "setup/config.h"
#include "setup/menus.h"
#include "setup/rts.h"
#include "setup/testvoc.h"
#include "setup/text_lib.h"
#include "setup/theme.h"
#include "setup/wndo_lib.h"
#include "utility/file_lib.h"
#include "utility/keyboard.h"
#include "utility/util_lib.h"

#include "platform/dos/files.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <optional>
#include <string>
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
    if (words.size() > MAXLAUNCHWORDS) words.resize(MAXLAUNCHWORDS);
    return words;
}

void WriteLaunchFile(const std::vector<const char*>& words) {
    std::string line;
    for (const char* word : words)
        line.append(word).append(" ");
    SaveFile("launch.tmp", line.data(), static_cast<std::int32_t>(line.size()));
}

// Sets up the chosen effects card; false when the user left the Blaster menu or the card failed.
bool SetupCard(std::int32_t device, FX_CARD_INFO* info) {
    int status;
    if (device == SoundBlaster || device == Awe32) {
        if (HandleMenu(&BlasterSetupMenu) == 1) return false;
        status =
            FX_SetupSoundBlaster(BlasterConfig, &info->MaxVoices, &info->MaxSampleBits, &info->MaxChannels);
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

// One key from the console while the program's keyboard handler is not in: the runtime has no
// console input of its own, so the handler is put in for that key only.
void WaitForConsoleKey() {
    KB_Startup();
    if (KB_Getch() == 0) KB_Getch();
    KB_Shutdown();
}

// Runs the program found under its DOS name with no arguments, without a shell, and waits for it;
// 0, or the error that kept it from running.
int RunChild(const char* program) {
    std::optional<std::string> path = dos::host_path(program);
    if (!path) return ENOENT;
    char* argv[] = {path->data(), nullptr};
    pid_t child;
    if (int error = ::posix_spawn(&child, path->c_str(), nullptr, nullptr, argv, environ)) return error;
    int status;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return 0;
}

// Runs a program as a child with the screen and keyboard given back, then takes them again.
void SpawnProgram(const char* program) {
    std::vector<std::uint8_t> screen(static_cast<std::size_t>(maxtextwidth) * maxtextheight * 2);
    SaveTextBackground(0, 0, maxtextwidth, maxtextheight, screen.data());
    ShutdownTextMode();
    KB_Shutdown();
    ConsolePrintf("launching %s\n", program);
    if (int error = RunChild(program)) {
        ConsolePrintf("Spawn Error: %s\n", std::strerror(error));
        ConsolePrint("\n< Press a key to continue >\n");
        WaitForConsoleKey();
    }
    StartTextMode();
    KB_Startup();
    RestoreTextBackground(0, 0, maxtextwidth, maxtextheight, screen.data());
}

// Starts the effects device for a test: the Blaster settings first for the cards that take them,
// the box while it starts, the stereo reversed when asked. True when it started.
bool StartSoundFX() {
    if (FXDevice == SoundBlaster || FXDevice == Awe32) {
        int voices, bits, channels;
        FX_SetupSoundBlaster(BlasterConfig, &voices, &bits, &channels);
    }
    std::int32_t w = MessageWindow("Initializing Sound FX");
    bool started =
        FX_Init(FXDevice, NumVoices, NumChannels, NumBits, static_cast<unsigned>(MixRate)) == FX_Ok;
    if (started && ReverseStereo == 1) FX_SetReverseStereo(!FX_GetReverseStereo());
    CloseWindow(w);
    return started;
}

void StopSoundFX() {
    if (FX_Shutdown() != FX_Ok) ErrorWindow(FX_ErrorString(FX_Error));
}

// True when a key is waiting; the key is taken.
bool TakeKey() {
    if (!KB_KeyWaiting()) return false;
    GetMenuKey();
    return true;
}

struct TestPass {
    const char* message;
    int volume, left, right;
};

constexpr TestPass TestPasses[] = {
    {"       Center Channel\nPress any key to end testing", 255, 255, 255},
    {"       Left Channel\nPress any key to end testing", 0, 255, 0},
    {"       Right Channel\nPress any key to end testing", 0, 0, 255},
};

// Plays the test sound with the pass's box up until it ends or a key is pressed; true for a key.
bool PlayTestPass(const TestPass& pass) {
    std::int32_t w = MessageWindow(pass.message);
    int handle = FX_PlayVOC(testvoc, testvoclength, 0, pass.volume, pass.left, pass.right, 255, 0);
    bool key = false;
    while (!(key = TakeKey()) && FX_SoundActive(handle)) {
    }
    CloseWindow(w);
    return key;
}

// Sound n of the remote-ridicule file through the player its first byte names; a sound the file
// does not have is refused in the error box and the test goes on.
void PlayRTSSound(std::int32_t sound) {
    const std::uint8_t* data = RTS_GetSound(sound);
    if (!data) return ErrorWindow(RTS_ErrorString());
    auto length = static_cast<std::uint32_t>(RTS_SoundLength(sound));
    if (data[0] == 'C')
        FX_PlayVOC(data, length, 0, 255, 255, 255, 255, 0);
    else
        FX_PlayWAV(data, length, 0, 255, 255, 255, 255, 0);
}

// The remote-ridicule file's path: the search path, a backslash unless it ends with one, the name.
std::string RTSFilePath(const char* name) {
    std::string path = RTSPath;
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + name;
}

// A frame across the screen from `top` to the cursor's row.
void FrameToCursor(std::int32_t top, std::int32_t kind) {
    std::int32_t col, bottom;
    GetCursor(&col, &bottom);
    TextFrame(0, top, maxtextwidth - 1, bottom, kind, TEXT_GREY, TEXT_BLACK);
}

} // namespace

std::int32_t Title() {
    bool help = CheckParm("?") != 0;
    StartTextMode();
    std::int32_t col, top;
    GetCursor(&col, &top);
    ConsolePrint("\n");
    printfcentered("Kestrion 3D - Alpha v.9\n");
    FrameToCursor(top, 2);
    ConsolePrint("\n");
    if (!help) return 1;
    GetCursor(&col, &top);
    ConsolePrint("\n");
    ConsolePrint("   Command Line Paramaters\n");
    ConsolePrint("      SETUPFILE - <filename> specify setup file to use\n");
    ConsolePrint("      ?         - you're looking at it\n");
    FrameToCursor(top, 1);
    ConsolePrint("\npress any key to continue\n");
    WaitForConsoleKey();
    return 0;
}

void DoMainMenu() {
    SaveSetup = -1;
    GetSetupFilename();
    DrawBackground();
    FreeKeyDefList();
    ReadSetup();
    while (SaveSetup == -1) {
        HandleMenu(&MainMenu);
        HandleMenu(&QuitMenu);
    }
    if (SaveSetup == 1) WriteSetup(0);
    FreeKeyDefList();
}

int SetupMain(int, char**) {
    if (!Title()) {
        ShutDown();
        return 0;
    }
    RegisterShutdownFunction(ShutDown);
    StartWindows();
    KB_Startup();
    DoMainMenu();
    ShutDown();
    ConsolePrintf("\nType %s to play %s\n", "QX", "Kestrion");
    return 0;
}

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
    if (spawn) return SpawnProgram(program);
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
    if (device == SOUND_NONE || !SetupCard(device, &info)) return;
    if (HandleMenu(&NumVoicesMenu) == 1) return;
    if (info.MaxSampleBits == 16 && HandleMenu(&NumBitsMenu) == 1) return;
    if (info.MaxChannels == 2 && HandleMenu(&NumChannelsMenu) == 1) return;
    HandleMenu(&MixRateMenu);
}

void SetupMusic(std::int32_t device) {
    MusicDevice = device;
    if (device == SOUND_NONE) return;
    if (device == Awe32 && HandleMenu(&BlasterEmuAddressMenu) == 1) return;
    if (device == GenMidi || device == SoundCanvas || device == Awe32 || device == WaveBlaster)
        HandleMenu(&MidiPortMenu);
}

void TestSound(std::int32_t) {
    if (FXDevice == SOUND_NONE) return;
    if (!StartSoundFX()) return ErrorWindow(FX_ErrorString(FX_Error));
    FX_SetVolume(FXVolume);
    std::size_t passes = NumChannels > 1 ? std::size(TestPasses) : 1;
    for (std::size_t i = 0; i < passes && !PlayTestPass(TestPasses[i]); ++i) {
    }
    StopSoundFX();
}

void TestMusic(std::int32_t) {
    if (MusicDevice == SOUND_NONE) return;
    BlasterConfig.Midi = MidiPort;
    std::int32_t w = MessageWindow("Initializing Music");
    int status = MUSIC_Init(MusicDevice, MidiPort);
    CloseWindow(w);
    if (status != MUSIC_Ok) return ErrorWindow(MUSIC_ErrorString(MUSIC_ErrorCode));
    MUSIC_SetVolume(MusicVolume);
    if (MUSIC_PlaySong(theme, 0, themelength) == MUSIC_Ok) {
        char message[80];
        std::snprintf(message, sizeof(message), "You should hear the %s\n     Press any key to end testing",
                      "Kestrion Theme Song");
        w = MessageWindow(message);
        while (!TakeKey() && MUSIC_SongPlaying()) {
        }
        CloseWindow(w);
        MUSIC_StopSong();
    }
    if (MUSIC_Shutdown() != MUSIC_Ok) ErrorWindow(MUSIC_ErrorString(MUSIC_ErrorCode));
}

void TestRTS(const char* name) {
    if (FXDevice == SOUND_NONE) return;
    if (!StartSoundFX()) return ErrorWindow(FX_ErrorString(FX_Error));
    if (RTS_Init(RTSFilePath(name).c_str()) != 0) {
        ErrorWindow(RTS_ErrorString());
        return StopSoundFX();
    }
    FX_SetVolume(FXVolume);
    char message[96];
    std::snprintf(message, sizeof(message),
                  "       RTS Test Mode\n       Using %s\nPress Escape to end testing", name);
    std::int32_t w = MessageWindow(message);
    for (std::int32_t key; (key = GetMenuKey()) != key_Escape;)
        if (key >= (key_Extended | sc_F1) && key < (key_Extended | sc_F1) + 10)
            PlayRTSSound(key - (key_Extended | sc_F1));
    CloseWindow(w);
    StopSoundFX();
    RTS_Shutdown();
}
