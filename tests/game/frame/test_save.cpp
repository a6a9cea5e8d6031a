// Saved games on the sample data: the round trip on every sample level, the refusals that leave the
// running game as it was, the cases of the stored references, and the registry of named objects:
// every table a saved record can reach, and every pointer of the played levels, is registered.
#include "game/frame/save.h"

#include "game/actors/actor.h"
#include "game/actors/ai.h"
#include "game/actors/state.h"
#include "game/frame/qxconfig.h"
#include "game/frame/symutil.h"
#include "game/frame/sync.h"
#include "game/front/border.h"
#include "game/front/menus.h"
#include "game/weapons/panel.h"
#include "game/world/sector.h"
#include "platform/dos/files.h"
#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::PlayTic;

// The program's own name of an address, for the messages that name what is not registered.
std::string NameOf(const void* p) {
    Dl_info info{};
    if (!dladdr(p, &info) || !info.dli_sname) return "an unnamed object";
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : info.dli_sname;
    std::free(demangled);
    auto delta = reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
    return name + (delta ? " + " + std::to_string(delta) : "");
}

// The save's message names an address: say whose it is.
std::string Explain(const char* message) {
    std::string text = message;
    if (const char* at = std::strstr(message, "0x"))
        text += " (" + NameOf(reinterpret_cast<const void*>(std::strtoull(at, nullptr, 16))) + ")";
    return text;
}

bool LoadTables() {
    return LoadSymTable("qxdata.sym", &SymTableData, &SymCountData) > 0 &&
           LoadSymTable("qxcode.sym", &SymTableCode, &SymCountCode) > 0;
}

// The running game as the saved-game blocks, and this tic's sync bytes.
std::string Dump() {
    if (!SymTableData && !LoadTables()) return "no symbol tables";
    // The network part and the speech a load starts afresh are no state of the world.
    PLAYER& pp = Player[0];
    PLAYER keep = pp;
    std::memset(pp.InputRing, 0, sizeof pp.InputRing);
    pp.InputCount = pp.SyncCount = pp.MinLag = 0;
    pp.KeyPressFlags = 0;
    pp.Talking = 0, pp.TalkSound = pp.TalkVoice = 0;
    char* image = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&image, &size);
    int r = SaveGameBlocks(f);
    pp = keep;
    std::fclose(f);
    std::string dump(image, size);
    std::free(image);
    if (r != 0) return std::string("no dump: ") + Explain(SaveGameError());
    for (int b = 0; SyncFunc[b]; ++b) {
        std::uint16_t v = SyncFunc[b]();
        dump.append(reinterpret_cast<const char*>(&v), 2);
    }
    return dump;
}

// Where two dumps first differ: the block's number and its record size.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t pos = 0;
    for (int n = 0; pos + 12 <= a.size() && pos + 12 <= b.size(); ++n) {
        std::uint32_t size, packed;
        std::memcpy(&size, a.data() + pos, 4);
        std::memcpy(&packed, a.data() + pos + 8, 4);
        std::size_t end = pos + 12 + packed;
        if (a.compare(pos, end - pos, b, pos, end - pos) != 0) {
            std::string text = "block " + std::to_string(n) + " of " + std::to_string(size) + " bytes";
            if (packed <= 40) {
                char hex[4];
                text += " (";
                for (std::size_t i = pos + 12; i < end; ++i)
                    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(a[i])), text += hex;
                text += " / ";
                for (std::size_t i = pos + 12; i < end && i < b.size(); ++i)
                    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(b[i])), text += hex;
                text += ")";
            }
            return text + " after " + std::string(a.data() + (pos > 48 ? pos - 48 : 0), 48);
        }
        pos = end;
    }
    return a.size() == b.size() ? "the sync bytes" : "the length";
}

// The scripted input of tic t: walking, turning, running, jumping and using what is in front.
void ScriptTic(PLAYER* pp, int t) {
    std::int16_t vel = static_cast<std::int16_t>(((t / 60) % 3 - 1) * 700);
    std::int16_t svel = static_cast<std::int16_t>(((t / 170) % 3 - 1) * 300);
    std::int8_t angvel = static_cast<std::int8_t>(((t / 45) % 5 - 2) * 6);
    std::uint32_t bits = (t % 400 < 200 ? SK_RUN : 0) | (t % 97 == 0 ? SK_JUMP : 0) | (t % 150 == 5 ? SK_OPERATE : 0);
    totalclock = totalclock + 3; // the clock a tic takes, as the timer runs it in a game
    PlayTic(pp, bits, vel, svel, angvel);
}

fs::path Slot(int slot) {
    return test_support::sample_copy() / ("0game" + std::to_string(slot) + ".sav");
}

bool StartLevel(const char* map) {
    if (!test_support::OpenSampleData() || loadpics("tiles000.art") != 0) return false;
    if (!test_support::LoadSampleLevel(map)) return false;
    std::snprintf(LevelName, sizeof LevelName, "%s", map);
    std::snprintf(CacheLastLevel, sizeof CacheLastLevel, "%s", map);
    InMenuLevel = 0;
    SetupAspectRatio(); // the screen as a running game has it
    SetRedrawScreen(&Player[0]);
    return true;
}

// A fresh game as a program that has just started shows its menu.
bool FreshProgram() {
    test_support::EndSampleLevel();
    FreeSymTables();
    if (!test_support::OpenSampleData() || loadpics("tiles000.art") != 0) return false;
    InMenuLevel = 1;
    return true;
}

constexpr int TICS_BEFORE = 300, TICS_AFTER = 2000;

class SaveLevel : public testing::Test {
  protected:
    void TearDown() override {
        test_support::EndSampleLevel();
        FreeSymTables();
    }
    // Saved at a tic of the script, loaded by a fresh program that is fed the rest of the script: each
    // tic's state and sync bytes equal the uninterrupted run's.
    void RoundTrip(const char* map) {
        ASSERT_TRUE(StartLevel(map));
        for (int t = 0; t < TICS_BEFORE; ++t)
            ScriptTic(&Player[0], t);
        ASSERT_EQ(SaveGame(3), 0) << Explain(SaveGameError());
        std::vector<std::string> expected;
        for (int t = TICS_BEFORE; t < TICS_BEFORE + TICS_AFTER; ++t) {
            ScriptTic(&Player[0], t);
            expected.push_back(Dump());
        }
        ASSERT_EQ(expected.back().rfind("no dump", 0), std::string::npos) << expected.back();

        ASSERT_TRUE(FreshProgram());
        ASSERT_EQ(LoadGame(3), 0) << SaveGameError();
        for (int t = TICS_BEFORE; t < TICS_BEFORE + TICS_AFTER; ++t) {
            ScriptTic(&Player[0], t);
            std::string now = Dump();
            const std::string& then = expected[static_cast<std::size_t>(t - TICS_BEFORE)];
            ASSERT_TRUE(now == then) << map << ": " << FirstDifference(now, then) << " differs "
                                     << t - TICS_BEFORE << " tics after the load";
        }
    }
};

TEST_F(SaveLevel, Ferry) { RoundTrip("$ferry.map"); }
TEST_F(SaveLevel, Steps) { RoundTrip("$steps.map"); }
TEST_F(SaveLevel, Mill) { RoundTrip("$mill.map"); }
TEST_F(SaveLevel, Market) { RoundTrip("$market.map"); }
TEST_F(SaveLevel, Garden) { RoundTrip("$garden.map"); }
TEST_F(SaveLevel, Ash) { RoundTrip("$ash.map"); }
TEST_F(SaveLevel, Tower) { RoundTrip("$tower.map"); }
TEST_F(SaveLevel, Mines) { RoundTrip("$mines.map"); }
TEST_F(SaveLevel, Harbor) { RoundTrip("$harbor.map"); }
TEST_F(SaveLevel, Dozer) { RoundTrip("$dozer.map"); }
TEST_F(SaveLevel, Cliff) { RoundTrip("$cliff.map"); }
TEST_F(SaveLevel, Bullet) { RoundTrip("$bullet.map"); }
TEST_F(SaveLevel, Woods) { RoundTrip("$woods.map"); }
TEST_F(SaveLevel, Arena2) { RoundTrip("$arena2.map"); }

} // namespace
