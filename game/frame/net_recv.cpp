// The network layer's receiving side and its control packets: every packet type's handler, the
// ready handshake, messages, names and versions, player options, quits and keep-alives. Peers are
// outside input: a packet too short for its type, from a player not in the game, or naming a table
// entry that does not exist is dropped.
#include "game/frame/sync.h"
#include "game/front/border.h"
#include "game/front/text.h"
#include "game/frame/net.h"

#include "engine/build.h"
#include "game/actors/sprite.h"
#include "game/frame/config.h"
#include "game/frame/demo.h"
#include "game/frame/input.h"
#include "game/frame/qxconfig.h"
#include "game/front/rts.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/frame/tenqx.h"
#include "game/player/player.h"
#include "platform/pc/interrupts.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A name from the wire: at most 31 characters, always terminated.
void CopyName(char (&to)[NET_NAME_SIZE], const std::uint8_t* from, int available) {
    // Stops at the first zero, at the last byte available or at 31 characters, whichever comes
    // first, so a sender may leave out the terminator.
    int n = 0;
    while (n < NET_NAME_SIZE - 1 && n < available && from[n])
        n++;
    std::memcpy(to, from, static_cast<std::size_t>(n));
    to[n] = 0;
}

// The colour must be 0 to 7, which both callers ensure. Sprite palettes for players start at 16,
// so colour 3 gives palette 19. The colour is kept even when the player has no valid sprite yet.
void SetPlayerColor(std::int16_t who, std::uint8_t color) {
    Player[who].ColorNum = color;
    std::int16_t sp = Player[who].PlayerSprite;
    if (sp >= 0 && sp < MAXSPRITES) sprite[sp].pal = static_cast<std::uint8_t>(color + 16);
}

// Takes one input packet: the type byte, sometimes a row of lag bytes, the encoded input, then the
// sync bytes. j is the read position through all of them, so each part must be consumed in that
// order.
void ReceiveInput(std::int16_t from, const std::uint8_t* buf, int len) {
    PLAYER& pp = Player[from];
    // A peer that runs a whole ring ahead would overwrite packets not yet simulated.
    if (pp.InputCount - movefifoplc + MovesPerPacket > MOVEFIFOSIZE) return;
    int j = 1;
    // When the sender's input count is a multiple of 32, the lag host puts one signed byte per lag
    // player ahead of the input. Every entry has to be stepped over, not just our own, or
    // DecodeBits would start at the wrong byte.
    if (from == LagHost && (pp.InputCount & 31) == 0 && !gTenActivated) {
        for (int k = 0; k < NumLagPlayers; k++, j++) {
            if (j >= len) return;
            if (LagPlayers[k] == myconnectindex) otherminlag = static_cast<std::int8_t>(buf[j]);
        }
    }
    INPUT_PACKET decoded;
    // The input is decoded against the last one stored for this player, so a lost or doubled
    // packet would upset those after it. At count 0 the index wraps to the last slot of the ring;
    // the mask needs MOVEFIFOSIZE to be a power of two.
    const INPUT_PACKET& before = pp.InputRing[(pp.InputCount - 1) & (MOVEFIFOSIZE - 1)];
    int used = DecodeBits(&decoded, &before, buf + j, static_cast<std::size_t>(len - j));
    // Zero bytes used means the input could not be decoded; the packet is dropped before
    // InputCount moves.
    if (used == 0) return;
    j += used;
    // One packet stands for MovesPerPacket tics, so the same input fills that many slots. With 2,
    // a count of 10 fills slots 10 and 11 and ends at 12.
    for (int k = 0; k < MovesPerPacket; k++)
        pp.InputRing[pp.InputCount++ & (MOVEFIFOSIZE - 1)] = decoded;
    GetSyncInfoFromPacket(buf, len, &j, from);
}

// Starts the game another player has chosen. It only stores the rules and raises flags; nothing
// here loads the level.
void ReceiveNewGame(const std::uint8_t* buf, int len) {
    if (len < static_cast<int>(sizeof(NEW_GAME_PACKET))) return;
    NEW_GAME_PACKET p{buf[0], buf[1], buf[2], buf[3], buf[4],  static_cast<std::int8_t>(buf[5]),
                      buf[6], buf[7], buf[8], buf[9], buf[10], buf[11],
                      buf[12]};
    // TimeLimit is an index into TimeLimitTable, not a time. Both range checks come before the
    // first assignment, so a refused packet leaves the running game as it was.
    if (p.GameType > 2 || p.TimeLimit >= std::size(TimeLimitTable)) return;
    Level = p.Level;
    Skill = p.Skill;
    SetNetRules(p);
    ready2send = 0;
    ExitLevel = 1;
    NewGame = 1;
    DemoInitOnce = 0;
    InputMode = 0;
}

void ReceiveText(const std::uint8_t* buf, int len) {
    char text[PACKET_BUFFER_SIZE];
    int n = 0;
    while (n + 1 < len && buf[n + 1] && n < PACKET_BUFFER_SIZE - 1) {
        text[n] = static_cast<char>(buf[n + 1]);
        n++;
    }
    text[n] = 0;
    PlayMessageSound();
    adduserquote(text);
}

// Makes a quitting player's body vanish in blood.
void RemoveBody(std::int16_t sp) {
    if (sp < 0 || sp >= MAXSPRITES) return;
    // Sets Build's invisible bit and clears, among others, the blocking and hitscan bits, so the
    // body neither shows nor stops anyone.
    sprite[sp].cstat = static_cast<std::int16_t>((sprite[sp].cstat | 0x8000) & ~(0x1 | 0x100 | 0x4000));
    InitBloodSpray(sp, true, -2);
    InitBloodSpray(sp, false, -2);
    // Half a turn in Build's 2048-unit circle, so the second pair of sprays leaves the other way:
    // 1500 becomes 476. The sprite stays turned.
    sprite[sp].ang = static_cast<std::int16_t>((sprite[sp].ang + 1024) & 2047);
    InitBloodSpray(sp, false, -1);
    InitBloodSpray(sp, true, -1);
}

// Takes a player out of the connection list; the view moves on when it showed him.
void Unlink(std::int16_t who, std::int16_t previous) {
    // The view moves on before the head changes. Past the end of the list it goes back to the
    // head.
    if (screenpeek == who) {
        screenpeek = connectpoint2[who];
        if (screenpeek < 0) screenpeek = connecthead;
    }
    if (who == connecthead)
        connecthead = connectpoint2[who];
    else if (previous >= 0)
        connectpoint2[previous] = connectpoint2[who];
    numplayers--;
    CommPlayers--;
}

void QuitMessage(char (&out)[64], std::int16_t who) {
    std::snprintf(out, sizeof out, "%s has quit the game.", Player[who].PlayerName);
}

} // namespace

// Sorts a packet by its first byte. Types without a case, the keep-alive among them, fall to the
// default and have no effect.
void HandlePacket(std::int16_t from, const std::uint8_t* buf, int len) {
    if (len < 1 || from < 0 || from >= MAX_QX_PLAYERS || from == myconnectindex || !Connected(from)) return;
    switch (buf[0]) {
    case NET_MSG_TEXT:
        ReceiveText(buf, len);
        break;
    case NET_MSG_INPUT:
    case NET_MSG_INPUT_MASTER:
        ReceiveInput(from, buf, len);
        break;
    case NET_MSG_NEW_GAME:
        ReceiveNewGame(buf, len);
        break;
    case NET_MSG_PLAYER_SETUP:
        // Layout: type, run lock, colour, name, as InitNetPlayerOptions builds it. Length and
        // colour are checked before any field of the player changes.
        if (len < PLAYER_SETUP_SIZE || buf[2] >= 8) return;
        if (buf[1])
            Player[from].Flags |= PLF_RUN_LOCK;
        else
            Player[from].Flags &= ~PLF_RUN_LOCK;
        SetPlayerColor(from, buf[2]);
        CopyName(Player[from].PlayerName, buf + 3, len - 3);
        break;
    case NET_MSG_REMOTE_SOUND:
        if (len >= 2 && buf[1] >= 1 && buf[1] <= 10) PlaySoundRTS(buf[1]);
        break;
    case NET_MSG_LEAVE_MENU:
        // Only notes who left; waitforeverybody takes him out of the list on its next pass.
        PlayerQuitMenuLevel = from;
        break;
    case NET_MSG_RENAME:
        if (len < RENAME_SIZE) return;
        CopyName(Player[from].PlayerName, buf + 1, len - 1);
        SetRedrawScreen(&Player[myconnectindex]);
        break;
    case NET_MSG_VERSION:
        // The version travels low byte first: 4, 3, 2, 1 after the type byte reads as 0x01020304.
        // The top byte is widened to unsigned so that its shift cannot run into a sign bit.
        if (len >= VERSION_SIZE)
            Player[from].NetVersion = static_cast<std::int32_t>(buf[1] | buf[2] << 8 | buf[3] << 16 |
                                                                static_cast<std::uint32_t>(buf[4]) << 24);
        break;
    case NET_MSG_READY:
        // The count carried in the packet is not read. Each ready packet adds one, so the sum
        // holds only if every peer sends one per handshake.
        Player[from].ReadyCount++;
        break;
    default:
        break;
    }
}

// Handles all waiting packets and returns at the first length that is not positive. A network
// failure ends the program here instead of returning to the caller.
void getpackets() {
    if (!CommEnabled) return;
    if (const char* why = getnetfailure(); why && why[0]) {
        // The shutdown's own calls here find the network gone rather than the failure again, and the
        // text outlives the session that holds it.
        std::string message = why;
        CommEnabled = 0;
        TerminateGame();
        std::printf("%s\n", message.c_str());
        qxexit(1);
    }
    static std::uint8_t buf[MAXPACKETSIZE];
    std::int16_t from;
    int len;
    while ((len = netgetpacket(&from, buf)) > 0)
        HandlePacket(from, buf, len);
}

// The handshake: announce ourselves, then loop until each listed player has been ready at least as
// often as we have. Nothing but the peers, a network failure or the exit callback ends the wait.
void waitforeverybody() {
    if (!CommEnabled) return;
    PLAYER& me = Player[myconnectindex];
    std::uint8_t ready[READY_SIZE] = {NET_MSG_READY, static_cast<std::uint8_t>(me.ReadyCount + 1)};
    netbroadcastpacket(ready, READY_SIZE);
    me.ReadyCount++;
    for (;;) {
        // A player who leaves while we wait would never send his ready packet, so he must come off
        // the list before the counts are compared again. -1 means nobody has left.
        if (PlayerQuitMenuLevel >= 0) {
            MenuCommPlayerQuit(PlayerQuitMenuLevel);
            PlayerQuitMenuLevel = -1;
        }
        getpackets();
        if (wfe_ExitCallback && wfe_ExitCallback()) {
            std::uint8_t leave = NET_MSG_LEAVE_MENU;
            netbroadcastpacket(&leave, 1);
            TerminateGame();
            qxexit(0);
        }
        bool all = true;
        // A peer may already be ahead, so the test is at least, not equal: with our count at 3,
        // peers at 3 and 4 pass and one at 2 keeps us waiting.
        for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
            all = all && Player[i].ReadyCount >= me.ReadyCount;
        if (all) return;
        pc::poll();
    }
}

void SendMessage(std::int16_t player, const char* text) {
    if (!CommEnabled) return;
    std::uint8_t buf[PACKET_BUFFER_SIZE];
    // Two bytes are held back for the type and the terminator; longer text is cut.
    std::size_t n = strnlen(text, PACKET_BUFFER_SIZE - 2);
    buf[0] = NET_MSG_TEXT;
    std::memcpy(buf + 1, text, n);
    buf[n + 1] = 0;
    netsendpacket(player, buf, static_cast<int>(n + 2));
}

// Upper-cases the caller's own buffer in place, so the name must be writable and terminated. The
// local player, the saved CommPlayerName and the peers then all get the same shortened copy.
void SendMulitNameChange(char* name) {
    if (!CommEnabled) return;
    for (char* c = name; *c; c++)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    PLAYER& me = Player[myconnectindex];
    CopyName(me.PlayerName, reinterpret_cast<const std::uint8_t*>(name), NET_NAME_SIZE);
    std::memcpy(CommPlayerName, me.PlayerName, sizeof me.PlayerName);
    SetRedrawScreen(&Player[myconnectindex]);
    std::uint8_t buf[RENAME_SIZE] = {NET_MSG_RENAME};
    // The name field has a fixed size because receivers refuse anything below RENAME_SIZE; they
    // stop at the first zero, so bytes behind it do not matter.
    std::memcpy(buf + 1, me.PlayerName, NET_NAME_SIZE);
    netbroadcastpacket(buf, RENAME_SIZE);
}

void SendVersion(std::int32_t version) {
    if (!CommEnabled) return;
    Player[myconnectindex].NetVersion = version;
    // Shifting an unsigned copy keeps negative versions well defined; the byte order is the one
    // HandlePacket reads.
    auto v = static_cast<std::uint32_t>(version);
    std::uint8_t buf[VERSION_SIZE] = {NET_MSG_VERSION, static_cast<std::uint8_t>(v),
                                      static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
                                      static_cast<std::uint8_t>(v >> 24)};
    netbroadcastpacket(buf, VERSION_SIZE);
}

void CheckVersion(std::int32_t version) {
    if (!CommEnabled) return;
    static const char text[] = "You cannot play with different versions!";
    // Each player whose stored version differs gets the warning six times on our screen. One whose
    // version is still 0 is sent it as well.
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        if (i == myconnectindex || Player[i].NetVersion == version) continue;
        for (int k = 0; k < 6; k++) {
            adduserquote(text);
            if (Player[i].NetVersion == 0) SendMessage(i, text);
        }
    }
}

// Keeps the connection served for a while: eight rounds, each taking in packets for at least 3
// clock ticks and then sending a keep-alive. The wait relies on totalclock advancing by itself.
void ErrorCorrectionQuit() {
    if (CommPlayers <= 1) return;
    for (int k = 0; k < 8; k++) {
        std::int32_t start = totalclock;
        while (totalclock < start + 3)
            getpackets();
        std::uint8_t keepalive = NET_MSG_KEEPALIVE;
        netbroadcastpacket(&keepalive, 1);
    }
}

// Reads the quit bit, bit 23, from the inputs of the current tic, so those must be loaded first.
// Returns true only when the local player quits, which tells domovethings to abandon the tic;
// others are unlinked and play goes on.
bool MyCommPlayerQuit() {
    std::int16_t quitter = -1;
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        if (!(Player[i].input.bits & (1u << 23))) continue;
        quitter = i;
        if (i != myconnectindex) {
            char text[64];
            QuitMessage(text, i);
            adduserquote(text);
        }
    }
    if (quitter < 0) return false;
    std::int16_t previous = -1;
    for (std::int16_t i = connecthead; i >= 0;) {
        std::int16_t next = connectpoint2[i];
        if (i == quitter) RemoveBody(Player[i].PlayerSprite);
        if (!(Player[i].input.bits & (1u << 23))) {
            // previous moves only past players who stay, so neighbours can quit together: in 0, 1,
            // 2, 3 with 1 and 2 leaving, the link of 0 goes to 2 and then to 3.
            previous = i;
        } else if (i == myconnectindex) {
            QuitFlag = 1;
            ready2send = 0;
            return true;
        } else {
            Unlink(i, previous);
        }
        i = next;
    }
    return false;
}

// For a player who left outside the simulation, with no quit bit in an input. The text goes to
// everyone before and after him in the list, and the first loop also finds the predecessor Unlink
// needs. Both paths return false.
bool MenuCommPlayerQuit(std::int16_t quitter) {
    if (quitter < 0 || quitter >= MAX_QX_PLAYERS || !Connected(quitter)) return false;
    char text[64];
    QuitMessage(text, quitter);
    std::int16_t previous = -1;
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        if (i == quitter) break;
        previous = i;
        SendMessage(i, text);
    }
    for (std::int16_t i = connectpoint2[quitter]; i >= 0; i = connectpoint2[i])
        SendMessage(i, text);
    Unlink(quitter, previous);
    return false;
}

// Fills in the local player's name and colour even without a network, and only then tells the
// peers. An empty name becomes PLAYER and the index plus one, so index 0 is PLAYER 1.
void InitNetPlayerOptions() {
    PLAYER& me = Player[myconnectindex];
    if (CommPlayerName[0] == 0)
        std::snprintf(CommPlayerName, sizeof CommPlayerName, "PLAYER %d", myconnectindex + 1);
    for (char& c : CommPlayerName)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    CopyName(me.PlayerName, reinterpret_cast<const std::uint8_t*>(CommPlayerName), sizeof CommPlayerName);
    // The mask keeps the colour in 0 to 7, the range the receiving side accepts.
    SetPlayerColor(myconnectindex, static_cast<std::uint8_t>(gs.NetColor & 7));
    if (!CommEnabled) return;
    std::uint8_t buf[PLAYER_SETUP_SIZE] = {NET_MSG_PLAYER_SETUP, gs.AutoRun, me.ColorNum};
    std::memcpy(buf + 3, me.PlayerName, NET_NAME_SIZE);
    netbroadcastpacket(buf, PLAYER_SETUP_SIZE);
}

// Only for a game with fewer than two players and no demo; a network game pauses through
// PauseMultiPlay, where the key arrives as input on every machine.
void PauseGame() {
    if (PauseKeySet || DemoPlaying || DemoRecording || GamePaused || numplayers >= 2) return;
    GamePaused = 1;
}

void ResumeGame() {
    if (PauseKeySet || DemoPlaying || DemoRecording || numplayers >= 2) return;
    GamePaused = 0;
}
