#include "game/butterflybows/ButterflyBowsIntro.h"

#include "game/butterflybows/ButterflyBowsGame.h"

namespace game {

ButterflyBowsIntro::ButterflyBowsIntro(ButterflyBowsGame* hub, unsigned menuId) : RXPHubMenu("ButterflyBows_Intro", hub, menuId) {}

}  // namespace game
