// The sample maps, written in the description language of levels.cpp.
#include "tools/lib/levels.h"

namespace sample {
namespace {

// Every mechanism once: portals, stairs, a slope, sky, a door, a lift with its switch, water, lava,
// a mirror, a warp pair, a rooms-over-rooms pair, a secret, an exit switch and the start markers. The
// door and the lift have sound spots for their matches (hitag 134).
// Picture numbers: 0-11 textures, 20 sky, 175 lava, 300 water, 340 mirror, 551 switch,
// 2307 marker, 2470 exit switch, 4096 an enemy, 1770 a key.
constexpr const char* showcase = R"(
sector hall floor 0 ceil -32768 : 0,0 1536,0 2560,0 4096,0 4096,1024 4096,3072 4096,4096 3072,4096 1024,4096 0,4096 0,3072 0,1024
wall hall 10 overpic 340 cstat 0x30 pic 2
sector door floor 0 ceil 0 ceilpic 8 wallpic 8 : 1536,-256 2560,-256 2560,0 1536,0
sector north floor 0 ceil -32768 wallpic 2 : 0,-4352 4096,-4352 4096,-3328 4096,-256 2560,-256 1536,-256 0,-256 0,-2304 0,-3328
sector lift floor 0 ceil -40960 floorpic 9 wallpic 4 : 4096,-4352 5120,-4352 5120,-3328 4096,-3328
sector step1 floor -2048 ceil -32768 floorpic 10 : 4096,1024 4352,1024 4352,3072 4096,3072
sector step2 floor -4096 ceil -34816 floorpic 10 lotag 217 : 4352,1024 4608,1024 4608,3072 4352,3072
sector step3 floor -6144 ceil -36864 floorpic 10 : 4608,1024 4864,1024 4864,3072 4608,3072
sector yard floor -6144 ceil -49152 sky floorpic 6 wallpic 2 : 4864,0 8192,0 8192,1024 8192,2048 8192,4096 4864,4096 4864,3072 4864,1024
sector warp1 floor -6144 ceil -38912 floorpic 4 wallpic 4 : 8192,1024 9216,1024 9216,2048 8192,2048
sector warp2 floor 0 ceil -32768 floorpic 4 wallpic 4 : -1024,-3328 0,-3328 0,-2304 -1024,-2304
sector ramp floor 0 ceil -32768 slope 1024 floorpic 3 : 1024,4096 3072,4096 3072,6144 1024,6144
sector pool floor 4096 ceil -32768 floorpic 300 extra 1 wallpic 2 : 1024,6144 3072,6144 3072,8192 1024,8192
sector pit floor 6144 ceil -32768 floorpic 175 extra 1 wallpic 2 : 3072,6144 4096,6144 4096,8192 3072,8192
sector mirror floor 0 ceil -32768 : -1024,1024 0,1024 0,3072 -1024,3072
start hall 2048 2048 1536
sprite door 2048 -128 -32768 pic 2307 hitag 92 lotag 10 cstat 0x8 ang 256 xvel 8 owner 0
sprite door 2048 -128 floor pic 2307 hitag 134 lotag 10 ang 160 xvel 207
sprite lift 4608 -3840 -8192 pic 2307 hitag 92 lotag 11 ang 256 xvel 8
sprite lift 4608 -4096 floor pic 2307 hitag 134 lotag 11 ang 206 xvel 207
sprite north 4090 -2048 -12288 pic 551 lotag 206 hitag 11 cstat 0x10 ang 1024 xrepeat 32 yrepeat 32
sprite yard 8186 3072 -18432 pic 2470 lotag 116 cstat 0x10 ang 1024 xrepeat 32 yrepeat 32
sprite warp1 8704 1536 -6144 pic 2307 hitag 84 lotag 1
sprite warp2 -512 -2816 0 pic 2307 hitag 84 lotag 1
sprite yard 6400 2048 -6144 pic 2307 hitag 120 lotag 5
sprite hall 2048 3584 0 pic 2307 hitag 121 lotag 5
sprite hall 512 512 floor pic 2307 hitag 42 lotag 0 ang 256
sprite hall 3584 512 floor pic 2307 hitag 42 lotag 1 ang 768
sprite hall 3584 3584 floor pic 2307 hitag 42 lotag 2 ang 1280
sprite hall 512 3584 floor pic 2307 hitag 42 lotag 3 ang 1792
sprite hall 1024 2048 floor pic 2307 hitag 48 lotag 0 ang 1536
sprite hall 3072 2048 floor pic 2307 hitag 48 lotag 1 ang 1536
sprite north 2048 -2048 floor pic 4096 ang 512
sprite north 1024 -3584 floor pic 1770 xrepeat 32 yrepeat 32
)";

// The world's mechanisms side by side: a room over a room (see-through planes, picture 2356), a
// sine-wave floor row and a sine-wave wall, floor panning, one room per light kind, a teleporter pair,
// a pair of warp planes and a pool with its depth marker.
constexpr const char* world = R"(
sector upper floor 0 ceil -16384 floorpic 2356 : 0,0 2048,0 2048,2048 0,2048
sector lower floor 16384 ceil 256 ceilpic 2356 : 0,0 2048,0 2048,2048 0,2048
sector wave1 floor 0 ceil -16384 lotag 400 hitag 8 : 2048,0 2560,0 2560,512 2048,512
sector wave2 floor 0 ceil -16384 lotag 401 : 2560,0 3072,0 3072,512 2560,512
sector wave3 floor 0 ceil -16384 lotag 402 : 3072,0 3584,0 3584,512 3072,512
sector shore floor 0 ceil -16384 : 4096,0 4352,0 4608,0 4864,0 5120,0 5376,0 5632,0 5888,0 5888,1024 4096,1024
wall shore 0 lotag 300
wall shore 8 lotag 302
sector lamp0 floor 0 ceil -16384 shade 8 : 0,3072 512,3072 512,3584 0,3584
sector lamp1 floor 0 ceil -16384 shade 8 : 512,3072 1024,3072 1024,3584 512,3584
sector lamp2 floor 0 ceil -16384 shade 8 : 1024,3072 1536,3072 1536,3584 1024,3584
sector lamp3 floor 0 ceil -16384 shade 8 : 1536,3072 2048,3072 2048,3584 1536,3584
sector lamp4 floor 0 ceil -16384 shade 8 : 2048,3072 2560,3072 2560,3584 2048,3584
sector hall floor 0 ceil -16384 : 4000,4000 5000,4000 5000,5000 4000,5000
sector gate floor 0 ceil -16384 floorpic 4 : 5000,4000 6000,4000 6000,5000 5000,5000
sector beyond floor 0 ceil -16384 : 6000,4000 7000,4000 7000,5000 6000,5000
sector arrival floor 0 ceil -16384 floorpic 4 : 10000,4000 12000,4000 12000,5000 10000,5000
sector skyfall floor 0 ceil -16384 : 14000,4000 15000,4000 15000,5000 14000,5000
sector landing floor 0 ceil -16384 : 16000,4000 17000,4000 17000,5000 16000,5000
sector pool floor 4096 ceil -16384 floorpic 300 : 0,6000 2048,6000 2048,8000 0,8000
start upper 1024 1024 0
sprite upper 1024 1024 -100 pic 2307 hitag 110 lotag 1
sprite lower 1024 1024 8000 pic 2307 hitag 111 lotag 1
sprite upper 512 512 floor pic 2307 hitag 19 lotag 64 ang 512
sprite lamp0 256 3328 floor pic 2307 hitag 108 lotag 10 clipdist 0 xvel 8 yvel 16 extra 0x40
sprite lamp1 768 3328 floor pic 2307 hitag 108 lotag 11 clipdist 1 ang 3 xvel 8 yvel 16 extra 0x40
sprite lamp2 1280 3328 floor pic 2307 hitag 108 lotag 12 clipdist 2 ang 3 xvel 8 yvel 8 zvel 0x200 extra 0x40
sprite lamp3 1792 3328 floor pic 2307 hitag 108 lotag 13 clipdist 3 ang 3 xvel 8 yvel 16 extra 0x40
sprite lamp4 2304 3328 floor pic 2307 hitag 108 lotag 14 clipdist 4 ang 3 xvel 8 yvel 8 zvel 0x200
sprite gate 5500 4500 floor pic 2307 hitag 84 lotag 1
sprite arrival 11000 4500 floor pic 2307 hitag 84 lotag 1 owner 1
sprite skyfall 14500 4500 -10000 pic 2307 hitag 85 lotag 2
sprite landing 16500 4500 -2000 pic 2307 hitag 86 lotag 2
sprite pool 1024 7000 floor pic 2307 hitag 0 lotag 3
sprite lower 1024 1024 8000 pic 2307 hitag 120 lotag 1
sprite upper 1024 1024 -100 pic 2307 hitag 121 lotag 1
)";

// The views: two mirror walls into one mirror room (west); a camera screen (north) that looks into a
// walled yard elsewhere; a monitor on the south wall showing the hall from a panning camera, whose
// own camera wall stands in a closet no one sees; a gallery (east) whose floor looks down into the
// cellar under it, with an undercroft under the hall so that the cellar shows from the hall too, and
// stairs back up; and two demo cameras, one of them orbiting.
constexpr const char* tower = R"(
sector hall floor 0 ceil -32768 wallpic 2 : 0,0 1536,0 2560,0 4096,0 4096,512 4096,3072 4096,4096 3072,4096 0,4096 0,3072 0,2048 0,1024
wall hall 1 overpic 340 cstat 0x30 lotag 306 hitag 1
wall hall 9 overpic 340 cstat 0x30
wall hall 10 overpic 340 cstat 0x30
sector mirror floor 0 ceil -32768 : -512,1024 0,1024 0,2048 0,3072 -512,3072
sector screen floor 0 ceil -32768 : 1536,-256 2560,-256 2560,0 1536,0
sector gallery floor 0 ceil -32768 floorpic 341 wallpic 0 : 4096,512 6656,512 6656,3072 4096,3072
sector cellar floor 20480 ceil 2048 ceilpic 341 floorpic 6 wallpic 3 : 4096,512 6656,512 6656,3584 4096,3584
sector undercroft floor 20480 ceil 2048 ceilpic 2 floorpic 6 wallpic 3 : -64,-64 4096,-64 4096,512 4096,3584 4096,4160 -64,4160
sector step0 floor 18432 ceil -32768 floorpic 10 wallpic 3 : 4096,3584 6656,3584 6656,3840 4096,3840
sector step1 floor 16384 ceil -32768 floorpic 10 wallpic 3 : 4096,3840 6656,3840 6656,4096 4096,4096
sector step2 floor 14336 ceil -32768 floorpic 10 wallpic 3 : 4096,4096 6656,4096 6656,4352 4096,4352
sector step3 floor 12288 ceil -32768 floorpic 10 wallpic 3 : 4096,4352 6656,4352 6656,4608 4096,4608
sector step4 floor 10240 ceil -32768 floorpic 10 wallpic 3 : 4096,4608 6656,4608 6656,4864 4096,4864
sector step5 floor 8192 ceil -32768 floorpic 10 wallpic 3 : 4096,4864 6656,4864 6656,5120 4096,5120
sector step6 floor 6144 ceil -32768 floorpic 10 wallpic 3 : 4096,5120 6656,5120 6656,5376 4096,5376
sector step7 floor 4096 ceil -32768 floorpic 10 wallpic 3 : 4096,5376 6656,5376 6656,5632 4096,5632
sector step8 floor 2048 ceil -32768 floorpic 10 wallpic 3 : 4096,5632 6656,5632 6656,5888 4096,5888
sector step9 floor 0 ceil -32768 floorpic 10 wallpic 3 : 4096,5888 6656,5888 6656,6144 4096,6144
sector landing floor 0 ceil -32768 wallpic 3 : 4096,6144 6656,6144 6656,6656 4096,6656
sector passage floor 0 ceil -32768 wallpic 2 : 3072,4096 4096,4096 4096,6144 4096,6656 3072,6656
sector closet floor 0 ceil -16384 wallpic 2 : 20000,0 20512,0 20512,512 20000,512
sector closetback floor 0 ceil -16384 : 20512,0 21024,0 21024,512 20512,512
wall closet 1 overpic 340 cstat 0x30 lotag 306 hitag 2
sector yard floor 0 ceil -65536 sky floorpic 6 wallpic 2 : 8192,0 12288,0 12288,10240 8192,10240
start hall 2048 2048 1024
sprite yard 10240 6144 -10240 pic 2307 hitag 1000 lotag 1 ang 1536
sprite hall 3900 300 -16384 pic 2307 hitag 1000 lotag 2 ang 768 extra 0xC0 yvel 192
sprite hall 1536 4092 -4096 pic 3830 hitag 2 cstat 0x10 ang 1536 xrepeat 32 yrepeat 32
sprite gallery 5376 1792 -100 pic 2307 hitag 111 lotag 7
sprite hall 2048 2048 -100 pic 2307 hitag 111 lotag 7
sprite cellar 5376 1792 12288 pic 2307 hitag 110 lotag 7
sprite undercroft 2048 2048 12288 pic 2307 hitag 110 lotag 7 ang 1536
sprite gallery 5376 1792 -100 pic 2307 hitag 121 lotag 7
sprite cellar 5376 1792 12288 pic 2307 hitag 120 lotag 7
sprite hall 300 300 -24576 pic 2307 hitag 66 lotag 256 ang 256 clipdist 0
sprite gallery 5376 1792 -16384 pic 2307 hitag 66 lotag 1024 ang 0 clipdist 1
sprite hall 1024 1024 floor pic 2307 hitag 42 lotag 0 ang 1024
sprite hall 3072 1024 floor pic 2307 hitag 42 lotag 1 ang 1024
sprite hall 3072 3072 floor pic 2307 hitag 42 lotag 2 ang 1536
sprite hall 1024 3072 floor pic 2307 hitag 42 lotag 3 ang 512
sprite hall 1536 2048 floor pic 2307 hitag 48 lotag 0 ang 1024
sprite hall 2560 2048 floor pic 2307 hitag 48 lotag 1 ang 1024
sprite cellar 5000 1200 floor pic 1770 xrepeat 32 yrepeat 32
sprite yard 9216 2048 floor pic 4096 ang 512
sprite yard 11264 2048 floor pic 1770 xrepeat 48 yrepeat 48
sprite yard 10240 1024 floor pic 551 cstat 0x10 ang 512 xrepeat 64 yrepeat 64
)";

// A movement course: a tall hall with a step the player climbs and a ledge too high to climb from it
// (east), a low passage he crawls through into a den (south), and three drops (north) deep enough
// that landing first thuds, first hurts and kills. Eye heights are 0x3a00 standing, 0x2400 crawling.
constexpr const char* woods = R"(
sector hall floor 0 ceil -65536 floorpic 6 wallpic 3 : 0,0 1024,0 1536,0 2560,0 3072,0 4096,0 4096,1024 4096,3072 4096,4096 2560,4096 1536,4096 0,4096
sector step floor -4096 ceil -65536 floorpic 10 wallpic 3 : 4096,1024 5120,1024 5120,3072 4096,3072
sector ledge floor -13312 ceil -65536 floorpic 10 wallpic 3 : 5120,1024 6144,1024 6144,3072 5120,3072
sector crawl floor 0 ceil -14336 wallpic 2 : 1536,4096 2560,4096 2560,6144 1536,6144
sector den floor 0 ceil -32768 floorpic 3 wallpic 2 : 1024,6144 1536,6144 2560,6144 3072,6144 3072,8192 1024,8192
sector thud floor 16384 ceil -65536 wallpic 2 : 0,-2048 1024,-2048 1024,0 0,0
sector hurt floor 65536 ceil -65536 wallpic 2 : 1536,-2048 2560,-2048 2560,0 1536,0
sector kill floor 344064 ceil -65536 wallpic 2 : 3072,-2048 4096,-2048 4096,0 3072,0
start hall 1024 2048 0
)";

// The movers, switches and triggers along one corridor, walked from west to east: a door opened by
// use, a lift thrown by its switch, a swinging door, a sliding door, a trip trigger whose match opens
// the next door, moves a wall corner, changes a floor and copies a sector, a secret, a key-locked door,
// and a spike that tilts a floor by itself. Each mover's match has a sound spot (hitag 134: sound 1
// in ang when it starts, sound 2 in xvel when it stops); the lift's switch and the trip sound with
// the match they start. Switch pictures 551-589 block, so the lift's switch, which stands in the
// passage, shows picture 2470, which does not.
constexpr const char* harbor = R"(
sector start floor 0 ceil -32768 : 0,0 2048,0 2048,1024 0,1024
sector door floor 0 ceil 0 ceilpic 8 wallpic 8 : 2048,0 2176,0 2176,1024 2048,1024
sector quay floor 0 ceil -32768 : 2176,0 4096,0 4096,1024 2176,1024
sector lift floor 0 ceil -40960 floorpic 9 wallpic 4 : 4096,0 5120,0 5120,1024 4096,1024
sector pier floor -8192 ceil -40960 : 5120,0 7168,0 7168,1024 5120,1024
sector shed floor -8192 ceil -40960 : 7168,0 10240,0 10240,776 10240,1024 7168,1024 | 8192,8 8192,1016 8224,1016 8224,8
sector swing floor -8192 ceil -8192 wallpic 3 : 8192,8 8224,8 8224,1016 8192,1016
sector gap floor -8192 ceil -40960 : 10240,0 10368,0 10368,776 10240,776
sector slide floor -8192 ceil -8192 wallpic 3 : 10240,776 10368,776 10368,1024 10240,1024
wall slide 0 lotag 223
sector yard floor -8192 ceil -40960 : 10368,0 11008,0 11008,1024 10368,1024 10368,776
sector trip floor -8192 ceil -40960 floorpic 10 lotag 211 hitag 30 : 11008,0 11264,0 11264,1024 11008,1024
sector dock floor -8192 ceil -40960 : 11264,0 12416,0 12416,1024 11800,1024 11264,1024
sector gate floor -8192 ceil -8192 ceilpic 8 wallpic 8 : 12416,0 12544,0 12544,1024 12416,1024
sector cache floor -8192 ceil -40960 lotag 217 : 12544,0 13568,0 13568,1024 12544,1024
sector vault floor -8192 ceil -8192 ceilpic 8 wallpic 8 : 13568,0 13696,0 13696,1024 13568,1024
sector hold floor -8192 ceil -40960 : 13696,0 15000,0 15000,1024 13696,1024
sector ramp floor -8192 ceil -40960 floorpic 3 : 15000,0 16000,0 16000,1024 15000,1024
sector model floor -8192 ceil -40960 floorpic 11 wallpic 3 : 20000,0 21024,0 21024,1024 20000,1024
start start 1024 512 0
sprite door 2112 512 -32768 pic 2307 hitag 92 lotag 10 cstat 0x8 ang 256 xvel 8 owner 0
sprite door 2112 512 floor pic 2307 hitag 134 lotag 10 ang 160 xvel 207
sprite lift 4608 512 -8192 pic 2307 hitag 92 lotag 20 ang 128 xvel 4 owner 0
sprite lift 5114 512 -12288 pic 2470 lotag 206 hitag 20 cstat 0x10 ang 1024 xrepeat 32 yrepeat 32
sprite lift 4608 256 floor pic 2307 hitag 134 lotag 20 ang 206 xvel 207
sprite swing 8208 512 floor pic 2307 hitag 143 lotag 40 xvel -512 zvel 0x1002 owner 0
sprite swing 8208 24 floor pic 2307 hitag 144 lotag 40
sprite shed 8000 512 floor pic 2307 hitag 134 lotag 40 ang 160 xvel 209
sprite slide 10304 8 floor pic 2307 hitag 145 lotag 41 xvel 768 zvel 0x1002 owner 0 extra 0x400
sprite gap 10304 400 floor pic 2307 hitag 134 lotag 41 ang 160 xvel 209
sprite dock 11800 1024 floor pic 2307 hitag 103 lotag 30 ang 512 dist 256 owner 0x100
sprite dock 12000 512 floor pic 2307 hitag 146 lotag 30 ang 10
sprite gate 12480 512 -40960 pic 2307 hitag 92 lotag 30 cstat 0x8 ang 256 xvel 8 owner 0
sprite trip 11136 512 floor pic 2307 hitag 134 lotag 30 ang 190 xvel 207
sprite vault 13632 512 -40960 pic 2307 hitag 92 lotag 0 cstat 0x8 ang 256 xvel 8 owner 0
sprite vault 13632 768 floor pic 2307 hitag 134 lotag 0 ang 160 xvel 207
sprite vault 13632 256 floor pic 2307 hitag 29 lotag 1
sprite hold 14000 512 floor pic 2307 hitag 58 lotag 30
sprite model 20512 512 floor pic 2307 hitag 59 lotag 30
sprite model 20512 256 floor pic 3 xrepeat 32 yrepeat 32
sprite ramp 15900 512 -12288 pic 2307 hitag 106 lotag 50 clipdist 2 ang 64 zvel -32768 owner 0x800
)";

// The sector objects on their tracks, in three basins. In the bay: a train riding a looped track that
// sets its speed, holds, raises and lowers its deck, fires match 7 and reverses; a turning platform; a
// moored boat; a block that grows and shrinks, stopped and started by the train's match; the patrol
// track of an actor with a speed, a pose and a wait; a quick jump and a quick exit. In the plain a
// tornado wanders with its funnel tilting; in the marsh a floor heaves. Track markers are pictures
// 1900 + track, quick-track markers 2309 and 2313.
constexpr const char* ferry = R"(
# the tornado and the heaving floor come first in sector order: each object set up takes the next
# centre marker (hitag 27), and only these two have one
sector bay floor 0 ceil -65536 sky floorpic 300 wallpic 2 : 0,0 16384,0 16384,12288 0,12288 | 1728,1728 1728,2368 2368,2368 2368,1728 | 9984,1792 9984,2816 11008,2816 11008,1792 | 12800,1792 12800,2560 13824,2560 13824,1792 | 2048,9216 2048,10240 3072,10240 3072,9216
sector plain floor 0 ceil -65536 sky floorpic 6 wallpic 3 : 0,12288 16384,12288 16384,16384 16384,32768 0,32768 | 6144,20480 6144,24576 10240,24576 10240,20480
sector twistn floor 0 ceil -49152 floorpic 3 ceilpic 8 lotag 521 hitag 89 wallpic 3 : 6144,20480 10240,20480 8192,22528
sector twiste floor 0 ceil -49152 floorpic 3 ceilpic 8 wallpic 3 : 10240,20480 10240,24576 8192,22528
sector twists floor 0 ceil -49152 floorpic 3 ceilpic 8 wallpic 3 : 10240,24576 6144,24576 8192,22528
sector twistw floor 0 ceil -49152 floorpic 3 ceilpic 8 wallpic 3 : 6144,24576 6144,20480 8192,22528
wall twistn 0 lotag 504
wall twistn 2 lotag 550
wall twiste 0 lotag 504
wall twists 0 lotag 504
wall twistw 0 lotag 504
sector marsh floor 0 ceil -65536 sky floorpic 5 wallpic 2 : 16384,0 32768,0 32768,16384 16384,16384 16384,12288 | 20480,4096 20480,12288 28672,12288 28672,4096
sector heaven floor 0 ceil -65536 sky floorpic 6 lotag 526 hitag 89 wallpic 3 : 20480,4096 28672,4096 24576,8192
sector heavee floor 0 ceil -65536 sky floorpic 6 wallpic 3 : 28672,4096 28672,12288 24576,8192
sector heaves floor 0 ceil -65536 sky floorpic 6 wallpic 3 : 28672,12288 20480,12288 24576,8192
sector heavew floor 0 ceil -65536 sky floorpic 6 wallpic 3 : 20480,12288 20480,4096 24576,8192
wall heaven 0 lotag 504
wall heaven 2 lotag 550
wall heavee 0 lotag 504
wall heaves 0 lotag 504
wall heavew 0 lotag 504
sector train floor -512 ceil -65536 sky floorpic 10 lotag 501 hitag 0 wallpic 4 : 1728,1728 2368,1728 2368,2368 1728,2368
wall train 0 lotag 504
sector turner floor -512 ceil -65536 sky floorpic 11 lotag 506 hitag 89 wallpic 4 : 9984,1792 11008,1792 11008,2816 9984,2816
wall turner 0 lotag 504
sector boat floor 256 ceil -65536 sky floorpic 9 lotag 511 hitag 99 wallpic 4 : 12800,1792 13824,1792 13824,2560 12800,2560
wall boat 0 lotag 504
sector block floor -1024 ceil -65536 sky floorpic 4 lotag 516 hitag 89 wallpic 4 : 2048,9216 3072,9216 3072,10240 2048,10240
wall block 0 lotag 504
start bay 10496 6144 1536
# the objects' bounds and markers
sprite bay 1700 1700 floor pic 2307 hitag 500
sprite bay 2400 2400 floor pic 2307 hitag 501
sprite bay 9900 1700 floor pic 2307 hitag 505
sprite bay 11100 2900 floor pic 2307 hitag 506
sprite turner 10496 2304 floor pic 2307 hitag 50 lotag 4
sprite bay 12700 1700 floor pic 2307 hitag 510
sprite bay 13900 2650 floor pic 2307 hitag 511
sprite bay 1950 9100 floor pic 2307 hitag 515
sprite bay 3170 10340 floor pic 2307 hitag 516
sprite block 2560 9728 floor pic 2307 hitag 100 lotag 8 xvel 256 yvel 256 ang 4 zvel 0x0408
sprite block 2600 9728 floor pic 2307 hitag 70 lotag 7
sprite plain 6000 20336 floor pic 2307 hitag 520
sprite plain 10384 24720 floor pic 2307 hitag 521
sprite twistn 8192 21000 floor pic 2307 hitag 73
sprite twistn 8192 22528 floor pic 2307 hitag 27
sprite twistn 8192 21200 floor pic 2307 hitag 72
sprite twiste 9500 22528 floor pic 2307 hitag 72
sprite twists 8192 24000 floor pic 2307 hitag 72
sprite twistw 6900 22528 floor pic 2307 hitag 72
sprite marsh 20336 3952 floor pic 2307 hitag 525
sprite marsh 28816 12432 floor pic 2307 hitag 526
sprite heaven 24576 5000 floor pic 2307 hitag 74
sprite heaven 24576 8192 floor pic 2307 hitag 27
sprite heaven 24576 5200 floor pic 2307 hitag 72
sprite heavee 27000 8192 floor pic 2307 hitag 72
sprite heaves 24576 11000 floor pic 2307 hitag 72
sprite heavew 22000 8192 floor pic 2307 hitag 72
# track 0, the train's loop: speed; a hold between two speed ramps, so that it rides on after the
# hold either way; deck up, match 7, deck down, reverse
sprite bay 2048 2048 floor pic 1900 lotag 700
sprite bay 4096 2048 floor pic 1900 lotag 702 hitag 12
sprite bay 6144 2048 floor pic 1900
sprite bay 6144 4046 floor pic 1900 lotag 705 hitag 40
sprite bay 6144 4096 floor pic 1900 lotag 703 hitag 2
sprite bay 6144 4146 floor pic 1900 lotag 706 hitag 40
sprite bay 6144 6144 floor pic 1900 lotag 709 hitag 4
sprite bay 4096 6144 floor pic 1900 lotag 728 hitag 7
sprite bay 2048 6144 floor pic 1900 lotag 710 hitag 4
sprite bay 2048 4352 floor pic 1900 lotag 704
# track 1, a patrol: speed up, stand, wait for a player within 2000, end
sprite bay 8192 7168 floor pic 1901 lotag 700
sprite bay 9216 7168 floor pic 1901 lotag 753 hitag 4
sprite bay 10240 7168 floor pic 1901 lotag 770
sprite bay 10240 8192 floor pic 1901 lotag 799 hitag 2000
sprite bay 9216 8448 floor pic 1901
sprite bay 8192 8192 floor pic 1901 lotag 701
# a quick jump and a quick exit
sprite bay 12288 8192 floor pic 2309
sprite bay 12288 9216 floor pic 2313
)";

// The old mill: a yard behind a glass wall (half of it open), breakable walls and things in the hall
// (a tough crate, a tough urn that stays breakable when cracked, a pot that vanishes, a user
// breakable and its descriptor), a one-time quake fired by the yard's switch and a repeating one in
// the hall, key locks of two colours on the hall's south wall, echo spots, a cellar whose floor palette
// refuses flashes, lock-out pictures (3480 on walls, 3482 on the cellar floor) and two voxel sprites.
// The switch sounds through a sound spot of its match.
constexpr const char* mill = R"(
sector yard floor 0 ceil -32768 floorpic 6 wallpic 2 : 0,0 2048,0 2048,1024 2048,2048 0,2048
wall yard 1 overpic 742 cstat 0x51
wall yard 4 pic 3480
sector hall floor 0 ceil -40960 wallpic 3 : 2048,0 4096,0 6144,0 6144,2048 4096,2048 2048,2048 2048,1024
wall hall 6 overpic 742 cstat 0x51
wall hall 0 pic 743
wall hall 1 pic 3480
wall hall 4 pic 60
sector cellar floor 0 ceil -24576 floorpic 3482 floorpal 5 wallpic 4 : 6144,0 8192,0 8192,2048 6144,2048
start yard 512 1024 0
sprite hall 2600 400 floor pic 593 cstat 1
sprite hall 3100 400 floor pic 5063 cstat 1
sprite hall 3600 400 floor pic 2700 cstat 1
sprite hall 4100 400 floor pic 3470 cstat 1 extra 0x40 hitag 132 lotag 60 yvel 61
sprite hall 4100 200 floor pic 2307 hitag 132 lotag 60 xvel 3472 zvel 0x300
sprite yard 6 1024 -12288 pic 551 lotag 211 hitag 70 cstat 0x10 ang 0 xrepeat 32 yrepeat 32
sprite yard 1024 1024 floor pic 2307 hitag 133 lotag 70 xvel 3 clipdist 12 zvel 0x0804 ang 1500 extra 0x80
sprite hall 5000 1000 floor pic 2307 hitag 133 lotag 71 xvel 2 yvel 3 clipdist 8 zvel 0x0602 ang 1500
sprite hall 2600 2042 -12288 pic 1846 pal 23 lotag 29 hitag 2 cstat 0x10 ang 1536 xrepeat 32 yrepeat 32
sprite hall 3000 2042 -12288 pic 1850 pal 23 lotag 29 hitag 2 cstat 0x10 ang 1536 xrepeat 32 yrepeat 32
sprite hall 3400 2042 -12288 pic 1852 pal 23 lotag 29 hitag 2 cstat 0x10 ang 1536 xrepeat 32 yrepeat 32
sprite hall 3800 2042 -12288 pic 1852 pal 23 lotag 29 hitag 2 cstat 0x10 ang 1536 xrepeat 32 yrepeat 32
sprite hall 4600 2042 -12288 pic 1846 pal 25 lotag 29 hitag 1 cstat 0x10 ang 1536 xrepeat 32 yrepeat 32
sprite hall 5000 2042 -12288 pic 1850 pal 25 lotag 29 hitag 1 cstat 0x10 ang 1536 xrepeat 32 yrepeat 32
sprite yard 1024 1024 floor pic 2307 hitag 1005 lotag 150 ang 900
sprite cellar 7168 1024 floor pic 2307 hitag 1005 lotag 200 ang 1200
sprite hall 3000 1400 floor pic 3490
sprite hall 3400 1700 floor pic 764
sprite yard 256 1024 floor pic 2307 hitag 134 lotag 70 ang 206
)";

// The map set-up's markers and pictures, one of each kind: a hall with an alcove per sector marker
// along its north and south sides, actors of each set-up (one only at the hardest skill, one dormant
// until the switch beside it), items (one deathmatch-only) and keys, decorations and
// breakables, track points, and a section built far away that the level start joins onto its base
// marker. The red key opens the door at the hall's north-west corner. The door, the swinging and
// sliding doors and the switch sound through sound spots of their matches. The dive link's two
// markers stand together in the store, so what falls into it stays where it fell.
constexpr const char* steps = R"(
sector hall floor 0 ceil -32768 floorpic 6 wallpic 2 : 0,0 1024,0 2048,0 3072,0 4096,0 5120,0 6144,0 7168,0 8192,0 8192,4096 7168,4096 6144,4096 5120,4096 4096,4096 3072,4096 2048,4096 1024,4096 0,4096
sector door floor 0 ceil 0 ceilpic 8 wallpic 8 : 0,-256 1024,-256 1024,0 0,0
sector closet floor 0 ceil -32768 wallpic 3 : 0,-1280 1024,-1280 1024,-256 0,-256
sector spike floor 0 ceil -32768 floorpic 3 : 1024,-1024 2048,-1024 2048,0 1024,0
sector lamp floor 0 ceil -32768 shade 8 : 2048,-1024 3072,-1024 3072,0 2048,0
sector glow floor 0 ceil -32768 shade 4 : 3072,-1024 4096,-1024 4096,0 3072,0
sector blast floor 0 ceil -16384 slope 512 wallpic 3 : 4096,-1024 5120,-1024 5120,0 4096,0
sector pool floor 4096 ceil -32768 floorpic 300 wallpic 2 : 5120,-1024 6144,-1024 6144,0 5120,0
sector lava floor 2048 ceil -32768 floorpic 175 wallpic 2 : 6144,-1024 7168,-1024 7168,0 6144,0
sector raft floor 0 ceil -32768 floorpic 4 : 7168,-1024 8192,-1024 8192,0 7168,0
sector swing floor 0 ceil -32768 : 0,4096 1024,4096 1024,5120 0,5120 | 400,4200 400,5000 432,5000 432,4200
sector leaf floor 0 ceil 0 wallpic 3 : 400,4200 432,4200 432,5000 400,5000
sector slide floor 0 ceil -32768 : 1024,4096 2048,4096 2048,5120 1024,5120
sector send floor 0 ceil -32768 floorpic 4 wallpic 4 : 2048,4096 3072,4096 3072,5120 2048,5120
sector arrive floor 0 ceil -32768 floorpic 4 wallpic 4 : 3072,4096 4096,4096 4096,5120 3072,5120
sector traps floor 0 ceil -32768 floorpic 9 : 4096,4096 5120,4096 5120,5120 4096,5120
sector court floor 0 ceil -49152 sky floorpic 5 : 5120,4096 6144,4096 6144,5120 5120,5120
sector store floor 0 ceil -32768 floorpic 10 : 6144,4096 7168,4096 7168,5120 6144,5120
sector spots floor 0 ceil -32768 floorpic 11 : 7168,4096 8192,4096 8192,5120 7168,5120
sector island floor 0 ceil -32768 floorpic 3 wallpic 4 : 40000,0 41024,0 41024,1024 40000,1024
start hall 1024 2048 0
# The hall: list markers, a split marker (size 0, so its partner, which is not made invisible, is
# not seen), track points, the joining base (placed in the empty space east of the hall), actors,
# items, keys, decorations.
sprite hall 7900 3900 floor pic 2307 hitag 16 lotag 1
sprite hall 7800 3900 floor pic 2307 hitag 27 lotag 1
sprite hall 7700 3900 floor pic 2307 hitag 520 lotag 1
sprite hall 7600 3900 floor pic 2307 hitag 17 lotag 1
sprite hall 7500 3900 floor pic 2307 hitag 160 lotag 1
sprite store 6300 4200 floor pic 2307 hitag 1 lotag 1
sprite store 6500 4200 floor pic 2307 hitag 2 lotag 1
sprite store 6700 4200 floor pic 2307 hitag 5 lotag 1
sprite store 6900 4200 floor pic 2307 hitag 7 lotag 3
sprite store 6900 4200 floor pic 2307 hitag 8 lotag 3
sprite store 6500 5000 floor pic 2307 hitag 9 lotag 3 clipdist 1
sprite hall 6800 3900 floor pic 2307 hitag 30 lotag 1 ang 1024 xrepeat 0 yrepeat 0
sprite hall 3000 3000 floor pic 1900 cstat 0x20 lotag 700
sprite hall 5000 3000 floor pic 1900 cstat 0x20 lotag 701
sprite hall 4000 3500 floor pic 2309
sprite hall 4200 3500 floor pic 2314
sprite hall 12000 512 floor pic 2307 hitag 202 lotag 4
sprite hall 3000 2048 floor pic 4096 ang 1024
sprite hall 3500 1024 floor pic 1400 ang 1024 extra 3
sprite hall 3500 3072 floor pic 800 ang 1024
sprite hall 6000 1024 floor pic 4550 ang 1024
sprite hall 6000 2048 floor pic 5023 ang 1024
sprite hall 6500 1024 floor pic 2540
sprite hall 6500 3072 floor pic 4768 ang 1024
sprite hall 5500 3500 floor pic 4096 ang 1024 lotag 203 hitag 60 pal 19
sprite hall 8186 3500 -8192 pic 551 lotag 211 hitag 60 cstat 0x10 ang 1024 xrepeat 32 yrepeat 32
sprite hall 2000 1024 floor pic 1770 xrepeat 32 yrepeat 32
sprite hall 2000 1536 floor pic 1802 xrepeat 32 yrepeat 32
sprite hall 2000 2560 floor pic 1793 xrepeat 32 yrepeat 32
sprite hall 2000 3072 floor pic 3030 xrepeat 32 yrepeat 32 pal 19
sprite hall 2500 3072 floor pic 1803 xrepeat 32 yrepeat 32 extra 0x200
sprite hall 2500 1024 floor pic 1766 xrepeat 32 yrepeat 32
sprite hall 4500 1536 floor pic 3143 shade -8
sprite hall 4500 2560 floor pic 360
sprite hall 5000 2048 floor pic 443 xrepeat 32 yrepeat 32
sprite hall 5000 1024 floor pic 1846 extra 0x200
sprite hall 8186 1024 -8192 pic 80 lotag 257 hitag 5 cstat 0x10 ang 1024
sprite hall 8186 2048 -4096 pic 2 extra 0x40 cstat 0x10 ang 1024
# The north alcoves: a key-locked door, a spike, two lights, an exploding sector, water, lava and a
# panning floor with floating debris.
sprite door 512 -128 -32768 pic 2307 hitag 92 lotag 0 cstat 0x8 ang 256 xvel 8 owner 0
sprite door 512 -200 floor pic 2307 hitag 29 lotag 1
sprite closet 512 -768 floor pic 1802 xrepeat 32 yrepeat 32
sprite spike 1536 -512 -12288 pic 2307 hitag 106 lotag 50 clipdist 2 ang 64 zvel -32768 owner 0x800
sprite lamp 2560 -512 floor pic 2307 hitag 108 lotag 12 clipdist 2 ang 3 xvel 8 yvel 8 zvel 0x200 extra 0x40
sprite glow 3584 -512 floor pic 2307 hitag 109 lotag 13 clipdist 0 xvel 8 yvel 16
sprite blast 4608 -512 floor pic 2307 hitag 57 lotag 70
sprite pool 5632 -512 floor pic 2307 hitag 0 lotag 12
sprite pool 5632 -256 floor pic 2307 hitag 3 lotag 4 ang 512
sprite pool 5400 -512 floor pic 2307 hitag 136 lotag 80 zvel 0x100 clipdist 1
sprite lava 6656 -512 floor pic 2307 hitag 82 lotag 5
sprite lava 6656 -256 floor pic 2307 hitag 56 lotag 81 owner 0x0a05
sprite raft 7680 -512 floor pic 2307 hitag 19 lotag 32 ang 1536
sprite raft 7680 -256 floor pic 2307 hitag 21 lotag 16 ang 512
sprite raft 7680 -700 -256 pic 3
sprite raft 7400 -512 floor pic 2307 hitag 23 lotag 8 ang 1024 yvel 512
# The south alcoves: a swinging door, a slidor, a silent teleporter pair and its view, traps and
# spawn spots, a sky court, sector bits and flags, and markers kept for other routines.
sprite leaf 416 4600 floor pic 2307 hitag 143 lotag 42 xvel -512 zvel 0x1002 owner 0
sprite swing 416 4216 floor pic 2307 hitag 144 lotag 42
sprite slide 1536 4608 floor pic 2307 hitag 145 lotag 43 xvel 768 zvel 0x1002 owner 0
sprite send 2560 4608 floor pic 2307 hitag 84 lotag 3
sprite arrive 3584 4608 floor pic 2307 hitag 84 lotag 3 owner 1 clipdist 1
sprite send 2300 4900 floor pic 2307 hitag 87 lotag 9
sprite arrive 3300 4900 floor pic 2307 hitag 88 lotag 9
sprite traps 4300 4900 -16384 pic 2307 hitag 43 lotag 44 ang 1536
sprite traps 4500 4900 -16384 pic 2307 hitag 44 lotag 44 ang 1536
sprite traps 4700 4900 -16384 pic 2307 hitag 63 lotag 44 ang 1536
sprite traps 4300 4400 floor pic 2307 hitag 69 lotag 45
sprite traps 4600 4400 floor pic 2307 hitag 149 lotag 45 clipdist 59
sprite traps 4900 4400 floor pic 2307 hitag 149 lotag 45 clipdist 60 extra 0x200
sprite traps 4900 4700 floor pic 2307 hitag 141 lotag 46
sprite court 5632 4608 floor pic 2307 hitag 46 lotag 1
sprite court 5400 4400 floor pic 2307 hitag 97 lotag 0
sprite court 5800 4400 floor pic 2307 hitag 98 lotag 0
sprite court 5400 4900 floor pic 2307 hitag 90 lotag 0 clipdist 0
sprite store 6300 4300 floor pic 2307 hitag 28 lotag 5
sprite store 6500 4300 floor pic 2307 hitag 32 lotag 0
sprite store 6700 4300 floor pic 2307 hitag 33 lotag 6
sprite store 6900 4300 floor pic 2307 hitag 34 lotag 0
sprite store 6300 4500 floor pic 2307 hitag 37 lotag 7
sprite store 6500 4500 floor pic 2307 hitag 47 lotag 0
sprite store 6700 4500 floor pic 2307 hitag 71 lotag 0
sprite store 6900 4500 floor pic 2307 hitag 72 lotag 0
sprite store 6300 4700 floor pic 2307 hitag 38 lotag 0
sprite store 6500 4700 floor pic 2307 hitag 58 lotag 47
sprite store 6700 4700 floor pic 2307 hitag 59 lotag 47
sprite store 6900 4700 floor pic 2307 hitag 66 lotag 48
sprite store 6300 4900 floor pic 2307 hitag 94 lotag 49
sprite store 6500 4900 floor pic 2307 hitag 99 lotag 0
sprite store 6700 4900 floor pic 2307 hitag 103 lotag 50 ang 512 dist 256 owner 0x100
sprite store 6900 4900 floor pic 2307 hitag 104 lotag 50 ang 512 dist 256 owner 0x100
sprite spots 7300 4300 floor pic 2307 hitag 130 lotag 0
sprite spots 7500 4300 floor pic 2307 hitag 131 lotag 0
sprite spots 7700 4300 floor pic 2307 hitag 132 lotag 0
sprite spots 7900 4300 floor pic 2307 hitag 133 lotag 51 yvel 2
sprite spots 7300 4600 floor pic 2307 hitag 134 lotag 51 ang 128
sprite spots 7500 4600 floor pic 2307 hitag 135 lotag 9
sprite spots 7700 4600 floor pic 2307 hitag 140 lotag 52
sprite spots 7900 4600 floor pic 2307 hitag 146 lotag 51 ang 10
sprite spots 7300 4900 floor pic 2307 hitag 147 lotag 0
sprite spots 7500 4900 floor pic 2307 hitag 148 lotag 0 ang 512
sprite spots 7700 4900 floor pic 2307 hitag 150 lotag 51
# Sound spots of the key-locked door, the swinging and sliding doors and the hall's switch.
sprite door 768 -128 floor pic 2307 hitag 134 lotag 0 ang 160 xvel 207
sprite swing 700 4600 floor pic 2307 hitag 134 lotag 42 ang 160 xvel 209
sprite slide 1800 4608 floor pic 2307 hitag 134 lotag 43 ang 160 xvel 209
sprite hall 8000 3500 floor pic 2307 hitag 134 lotag 60 ang 206
# The section joined at the level start onto the base marker in the hall's list.
sprite island 40512 512 floor pic 2307 hitag 203 lotag 5
sprite island 40700 700 floor pic 4550 ang 512
)";

// The ash fields, where weapons meet the world: an open field under the sky, a lava strip that burns
// whoever crosses it, a ditch deep enough that landing hurts, a pool, five weapon triggers on the
// field's north wall (filters 0 to 4, matches 70 to 74) and two wall movers, one that any blast near
// it pushes and one that trigger 70 moves.
constexpr const char* ash = R"(
sector field floor 0 ceil -49152 sky floorpic 5 wallpic 2 : 0,0 1024,0 2048,0 3072,0 4096,0 4096,2048 4096,4096 2048,4096 0,4096
sector lava floor 0 ceil -49152 sky floorpic 175 wallpic 2 : 4096,2048 4608,2048 4608,4096 4096,4096
sector ditch floor 65536 ceil -49152 sky floorpic 6 wallpic 2 : 4608,2048 6144,2048 6144,4096 4608,4096
sector pool floor 4096 ceil -49152 sky floorpic 300 wallpic 2 : 4096,0 6144,0 6144,2048 4096,2048
start field 1024 3072 0
sprite field 512 6 -8192 pic 80 lotag 257 hitag 70 zvel 0x0000 cstat 0x10 ang 512
sprite field 1024 6 -8192 pic 80 lotag 257 hitag 71 zvel 0x0100 cstat 0x10 ang 512
sprite field 1536 6 -8192 pic 80 lotag 257 hitag 72 zvel 0x0200 cstat 0x10 ang 512
sprite field 2048 6 -8192 pic 80 lotag 257 hitag 73 zvel 0x0300 cstat 0x10 ang 512
sprite field 2560 6 -8192 pic 80 lotag 257 hitag 74 zvel 0x0400 cstat 0x10 ang 512
sprite field 3072 0 floor pic 2307 hitag 103 lotag 0 ang 512 dist 256 owner 0x100
sprite field 1024 0 floor pic 2307 hitag 103 lotag 70 ang 512 dist 256 owner 0x100
sprite pool 5120 1024 floor pic 2307 hitag 0 lotag 12
sprite lava 4352 2304 floor pic 2307 hitag 0 lotag 0
)";

// The stone garden, a weapons range: a lawn under the sky with a trigger on its north wall, two ramps
// east of it (one steeper than 4096, one gentler), a pond 12 deep south of it that is the water
// surface of a dive link to a grotto built apart (markers hitag 7 and 8 of link 1), and drip markers:
// one plain and one hot over the lawn, and one in the grotto whose bubbles rise through the link.
constexpr const char* garden = R"(
sector lawn floor 0 ceil -49152 sky floorpic 5 wallpic 2 : 0,0 4096,0 8192,0 8192,2048 8192,4096 4096,4096 0,4096
sector steep floor 0 ceil -49152 sky slope 6000 floorpic 3 wallpic 2 : 8192,0 9216,0 9216,2048 8192,2048
sector gentle floor 0 ceil -49152 sky slope 2048 floorpic 3 wallpic 2 : 8192,2048 9216,2048 9216,4096 8192,4096
sector pond floor 4096 ceil -49152 sky floorpic 300 wallpic 2 : 4096,4096 8192,4096 8192,6144 4096,6144
sector grotto floor 24576 ceil 4608 floorpic 6 wallpic 2 : 20480,4096 24576,4096 24576,6144 20480,6144
start lawn 1024 2048 0
sprite lawn 4096 6 -8192 pic 80 lotag 257 hitag 75 zvel 0x0000 cstat 0x10 ang 512
sprite pond 4608 4608 floor pic 2307 hitag 7 lotag 1
sprite pond 7680 5632 floor pic 2307 hitag 0 lotag 12
sprite grotto 20992 4608 floor pic 2307 hitag 8 lotag 1
sprite lawn 2560 1536 -20480 pic 2307 hitag 1006 lotag 1
sprite lawn 3584 2560 -20480 pic 2307 hitag 1006 lotag 2 extra 0x40
sprite grotto 22528 5120 floor pic 2307 hitag 1006 lotag 1 extra 0x80
)";

// The market: a hall of ninjas of every palette facing the player's start, a sniper on the ledge to
// the north-east, a dark crawler hung y-flipped in the far corner and a ninja before the store's door;
// round the corner from the hall's south-west, out of its sight, two pools (35 deep, walked on the
// bottom, and 36, swum in) and a lava pit whose floor burns, each with a ninja in it.
constexpr const char* market = R"(
sector hall floor 0 ceil -32768 floorpic 6 wallpic 2 : 0,0 5120,0 6144,0 8192,0 8192,4096 512,4096 0,4096
sector door floor 0 ceil 0 ceilpic 8 wallpic 8 : 5120,-256 6144,-256 6144,0 5120,0
sector store floor 0 ceil -32768 floorpic 10 wallpic 3 : 5120,-2048 6144,-2048 6144,-256 5120,-256
sector ledge floor -8192 ceil -32768 floorpic 10 wallpic 3 : 6144,-1024 8192,-1024 8192,0 6144,0
sector corridor floor 0 ceil -32768 floorpic 6 wallpic 2 : 0,4096 512,4096 512,5120 512,6144 0,6144
sector pool35 floor 0 ceil -32768 floorpic 300 wallpic 2 : 512,5120 1536,5120 1536,6144 512,6144
sector pool36 floor 0 ceil -32768 floorpic 300 wallpic 2 : 1536,5120 2560,5120 2560,6144 1536,6144
sector lava floor 0 ceil -32768 floorpic 175 wallpic 2 : 2560,5120 3584,5120 3584,6144 2560,6144
start hall 1024 2048 0
sprite door 5632 -128 -32768 pic 2307 hitag 92 lotag 0 cstat 0x8 ang 256 xvel 8 owner 0
sprite pool35 700 5300 floor pic 2307 hitag 0 lotag 35
sprite pool36 1700 5300 floor pic 2307 hitag 0 lotag 36
sprite lava 2700 5300 floor pic 2307 hitag 0 lotag 0
sprite hall 3072 2048 floor pic 4096 ang 1024 pal 16
sprite hall 4608 1024 floor pic 4096 ang 1024 pal 17
sprite hall 4608 3072 floor pic 4096 ang 1024 pal 19
sprite hall 5632 800 floor pic 4096 ang 1536 pal 24
sprite hall 7168 2048 floor pic 4096 ang 1024 pal 21
sprite hall 7680 3584 floor pic 4162 ang 1024 pal 21 cstat 0x8
sprite ledge 7168 -512 floor pic 4162 ang 512
sprite pool35 1024 5632 floor pic 4096 ang 0
sprite pool36 2048 5632 floor pic 4096 ang 0
sprite lava 3072 5632 floor pic 4096 ang 0
)";

// The cliff road, where the enemies' and the traps' weapons are seen and the player's guns are tried:
// a road west to east under a roof, with an uzi, its clip, a riot gun, a fortune cookie and a vest
// where the player starts, then a ford whose water (dive pair 2) lies over a flooded room far to the
// south, a gate that fires match 44 while the player stands on it and, past it, the open road under
// the sky with the fireball, bolt and spear traps (43, 44, 63) at its east end facing back along it,
// and a ninja with an uzi. The road's east wall, either side of the ford, holds two shootable
// switches: the north one opens the store's door (match 1), the south one fires the traps. The open
// road ends at the cliff's edge: a gorge under a low sky, so whatever flies above its rim goes into
// the sky.
constexpr const char* cliff = R"(
sector road floor 0 ceil -32768 floorpic 6 wallpic 2 : 0,0 1024,0 1536,0 2048,0 2048,512 2048,1536 2048,2048 0,2048
sector door floor 0 ceil 0 ceilpic 8 wallpic 8 : 1024,-256 1536,-256 1536,0 1024,0
sector store floor 0 ceil -32768 floorpic 10 wallpic 3 : 512,-1792 2048,-1792 2048,-256 1536,-256 1024,-256 512,-256
sector ford floor 0 ceil -32768 floorpic 300 wallpic 2 : 2048,512 2432,512 2432,1536 2048,1536
sector flooded floor 16384 ceil 0 floorpic 6 ceilpic 300 wallpic 2 : 2048,12800 2432,12800 2432,13824 2048,13824
sector gate floor 0 ceil -32768 floorpic 9 wallpic 2 lotag 43 hitag 44 : 2432,512 3072,512 3072,1536 2432,1536
sector open floor 0 ceil -49152 sky floorpic 5 wallpic 2 : 3072,0 8192,0 8192,2048 3072,2048 3072,1536 3072,512
sector gorge floor 32768 ceil -8192 sky floorpic 3 wallpic 2 : 8192,0 9728,0 9728,2048 8192,2048
start road 1024 1024 0
sprite road 1088 1024 floor pic 1797 xrepeat 32 yrepeat 32
sprite road 1024 1088 floor pic 1799 xrepeat 32 yrepeat 32
sprite road 1024 960 floor pic 1794 xrepeat 32 yrepeat 32
sprite road 960 1024 floor pic 1810 xrepeat 32 yrepeat 32
sprite road 1024 1024 floor pic 3030 xrepeat 32 yrepeat 32
sprite road 2042 256 -11264 pic 558 lotag 206 hitag 1 cstat 0x110 ang 1024 xrepeat 48 yrepeat 48
sprite road 2042 1792 -11264 pic 577 lotag 211 hitag 44 cstat 0x110 ang 1024 xrepeat 48 yrepeat 48
sprite road 1344 1792 floor pic 2307 hitag 134 lotag 44 ang 190 xvel 207
sprite door 1280 -128 -32768 pic 2307 hitag 92 lotag 1 cstat 0x8 ang 256 xvel 8 owner 0
sprite door 1280 -128 floor pic 2307 hitag 134 lotag 1 ang 160 xvel 207
sprite store 1024 -1024 floor pic 1823 xrepeat 32 yrepeat 32
sprite store 1536 -1024 floor pic 1799 xrepeat 32 yrepeat 32
sprite ford 2240 1024 floor pic 2307 hitag 0 lotag 40
sprite ford 2240 1024 floor pic 2307 hitag 7 lotag 2
sprite flooded 2240 13312 floor pic 2307 hitag 8 lotag 2
sprite open 8100 600 -8192 pic 2307 hitag 43 lotag 44 ang 1024
sprite open 8100 1024 -8192 pic 2307 hitag 44 lotag 44 ang 1024
sprite open 8100 1448 -8192 pic 2307 hitag 63 lotag 44 ang 1024
sprite open 7168 300 floor pic 4096 ang 1024
)";

// The salt mines, the player's ways away from plain ground: a hall with a ladder up its north wall to
// a ledge (ladder wall and marker), and south of it four pools side by side: a wading pool with a
// current, a dive area paired by number 1 with a flooded gallery far to the east, a lava pool to swim
// in and a sky pit (liquid over a parallaxed floor) that swallows whoever wades in.
constexpr const char* mines = R"(
sector hall floor 0 ceil -40960 floorpic 6 wallpic 3 : 0,0 1536,0 2560,0 8192,0 8192,4096 6144,4096 4096,4096 2048,4096 0,4096
wall hall 1 lotag 305 pic 4
sector ledge floor -16384 ceil -40960 floorpic 10 wallpic 3 : 1536,-1024 2560,-1024 2560,0 1536,0
sector wade floor 0 ceil -40960 floorpic 300 wallpic 2 : 0,4096 2048,4096 2048,6144 0,6144
sector dive floor 0 ceil -40960 floorpic 300 wallpic 2 : 2048,4096 4096,4096 4096,6144 2048,6144
sector lava floor 0 ceil -40960 floorpic 175 wallpic 2 : 4096,4096 6144,4096 6144,6144 4096,6144
sector pit floor 0 ceil -40960 floorsky wallpic 2 : 6144,4096 8192,4096 8192,6144 6144,6144
sector gallery floor 32768 ceil 4096 floorpic 300 ceilpic 300 wallpic 2 : 10000,4096 12048,4096 12048,6144 10000,6144
start hall 2048 2048 1536
sprite hall 2048 100 floor pic 2307 hitag 30 ang 512
sprite wade 1024 5120 floor pic 2307 hitag 0 lotag 20
sprite wade 1024 5200 floor pic 2307 hitag 3 lotag 40 ang 0
sprite dive 3072 5120 floor pic 2307 hitag 0 lotag 40
sprite dive 3072 5120 floor pic 2307 hitag 7 lotag 1
sprite gallery 11024 5120 floor pic 2307 hitag 8 lotag 1
sprite lava 5120 5120 floor pic 2307 hitag 0 lotag 40
sprite lava 5120 5200 floor pic 2307 hitag 10 lotag 0
sprite lava 5120 5300 floor pic 2307 hitag 9 lotag 0 clipdist 1
sprite pit 7168 5120 floor pic 2307 hitag 0 lotag 10
)";

// The second arena, for computer players: two rooms joined by a door, and a ledge along both of them
// one jump up from either, with deathmatch starts in both rooms and items in each room and on the
// ledge.
constexpr const char* arena2 = R"(
sector west floor 0 ceil -32768 floorpic 6 wallpic 2 : 0,0 4096,0 4096,1536 4096,2560 4096,4096 0,4096
sector door floor 0 ceil 0 ceilpic 8 wallpic 8 : 4096,1536 4352,1536 4352,2560 4096,2560
sector east floor 0 ceil -32768 floorpic 10 wallpic 3 : 4352,0 8448,0 8448,4096 4352,4096 4352,2560 4352,1536
sector ledge floor -8192 ceil -32768 floorpic 9 wallpic 4 : 0,4096 4096,4096 4352,4096 8448,4096 8448,5120 0,5120
start west 1024 2048 0
sprite door 4224 2048 -32768 pic 2307 hitag 92 lotag 0 cstat 0x8 ang 256 xvel 8 owner 0
sprite west 1024 2048 floor pic 2307 hitag 42 lotag 0 ang 0
sprite east 7424 2048 floor pic 2307 hitag 42 lotag 1 ang 1024
sprite west 1024 512 floor pic 2307 hitag 42 lotag 2 ang 512
sprite east 7424 512 floor pic 2307 hitag 42 lotag 3 ang 512
sprite west 2560 1024 floor pic 1793 xrepeat 32 yrepeat 32
sprite west 2560 3072 floor pic 1803 xrepeat 32 yrepeat 32
sprite east 6144 1024 floor pic 1799 xrepeat 32 yrepeat 32
sprite east 6144 3072 floor pic 1823 xrepeat 32 yrepeat 32
sprite ledge 2048 4608 floor pic 1800 xrepeat 32 yrepeat 32
sprite ledge 6400 4608 floor pic 1793 xrepeat 32 yrepeat 32
)";

// The first arena, for team play: two bases, each its side's capture zone (hitag 9000, lotag the
// side's colour: 16 the first player's, 17 the second's), joined by a strip. Each base holds its
// side's plain flag (hitag 1003) on the middle line and its timed flag in a corner, a score plate
// per side on its north wall, and a start. A capture of the east flag broadcasts 30, which fills the
// spot in the west base with a riot gun; every third broadcasts 31, a medkit. A capture of the west
// flag scores nothing (extra 0x40) but broadcasts 32, a riot gun in the east base.
constexpr const char* arena1 = R"(
sector west floor 0 ceil -32768 floorpic 6 wallpic 2 lotag 16 hitag 9000 : 0,0 1536,0 1536,2048 0,2048
sector strip floor 0 ceil -32768 floorpic 3 wallpic 4 : 1536,0 2560,0 2560,2048 1536,2048
sector east floor 0 ceil -32768 floorpic 10 wallpic 3 lotag 17 hitag 9000 : 2560,0 4096,0 4096,2048 2560,2048
start west 512 1024 0
sprite west 512 1024 floor pic 2307 hitag 42 lotag 0 ang 0
sprite east 3584 1792 floor pic 2307 hitag 42 lotag 1 ang 1024
sprite west 512 1024 floor pic 2307 hitag 48 lotag 0 ang 0
sprite east 3584 1792 floor pic 2307 hitag 48 lotag 1 ang 1024
sprite west 1024 1024 floor pic 2520 pal 16 hitag 1003 lotag 32 extra 0x40 xrepeat 40 yrepeat 40
sprite west 256 256 floor pic 2520 pal 16 xrepeat 40 yrepeat 40
sprite east 3072 1024 floor pic 2520 pal 17 hitag 1003 lotag 30 xvel 3 yvel 31 xrepeat 40 yrepeat 40
sprite east 3840 256 floor pic 2520 pal 17 xrepeat 40 yrepeat 40
sprite west 768 6 -16384 pic 1900 pal 16 cstat 0x10 ang 512 xrepeat 32 yrepeat 32
sprite east 3328 6 -16384 pic 1900 pal 17 cstat 0x10 ang 512 xrepeat 32 yrepeat 32
sprite west 768 1024 floor pic 2307 hitag 149 lotag 30 clipdist 51 extra 0x40
sprite west 768 1280 floor pic 2307 hitag 149 lotag 31 clipdist 59 extra 0x40
sprite east 3328 1792 floor pic 2307 hitag 149 lotag 32 clipdist 51 extra 0x40
)";

// The wine cellars, the beasts' level: a hall with the guardian in its far corner; east of it a trip
// trigger (match 50) and a grass lawn under the sky whose walls stand 2,000 to 7,000 from the rippers
// in its middle (plain and brown, small and big), with white, male and female bunnies and three item
// spots that hatch bunnies (codes 90 to 92) when the trigger is crossed; south of the hall a crypt under
// a low ceiling with the skeleton priest, a coolie, a coolie ghost and the girl ninja; south of it a
// bank where the lava monster stands beside a pool 20 deep. East of the start a row of the player's
// weapons, their ammunition, armour and health, taken on the first steps.
constexpr const char* cellar = R"(
sector hall floor 0 ceil -32768 floorpic 6 wallpic 3 : 0,0 4096,0 4096,4096 0,4096
sector trigger floor 0 ceil -32768 floorpic 9 wallpic 3 lotag 44 hitag 50 : 4096,0 5120,0 5120,4096 4096,4096
sector lawn floor 0 ceil -49152 sky floorpic 153 wallpic 2 : 5120,-2048 13312,-2048 13312,6144 5120,6144 5120,4096 5120,0
sector crypt floor 0 ceil -18432 ceilpic 7 floorpic 10 wallpic 4 : 0,4096 4096,4096 4096,8192 2048,8192 0,8192
sector bank floor 0 ceil -32768 floorpic 6 wallpic 3 : 0,8192 2048,8192 2048,10240 0,10240
sector pool floor 0 ceil -32768 floorpic 300 wallpic 3 : 2048,8192 4096,8192 4096,10240 2048,10240
start hall 1024 2048 0
sprite pool 3072 9216 floor pic 2307 hitag 0 lotag 20
sprite trigger 4608 2048 floor pic 2307 hitag 134 lotag 50 ang 428
sprite hall 3584 512 floor pic 1469 ang 1024
sprite lawn 8192 1024 floor pic 1580 ang 1024
sprite lawn 10240 3072 floor pic 1580 ang 1024 pal 7
sprite lawn 9216 0 floor pic 4320 ang 1024
sprite lawn 11264 1024 floor pic 4320 ang 1024 pal 7
sprite lawn 7168 5120 floor pic 4550 ang 1024 pal 17
sprite lawn 6144 5120 floor pic 4550 ang 0 pal 24
sprite lawn 6656 5632 floor pic 4550 ang 512 pal 24
sprite lawn 7680 5632 floor pic 4550 ang 1536 pal 16
sprite lawn 8192 5120 floor pic 4550 ang 1024
sprite lawn 6144 -1024 floor pic 2307 hitag 149 lotag 50 clipdist 90 ang 512
sprite lawn 7168 -1024 floor pic 2307 hitag 149 lotag 50 clipdist 91 ang 512
sprite lawn 8192 -1024 floor pic 2307 hitag 149 lotag 50 clipdist 92 ang 512 pal 17
sprite crypt 1024 6144 floor pic 1367 ang 1536
sprite crypt 2048 7168 floor pic 1400 ang 1536
sprite crypt 3072 6144 -8192 pic 4277 ang 1536
sprite crypt 3584 7680 floor pic 5162 ang 1536
sprite bank 1024 9216 floor pic 2355 ang 1536
sprite hall 1152 2048 floor pic 3030 xrepeat 32 yrepeat 32
sprite hall 1248 2048 floor pic 1810 xrepeat 32 yrepeat 32
sprite hall 1344 2048 floor pic 1810 xrepeat 32 yrepeat 32
sprite hall 1440 2048 floor pic 1793 xrepeat 32 yrepeat 32
sprite hall 1536 2048 floor pic 1797 xrepeat 32 yrepeat 32
sprite hall 1632 2048 floor pic 1794 xrepeat 32 yrepeat 32
sprite hall 1728 2048 floor pic 1818 xrepeat 32 yrepeat 32
sprite hall 1824 2048 floor pic 1817 xrepeat 32 yrepeat 32
sprite hall 1920 2048 floor pic 1842 xrepeat 32 yrepeat 32
sprite hall 2016 2048 floor pic 1811 xrepeat 32 yrepeat 32
sprite hall 2112 2048 floor pic 1814 xrepeat 32 yrepeat 32
sprite hall 2208 2048 floor pic 1824 xrepeat 32 yrepeat 32
sprite hall 2304 2048 floor pic 1799 xrepeat 32 yrepeat 32
sprite hall 2400 2048 floor pic 1823 xrepeat 32 yrepeat 32
sprite hall 2496 2048 floor pic 1800 xrepeat 32 yrepeat 32
sprite hall 2592 2048 floor pic 1831 xrepeat 32 yrepeat 32
sprite hall 2688 2048 floor pic 1812 xrepeat 32 yrepeat 32
sprite hall 2784 2048 floor pic 3035 xrepeat 32 yrepeat 32
sprite hall 2880 2048 floor pic 1820 xrepeat 32 yrepeat 32
sprite hall 2976 2048 floor pic 1802 xrepeat 32 yrepeat 32
)";

// The forge: a street of the non-hostile (the six civilians and the trash can) and a parlour of four
// pachinko machines, each with its lamps (hitag = the machine's xvel); a machine that pays out while the
// combination switch (lotag 213, hitag 20) is off opens the prize room's door (match 20). East, a yard
// with a hive (hitag 1008, lotag 2) and its swarm (lotag 1), a pool with eels, and mines: resting ones
// with payloads 0 to 2, floating ones with payloads 3 to 5. The player starts facing the first machine;
// a deathmatch's players start in the street on the eight starts, each beside a rail gun out of the
// others' reach, facing a mini sumo penned by a railing that stops feet, not shots; its death opens the
// prize room too.
constexpr const char* forge = R"(
sector street floor 0 ceil -32768 floorpic 6 wallpic 2 : 0,0 8192,0 8192,4096 0,4096 | 5120,2048 5120,3072 6144,3072 6144,2048
sector pen floor 0 ceil -32768 floorpic 5 wallpic 2 : 5120,2048 6144,2048 6144,3072 5120,3072
wall pen 0 cstat 0x1
wall pen 1 cstat 0x1
wall pen 2 cstat 0x1
wall pen 3 cstat 0x1
sector parlour floor 0 ceil -32768 floorpic 10 wallpic 4 : 0,4096 8192,4096 8192,8192 2560,8192 1536,8192 0,8192
sector prizedoor floor 0 ceil 0 ceilpic 8 wallpic 8 : 1536,8192 2560,8192 2560,8448 1536,8448
sector prize floor 0 ceil -32768 floorpic 9 wallpic 3 : 0,8448 1536,8448 2560,8448 4096,8448 4096,10240 0,10240
sector yard floor 0 ceil -65536 sky floorpic 5 wallpic 2 : 8192,0 16384,0 16384,4096 12288,4096 10240,4096 8192,4096
sector pool floor 24576 ceil -65536 sky floorpic 300 extra 1 wallpic 2 : 10240,4096 12288,4096 12288,6144 10240,6144
start parlour 1024 6144 512
sprite street 1024 512 floor pic 5023 ang 512
sprite street 2048 512 floor pic 5032 ang 512
sprite street 3072 512 floor pic 4594 ang 512
sprite street 4096 512 floor pic 4590 ang 512
sprite street 5120 512 floor pic 4600 ang 512
sprite street 6144 512 floor pic 4604 ang 512
sprite street 7168 3584 floor pic 2540
sprite street 512 1024 floor pic 2307 hitag 42 lotag 0 ang 0
sprite street 512 1024 floor pic 1811 xrepeat 32 yrepeat 32
sprite street 512 2176 floor pic 2307 hitag 42 lotag 1 ang 0
sprite street 512 2176 floor pic 1811 xrepeat 32 yrepeat 32
sprite street 512 3328 floor pic 2307 hitag 42 lotag 2 ang 0
sprite street 512 3328 floor pic 1811 xrepeat 32 yrepeat 32
sprite street 1664 1024 floor pic 2307 hitag 42 lotag 3 ang 0
sprite street 1664 1024 floor pic 1811 xrepeat 32 yrepeat 32
sprite street 1664 2176 floor pic 2307 hitag 42 lotag 4 ang 0
sprite street 1664 2176 floor pic 1811 xrepeat 32 yrepeat 32
sprite street 1664 3328 floor pic 2307 hitag 42 lotag 5 ang 0
sprite street 1664 3328 floor pic 1811 xrepeat 32 yrepeat 32
sprite street 2816 1600 floor pic 2307 hitag 42 lotag 6 ang 0
sprite street 2816 1600 floor pic 1811 xrepeat 32 yrepeat 32
sprite street 2816 2752 floor pic 2307 hitag 42 lotag 7 ang 0
sprite street 2816 2752 floor pic 1811 xrepeat 32 yrepeat 32
sprite pen 5632 2560 floor pic 1210 pal 16 ang 1024 lotag 20
sprite parlour 1024 7680 floor pic 4768 ang 1536 hitag 20 xvel 1
sprite parlour 3072 7680 floor pic 4792 ang 1536 hitag 20 xvel 2
sprite parlour 5120 7680 floor pic 4816 ang 1536 hitag 20 xvel 3
sprite parlour 7168 7680 floor pic 4840 ang 1536 hitag 20 xvel 4
sprite parlour 768 7936 -12288 pic 623 hitag 1
sprite parlour 1280 7936 -12288 pic 623 hitag 1
sprite parlour 2816 7936 -12288 pic 623 hitag 2
sprite parlour 3328 7936 -12288 pic 623 hitag 2
sprite parlour 4864 7936 -12288 pic 623 hitag 3
sprite parlour 5376 7936 -12288 pic 623 hitag 3
sprite parlour 6912 7936 -12288 pic 623 hitag 4
sprite parlour 7424 7936 -12288 pic 623 hitag 4
sprite parlour 6 6144 -8192 pic 551 lotag 213 hitag 20 clipdist 0 cstat 0x10 ang 0 xrepeat 32 yrepeat 32
sprite prizedoor 2048 8320 -32768 pic 2307 hitag 92 lotag 20 cstat 0x8 ang 256 xvel 8 owner 0
sprite prizedoor 2048 8320 floor pic 2307 hitag 134 lotag 20 ang 160 xvel 207
sprite prize 2048 9344 floor pic 1770 xrepeat 32 yrepeat 32
sprite yard 15360 1024 -16384 pic 800 hitag 1008 lotag 2
sprite yard 14336 1024 -16384 pic 800 hitag 1008 lotag 1
sprite yard 14336 2048 -20480 pic 800 hitag 1008 lotag 1
sprite yard 15360 2048 -12288 pic 800 hitag 1008 lotag 1
sprite pool 10752 5120 12288 pic 3780 ang 0
sprite pool 11776 5120 16384 pic 3780 ang 1024
sprite yard 9216 1024 floor pic 820 hitag 0
sprite yard 9216 2048 floor pic 820 hitag 1 lotag 3
sprite yard 9216 3072 floor pic 820 hitag 2
sprite yard 12288 1024 -16384 pic 820 hitag 3
sprite yard 12288 2048 -16384 pic 820 hitag 4 lotag 4
sprite yard 12288 3072 -16384 pic 817 hitag 5
)";

// The lagoon, where the player drives: in the yard a tank that clips by the four clip points at its
// corners, a tank that clips by its rectangle (marker 147, extra 0x200), where the player starts, with
// a crate, a pot and two ninjas in its path east, a turret held in a 256-wide arc about angle 2000
// (marker 68) with a gun, and a broken tank smoking beside a repair kit; a booth west of the first
// tank whose control spot drives it by remote; and a boat on the water south of the yard. Each
// vehicle's deck is marked operable (marker hitag 1) and has an engine sound spot (idle sound in ang,
// moving sound in xvel); the booth is marked for remote control (hitag 14). Each vehicle's marker 147
// gives it a drive speed (yvel): the default speeds never pass the stopping speed of 12,800. The first
// tank has a machine gun, and a crate stands in the turret's line of fire. The yard opens onto the
// lagoon by a gate a walker passes and a vehicle does not: a vehicle clips in its own main sector.
constexpr const char* lagoon = R"(
sector yard floor 0 ceil -40960 sky floorpic 6 wallpic 2 : 0,0 16384,0 16384,8192 5888,8192 5120,8192 0,8192 0,3072 0,2048 | 2048,2048 2048,3072 3072,3072 3072,2048 | 5120,2048 5120,3072 6144,3072 6144,2048 | 2048,5120 2048,5888 2816,5888 2816,5120 | 10240,5120 10240,6144 11264,6144 11264,5120
sector lagoon floor 0 ceil -40960 sky floorpic 300 wallpic 2 : 0,8448 5120,8448 5888,8448 16384,8448 16384,16384 0,16384 | 4864,10240 4864,11008 5888,11008 5888,10240
sector booth floor 0 ceil -24576 floorpic 4 wallpic 3 : -1024,2048 0,2048 0,3072 -1024,3072
sector boat floor -512 ceil -40960 sky floorpic 9 lotag 501 hitag 99 wallpic 4 : 4864,10240 5888,10240 5888,11008 4864,11008
wall boat 0 lotag 504
sector tank floor -512 ceil -40960 sky floorpic 10 lotag 506 hitag 98 wallpic 4 : 2048,2048 3072,2048 3072,3072 2048,3072
wall tank 0 lotag 504
sector crusher floor -512 ceil -40960 sky floorpic 11 lotag 511 hitag 98 wallpic 4 : 5120,2048 6144,2048 6144,3072 5120,3072
wall crusher 0 lotag 504
sector turret floor -512 ceil -40960 sky floorpic 4 lotag 516 hitag 96 wallpic 4 : 2048,5120 2816,5120 2816,5888 2048,5888
wall turret 0 lotag 504
sector wreck floor -512 ceil -40960 sky floorpic 3 lotag 521 hitag 98 wallpic 4 : 10240,5120 11264,5120 11264,6144 10240,6144
wall wreck 0 lotag 504
sector gate floor 0 ceil -40960 sky floorpic 6 wallpic 2 : 5120,8192 5888,8192 5888,8448 5120,8448
start crusher 5632 2700 0
sprite boat 4968 10300 floor pic 2307 hitag 1
sprite tank 2150 2150 floor pic 2307 hitag 1
sprite crusher 5200 2150 floor pic 2307 hitag 1
sprite turret 2150 5200 floor pic 2307 hitag 1
sprite wreck 10300 5200 floor pic 2307 hitag 1
sprite booth -900 2150 floor pic 2307 hitag 14
# network starts on the two tanks' decks
sprite crusher 5632 2800 floor pic 2307 hitag 42 lotag 0 ang 0
sprite tank 2560 2800 floor pic 2307 hitag 42 lotag 1 ang 0
sprite crusher 5632 2800 floor pic 2307 hitag 48 lotag 0 ang 0
sprite tank 2560 2800 floor pic 2307 hitag 48 lotag 1 ang 0
# the boat
sprite lagoon 4768 10140 floor pic 2307 hitag 500
sprite lagoon 5988 11108 floor pic 2307 hitag 501
sprite boat 5376 10624 floor pic 2307 hitag 134 lotag 80 ang 206 xvel 207 extra 0x80
sprite boat 5376 10600 floor pic 2307 hitag 147 yvel 12288 zvel 0x800
# the tank with clip points at its corners
sprite yard 2000 2000 floor pic 2307 hitag 505
sprite yard 3100 3100 floor pic 2307 hitag 506
sprite tank 2056 2056 floor pic 0 hitag 78 xrepeat 0 yrepeat 0
sprite tank 3064 2056 floor pic 0 hitag 78 xrepeat 0 yrepeat 0
sprite tank 3064 3064 floor pic 0 hitag 78 xrepeat 0 yrepeat 0
sprite tank 2056 3064 floor pic 0 hitag 78 xrepeat 0 yrepeat 0
sprite tank 2560 2560 floor pic 2307 hitag 134 lotag 81 ang 206 xvel 207 extra 0x80
sprite tank 2560 2600 floor pic 2307 hitag 147 yvel 8192 zvel 0x400
# the tank that clips by its rectangle and crushes what it drives over
sprite yard 5070 2000 floor pic 2307 hitag 510
sprite yard 6194 3120 floor pic 2307 hitag 511
sprite crusher 5632 2560 -4096 pic 2307 hitag 147 extra 0x200 yvel 16384 zvel 0x400
sprite crusher 5632 2600 floor pic 2307 hitag 134 lotag 82 ang 206 xvel 207 extra 0x80
sprite yard 7168 2400 floor pic 593 cstat 1
sprite yard 7168 2720 floor pic 2700 cstat 1
sprite yard 9216 2300 floor pic 4096 ang 0
sprite yard 9216 2820 floor pic 4096 ang 0
# the turret, its arc and its gun
sprite yard 2000 5070 floor pic 2307 hitag 515
sprite yard 2866 5938 floor pic 2307 hitag 516
sprite turret 2432 5504 floor pic 2307 hitag 68 lotag 256 ang 2000
sprite turret 2780 5504 -4096 pic 3 hitag 62 clipdist 1 cstat 0x8000 xrepeat 16 yrepeat 16
sprite turret 2432 5540 floor pic 2307 hitag 134 lotag 83 ang 206 xvel 207 extra 0x80
# the broken tank, smoking, and the repair kit beside it
sprite yard 10190 5070 floor pic 2307 hitag 520
sprite yard 11314 6194 floor pic 2307 hitag 521
sprite wreck 10752 5632 floor pic 2307 hitag 76 lotag 100 xvel -1
sprite wreck 10752 5700 floor pic 2307 hitag 69 clipdist 3 lotag 84
sprite wreck 10752 5740 floor pic 2307 hitag 134 lotag 85 ang 206 xvel 207 extra 0x80
sprite wreck 10752 5780 floor pic 2307 hitag 147 yvel 8192 zvel 0x400
sprite yard 9728 5632 floor pic 1813 xrepeat 32 yrepeat 32
# the remote-control spot for object 1, the first tank
sprite booth -512 2560 floor pic 2307 hitag 140 zvel 0x100
# the first tank's machine gun, and a crate in the line of fire of the turret's
sprite tank 3050 2560 -8192 pic 3 hitag 62 clipdist 1 cstat 0x8000 xrepeat 16 yrepeat 16
sprite yard 4200 5504 floor pic 593 cstat 1
)";

// The menu level's backdrop: one open-air room.
constexpr const char* title = R"(
sector court floor 0 ceil -40960 sky floorpic 5 wallpic 1 : 0,0 4096,0 4096,4096 0,4096
start court 2048 3072 1536
sprite court 2048 1024 floor pic 1024 ang 512
)";

} // namespace

// The Cold Ridge: a ledge with every map item kind on it (and a Kevlar vest) and, among them, item
// spots of every code; crossing the gate in front of the start (sector lotag 212, match 77) fills the
// spots, some throwing their items out. The exit is on the far wall.
constexpr const char* ridge = R"(
sector ridge_w floor 0 ceil -32768 floorpic 6 wallpic 2 : 0,0 512,0 512,2048 0,2048
sector gate floor 0 ceil -32768 floorpic 3 wallpic 2 lotag 212 hitag 77 : 512,0 768,0 768,2048 512,2048
sector ridge floor 0 ceil -32768 floorpic 6 wallpic 2 : 768,0 4096,0 4096,2048 768,2048
start ridge_w 256 1024 0
sprite gate 640 1024 floor pic 2307 hitag 134 lotag 77 ang 206 xvel 207
sprite ridge 960 240 floor pic 1802 xrepeat 32 yrepeat 32
sprite ridge 960 440 floor pic 2307 hitag 149 lotag 77 clipdist 0 zvel 0x0120
sprite ridge 960 640 floor pic 1803 xrepeat 32 yrepeat 32
sprite ridge 960 840 floor pic 2307 hitag 149 lotag 77 clipdist 1
sprite ridge 960 1040 floor pic 1804 xrepeat 32 yrepeat 32
sprite ridge 960 1240 floor pic 2307 hitag 149 lotag 77 clipdist 2
sprite ridge 960 1440 floor pic 1805 xrepeat 32 yrepeat 32
sprite ridge 960 1640 floor pic 2307 hitag 149 lotag 77 clipdist 3
sprite ridge 960 1840 floor pic 1808 xrepeat 32 yrepeat 32
sprite ridge 1120 240 floor pic 2307 hitag 149 lotag 77 clipdist 4 zvel 0x0120
sprite ridge 1120 440 floor pic 1809 xrepeat 32 yrepeat 32
sprite ridge 1120 640 floor pic 2307 hitag 149 lotag 77 clipdist 5
sprite ridge 1120 840 floor pic 1810 xrepeat 32 yrepeat 32
sprite ridge 1120 1040 floor pic 2307 hitag 149 lotag 77 clipdist 6
sprite ridge 1120 1240 floor pic 1813 xrepeat 32 yrepeat 32
sprite ridge 1120 1440 floor pic 2307 hitag 149 lotag 77 clipdist 7
sprite ridge 1120 1640 floor pic 1793 xrepeat 32 yrepeat 32
sprite ridge 1120 1840 floor pic 2307 hitag 149 lotag 77 clipdist 8 zvel 0x0120
sprite ridge 1280 240 floor pic 1794 xrepeat 32 yrepeat 32
sprite ridge 1280 440 floor pic 2307 hitag 149 lotag 77 clipdist 9
sprite ridge 1280 640 floor pic 1797 xrepeat 32 yrepeat 32
sprite ridge 1280 840 floor pic 2307 hitag 149 lotag 77 clipdist 10
sprite ridge 1280 1040 floor pic 1807 xrepeat 32 yrepeat 32
sprite ridge 1280 1240 floor pic 2307 hitag 149 lotag 77 clipdist 11
sprite ridge 1280 1440 floor pic 1818 xrepeat 32 yrepeat 32
sprite ridge 1280 1640 floor pic 2307 hitag 149 lotag 77 clipdist 12 zvel 0x0120
sprite ridge 1280 1840 floor pic 1817 xrepeat 32 yrepeat 32
sprite ridge 1440 240 floor pic 2307 hitag 149 lotag 77 clipdist 20
sprite ridge 1440 440 floor pic 1842 xrepeat 32 yrepeat 32
sprite ridge 1440 640 floor pic 2307 hitag 149 lotag 77 clipdist 32
sprite ridge 1440 840 floor pic 1811 xrepeat 32 yrepeat 32
sprite ridge 1440 1040 floor pic 2307 hitag 149 lotag 77 clipdist 40
sprite ridge 1440 1240 floor pic 1814 xrepeat 32 yrepeat 32
sprite ridge 1440 1440 floor pic 2307 hitag 149 lotag 77 clipdist 41 zvel 0x0120
sprite ridge 1440 1640 floor pic 1824 xrepeat 32 yrepeat 32
sprite ridge 1440 1840 floor pic 2307 hitag 149 lotag 77 clipdist 42
sprite ridge 1600 240 floor pic 1799 xrepeat 32 yrepeat 32
sprite ridge 1600 440 floor pic 2307 hitag 149 lotag 77 clipdist 43
sprite ridge 1600 640 floor pic 1823 xrepeat 32 yrepeat 32
sprite ridge 1600 840 floor pic 2307 hitag 149 lotag 77 clipdist 44
sprite ridge 1600 1040 floor pic 1800 xrepeat 32 yrepeat 32
sprite ridge 1600 1240 floor pic 2307 hitag 149 lotag 77 clipdist 45 zvel 0x0120
sprite ridge 1600 1440 floor pic 1831 xrepeat 32 yrepeat 32
sprite ridge 1600 1640 floor pic 2307 hitag 149 lotag 77 clipdist 46
sprite ridge 1600 1840 floor pic 1812 xrepeat 32 yrepeat 32
sprite ridge 1760 240 floor pic 2307 hitag 149 lotag 77 clipdist 47
sprite ridge 1760 440 floor pic 3035 xrepeat 32 yrepeat 32
sprite ridge 1760 640 floor pic 2307 hitag 149 lotag 77 clipdist 48
sprite ridge 1760 840 floor pic 1820 xrepeat 32 yrepeat 32
sprite ridge 1760 1040 floor pic 2307 hitag 149 lotag 77 clipdist 49 zvel 0x0120
sprite ridge 1760 1240 floor pic 1819 xrepeat 32 yrepeat 32
sprite ridge 1760 1440 floor pic 2307 hitag 149 lotag 77 clipdist 51
sprite ridge 1760 1640 floor pic 3030 xrepeat 32 yrepeat 32
sprite ridge 1760 1840 floor pic 2307 hitag 149 lotag 77 clipdist 52
sprite ridge 1920 240 floor pic 3031 xrepeat 32 yrepeat 32
sprite ridge 1920 440 floor pic 2307 hitag 149 lotag 77 clipdist 53
sprite ridge 1920 640 floor pic 1829 xrepeat 32 yrepeat 32
sprite ridge 1920 840 floor pic 2307 hitag 149 lotag 77 clipdist 54 zvel 0x0120
sprite ridge 1920 1040 floor pic 1843 xrepeat 32 yrepeat 32
sprite ridge 1920 1240 floor pic 2307 hitag 149 lotag 77 clipdist 55
sprite ridge 1920 1440 floor pic 1770 xrepeat 32 yrepeat 32
sprite ridge 1920 1640 floor pic 2307 hitag 149 lotag 77 clipdist 56
sprite ridge 1920 1840 floor pic 1766 xrepeat 32 yrepeat 32
sprite ridge 2080 240 floor pic 2307 hitag 149 lotag 77 clipdist 57
sprite ridge 2080 440 floor pic 1774 xrepeat 32 yrepeat 32
sprite ridge 2080 640 floor pic 2307 hitag 149 lotag 77 clipdist 58 zvel 0x0120
sprite ridge 2080 840 floor pic 1778 xrepeat 32 yrepeat 32
sprite ridge 2080 1040 floor pic 2307 hitag 149 lotag 77 clipdist 59 extra 0xC0
sprite ridge 2080 1240 floor pic 1771 xrepeat 32 yrepeat 32
sprite ridge 2080 1440 floor pic 2307 hitag 149 lotag 77 clipdist 60
sprite ridge 2080 1640 floor pic 1767 xrepeat 32 yrepeat 32
sprite ridge 2080 1840 floor pic 2307 hitag 149 lotag 77 clipdist 61
sprite ridge 2240 240 floor pic 1775 xrepeat 32 yrepeat 32
sprite ridge 2240 440 floor pic 2307 hitag 149 lotag 77 clipdist 62 zvel 0x0120
sprite ridge 2240 640 floor pic 1779 xrepeat 32 yrepeat 32
sprite ridge 2240 840 floor pic 2307 hitag 149 lotag 77 clipdist 63
sprite ridge 2240 1040 floor pic 1765 xrepeat 32 yrepeat 32
sprite ridge 2240 1240 floor pic 2307 hitag 149 lotag 77 clipdist 64
sprite ridge 2240 1440 floor pic 1769 xrepeat 32 yrepeat 32
sprite ridge 2240 1640 floor pic 2307 hitag 149 lotag 77 clipdist 65
sprite ridge 2240 1840 floor pic 1773 xrepeat 32 yrepeat 32
sprite ridge 2400 240 floor pic 2307 hitag 149 lotag 77 clipdist 66 zvel 0x0120
sprite ridge 2400 440 floor pic 1777 xrepeat 32 yrepeat 32
sprite ridge 2400 640 floor pic 2307 hitag 149 lotag 77 clipdist 67
sprite ridge 2400 840 floor pic 3030 pal 19 xrepeat 32 yrepeat 32
sprite ridge 2400 1040 floor pic 2307 hitag 149 lotag 77 clipdist 68
sprite ridge 2400 1240 floor pic 2307 hitag 149 lotag 77 clipdist 69
sprite ridge 2400 1440 floor pic 2307 hitag 149 lotag 77 clipdist 70 zvel 0x0120
sprite ridge 2400 1640 floor pic 2307 hitag 149 lotag 77 clipdist 90
sprite ridge 2400 1840 floor pic 2307 hitag 149 lotag 77 clipdist 91
sprite ridge 2560 240 floor pic 2307 hitag 149 lotag 77 clipdist 92
sprite ridge 4090 1024 -12288 pic 2470 lotag 116 cstat 0x10 ang 1024 xrepeat 32 yrepeat 32
)";

std::string level_description(std::string_view map_name) {
    if (std::string episode = episode_description(map_name); !episode.empty()) return episode;
    if (map_name == "title.map") return title;
    if (map_name == "$woods.map") return woods;
    if (map_name == "$harbor.map") return harbor;
    if (map_name == "$ferry.map") return ferry;
    if (map_name == "$mill.map") return mill;
    if (map_name == "$steps.map") return steps;
    if (map_name == "$ash.map") return ash;
    if (map_name == "$tower.map") return tower;
    if (map_name == "$market.map") return market;
    if (map_name == "$garden.map") return garden;
    if (map_name == "$cliff.map") return cliff;
    if (map_name == "$mines.map") return mines;
    if (map_name == "$arena1.map") return arena1;
    if (map_name == "$arena2.map") return arena2;
    if (map_name == "$cellar.map") return cellar;
    if (map_name == "$forge.map") return forge;
    if (map_name == "$lagoon.map") return lagoon;
    if (map_name == "$ridge.map") return ridge;
    return map_name == "$dozer.map" ? world : showcase;
}

} // namespace sample
