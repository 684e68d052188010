/*
 * Intro page of the dress-up minigame. The constructor treats the run as a first play only when
 * neither the save nor the player records one, then builds a four-state machine that update drives
 * before the base page update. The machine waits for the game to go idle, then plays either the
 * long first-play line or one random greeting, and waits for the speech to end. In its advance
 * state it queues a delay and the base page's advance callback, which moves on to step 1.
 */
#include "game/dressup/OrletDressUpIntro.h"

#include <cstdlib>

#include "dslib/scene/BaseGame.h"
#include "dslib/sound/CarvSound.h"
#include "game/cutscenes/Cutscene.h"
#include "game/cutscenes/CutsceneCharacter.h"
#include "game/dressup/OrletDressUpGame.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"

namespace game {

dslib::GenericMenuID const OrletDressUpIntro::ID = dslib::GenericMenu::getTypeIDByName("OrletDressUpIntro");

namespace {
constexpr int kLineDelay = 20;
constexpr int kAdvanceDelay = 30;
}  // namespace

OrletDressUpIntro::OrletDressUpIntro(OrletDressUpGame* hub, unsigned id)
    : MinigameIntroPage("OrletDressUp_Color_Intro", hub, id)
{
    // Without a minigame hub, the type defaults to DRESS_UP.
    const MinigamesEnum::GameType type =
        getMinigameHub() != nullptr ? getMinigameHub()->getGameType() : MinigamesEnum::DRESS_UP;
    const bool played = the.m_pSave != nullptr && the.m_pSave->getHasPlayed(type);
    const bool htpPlayed = the.m_pPlayer != nullptr && the.m_pPlayer->hasHTPPlayed(type);
    m_firstPlay = !played && !htpPlayed;
    initOrletDressUpIntroStateMachine(this);
}

OrletDressUpIntro::~OrletDressUpIntro() = default;

void OrletDressUpIntro::update()
{
    if (m_machine) {
        m_machine->update();
    }
    MinigamePage::update();
}

void OrletDressUpIntro::initOrletDressUpIntroStateMachine(OrletDressUpIntro* page)
{
    if (page == nullptr) {
        return;
    }
    using Op = ssmachine::StateOp;
    ssmachine::AllowedTransitionMap allowed{
        {STATE_WAIT_FOR_SCREEN, {STATE_FIRST_PLAY, STATE_GREETING}},
        {STATE_FIRST_PLAY, {STATE_ADVANCE}},
        {STATE_GREETING, {STATE_ADVANCE}},
        {STATE_ADVANCE, {}},
    };
    ssmachine::StateOpMap ops{
        {STATE_WAIT_FOR_SCREEN, Op(page, &OrletDressUpIntro::handleInactiveState)},
        {STATE_FIRST_PLAY, Op(page, &OrletDressUpIntro::handleIntroProceedings)},
        {STATE_GREETING, Op(page, &OrletDressUpIntro::handleIntroProceedings)},
        {STATE_ADVANCE, Op(page, &OrletDressUpIntro::doNothing)},
    };
    // WAIT_FOR_SCREEN always proposes FIRST_PLAY; the decision handler swaps in GREETING when this
    // is not a first play.
    ssmachine::DefaultNextStateMap next{
        {STATE_WAIT_FOR_SCREEN, STATE_FIRST_PLAY},
        {STATE_FIRST_PLAY, STATE_ADVANCE},
        {STATE_GREETING, STATE_ADVANCE},
    };
    auto* machine = new ssmachine::SimpleStateMachine(
        allowed, ops, next, ssmachine::DecisionDelegate(page, &OrletDressUpIntro::stateTransDecisionHandler),
        ssmachine::TransitionDelegate(page, &OrletDressUpIntro::stateTransitionHandler), STATE_WAIT_FOR_SCREEN);
    page->m_machine = dslib::Ref<ssmachine::SimpleStateMachine>(machine);
    machine->m_name = "OrletDressUpIntro";
    machine->setState(STATE_WAIT_FOR_SCREEN, ssmachine::ER_NORMAL);
}

ssmachine::StateStatusId OrletDressUpIntro::handleInactiveState()
{
    const dslib::BaseGame* game = the.m_pGame;
    return game == nullptr || game->m_phase == dslib::BaseGame::PHASE_IDLE ? ssmachine::SS_DONE
                                                                             : ssmachine::SS_RUNNING;
}

// Finishes when neither a voice-over nor the sequencer is playing. With no character to speak,
// that can be at once.
ssmachine::StateStatusId OrletDressUpIntro::handleIntroProceedings()
{
    const bool speaking = the.m_pCarvSound != nullptr && the.m_pCarvSound->isVOPlaying();
    const bool queued = the.m_pCutscene != nullptr && the.m_pCutscene->isPlaying();
    return speaking || queued ? ssmachine::SS_RUNNING : ssmachine::SS_DONE;
}

unsigned OrletDressUpIntro::stateTransDecisionHandler(unsigned next)
{
    if (next == STATE_FIRST_PLAY) {
        return m_firstPlay ? STATE_FIRST_PLAY : STATE_GREETING;
    }
    return next;
}

ssmachine::TransResult OrletDressUpIntro::stateTransitionHandler(unsigned state)
{
    // A null character skips the line, and the state then ends as soon as nothing else plays.
    cscharacter::CutsceneCharacter* character = getSceneCharacter();
    switch (state) {
    case STATE_WAIT_FOR_SCREEN:
        break;
    case STATE_FIRST_PLAY:
        if (character != nullptr) {
            character->say(ORLET_FIRST_PLAY_INTRO_SOUND_FILE, cscharacter::CutsceneCharacter::STATE_TALK_IN, ics::WAIT,
                           kLineDelay);
        }
        break;
    case STATE_GREETING:
        // From here on a touch cuts the intro short; the first-play introduction is always heard whole.
        setTouchAdvances(true);
        if (character != nullptr) {
            // The rand() remainder picks one of the five greeting names.
            character->say(ORLET_SUBSEQUENT_PLAY_INTRO_SOUND_FILES[static_cast<unsigned>(std::rand()) % 5],
                           cscharacter::CutsceneCharacter::STATE_TALK_IN, ics::WAIT, kLineDelay);
        }
        break;
    case STATE_ADVANCE:
        // ADVANCE's operation never finishes, so only this queued callback moves the page on.
        // Without a sequencer the page stays here.
        if (ics::Cutscene* sequencer = the.m_pCutscene) {
            sequencer->delay(kAdvanceDelay);
            sequencer->callback(&MinigameIntroPage::triggerAdvanceToNextStepCB, static_cast<MinigameIntroPage*>(this),
                                nullptr);
        }
        break;
    default:
        // Unknown states are refused.
        return ssmachine::TR_FAILED;
    }
    return ssmachine::TR_OK;
}

}  // namespace game
