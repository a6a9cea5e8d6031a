// Player records and their level set-up. The set-up entries place the players at the map's start
// and do nothing more until the movement code lands.
#include "game/player/player.h"

PLAYER Player[MAX_QX_PLAYERS];

void InitPanelSpriteList(PLAYER* pp) {
    auto* head = reinterpret_cast<PANEL_SPRITE*>(&pp->PanelSpriteList);
    pp->PanelSpriteList.Next = head;
    pp->PanelSpriteList.Prev = head;
}

void InitAllPlayers() {
    for (PLAYER& pp : Player) {
        pp.posx = Player[0].posx;
        pp.posy = Player[0].posy;
        pp.posz = Player[0].posz;
        pp.pang = Player[0].pang;
        pp.cursectnum = Player[0].cursectnum;
        pp.horiz = 100;
        pp.PlayerSprite = -1;
    }
}

void InitMultiPlayerInfo() {}
void InitAllPlayerSprites() {}
void PlayerPanelSetup() {}
