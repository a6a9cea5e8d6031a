// Songs through the sound library's music device: its start with the timbre bank, the level song
// loaded whole and looped, and the General MIDI reset that nothing calls.
#include "game/front/midi.h"

#include "audio/fx_man.h"
#include "audio/music.h"
#include "engine/build.h"
#include "game/frame/config.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "platform/pc/ports.h"

#include <cstdio>

// Keeps at most one song loaded: PlaySong stops and frees the old one, reads the whole new file
// into a block and hands it to the music library to loop. InitMusic has to come first; it either
// brings the device up and sets MusicInitialized, or clears gs.MusicOn, which makes PlaySong
// return at once. SongPtr owns the block and also tells the other functions whether a song is
// loaded. The library plays out of that block, so each path calls MUSIC_StopSong before FreeSong.
std::uint8_t* SongPtr;
// Set only after MUSIC_Init has succeeded and cleared by MusicShutdown, so a device that never
// started is not shut down.
std::uint8_t MusicInitialized;

namespace {

// Byte length of the block at SongPtr; 0 while no song is loaded.
std::int32_t SongLength;

// The bank of 256 instruments of 13 bytes; the file is read into a buffer of 8,000 bytes.
constexpr std::int32_t TIMBRE_BANK_SIZE = 256 * 13;
// Larger than the 3,328 bytes of a bank, so a file with extra bytes after the bank is accepted;
// what lies beyond 8,000 bytes is not read.
constexpr std::int32_t TIMBRE_BUFFER_SIZE = 8000;
// Static storage, so the pointer given to the library stays valid after loadtmb returns.
std::uint8_t timbre_buffer[TIMBRE_BUFFER_SIZE];

// A file shorter than a whole bank is refused: the library would read past it.
void loadtmb() {
    int fil = kopen4load("qxtimbr.tmb", 0);
    // A missing bank is no error: nothing is registered and music stays on.
    if (fil == -1) return;
    std::int32_t got = kread(fil, timbre_buffer, TIMBRE_BUFFER_SIZE);
    kclose(fil);
    if (got < TIMBRE_BANK_SIZE) {
        // A failed read can give a negative count, which is reported as 0 bytes.
        std::printf("qxtimbr.tmb is not a timbre bank: %d bytes\n", static_cast<int>(got < 0 ? 0 : got));
        return;
    }
    MUSIC_RegisterTimbreBank(timbre_buffer);
}

// The song must be stopped before this call. Clearing the pointer makes later SongPtr tests see no
// song, so the block is not freed twice.
void FreeSong() {
    FreeMem(SongPtr);
    SongPtr = nullptr;
    SongLength = 0;
}

void MusicStartup() {
    // A MusicDevice equal to NumSoundCards stands for no music device. Clearing gs.MusicOn keeps
    // PlaySong from loading anything later.
    if (MusicDevice == NumSoundCards) {
        gs.MusicOn = 0;
        return;
    }
    // Stored before the setup call below, which is given the whole configuration.
    BlasterConfig.Midi = MidiPort;
    if (FXDevice == SoundBlaster || FXDevice == Awe32) {
        // The setup call reports these three values through pointers; nothing here uses them.
        int voices, bits, channels;
        FX_SetupSoundBlaster(BlasterConfig, &voices, &bits, &channels);
    }
    if (MUSIC_Init(MusicDevice, MidiPort) == MUSIC_Ok) {
        MusicInitialized = 1;
        MUSIC_SetVolume(MusicVolume);
    } else {
        // A device that fails to start is not fatal: the reason is printed and the game runs on
        // without music.
        std::printf("%s\n", MUSIC_ErrorString(MUSIC_ErrorCode));
        gs.MusicOn = 0;
    }
    // The bank is registered only once the library is running.
    if (MusicInitialized) loadtmb();
}

// Waits for the MIDI port before writing one byte. The status is read one port above the data
// port, and bit 0x40 set means the port cannot take a byte yet. The wait is limited to 1,024 polls
// so that an absent or stuck device cannot hang the game; after that the byte is written anyway.
void MidiStatusOut(std::uint8_t byte) {
    for (int i = 0; i < 1024 && (inp(static_cast<unsigned>(MidiPort + 1)) & 0x40); i++) {
    }
    outp(static_cast<unsigned>(MidiPort), byte);
}

} // namespace

void InitMusic() {
    MusicStartup();
}

// Does nothing when no device was started or when it has already run, because the flag is cleared
// at the end even if the library reports an error.
void MusicShutdown() {
    if (MusicDevice == NumSoundCards || !MusicInitialized) return;
    if (!DemoMode && SongPtr) {
        MUSIC_StopSong();
        FreeSong();
    }
    if (MUSIC_Shutdown() != MUSIC_Ok) std::printf("%s\n", MUSIC_ErrorString(MUSIC_ErrorCode));
    MusicInitialized = 0;
}

// The caller owns the returned block and releases it with FreeMem. If the file cannot be opened,
// *length is left as it was; on the later failures it is set to 0.
std::uint8_t* LoadMidi(const char* filename, std::int32_t* length) {
    int fil = kopen4load(filename, 0);
    if (fil == -1) return nullptr;
    std::int32_t size = kfilelength(fil);
    // An empty file, or a negative length, allocates nothing and ends as a null result.
    auto* bytes = size > 0 ? static_cast<std::uint8_t*>(AllocMem(static_cast<std::size_t>(size))) : nullptr;
    // A short read throws the block away, so a caller gets the whole file or nothing. The file is
    // closed below in either case.
    if (bytes && kread(fil, bytes, size) != size) {
        FreeMem(bytes);
        bytes = nullptr;
    }
    kclose(fil);
    *length = bytes ? size : 0;
    return bytes;
}

// The old song is stopped before the new file is opened, so a missing file leaves silence and not
// the previous song. Asking for the song that is already playing reloads it and starts it again.
int PlaySong(const char* song_file_name) {
    if (!gs.MusicOn || DemoMode) return -1;
    if (SongPtr) {
        MUSIC_StopSong();
        FreeSong();
    }
    SongPtr = LoadMidi(song_file_name, &SongLength);
    if (!SongPtr) return -1;
    // The second argument, 1, asks the library to loop the song.
    return MUSIC_PlaySong(SongPtr, 1, static_cast<std::uint32_t>(SongLength));
}

// The block is freed whatever the library answers; its result is only passed on to the caller.
int StopSong() {
    if (DemoMode || !SongPtr) return -1;
    int result = MUSIC_StopSong();
    FreeSong();
    return result;
}

// Writes three system exclusive messages straight to the MIDI port, past the music library. Each
// starts with 0xF0 and ends with 0xF7, the MIDI marks for the start and end of such a message, so
// the bytes of one must go out in order and unbroken.
void SendGeneralMidiSysX() {
    static constexpr std::uint8_t gm_on[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    static constexpr std::uint8_t gs_reset[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40,
                                                0x00, 0x7F, 0x00, 0x41, 0xF7};
    static constexpr std::uint8_t xg_on[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    // With another device selected, nothing is written to the port.
    if (MusicDevice != GenMidi) return;
    for (std::uint8_t b : gm_on)
        MidiStatusOut(b);
    for (std::uint8_t b : gs_reset)
        MidiStatusOut(b);
    for (std::uint8_t b : xg_on)
        MidiStatusOut(b);
}
