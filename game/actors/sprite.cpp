// Sprite set-up and the sprite step: the map's sprites stay as placed until the actor code lands.
#include "game/actors/sprite.h"

#include <cstdlib>

USER* User[MAXSPRITES];

void PreMapCombineFloors() {}
void SpriteSetup() {}
void SpriteSetupPost() {}
void SpriteControl() {}

void KillSprite(std::int16_t SpriteNum) {
    if (SpriteNum < 0 || SpriteNum >= MAXSPRITES)
        return;
    std::free(User[SpriteNum]);
    User[SpriteNum] = nullptr;
    deletesprite(SpriteNum);
}
