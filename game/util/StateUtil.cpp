/*
 * Turns each named destination into a state id plus its parameter object and hands both to the
 * game loop through a single request helper, which drops the request when there is no game. The
 * party reactions share partyStateFor, which lets them act only while the party state is current.
 * They then cast the touched object to one of the two character classes by class id, and any other
 * object gets no reaction. Talk and laugh odds come from std::rand, and line choices come from the
 * engine's Math::rand.
 */
#include "game/util/StateUtil.h"

#include <cstdlib>
#include <string>

#include <boost/make_shared.hpp>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/Math.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/Object.h"
#include "dslib/sound/CarvSound.h"
#include "game/characters/CVActor.h"
#include "game/characters/OrletComposite.h"
#include "game/rooms/PartyTime.h"
#include "game/shell/AchievementsInterface.h"
#include "game/shell/Globals.h"
#include "game/states/BadgesMenuState.h"
#include "game/states/GenericMenuState.h"
#include "game/states/HomeState.h"
#include "game/states/MinigameState.h"
#include "game/states/StoryCutsceneState.h"
#include "game/states/TrinkletsMenuState.h"

namespace game {

namespace {

// Every go-to passes through here, so a null game turns all of them into no-ops.
void request(dslib::GameStateID id, boost::shared_ptr<dslib::GameStateParameters> parameters)
{
    if (the.m_pGame != nullptr) {
        the.m_pGame->setGameState(id, parameters, true);
    }
}

void requestStory(uint32_t scene)
{
    request(StoryCutsceneState::ID, boost::make_shared<StoryCutsceneStateParameters>(scene));
}

// The party state when it is the current one and the object is there to react.
PartyState* partyStateFor(const dslib::Object* character)
{
    if (character == nullptr || the.m_pGame == nullptr) {
        return nullptr;
    }
    dslib::GameState* state = the.m_pGame->getCurrentState();
    // The id is compared before the static cast because the current state can be of any state
    // type.
    return state != nullptr && state->getId() == PartyState::ID ? static_cast<PartyState*>(state) : nullptr;
}

// Dereferences without a null check; each public caller reaches this only after partyStateFor has
// rejected a null object.
CVActor* asActor(dslib::Object* object)
{
    return object->instanceOf(CVActor::CLASS_ID) ? static_cast<CVActor*>(object) : nullptr;
}

OrletComposite* asComposite(dslib::Object* object)
{
    return object->instanceOf(OrletComposite::CLASS_ID) ? static_cast<OrletComposite*>(object) : nullptr;
}

// Only a to z change, whatever the locale.
std::string upperCased(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string partyLineKey(const std::string& name, unsigned line)
{
    // Widened so that a draw at the top of rand()'s range cannot overflow.
    return "PARTY_" + upperCased(name) + "_" + std::to_string(static_cast<unsigned long long>(line) + 1);
}

}  // namespace

void StateUtil::gotoMainMenu()
{
    request(GenericMenuState::ID, boost::make_shared<GenericMenuStateParameters>(GenericMenuState::kTitleMenu, 0, 0));
}

void StateUtil::gotoHome(OrletEvents::OrletEventsEnum event)
{
    request(HomeState::ID, boost::make_shared<HomeStateParams>(event));
}

void StateUtil::gotoParty(PartyState::PartyLevelType mode)
{
    request(PartyState::ID, boost::make_shared<PartyStateParameters>(mode));
}

void StateUtil::gotoParty()
{
    gotoParty(PartyState::PARTY_TIME);
}

void StateUtil::gotoPartyDeco()
{
    gotoParty(PartyState::PARTY_DECO);
}

void StateUtil::gotoMinigame(uint32_t type, uint32_t value)
{
    if (type > MinigamesEnum::BOW_DESIGNER) {
        return;
    }
    request(MinigameState::ID, boost::make_shared<MinigameStateParameters>(type, value));
}

void StateUtil::gotoStoryIntro()
{
    requestStory(StoryCutsceneState::kStoryIntro);
}

void StateUtil::gotoStoryBowOrderTalk()
{
    requestStory(StoryCutsceneState::kBowOrderTalk);
}

void StateUtil::gotoStoryBowPickup()
{
    requestStory(StoryCutsceneState::kBowPickup);
}

void StateUtil::gotoTrinklets()
{
    // The empty braces give an empty shared_ptr, so these two states receive no parameters.
    request(TrinkletsMenuState::ID, {});
}

void StateUtil::gotoBadges()
{
    request(BadgesMenuState::ID, {});
}

void StateUtil::handleCommonPartyAchievementOnTouchForCharacter(dslib::Object* character)
{
    PartyState* state = partyStateFor(character);
    // In deco mode the touch returns here and counts toward no goal.
    if (state == nullptr || state->getPartyLevelType() != PartyState::PARTY_TIME) {
        return;
    }
    // In party time the state's level is always a party-time level.
    auto* level = static_cast<PartyTime*>(state->getLevel());
    if (level == nullptr) {
        return;
    }
    // Stays 0 when the object is neither class, and 0 is then noted as the touched id.
    int id = 0;
    if (CVActor* actor = asActor(character)) {
        id = actor->getCharacterId();
    } else if (OrletComposite* composite = asComposite(character)) {
        id = composite->getCharacterId();
    }
    level->noteTouchedPartyCharacter(id);
    // Tested on every touch, not only on the touch that completes the set.
    if (level->hasTouchedAllCharacters() && the.m_pAchievements != nullptr) {
        the.m_pAchievements->updatePartyMingleGoal();
        the.m_pAchievements->updateBestPartyGoal();
    }
}

bool StateUtil::attemptToMakeCharacterTalkInParty(dslib::Object* character)
{
    if (partyStateFor(character) == nullptr) {
        return false;
    }
    const dslib::CarvSound* sound = theDSLib.m_pCarvSound;
    // A voice-over in progress blocks a new line, so the two do not overlap.
    if (sound != nullptr && sound->isVOPlaying()) {
        return false;
    }
    // The two low bits are both zero for one draw in four, and those draws give up before any
    // class check.
    if ((std::rand() & 3) == 0) {
        return false;
    }
    if (CVActor* actor = asActor(character)) {
        // A character without party lines has nothing to say, so it laughs or dances instead of
        // speaking a line that does not exist.
        const unsigned count = actor->getPartyLineCount();
        if (count == 0) {
            return false;
        }
        const auto line = static_cast<unsigned>(dslib::Math::rand(count));
        actor->say(partyLineKey(actor->getName(), line), CVActor::STATE_TALK, 0);
        return true;
    }
    if (OrletComposite* composite = asComposite(character)) {
        const auto line = static_cast<unsigned>(dslib::Math::rand(2));
        composite->setVOKey(partyLineKey(composite->getName(), line));
        // The key is set before the state change that starts the talk.
        composite->setState(OrletComposite::OC_IDLE_TO_TALK);
        return true;
    }
    // Any other object has no lines either.
    return false;
}

void StateUtil::triggerAncillaryCharacterAnimInParty(dslib::Object* character)
{
    if (partyStateFor(character) == nullptr) {
        return;
    }
    // The low bit of one draw picks laugh or dance with even odds.
    const bool laugh = (std::rand() & 1) != 0;
    if (CVActor* actor = asActor(character)) {
        actor->setState(laugh ? CVActor::STATE_LAUGH : CVActor::STATE_DANCE);
    } else if (OrletComposite* composite = asComposite(character)) {
        composite->setState(laugh ? OrletComposite::OC_LAUGH : OrletComposite::OC_DANCE);
    }
}

}  // namespace game
