// Input sampling into the input packet, and the keys that act on this machine only: pause, the
// message, console and help lines, and the function keys.
#pragma once

#include <cstdint>

struct PLAYER;

// Bits of INPUT_BITS the frame itself reads or sets.
constexpr std::uint32_t SK_AUTO_AIM = 1u << 7, SK_PAUSE = 1u << 9, SK_RUN_LOCK = 1u << 10,
                        SK_LOOK_UP = 1u << 12, SK_QUIT = 1u << 23;

extern std::uint8_t PauseKeySet, InputMode, MessageInputMode, ConInputMode, HelpInputMode, PanelUpdateMode;
extern std::uint8_t ReloadPrompt;
extern std::int16_t HelpPage;
extern const std::int16_t HelpPagePic[3];
extern char MessageInputString[256];
extern std::uint8_t ScrollMode2D;
extern std::int32_t Follow_posx, Follow_posy;

// The state of a game function at this poll and at the previous one.
bool BUTTON(int function);
bool BUTTONHELD(int function);

void PauseKey(PLAYER* pp);
void GetMessageInput(PLAYER* pp);
void GetConInput(PLAYER* pp);
void GetHelpInput(PLAYER* pp);
void FunctionKeys(PLAYER* pp);
// Sends a chat line as the local player would: "<name>: <text>" to the players the line is for.
void SendChatLine(PLAYER* pp, const char* text, bool to_team);
