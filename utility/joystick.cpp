/*
 * Measures the stick axes by starting the game-port timers and counting the polls for which each
 * masked axis bit stays set.
 */
#include "utility/joystick.h"

#include "platform/pc/interrupts.h"
#include "platform/pc/ports.h"

std::uint8_t Joy_mask;
std::int32_t Joy_x1, Joy_y1, Joy_x2, Joy_y2;

void JoyStick_Vals() {
    std::int32_t counts[4] = {};
    // Interrupts stay off because the result is a number of loop passes; a pause in the loop would
    // shorten the counts.
    bool flags = pc::save_and_disable_interrupts();
    outp(0x201, 0);
    for (int pass = 0; pass < MAXJOYCOUNT; ++pass) {
        int bits = inp(0x201) & Joy_mask & 0x0F;
        if (!bits) break;
        for (int axis = 0; axis < 4; ++axis)
            counts[axis] += (bits >> axis) & 1;
    }
    pc::restore_interrupts(flags);
    Joy_x1 = counts[0];
    Joy_y1 = counts[1];
    Joy_x2 = counts[2];
    Joy_y2 = counts[3];
}
