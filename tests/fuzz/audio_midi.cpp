// A MIDI file as outside input: any image is refused or played to its end, never a crash or a hang.
#include "audio/midi.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"
#include "utility/task_man.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void ignore3(int, int, int) {}
void ignore2(int, int) {}

MIDI_FUNCS funcs = {ignore3, ignore3, ignore3,    ignore3, ignore2, ignore2,
                    ignore3, nullptr, [](int) {}, nullptr, nullptr};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pc::reset_machine();
    MIDI_SetMidiFuncs(&funcs);
    std::vector<std::uint8_t> song(data, data + size);
    if (MIDI_PlaySong(song.data(), 1, static_cast<std::uint32_t>(song.size())) == MIDI_Ok) {
        MIDI_SetContext(1 + (size % 6));
        pc::wait_for(2'000'000'000);
        MIDI_SetSongTick(100'000);
        MIDI_SetSongPosition(3, 2, 1);
        SONG_POSITION at;
        MIDI_GetSongPosition(&at);
        MIDI_GetSongLength(&at);
        MIDI_StopSong();
    }
    TS_Shutdown();
    return 0;
}
