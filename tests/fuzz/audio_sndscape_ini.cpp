// The SoundScape settings file as outside input: any SNDSCAPE.INI gives a result, never a crash.
#include "audio/sndscape.h"
#include "platform/pc/machine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// Each input replaces the settings file, which is then read through the card query. The folder,
// environment and machine are set up once, on the first call, with the variables set before the
// machine is reset.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        auto p = std::filesystem::temp_directory_path() / "qx_fuzz_sndscape";
        std::filesystem::create_directories(p / "CARD");
        setenv("QX_DRIVE_C", p.c_str(), 1);
        setenv("SNDSCAPE", "C:\\CARD", 1);
        setenv("QX_CARDS", "soundscape", 1);
        pc::reset_machine();
        return p;
    }();
    {
        // The inner block closes the stream, so the bytes are on disk before the query reads them.
        std::ofstream out(root / "CARD" / "SNDSCAPE.INI", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    int bits = 0, channels = 0;
    SOUNDSCAPE_GetCardInfo(&bits, &channels);
    SOUNDSCAPE_ErrorString(SOUNDSCAPE_Error);
    return 0;
}
