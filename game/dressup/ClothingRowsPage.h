// What the two dress-up pages with clothing rows share: three rows (head, torso, feet) of three items
// each, the middle one worn, that the child turns like short carousels by dragging or flicking; a
// scroll moves a row by one item and wraps round. Also the confirm button, its idle prompt and the
// page's state machine, whose composition state lets a settled row re-enable the confirm button.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/core/math/Vector.h"
#include "dslib/effects/TemplateEffect.h"
#include "dslib/scene/Event.h"
#include "game/dressup/ItemManager.h"
#include "game/minigame/MinigamePage.h"
#include "game/util/SimpleStateMachine.h"

namespace dslib {
class NewButton;
class NewSpriteObject;
class Object;
}  // namespace dslib

namespace game {

class OrletDressUpGame;

// Display slot of a clothing row; on screen, left to right: 3, 0, 1, 2, 4. The spares show copies of
// the outer items (slot 3 the image of item 2, slot 4 that of item 0) so that a row can wrap round.
enum DisplayId : int32_t {
    DISPLAY_LEFT = 0,
    DISPLAY_WORN = 1,
    DISPLAY_RIGHT = 2,
    DISPLAY_LEFT_SPARE = 3,
    DISPLAY_RIGHT_SPARE = 4,
    DISPLAY_COUNT = 5,
};

// A scroll asked for by a touch or made by the help; both animate alike.
enum ScrollMode : int32_t {
    SCROLL_BY_TOUCH = 0,
    SCROLL_AUTOMATIC = 1,
};

class ClothingRowsPage : public MinigamePage,
                         public dslib::Listener<dslib::TemplateEffectFinishEvent<dslib::Object> > {
public:
    static constexpr unsigned ROW_COUNT = 3;
    static constexpr unsigned ITEMS_PER_ROW = 3;
    static constexpr unsigned NO_ROW = 3;
    // A drag of more than this many pixels from the touch-down point scrolls the row.
    static constexpr int DRAG_SCROLL_PIXELS = 60;
    // A release after a last movement of more than this many pixels is a flick and scrolls the row.
    static constexpr int FLICK_PIXELS = 3;
    static constexpr unsigned SCROLL_FRAMES = 20;
    static constexpr unsigned SPRING_BACK_FRAMES = 10;
    static constexpr int SPRING_BACK_LISTEN_PIXELS = 4;

    ClothingRowsPage(std::string const& menuName, OrletDressUpGame* hub, unsigned menuId, PageType type);
    ~ClothingRowsPage() override;

    // The row scrolling, one frame of touch handling: true when it made a row scroll.
    bool updateScrollLogic(dslib::basic_sVector<int> const& touch);
    // The row a touch belongs to by its third of the screen height; NO_ROW when a button of the page
    // was newly touched.
    unsigned computeCategoryToScroll(dslib::basic_sVector<int> const& pos) const;
    // The item sprite of the row that a touch takes hold of: one newly touched, else the nearest by x.
    dslib::Object* detectClosestOption(unsigned row, dslib::basic_sVector<int> const& pos) const;
    dslib::Object* isOptionTouched(unsigned row) const;
    // No row is moving.
    virtual bool canScrollSprites() const;
    void triggerScrollSprites(bool left, unsigned row, ScrollMode mode);
    void scrollSprites(bool left, unsigned row, ScrollMode mode);
    void resetTouchedRowSpritePositions();

    dslib::NewSpriteObject* getSpriteForItemCat(unsigned row, DisplayId slot) const;
    odgdefs::ItemInfo const* getItemInfoForCat(unsigned row, DisplayId slot) const;

    virtual void setButtonEnabled(dslib::NewButton* button, odgdefs::BoolProperty enabled);
    void setButtonVisible(dslib::NewButton* button, odgdefs::BoolProperty visible);

    // A settled row makes the confirm button usable again during composition.
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const& event) override;
    using MinigamePage::receive;

    void initIdleSequenceDir() override;
    void killConfirmButtonAttractPrompt();
    static void attractUserToConfirmButtonCB(void* page);

    // The dress-up hub, or null (with the cast's error printed) when the owner is another hub.
    OrletDressUpGame* getDressUpHub() const;

    dslib::Ref<ssmachine::SimpleStateMachine> const& getMachine() const { return m_machine; }
    unsigned getCurState() const;
    odgdefs::ItemRows const& getRowItems() const { return m_rowItems; }
    std::vector<std::vector<dslib::basic_sVector<int> > > const& getRowRestPositions() const
    {
        return m_rowRestPositions;
    }
    dslib::NewButton* getConfirmButton() const { return m_confirmButton; }
    unsigned getTouchedRow() const { return m_touchedRow; }
    dslib::Object* getTouchedSprite() const { return m_touchedSprite; }

protected:
    // The machine's state in which the child composes the outfit.
    virtual unsigned compositionState() const = 0;
    // While set (a decision of the machine runs, or a demonstration drives the rows), every frame of
    // touch handling drags the row held, whatever the touch does.
    virtual bool isRowInputBlocked() const { return false; }
    // A button of the page was newly touched: the touch belongs to no row.
    virtual bool isButtonTouched() const { return false; }
    // The row's items moved by one: the page moves what it keeps beside the items in step.
    virtual void onRowScrolled(unsigned /*row*/, bool /*left*/) {}

    // Takes the fifteen clothing sprites of the menu ("clothing01" .. "clothing15", five per row) and
    // their places on screen as the rows' rest positions; once per page.
    void bindRowSprites();
    // Gives each slot of the row the sprite resource of its item and puts it at its rest position;
    // slots without an item are hidden.
    void layOutRow(unsigned row, bool visible);
    static dslib::NewButton* findNewButton(dslib::GenericMenu const& menu, char const* name);
    // The player's touch position while the screen is touched, else (0, 0, 0).
    static dslib::basic_sVector<int> currentTouch();

    dslib::Ref<ssmachine::SimpleStateMachine> m_machine;
    odgdefs::ItemRows m_rowItems;
    std::vector<std::vector<dslib::basic_sVector<int> > > m_rowRestPositions;
    std::vector<std::vector<dslib::NewSpriteObject*> > m_rowSprites;
    dslib::Object* m_touchedSprite = nullptr;
    uint32_t m_touchedRow = NO_ROW;
    dslib::basic_sVector<int> m_touchDownPos;
    dslib::basic_sVector<int> m_touchPos;
    dslib::basic_sVector<int> m_prevTouchPos;
    dslib::NewButton* m_confirmButton = nullptr;
    // A drag has already scrolled during the current hold.
    bool m_scrolledThisTouch = false;

private:
    bool isRowHeld() const { return m_touchedSprite != nullptr && m_touchedRow < ROW_COUNT; }
    void touchDown(dslib::basic_sVector<int> const& touch, dslib::basic_sVector<int> const& eventPos);
    bool release();
    bool dragStep(dslib::basic_sVector<int> const& touch);
    void letGoOfRow();
    void clearTouchBookkeeping();
    void moveTo(dslib::NewSpriteObject* sprite, dslib::basic_sVector<int> const& target, unsigned frames,
                bool listen);

    bool m_rowsBound = false;
    // The held row was dragged: its spring-back tells the page when it has settled.
    bool m_rowDragged = false;
};

}  // namespace game
