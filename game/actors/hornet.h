// The hornet.
#pragma once

#include <cstdint>

int SetupHornet(std::int16_t SpriteNum);
// A swarm member's search for the swarm's target; 1 when it ran its search.
int DoCheckSwarm(std::int16_t SpriteNum);
