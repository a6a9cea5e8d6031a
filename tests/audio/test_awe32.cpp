// The AWE32 back end over the kit's recording twin.
#include "audio_fixture.h"

#include "audio/awe32.h"
#include "platform/kits/awe32.h"

#include <gtest/gtest.h>

namespace {

// Looked up on every call because start_machine replaces the machine, so a reference must not be
// kept from one case to the next.
kits::Awe32Kit& kit() {
    return pc::machine().device<kits::Awe32Kit>();
}

TEST(Awe32BackEnd, EmuPortFromTheBlasterVariable) {
    struct Case {
        const char* blaster;
        const char* detect;
        int result;
    };
    // Without an E field the port is the base address plus 400h: 220h + 400h = 620h, which is
    // 1568. An E field is used as given: 640h is 1600.
    const Case cases[] = {{"A220 I5 D1 H5 P330 T6", "DETECT 1568", AWE32_Ok},
                          {"A240 I5 D1 H5 P330 E640 T6", "DETECT 1600", AWE32_NotDetected}};
    for (const Case& c : cases) {
        audio_test::start_machine("sb16", c.blaster);
        kit().record_only();
        int status = AWE32_Init();
        // A failed start returns a general status, so the specific reason is taken from
        // AWE32_ErrorCode.
        EXPECT_EQ(status == AWE32_Ok ? AWE32_Ok : AWE32_ErrorCode, c.result) << c.blaster;
        ASSERT_FALSE(kit().calls().empty());
        EXPECT_EQ(kit().calls().front(), c.detect);
        AWE32_Shutdown();
    }
    // This depends on the failing case being the last in the table.
    EXPECT_STREQ(AWE32_ErrorString(AWE32_Error), "Could not detect AWE32.");
}

TEST(Awe32BackEnd, MidiStartFailureTerminatesTheKit) {
    audio_test::start_machine("sb16", "A220 I5 D1 H5 P330 T6");
    kit().record_only();
    kit().fail_midi_init(1);
    EXPECT_EQ(AWE32_Init(), AWE32_Error);
    EXPECT_STREQ(AWE32_ErrorString(AWE32_Error), "MPU-401 initialization failed in AWE32.");
    EXPECT_EQ(kit().calls().back(), "TERMINATE");
}

TEST(Awe32BackEnd, AllNotesOffReleasesOnlyThatChannel) {
    audio_test::start_machine("sb16", "A220 I5 D1 H5 P330 T6");
    kit().record_only();
    ASSERT_EQ(AWE32_Init(), AWE32_Ok);
    AWE32_NoteOn(3, 60, 100);
    AWE32_NoteOn(3, 64, 100);
    AWE32_NoteOn(4, 60, 100);
    AWE32_NoteOn(3, 67, 100);
    // Key 67 is already released, so the all-notes-off below must not release it again.
    AWE32_NoteOff(3, 67, 0);
    kit().clear_calls();
    AWE32_ControlChange(3, 123, 0);
    EXPECT_EQ(kit().calls(), (std::vector<std::string>{"NOTEOFF 3 60 0", "NOTEOFF 3 64 0"}));
    kit().clear_calls();
    // Nothing is held on channel 3 any more, so this sends nothing; the volume change after it
    // shows that calls are still recorded.
    AWE32_ControlChange(3, 123, 0);
    AWE32_ControlChange(4, 7, 90);
    EXPECT_EQ(kit().calls(), (std::vector<std::string>{"CONTROLLER 4 7 90"}));
    AWE32_Shutdown();
}

} // namespace
