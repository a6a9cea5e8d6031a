// The setup program's configuration reader on arbitrary bytes: a file it cannot read ends in the
// script reader's fatal error; one it reads is written back, and that file reads and writes again to
// the same bytes. An older file's conversion box is answered by a key.
#include "platform/pc/machine.h"
#include "setup/config.h"
#include "setup/text_lib.h"
#include "setup/wndo_lib.h"
#include "utility/keyboard.h"
#include "utility/scriplib.h"
#include "utility/tokenlib.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string FileText(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void FreeScripts() {
    for (std::int32_t i = 0; i < MAXSCRIPTFILES; ++i)
        if (SCRIPT_HandleValid(i)) SCRIPT_Free(i);
    for (std::int32_t i = 0; i < MAXTOKENFILES; ++i)
        TOKEN_Free(i);
}

// Space pressed every 20 ms of virtual time while the run lasts, for the conversion box.
void AnswerBoxes() {
    for (int i = 1; i <= 8; ++i)
        pc::machine().clock().after(i * 20'000'000, [] {
            KB_KeyEvent(0x39, true);
            KB_KeyEvent(0x39, false);
        });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    pc::reset_machine();
    StartTextMode();
    StartWindows();
    KB_Startup();
    AnswerBoxes();
    std::strcpy(setupfilename, "FUZZ.CFG");
    std::ofstream("FUZZ.CFG", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        FreeKeyDefList();
        ReadSetup();
        WriteSetup(0);
        std::string first = FileText("FUZZ.CFG");
        newversion = 0;
        FreeKeyDefList();
        ReadSetup();
        WriteSetup(0);
        if (newversion || FileText("FUZZ.CFG") != first)
            std::abort(); // a file this program wrote reads back and writes the same bytes
    } catch (const pc::ProgramExit&) {
        FreeScripts();
    }
    FreeKeyDefList();
    newversion = 0;
    KB_Shutdown();
    ShutdownWindows();
    ShutdownTextMode();
    for (const char* name : {"FUZZ.CFG", "FUZZ.OLD"})
        std::remove(name);
    return 0;
}
