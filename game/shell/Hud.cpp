/*
 * Runs the shared HUD of the scrolling rooms: the constructor looks up the five buttons by id and
 * hangs a hidden, looping highlight on the confirm button. Each update plays the hint sound and
 * reports the hint when the player touches the hint key. In the home room it also counts idle
 * updates toward the narrated panning tutorial, which runs on the global cutscene sequencer
 * through the two static callbacks. A fresh touch on either pan arrow restarts the count and cuts
 * a running tutorial short. Every button and global pointer may be null; each helper then does
 * nothing.
 */
#include "game/shell/Hud.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/ClassId.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/ui/Component.h"
#include "dslib/ui/NewButton.h"
#include "game/cutscenes/Cutscene.h"
#include "game/shell/AchievementsInterface.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/states/HomeState.h"
#include "game/util/SoundUtil.h"

namespace game {

namespace {

char const* const CONFIRM_HIGHLIGHT = "minigames/RibbonRoundup/RibbonFlash";
char const* const LEFT_ARROW_ANIM = "homescreen/HUD/leftArrowAnim";
char const* const RIGHT_ARROW_ANIM = "homescreen/HUD/rightArrowAnim";
char const* const LEFT_ARROW_UP = "homescreen/HUD/leftArrow_up";
char const* const RIGHT_ARROW_UP = "homescreen/HUD/rightArrow_up";
char const* const LEFT_ARROW_DOWN = "homescreen/HUD/leftArrow_down";
char const* const RIGHT_ARROW_DOWN = "homescreen/HUD/rightArrow_down";

// Passed to the badge tracker each time a hint is played.
constexpr achievements::TrackEventId kHintTrackEvent = 31;
// Puts the top screen's panel above content of lower priority.
constexpr int kTopPanelPriority = 150;
// Delay given to each tutorial line after it waits.
constexpr int kTutorialLineDelay = 20;

// Yields an empty resource reference when no resource manager exists yet, so building a HUD never
// dereferences null.
dslib::ResourceRef<dslib::ResourceData, 0> safeResource(char const* name)
{
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    return manager != nullptr ? manager->get(name) : dslib::ResourceRef<dslib::ResourceData, 0>();
}

// False when there is no game or no current state.
bool isHomeStateCurrent()
{
    dslib::GameState* state = the.m_pGame != nullptr ? the.m_pGame->getCurrentState() : nullptr;
    return state != nullptr && state->getId() == HomeState::ID;
}

bool isShown(dslib::Object const* object)
{
    return object != nullptr && (object->getFlags() & dslib::Object::FLAG_VISIBLE) != 0;
}

// Touching now, and neither before nor dragging.
bool isFreshlyTouched(dslib::Object const* object)
{
    return object != nullptr && (object->getFlags() & 0x780u) == dslib::Object::FLAG_TOUCHING;
}

// The resource is set on the arrow's sprite each time; only the tutorial animations loop, while
// the up and down frames stay still.
void showArrow(dslib::NewButton* arrow, char const* resource, bool loop)
{
    dslib::NewSpriteObject* sprite = arrow != nullptr ? arrow->getSprite() : nullptr;
    if (sprite == nullptr) {
        return;
    }
    sprite->setResource(resource, true);
    if (loop) {
        sprite->playAnim(true, false);
    }
}

void enable(dslib::NewButton* button, bool enabled)
{
    if (button != nullptr) {
        button->setEnabled(enabled);
    }
}

}  // namespace

dslib::GenericMenuID const Hud::ID = dslib::GenericMenu::getTypeIDByName("Hud");
bool Hud::ms_hasPanningTutorialPlayed = false;

Hud::Hud(std::string const& menuName)
    : dslib::GenericMenu(menuName),
      m_backButton(findButton(BUTTON_BACK)),
      m_confirmButton(findButton(BUTTON_CONFIRM)),
      m_panLeftButton(findButton(BUTTON_PAN_LEFT)),
      m_panRightButton(findButton(BUTTON_PAN_RIGHT)),
      m_hintButton(findButton(BUTTON_HINT)),
      m_confirmHighlight(safeResource(CONFIRM_HIGHLIGHT), dslib::NewSpriteObject::TYPE_BILLBOARD, true)
{
    // The panel is looked up by class, so a menu whose top screen has no panel keeps its default
    // priority.
    dslib::Component* topPanel = nullptr;
    getScreenAs(TOP_SCREEN, dslib::CLASS_PANEL, topPanel);
    if (topPanel != nullptr) {
        topPanel->setPriority(kTopPanelPriority);
    }
    // Hidden but animating, so the highlight's frame keeps advancing while it stays unseen.
    m_confirmHighlight.setVisible(false);
    m_confirmHighlight.playAnim(true, false);
    if (m_confirmButton != nullptr) {
        m_confirmButton->add(&m_confirmHighlight);
    }
}

// The highlight, a member, leaves the confirm button by itself before the menu releases the button.
Hud::~Hud() = default;

// The cast rejects an object of that name that is not a button, which then counts as missing.
dslib::NewButton* Hud::findButton(unsigned id) const
{
    return dynamic_cast<dslib::NewButton*>(getObject(getButtonName(id)));
}

void Hud::setHudVisible(bool visible) { setVisible(BOTH_SCREENS, visible); }

void Hud::setBackButtonEnabled(bool enabled) { enable(m_backButton, enabled); }

void Hud::setConfirmButtonEnabled(bool enabled) { enable(m_confirmButton, enabled); }

void Hud::setMovementButtonsEnabled(bool enabled)
{
    enable(m_panLeftButton, enabled);
    enable(m_panRightButton, enabled);
}

void Hud::setHintButtonEnabled(bool enabled)
{
    m_isHintEnabled = enabled;
    enable(m_hintButton, enabled);
}

// Without a hint button, the last value passed to setHintButtonEnabled stands in; with one, the
// button's own enabled flag wins.
bool Hud::isHintButtonEnabled() const
{
    if (m_hintButton == nullptr) {
        return m_isHintEnabled;
    }
    return (m_hintButton->getFlags() & dslib::Object::FLAG_ENABLED) != 0;
}

void Hud::setHintButtonVisible(bool visible)
{
    if (m_hintButton != nullptr) {
        m_hintButton->setVisible(visible);
    }
}

bool Hud::isWithin(dslib::Object const* object, dslib::basic_sVector<int> const& position)
{
    if (object == nullptr) {
        return false;
    }
    dslib::basic_sBox<int> const box = object->getAbsBoundingBox();
    // Each coordinate is shifted right by 12 to drop the fraction before comparing, so a point
    // anywhere in a bounding pixel counts. Example: x = 22528 (5.5 px) against minX = 20480 (5.0
    // px) gives 5 >= 5, which is inside.
    auto inside = [](int value, int lo, int hi) { return (value >> 12) >= (lo >> 12) && (value >> 12) <= (hi >> 12); };
    return inside(position.x, box.minX, box.maxX) && inside(position.y, box.minY, box.maxY) &&
           inside(position.z, box.minZ, box.maxZ);
}

// The hint and back buttons are not counted here, so touches on them still reach the room.
bool Hud::hasControlAt(dslib::basic_sVector<int> const& position)
{
    return isWithin(m_confirmButton, position) || isWithin(m_panLeftButton, position) ||
           isWithin(m_panRightButton, position);
}

void Hud::update()
{
    dslib::GenericMenu::update();
    // Checked before the home-room test, so the hint works in every room using this HUD.
    if (the.m_pPlayer != nullptr && the.m_pPlayer->isHintButtonTouched() && isHintButtonEnabled()) {
        SoundUtil::playHintSFX();
        if (the.m_pAchievements != nullptr) {
            the.m_pAchievements->trackEvent(kHintTrackEvent);
        }
    }
    // The arrows are required of every HUD menu; one missing means no tutorial rather than a crash.
    if (!isHomeStateCurrent() || !isShown(m_panLeftButton) || !isShown(m_panRightButton)) {
        return;
    }
    // The pre-increment fires on the 720th qualifying update. The count then restarts, so the
    // tutorial is queued again after each further 720 idle updates; this path does not consult
    // ms_hasPanningTutorialPlayed.
    if (++m_idleFrames == kPanningIdleUpdates) {
        playPanningTutorial();
        m_idleFrames = 0;
        // Skipping the touch check here keeps a touch in the same update from cancelling the
        // tutorial just queued.
        return;
    }
    // The right arrow is read only when the left is not freshly touched, so the left wins if both
    // are.
    bool const leftTouched = isFreshlyTouched(m_panLeftButton);
    if (!leftTouched && !isFreshlyTouched(m_panRightButton)) {
        return;
    }
    // Cutting the tutorial short drops its queued steps, so the arrows are reset here by hand and
    // the touched one is shown pressed.
    if (m_isPanningTutorialRunning) {
        if (the.m_pCutscene != nullptr) {
            the.m_pCutscene->terminate();
        }
        if (theDSLib.m_pCarvSound != nullptr) {
            theDSLib.m_pCarvSound->stopVO();
        }
        setMovementButtonsUp(this);
        if (leftTouched) {
            showArrow(m_panLeftButton, LEFT_ARROW_DOWN, false);
        } else {
            showArrow(m_panRightButton, RIGHT_ARROW_DOWN, false);
        }
    }
    // Any fresh arrow touch restarts the idle count, whether or not a tutorial was running.
    m_idleFrames = 0;
}

void Hud::playPanningTutorial()
{
    // The flag is set even with no sequencer; then only a fresh arrow touch, through
    // setMovementButtonsUp, clears it.
    m_isPanningTutorialRunning = true;
    if (ics::Cutscene* cutscene = the.m_pCutscene) {
        // Steps run in queue order: arrows animate, two narrated lines each wait, then the arrows
        // return to rest and the running flag clears.
        cutscene->callback(animateMovementButtons, this, nullptr);
        // Outside the home room the party narration replaces the first line; the second line is
        // the same in both.
        cutscene->dialog(isHomeStateCurrent() ? "HOME_NA_ARROWINST1" : "PARTY_NARR_MOVEDIRECTION", ics::WAIT,
                         kTutorialLineDelay);
        cutscene->dialog("HOME_NA_ARROWINST2", ics::WAIT, kTutorialLineDelay);
        cutscene->callback(setMovementButtonsUp, this, nullptr);
    }
    ms_hasPanningTutorialPlayed = true;
}

// Given as a sequencer callback with the HUD as its untyped argument, so the pointer must be a
// live Hud.
void Hud::setMovementButtonsUp(void* hud)
{
    if (hud == nullptr) {
        return;
    }
    Hud* self = static_cast<Hud*>(hud);
    showArrow(self->m_panLeftButton, LEFT_ARROW_UP, false);
    showArrow(self->m_panRightButton, RIGHT_ARROW_UP, false);
    self->m_isPanningTutorialRunning = false;
}

void Hud::animateMovementButtons(void* hud)
{
    if (hud == nullptr) {
        return;
    }
    Hud* self = static_cast<Hud*>(hud);
    showArrow(self->m_panLeftButton, LEFT_ARROW_ANIM, true);
    showArrow(self->m_panRightButton, RIGHT_ARROW_ANIM, true);
}

}  // namespace game
