/*
 * Fills three rows with ready-made special outfits, lets the player scroll the rows to mix items,
 * and on confirm saves the item worn in each row and leaves the minigame. A state machine built at
 * construction drives the page. It waits until the game reaches its idle phase, then runs
 * composition, where scrolling is updated. Next it saves and schedules the exit, then idles. The
 * decision handler queues the intro or outro narration before a state is entered. The transition
 * handler sets the confirm button and whether the machine can be interrupted. Releasing the
 * confirm button during composition ends that state, and the default next state is the save.
 */
#include "game/dressup/OrletDressUpMakeOutfit.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "dslib/core/Utils.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/ui/NewButton.h"
#include "game/cutscenes/Cutscene.h"
#include "game/dressup/DressupDefs.h"
#include "game/dressup/OrletDressUpGame.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/shell/Trinklet.h"

namespace game {

dslib::GenericMenuID const OrletDressUpMakeOutfit::ID = dslib::GenericMenu::getTypeIDByName("OrletDressUpMakeOutfit");

namespace {

using Self = OrletDressUpMakeOutfit;

// Passed as the delay argument of every narration line queued by the decision handler.
constexpr int kLineDelay = 20;
// Delay queued on the sequencer ahead of the exit callback, after any outro line already queued.
constexpr int kExitDelay = 60;
// Both the number of outfits requested and the modulus that picks the bonus position, so k is 0, 1
// or 2.
constexpr unsigned kOutfitCount = 3;

// Only the name's characters are lowered before the comparison, so a tag containing uppercase
// letters never matches. A name shorter than the tag is rejected before any character is read.
bool startsWithSpecialTag(std::string const& name)
{
    const std::string tag = odgdefs::SPECIAL_OUTFIT_TAG;
    if (name.size() < tag.size()) {
        return false;
    }
    for (size_t i = 0; i < tag.size(); ++i) {
        if (dslib::asciiToLower(name[i]) != tag[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

void fillOrletOutfitItem(odgdefs::ItemInfo const* item, save::OutfitItemData& out)
{
    if (item == nullptr) {
        return;
    }
    out.category = static_cast<int32_t>(item->category);
    out.color = static_cast<int32_t>(item->color);
    // The name ends in the item's variant digit; an empty name has no last character to read.
    const char last = item->name.empty() ? '\0' : item->name.back();
    // Worked examples: "shirt3" gives 3. "shirt" and "shirt0" both give 0, which is stored as 1,
    // so the saved variant is never 0.
    const int variant = last >= '0' && last <= '9' ? last - '0' : 0;
    out.variant = static_cast<uint8_t>(variant == 0 ? 1 : variant);
    out.special = startsWithSpecialTag(item->name) ? 1 : 0;
}

OrletDressUpMakeOutfit::OrletDressUpMakeOutfit(OrletDressUpGame* hub, unsigned pageId)
    : ClothingRowsPage("OrletDressUp_CustomOutfit", hub, pageId, PAGE_EXTRA)
{
    // The buttons are looked up before the machine is built because its transition handler and the
    // button handler enable and disable them.
    m_confirmButton = findNewButton(*this, "buttonConfirm");
    m_backButton = findNewButton(*this, "buttonBack");
    loadOptionData();
    initCustomizeOutfitStateMachine(this);
}

OrletDressUpMakeOutfit::~OrletDressUpMakeOutfit() = default;

void OrletDressUpMakeOutfit::loadOptionData()
{
    OrletDressUpGame* game = getDressUpHub();
    // Without a hub or an item manager the rows are neither filled nor laid out.
    if (game == nullptr || !game->m_itemManager) {
        return;
    }
    const dslib::Ref<odgdefs::ItemManager> catalogue = game->m_itemManager;
    catalogue->fillSpecialOutfitRequest(kOutfitCount, odgdefs::BOOL_TRUE, m_rowItems);
    if (Trinklet::isActivated(BONUS_TRINKLET)) {
        odgdefs::ItemRows bonus;
        catalogue->fillOutfitRequest(odgdefs::REQUEST_SPECIAL_ITEMS, BONUS_OUTFIT_VARIANT, odgdefs::COLOR_NONE, bonus);
        // The same outfit position in every row becomes the bonus outfit.
        const unsigned k = static_cast<unsigned>(std::rand()) % kOutfitCount;
        // The bonus list may have fewer rows than the page. Any row that is missing, empty or
        // shorter than k keeps its original item.
        for (unsigned row = 0; row < ROW_COUNT && row < bonus.size(); ++row) {
            if (k < m_rowItems[row].size() && !bonus[row].empty()) {
                std::swap(m_rowItems[row][k], bonus[row].front());
            }
        }
    }
    // Every row is laid out, whether or not the bonus swap happened.
    for (unsigned row = 0; row < ROW_COUNT; ++row) {
        layOutRow(row, true);
    }
}

void OrletDressUpMakeOutfit::update()
{
    MinigamePage::update();
    if (m_machine) {
        const dslib::Ref<ssmachine::SimpleStateMachine> machine = m_machine;
        machine->update();
    }
}

void OrletDressUpMakeOutfit::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    // A press only records the hold. Any state other than down or up is ignored.
    if (state == dslib::ButtonState::DOWN) {
        m_buttonDown = true;
        return;
    }
    if (state != dslib::ButtonState::UP) {
        return;
    }
    // The rows come back when the button does, unless it confirmed the outfit.
    m_buttonDown = false;
    // Confirm works only during composition. It turns both buttons off and sets m_confirmed, which
    // stops scrolling for good. Ending the current state normally moves the machine to its default
    // next state, the save.
    if (id == BUTTON_CONFIRM && getCurState() == STATE_COMPOSITION) {
        resetInactivityCount();
        setButtonEnabled(m_confirmButton, odgdefs::BOOL_FALSE);
        setButtonEnabled(m_backButton, odgdefs::BOOL_FALSE);
        m_confirmed = true;
        const dslib::Ref<ssmachine::SimpleStateMachine> machine = m_machine;
        machine->exitCurState(ssmachine::ER_NORMAL);
    }
}

void OrletDressUpMakeOutfit::resetInactivityCount()
{
    MinigamePage::resetInactivityCount();
    // Any reset of the inactivity count also removes the confirm button's attract prompt.
    killConfirmButtonAttractPrompt();
}

bool OrletDressUpMakeOutfit::canScrollSprites() const
{
    return !m_buttonDown && !m_confirmed && ClothingRowsPage::canScrollSprites();
}

void OrletDressUpMakeOutfit::initCustomizeOutfitStateMachine(OrletDressUpMakeOutfit* page)
{
    if (page == nullptr) {
        return;
    }
    using Op = ssmachine::StateOp;
    // STATE_IDLE_END allows no further transition, so it is the terminal state. STATE_IDLE may go
    // back to composition or the save.
    ssmachine::AllowedTransitionMap allowed{
        {STATE_WAIT_FOR_SCREEN, {STATE_COMPOSITION}},
        {STATE_COMPOSITION, {STATE_SAVE_AND_LEAVE}},
        {STATE_SAVE_AND_LEAVE, {STATE_IDLE}},
        {STATE_IDLE, {STATE_IDLE_END, STATE_SAVE_AND_LEAVE, STATE_COMPOSITION}},
        {STATE_IDLE_END, {}},
    };
    ssmachine::StateOpMap ops{
        {STATE_WAIT_FOR_SCREEN, Op(page, &Self::handleInactiveState)},
        {STATE_COMPOSITION, Op(page, &Self::handleOutfitComposition)},
        {STATE_SAVE_AND_LEAVE, Op(page, &Self::handleResultsAndExit)},
        {STATE_IDLE, Op(page, &Self::doNothing)},
        {STATE_IDLE_END, Op(page, &Self::doNothing)},
    };
    // STATE_IDLE_END has no default successor.
    ssmachine::DefaultNextStateMap next{
        {STATE_WAIT_FOR_SCREEN, STATE_COMPOSITION},
        {STATE_COMPOSITION, STATE_SAVE_AND_LEAVE},
        {STATE_SAVE_AND_LEAVE, STATE_IDLE},
        {STATE_IDLE, STATE_IDLE_END},
    };
    auto* machine = new ssmachine::SimpleStateMachine(
        allowed, ops, next, ssmachine::DecisionDelegate(page, &Self::stateTransDecisionHandler),
        ssmachine::TransitionDelegate(page, &Self::stateTransitionHandler), STATE_WAIT_FOR_SCREEN);
    page->m_machine = dslib::Ref<ssmachine::SimpleStateMachine>(machine);
    machine->m_name = "ODMakeOutfit";
    // The starting state is set explicitly after the machine has been named and stored on the
    // page.
    machine->setState(STATE_WAIT_FOR_SCREEN, ssmachine::ER_NORMAL);
}

ssmachine::StateStatusId OrletDressUpMakeOutfit::handleInactiveState()
{
    const dslib::BaseGame* game = the.m_pGame;
    // Without a game the wait counts as done, so the page does not stay in this state.
    return game == nullptr || game->m_phase == dslib::BaseGame::PHASE_IDLE ? ssmachine::SS_DONE
                                                                             : ssmachine::SS_RUNNING;
}

ssmachine::StateStatusId OrletDressUpMakeOutfit::handleOutfitComposition()
{
    const bool speaking = the.m_pCarvSound != nullptr && the.m_pCarvSound->isVOPlaying();
    const bool queued = the.m_pCutscene != nullptr && the.m_pCutscene->isPlaying();
    // Scrolling pauses while a voice line or a cutscene plays, and the state keeps running either
    // way.
    if (!speaking && !queued) {
        updateScrollLogic(currentTouch());
    }
    return ssmachine::SS_RUNNING;
}

ssmachine::StateStatusId OrletDressUpMakeOutfit::handleResultsAndExit()
{
    // Value-initialised, so a row with no worn item keeps zeroed fields, because the fill function
    // returns early on null.
    save::OrletCustomOutfitData outfit{};
    for (unsigned row = 0; row < ROW_COUNT; ++row) {
        fillOrletOutfitItem(getItemInfoForCat(row, DISPLAY_WORN), outfit.items[row]);
    }
    if (the.m_pSave != nullptr) {
        the.m_pSave->setOrletOutfit(outfit);
    }
    if (ics::Cutscene* sequencer = the.m_pCutscene) {
        sequencer->delay(kExitDelay);
        sequencer->callback(&Self::triggerExitCB, this, nullptr);
    }
    return ssmachine::SS_DONE;
}

// Returns the state to enter, queuing narration on the way. An unknown value, for example 7, is
// redirected to composition.
unsigned OrletDressUpMakeOutfit::stateTransDecisionHandler(unsigned next)
{
    ics::Cutscene* sequencer = the.m_pCutscene;
    switch (next) {
    case STATE_COMPOSITION:
        initIdleSequenceDir();
        if (sequencer != nullptr) {
            sequencer->dialog(CUSTOMIZE_INTRO_SOUND_FILE, ics::WAIT, kLineDelay);
        }
        return next;
    case STATE_SAVE_AND_LEAVE:
        if (sequencer != nullptr) {
            sequencer->playSFX(CUSTOMIZE_FINAL_STING);
            // One of the five reaction lines, chosen at random.
            sequencer->dialog(CUSTOMIZE_OUTRO_SOUND_FILES[static_cast<unsigned>(std::rand()) % 5], ics::WAIT,
                              kLineDelay);
        }
        return next;
    case STATE_WAIT_FOR_SCREEN:
    case STATE_IDLE:
    case STATE_IDLE_END:
        return next;
    default:
        return STATE_COMPOSITION;
    }
}

ssmachine::TransResult OrletDressUpMakeOutfit::stateTransitionHandler(unsigned state)
{
    // Each transition starts with confirm visible and disabled. Only the wait and composition
    // states enable it, and only composition and idle allow interruption. STATE_IDLE_END or an
    // unknown state fails the transition.
    setButtonEnabled(m_confirmButton, odgdefs::BOOL_FALSE);
    setButtonVisible(m_confirmButton, odgdefs::BOOL_TRUE);
    uint32_t interruptible = 0;
    switch (state) {
    case STATE_WAIT_FOR_SCREEN:
        setButtonEnabled(m_confirmButton, odgdefs::BOOL_TRUE);
        break;
    case STATE_COMPOSITION:
        setButtonEnabled(m_confirmButton, odgdefs::BOOL_TRUE);
        interruptible = 1;
        break;
    case STATE_SAVE_AND_LEAVE:
        break;
    case STATE_IDLE:
        interruptible = 1;
        break;
    default:
        return ssmachine::TR_FAILED;
    }
    if (m_machine) {
        m_machine->m_isInterruptible = interruptible;
    }
    return ssmachine::TR_OK;
}

// Static so the sequencer can call it with the page passed as a void pointer.
void OrletDressUpMakeOutfit::triggerExitCB(void* page)
{
    auto* self = static_cast<Self*>(page);
    if (self != nullptr && self->getMinigameHub() != nullptr) {
        self->getMinigameHub()->exitMinigame(MinigameMenuHub::EXIT_COMPLETED, OrletEvents::FROM_DRESS_UP);
    }
}

// Forces the machine into the save state from a callback, bypassing the confirm button.
void OrletDressUpMakeOutfit::triggerResultsEvalCB(void* page)
{
    auto* self = static_cast<Self*>(page);
    if (self != nullptr && self->m_machine) {
        const dslib::Ref<ssmachine::SimpleStateMachine> machine = self->m_machine;
        machine->setState(STATE_SAVE_AND_LEAVE, ssmachine::ER_NORMAL);
    }
}

}  // namespace game
