/*
 * Shows clothing rows, each a carousel of five sprites: the left, worn and right items, plus a
 * spare beyond each side. bindRowSprites finds the sprites once and keeps their rest positions,
 * and layOutRow loads a row's pictures. updateScrollLogic, which takes the touch position on each
 * call, hands input to touchDown, dragStep or release; these hold, drag and let go of one row. A
 * scroll rotates the row's sprite slots and m_rowItems together, keeping slot and item index in
 * step. When a listened-to move finishes, receive gives the confirm button back in the composition
 * state. An idle timeout prompts toward the confirm button.
 */
#include "game/dressup/ClothingRowsPage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "dslib/core/GlobalTable.h"
#include "dslib/effects/MoveEffect.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/ui/NewButton.h"
#include "game/cutscenes/Cutscene.h"
#include "game/dressup/DressupDefs.h"
#include "game/dressup/OrletDressUpGame.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/vfx/HighlightEffects.h"

namespace game {

namespace {

// Minus one whole unit in 20.12; isSet looks at x alone.
constexpr int kUnset = -4096;  // x -1.0: no touch position kept
constexpr unsigned char kSlideVolume = 80;
// One third in 20.12, as the divider gives 1.0 / 3.0: rounded down.
constexpr int64_t kThird = 1365;
constexpr unsigned kConfirmPromptDelay = 20;

dslib::basic_sVector<int> unsetPos() { return dslib::basic_sVector<int>(kUnset, kUnset, 0); }
bool isSet(dslib::basic_sVector<int> const& pos) { return pos.x != kUnset; }
// Drops the 12 fraction bits: 0x5800 (5.5) gives 5.
int pixels(int raw) { return raw >> 12; }

// "clothing" and a two-digit number.
std::string clothingName(unsigned number)
{
    char digits[8];
    // Zero-padded to two digits: number 8 gives the prefix followed by 08.
    std::snprintf(digits, sizeof digits, "%02u", number);
    return std::string(odgdefs::CLOTHING_OBJ_NAME_PREFIX) + digits;
}

// Touching now, not before, not dragged: a touch that began on the object in this frame.
bool isNewlyTouched(dslib::Object const* object)
{
    constexpr uint32_t bits = dslib::Object::FLAG_TOUCHING | dslib::Object::FLAG_WAS_TOUCHING |
                              dslib::Object::FLAG_DRAGGING;
    return object != nullptr && (object->getFlags() & bits) == dslib::Object::FLAG_TOUCHING;
}

}  // namespace

// The per-row vectors start with ROW_COUNT empty entries, which bindRowSprites fills; both touch
// positions start unset.
ClothingRowsPage::ClothingRowsPage(std::string const& menuName, OrletDressUpGame* hub, unsigned menuId,
                                   PageType type)
    : MinigamePage(menuName, hub, menuId, false, type),
      m_rowItems(ROW_COUNT),
      m_rowRestPositions(ROW_COUNT),
      m_rowSprites(ROW_COUNT),
      m_touchPos(unsetPos()),
      m_prevTouchPos(unsetPos())
{
}

// The listener base leaves every row move it still listens to; the menu owns the sprites.
ClothingRowsPage::~ClothingRowsPage() = default;

OrletDressUpGame* ClothingRowsPage::getDressUpHub() const
{
    return OrletDressUpGame::fromHub(getHub());
}

unsigned ClothingRowsPage::getCurState() const
{
    // kNoState when the page has no state machine.
    return m_machine ? m_machine->m_curState : ssmachine::SimpleStateMachine::kNoState;
}

dslib::NewButton* ClothingRowsPage::findNewButton(dslib::GenericMenu const& menu, char const* name)
{
    // Null when the object is not a NewButton.
    return dynamic_cast<dslib::NewButton*>(menu.getObject(std::string(name)));
}

dslib::basic_sVector<int> ClothingRowsPage::currentTouch()
{
    // The zero vector stands for no touch, given when there is no player or no finger down;
    // detectClosestOption rejects it.
    Player const* player = the.m_pPlayer;
    if (player == nullptr || !player->getLastInputEvent().touching) {
        return dslib::basic_sVector<int>();
    }
    return player->getLastInputEvent().getTouchPos();
}

// ---- layout

void ClothingRowsPage::bindRowSprites()
{
    // Binds once; later calls keep the first mapping and rest positions.
    if (m_rowsBound) {
        return;
    }
    m_rowsBound = true;
    for (unsigned row = 0; row < ROW_COUNT; ++row) {
        m_rowSprites[row].assign(DISPLAY_COUNT, nullptr);
        m_rowRestPositions[row].assign(DISPLAY_COUNT, dslib::basic_sVector<int>());
        // Menu numbers 5r+1 .. 5r+5 stand left to right: left spare, left, worn, right, right spare.
        const DisplayId slotOfNumber[DISPLAY_COUNT] = {DISPLAY_LEFT_SPARE, DISPLAY_LEFT, DISPLAY_WORN, DISPLAY_RIGHT,
                                                       DISPLAY_RIGHT_SPARE};
        for (unsigned k = 0; k < DISPLAY_COUNT; ++k) {
            auto* sprite = dynamic_cast<dslib::NewSpriteObject*>(getObject(clothingName(5 * row + k + 1)));
            // A missing sprite leaves its slot null and its rest position zero; the getters and
            // scrollSprites check for this.
            if (sprite == nullptr) {
                continue;
            }
            m_rowSprites[row][slotOfNumber[k]] = sprite;
            // Rest positions are absolute and taken at bind time; drags, scrolls and layOutRow
            // bring sprites back to them.
            m_rowRestPositions[row][slotOfNumber[k]] = sprite->getAbsPosition();
        }
    }
}

void ClothingRowsPage::layOutRow(unsigned row, bool visible)
{
    bindRowSprites();
    std::vector<odgdefs::ItemInfo> const& items = m_rowItems[row];
    dslib::ResourceManager* resources = theDSLib.m_pResourceManager;
    for (unsigned slot = 0; slot < DISPLAY_COUNT; ++slot) {
        dslib::NewSpriteObject* sprite = m_rowSprites[row][slot];
        if (sprite == nullptr) {
            continue;
        }
        // The spares copy the outer items: slot 3 item 2, slot 4 item 0.
        const unsigned item = slot == DISPLAY_LEFT_SPARE ? 2u : slot == DISPLAY_RIGHT_SPARE ? 0u : slot;
        // Effects are cleared before the snap to rest so that no running move drags the sprite off
        // again.
        sprite->clearEffects(nullptr);
        sprite->setPosition(m_rowRestPositions[row][slot]);
        // Slots without an item are hidden, and so is every slot when there is no resource
        // manager.
        if (item >= items.size() || resources == nullptr) {
            sprite->setVisible(false);
            continue;
        }
        // The path is the item prefix, the row's category prefix, a slash, then the item's name.
        const std::string path = std::string(odgdefs::ITEM_PATH_PREFIX) + odgdefs::ITEM_CAT_PREFIX[row] + "/" +
                                 items[item].name;
        sprite->setResource(resources->get(path), true);
        sprite->setVisible(visible);
    }
}

dslib::NewSpriteObject* ClothingRowsPage::getSpriteForItemCat(unsigned row, DisplayId slot) const
{
    // Also null before binding, while the row's inner vector is still empty.
    if (row >= ROW_COUNT || slot < 0 || slot >= DISPLAY_COUNT || slot >= int(m_rowSprites[row].size())) {
        return nullptr;
    }
    return m_rowSprites[row][slot];
}

odgdefs::ItemInfo const* ClothingRowsPage::getItemInfoForCat(unsigned row, DisplayId slot) const
{
    // Only the left, worn and right slots carry items; the spares copy theirs, so they give null.
    if (row >= ROW_COUNT || slot < 0 || slot > DISPLAY_RIGHT || slot >= int(m_rowItems[row].size())) {
        return nullptr;
    }
    return &m_rowItems[row][slot];
}

// ---- buttons and the idle prompt

void ClothingRowsPage::setButtonEnabled(dslib::NewButton* button, odgdefs::BoolProperty enabled)
{
    if (button != nullptr) {
        // Any value other than BOOL_FALSE counts as true.
        button->setEnabled(enabled != odgdefs::BOOL_FALSE);
    }
}

void ClothingRowsPage::setButtonVisible(dslib::NewButton* button, odgdefs::BoolProperty visible)
{
    if (button != nullptr) {
        button->setVisible(visible != odgdefs::BOOL_FALSE);
    }
}

void ClothingRowsPage::receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const&)
{
    // The page subscribes only to moves of sprites arriving in the worn slot, so a finished scroll
    // or spring-back re-enables confirm; outside the composition state nothing changes.
    if (m_machine && m_machine->m_curState == compositionState()) {
        setButtonEnabled(m_confirmButton, odgdefs::BOOL_TRUE);
    }
}

void ClothingRowsPage::initIdleSequenceDir()
{
    InactivityCSDir& dir = getInactivityDir();
    // Registers the prompt sequence once, with this page as its callback argument.
    if (dir.isInited()) {
        return;
    }
    dir.setCurSequenceTo(dir.addTimeOutSequence(&ClothingRowsPage::attractUserToConfirmButtonCB, this));
    dir.setEnabled(true);
}

void ClothingRowsPage::attractUserToConfirmButtonCB(void* page)
{
    auto* self = static_cast<ClothingRowsPage*>(page);
    ics::Cutscene* sequencer = the.m_pCutscene;
    if (self == nullptr || sequencer == nullptr) {
        return;
    }
    dslib::NewButton* confirm = self->m_confirmButton;
    if (confirm != nullptr) {
        // Old effects are cleared first so that the tap and highlight start fresh after the delay.
        confirm->clearEffects(nullptr);
    }
    sequencer->delay(kConfirmPromptDelay);
    if (confirm != nullptr) {
        // The effects take the button as a scene object.
        dslib::Object* object = confirm;
        sequencer->callback(&tutorialTapEffect, object, nullptr);
        sequencer->callback(&tutorialHighlightEffect, object, nullptr);
    }
    sequencer->dialog(odgdefs::CONFIRM_BUTTON_AUDIO_PROMPT, ics::DONT_WAIT, 0);
}

void ClothingRowsPage::killConfirmButtonAttractPrompt()
{
    dslib::CarvSound* sound = the.m_pCarvSound;
    // Voice-over is stopped only when the prompt itself is playing, so other voice-over is not
    // cut.
    if (sound != nullptr && sound->isVOPlaying(odgdefs::CONFIRM_BUTTON_AUDIO_PROMPT)) {
        sound->stopVO();
    }
    if (m_confirmButton != nullptr) {
        m_confirmButton->clearEffects(nullptr);
    }
}

// ---- touches

unsigned ClothingRowsPage::computeCategoryToScroll(dslib::basic_sVector<int> const& pos) const
{
    // A touch on a button picks no row.
    if (isButtonTouched()) {
        return NO_ROW;
    }
    // band is a third of the screen height in 20.12, and y is the touched pixel row in 20.12. With
    // a 192-pixel screen, band is 262080: pixel row 63 (258048) falls in row 0, row 64 (262144) in
    // row 1, and row 191 (782336) in row 2, under 3 × band = 786240.
    const int64_t band = static_cast<int64_t>(dslib::LCD_HEIGHT) * kThird;
    const int64_t y = static_cast<int64_t>(pixels(pos.y)) * 4096;
    if (y <= band) {
        return 0;
    }
    if (y <= 2 * band) {
        return 1;
    }
    if (y <= 3 * band) {
        return 2;
    }
    // At or past the screen's last pixel row the rounded-down third leaves nothing: the head row.
    return 0;
}

dslib::Object* ClothingRowsPage::detectClosestOption(unsigned row, dslib::basic_sVector<int> const& pos) const
{
    // The zero vector is currentTouch's no-touch value. Only the left, worn and right sprites are
    // candidates: a sprite touched in this frame wins at once, and otherwise the horizontally
    // nearest one in whole pixels is chosen.
    if (row >= ROW_COUNT || (pos.x == 0 && pos.y == 0 && pos.z == 0)) {
        return nullptr;
    }
    dslib::Object* nearest = nullptr;
    int best = 0;
    for (unsigned slot = DISPLAY_LEFT; slot <= DISPLAY_RIGHT; ++slot) {
        dslib::NewSpriteObject* sprite = getSpriteForItemCat(row, static_cast<DisplayId>(slot));
        if (sprite == nullptr) {
            continue;
        }
        if (isNewlyTouched(sprite)) {
            return sprite;
        }
        const int distance = std::abs(pixels(pos.x) - pixels(sprite->getAbsPosition().x));
        // On equal distances the earlier slot (the left one) keeps its hold.
        if (nearest == nullptr || distance < best) {
            nearest = sprite;
            best = distance;
        }
    }
    return nearest;
}

dslib::Object* ClothingRowsPage::isOptionTouched(unsigned row) const
{
    // Spares are never reported, only the three item slots.
    for (unsigned slot = DISPLAY_LEFT; slot <= DISPLAY_RIGHT; ++slot) {
        dslib::NewSpriteObject* sprite = getSpriteForItemCat(row, static_cast<DisplayId>(slot));
        if (isNewlyTouched(sprite)) {
            return sprite;
        }
    }
    return nullptr;
}

bool ClothingRowsPage::canScrollSprites() const
{
    for (unsigned row = 0; row < ROW_COUNT; ++row) {
        // Checks the worn slot only, because every scroll and spring-back moves the sprite that
        // ends there; its effects therefore mark a row that is still moving.
        dslib::NewSpriteObject const* worn = getSpriteForItemCat(row, DISPLAY_WORN);
        if (worn != nullptr && worn->hasEffects()) {
            return false;
        }
    }
    return true;
}

bool ClothingRowsPage::updateScrollLogic(dslib::basic_sVector<int> const& touch)
{
    dslib::InputEvent event;
    if (the.m_pPlayer != nullptr) {
        event = the.m_pPlayer->getLastInputEvent();
    }
    const bool touching = event.touching;
    const bool released = event.lastTouching && !event.touching;
    bool scrolled = false;
    // While a row moves, new scrolls are refused; a release still clears the bookkeeping below.
    if (canScrollSprites()) {
        // m_touchPos is set only between a touchDown that holds a row and the next clear, so these
        // two keep the last two frames' positions of a held touch for release's flick test.
        if (touching && isSet(m_touchPos)) {
            m_prevTouchPos = m_touchPos;
            m_touchPos = event.getTouchPos();
        }
        // While blocked, only drag steps run: no new touch starts and a release does not flick.
        if (isRowInputBlocked()) {
            scrolled = dragStep(touch);
        } else if (touching && !event.lastTouching) {
            touchDown(touch, event.getTouchPos());
        } else if (released) {
            scrolled = release();
        } else {
            scrolled = dragStep(touch);
        }
    }
    // Clearing after a release or a scroll unsets m_touchPos, so the copying above stays off until
    // the next touchDown.
    if (scrolled || released) {
        clearTouchBookkeeping();
    }
    return scrolled;
}

void ClothingRowsPage::touchDown(dslib::basic_sVector<int> const& touch, dslib::basic_sVector<int> const& eventPos)
{
    resetInactivityCount();
    // The row comes from the touch's height and the sprite from its horizontal distance; if no
    // sprite is found, nothing is held.
    const unsigned row = computeCategoryToScroll(touch);
    dslib::Object* sprite = detectClosestOption(row, touch);
    if (sprite == nullptr) {
        return;
    }
    m_touchedRow = row;
    m_touchedSprite = sprite;
    m_touchDownPos = touch;
    m_touchPos = eventPos;
    m_rowDragged = false;
}

bool ClothingRowsPage::release()
{
    if (!isRowHeld()) {
        return false;
    }
    // If a drag already scrolled during this touch, the release only clears that mark.
    if (m_scrolledThisTouch) {
        m_scrolledThisTouch = false;
        return false;
    }
    // A flick: if the last frame moved more than FLICK_PIXELS sideways, the row scrolls the way
    // the finger went, left for a falling x. Otherwise the row springs back and is let go.
    if (isSet(m_touchPos) && isSet(m_prevTouchPos) &&
        std::abs(pixels(m_touchPos.x) - pixels(m_prevTouchPos.x)) > FLICK_PIXELS) {
        triggerScrollSprites(m_touchPos.x < m_prevTouchPos.x, m_touchedRow, SCROLL_BY_TOUCH);
        return true;
    }
    resetTouchedRowSpritePositions();
    letGoOfRow();
    return false;
}

bool ClothingRowsPage::dragStep(dslib::basic_sVector<int> const& touch)
{
    if (!isRowHeld()) {
        return false;
    }
    m_scrolledThisTouch = false;
    m_rowDragged = true;
    // Confirm stays disabled until a listened-to move of the worn sprite finishes.
    setButtonEnabled(m_confirmButton, odgdefs::BOOL_FALSE);
    resetInactivityCount();
    const unsigned row = m_touchedRow;
    // dx is the whole-pixel offset from the touch-down point; each sprite stands at its rest x
    // plus dx and keeps its rest y and z.
    const int dx = pixels(touch.x) - pixels(m_touchDownPos.x);
    for (unsigned slot = 0; slot < DISPLAY_COUNT; ++slot) {
        dslib::NewSpriteObject* sprite = getSpriteForItemCat(row, static_cast<DisplayId>(slot));
        if (sprite == nullptr) {
            continue;
        }
        const dslib::basic_sVector<int>& rest = m_rowRestPositions[row][slot];
        sprite->setPosition(dslib::basic_sVector<int>((pixels(rest.x) + dx) * 4096, rest.y, rest.z));
    }
    // Past DRAG_SCROLL_PIXELS either way, the row scrolls toward the drag without waiting for the
    // release.
    if (dx < -DRAG_SCROLL_PIXELS || dx > DRAG_SCROLL_PIXELS) {
        m_scrolledThisTouch = true;
        triggerScrollSprites(dx < 0, row, SCROLL_BY_TOUCH);
        return true;
    }
    return false;
}

void ClothingRowsPage::letGoOfRow()
{
    m_touchedRow = NO_ROW;
    m_touchedSprite = nullptr;
    m_rowDragged = false;
    // The mark of a drag scroll goes with the row: left set, the next tap on a row would find it and
    // keep that row held after the release, with nothing to let go of it.
    m_scrolledThisTouch = false;
}

void ClothingRowsPage::clearTouchBookkeeping()
{
    m_touchDownPos = dslib::basic_sVector<int>();
    m_touchPos = unsetPos();
    m_prevTouchPos = unsetPos();
}

// ---- scrolling

void ClothingRowsPage::triggerScrollSprites(bool left, unsigned row, ScrollMode mode)
{
    if (dslib::CarvSound* sound = the.m_pCarvSound) {
        sound->playSFX(left ? odgdefs::SFX_SLIDE_ROW_LEFT : odgdefs::SFX_SLIDE_ROW_RIGHT, kSlideVolume, true, false);
    }
    // The row is let go after the scroll, so a new touch is needed to hold a row again.
    scrollSprites(left, row, mode);
    letGoOfRow();
}

void ClothingRowsPage::moveTo(dslib::NewSpriteObject* sprite, dslib::basic_sVector<int> const& target,
                              unsigned frames, bool listen)
{
    // Any running effect is cleared so only this move drives the sprite; with listen set, the page
    // subscribes once to the move.
    sprite->clearEffects(nullptr);
    auto* move = new dslib::MoveLinearEffect(dslib::basic_uVector<int>(target), true, 0, frames);
    if (listen) {
        move->subscribeOnce(this);
    }
    sprite->pushEffect(move);
}

void ClothingRowsPage::scrollSprites(bool left, unsigned row, ScrollMode)
{
    // Refused while any row is still moving, or when the row lacks its full ITEMS_PER_ROW items or
    // its five sprite slots.
    if (row >= ROW_COUNT || !canScrollSprites() || m_rowItems[row].size() != ITEMS_PER_ROW ||
        m_rowSprites[row].size() != DISPLAY_COUNT) {
        return;
    }
    std::vector<dslib::NewSpriteObject*>& s = m_rowSprites[row];
    // A row missing one of its five sprites cannot wrap round.
    if (std::find(s.begin(), s.end(), nullptr) != s.end()) {
        return;
    }
    const std::vector<dslib::basic_sVector<int> >& p = m_rowRestPositions[row];
    // A copy, since s is reassigned below while the old order is still read.
    std::vector<dslib::NewSpriteObject*> const old = s;
    std::vector<odgdefs::ItemInfo>& items = m_rowItems[row];
    // Two sprites jump without animation to the far side and take new pictures, while three slide
    // one slot left; only the one arriving in the worn slot is listened to.
    if (left) {
        // The right item comes to the middle; the left item goes round to the right.
        old[DISPLAY_LEFT_SPARE]->clearEffects(nullptr);
        old[DISPLAY_LEFT_SPARE]->setPosition(p[DISPLAY_RIGHT_SPARE]);
        old[DISPLAY_LEFT_SPARE]->setResource(old[DISPLAY_WORN]->getResource(), true);
        old[DISPLAY_LEFT]->clearEffects(nullptr);
        old[DISPLAY_LEFT]->setPosition(p[DISPLAY_LEFT_SPARE]);
        old[DISPLAY_LEFT]->setResource(old[DISPLAY_RIGHT_SPARE]->getResource(), true);
        moveTo(old[DISPLAY_WORN], p[DISPLAY_LEFT], SCROLL_FRAMES, false);
        moveTo(old[DISPLAY_RIGHT], p[DISPLAY_WORN], SCROLL_FRAMES, true);
        moveTo(old[DISPLAY_RIGHT_SPARE], p[DISPLAY_RIGHT], SCROLL_FRAMES, false);
        s = {old[DISPLAY_WORN], old[DISPLAY_RIGHT], old[DISPLAY_RIGHT_SPARE], old[DISPLAY_LEFT],
             old[DISPLAY_LEFT_SPARE]};
        // Items a, b, c become b, c, a: c, the old right item, is now worn, matching the new slot
        // order.
        std::rotate(items.begin(), items.begin() + 1, items.end());
    } else {
        old[DISPLAY_RIGHT_SPARE]->clearEffects(nullptr);
        old[DISPLAY_RIGHT_SPARE]->setPosition(p[DISPLAY_LEFT_SPARE]);
        old[DISPLAY_RIGHT_SPARE]->setResource(old[DISPLAY_WORN]->getResource(), true);
        old[DISPLAY_RIGHT]->clearEffects(nullptr);
        old[DISPLAY_RIGHT]->setPosition(p[DISPLAY_RIGHT_SPARE]);
        old[DISPLAY_RIGHT]->setResource(old[DISPLAY_LEFT_SPARE]->getResource(), true);
        moveTo(old[DISPLAY_WORN], p[DISPLAY_RIGHT], SCROLL_FRAMES, false);
        moveTo(old[DISPLAY_LEFT], p[DISPLAY_WORN], SCROLL_FRAMES, true);
        moveTo(old[DISPLAY_LEFT_SPARE], p[DISPLAY_LEFT], SCROLL_FRAMES, false);
        s = {old[DISPLAY_LEFT_SPARE], old[DISPLAY_LEFT], old[DISPLAY_WORN], old[DISPLAY_RIGHT_SPARE],
             old[DISPLAY_RIGHT]};
        // Items a, b, c become c, a, b: the old left item a is now worn.
        std::rotate(items.rbegin(), items.rbegin() + 1, items.rend());
    }
    onRowScrolled(row, left);
}

void ClothingRowsPage::resetTouchedRowSpritePositions()
{
    if (!isRowHeld()) {
        return;
    }
    const unsigned row = m_touchedRow;
    // Every slot eases back to rest over SPRING_BACK_FRAMES.
    for (unsigned slot = 0; slot < DISPLAY_COUNT; ++slot) {
        dslib::NewSpriteObject* sprite = getSpriteForItemCat(row, static_cast<DisplayId>(slot));
        if (sprite == nullptr) {
            continue;
        }
        const dslib::basic_sVector<int>& rest = m_rowRestPositions[row][slot];
        // A dragged row disabled the confirm button: however little it moved, its settling gives the
        // button back, or a drag that ends where it began would leave the child without one.
        const bool listen = slot == DISPLAY_WORN &&
                            (m_rowDragged || std::abs(pixels(sprite->getAbsPosition().x) - pixels(rest.x)) >
                                                 SPRING_BACK_LISTEN_PIXELS);
        moveTo(sprite, rest, SPRING_BACK_FRAMES, listen);
    }
}

}  // namespace game
