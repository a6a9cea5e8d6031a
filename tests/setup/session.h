// Test helper: one session of the setup program as a person would drive it, as key names: the
// Sound Blaster chosen at its settings and tested, Move_Forward's first key set to W, the player
// name typed with Shift held ("TESTER"), and the settings saved on the way out.
#pragma once

#include <string>
#include <vector>

namespace setup_test {

struct SessionKey {
    const char* key;  // esc enter space backspace up down, a letter; lshift+ / lshift- hold and let go
    int pause_ms = 0; // extra time before the key
    const char* waits_for = nullptr; // a text on the screen before the key is pressed
    bool passing = false;            // the text is up for a moment only: in real time the key is left out if
                                     // the screen went by unseen, and the next key waits until it is gone
};

inline std::vector<SessionKey> SettingsSession() {
    std::vector<SessionKey> keys = {
        {"enter", 0, "Sound Setup"},
        {"enter", 0, "Choose Sound FX Card"},
        {"down", 0, "Tandy Sound Source"},
        {"down"},
        {"enter"},                                          // Sound Blaster
        {"enter", 0, "Use These Settings and Continue..."}, // the card's settings as they are
        {"enter", 0, "Voices"},
        {"enter", 0, "Bit mixing"},
        {"enter", 0, "Stereo Sound"},
        {"enter", 0, "11 Khz"},
        {"down", 0, "Test Sound FX Card"},
        {"down"},
        {"enter"},                                             // Test Sound FX Card
        {"space", 2000, "Press any key to end testing", true}, // ends the test
        {"esc", 0, "Choose Sound FX Card"},
        {"down", 0, "Controller Setup"},
        {"down"},
        {"enter"}, // Controller Setup
        {"down", 0, "Setup Keyboard"},
        {"enter"},
        {"enter", 0, "Move_Forward"},
        {"w", 0, "Press a Key"}, // its first key
        {"esc"},
        {"esc", 0, "Setup Keyboard"},
        {"down", 0, "Network Game"},
        {"enter"}, // Network Game
        {"down", 0, "Change Player Name"},
        {"down"},
        {"down"},
        {"down"},
        {"enter"},
    };
    keys.push_back({"backspace", 0, "Escape to abort  Enter to end"});
    for (int i = 0; i < 9; ++i)
        keys.push_back({"backspace"});
    keys.push_back({"lshift+"}); // held through the name: "TESTER"
    for (const char* letter : {"t", "e", "s", "t", "e", "r"})
        keys.push_back({letter});
    keys.push_back({"lshift-"});
    keys.push_back({"enter"});
    keys.push_back({"esc", 0, "Launch Kestrion"});
    keys.push_back({"esc", 0, "Save and launch Kestrion"});
    keys.push_back({"enter", 0, "before exiting?"}); // Yes
    return keys;
}

} // namespace setup_test
