// The SoundScape driver: the SNDSCAPE variable and SNDSCAPE.INI (through drive C:'s folder), the
// board's gate array and codec as the driver programs them, and a captured tone.
#include "audio_fixture.h"

#include "audio/sndscape.h"
#include "platform/devices/soundscape.h"
#include "tests/support/capture.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const good_ini =
    "[setup]\n; the board\nProduct=SoundScape\nPort=330\nWavePort=534\nDMA=1\nIRQ=9\n"
    "SBIRQ=7\nSBEnable=false\n";

// Takes out the first occurrence. Text that is not there makes erase throw std::out_of_range, so a
// mistyped case fails instead of testing the full settings.
std::string without(const std::string& text, const std::string& line) {
    std::string s = text;
    s.erase(s.find(line), line.size());
    return s;
}

// Changes the first occurrence, and like without it throws when the text to change is missing.
std::string replaced(const std::string& text, const std::string& from, const std::string& to) {
    std::string s = text;
    s.replace(s.find(from), from.size(), to);
    return s;
}

// A temporary folder that stands for drive C: as long as the object lives. Its destructor also
// runs when a failed ASSERT leaves the test early, so neither the folder nor the two variables
// leak into later tests.
struct Drive {
    fs::path root = fs::path(::testing::TempDir()) / "sndscape_c";
    Drive() {
        // Clears what an aborted run may have left; an old SNDSCAPE.INI would spoil the cases that
        // need it absent.
        fs::remove_all(root);
        fs::create_directories(root / "SNDSCAPE");
        fs::create_directories(root / "EMPTY");
        fs::create_directories(root / "CARD");
        setenv("QX_DRIVE_C", root.c_str(), 1);
    }
    ~Drive() {
        unsetenv("QX_DRIVE_C");
        unsetenv("SNDSCAPE");
        fs::remove_all(root);
    }
    void ini(const std::string& folder, const std::string& text) {
        // The stream is a temporary, so the file is written out and closed before ini returns, and
        // a second call replaces the whole text.
        std::ofstream(root / folder / "SNDSCAPE.INI") << text;
    }
};

void use_variable(const char* value) {
    if (value)
        setenv("SNDSCAPE", value, 1);
    else
        unsetenv("SNDSCAPE");
}

int divisions = 0;
void on_division() {
    divisions++;
}

// The card is found once per run, so the failures come first and the board is then set up.
TEST(Soundscape, SettingsErrorsThenTheBoard) {
    Drive drive;
    struct Case {
        const char* variable;
        std::string ini; // written to C:\CARD
        int code;
    };
    const std::string g = good_ini;
    // Each row spoils one thing in settings that are otherwise good. Taking out Port leaves
    // WavePort, and taking out IRQ leaves SBIRQ, so a field must not be found inside a longer
    // name. Lowercase port counts as missing. The eleven-digit DMA and the 200-digit port are too
    // large for 32 bits and must still end in an ordinary error.
    const Case cases[] = {
        {nullptr, "", SOUNDSCAPE_EnvNotFound},
        {"C:\\EMPTY", "", SOUNDSCAPE_InitFileNotFound},
        {"C:\\CARD", without(g, "Product=SoundScape\n"), SOUNDSCAPE_MissingProductInfo},
        {"C:\\CARD", without(g, "Port=330\n"), SOUNDSCAPE_MissingPortInfo},
        {"C:\\CARD", without(g, "DMA=1\n"), SOUNDSCAPE_MissingDMAInfo},
        {"C:\\CARD", replaced(g, "DMA=1", "DMA=4"), SOUNDSCAPE_DmaError},
        {"C:\\CARD", replaced(g, "DMA=1", "DMA=99999999999"), SOUNDSCAPE_DmaError},
        {"C:\\CARD", without(g, "\nIRQ=9"), SOUNDSCAPE_MissingIRQInfo},
        {"C:\\CARD", without(g, "SBIRQ=7\n"), SOUNDSCAPE_MissingSBIRQInfo},
        {"C:\\CARD", replaced(g, "SBIRQ=7", "SBIRQ=2"), SOUNDSCAPE_InvalidSBIrq},
        {"C:\\CARD", without(g, "SBEnable=false\n"), SOUNDSCAPE_MissingSBENABLEInfo},
        {"C:\\CARD", replaced(g, "Port=330", "Port=220"), SOUNDSCAPE_HardwareError},
        {"C:\\CARD", replaced(g, "Port=330", "Port=" + std::string(200, '3')), SOUNDSCAPE_HardwareError},
        {"C:\\CARD", replaced(g, "Port=330", "port=330"), SOUNDSCAPE_MissingPortInfo},
    };
    for (const Case& c : cases) {
        audio_test::start_machine("soundscape", nullptr);
        use_variable(c.variable);
        // The first two rows write no file: one has no variable and an empty default folder, the
        // other points to a folder without the INI.
        if (!c.ini.empty()) drive.ini("CARD", c.ini);
        int bits = 0, channels = 0;
        EXPECT_EQ(SOUNDSCAPE_GetCardInfo(&bits, &channels), c.code) << c.ini;
        EXPECT_EQ(SOUNDSCAPE_Init(), c.code) << c.ini;
        EXPECT_EQ(SOUNDSCAPE_ErrorCode, c.code);
    }
    audio_test::start_machine("soundscape", nullptr);
    use_variable(nullptr);
    // SOUNDSCAPE_Error stands for the last failure, here the lowercase port of the final row, so a
    // row added after it changes this text.
    EXPECT_STREQ(SOUNDSCAPE_ErrorString(SOUNDSCAPE_Error),
                 "Missing 'Port' field in SNDSCAPE.INI file for SoundScape.");
    EXPECT_STREQ(SOUNDSCAPE_ErrorString(SOUNDSCAPE_HardwareError),
                 "Could not detect SoundScape.  Make sure your SNDSCAPE.INI file \n"
                 "contains correct information about your hardware setup.");
    EXPECT_STREQ(SOUNDSCAPE_ErrorString(SOUNDSCAPE_InvalidSBIrq),
                 "Invalid SoundScape Irq in SBIRQ field of SNDSCAPE.INI.");
    EXPECT_STREQ(SOUNDSCAPE_ErrorString(SOUNDSCAPE_EnvNotFound),
                 "SNDSCAPE environment variable not set.  This is used to locate \n"
                 "SNDSCAPE.INI which is used to describe your sound card setup.");

    // Without the variable the default folder C:\SNDSCAPE is read.
    drive.ini("SNDSCAPE", good_ini);
    int bits = 0, channels = 0;
    ASSERT_EQ(SOUNDSCAPE_GetCardInfo(&bits, &channels), SOUNDSCAPE_Ok);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(SOUNDSCAPE_GetMIDIPort(), 0x330);
    ASSERT_EQ(SOUNDSCAPE_Init(), SOUNDSCAPE_Ok) << SOUNDSCAPE_ErrorString(SOUNDSCAPE_Error);
    auto& card = pc::machine().device<devices::SoundScape>();
    // The shift binds tighter than the ors, so the value is 0x10 | 0x89 | 4 = 0x9D.
    EXPECT_EQ(card.gate_array(6), 0x10 | 0x89 | 2 << 1) << "DMA 1, wave IRQ 7's code 2";
    EXPECT_EQ(card.gate_array(4), 0xF0) << "host IRQ 9's code 0";
    EXPECT_EQ(card.codec(10) & 2, 2);

    struct Rate {
        unsigned asked;
        int mode;
        unsigned actual;
        int format;
    };
    // A rate is moved to one of 11025, 22050 or 44100, and the format register's low bits follow
    // it as 3, 7 or 11. Mode bit 0, stereo, adds 0x10 and mode bit 1, 16-bit samples, adds 0x40,
    // so mode 3 at 44100 gives 11 | 0x50 = 0x5B.
    for (Rate r : {Rate{16000, 0, 11025, 3}, Rate{25000, 1, 22050, 7 | 0x10},
                   Rate{30000, 3, 44100, 11 | 0x50}, Rate{19999, 2, 11025, 3 | 0x40}}) {
        SOUNDSCAPE_SetMixMode(r.mode);
        SOUNDSCAPE_SetPlaybackRate(r.asked);
        EXPECT_EQ(SOUNDSCAPE_GetPlaybackRate(), r.actual) << r.asked;
        EXPECT_EQ(card.codec(8), r.format) << r.asked;
    }

    // 4,400 bytes in 4 divisions of 1,100 mono 8-bit samples: count 1,099; 110-sample half periods at
    // 11,025 Hz are 50.1 Hz.
    std::string path = test_support::unique_temp_path("sndscape", ".wav");
    // The driver lets go of the old board before start_machine replaces it. The capture variable
    // is set between the two, so that the new machine is recorded.
    SOUNDSCAPE_Shutdown();
    setenv("QX_AUDIO_CAPTURE", path.c_str(), 1);
    audio_test::start_machine("soundscape", nullptr);
    ASSERT_EQ(SOUNDSCAPE_Init(), SOUNDSCAPE_Ok);
    std::uint8_t* ring = pc::machine().memory().at(0x40000, 4400);
    // Forty half periods fill the ring, so the wave joins up where playback wraps.
    for (int i = 0; i < 4400; i++)
        ring[i] = (i / 110) % 2 ? 0x40 : 0xC0;
    divisions = 0;
    ASSERT_EQ(SOUNDSCAPE_BeginBufferedPlayback(ring, 4400, 4, 11025, 0, on_division), SOUNDSCAPE_Ok);
    // Fetched anew because card refers to the machine that was replaced above.
    auto& board = pc::machine().device<devices::SoundScape>();
    // The count is split over two registers, the high byte in 14: 1099 is 4 * 256 + 75.
    EXPECT_EQ(board.codec(15) | board.codec(14) << 8, 1099);
    EXPECT_TRUE(board.playing());
    pc::wait_for(pc::nanos_per_second * 3 / 2);
    // In 1.5 seconds 16,537 samples play, and 16,537 / 1,100 is just over 15 divisions.
    EXPECT_NEAR(divisions, 15, 1);
    SOUNDSCAPE_Shutdown();
    EXPECT_EQ(SOUNDSCAPE_GetCurrentPos(), SOUNDSCAPE_Error);
    EXPECT_STREQ(SOUNDSCAPE_ErrorString(SOUNDSCAPE_Error), "No sound playing on SoundScape.");
    pc::reset_machine();
    unsetenv("QX_AUDIO_CAPTURE");
    std::vector<std::int16_t> s = test_support::read_capture_left(path);
    std::remove(path.c_str());
    // At 44,100 samples a second this is 1.5 seconds, the time waited above. The first half second
    // is left out of the count, and the next second of a 50.1 Hz wave has about 100 crossings.
    ASSERT_GE(s.size(), 22'050 + 44'100u);
    EXPECT_NEAR(test_support::zero_crossings(s, 22'050, 22'050 + 44'100), 100, 2);
}

} // namespace
