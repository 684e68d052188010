/*
 * Runs the decorating HUD's sticker palette. It reads the unlocked count from the save once at
 * construction, splits it into pages of four, and refreshControls shows only slots whose sticker
 * is unlocked, enables the page arrows at the ends, and shows the highlight only when the selected
 * sticker is on the page. Button presses pick a sticker, hold the eraser or turn pages, and leave
 * the tool mode and selected id for the room to read. The room can also turn off touch on every
 * deco control, and sequencer callbacks select slot 1 or clear the choice.
 */
#include "game/shell/HudPartyDeco.h"

#include <string>

#include "dslib/ui/NewButton.h"
#include "dslib/ui/NewCheckbox.h"
#include "game/data/StickerDefs.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/util/SoundUtil.h"

namespace game {

namespace {

char const* const SFX_PICKUP_STICKER = "PARTYPREP_SX_PICKUPSTICKER.ogg";
constexpr unsigned char kPickupVolume = 80;
// Button ids of the theme buttons; they are switched only by setDecoButtonsTouchable.
constexpr unsigned kThemeButtons[] = {20, 21, 22};

// A save never holds more than the 36 stickers there are; a bad count is read as that many.
uint32_t stickersUnlocked()
{
    uint32_t const count = the.m_pSave != nullptr ? the.m_pSave->getNumStickersUnlocked() : 0;
    return count > StickerDefs::kLastSticker ? StickerDefs::kLastSticker : count;
}

// One page even with no sticker: the count must not wrap below zero.
uint32_t pagesFor(uint32_t stickers)
{
    // Rounds up. Example: 9 stickers give 8 / 4 + 1 = 3 pages, 8 give 2, and 0 gives 1.
    return stickers == 0 ? 1 : (stickers - 1) / HudPartyDeco::kSlotCount + 1;
}

void setShown(dslib::Object* object, bool shown)
{
    if (object != nullptr) {
        object->setVisible(shown);
    }
}

void setEnabled(dslib::Object* object, bool enabled)
{
    if (object != nullptr) {
        object->setEnabled(enabled);
    }
}

void setTouchable(dslib::Object* object, bool touchable)
{
    if (object == nullptr) {
        return;
    }
    // Turning touch off lowers the whole touch mask rather than only the touchable bit, while
    // turning it on raises only the touchable bit.
    if (touchable) {
        object->raiseFlags(dslib::Object::FLAG_TOUCHABLE);
    } else {
        object->lowerFlags(dslib::Object::FLAG_TOUCH_MASK);
    }
}

}  // namespace

dslib::GenericMenuID const HudPartyDeco::ID = dslib::GenericMenu::getTypeIDByName("HudPartyDeco");

HudPartyDeco::HudPartyDeco()
    : Hud("Hud_PartyDeco"),
      m_numStickersUnlocked(stickersUnlocked()),
      m_numPages(pagesFor(m_numStickersUnlocked)),
      m_stickerButtons{},
      m_eraser(dynamic_cast<dslib::NewCheckbox*>(getObject("eraser"))),
      m_pageLeftButton(dynamic_cast<dslib::NewButton*>(getObject("buttonLeft"))),
      m_pageRightButton(dynamic_cast<dslib::NewButton*>(getObject("buttonRight"))),
      m_highlight(getObject("Highlight")),
      m_stickerPanel(getObject("panelSticker")),
      m_wallpaperPanel(getObject("panelWallpaper"))
{
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        // Slots are found by the names sticker0 to sticker3; a missing or non-button object leaves
        // that slot null.
        m_stickerButtons[slot] = dynamic_cast<dslib::NewButton*>(getObject("sticker" + std::to_string(slot)));
    }
    // Sets up the first page before any update.
    refreshControls();
}

void HudPartyDeco::update() { Hud::update(); }

uint32_t HudPartyDeco::getStickerId(unsigned slot) const
{
    // Ids start at 1. Example: page 2, slot 3 gives 2 * 4 + 3 + 1 = 12.
    return slot < kSlotCount ? m_page * kSlotCount + slot + 1 : kNoSticker;
}

void HudPartyDeco::selectStickerAt(unsigned slot)
{
    // The id is stored even when the slot has no button, though then the highlight is not moved.
    m_selectedStickerId = getStickerId(slot);
    dslib::NewButton* button = getStickerButton(slot);
    if (m_highlight != nullptr && button != nullptr) {
        m_highlight->setPosition(button->getPosition());
        m_highlight->setVisible(true);
    }
}

void HudPartyDeco::clearSelectedSticker()
{
    m_selectedStickerId = kNoSticker;
    setShown(m_highlight, false);
}

void HudPartyDeco::refreshControls()
{
    setEnabled(m_pageLeftButton, m_page != 0);
    setEnabled(m_pageRightButton, m_page + 1 < m_numPages);
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        uint32_t const sticker = getStickerId(slot);
        // Example: with 9 unlocked, page 2 holds ids 9 to 12, so only slot 0 shows.
        bool const shown = sticker <= m_numStickersUnlocked;
        dslib::NewButton* button = m_stickerButtons[slot];
        setShown(button, shown);
        if (shown && button != nullptr) {
            button->setResourceName(StickerDefs::getStickerButtonResourceName(sticker));
        }
    }
    // The highlight keeps its old position; it is only shown or hidden, depending on whether the
    // selected id lies in this page's range.
    setShown(m_highlight, m_selectedStickerId >= getStickerId(0) && m_selectedStickerId <= getStickerId(kSlotCount - 1));
}

void HudPartyDeco::gotoPrevPage()
{
    // At a page end nothing changes and nothing is refreshed.
    if (m_page > 0) {
        --m_page;
        refreshControls();
    }
}

void HudPartyDeco::gotoNextPage()
{
    if (m_page + 1 < m_numPages) {
        ++m_page;
        refreshControls();
    }
}

void HudPartyDeco::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    if (state == dslib::ButtonState::DOWN) {
        if (id < kSlotCount) {
            dslib::NewButton* button = m_stickerButtons[id];
            // Hidden slots past the unlocked stickers ignore presses.
            if (button != nullptr && (button->getFlags() & dslib::Object::FLAG_VISIBLE) != 0) {
                evalStickerButtonDown(id);
            }
        } else if (id == BUTTON_ERASER) {
            evalEraserButtonDown();
        } else if (id == BUTTON_PAGE_LEFT) {
            SoundUtil::playSelectSFX();
            gotoPrevPage();
        } else if (id == BUTTON_PAGE_RIGHT) {
            SoundUtil::playSelectSFX();
            gotoNextPage();
        }
    } else if (state == dslib::ButtonState::UP && id == BUTTON_ERASER) {
        evalEraserButtonUp();
    }
}

void HudPartyDeco::evalStickerButtonDown(unsigned slot)
{
    if (slot >= kSlotCount) {
        return;
    }
    SoundUtil::playSFX(SFX_PICKUP_STICKER, kPickupVolume, true, false);
    m_toolMode = TOOL_STICKER;
    selectStickerAt(slot);
    // Picking a sticker unchecks the eraser so both controls show the same tool.
    if (m_eraser != nullptr && m_eraser->isChecked()) {
        m_eraser->setChecked(false, false);
    }
}

void HudPartyDeco::evalEraserButtonDown()
{
    SoundUtil::playSelectSFX();
    m_toolMode = TOOL_ERASER;
    // Erasing drops the sticker choice and hides the highlight.
    clearSelectedSticker();
}

void HudPartyDeco::evalEraserButtonUp()
{
    SoundUtil::playSelectSFX();
    m_toolMode = TOOL_NONE;
}

void HudPartyDeco::setDecoButtonsTouchable(bool touchable)
{
    for (dslib::NewButton* button : m_stickerButtons) {
        setTouchable(button, touchable);
    }
    setTouchable(m_eraser, touchable);
    setTouchable(m_pageLeftButton, touchable);
    setTouchable(m_pageRightButton, touchable);
    for (unsigned id : kThemeButtons) {
        setTouchable(findButton(id), touchable);
    }
}

bool HudPartyDeco::hasControlAt(dslib::basic_sVector<int> const& position)
{
    // The palette and wallpaper panels also keep touches from reaching the room, not just the base
    // HUD's buttons.
    return Hud::hasControlAt(position) || isWithin(m_stickerPanel, position) || isWithin(m_wallpaperPanel, position);
}

void HudPartyDeco::selectStickerButton1Callback(void* hud)
{
    if (hud != nullptr) {
        // Selects the second slot of the current page, whatever sticker that is.
        static_cast<HudPartyDeco*>(hud)->selectStickerAt(1);
    }
}

void HudPartyDeco::clearSelectedStickerCallback(void* hud)
{
    if (hud != nullptr) {
        static_cast<HudPartyDeco*>(hud)->clearSelectedSticker();
    }
}

}  // namespace game
