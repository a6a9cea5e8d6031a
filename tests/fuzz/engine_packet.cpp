// Datagrams of any bytes: the parser accepts only what it would write back the same, and a node fed
// them (from a peer or a stranger) never delivers a packet outside 1..MAXPACKETSIZE bytes.
#include "engine/packets.h"

#include <algorithm>
#include <cstdlib>

void faketimerhandler() {}

using namespace engine::net;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> all(data, size);
    if (const auto d = parse_datagram(all))
        if (make_datagram(*d) != std::vector<std::uint8_t>(all.begin(), all.end())) std::abort();
    (void)parse_net_word(std::string_view(reinterpret_cast<const char*>(data), size), nullptr);

    // Then as a run of datagrams: a byte picks the sender (bit 7: a stranger) and the length.
    MemoryHub hub;
    MemoryLink link(hub, 1, {1, 2, 3});
    Node node(link, 3, 0, 0, 0);
    node.connect(0);
    std::int64_t now = 0;
    for (std::size_t at = 0; at < size;) {
        const std::uint8_t pick = data[at++];
        const std::size_t length = std::min<std::size_t>((pick & 0x3F) * 10u, size - at);
        hub.post(pick & 0x80 ? 77 : 2 + (pick >> 6 & 1), 1, all.subspan(at, length));
        at += length;
        node.service(now += 30);
        while (const auto r = node.next())
            if (r->bytes.empty() || r->bytes.size() > MAXPACKETSIZE || r->from < 1 || r->from > 2)
                std::abort();
    }
    return 0;
}
