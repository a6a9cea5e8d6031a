// Map sprite dressing at level start: camera objects, marker lists, drip generators and walls on which
// nothing sticks. The looping decor sounds start with the sound layer.
// Stand-ins until mirrors, key locks and echo spots land: JS_ProcessEchoSpot, JAnalyzeSprites,
// UnlockKeyLock and JS_DrawMirrors do nothing.
#include "game/world/jsector.h"

#include "game/actors/sprite.h"
#include "game/world/tags.h"

namespace {

constexpr std::int16_t no_stick_wall_pics[] = {175, 179, 300, 320, 330, 352, 780, 890, 2608, 2616};

void SetupMarker(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    switch (sp->hitag) {
    case 1000:
    case 1001:
        change_sprite_stat(SpriteNum, STAT_ST1);
        break;
    case 1002:
        change_sprite_stat(SpriteNum, 68);
        break;
    case 1005:
        change_sprite_stat(SpriteNum, 69);
        break;
    case 1006: {
        USER* u = SpawnUser(SpriteNum, 0, nullptr);
        u->RotNum = 0;
        u->WaitTics = static_cast<std::int16_t>(sp->lotag * 120);
        change_sprite_stat(SpriteNum, STAT_NO_STATE);
        sp->cstat |= static_cast<std::int16_t>(0x8000);
        break;
    }
    default:
        break;
    }
}

} // namespace

void JS_SpriteSetup() {
    for (std::int16_t i = headspritestat[0], next; i >= 0; i = next) {
        next = nextspritestat[i];
        if (sprite[i].picnum == ST1)
            SetupMarker(i);
        else if (sprite[i].hitag == 1000)
            change_sprite_stat(i, 67);
    }
    for (int w = 0; w < numwalls; ++w)
        for (std::int16_t pic : no_stick_wall_pics)
            if (wall[w].picnum == pic) wall[w].extra |= WALLFX_DONT_STICK;
}

void JS_ProcessEchoSpot() {}
void JAnalyzeSprites(spritetype*) {}
void UnlockKeyLock(std::int16_t, std::int16_t) {}
void JS_DrawMirrors(PLAYER*, std::int32_t, std::int32_t, std::int32_t, std::int16_t, std::int32_t) {}
