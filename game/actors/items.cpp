// Items, keys and pick-ups.
// Stand-ins until the items land: IconState, s_RedKey and the other key states hold their picture
// and give nothing; ActorCoughItem drops nothing.
#include "game/actors/items.h"
#include "game/frame/symutil.h"

#include "game/actors/actor.h"
#include "game/weapons/weapon.h"

#include <array>
#include <cstddef>

STATE s_RedKey[] = {{1770, 100, nullptr, s_RedKey, nullptr}};
STATE s_BlueKey[] = {{1766, 100, nullptr, s_BlueKey, nullptr}};
STATE s_GreenKey[] = {{1774, 100, nullptr, s_GreenKey, nullptr}};
STATE s_YellowKey[] = {{1778, 100, nullptr, s_YellowKey, nullptr}};
STATE s_RedCard[] = {{1771, 100, nullptr, s_RedCard, nullptr}};
STATE s_BlueCard[] = {{1767, 100, nullptr, s_BlueCard, nullptr}};
STATE s_GreenCard[] = {{1775, 100, nullptr, s_GreenCard, nullptr}};
STATE s_YellowCard[] = {{1779, 100, nullptr, s_YellowCard, nullptr}};
STATE s_GoldSkelKey[] = {{1765, 100, nullptr, s_GoldSkelKey, nullptr}};
STATE s_SilverSkelKey[] = {{1769, 100, nullptr, s_SilverSkelKey, nullptr}};
STATE s_BronzeSkelKey[] = {{1773, 100, nullptr, s_BronzeSkelKey, nullptr}};
STATE s_RedSkelKey[] = {{1777, 100, nullptr, s_RedSkelKey, nullptr}};

namespace {

constexpr std::array<std::int16_t, 29> icon_pics = {
    1802, 1803, 1804, 1805, 1808, 1809, 1810, 1813, 1793, 1794, 1797, 1807, 1818, 1817, 1842,
    1811, 1814, 1824, 1799, 1823, 1800, 1831, 1812, 3035, 1820, 1819, 3030, 3031, 1829};

// One held state per picture.
template <std::size_t N>
constexpr std::array<STATE, N> HeldStates(const std::array<std::int16_t, N>& pics, STATE* self) {
    std::array<STATE, N> s{};
    for (std::size_t i = 0; i < N; ++i)
        s[i] = STATE{pics[i], 100, nullptr, &self[i], nullptr};
    return s;
}

std::array<STATE, icon_pics.size()> s_Icon = HeldStates(icon_pics, s_Icon.data());

} // namespace

STATE* IconState(std::int16_t picnum) {
    for (std::size_t i = 0; i < icon_pics.size(); ++i)
        if (icon_pics[i] == picnum) return &s_Icon[i];
    return nullptr;
}

void DoSpawnItemTeleporterEffect(spritetype* sp) {
    std::int16_t e =
        SpawnSprite(STAT_MISSILE, 0, s_TeleportEffect, sp->sectnum, sp->x, sp->y, sp->z - 3072, sp->ang, 0);
    spritetype* ep = &sprite[e];
    ep->shade = -40;
    ep->xrepeat = ep->yrepeat = 36;
    ep->cstat = static_cast<std::int16_t>((ep->cstat | 0x80) & ~0x101);
}

int ActorCoughItem(std::int16_t) {
    return 0;
}

SYM_DATA(s_RedKey, s_BlueKey, s_GreenKey, s_YellowKey, s_RedCard, s_BlueCard, s_GreenCard, s_YellowCard,
         s_GoldSkelKey, s_SilverSkelKey, s_BronzeSkelKey, s_RedSkelKey, s_Icon);
