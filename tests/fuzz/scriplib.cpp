// The configuration script reader on arbitrary bytes: a damaged file ends in its fatal error or
// reads; what it reads, written and read again, writes the same bytes. Corpus: build/corpus/scriplib/.
#include "platform/pc/machine.h"
#include "utility/scriplib.h"
#include "utility/tokenlib.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// The game's fatal error routine, as this program links it: the message is dropped, the exit unwinds.
void Error(const char*, ...) {
    pc::exit_program(1);
}

namespace {

void FreeAll() {
    for (std::int32_t i = 0; i < MAXSCRIPTFILES; ++i)
        if (SCRIPT_HandleValid(i)) SCRIPT_Free(i);
    for (std::int32_t i = 0; i < MAXTOKENFILES; ++i)
        TOKEN_Free(i);
}

std::string SavedText(std::int32_t handle, const char* name) {
    SCRIPT_Save(handle, name);
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    try {
        std::int32_t h =
            SCRIPT_Parse(reinterpret_cast<const char*>(data), static_cast<std::int32_t>(size), "FUZZ.CFG");
        std::string first = SavedText(h, "FUZZ1.CFG");
        SCRIPT_Free(h);
        h = SCRIPT_Load("FUZZ1.CFG");
        if (SavedText(h, "FUZZ2.CFG") != first)
            std::abort(); // a file the writer made must read back to the same bytes
        SCRIPT_Free(h);
    } catch (const pc::ProgramExit&) {
        FreeAll();
    }
    std::remove("FUZZ1.CFG");
    std::remove("FUZZ2.CFG");
    return 0;
}
