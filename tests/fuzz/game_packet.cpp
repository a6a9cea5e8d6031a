// Random packets from a connected peer: the receiver drops or clamps what it cannot use.
#include "engine/build.h"
#include "game/frame/net.h"
#include "game/player/player.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    numplayers = 3;
    myconnectindex = 1;
    connecthead = 0;
    connectpoint2[0] = 1;
    connectpoint2[1] = 2;
    connectpoint2[2] = -1;
    CommEnabled = 1;
    MovesPerPacket = 2;
    // The first byte picks the sender (some not in the game), the rest is split into packets by length bytes.
    std::size_t at = 0;
    while (at + 2 <= size) {
        auto from = static_cast<std::int16_t>(static_cast<std::int8_t>(data[at]) % 5);
        std::size_t len = data[at + 1];
        at += 2;
        if (len > size - at) len = size - at;
        std::uint8_t buf[MAXPACKETSIZE];
        for (std::size_t i = 0; i < len; i++)
            buf[i] = data[at + i];
        HandlePacket(from, buf, static_cast<int>(len));
        at += len;
        movefifoplc = Player[0].InputCount;
    }
    CommEnabled = 0;
    return 0;
}
