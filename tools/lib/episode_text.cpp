// The sample episode, the second of the episode menu: four levels played in order, each with a start,
// a route opened by doors, switches, keys and lifts, enemies by skill (a sprite's extra 1 to 3 leaves
// it out below that skill), items on the way, a secret (lotag 217) and an exit switch naming the next
// level; ambient spots (hitag 1002) hum by the water, in the vault and over the lava. The walls facing
// a door show the door's picture, the wall behind an exit switch the exit sign; beside each locked
// door a lock of its key's colour opens it to that key. Written in the
// description language of levels.cpp.
#include "tools/lib/levels.h"

namespace sample {
namespace {

// Canal District: a quay (a secret nook in its south wall), a door into a warehouse of breakable
// crates whose switch opens the office holding the red key; a lift up to the canal bank, the red door
// onto the canal, where a raft rides a looped track to the wharf and its small serpent, whose death opens
// the door to the exit.
constexpr const char* canal = R"(
sector quay floor 0 ceil -65536 sky floorpic 5 wallpic 2 : 0,0 2048,0 2048,640 2048,1408 2048,2048 896,2048 128,2048 0,2048
wall quay 2 pic 8
sector nook floor 0 ceil -16384 floorpic 3 wallpic 2 lotag 217 : 128,2048 896,2048 896,2560 128,2560
sector door1 floor 0 ceil 0 ceilpic 8 wallpic 8 : 2048,640 2176,640 2176,1408 2048,1408
sector warehouse floor 0 ceil -40960 floorpic 3 wallpic 3 : 2176,0 2560,0 3328,0 4096,0 4096,1024 4096,2048 2176,2048 2176,1408 2176,640
wall warehouse 7 pic 8
wall warehouse 1 pic 8
sector odoor floor 0 ceil 0 ceilpic 8 wallpic 8 : 2560,-128 3328,-128 3328,0 2560,0
sector office floor 0 ceil -32768 floorpic 5 wallpic 3 : 2560,-1024 3328,-1024 3328,-128 2560,-128
wall office 2 pic 8
sector lift floor 0 ceil -40960 floorpic 9 wallpic 4 : 4096,0 5120,0 5120,1024 4096,1024
sector bank floor -8192 ceil -65536 sky floorpic 5 wallpic 2 : 5120,0 7168,0 7168,640 7168,1408 7168,2048 5120,2048 5120,1024
wall bank 2 pic 8
sector door2 floor -8192 ceil -8192 ceilpic 8 wallpic 8 : 7168,640 7296,640 7296,1408 7168,1408
sector canal floor -4096 ceil -65536 sky floorpic 300 extra 1 wallpic 2 : 7296,0 9728,0 9728,2048 7296,2048 7296,1408 7296,640 | 7424,512 7424,1024 7936,1024 7936,512
wall canal 4 pic 8
sector raft floor -8192 ceil -65536 sky floorpic 3 lotag 501 hitag 0 wallpic 3 : 7424,512 7936,512 7936,1024 7424,1024
wall raft 0 lotag 504
sector wharf floor -8192 ceil -65536 sky floorpic 5 wallpic 2 : 9728,0 11264,0 11264,640 11264,1408 11264,2048 9728,2048
wall wharf 2 pic 8
sector edoor floor -8192 ceil -8192 ceilpic 8 wallpic 8 hitag 1 : 11264,640 11392,640 11392,1408 11264,1408
sector exit floor -8192 ceil -40960 floorpic 4 wallpic 1 : 11392,512 11904,512 11904,1536 11392,1536 11392,1408 11392,640
wall exit 1 pic 11
start quay 512 1024 0
# the quay: a ninja, a medkit, the nook's armour
sprite quay 1700 1600 floor pic 4096 ang 1024
sprite quay 1700 400 floor pic 4096 ang 1024 extra 2
sprite quay 1536 300 floor pic 1802 xrepeat 32 yrepeat 32
sprite nook 512 2400 floor pic 3030 xrepeat 32 yrepeat 32
sprite nook 400 2300 floor pic 1803 xrepeat 32 yrepeat 32
sprite door1 2112 1024 -32768 pic 2307 hitag 92 lotag 10 cstat 0x8 ang 256 xvel 8 owner 0
sprite door1 2112 1024 floor pic 2307 hitag 134 lotag 10 ang 160 xvel 207
# the warehouse: crates, the office switch, the office door
sprite warehouse 2300 250 floor pic 593 cstat 1
sprite warehouse 2600 1700 floor pic 2700 cstat 1
sprite warehouse 2300 1850 floor pic 593 cstat 1
sprite warehouse 3700 400 floor pic 1799 xrepeat 32 yrepeat 32
sprite warehouse 3600 1200 floor pic 4096 ang 1024 extra 1
sprite warehouse 3584 2042 -12288 pic 551 lotag 206 hitag 30 cstat 0x10 ang 1536 xrepeat 32 yrepeat 32
sprite odoor 2944 -64 -32768 pic 2307 hitag 92 lotag 30 cstat 0x8 ang 256 xvel 8 owner 0
sprite odoor 2944 -64 floor pic 2307 hitag 134 lotag 30 ang 160 xvel 207
sprite office 2944 -600 floor pic 1770 xrepeat 32 yrepeat 32
sprite office 2700 -900 floor pic 1793 xrepeat 32 yrepeat 32
# the lift (only the player moves it: extra 0x10) and its switch on the north wall
sprite lift 4608 512 -8192 pic 2307 hitag 92 lotag 20 ang 128 xvel 4 owner 0 extra 0x10
sprite lift 4608 6 -12288 pic 551 lotag 206 hitag 20 cstat 0x10 ang 512 xrepeat 32 yrepeat 32
sprite lift 4608 256 floor pic 2307 hitag 134 lotag 20 ang 206 xvel 207
# the bank and the red door
sprite bank 6400 1536 floor pic 4096 ang 1024
sprite bank 6800 400 floor pic 4096 ang 1024 pal 17 extra 2
sprite bank 6600 1000 floor pic 4096 ang 1024 extra 3
sprite bank 5600 1800 floor pic 1799 xrepeat 32 yrepeat 32
# the missile launcher and missiles on the way to the serpent
sprite bank 5400 420 floor pic 1818 xrepeat 32 yrepeat 32
sprite bank 6100 700 floor pic 1800 xrepeat 32 yrepeat 32
sprite bank 6500 1100 floor pic 1800 xrepeat 32 yrepeat 32
sprite wharf 9900 1052 floor pic 1800 xrepeat 32 yrepeat 32
sprite wharf 10200 1052 floor pic 1800 xrepeat 32 yrepeat 32
sprite door2 7232 1024 -40960 pic 2307 hitag 92 lotag 11 cstat 0x8 ang 256 xvel 8 owner 0
sprite door2 7232 900 floor pic 2307 hitag 29 lotag 1
sprite bank 7162 1792 -20480 pic 1846 pal 25 lotag 29 hitag 1 cstat 0x10 ang 1024 xrepeat 32 yrepeat 32
sprite door2 7232 1024 floor pic 2307 hitag 134 lotag 11 ang 160 xvel 207
# the canal: wading depth, the raft's bounds, speed and looped track
sprite canal 9000 1800 floor pic 2307 hitag 0 lotag 20
sprite canal 8500 1024 floor pic 2307 hitag 1002 lotag 1
sprite canal 7400 490 floor pic 2307 hitag 500
sprite canal 7960 1050 floor pic 2307 hitag 501
sprite raft 7700 768 floor pic 2307 hitag 49 lotag 4
sprite canal 7680 768 floor pic 1900 lotag 700
sprite canal 9400 768 floor pic 1900
sprite canal 9400 1536 floor pic 1900
sprite canal 7680 1536 floor pic 1900
# the wharf: a ninja on guard, the small serpent, whose death opens the door to the exit to the
# counting house; armour, health and missiles for the fight
sprite wharf 10600 1024 floor pic 4096 ang 1024 pal 19
sprite wharf 10800 300 floor pic 1802 xrepeat 32 yrepeat 32
sprite wharf 9800 300 floor pic 3030 pal 19 xrepeat 32 yrepeat 32
sprite wharf 9800 1750 floor pic 1810 xrepeat 32 yrepeat 32
sprite wharf 10100 1750 floor pic 1802 xrepeat 32 yrepeat 32
sprite wharf 10100 300 floor pic 1800 xrepeat 32 yrepeat 32
sprite wharf 10400 1750 floor pic 1800 xrepeat 32 yrepeat 32
sprite wharf 11150 1024 floor pic 1810 xrepeat 32 yrepeat 32
sprite wharf 11100 300 floor pic 1802 xrepeat 32 yrepeat 32
sprite wharf 11100 1750 floor pic 1802 xrepeat 32 yrepeat 32
sprite wharf 10900 1750 floor pic 1810 xrepeat 32 yrepeat 32
sprite wharf 10900 300 floor pic 3030 xrepeat 32 yrepeat 32
sprite edoor 11328 1024 -40960 pic 2307 hitag 92 lotag 50 cstat 0x8 ang 256 xvel 8 owner 0
sprite edoor 11328 1024 floor pic 2307 hitag 134 lotag 50 ang 160 xvel 207
sprite exit 11898 1024 -12288 pic 2470 lotag 116 hitag 10 cstat 0x10 ang 1024 xrepeat 32 yrepeat 32
sprite wharf 10496 1024 floor pic 1300 ang 1024 pal 16 lotag 50
)";

// The Counting House: a lobby with a mirror on its north wall and, on its south wall, a screen showing
// the vault's camera; a door west into the archive and its blue key; the blue door east into the
// counting hall, whose well drops through a shaft into the vault under it (rooms over rooms); the vault's
// exit and a secret closet.
constexpr const char* vault = R"(
sector lobby floor 0 ceil -40960 floorpic 5 wallpic 2 : 0,0 512,0 1536,0 2048,0 2048,640 2048,1408 2048,2048 1536,2048 512,2048 0,2048 0,1408 0,640
wall lobby 1 overpic 340 cstat 0x30
wall lobby 7 overpic 340 cstat 0x30 lotag 306 hitag 1
wall lobby 10 pic 8
wall lobby 4 pic 8
sector mirror floor 0 ceil -40960 : 512,-512 1536,-512 1536,0 512,0
sector screen floor 0 ceil -40960 : 512,2048 1536,2048 1536,2304 512,2304
sector adoor floor 0 ceil 0 ceilpic 8 wallpic 8 : -128,640 0,640 0,1408 -128,1408
sector archive floor 0 ceil -32768 floorpic 3 wallpic 3 : -2048,0 -128,0 -128,640 -128,1408 -128,2048 -2048,2048
wall archive 2 pic 8
sector bdoor floor 0 ceil 0 ceilpic 8 wallpic 8 : 2048,640 2176,640 2176,1408 2048,1408
sector hall floor 0 ceil -40960 floorpic 5 wallpic 1 : 2176,0 4096,0 4096,2048 2176,2048 2176,1408 2176,640 | 2816,768 2816,1280 3328,1280 3328,768
wall hall 4 pic 8
sector well floor 0 ceil -40960 floorpic 2356 wallpic 1 : 2816,768 3328,768 3328,1280 2816,1280
sector shaft floor 18432 ceil 256 ceilpic 2356 floorpic 4 wallpic 4 : 2784,736 3360,736 3360,1312 2784,1312
sector vault floor 18432 ceil 256 ceilpic 4 floorpic 4 wallpic 4 : 2304,-384 4480,-384 4480,640 4480,1408 4480,2432 2304,2432 | 2784,736 2784,1312 3360,1312 3360,736
wall vault 4 pic 11
sector closet floor 18432 ceil 4096 floorpic 4 wallpic 4 lotag 217 : 4480,640 4736,640 4736,1408 4480,1408
start lobby 512 1024 0
sprite lobby 1600 1200 floor pic 4096 ang 1024
sprite lobby 1800 300 floor pic 1802 xrepeat 32 yrepeat 32
sprite adoor -64 1024 -32768 pic 2307 hitag 92 lotag 10 cstat 0x8 ang 256 xvel 8 owner 0
sprite adoor -64 1024 floor pic 2307 hitag 134 lotag 10 ang 160 xvel 207
sprite archive -1024 1024 floor pic 4096 ang 0 pal 16
sprite archive -1700 400 floor pic 4096 ang 0 extra 1
sprite archive -1700 1700 floor pic 4096 ang 0 pal 17 extra 3
sprite archive -1800 1024 floor pic 1766 xrepeat 32 yrepeat 32
sprite archive -600 300 floor pic 593 cstat 1
sprite archive -600 1800 floor pic 593 cstat 1
sprite archive -1400 1800 floor pic 1799 xrepeat 32 yrepeat 32
sprite bdoor 2112 1024 -40960 pic 2307 hitag 92 lotag 11 cstat 0x8 ang 256 xvel 8 owner 0
sprite bdoor 2112 900 floor pic 2307 hitag 29 lotag 2
sprite lobby 2042 1536 -12288 pic 1846 pal 23 lotag 29 hitag 2 cstat 0x10 ang 1024 xrepeat 32 yrepeat 32
sprite bdoor 2112 1024 floor pic 2307 hitag 134 lotag 11 ang 160 xvel 207
sprite hall 3700 400 floor pic 4096 ang 1024 pal 19
sprite hall 3700 1700 floor pic 4096 ang 1024 extra 2
sprite hall 2500 1800 floor pic 1797 xrepeat 32 yrepeat 32
sprite well 3072 1024 -100 pic 2307 hitag 111 lotag 7
sprite well 3072 1024 -100 pic 2307 hitag 121 lotag 7
sprite shaft 3072 1024 12288 pic 2307 hitag 110 lotag 7
sprite shaft 3072 1024 12288 pic 2307 hitag 120 lotag 7
sprite vault 2400 -300 4096 pic 2307 hitag 1000 lotag 1 ang 256
sprite vault 3400 2000 floor pic 2307 hitag 1002 lotag 2
sprite vault 4000 1800 floor pic 4096 ang 1024 pal 21
sprite vault 4000 200 floor pic 4096 ang 1024 extra 2
sprite vault 2600 2200 floor pic 1823 xrepeat 32 yrepeat 32
sprite closet 4608 1024 floor pic 3030 xrepeat 32 yrepeat 32
sprite vault 3392 2426 4096 pic 2470 lotag 116 hitag 11 cstat 0x10 ang 1536 xrepeat 32 yrepeat 32
)";

// The Rope Bridge: a cliff top, a plank bridge over a gorge with a river far below, the ledge beyond
// and its lodge behind a gate. The gate's switch is down in the river (a secret cave opens off it);
// a stair climbs from the north reach to the ledge: its first step is within a wading player's jump
// at the bank (a floor within 12800 of the eye), the others a step apart. The river's south reach, 40
// deep (a dive needs that), is the surface of a dive link (markers hitag 7 and 8 of link 1) to a
// sunken reach built apart, with the riot gun and supplies on its bed; a lift (only the player moves
// it) climbs back to the ledge, where a serpent waits behind a pillar, out of sight of the cliff and
// facing away, so it wakes only when it sees the player; its death opens the gate (match 40) too. The
// cliff's west corners hold a missile launcher, 25 missiles and a medkit, away from the start and the
// way east so they are taken on purpose; from the cliff's west end the bridge is over 4000 away, a
// firing spot level with the ledge. The lodge holds another launcher and missiles. No sumo: the
// sumo's death on this level would end it with a chapter's end, which goes on to the level after in
// the table, not to the lodge's exit. The lodge looks out through a glass window; its exit leads on.
constexpr const char* bridge = R"(
sector cliff floor 0 ceil -65536 sky floorpic 6 wallpic 2 : 0,0 2048,0 2048,896 2048,1152 2048,2048 0,2048
sector river_n floor 24576 ceil -65536 sky floorpic 300 extra 1 wallpic 2 : 2048,0 2944,0 3712,0 4096,0 4864,0 5376,0 5760,0 6144,0 6144,896 2048,896
sector bridge floor 0 ceil -65536 sky floorpic 3 wallpic 3 : 2048,896 6144,896 6144,1152 2048,1152
sector river_s floor 24576 ceil -65536 sky floorpic 300 extra 1 wallpic 2 : 2048,1152 6144,1152 6144,2048 5120,2048 2048,2048
sector sunk floor 57344 ceil 28672 floorpic 300 ceilpic 300 wallpic 2 : 18432,1152 22528,1152 22528,2048 21504,2048 18432,2048
sector cave floor 24576 ceil 8192 floorpic 2 wallpic 2 lotag 217 : 2944,-512 3712,-512 3712,0 2944,0
sector slip floor 24576 ceil -40960 floorpic 9 wallpic 4 : 5120,2048 6144,2048 6144,2560 5120,2560
sector stair1 floor 12288 ceil -65536 sky floorpic 6 wallpic 2 : 4096,-768 4864,-768 4864,0 4096,0
sector stair2 floor 8192 ceil -65536 sky floorpic 6 wallpic 2 : 4864,-768 5376,-768 5376,0 4864,0
sector stair3 floor 4096 ceil -65536 sky floorpic 6 wallpic 2 : 5376,-768 5760,-768 5760,0 5376,0
sector bank floor 0 ceil -65536 sky floorpic 6 wallpic 2 : 5760,-768 6144,-768 6144,0 5760,0
sector ledge floor 0 ceil -65536 sky floorpic 6 wallpic 2 : 6144,-768 8192,-768 8192,640 8192,1408 8192,2560 6144,2560 6144,2048 6144,1152 6144,896 6144,0 | 7400,2170 7400,2510 7600,2510 7600,2170
wall ledge 2 pic 8
sector gate floor 0 ceil 0 ceilpic 8 wallpic 8 hitag 1 : 8192,640 8320,640 8320,1408 8192,1408
sector lodge floor 0 ceil -32768 floorpic 3 wallpic 3 : 8320,0 10240,0 10240,768 10240,1280 10240,2048 8320,2048 8320,1408 8320,640
wall lodge 2 overpic 742 cstat 0x51
wall lodge 6 pic 8
wall lodge 3 pic 11
sector balcony floor 0 ceil -65536 sky floorpic 3 wallpic 3 : 10240,768 10752,768 10752,1280 10240,1280
wall balcony 3 overpic 742 cstat 0x51
start cliff 512 1024 0
sprite cliff 1500 1500 floor pic 1802 xrepeat 32 yrepeat 32
sprite cliff 100 100 floor pic 1818 xrepeat 32 yrepeat 32
sprite cliff 300 80 floor pic 1800 xrepeat 32 yrepeat 32
sprite cliff 500 64 floor pic 1800 xrepeat 32 yrepeat 32
sprite cliff 700 64 floor pic 1800 xrepeat 32 yrepeat 32
sprite cliff 100 1948 floor pic 1800 xrepeat 32 yrepeat 32
sprite cliff 300 1968 floor pic 1800 xrepeat 32 yrepeat 32
sprite cliff 500 1984 floor pic 1802 xrepeat 32 yrepeat 32
sprite cliff 1600 400 floor pic 4096 ang 1024 extra 1
sprite bridge 5800 1024 floor pic 4096 ang 1024
sprite river_n 4500 400 floor pic 2307 hitag 0 lotag 30
sprite river_s 4500 1600 floor pic 2307 hitag 0 lotag 40
sprite river_s 3500 1600 floor pic 2307 hitag 1002 lotag 1
sprite river_s 4096 1600 floor pic 2307 hitag 7 lotag 1
sprite sunk 20480 1600 floor pic 2307 hitag 8 lotag 1
sprite sunk 21000 1800 floor pic 1823 xrepeat 32 yrepeat 32
sprite sunk 20000 1300 floor pic 1794 xrepeat 32 yrepeat 32
sprite sunk 19000 1400 floor pic 1802 xrepeat 32 yrepeat 32
sprite river_n 2600 6 12288 pic 551 lotag 206 hitag 40 cstat 0x10 ang 512 xrepeat 32 yrepeat 32
sprite cave 3328 -300 floor pic 3030 xrepeat 32 yrepeat 32
sprite cave 3200 -400 floor pic 1804 xrepeat 32 yrepeat 32
sprite cave 3500 -400 floor pic 1810 xrepeat 32 yrepeat 32
sprite slip 5632 2304 0 pic 2307 hitag 92 lotag 21 ang 128 xvel 4 owner 0 extra 0x10
sprite slip 5632 2554 12288 pic 551 lotag 206 hitag 21 cstat 0x10 ang 1536 xrepeat 32 yrepeat 32
sprite slip 5632 2304 floor pic 2307 hitag 134 lotag 21 ang 206 xvel 207
sprite ledge 7400 400 floor pic 4096 ang 1024 pal 16
sprite ledge 7000 1800 floor pic 4096 ang 1024 extra 2
sprite ledge 7000 2300 floor pic 1799 xrepeat 32 yrepeat 32
sprite gate 8256 1024 -32768 pic 2307 hitag 92 lotag 40 cstat 0x8 ang 256 xvel 8 owner 0
sprite gate 8256 1024 floor pic 2307 hitag 134 lotag 40 ang 160 xvel 207
sprite lodge 9600 1024 floor pic 4096 ang 1024 pal 19
sprite lodge 9600 400 floor pic 4096 ang 1024 extra 3
sprite lodge 9000 1800 floor pic 1803 xrepeat 32 yrepeat 32
sprite lodge 9000 300 floor pic 2700 cstat 1
sprite lodge 9500 1500 floor pic 1818 xrepeat 32 yrepeat 32
sprite lodge 9800 1500 floor pic 1800 xrepeat 32 yrepeat 32
sprite lodge 9800 600 floor pic 1800 xrepeat 32 yrepeat 32
sprite lodge 9500 600 floor pic 1800 xrepeat 32 yrepeat 32
sprite lodge 9200 1500 floor pic 1800 xrepeat 32 yrepeat 32
sprite lodge 10234 1800 -12288 pic 2470 lotag 116 hitag 20 cstat 0x10 ang 1024 xrepeat 32 yrepeat 32
sprite ledge 8112 2373 floor pic 1300 ang 0 lotag 40
)";

// Fire Mountain: a crater rim with a tank to drive along its causeway over lava fields (rim and
// causeway are one sector: a tank stays in the one holding it) to the forge, where the green key, the
// riot gun and the missile launcher lie among ninjas; a lift up to the porch with the rail gun and the
// temple door the key opens, and the temple, the last hall, where the serpent, the sumo and the zilla
// wait, with a secret shrine behind the altar holding a cache; the serpent's and the
// sumo's deaths each open one of the two doors before the exit, the zilla's ends the episode.
constexpr const char* volcano = R"(
sector rim floor 0 ceil -65536 sky floorpic 6 wallpic 2 : 0,0 2048,0 2048,512 6144,512 6144,1536 2048,1536 2048,2048 0,2048 | 1024,768 1024,1280 1536,1280 1536,768
sector tank floor -512 ceil -65536 sky floorpic 12 floorstat 72 lotag 501 hitag 98 wallpic 4 : 1024,768 1536,768 1536,1280 1024,1280
wall tank 0 lotag 504
wall rim 8 pic 13
wall rim 9 pic 13
wall rim 10 pic 13
wall rim 11 pic 13
sector lava_n floor 4096 ceil -65536 sky floorpic 175 extra 1 wallpic 2 : 2048,0 6144,0 6144,512 2048,512
sector lava_s floor 4096 ceil -65536 sky floorpic 175 extra 1 wallpic 2 : 2048,1536 6144,1536 6144,2048 2048,2048
sector forge floor 0 ceil -40960 floorpic 4 wallpic 1 : 6144,0 7168,0 8192,0 8192,2048 6144,2048 6144,1536 6144,512
sector lift floor 0 ceil -65536 floorpic 9 wallpic 4 : 7168,-1024 8192,-1024 8192,0 7168,0
sector porch floor -8192 ceil -65536 sky floorpic 2 wallpic 2 : 7168,-2048 7936,-2048 8192,-2048 8192,-1024 7168,-1024
wall porch 0 pic 8
sector tdoor floor -8192 ceil -8192 ceilpic 8 wallpic 8 : 7168,-2176 7936,-2176 7936,-2048 7168,-2048
sector temple floor -8192 ceil -65536 floorpic 5 wallpic 2 : 6144,-5120 7040,-5120 7808,-5120 8960,-5120 8960,-3984 8960,-3216 8960,-2176 7936,-2176 7168,-2176 6144,-2176
wall temple 7 pic 8
wall temple 4 pic 8
sector xdoor1 floor -8192 ceil -8192 ceilpic 8 wallpic 8 hitag 1 : 8960,-3984 9088,-3984 9088,-3216 8960,-3216
sector xdoor2 floor -8192 ceil -8192 ceilpic 8 wallpic 8 hitag 1 : 9088,-3984 9216,-3984 9216,-3216 9088,-3216
sector exit floor -8192 ceil -40960 floorpic 4 wallpic 1 : 9216,-4096 9728,-4096 9728,-3104 9216,-3104 9216,-3216 9216,-3984
wall exit 1 pic 11
sector shrine floor -8192 ceil -32768 floorpic 4 wallpic 1 lotag 217 : 7040,-5632 7808,-5632 7808,-5120 7040,-5120
start rim 512 1024 0
# the tank: its bounds, its deck to drive from, its engine, and its speed; it clips by its rectangle
# and crushes what it drives over; its deck shows a tank from above (aligned to its first wall, so the
# picture turns with it) and the rim's walls round it the tracks
sprite rim 1000 744 floor pic 2307 hitag 500
sprite rim 1560 1304 floor pic 2307 hitag 501
sprite tank 1100 800 floor pic 2307 hitag 1
sprite tank 1280 1024 -4096 pic 2307 hitag 147 extra 0x200 yvel 16384 zvel 0x400
sprite tank 1280 1064 floor pic 2307 hitag 134 lotag 82 ang 206 xvel 207 extra 0x80
sprite rim 1500 300 floor pic 1802 xrepeat 32 yrepeat 32
sprite rim 1600 1700 floor pic 1797 xrepeat 32 yrepeat 32
sprite lava_n 4000 400 floor pic 2307 hitag 0 lotag 10
sprite lava_s 4000 1600 floor pic 2307 hitag 0 lotag 10
sprite lava_s 3000 1600 floor pic 2307 hitag 1002 lotag 0
sprite rim 4000 1024 floor pic 4096 ang 1024 pal 17
sprite forge 7600 1024 floor pic 4096 ang 1024
sprite forge 7800 1800 floor pic 4096 ang 1024 pal 16 extra 1
sprite forge 7800 300 floor pic 4096 ang 1024 pal 21 extra 2
sprite forge 7900 1024 floor pic 1774 xrepeat 32 yrepeat 32
sprite forge 6600 1800 floor pic 593 cstat 1
sprite forge 6600 300 floor pic 1823 xrepeat 32 yrepeat 32
# the finale's arms and health: the riot gun and the missile launcher on the way through the forge,
# missiles beside it, and on its west side, out of the temple's sight, missiles, medkits and armour
# to fall back to
sprite forge 6800 1024 floor pic 1794 xrepeat 32 yrepeat 32
sprite forge 7200 1024 floor pic 1818 xrepeat 32 yrepeat 32
sprite forge 7000 700 floor pic 1800 xrepeat 32 yrepeat 32
sprite forge 7000 1350 floor pic 1800 xrepeat 32 yrepeat 32
sprite forge 7300 700 floor pic 1800 xrepeat 32 yrepeat 32
sprite forge 6400 1500 floor pic 1802 xrepeat 32 yrepeat 32
sprite forge 7000 1700 floor pic 3030 xrepeat 32 yrepeat 32
sprite forge 6300 700 floor pic 1800 xrepeat 32 yrepeat 32
sprite forge 6300 1350 floor pic 1800 xrepeat 32 yrepeat 32
sprite forge 6300 1000 floor pic 1802 xrepeat 32 yrepeat 32
sprite forge 6300 450 floor pic 1802 xrepeat 32 yrepeat 32
sprite lift 7680 -512 -8192 pic 2307 hitag 92 lotag 20 ang 128 xvel 4 owner 0
sprite lift 7174 -512 -12288 pic 551 lotag 206 hitag 20 cstat 0x10 ang 0 xrepeat 32 yrepeat 32
sprite lift 7680 -256 floor pic 2307 hitag 134 lotag 20 ang 206 xvel 207
sprite porch 7500 -1600 floor pic 1803 xrepeat 32 yrepeat 32
# the porch: the rail gun and its rods, missiles, medkits and armour to fall back to from the temple
sprite porch 7680 -1200 floor pic 1811 xrepeat 32 yrepeat 32
sprite porch 7350 -1300 floor pic 1812 xrepeat 32 yrepeat 32
sprite porch 7350 -1850 floor pic 1800 xrepeat 32 yrepeat 32
sprite porch 7650 -1850 floor pic 1800 xrepeat 32 yrepeat 32
sprite porch 8000 -1400 floor pic 1800 xrepeat 32 yrepeat 32
sprite porch 8000 -1200 floor pic 1802 xrepeat 32 yrepeat 32
sprite porch 7350 -1550 floor pic 1802 xrepeat 32 yrepeat 32
sprite porch 8000 -1700 floor pic 3030 xrepeat 32 yrepeat 32
sprite tdoor 7552 -2112 -40960 pic 2307 hitag 92 lotag 11 cstat 0x8 ang 256 xvel 8 owner 0
sprite tdoor 7400 -2112 floor pic 2307 hitag 29 lotag 3
sprite porch 8064 -2042 -20480 pic 1846 lotag 29 hitag 3 cstat 0x10 ang 512 xrepeat 32 yrepeat 32
sprite tdoor 7552 -2112 floor pic 2307 hitag 134 lotag 11 ang 160 xvel 207
sprite temple 7552 -4000 floor pic 4096 ang 512 pal 19
sprite temple 6600 -3000 floor pic 4096 ang 0 pal 16
sprite temple 8500 -3000 floor pic 4096 ang 1024 pal 21 extra 1
sprite temple 6600 -4600 floor pic 4096 ang 0 extra 2
sprite temple 8500 -4600 floor pic 4096 ang 1024 pal 17 extra 3
sprite temple 8700 -2500 floor pic 3030 xrepeat 32 yrepeat 32
sprite shrine 7424 -5400 floor pic 1802 xrepeat 32 yrepeat 32
sprite shrine 7300 -5500 floor pic 1823 xrepeat 32 yrepeat 32
# the shrine's cache: kevlar, missiles, rods, another medkit
sprite shrine 7600 -5500 floor pic 3030 pal 19 xrepeat 32 yrepeat 32
sprite shrine 7150 -5300 floor pic 1800 xrepeat 32 yrepeat 32
sprite shrine 7300 -5300 floor pic 1800 xrepeat 32 yrepeat 32
sprite shrine 7550 -5300 floor pic 1800 xrepeat 32 yrepeat 32
sprite shrine 7700 -5300 floor pic 1800 xrepeat 32 yrepeat 32
sprite shrine 7150 -5500 floor pic 1812 xrepeat 32 yrepeat 32
sprite shrine 7700 -5550 floor pic 1802 xrepeat 32 yrepeat 32
sprite exit 9722 -3600 -20480 pic 2470 lotag 116 cstat 0x10 ang 1024 xrepeat 32 yrepeat 32
sprite temple 6656 -3072 floor pic 1300 ang 512 lotag 61
sprite temple 7552 -4352 floor pic 1210 ang 512 lotag 62
sprite temple 8448 -3072 floor pic 5426 ang 512
sprite xdoor1 9024 -3600 -40960 pic 2307 hitag 92 lotag 61 cstat 0x8 ang 256 xvel 8 owner 0
sprite xdoor1 9024 -3600 floor pic 2307 hitag 134 lotag 61 ang 160 xvel 207
sprite xdoor2 9152 -3600 -40960 pic 2307 hitag 92 lotag 62 cstat 0x8 ang 256 xvel 8 owner 0
sprite xdoor2 9152 -3600 floor pic 2307 hitag 134 lotag 62 ang 160 xvel 207
)";

} // namespace

std::string episode_description(std::string_view map_name) {
    if (map_name == "$canal.map") return canal;
    if (map_name == "$vault.map") return vault;
    if (map_name == "$bridge.map") return bridge;
    if (map_name == "$volcano.map") return volcano;
    return {};
}

} // namespace sample
