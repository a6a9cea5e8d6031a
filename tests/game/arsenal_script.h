// The recorded runs on the cold ridge that take its items and fire every weapon: the script of the
// keys and the messages its pick-ups print.
#pragma once

#include <string>
#include <vector>

namespace arsenal {

// The cold ridge walked end to end along its middle, taking every item kind it holds but those its
// rules leave (the medkit at full health, the uzi clip with the uzi's rounds full, and the Kevlar vest:
// a map vest's record never gets palette 19, so it is a plain vest, left once one is worn), then every
// weapon fired in turn, the hitscan ones first (they clear the bunnies out of the way of the blasts):
// the fist or sword, stars, the riot gun single and automatic, the uzi, the rail, the heart, the other
// melee weapon, the sticky bomb, a grenade, the hothead in its three modes, and the missile launcher's
// rockets, heat seekers and, after its warm-up, the nuke.
inline constexpr const char* ArsenalScript =
    "500 key up down\n9000 key up up\n9200 key down down\n10700 key down up\n"
    "11000 press 1\n11600 key lctrl down\n12600 key lctrl up\n"
    "13000 press 2\n13600 key lctrl down\n14600 key lctrl up\n"
    "15000 press 3\n15600 key lctrl down\n17600 key lctrl up\n"
    "18000 press 3\n18600 key lctrl down\n20600 key lctrl up\n"
    "21000 press 4\n21600 key lctrl down\n23600 key lctrl up\n"
    "24000 press 8\n24600 key lctrl down\n25600 key lctrl up\n"
    "26000 press 0\n26600 key lctrl down\n27600 key lctrl up\n"
    "28000 press 1\n28600 key lctrl down\n29600 key lctrl up\n"
    "30000 press 7\n30600 key lctrl down\n30700 key lctrl up\n"
    "31100 press 6\n31700 key lctrl down\n31800 key lctrl up\n"
    "32200 press 9\n32800 key lctrl down\n33800 key lctrl up\n"
    "34200 press 9\n34800 key lctrl down\n35800 key lctrl up\n"
    "36200 press 9\n36800 key lctrl down\n37800 key lctrl up\n"
    "38200 press 5\n38800 key lctrl down\n38900 key lctrl up\n"
    "39300 press 5\n39900 key lctrl down\n40000 key lctrl up\n"
    "40400 press 5\n49400 key lctrl down\n49500 key lctrl up\n52400 quit\n";
// The messages of what the run takes, in the order it takes them.
inline const std::vector<std::string> ArsenalShown = {"Portable MedKit",
                                                      "Smoke Bomb",
                                                      "Flash Bomb",
                                                      "Fortune Cookie +50 BOOST",
                                                      "Repair Kit",
                                                      "UZI Submachine Gun",
                                                      "Nuclear Warhead",
                                                      "Shurikens",
                                                      "Missile Launcher",
                                                      "Missiles",
                                                      "Got the BRONZE master key!",
                                                      "Got the SILVER master key!",
                                                      "Got the GOLD master key!",
                                                      "Got the GREEN key!",
                                                      "Got the BLUE key!",
                                                      "Got the RED key!",
                                                      "Gas Bomb",
                                                      "Riot Gun",
                                                      "Sticky Bombs",
                                                      "Rail Gun",
                                                      "Guardian Head",
                                                      "Ripper Heart",
                                                      "Shotshells",
                                                      "Grenade Shells",
                                                      "Rail Gun Rods",
                                                      "Grenade Launcher",
                                                      "Firebursts",
                                                      "Deathcoils",
                                                      "Heat Seeker Card",
                                                      "Armor Vest +50",
                                                      "Caltrops",
                                                      "Night Vision Goggles",
                                                      "Got the YELLOW key!",
                                                      "Got the RED master key!"};

} // namespace arsenal
