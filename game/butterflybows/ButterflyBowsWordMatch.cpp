#include "game/butterflybows/ButterflyBowsWordMatch.h"

#include "game/butterflybows/ButterflyBowsGame.h"

namespace game {

ButterflyBowsWordMatch::ButterflyBowsWordMatch(ButterflyBowsGame* hub, unsigned menuId) : RXPHubMenu("ButterflyBows_WordMatch", hub, menuId) {}

}  // namespace game
