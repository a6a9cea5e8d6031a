// The keys that act on this machine only, served while the input packet is sampled: the pause key,
// the chat line with its team prompt, the console line, the help pages and the function keys.
#include "game/front/border.h"
#include "game/frame/symutil.h"
#include "game/front/text.h"
#include "engine/build.h"
#include "game/frame/config.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/qxconfig.h"
#include "game/front/console.h"
#include "game/front/rts.h"
#include "game/front/menus.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "utility/control.h"
#include "utility/keyboard.h"

#include "audio/music.h"

#include <cstdio>
#include <cstring>

// Polls the key table and acts on it directly, outside the input packet. getinput calls the pause,
// chat and help handlers early in a sample and FunctionKeys at its end, so the function keys do
// nothing while a menu, map scrolling or a text line is active. Chat and help both raise
// InputMode, which tells the other code that the keyboard is taken. A handler clears the key it
// serves in KB_KeyDown, so one press acts once.
std::uint8_t PauseKeySet, InputMode, MessageInputMode, ConInputMode, HelpInputMode, PanelUpdateMode = 1;
std::uint8_t ReloadPrompt;
std::int16_t HelpPage;
const std::int16_t HelpPagePic[3] = {5115, 5116, 5117};
char MessageInputString[256];

namespace {

constexpr int sc_F11 = 87;
constexpr char SendPrompt[] = "A - Send to ALL,  T - Send to TEAM";
// Keeps the typed text while the team prompt stands in MessageInputString. The two must stay the
// same size, as they are copied whole.
char HeldMessage[256];
std::int32_t RidiculeDelay;

bool Down(int code) {
    return KB_KeyDown[code] != 0;
}
void Clear(int code) {
    KB_KeyDown[code] = 0;
}
bool AltDown() {
    return Down(sc_Alt) || Down(sc_RightAlt);
}
bool ShiftDown() {
    return Down(sc_LeftShift) || Down(sc_RightShift);
}
bool Dead(const PLAYER* pp) {
    return pp->Flags & PLF_DEAD;
}

// Leaves a made-up Escape press and the page number for the menu code to pick up.
void OpenMenuPage(std::int16_t page) {
    KB_KeyDown[sc_Escape] = 1;
    ControlPanelType = page;
}

void CenteredTimer(PLAYER* pp, const char* text) {
    PutStringTimer(pp, static_cast<std::int16_t>((320 - MNU_MeasureString(text)) / 2), 100, text, 999);
}

void CloseLine() {
    MessageInputMode = InputMode = 0;
    KB_ClearKeysDown();
    KB_FlushKeyboardQueue();
}

// CloseLine leaves MessageInputString alone, so the text is still there to send. Clearing the
// buttons keeps letters typed in the line from acting as game functions.
void SendLine(PLAYER* pp, bool to_team) {
    CloseLine();
    CONTROL_ClearButton(gamefunc_Inventory);
    CON_ProcessUserCommand();
    for (int f = 0; f < NUMGAMEFUNCTIONS; f++)
        CONTROL_ClearButton(f);
    SendChatLine(pp, MessageInputString, to_team);
}

// Runs on each call while the team line is open. The first finished line (result 0) moves to
// HeldMessage and the prompt takes its place. Finishing the bare prompt sends the held text to
// everyone; an a or t typed after its 34 characters sends it at once, to everyone or to the team.
void TeamPromptAnswer(PLAYER* pp, int result) {
    std::size_t prompt = sizeof SendPrompt - 1;
    bool on_prompt = std::strncmp(MessageInputString, SendPrompt, prompt) == 0;
    if (result == 0) {
        if (std::strcmp(MessageInputString, SendPrompt) != 0) {
            std::memcpy(HeldMessage, MessageInputString, sizeof HeldMessage);
            std::snprintf(MessageInputString, sizeof MessageInputString, "%s", SendPrompt);
            return;
        }
        std::memcpy(MessageInputString, HeldMessage, sizeof HeldMessage);
        SendLine(pp, false);
        return;
    }
    if (on_prompt && std::strlen(MessageInputString) == prompt + 1) {
        char answer = MessageInputString[prompt];
        if (answer == 'a' || answer == 't') {
            std::memcpy(MessageInputString, HeldMessage, sizeof HeldMessage);
            SendLine(pp, answer == 't');
            return;
        }
    }
    if (std::strlen(MessageInputString) > prompt)
        std::snprintf(MessageInputString, sizeof MessageInputString, "%s", SendPrompt);
}

} // namespace

// pp must point into Player, since its offset there is the sender's number. Other players get the
// name in front of the text, while the local screen shows the text alone. A team is the players
// who share a ColorNum.
void SendChatLine(PLAYER* pp, const char* text, bool to_team) {
    char line[300];
    std::int16_t me = static_cast<std::int16_t>(pp - Player);
    std::snprintf(line, sizeof line, "%s: %s", Player[me].PlayerName, text);
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        if (i == me) continue;
        if (to_team && Player[i].ColorNum != Player[me].ColorNum) continue;
        SendMessage(i, line);
    }
    adduserquote(text);
}

void PauseKey(PLAYER* pp) {
    // A network game skips this branch, and ActionBits puts the pause in the packet instead, so a
    // machine does not pause on its own.
    if (Down(sc_Pause) && !CommEnabled && !InputMode && !UsingMenus) {
        Clear(sc_Pause);
        PauseKeySet ^= 1;
        GamePaused = PauseKeySet;
        if (GamePaused) {
            CenteredTimer(pp, "Game Paused");
            MUSIC_Pause();
            if (gs.MusicOn) CDAudio_Stop();
        } else {
            MUSIC_Continue();
            pClearTextLine(pp, 100);
        }
    }
    if (!CommEnabled && Dead(pp) && ReloadPrompt) {
        // A negative QuickLoadNum means there is no saved game to offer, so the prompt is dropped.
        if (QuickLoadNum < 0)
            ReloadPrompt = 0;
        else
            OpenMenuPage(5);
    }
}

void GetMessageInput(PLAYER* pp) {
    if (!MessageInputMode && !ConInputMode) {
        if (BUTTON(gamefunc_SendMessage)) {
            CONTROL_ClearButton(gamefunc_SendMessage);
            // Empties the queue so the key that opened the line does not become its first letter.
            KB_FlushKeyboardQueue();
            MessageInputMode = InputMode = 1;
            std::memset(MessageInputString, 0, sizeof MessageInputString);
        }
        return;
    }
    if (!MessageInputMode || ConInputMode) return;
    if (gs.BorderNum > 3) SetRedrawScreen(pp);
    // -1 cancels the line and 0 finishes it; with other results typing goes on. Team play passes
    // those on too, because an answer to the prompt counts without finishing the line.
    int result = MNU_InputSmallString(MessageInputString, 300);
    if (result == -1) {
        CloseLine();
    } else if (result == 0 && MessageInputString[0] == 0) {
        CloseLine();
        CONTROL_ClearButton(gamefunc_Inventory);
    } else if (gNet.TeamPlay) {
        TeamPromptAnswer(pp, result);
    } else if (result == 0) {
        SendLine(pp, false);
    }
}

// Nothing opens the console line; it stays closed.
void GetConInput(PLAYER*) {}

void GetHelpInput(PLAYER* pp) {
    // An open chat line owns the keyboard, so F1 must not open help over it.
    if (AltDown() || ShiftDown() || (InputMode && !HelpInputMode)) return;
    if (!HelpInputMode) {
        if (Down(sc_F1)) {
            Clear(sc_F1);
            PanelUpdateMode = 0;
            HelpInputMode = InputMode = 1;
            if (!CommEnabled) GamePaused = 1;
        }
        return;
    }
    if (Down(sc_Escape)) {
        Clear(sc_Escape);
        KB_ClearKeysDown();
        PanelUpdateMode = 1;
        HelpInputMode = InputMode = 0;
        if (!CommEnabled) GamePaused = 0;
        SetRedrawScreen(pp);
    }
    static const int next[] = {57, 28, 100, 106, 108, 81, 80, 77};
    static const int back[] = {99, 90, 107, 73, 72, 75};
    bool forward = false, backward = false;
    for (int code : next)
        forward = forward || Down(code);
    for (int code : back)
        backward = backward || Down(code);
    // The codes of a table are cleared together, so two keys for the same direction still turn one
    // page. The page stops at 0 and 2 and is kept when help closes.
    if (forward) {
        for (int code : next)
            Clear(code);
        HelpPage = static_cast<std::int16_t>(HelpPage < 2 ? HelpPage + 1 : 2);
    }
    if (backward) {
        for (int code : back)
            Clear(code);
        HelpPage = static_cast<std::int16_t>(HelpPage > 0 ? HelpPage - 1 : 0);
    }
}

namespace {

void AltKeys(int n) {
    // FunctionKeys raises the delay by one per call, so at least 17 calls lie between two sounds.
    if (RidiculeDelay > 16 && n && CommEnabled && !gs.Kiwi) {
        Clear(sc_F1 + n - 1);
        RidiculeDelay = 0;
        PlaySoundRTS(n);
        std::uint8_t packet[2] = {NET_MSG_REMOTE_SOUND, static_cast<std::uint8_t>(n)};
        netbroadcastpacket(packet, 2);
    }
}

void ShiftKeys(PLAYER* pp, int n) {
    if (!n || !CommEnabled) return;
    Clear(sc_F1 + n - 1);
    char line[80];
    std::snprintf(line, sizeof line, "SENT: %s", KeshBangMacro[n - 1]);
    adduserquote(line);
    std::int16_t me = static_cast<std::int16_t>(pp - Player);
    std::snprintf(line, sizeof line, "%s: %s", Player[me].PlayerName, KeshBangMacro[n - 1]);
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
        if (i != me) SendMessage(i, line);
}

void SinglePlayerKeys(PLAYER* pp) {
    struct Key {
        int code;
        std::int16_t page;
        bool quick;
    };
    static const Key keys[] = {{60, 1, false}, {61, 2, false}, {64, 1, true}};
    for (const Key& k : keys)
        if (Down(k.code)) {
            Clear(k.code);
            if (Dead(pp)) continue;
            if (k.quick) QuickSaveMode = 1;
            OpenMenuPage(k.page);
        }
    if (Down(67)) {
        Clear(67);
        if (!Dead(pp)) {
            if (QuickLoadNum < 0) {
                PutStringInfoLine(pp, "Last saved game not found.");
            } else {
                // Cleared before OpenMenuPage, as the other order would wipe the Escape it marks.
                KB_ClearKeysDown();
                OpenMenuPage(5);
            }
        }
    }
}

void EveryGameKeys(PLAYER* pp) {
    if (Down(62)) {
        Clear(62);
        OpenMenuPage(3);
    }
    if (Down(65)) {
        Clear(65);
        pp->Flags ^= PLF_VIEW_OUTSIDE;
        if (pp->Flags & PLF_VIEW_OUTSIDE) pp->chase_frac = 0;
    }
    if (Down(66)) {
        Clear(66);
        gs.Messages ^= 1;
        PutStringInfoLine(pp, gs.Messages ? "Messages ON" : "Messages OFF");
    }
    if (Down(68)) {
        Clear(68);
        OpenMenuPage(6);
    }
    if (Down(sc_F11)) {
        Clear(sc_F11);
        // Runs from 0 to 7 and back to 0, shown as 1 to 8. During a palette fade the setting
        // changes but setbrightness is left out, so it does not cut into the fade.
        gs.Brightness = static_cast<std::int8_t>(gs.Brightness < 7 ? gs.Brightness + 1 : 0);
        char line[32];
        std::snprintf(line, sizeof line, "Brightness level (%d)", gs.Brightness + 1);
        PutStringInfoLine(pp, line);
        if (pp->FadeAmt <= 0) setbrightness(static_cast<std::uint8_t>(gs.Brightness), palette);
    }
}

} // namespace

void FunctionKeys(PLAYER* pp) {
    RidiculeDelay++;
    // With several keys down the highest one wins. Alt is tested before Shift, and both return
    // even when n is 0, so the plain key handlers do not run while either is held.
    int n = 0;
    for (int k = 1; k <= 10; k++)
        if (Down(sc_F1 + k - 1)) n = k;
    if (AltDown()) {
        AltKeys(n);
        return;
    }
    if (ShiftDown()) {
        ShiftKeys(pp, n);
        return;
    }
    if (numplayers <= 1) SinglePlayerKeys(pp);
    EveryGameKeys(pp);
}

SYM_CODE(PauseKey, GetMessageInput, GetHelpInput, SinglePlayerKeys, EveryGameKeys, FunctionKeys);
