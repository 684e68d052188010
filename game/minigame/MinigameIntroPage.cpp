/*
 * Implements two page bases. The intro page switches the hub to the menu its subclass names as the
 * next step, at most once, either on a fresh touch outside the back button or when a scripted step
 * calls the static callback. The result page ends the minigame as completed, either at once on a
 * confirm press or, through exitResult, when the sequencer reaches the queued exit step.
 */
#include "game/minigame/MinigameIntroPage.h"

#include "dslib/scene/Object.h"
#include "game/minigame/MinigameMenuHub.h"
#include "game/minigame/PixelBox.h"

namespace game {

dslib::GenericMenuID const MinigameIntroPage::ID = dslib::GenericMenu::getTypeIDByName("game::MinigameIntroPage");
dslib::GenericMenuID const MinigameResultPage::ID = dslib::GenericMenu::getTypeIDByName("game::MinigameResultPage");

// A single step that begins a new major cutscene, speaks no line and queues exitResultCallback
// with the page, so exitResult ends the minigame only once the sequencer reaches it.
MinigameCutsceneData const MinigameResultPage::s_Exit = {
    0, nullptr, nullptr, 0, 0, &MinigameResultPage::exitResultCallback, nullptr, ics::WAIT, 20,
};

MinigameIntroPage::MinigameIntroPage(std::string const& menuName, dslib::BaseMenuHub* hub, unsigned menuId)
    : MinigamePage(menuName, hub, menuId, true, PAGE_INTRO), m_pBackButton(getObject(getButtonName(BUTTON_BACK)))
{
}

MinigameIntroPage::~MinigameIntroPage() = default;

void MinigameIntroPage::actOnInput(dslib::Event<dslib::InputEvent> const& event)
{
    if (!m_touchAdvances || m_advanced != 0 || event.data == nullptr) {
        return;
    }
    dslib::InputEvent const& input = *event.data;
    // Only a touch that begins now: a finger held from before, or a press that began on the back
    // button and slid off it, is no skip.
    if (!input.touching || input.lastTouching) {
        return;
    }
    if (m_pBackButton != nullptr && isWithinBoxPixels(m_pBackButton->getAbsBoundingBox(), input.getTouchPos())) {
        return;
    }
    // A skip cuts the running cutscene, voice and talk animation short before the menu changes.
    terminateCutscene();
    advanceToNextStep();
}

void MinigameIntroPage::advanceToNextStep()
{
    // The flag makes a touch and a scripted callback that both arrive cause only one menu change;
    // nothing here clears it.
    if (m_advanced != 0) {
        return;
    }
    m_advanced = 1;
    if (dslib::BaseMenuHub* hub = getHub()) {
        hub->changeToMenu(getNextGameStepId());
    }
}

// Fits the void* callback slot of a scripted step, since playCSHelper passes the page itself as
// the argument.
void MinigameIntroPage::triggerAdvanceToNextStepCB(void* page)
{
    if (page != nullptr) {
        static_cast<MinigameIntroPage*>(page)->advanceToNextStep();
    }
}

MinigameResultPage::MinigameResultPage(std::string const& menuName, dslib::BaseMenuHub* hub, unsigned menuId)
    : MinigamePage(menuName, hub, menuId, true, PAGE_RESULT)
{
}

MinigameResultPage::~MinigameResultPage() = default;

void MinigameResultPage::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    if (state == dslib::ButtonState::DOWN && id == BUTTON_CONFIRM) {
        exitResultCallback(this);
    }
}

void MinigameResultPage::exitResult()
{
    playCutscene(&s_Exit, 1);
}

void MinigameResultPage::exitResultCallback(void* page)
{
    auto* result = static_cast<MinigameResultPage*>(page);
    if (result != nullptr && result->getMinigameHub() != nullptr) {
        result->getMinigameHub()->exitMinigame(MinigameMenuHub::EXIT_COMPLETED, OrletEvents::NO_EVENT);
    }
}

}  // namespace game
