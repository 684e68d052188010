// A modal window with a title, a question text and up to four answer buttons (OK, CANCEL, YES, NO).
// Pressing an answer button sends a QuestionEvent with its index to the dialog's listeners. Its look
// comes from class-wide settings that the engine's start-up may change; a count of shown dialogs lets
// scripts and cutscenes ignore touches while one is up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/scene/Event.h"
#include "dslib/ui/NewDialog.h"
#include "dslib/ui/NewLabel.h"

namespace dslib {

class NewButton;

struct QuestionEvent {
    uint32_t id;      // the dialog's id
    uint32_t button;  // the pressed answer: QuestionDialog::Answer
};

// One answer slot; the label exists only while button labels are on.
struct QuestionButton {
    NewLabel* label;
    NewButton* button;
};

class QuestionDialog : public NewDialog, public Sender<QuestionEvent> {
public:
    // Index, button id, event value and bit (1 << index) of the visible mask of each answer.
    enum Answer : uint32_t { BUTTON_OK = 0, BUTTON_CANCEL = 1, BUTTON_YES = 2, BUTTON_NO = 3, BUTTON_COUNT = 4 };
    // setVisibleButtons: hides every button and keeps the remembered mask.
    static constexpr uint32_t kHideAllButtons = 0xFFFFFFFFu;
    // A sound id of none; given to a constructor it means ms_defaultSFX.
    static constexpr uint32_t kNoSound = 0xFFFFFFFFu;

    // With addToScreen the dialog goes into the bottom screen root at once. Font and image names are
    // std::string: a bare literal would pick another overload through its conversion to bool.
    QuestionDialog(unsigned id, std::string const& background, std::string const& textFont,
                   std::string const& titleFont, bool deleteOnAnswer, bool addToScreen, bool draggable,
                   unsigned sound);
    QuestionDialog(unsigned id, std::string const& background, bool deleteOnAnswer, bool addToScreen, bool draggable,
                   unsigned sound);
    QuestionDialog(unsigned id, std::string const& titleFont, std::string const& textFont, bool deleteOnAnswer,
                   bool addToScreen, unsigned sound);
    QuestionDialog(unsigned id, bool deleteOnAnswer, bool addToScreen, unsigned sound);
    QuestionDialog(unsigned id, std::string const& background, std::string const& minimizeImage,
                   std::string const& closeImage, bool deleteOnAnswer, bool addToScreen, unsigned sound);
    ~QuestionDialog() override;

    // Listeners of the window's state and of the answers subscribe alike.
    using Sender<DialogEvent>::subscribe;
    using Sender<QuestionEvent>::subscribe;
    using Sender<DialogEvent>::subscribeOnce;
    using Sender<QuestionEvent>::subscribeOnce;
    using Sender<DialogEvent>::unsubscribe;
    using Sender<QuestionEvent>::unsubscribe;
    using Sender<DialogEvent>::isSubscribed;
    using Sender<QuestionEvent>::isSubscribed;

    // Re-sorts the title bar, the answer buttons and the content one above the dialog.
    void setPriority(int priority) override;
    // Both keep ms_dialogsOnScreen equal to the number of dialogs that are parented and visible.
    void setParent(Object* parent) override;
    void setVisible(bool visible) override;
    // Keeps the window's title bar and buttons where they are; lays out the labels and the answer row.
    void setBoundingBox(basic_sBox<int> const& box) override;
    // Answers fire on the press (DOWN); the window's own buttons get nothing it would act on.
    void receive(Event<ButtonEvent> const& event) override;

    // Builds the labels and answer buttons and lays the dialog out.
    void init();
    // Bits 1 << Answer show those buttons and hide the others; kHideAllButtons hides all four and
    // keeps the remembered mask.
    void setVisibleButtons(unsigned mask);
    // Lays the shown answer buttons out in a row along the bottom, in index order.
    void reposition();
    void addButtonToVisVec(unsigned index);
    void clearButtonFromVisVec(unsigned index);
    void lockScreenOnMe(bool greyOut, unsigned short colour, unsigned alpha);
    // Hides the dialog and its buttons; the button choice is kept for reparentMe.
    void concealMe();
    // An unparented dialog goes back into the bottom screen root with its button choice.
    void reparentMe();

    NewLabel& getTitleLabel() { return m_titleLabel; }
    NewLabel& getTextLabel() { return m_textLabel; }
    NewButton* getButton(unsigned index) const { return index < BUTTON_COUNT ? m_answers[index].button : nullptr; }
    NewLabel* getButtonLabel(unsigned index) const { return index < BUTTON_COUNT ? m_answers[index].label : nullptr; }
    std::vector<QuestionButton*> const& getVisibleButtons() const { return m_visibleButtons; }
    uint32_t getVisibleMask() const { return m_visibleMask; }
    unsigned getSoundId() const { return m_soundId; }
    bool getDeleteOnAnswer() const { return m_deleteOnAnswer; }

    // With it the answer buttons' positions are their reference points; without, each button is
    // centred on its slot by its width and its sprite's anchor.
    static bool ms_respectButtonReferencePoints;
    static uint32_t ms_defaultSFX;
    static int ms_borderWidth;  // left and right margin of the labels, pixels
    static unsigned short ms_greyoutColor;
    static uint32_t ms_greyoutAlpha;
    static bool ms_greyoutOnLock;
    static const char* ms_pDialogBackground;
    static const char* ms_pTitleFont;
    static const char* ms_pTextFont;
    static const char* ms_pButtonFont;
    static const char* ms_pOkImage;
    static const char* ms_pCancelImage;
    static const char* ms_pYesImage;
    static const char* ms_pNoImage;
    static const char* ms_okStrId;
    static const char* ms_cancelStrId;
    static const char* ms_yesStrId;
    static const char* ms_noStrId;
    static const char* ms_stringFile;
    static unsigned short ms_titleColor;  // 15-bit RGB
    static unsigned short ms_textColor;
    static unsigned short ms_buttonTextColor;
    static int ms_textKerning;
    static bool ms_useLabelsOnButtons;
    // Size and place of a dialog for callers, pixels.
    static int ms_width;
    static int ms_height;
    static int ms_posX;
    static int ms_posY;
    // Question dialogs on screen; while not 0 scripts and cutscenes ignore touches.
    static int ms_dialogsOnScreen;

private:
    void setUp(bool deleteOnAnswer, bool addToScreen, unsigned sound);
    void createButtonLabels();

    std::vector<QuestionButton*> m_visibleButtons;
    NewLabel m_titleLabel;
    NewLabel m_textLabel;
    QuestionButton m_answers[BUTTON_COUNT] = {};
    uint32_t m_visibleMask = 0;
    uint32_t m_soundId = kNoSound;
    bool m_deleteOnAnswer = false;
    bool m_addToScreen = false;
    bool m_hasTitle = true;
};

}  // namespace dslib
