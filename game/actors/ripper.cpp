// The ripper. Stand-ins until the kind lands: SetupRipper leaves the map sprite as it is; PickJumpSpeed
// for the track follower's jump points.
#include "game/actors/ripper.h"

#include "game/actors/user.h"

int SetupRipper(std::int16_t) {
    return 0;
}

std::int16_t PickJumpSpeed(std::int16_t SpriteNum, std::int16_t pix_height) {
    USER* u = User[SpriteNum];
    u->jump_speed = -600;
    u->jump_grav = 8;
    auto height = [u] {
        std::int32_t speed = -u->jump_speed;
        return (speed * (speed / (6 * u->jump_grav)) * 6) >> 9;
    };
    while (height() <= pix_height + 20)
        u->jump_speed = static_cast<std::int16_t>(u->jump_speed - 100);
    return u->jump_speed;
}
