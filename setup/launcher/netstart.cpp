// The network start: reads "TALBRO.DAT" in the game folder (the working directory) and runs this
// machine's game joined to the others through the packet layer's "-net" word, in place of the
// communications launcher:
//
//   netstart [the game's arguments]
//
// The file names the players' machines in NUMPLAYERS, NETPLAYER (this machine, 1-based) and
// NETADDRESS#1.. ("host:port", or "host" on SOCKETNUMBER); LAUNCHNAME must be the game. The game is
// run as `qxmd -net <index>:<address>,... <arguments>`, by exec, without a shell.
#include "setup/launcher/programs.h"

#include "platform/pc/machine.h"
#include "utility/scriplib.h"

#include <arpa/inet.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* DataFile = "TALBRO.DAT";
constexpr const char* Section = "Talbro";
constexpr std::uintmax_t MaxDataFile = 16384;
constexpr std::int32_t MaxPlayers = 16; // the packet layer's limit
constexpr std::size_t MaxHost = 63;

struct NetGame {
    std::int32_t player = 0; // 0-based
    std::vector<std::string> addresses;
};

// Prints the reason and gives no game.
std::optional<NetGame> Refuse(const std::string& reason) {
    std::fprintf(stderr, "netstart: %s; nothing launched\n", reason.c_str());
    return std::nullopt;
}

std::optional<fs::path> FindDataFile() {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(".", error))
        if (strcasecmp(entry.path().filename().c_str(), DataFile) == 0) return entry.path();
    return std::nullopt;
}

// A numeric IPv4 address that reaches many machines or none (broadcast, multicast, unspecified), in
// any form the resolver takes as a number: dotted, one number, hexadecimal or octal parts.
bool GroupAddress(const std::string& host) {
    in_addr a{};
    if (::inet_aton(host.c_str(), &a) == 0) return false;
    std::uint32_t ip = ntohl(a.s_addr);
    return ip >= 0xE0000000u || ip == 0;
}

// "host:port" or "host" (given the socket number's port); the full form, or none when malformed.
std::optional<std::string> Address(const std::string& text, std::int32_t socket) {
    std::size_t colon = text.find(':');
    std::string host = text.substr(0, colon);
    if (host.empty() || host.size() > MaxHost || GroupAddress(host)) return std::nullopt;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return std::nullopt;
    long port = socket;
    if (colon != std::string::npos) {
        std::string digits = text.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        port = std::stol(digits);
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return host + ":" + std::to_string(port);
}

std::int32_t Number(std::int32_t script, const char* key, std::int32_t missing) {
    std::int32_t value = missing;
    SCRIPT_GetNumber(script, Section, key, &value);
    return value;
}

std::optional<NetGame> ReadGame(std::int32_t script) {
    char text[MAXSCRIPTSTRING + 1] = "";
    SCRIPT_GetString(script, Section, "LAUNCHNAME", text);
    if (strcasecmp(text, "QX.EXE") != 0)
        return Refuse("LAUNCHNAME " + std::string(text) + " is not the game");
    std::int32_t commtype = Number(script, "COMMTYPE", 0);
    if (commtype < 1 || commtype > 3)
        return Refuse("COMMTYPE " + std::to_string(commtype) + " is not a serial, modem or network game");
    std::int32_t players = Number(script, "NUMPLAYERS", 0);
    if (players < 2 || players > MaxPlayers || (commtype != 3 && players != 2))
        return Refuse("NUMPLAYERS " + std::to_string(players) + " is not a number of players of this game");
    NetGame game;
    game.player = Number(script, "NETPLAYER", 0) - 1;
    if (game.player < 0 || game.player >= players)
        return Refuse("NETPLAYER is not one of the " + std::to_string(players) + " players");
    std::int32_t socket = Number(script, "SOCKETNUMBER", 0);
    std::set<std::string> seen;
    for (std::int32_t n = 1; n <= players; ++n) {
        std::string key = "NETADDRESS#" + std::to_string(n);
        text[0] = '\0';
        SCRIPT_GetString(script, Section, key.c_str(), text);
        std::optional<std::string> address = Address(text, socket);
        if (!address)
            return Refuse("player " + std::to_string(n) +
                          " has no address or a malformed one (setup: Player Addresses)");
        if (!seen.insert(*address).second)
            return Refuse("player " + std::to_string(n) + " has the address of another player");
        game.addresses.push_back(*address);
    }
    return game;
}

// The game the file describes; none, with the reason printed, when it is missing or refused.
std::optional<NetGame> ReadDataFile() {
    std::optional<fs::path> file = FindDataFile();
    std::error_code error;
    if (!file || fs::file_size(*file, error) > MaxDataFile || error)
        return Refuse("TALBRO.DAT is missing or too long");
    pc::machine();
    try {
        std::int32_t script = SCRIPT_Load(DataFile);
        std::optional<NetGame> game = ReadGame(script);
        SCRIPT_Free(script);
        return game;
    } catch (const pc::ProgramExit&) { // the script reader's error, printed
        return Refuse("TALBRO.DAT could not be read");
    }
}

std::string NetWord(const NetGame& game) {
    std::string word = std::to_string(game.player) + ":";
    for (std::size_t n = 0; n < game.addresses.size(); ++n)
        word += (n ? "," : "") + game.addresses[n];
    return word;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<NetGame> game = ReadDataFile();
    if (!game) return 1;
    std::optional<fs::path> qxmd = launcher::FindProgram("qxmd", "game");
    if (!qxmd) {
        std::fprintf(stderr, "netstart: the game program qxmd was not found\n");
        return 1;
    }
    std::vector<std::string> words = {qxmd->string(), "-net", NetWord(*game)};
    words.insert(words.end(), argv + 1, argv + argc);
    std::vector<char*> args;
    for (std::string& w : words)
        args.push_back(w.data());
    args.push_back(nullptr);
    std::fflush(stdout);
    ::execv(args[0], args.data());
    std::fprintf(stderr, "netstart: cannot run %s: %s\n", args[0], std::strerror(errno));
    return 1;
}
