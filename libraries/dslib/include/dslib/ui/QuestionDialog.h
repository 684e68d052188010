// A dialog asking a question with yes/no or OK/cancel buttons. An answer press sends a QuestionEvent
// to the dialog's listeners.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/core/math/Vector.h"
#include "dslib/scene/Event.h"
#include "dslib/scene/Object.h"

namespace dslib {

struct QuestionEvent {
    uint32_t id;      // the dialog's id
    uint32_t button;  // the pressed answer: QuestionDialog::Button
};

// Least form: a scene object holding its text, its answer choice and the shown-dialog count; it
// draws nothing and has no buttons of its own yet (answer() stands in for a button press).
class QuestionDialog : public Object, public Sender<QuestionEvent> {
public:
    enum Button : uint32_t { BUTTON_OK = 0, BUTTON_CANCEL = 1, BUTTON_YES = 2, BUTTON_NO = 3, BUTTON_COUNT = 4 };
    // setVisibleButtons: hides every button and keeps the remembered mask.
    static constexpr uint32_t kHideAllButtons = 0xFFFFFFFFu;
    // A sound id of none; given to the constructor it means ms_defaultSFX.
    static constexpr uint32_t kNoSound = 0xFFFFFFFFu;

    // With addToScreen the dialog goes into the bottom screen root at once.
    QuestionDialog(unsigned id, bool deleteOnAnswer, bool addToScreen, unsigned sound);
    ~QuestionDialog() override;

    // Both keep ms_dialogsOnScreen equal to the number of dialogs that are parented and visible.
    void setVisible(bool visible) override;
    void setParent(Object* parent) override;

    // Centre the dialog's box on the screen along one axis.
    void setHorCentered();
    void setVertCentered();

    // Bits 1 << Button show those buttons and hide the others; kHideAllButtons hides all four.
    void setVisibleButtons(unsigned mask);
    uint32_t getVisibleMask() const { return m_visibleMask; }
    bool isButtonShown(unsigned button) const { return button < BUTTON_COUNT && (m_shownButtons >> button & 1) != 0; }
    void setButtonPosition(unsigned button, basic_sVector<int> const& position);
    basic_sVector<int> const& getButtonPosition(unsigned button) const;

    void setText(std::wstring const& text) { m_text = text; }
    std::wstring const& getText() const { return m_text; }

    // An answer button was pressed: plays the dialog's sound, sends {id, button} to every listener,
    // then, with delete on answer, flags the dialog for removal and deletion. Other ids do nothing.
    void answer(unsigned button);

    unsigned getId() const { return m_id; }
    unsigned getSoundId() const { return m_soundId; }
    bool getDeleteOnAnswer() const { return m_deleteOnAnswer; }

    static const char* ms_pDialogBackground;
    static const char* ms_pTitleFont;
    static const char* ms_pTextFont;
    static const char* ms_pOkImage;
    static const char* ms_pCancelImage;
    static const char* ms_pYesImage;
    static const char* ms_pNoImage;
    static unsigned short ms_textColor;     // 15-bit RGB
    static uint32_t ms_defaultSFX;
    // Size and place of a dialog for callers, pixels.
    static int ms_width;
    static int ms_height;
    static int ms_posX;
    static int ms_posY;
    // Question dialogs on screen; while not 0 scripted input ignores touches.
    static int ms_dialogsOnScreen;

private:
    uint32_t m_id;
    uint32_t m_visibleMask = 0;
    uint32_t m_shownButtons = 0;
    uint32_t m_soundId;
    bool m_deleteOnAnswer;
    bool m_addToScreen;
    std::wstring m_text;
    basic_sVector<int> m_buttonPositions[BUTTON_COUNT];
    // Set while answer() sends: a listener may delete the dialog, which then clears this flag.
    bool* m_pAlive = nullptr;
};

}  // namespace dslib
