// The "-net" word: "<my index>:<address>,<address>,..." (see engine/README.md).
#include "engine/packets.h"

#include <algorithm>
#include <charconv>

#include <arpa/inet.h>
#include <netdb.h>

namespace engine::net {
namespace {

// Turns two pieces of option text into settings: the player roster and the simulated network
// faults. parse_net_word calls parse, which sends each comma-separated part through read_address
// and read_host, then checks the roster as a whole and hashes it. Failures return nullopt, with a
// message if the caller passed a place for it. Both parsers use read_number, which accepts a plain
// decimal number filling the whole text.
bool read_number(std::string_view text, long max, long& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "80x" stops early and is refused, as are "-1" and a number too large for long. value may
    // already have been changed when this returns false.
    return ec == std::errc() && end == text.data() + text.size() && value >= 0 && value <= max;
}

// Broadcast, multicast and unspecified addresses, checked once resolved whatever form they were
// written in (a peer is always one machine).
bool group_address(std::uint32_t ip) {
    return ip >= 0xE0000000u || ip == 0;
}

// Numeric addresses, or a name the host's resolver knows ("localhost", a LAN machine's name).
bool read_host(const std::string& host, std::uint32_t& ip) {
    in_addr a{};
    // Tried first, so a numeric address needs no resolver lookup.
    if (::inet_pton(AF_INET, host.c_str(), &a) == 1) {
        ip = ntohl(a.s_addr);
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    // Takes the first result. The AF_INET hint makes the cast valid, and the address must be
    // copied out before the list is freed.
    ip = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(found);
    return true;
}

bool read_address(std::string_view text, NetWord& w, std::string& why) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        why = "address \"" + std::string(text) + "\" has no port";
        return false;
    }
    const std::string_view host = text.substr(0, colon), number = text.substr(colon + 1);
    long value = 0;
    // "mem" is tested before any lookup, so a machine of that name can't be reached by it.
    if (host == "mem") {
        if (!read_number(number, 1 << 30, value)) {
            why = "bad in-process address \"" + std::string(text) + "\"";
            return false;
        }
        w.mem.push_back(static_cast<int>(value));
        return true;
    }
    UdpAddress a;
    // Port 0 is refused, since a peer can't be sent to there.
    if (!read_number(number, 65535, value) || value == 0) {
        why = "bad port in \"" + std::string(text) + "\"";
        return false;
    }
    a.port = static_cast<std::uint16_t>(value);
    if (!read_host(std::string(host), a.ip)) {
        why = "unknown host \"" + std::string(host) + "\"";
        return false;
    }
    if (group_address(a.ip)) {
        why = "address \"" + std::string(text) + "\" reaches many machines or none";
        return false;
    }
    w.udp.push_back(a);
    return true;
}

// FNV-1a over the roster as resolved, so every machine of one game computes the same value.
std::uint32_t roster_hash(const NetWord& w) {
    // The order of addresses counts, because a player's index is a position in the list. The local
    // index is left out, since it differs between machines.
    std::uint32_t h = 2166136261u;
    auto mix = [&h](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            h = (h ^ ((v >> (8 * i)) & 0xFF)) * 16777619u;
    };
    mix(w.memory);
    for (const UdpAddress& a : w.udp) {
        mix(a.ip);
        mix(a.port);
    }
    for (const int m : w.mem)
        mix(static_cast<std::uint32_t>(m));
    return h;
}

// Compares addresses after resolving, so a name and a number for the same machine and port count
// as duplicates.
bool has_duplicates(const NetWord& w) {
    for (std::size_t i = 0; i < w.udp.size(); ++i)
        if (std::find(w.udp.begin() + i + 1, w.udp.end(), w.udp[i]) != w.udp.end()) return true;
    for (std::size_t i = 0; i < w.mem.size(); ++i)
        if (std::find(w.mem.begin() + i + 1, w.mem.end(), w.mem[i]) != w.mem.end()) return true;
    return false;
}

std::optional<NetWord> parse(std::string_view word, std::string& why) {
    // The first colon ends the index; later ones belong to addresses. "1:mem:4,mem:9" gives me = 1
    // and mem = {4, 9}.
    const std::size_t colon = word.find(':');
    long me = 0;
    if (colon == std::string_view::npos || !read_number(word.substr(0, colon), MAXPLAYERS - 1, me)) {
        why = "it must start with this machine's index and a colon";
        return std::nullopt;
    }
    NetWord w;
    w.me = static_cast<int>(me);
    std::string_view rest = word.substr(colon + 1);
    while (true) {
        const std::size_t comma = rest.find(',');
        // With no comma left, substr takes all the remaining text. A trailing comma leaves an
        // empty address, which fails for lack of a port.
        if (!read_address(rest.substr(0, comma), w, why)) return std::nullopt;
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    // Must be set before roster_hash, which mixes it in.
    w.memory = !w.mem.empty();
    if (w.memory && !w.udp.empty()) {
        why = "it mixes in-process and network addresses";
        return std::nullopt;
    }
    // The count is tested first, so the pairwise duplicate search runs on a short list. Indexes
    // start at 0: with two addresses, 2 is refused.
    if (w.players() > MAXPLAYERS || w.me >= w.players() || has_duplicates(w)) {
        why = "it needs 1 to 16 different addresses and an index among them";
        return std::nullopt;
    }
    w.roster_hash = roster_hash(w);
    return w;
}

} // namespace

std::optional<NetWord> parse_net_word(std::string_view word, std::string* error) {
    std::string why;
    auto w = parse(word, why);
    if (!w && error) *error = "Bad -net word \"" + std::string(word) + "\": " + why + ".";
    return w;
}

std::optional<Faults> parse_faults(std::string_view text, std::string* error) {
    Faults f;
    struct Field {
        std::string_view name;
        long max;
        void (*set)(Faults&, long);
    };
    // The limits also keep the values within the types they are cast to.
    static const Field fields[] = {
        {"drop", 100, [](Faults& x, long v) { x.drop_percent = static_cast<int>(v); }},
        {"duplicate", 100, [](Faults& x, long v) { x.duplicate_percent = static_cast<int>(v); }},
        {"reorder", 100, [](Faults& x, long v) { x.reorder_percent = static_cast<int>(v); }},
        {"delay", 10000, [](Faults& x, long v) { x.delay_ms = static_cast<int>(v); }},
        {"seed", 0xFFFFFFFFl, [](Faults& x, long v) { x.seed = static_cast<std::uint32_t>(v); }},
    };
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        // Without an equals sign the name is the whole item. The size test below catches that
        // before substr would start past the end and throw.
        const std::string_view item = text.substr(0, comma), name = item.substr(0, item.find('='));
        const auto field = std::find_if(std::begin(fields), std::end(fields),
                                        [&](const Field& x) { return x.name == name; });
        long value = 0;
        if (field == std::end(fields) || name.size() == item.size() ||
            !read_number(item.substr(name.size() + 1), field->max, value)) {
            if (error) *error = "bad network fault \"" + std::string(item) + "\"";
            return std::nullopt;
        }
        field->set(f, value);
        // A trailing comma leaves nothing to read and is accepted. A repeated name overwrites its
        // earlier value.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return f;
}

} // namespace engine::net
