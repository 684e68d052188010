/*
 * Runs the bonus round's page. The constructor turns each slot marker into a flying bow or bat and
 * starts the intro. From MATCH_PLAY on, touches pick a touchable up, drag it and drop it. A drop
 * over the box front goes to placeBowInBox, which moves the touchable from m_touchables to
 * m_leaving, starts its last move, adjusts the count and refills the slot at once. The finish
 * event of that move (for a bow) or of the kill effect (for a bat) comes back through receive,
 * which clears m_catchInFlight and lets the touchable go; update advances the timer sprite during
 * play and starts the outro once the music has stopped with no catch in flight.
 */
#include "game/butterflybows/ButterflyBowsBonusMatch.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/FixedPoint.h"
#include "dslib/core/math/Math.h"
#include "dslib/effects/KillEffect.h"
#include "dslib/effects/MoveEffect.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/ClassId.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/RootObject.h"
#include "dslib/ui/NewLabel.h"
#include "game/butterflybows/ButterflyBow.h"
#include "game/butterflybows/ButterflyBowsDefs.h"
#include "game/butterflybows/ButterflyBowsGame.h"
#include "game/butterflybows/ButterflyHazard.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/util/SoundUtil.h"

namespace game {

namespace {

// One pixel in the fixed-point positions used here, as BOW_SPEED's 4096 is one pixel per frame, so
// 125 * kPixel is 125 pixels.
constexpr int kPixel = 4096;
// Draw priorities of the two box halves; a picked touchable's PICKED_PRIORITY of 16 falls between
// them.
constexpr int kBackBoxPriority = 5;
constexpr int kBowBoxPriority = 20;
// How far below the box front's position a caught bow ends its move.
constexpr int kPlacedDrop = 125 * kPixel;
// Length in frames of a caught bow's or dropped bat's last move.
constexpr unsigned kMoveFrames = 60;

// Where a bat dropped into the box flies to, from where it was dropped.
const dslib::basic_Vector<int> flyOffOffsets[3] = {
    dslib::basic_Vector<int>(-200 * kPixel, -300 * kPixel, 0),
    dslib::basic_Vector<int>(0, -300 * kPixel, 0),
    dslib::basic_Vector<int>(200 * kPixel, -300 * kPixel, 0),
};

// Gives an empty reference when there is no resource manager, and the touchable is then built from
// that empty reference.
dslib::ResourceRef<dslib::ResourceData, 0> resourceNamed(const char* name)
{
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    return manager != nullptr ? manager->get(name) : dslib::ResourceRef<dslib::ResourceData, 0>();
}

// Anything that is not a ButterflyBow counts as a bat throughout this page; the pointer must not
// be null.
bool isBow(ButterflyBowTouchable const* touchable)
{
    return touchable->instanceOf(ButterflyBow::CLASS_ID);
}

}  // namespace

// The page's type id, looked up by its class name, which getClassId and isA answer with.
dslib::GenericMenuID const ButterflyBowsBonusMatch::ID = dslib::GenericMenu::getTypeIDByName("ButterflyBowsBonusMatch");

// With one bat flying, rand(2) gives 0 or 1 and only 1 makes a bat; with two or more flying it is
// always a bow. The count belongs to the caller and is not changed here.
ButterflyBowTouchable* BonusSlot::fillResidentSlot(unsigned batsOnField, MinigamePage* page)
{
    const bool bat = batsOnField == 0 || (batsOnField == 1 && dslib::Math::rand(2) == 1);
    if (bat) {
        m_resident = new ButterflyHazard(resourceNamed(bbgdefs::HAZZARD_RSRC_PATH), m_position, page);
    } else {
        m_resident = new ButterflyBow(resourceNamed(bbgdefs::BONUS_BOW_RSRC_PATH), m_position,
                                      dslib::Ref<bbgdefs::BBGWordInfo>(), page);
    }
    return m_resident;
}

ButterflyBowsBonusMatch::ButterflyBowsBonusMatch(ButterflyBowsGame* hub, unsigned menuId)
    : MinigamePage("ButterflyBows_BonusRound", hub, menuId, true, PAGE_EXTRA),
      m_hub(hub),
      m_touchables(NUM_SLOTS, nullptr),
      m_slots(new BonusSlot[NUM_SLOTS])
{
    // Every scene object is optional: a missing one leaves its pointer null, and each later use
    // checks for that.
    m_bowBoxFront = getObject("BowBox_Front");
    dslib::Object* timer = getObject("timer");
    if (timer != nullptr && timer->instanceOf(dslib::CLASS_SPRITE_OBJECT)) {
        m_timerSprite = static_cast<dslib::NewSpriteObject*>(timer);
    }
    m_boxHighlight = getObject("boxHighlight");
    dslib::Object* counter = getObject("counter");
    if (counter != nullptr && counter->instanceOf(dslib::CLASS_LABEL)) {
        m_counterLabel = static_cast<dslib::NewLabel*>(counter);
    }
    if (m_bowBoxFront != nullptr) {
        m_bowBoxFront->setPriority(kBowBoxPriority);
    }
    if (dslib::Object* back = getObject("BowBox_Back")) {
        back->setPriority(kBackBoxPriority);
    }
    // The box every touchable bobs inside, spanned by the two corner markers.
    m_flightBox = ButterflyBowTouchable::flightBoxBetween(getObject("topLeft"), getObject("bottomRight"));

    // Slot j reads the marker named prefix plus j+1, so index 0 uses slotBow01; a missing marker
    // leaves that slot null for the whole round, since only a caught slot is ever refilled.
    for (unsigned j = 0; j < NUM_SLOTS; ++j) {
        const std::string name = bbgdefs::SLOT_OBJECT_PREFIX + std::to_string(j + 1);
        dslib::Object* slot = getObject(name);
        if (slot == nullptr) {
            continue;
        }
        // The marker's absolute position becomes the spawn point and its parent the touchables'
        // parent; the marker is erased once it has served.
        m_slots[j].initSlot(slot->getAbsPosition());
        fillSlot(j, slot->getParent());
        eraseObject(name);
    }
    showCount();
    if (m_boxHighlight != nullptr) {
        m_boxHighlight->setVisible(false);
    }
    // m_matchState starts at MATCH_NONE, so this forward move is accepted and plays the intro.
    setState(MATCH_INTRO);
}

ButterflyBowsBonusMatch::~ButterflyBowsBonusMatch()
{
    // Both lists are disposed: touchables still in slots and those whose last move had not ended
    // when the page went.
    for (ButterflyBowTouchable* touchable : m_touchables) {
        ButterflyBowTouchable::dispose(touchable);
    }
    for (ButterflyBowTouchable* touchable : m_leaving) {
        ButterflyBowTouchable::dispose(touchable);
    }
}

void ButterflyBowsBonusMatch::setState(MatchState state)
{
    // Equal or earlier states are ignored, so a caller may ask for the same state every frame;
    // MATCH_EXIT only records the state.
    if (state <= m_matchState) {
        return;
    }
    m_matchState = state;
    switch (state) {
    case MATCH_INTRO:
        playIntro();
        break;
    case MATCH_PLAY:
        SoundUtil::playShortTimeChallengeMusic();
        break;
    case MATCH_OUTRO:
        playOutro();
        break;
    default:
        break;
    }
}

void ButterflyBowsBonusMatch::fillSlot(unsigned index, dslib::Object* parent)
{
    if (index >= NUM_SLOTS || parent == nullptr) {
        return;
    }
    // m_batsOnField is read before it is raised below, so the choice sees only the bats flying
    // before this one.
    ButterflyBowTouchable* touchable = m_slots[index].fillResidentSlot(m_batsOnField, this);
    if (!isBow(touchable)) {
        ++m_batsOnField;
    }
    m_touchables[index] = touchable;
    parent->add(touchable);
    // Each new touchable enters from off screen on a random side, then flies a fresh path at
    // BOW_SPEED inside m_flightBox.
    touchable->enableBob(m_flightBox, BOW_SPEED);
    touchable->setToPositionOutsideOfScreen(ButterflyBowTouchable::SIDE_RANDOM);
    touchable->generateNewFlightPath();
}

void ButterflyBowsBonusMatch::showCount()
{
    if (m_counterLabel != nullptr) {
        m_counterLabel->setText(std::to_wstring(m_caughtCount).c_str());
    }
}

void ButterflyBowsBonusMatch::placeBowInBox(ButterflyBowTouchable* touchable)
{
    if (touchable == nullptr) {
        return;
    }
    touchable->stopFlight();
    // Stays true until a finish event reaches receive; while it is set, update does not start the
    // outro.
    m_catchInFlight = true;
    // The caught one leaves its slot now; the page keeps it until its last move ends.
    const auto slot = std::find(m_touchables.begin(), m_touchables.end(), touchable);
    if (slot != m_touchables.end()) {
        *slot = nullptr;
    }
    m_leaving.push_back(touchable);

    if (isBow(touchable)) {
        playCorrectAnswerSFX(SCENE_PRIORITY_QUEUE, ics::DONT_WAIT);
        // The target is the box front's position 125 pixels lower, or the bow's own position moved
        // down when there is no box front; both the bow and this page hear the move's end.
        dslib::basic_uVector<int> target(m_bowBoxFront != nullptr ? m_bowBoxFront->getAbsPosition()
                                                                  : touchable->getAbsPosition());
        target.y += kPlacedDrop;
        dslib::MoveLinearEffect* move = new dslib::MoveLinearEffect(target, true, 0, kMoveFrames);
        move->subscribe(touchable);
        move->subscribe(this);
        touchable->setEffect(move);
        ++m_caughtCount;
    } else {
        playSFX("MG_BB_SFX_BAT");
        // One of three offsets is picked at random: 300 pixels up and 200 left, straight up, or
        // 200 right of the drop. The blocking move runs before the kill effect, and the page hears
        // the kill effect's end.
        const dslib::basic_Vector<int>& offset = flyOffOffsets[static_cast<unsigned>(std::rand()) % 3];
        const dslib::basic_sVector<int>& at = touchable->getAbsPosition();
        dslib::MoveLinearEffect* move = new dslib::MoveLinearEffect(
            dslib::basic_uVector<int>(dslib::basic_Vector<int>(at.x + offset.x, at.y + offset.y, at.z + offset.z)),
            true, 0, kMoveFrames);
        move->setBlocking(true);
        touchable->pushEffect(move);
        dslib::KillEffect* kill = new dslib::KillEffect(0, dslib::KillEffect::ENDLESS);
        kill->subscribe(this);
        touchable->pushEffect(kill);
        // Both counters stop at zero, so a bat dropped before any bow is caught costs nothing.
        if (m_batsOnField > 0) {
            --m_batsOnField;
        }
        if (m_caughtCount > 0) {
            --m_caughtCount;
        }
    }
    showCount();
    if (slot != m_touchables.end()) {
        // The slot refills at once with the same index and the caught one's parent; for a bat
        // m_batsOnField is already lowered, so the new choice counts that bat as gone.
        fillSlot(static_cast<unsigned>(slot - m_touchables.begin()), touchable->getParent());
    }
}

void ButterflyBowsBonusMatch::forgetLeaving(dslib::Object const* object)
{
    // Targets that are not in m_leaving are ignored.
    const auto found = std::find(m_leaving.begin(), m_leaving.end(), object);
    if (found == m_leaving.end()) {
        return;
    }
    ButterflyBowTouchable* touchable = *found;
    m_leaving.erase(found);
    // A caught bow hides itself as its move ends and goes with the page no longer reachable: its
    // parent deletes it in this same update. A bat's kill effect has already let it go.
    touchable->setPage(nullptr);
    dslib::Object::letGo(touchable);
}

void ButterflyBowsBonusMatch::receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const& event)
{
    // Any finish event clears the flag, whichever touchable it came from.
    m_catchInFlight = false;
    if (event.data != nullptr && event.data->effect != nullptr) {
        forgetLeaving(event.data->effect->getTarget());
    }
}

void ButterflyBowsBonusMatch::pickUp(unsigned slot)
{
    // actOnInput only calls this for a non-null slot. Any earlier drag is returned to flight
    // before the new one starts.
    ButterflyBowTouchable* touched = m_touchables[slot];
    if (m_dragged != nullptr) {
        putBack(m_dragged);
    }
    if (isBow(touched)) {
        static_cast<ButterflyBow*>(touched)->setState(ButterflyBow::STATE_HIGHLIGHTED, false);
    }
    touched->setPriority(PICKED_PRIORITY);
    touched->stopFlight();
    m_draggedSlot = slot;
    m_dragged = touched;
}

// Restores the flight state and the normal priority, then sends the touchable off on a new path
// from where it is.
void ButterflyBowsBonusMatch::putBack(ButterflyBowTouchable* touchable)
{
    if (isBow(touchable)) {
        static_cast<ButterflyBow*>(touchable)->setState(ButterflyBow::STATE_NORMAL, false);
    } else {
        static_cast<ButterflyHazard*>(touchable)->setState(ButterflyHazard::STATE_FLYING);
    }
    touchable->setPriority(ButterflyBow::PRIORITY);
    touchable->generateNewFlightPath();
}

void ButterflyBowsBonusMatch::actOnInput(dslib::Event<dslib::InputEvent> const& event)
{
    // Input counts only during MATCH_PLAY: a touch that starts this frame picks, a held touch
    // drags, and a touch that ends this frame drops.
    if (m_matchState != MATCH_PLAY || event.data == nullptr) {
        return;
    }
    dslib::InputEvent const& input = *event.data;
    const dslib::basic_sVector<int> point = input.getTouchPos();
    if (input.touching && !input.lastTouching) {
        // Slots are tested in index order and the first hit wins; touching the one already dragged
        // changes nothing, and a touch on empty space keeps the current drag.
        for (unsigned slot = 0; slot < NUM_SLOTS; ++slot) {
            ButterflyBowTouchable* touchable = m_touchables[slot];
            if (touchable != nullptr && touchable->contains(point)) {
                if (touchable != m_dragged) {
                    pickUp(slot);
                }
                return;
            }
        }
        return;
    }
    if (m_dragged == nullptr) {
        return;
    }
    if (input.touching && input.lastTouching) {
        m_dragged->setPosition(point);
        return;
    }
    if (!input.touching && input.lastTouching) {
        ButterflyBowTouchable* dropped = m_dragged;
        // m_dragged is cleared before the drop is handled, so the box highlight hides on the next
        // update whichever way the drop goes.
        m_dragged = nullptr;
        // A drop is caught when the touchable's bounding box overlaps the box front's in pixels;
        // without a box front nothing is ever caught.
        const bool overBox = m_bowBoxFront != nullptr &&
                             boxesOverlapPixels(dropped->getAbsBoundingBox(), m_bowBoxFront->getAbsBoundingBox());
        if (!overBox) {
            // A miss does not go through putBack: the touchable is reset where it was dropped.
            dropped->resetTouchable(ButterflyBowTouchable::RESET_IN_PLACE);
            return;
        }
        const bool bow = isBow(dropped);
        placeBowInBox(dropped);
        // Started a second time on purpose: the page's one sound channel restarts it.
        playSFX(bow ? CORRECT_ANSWER_SFX : "MG_BB_SFX_BAT");
    }
}

void ButterflyBowsBonusMatch::updateTimer()
{
    // Elapsed time grows on every call, even when no timer sprite is drawn.
    m_elapsed += dslib::RootObject::ms_frameTime;
    if (m_timerSprite == nullptr || m_timerSprite->getSpriteData() == nullptr) {
        return;
    }
    const unsigned frames = m_timerSprite->getSpriteData()->getFrameCount();
    if (frames == 0) {
        return;
    }
    const unsigned last = frames - 1;
    // Once the last frame is shown, the sprite stays on it.
    if (m_timerSprite->getFrame() == last) {
        return;
    }
    using Fixed = X<int, 12u>;
    // Example: a 31-frame sprite gives last = 30 and 1800 / 30 = 60 ticks per frame; an elapsed
    // 900 shows frame 15, and anything from 1800 on is clamped to frame 30.
    const Fixed ticksPerFrame = Fixed::fromRaw(TOTAL_TIME) / Fixed::fromInt(static_cast<int>(last));
    const unsigned index = static_cast<unsigned>((Fixed::fromInt(static_cast<int>(m_elapsed)) / ticksPerFrame).toInt());
    m_timerSprite->showFrame(std::min(index, last));
}

void ButterflyBowsBonusMatch::update()
{
    MinigamePage::update();
    const Player* player = the.m_pPlayer;
    // A hint from the hint button touch also counts toward the achievement and plays the hint
    // sound; evalButtonPress plays the hint alone.
    if (m_matchState == MATCH_PLAY && player != nullptr && player->isHintButtonTouched() && isHintButtonTouchable()) {
        trackGameHintAchievement();
        playHint();
        SoundUtil::playHintSFX();
    }
    // This check is not limited to MATCH_PLAY; because setState only moves forward, the outro
    // starts once and later calls do nothing.
    if (!m_catchInFlight && !SoundUtil::isMusicPlaying()) {
        setState(MATCH_OUTRO);
    }
    if (m_boxHighlight != nullptr) {
        m_boxHighlight->setVisible(m_dragged != nullptr);
    }
    if (m_matchState == MATCH_PLAY) {
        updateTimer();
    }
}

void ButterflyBowsBonusMatch::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    if (m_matchState == MATCH_PLAY && state == dslib::ButtonState::DOWN && id == BUTTON_HINT &&
        isHintButtonTouchable()) {
        playHint();
    }
}

void ButterflyBowsBonusMatch::setBowsActive(bool on)
{
    for (ButterflyBowTouchable* touchable : m_touchables) {
        // Only touchables whose active flag differs from on are changed, and visibility follows
        // the flag; empty slots are skipped.
        if (touchable != nullptr && touchable->hasFlags(dslib::Object::FLAG_ACTIVE) != on) {
            touchable->setVisible(on);
            touchable->setActive(on);
        }
    }
}

void ButterflyBowsBonusMatch::playBowSound(ButterflyBowTouchable* touchable, SoundTypeId type)
{
    // Types above SOUND_OTHER are ignored; otherwise the sound depends only on whether the
    // touchable is a bow, not on the type.
    if (touchable == nullptr || type > SOUND_OTHER) {
        return;
    }
    playSFX(isBow(touchable) ? "MG_BB_SFX_BOWFLUTTER" : "MG_BB_SFX_BAT");
}

}  // namespace game
