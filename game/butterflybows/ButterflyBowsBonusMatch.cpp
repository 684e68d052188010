#include "game/butterflybows/ButterflyBowsBonusMatch.h"

#include "game/butterflybows/ButterflyBowsGame.h"

namespace game {

ButterflyBowsBonusMatch::ButterflyBowsBonusMatch(ButterflyBowsGame* hub, unsigned menuId) : RXPHubMenu("ButterflyBows_BonusRound", hub, menuId) {}

}  // namespace game
