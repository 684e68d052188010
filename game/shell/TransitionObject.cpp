/*
 * Wraps one scrolling area button on the top screen and listens to that button's own events. A
 * press stops any running cutscene and the voice-over, keeps the pressed look, plays the select
 * sound and records the area. When a cutscene exists, it is begun again, given the area's
 * announcement and then a callback that notes the touch in the save and switches the game state.
 * wasTouched reports a press once, and setActive switches touchability and the idle animation.
 */
#include "game/shell/TransitionObject.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/sound/CarvSound.h"
#include "game/util/WrapAreaSpriteObject.h"
#include "game/cutscenes/Cutscene.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/util/SoundUtil.h"
#include "game/util/StateUtil.h"

namespace game {

namespace {

// Maps an area to its narrator line key; areas without a line get null, so announceMinigame then
// speaks nothing.
char const* announcement(unsigned area)
{
    switch (area) {
    case 0:
        return "FPM_RIBBONROUNDUP";
    case 1:
        return "FPM_BUTTERFLYBOWS";
    case 2:
        return "FPM_ORLETDRESSINGROOM";
    case TransitionObject::AREA_BOW_DESIGNER:
        return "FPM_BOWDESIGNER";
    case TransitionObject::AREA_PARTY:
        return "HOME_NA_PARTYROOM";
    default:
        return nullptr;
    }
}

// Null while the screens are not built, in which case the constructor leaves the button
// unattached.
dslib::Object* topScreenRoot()
{
    return theDSLib.m_pScreens != nullptr ? theDSLib.m_pScreens->m_topScreen : nullptr;
}

}  // namespace

TransitionObject::TransitionObject(unsigned areaId, std::string resourceName, dslib::basic_sVector<int> position,
                                   unsigned cameraIndex, int priority)
    : m_button(areaId, resourceName, true)
{
    m_button.setCameraIndices(static_cast<int>(cameraIndex), static_cast<int>(cameraIndex));
    m_button.setPriority(priority);
    m_button.setPosition(position);
    if (dslib::Object* root = topScreenRoot()) {
        root->add(&m_button);
    }
    // Subscribing to its own member button is what makes receive see that button's presses.
    m_button.subscribe(this);
    // Starts the sprite the same way setActive(true) does.
    if (WrapAreaSpriteObject* sprite = m_button.getSprite()) {
        sprite->playAnim(true, false);
    }
}

// The button, a member, leaves the screen root and drops this listener as it goes.
TransitionObject::~TransitionObject() = default;

void TransitionObject::receive(dslib::Event<dslib::ButtonEvent> const& event)
{
    dslib::ButtonEvent const& button = *event.data;
    // Only the DOWN state counts, and only for this button's id; other states and other buttons'
    // events are ignored.
    if (button.state != dslib::ButtonState::DOWN || button.id != m_button.getId()) {
        return;
    }
    ics::Cutscene* cutscene = the.m_pCutscene;
    if (cutscene != nullptr) {
        // The running sequence and voice-over stop first, so the announcement queued below is not
        // held behind them.
        cutscene->terminate();
    }
    if (theDSLib.m_pCarvSound != nullptr) {
        theDSLib.m_pCarvSound->stopVO();
    }
    // The button stays shown pressed until the state changes.
    m_button.mapStateToAnim(dslib::ButtonState::UP, "_down", false, false);
    SoundUtil::playSelectSFX();
    // After the check above, the event id equals the button's id.
    m_areaId = button.id;
    m_wasTouched = true;
    // Without a cutscene the press is only recorded, and no state change happens here.
    if (cutscene != nullptr) {
        cutscene->begin();
        announceMinigame(m_areaId);
        // Queued after the waiting announcement; it receives this object as its data, so the
        // object must still exist when the callback runs.
        cutscene->callback(setMinigameStateCB, this, nullptr);
    }
}

// Reads and clears the flag, so two calls after one press return true and then false.
bool TransitionObject::wasTouched()
{
    bool const touched = m_wasTouched;
    m_wasTouched = false;
    return touched;
}

void TransitionObject::setActive(bool active)
{
    WrapAreaSpriteObject* sprite = m_button.getSprite();
    if (active) {
        m_button.raiseFlags(dslib::Object::FLAG_TOUCHABLE);
        if (sprite != nullptr) {
            sprite->playAnim(true, false);
        }
    } else {
        // Inactive lowers the whole touch mask rather than just the touchable flag, and stops the
        // sprite on frame 0 by clearing its animation flags.
        m_button.lowerFlags(dslib::Object::FLAG_TOUCH_MASK);
        if (sprite != nullptr) {
            sprite->setAnimationFlags(0);
            sprite->showFrame(0);
        }
    }
}

void TransitionObject::announceMinigame(unsigned area) const
{
    char const* key = announcement(area);
    if (key != nullptr && the.m_pCutscene != nullptr) {
        the.m_pCutscene->dialog(key, ics::WAIT, 0);
    }
}

// With no save, the count reads 0 and nothing is noted. The count is read before the touch is
// noted.
void TransitionObject::setMinigameStateCB(void* data)
{
    if (data == nullptr) {
        return;
    }
    uint32_t const area = static_cast<TransitionObject*>(data)->m_areaId;
    unsigned const served = the.m_pSave != nullptr ? the.m_pSave->getNumCustomersServed() : 0;
    if (the.m_pSave != nullptr) {
        the.m_pSave->noteTouchedHomeAreaButton(static_cast<int>(area));
    }
    switch (area) {
    case AREA_BOW_DESIGNER:
        // Up to kPartyCustomers served (3 or fewer), the bow designer leads to the order talk; at
        // 4 or more this press changes no state.
        if (served <= kPartyCustomers) {
            StateUtil::gotoStoryBowOrderTalk();
        }
        break;
    case AREA_PARTY:
        // For example, 4 served goes to the party, while 3 served goes to the party decoration.
        if (served > kPartyCustomers) {
            StateUtil::gotoParty();
        } else {
            StateUtil::gotoPartyDeco();
        }
        break;
    default:
        // Any other area id is passed on as the minigame type, with 0 as the second argument.
        StateUtil::gotoMinigame(area, 0);
        break;
    }
}

}  // namespace game
