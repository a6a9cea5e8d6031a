/*
 * Forwards start and stop to the keyboard library, adding no state.
 */
#include "game/frame/kbd.h"

#include "utility/keyboard.h"

void initkeys() {
    KB_Startup();
}
void uninitkeys() {
    KB_Shutdown();
}
