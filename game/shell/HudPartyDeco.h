// The party room's HUD while decorating: a sticker palette shown four at a time, an eraser, page
// arrows, the theme buttons, and the player's choice of sticker and tool read by the room.
#pragma once

#include <cstdint>

#include "game/shell/Hud.h"

namespace dslib {
class NewCheckbox;
}

namespace game {

class HudPartyDeco : public Hud {
public:
    enum ToolMode : uint32_t {
        TOOL_NONE = 0,
        TOOL_STICKER = 1,
        TOOL_ERASER = 2,
    };
    enum : unsigned {
        kSlotCount = 4,
        BUTTON_ERASER = 10,
        BUTTON_PAGE_LEFT = 11,
        BUTTON_PAGE_RIGHT = 12,
    };
    static constexpr uint32_t kNoSticker = 255;

    static dslib::GenericMenuID const ID;

    HudPartyDeco();

    void update() override;
    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || Hud::isA(id); }
    bool hasControlAt(dslib::basic_sVector<int> const& position) override;

    // The sticker id of the slot on the current page; kNoSticker for slots above 3.
    uint32_t getStickerId(unsigned slot) const;
    void selectStickerAt(unsigned slot);
    void clearSelectedSticker();
    void refreshControls();
    void gotoPrevPage();
    void gotoNextPage();
    void evalStickerButtonDown(unsigned slot);
    void evalEraserButtonDown();
    void evalEraserButtonUp();
    // The palette's, the eraser's, the page buttons' and the theme buttons' touchability.
    void setDecoButtonsTouchable(bool touchable);

    // Sequencer callbacks given the HUD; null does nothing.
    static void selectStickerButton1Callback(void* hud);
    static void clearSelectedStickerCallback(void* hud);

    uint32_t getNumPages() const { return m_numPages; }
    uint32_t getPage() const { return m_page; }
    dslib::NewButton* getStickerButton(unsigned slot) const { return slot < kSlotCount ? m_stickerButtons[slot] : nullptr; }
    dslib::NewCheckbox* getEraser() const { return m_eraser; }
    dslib::NewButton* getPageLeftButton() const { return m_pageLeftButton; }
    dslib::NewButton* getPageRightButton() const { return m_pageRightButton; }
    dslib::Object* getHighlight() const { return m_highlight; }

private:
    uint32_t m_numStickersUnlocked;
    uint32_t m_numPages;

public:
    // Read by the decorating room when the player taps it.
    uint32_t m_toolMode = TOOL_NONE;

private:
    uint32_t m_page = 0;
    dslib::NewButton* m_stickerButtons[kSlotCount];
    dslib::NewCheckbox* m_eraser;
    dslib::NewButton* m_pageLeftButton;
    dslib::NewButton* m_pageRightButton;
    dslib::Object* m_highlight;
    dslib::Object* m_stickerPanel;
    dslib::Object* m_wallpaperPanel;

public:
    uint32_t m_selectedStickerId = kNoSticker;
};

}  // namespace game
