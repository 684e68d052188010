/*
 * Builds the assistant from layered sprite elements chosen by a saved outfit, turns a head piece
 * into a bow, and drives it with a named state machine. Each state's enter switches all elements
 * to that state's animation variant, plays its character sound and starts the animation; each
 * update polls animation end, voice-over or touch to move on. update advances the sprites, then
 * the bow, then the machine. Talk variants come from a shuffled bag of 1 to 3, each used once
 * before any repeats.
 */
#include "game/characters/OrletComposite.h"

#include <cstdlib>
#include <utility>

#include "dslib/input/InputEvent.h"
#include "dslib/scene/RootObject.h"
#include "game/characters/Bow.h"
#include "game/characters/GenericStateHandler.h"
#include "game/cutscenes/Cutscene.h"
#include "game/dressup/DressupDefs.h"
#include "game/shell/Globals.h"
#include "game/util/SoundUtil.h"
#include "game/util/StateUtil.h"
#include "game/util/WrapAreaSpriteObject.h"

namespace game {

namespace {

// Indexed by StateId: the machine knows states only by these names, so setState and
// getCurrentStateId depend on this order matching the ids.
const char* const ORLET_COMPOSITE_STATE_IDS[OrletComposite::OC_STATE_COUNT] = {
    "OC_IDLE", "OC_IDLE_TO_TALK", "OC_TALK", "OC_TALK_TO_IDLE", "OC_TIMEOUT", "OC_LAUGH", "OC_SURPRISE", "OC_DANCE",
};

// The talk suffix takes a variant number 1..3 after it.
const char* const OC_STATE_SUFFIXES[OrletComposite::OC_STATE_COUNT] = {
    "_Idle", "_Talk_In", "_Talk", "_Talk_Out", "_Timeout1", "_Laugh", "_Surprise", "_Dance",
};

// The character-state sound of each state (only laugh and surprise sound).
const unsigned kStateSoundIndex[OrletComposite::OC_STATE_COUNT] = {0, 5, 6, 7, 2, 8, 9, 10};

constexpr uint32_t kTalkVariants[] = {1, 2, 3};

constexpr const char* kHeadTag = "head";

bool isValidColor(int32_t color)
{
    return color >= 0 && color < odgdefs::COLOR_COUNT;
}

}  // namespace

OrletComposite::OrletComposite(save::OrletCustomOutfitData const& outfit)
    : CompositeSpriteObject(ORLET_COMPOSITE_BASE_PATH), m_machine(OC_MACHINE_NAME, fsm::StateMachine::TransitionCallback())
{
    raiseFlags(FLAG_TOUCHABLE);
    initComponents(outfit);
    // start enters idle, which switches the elements added by initComponents to their idle
    // variant, so the components must come first.
    initOrletCompositeStateMachine();
}

OrletComposite::~OrletComposite()
{
    m_bow.dereference();
}

bool OrletComposite::instanceOf(unsigned id) const
{
    return id == CLASS_ID || CompositeSpriteObject::instanceOf(id);
}

void OrletComposite::initComponents(save::OrletCustomOutfitData const& outfit)
{
    // An invalid outfit leaves the composite with no elements and no bow.
    if (!outfit.isOutfitValid()) {
        return;
    }
    for (save::OutfitItemData const& item : outfit.items) {
        // The validity check lets negative categories and colours through: such a piece is left out
        // rather than read outside the name tables.
        if (item.category < 0 || item.category >= odgdefs::ITEM_CAT_COUNT ||
            (item.special == 0 && !isValidColor(item.color))) {
            continue;
        }
        const std::string style = std::to_string(unsigned(item.variant));
        if (item.category == odgdefs::ITEM_CAT_HEAD) {
            // A coloured head piece gives ITEM_PATH_PREFIX + head/head_ + its colour tag + style;
            // a special one gives ITEM_PATH_PREFIX + head/ + SPECIAL_OUTFIT_TAG + head_ + style.
            std::string path = std::string(odgdefs::ITEM_PATH_PREFIX) + kHeadTag + "/";
            path += item.special != 0 ? std::string(odgdefs::SPECIAL_OUTFIT_TAG) + kHeadTag + "_"
                                      : std::string(kHeadTag) + "_" + odgdefs::COLOR_OUTFIT_TAGS[item.color];
            path += style;
            Ref<Bow> bow(new CompositeNpcBow(path));
            // With several head pieces, each builds a bow and only the last one stays in m_bow.
            m_bow = bow;
            bow->lowerFlags(FLAG_OWNED);
            bow->setCharacter(this);
            continue;
        }
        const std::string tag = item.special != 0 ? odgdefs::SPECIAL_OUTFIT_TAG : odgdefs::COLOR_OUTFIT_TAGS[item.color];
        util::CSElementDescr descr;
        // A style of 2, for example, gives the tag, then 2/, then the category prefix and a slash.
        descr.subDir = tag + style + "/" + odgdefs::ITEM_CAT_PREFIX[item.category] + "/";
        descr.resourceName = OC_NAME;
        // Every element starts on the idle variant, matching the state the machine starts in.
        descr.suffix = OC_STATE_SUFFIXES[OC_IDLE];
        addElement(descr);
    }
}

void OrletComposite::initOrletCompositeStateMachine()
{
    using Callback = fsm::State::Callback;
    struct Row {
        StateId id;
        void (OrletComposite::*enter)();
        void (OrletComposite::*update)();
        std::vector<StateId> targets;
    };
    const Row rows[] = {
        {OC_IDLE, &OrletComposite::enterIdle, &OrletComposite::updateIdle,
         {OC_TIMEOUT, OC_IDLE_TO_TALK, OC_LAUGH, OC_DANCE, OC_SURPRISE}},
        {OC_IDLE_TO_TALK, &OrletComposite::enterIdleToTalk, &OrletComposite::updateIdleToTalk, {OC_TALK}},
        {OC_TALK, &OrletComposite::enterTalk, &OrletComposite::updateTalk, {OC_TALK_TO_IDLE}},
        {OC_TALK_TO_IDLE, &OrletComposite::enterTalkToIdle, &OrletComposite::updateTalkToIdle, {OC_IDLE}},
        {OC_LAUGH, &OrletComposite::enterLaugh, &OrletComposite::updateLaugh, {OC_IDLE}},
        {OC_DANCE, &OrletComposite::enterDance, &OrletComposite::updateDance, {OC_IDLE}},
        {OC_SURPRISE, &OrletComposite::enterSurprise, &OrletComposite::updateSurprise, {OC_IDLE}},
        {OC_TIMEOUT, &OrletComposite::enterTimeout, &OrletComposite::updateTimeout,
         {OC_IDLE, OC_IDLE_TO_TALK, OC_DANCE}},
    };
    for (Row const& row : rows) {
        auto* state = new fsm::State(ORLET_COMPOSITE_STATE_IDS[row.id], Callback(this, row.enter),
                                     Callback(this, row.update), Callback());
        for (StateId target : row.targets) {
            state->addTransitionTo(ORLET_COMPOSITE_STATE_IDS[target], Callback());
        }
        // A null return is treated as the machine refusing the state, so it is freed here.
        if (m_machine.addState(state) == nullptr) {
            delete state;
        }
    }
    m_machine.validate();
    m_machine.start(ORLET_COMPOSITE_STATE_IDS[OC_IDLE]);
}

void OrletComposite::setState(unsigned id)
{
    if (id < OC_STATE_COUNT) {
        // Ids outside the table are ignored; any other change is checked against the transitions
        // declared in the rows.
        m_machine.setState(ORLET_COMPOSITE_STATE_IDS[id], fsm::CHECK_TRANSITION);
    }
}

unsigned OrletComposite::getCurrentStateId() const
{
    fsm::State const* current = m_machine.getCurrentState();
    for (unsigned id = 0; current != nullptr && id < OC_STATE_COUNT; ++id) {
        if (current->getName() == ORLET_COMPOSITE_STATE_IDS[id]) {
            return id;
        }
    }
    // OC_STATE_COUNT is returned when there is no current state or its name is outside the table.
    return OC_STATE_COUNT;
}

void OrletComposite::update()
{
    // The sprites and the bow advance before the machine, so a state's update sees this frame's
    // animation progress.
    CompositeSpriteObject::update();
    if (m_bow) {
        m_bow->update();
    }
    if (m_machine.getCurrentState() != nullptr) {
        m_machine.update();
    }
}

bool OrletComposite::checkTouching(dslib::InputEvent const& event, bool check) const
{
    // The touch is tested against the elements at the touch point as wrapped for this object's
    // camera.
    return WrapAreaSpriteObject::checkNewTouch(*this, event, check, [&] {
        return isPointOnElement(WrapAreaSpriteObject::wrappedTouchOf(getCameraIndex(), event));
    });
}

// ---- state entry and variants

void OrletComposite::handleCommonStateEntry(unsigned id)
{
    switchToVariant(id);
    if (id < OC_STATE_COUNT) {
        SoundUtil::playAssociatedStateSoundForCharacter(kStateSoundIndex[id], this);
    }
}

void OrletComposite::switchToVariant(unsigned id)
{
    if (id >= OC_STATE_COUNT) {
        return;
    }
    std::string suffix = OC_STATE_SUFFIXES[id];
    if (id == OC_TALK) {
        // Talk gets a drawn number, as in _Talk2, so each replay of talk may use a different
        // variant.
        suffix += std::to_string(getRandomTalkId());
    }
    switchElementsToVariant(suffix);
}

void OrletComposite::enterPlayingOnce(unsigned id)
{
    handleCommonStateEntry(id);
    // The animation plays once so that the state's update can see its end through isAnimPlaying.
    playAnim(util::CSElement::PLAY_ONCE, util::CSElement::PLAY_FORWARD);
}

void OrletComposite::onCompleteGoToIdle()
{
    // Every state that calls this declares idle as a target, so the checked change is one that the
    // rows allow.
    if (!isAnimPlaying()) {
        setState(OC_IDLE);
    }
}

void OrletComposite::updateInactiveFrameCount()
{
    // Adds RootObject::ms_frameTime on each call; updateIdle compares the total with
    // kTimeOutTicks.
    m_inactiveFrames += dslib::RootObject::ms_frameTime;
}

uint32_t OrletComposite::getRandomTalkId()
{
    if (m_talkIds.empty()) {
        setUpRandTalkAnimIdList();
    }
    // Draws from the back, so each of the three variants comes out once before the bag is
    // refilled.
    const uint32_t id = m_talkIds.back();
    m_talkIds.pop_back();
    return id;
}

void OrletComposite::setUpRandTalkAnimIdList()
{
    m_talkIds.assign(std::begin(kTalkVariants), std::end(kTalkVariants));
    for (size_t i = 1; i < m_talkIds.size(); ++i) {
        // Shuffles from the front: element i swaps with a random one in 0..i, so at i = 2 the
        // other index is rand() % 3.
        std::swap(m_talkIds[i], m_talkIds[static_cast<unsigned>(std::rand()) % (i + 1)]);
    }
}

// ---- states

void OrletComposite::enterIdle()
{
    // Each return to idle forgets the voice-over key, so a later talk starts a dialog only if the
    // key is set again in between.
    m_voKey.clear();
    m_inactiveFrames = 0;
    handleCommonStateEntry(OC_IDLE);
    playAnim(util::CSElement::PLAY_LOOP, util::CSElement::PLAY_FORWARD);
}

void OrletComposite::updateIdle()
{
    // A touch is handled before the timeout count, so a touched frame is not counted as inactive.
    if (GenericStateHandler::isFreshlyTouched(*this)) {
        StateUtil::handleCommonPartyAchievementOnTouchForCharacter(this);
        if (!StateUtil::attemptToMakeCharacterTalkInParty(this)) {
            StateUtil::triggerAncillaryCharacterAnimInParty(this);
        }
        return;
    }
    if (!m_timeOutEnabled) {
        return;
    }
    updateInactiveFrameCount();
    if (m_inactiveFrames >= kTimeOutTicks) {
        setState(OC_TIMEOUT);
    }
}

void OrletComposite::enterIdleToTalk()
{
    enterPlayingOnce(OC_IDLE_TO_TALK);
}

void OrletComposite::updateIdleToTalk()
{
    if (!isAnimPlaying()) {
        setState(OC_TALK);
    }
}

void OrletComposite::enterTalk()
{
    enterPlayingOnce(OC_TALK);
    // Without a key or a current cutscene no dialog is started.
    if (!m_voKey.empty() && the.m_pCutscene != nullptr) {
        the.m_pCutscene->dialog(m_voKey, ics::WAIT, 0);
    }
}

void OrletComposite::updateTalk()
{
    // Talk lasts while the key's voice-over plays, and a freshly drawn variant replays each time
    // one ends.
    if (!SoundUtil::isVOPlaying(m_voKey)) {
        setState(OC_TALK_TO_IDLE);
    } else if (!isAnimPlaying()) {
        switchToVariant(OC_TALK);
        playAnim(util::CSElement::PLAY_ONCE, util::CSElement::PLAY_FORWARD);
    }
}

void OrletComposite::enterTalkToIdle()
{
    enterPlayingOnce(OC_TALK_TO_IDLE);
}

void OrletComposite::updateTalkToIdle()
{
    onCompleteGoToIdle();
}

void OrletComposite::enterTimeout()
{
    enterPlayingOnce(OC_TIMEOUT);
}

void OrletComposite::updateTimeout()
{
    onCompleteGoToIdle();
}

void OrletComposite::enterLaugh()
{
    enterPlayingOnce(OC_LAUGH);
}

void OrletComposite::updateLaugh()
{
    onCompleteGoToIdle();
}

void OrletComposite::enterSurprise()
{
    enterPlayingOnce(OC_SURPRISE);
}

void OrletComposite::updateSurprise()
{
    onCompleteGoToIdle();
}

void OrletComposite::enterDance()
{
    enterPlayingOnce(OC_DANCE);
}

void OrletComposite::updateDance()
{
    // Dance, like laugh, surprise, timeout and talk-to-idle, goes back to idle once its single
    // play ends.
    onCompleteGoToIdle();
}

}  // namespace game
