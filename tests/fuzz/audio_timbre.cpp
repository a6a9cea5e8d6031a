// A timbre bank and an UltraSound patch map as outside input: any bytes give notes on the chip and a
// map inside its tables, never a crash or an access out of bounds.
#include "audio/al_midi.h"
#include "audio/gusmidi.h"
#include "platform/pc/machine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        auto p = std::filesystem::temp_directory_path() / "qx_fuzz_timbre";
        std::filesystem::create_directories(p);
        setenv("QX_DRIVE_C", p.c_str(), 1);
        setenv("ULTRADIR", "C:\\", 1);
        setenv("QX_CARDS", "adlib", 1);
        return p;
    }();
    pc::reset_machine();
    std::vector<std::uint8_t> bank(256 * 13, 0);
    for (std::size_t i = 0; i < bank.size() && size > 0; i++)
        bank[i] = data[i % size];
    AL_Init(3);
    AL_RegisterTimbreBank(bank.data());
    for (std::size_t i = 0; i + 3 < size; i += 4) {
        int channel = data[i] & 15, a = data[i + 1], b = data[i + 2] & 127;
        switch (data[i + 3] & 3) {
        case 0:
            AL_NoteOn(channel, a & 127, b);
            break;
        case 1:
            AL_NoteOff(channel, a & 127, 0);
            break;
        case 2:
            AL_ControlChange(channel, a & 127, b);
            break;
        default:
            AL_SetPitchBend(channel, a & 127, b);
        }
    }
    AL_Shutdown();
    {
        std::ofstream out(root / "ULTRAMID.INI", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    GUS_GetPatchMap("ULTRAMID.INI");
    return 0;
}
