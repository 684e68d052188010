/*
 * Builds a dialog with a title, a wrapped text label and four answer buttons (OK, Yes, No,
 * Cancel), of which a bit mask chooses the visible ones. Each constructor differs only in
 * background and fonts, then goes through setUp and init. Those create the hidden buttons, size
 * the dialog, and through setBoundingBox and reposition lay out the labels and spread the visible
 * buttons along the bottom row. A button press plays a sound and sends a QuestionEvent carrying
 * the button's id. A static count of dialogs that are both in the scene and visible is kept by
 * setVisible, setParent and the destructor.
 */
#include "dslib/ui/QuestionDialog.h"

#include <algorithm>
#include <cstdint>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/resource/Strings.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/Sound.h"
#include "dslib/text/FontObject.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/NewButton.h"

namespace dslib {

// These statics are read while a dialog is constructed, so a change affects only dialogs built
// afterwards.
bool QuestionDialog::ms_respectButtonReferencePoints = true;
// Used as the dialog's sound whenever a constructor receives kNoSound.
uint32_t QuestionDialog::ms_defaultSFX = 0xFFFFFFFFu;
int QuestionDialog::ms_borderWidth = 10;
// Greying colour and alpha handed to lockScreenOnMe by setUp. The alpha is cut to 8 bits there.
unsigned short QuestionDialog::ms_greyoutColor = 0x2D6B;
uint32_t QuestionDialog::ms_greyoutAlpha = 20;
bool QuestionDialog::ms_greyoutOnLock = false;
const char* QuestionDialog::ms_pDialogBackground = "UI/WarningDialog/warningDialog";
const char* QuestionDialog::ms_pTitleFont = "/fonts/bigUI.fnt";
const char* QuestionDialog::ms_pTextFont = "/fonts/bigUI.fnt";
const char* QuestionDialog::ms_pButtonFont = "/fonts/bigUI.fnt";
const char* QuestionDialog::ms_pOkImage = "UI/chkmarkBttn";
const char* QuestionDialog::ms_pCancelImage = "UI/cancelBttn";
const char* QuestionDialog::ms_pYesImage = "UI/chkmarkBttn";
const char* QuestionDialog::ms_pNoImage = "UI/cancelBttn";
const char* QuestionDialog::ms_okStrId = "OK";
const char* QuestionDialog::ms_cancelStrId = "CANCEL";
const char* QuestionDialog::ms_yesStrId = "YES";
const char* QuestionDialog::ms_noStrId = "NO";
const char* QuestionDialog::ms_stringFile = "GameStrings";
unsigned short QuestionDialog::ms_titleColor = 0;
unsigned short QuestionDialog::ms_textColor = 0;
unsigned short QuestionDialog::ms_buttonTextColor = 0;
int QuestionDialog::ms_textKerning = 0;
// Read only in init: with it set, createButtonLabels puts a string label on each answer button.
bool QuestionDialog::ms_useLabelsOnButtons = false;
// From the half screen sizes 128 and 96 as they stand at static initialisation, before the display's
// real size is known.
int QuestionDialog::ms_width = 128 + 60;
int QuestionDialog::ms_height = 96 + 60;
int QuestionDialog::ms_posX = 128 / 2;
int QuestionDialog::ms_posY = 96 / 2 - 20;
// Counts dialogs that have a parent and are visible at the same time.
int QuestionDialog::ms_dialogsOnScreen = 0;

namespace {

char const* const kWarningBackground = "UI/WarningDialog/warningDialog";
char const* const kBigFont = "/fonts/bigUI.fnt";
char const* const kHugeWhiteFont = "/fonts/hugestUI_white.fnt";

// Whole pixels of a 20.12 value: fx(7) + 2048 gives 7.
int px(int v) { return v >> 12; }
int fx(int pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }
// Adds in unsigned arithmetic, so an overflowing sum wraps instead of being undefined.
int plus(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// Null when no screens exist; callers then leave the dialog unparented.
Screen* bottomRoot() { return theDSLib.m_pScreens != nullptr ? theDSLib.m_pScreens->m_bottomScreen : nullptr; }

// The pivot of the button's sprite: where its frames hang from the button's position.
basic_sVector<int> anchorOf(NewButton const& button) {
    BillboardNewSprite const* sprite = button.getSprite() != nullptr ? button.getSprite()->getSprite() : nullptr;
    // A button without a sprite, or whose sprite object has no billboard sprite, yields the zero
    // vector.
    return sprite != nullptr ? sprite->m_center : basic_sVector<int>(0, 0, 0);
}

void setArea(NewLabel& label, int width, int height) {
    // Marking the overlay stale makes the following reposition reflow the text into the new area.
    // reposition runs even when there is no overlay.
    if (FontOverlay* overlay = label.getOverlay()) {
        overlay->m_areaWidth = width;
        overlay->m_areaHeight = height;
        overlay->m_flags |= FontOverlay::FLAG_STALE;
    }
    label.reposition();
}

}  // namespace

QuestionDialog::QuestionDialog(unsigned id, std::string const& background, std::string const& textFont,
                               std::string const& titleFont, bool deleteOnAnswer, bool addToScreen, bool draggable,
                               unsigned sound)
    : NewDialog(id, background, draggable),
      m_titleLabel(titleFont.c_str(), L"", NewLabel::HOR_CENTER, NewLabel::VER_MIDDLE, "", 4096, false),
      m_textLabel(textFont.c_str(), L"", NewLabel::HOR_CENTER, NewLabel::VER_INNER_PARENT_TOP, "", 4096, false) {
    // Both labels are already built by the member initialisers when setUp runs, since init adds
    // them to the dialog.
    setUp(deleteOnAnswer, addToScreen, sound);
}

QuestionDialog::QuestionDialog(unsigned id, std::string const& background, bool deleteOnAnswer, bool addToScreen,
                               bool draggable, unsigned sound)
    : NewDialog(id, background, draggable),
      m_titleLabel(kHugeWhiteFont, L"", NewLabel::HOR_CENTER, NewLabel::VER_MIDDLE, "", 4096, false),
      m_textLabel(kBigFont, L"", NewLabel::HOR_CENTER, NewLabel::VER_INNER_PARENT_TOP, "", 4096, false) {
    setUp(deleteOnAnswer, addToScreen, sound);
}

QuestionDialog::QuestionDialog(unsigned id, std::string const& titleFont, std::string const& textFont,
                               bool deleteOnAnswer, bool addToScreen, unsigned sound)
    : NewDialog(id, kWarningBackground, false),
      m_titleLabel(titleFont.c_str(), L"", NewLabel::HOR_CENTER, NewLabel::VER_MIDDLE, "", 4096, false),
      m_textLabel(textFont.c_str(), L"", NewLabel::HOR_CENTER, NewLabel::VER_INNER_PARENT_TOP, "", 4096, false) {
    setUp(deleteOnAnswer, addToScreen, sound);
}

QuestionDialog::QuestionDialog(unsigned id, bool deleteOnAnswer, bool addToScreen, unsigned sound)
    : NewDialog(id, ms_pDialogBackground, false),
      m_titleLabel(ms_pTitleFont, L"", NewLabel::HOR_CENTER, NewLabel::VER_MIDDLE, "", 4096, false),
      m_textLabel(ms_pTextFont, L"", NewLabel::HOR_CENTER, NewLabel::VER_INNER_PARENT_TOP, "", 4096, false) {
    setUp(deleteOnAnswer, addToScreen, sound);
}

QuestionDialog::QuestionDialog(unsigned id, std::string const& background, std::string const& minimizeImage,
                               std::string const& closeImage, bool deleteOnAnswer, bool addToScreen, unsigned sound)
    : NewDialog(id, background, minimizeImage, closeImage, false),
      m_titleLabel(kBigFont, L"", NewLabel::HOR_CENTER, NewLabel::VER_MIDDLE, "", 4096, false),
      m_textLabel(kBigFont, L"", NewLabel::HOR_CENTER, NewLabel::VER_INNER_PARENT_TOP, "", 4096, false) {
    setUp(deleteOnAnswer, addToScreen, sound);
}

void QuestionDialog::setUp(bool deleteOnAnswer, bool addToScreen, unsigned sound) {
    // No button counts as shown until setVisibleButtons. reparentMe later restores the shown set
    // from this mask.
    m_visibleMask = 0;
    m_soundId = sound == kNoSound ? ms_defaultSFX : sound;
    m_deleteOnAnswer = deleteOnAnswer;
    m_addToScreen = addToScreen;
    // Set before init, because init calls setBoundingBox and setBoundingBox reads m_hasTitle to
    // choose the label layout.
    m_hasTitle = true;
    init();
    NewBorderPanel::setOpacity(4096);
    // Runs after init, so the lock joins the dialog after its buttons and content.
    lockScreenOnMe(ms_greyoutOnLock, ms_greyoutColor, ms_greyoutAlpha);
}

// The answer buttons and their labels hang in the scene: they go with their parent, or at once.
QuestionDialog::~QuestionDialog() {
    if (m_pParent != nullptr && (m_flags & FLAG_VISIBLE) != 0) {
        // Mirrors setVisible and setParent: only a dialog that was both parented and visible was
        // counted.
        --ms_dialogsOnScreen;
    }
    for (QuestionButton& answer : m_answers) {
        Object::letGo(answer.button);
        Object::letGo(answer.label);
        // After letGo, the slots are emptied so that nothing left in the dialog points at the
        // released objects.
        answer = QuestionButton{nullptr, nullptr};
    }
}

void QuestionDialog::init() {
    // addButtonToVisVec removes an entry before pushing it, so the list never holds more than
    // BUTTON_COUNT entries.
    m_visibleButtons.reserve(BUTTON_COUNT);
    setHorCentered();
    setVertCentered();

    m_titleLabel.setColor(ms_titleColor);
    m_titleButton.add(&m_titleLabel);

    if (FontOverlay* overlay = m_textLabel.getOverlay()) {
        // Wrap and clip are switched on and the overlay marked stale; the reposition below applies
        // them.
        overlay->m_flags |= FontOverlay::FLAG_WRAP | FontOverlay::FLAG_CLIP | FontOverlay::FLAG_STALE;
    }
    m_textLabel.reposition();
    m_textLabel.setColor(ms_textColor);
    if (FontOverlay* overlay = m_textLabel.getOverlay()) {
        overlay->setKerning(static_cast<unsigned>(ms_textKerning));
    }
    m_content.setCameraIndices(0, 0);
    m_content.add(&m_textLabel);

    // All four buttons always exist after init, which is why later loops use answer.button without
    // a null check.
    m_answers[BUTTON_OK].button = new NewButton(BUTTON_OK, ms_pOkImage, true);
    m_answers[BUTTON_YES].button = new NewButton(BUTTON_YES, ms_pYesImage, true);
    m_answers[BUTTON_NO].button = new NewButton(BUTTON_NO, ms_pNoImage, true);
    m_answers[BUTTON_CANCEL].button = new NewButton(BUTTON_CANCEL, ms_pCancelImage, true);
    for (QuestionButton& answer : m_answers) {
        answer.button->setCameraIndices(0, 0);
        Object::add(answer.button);
        // The dialog hears each button's ButtonEvent through receive.
        answer.button->subscribeOnce(this);
        // Buttons start hidden; only setVisibleButtons shows them.
        answer.button->setVisible(false);
    }
    if (ms_useLabelsOnButtons) {
        createButtonLabels();
    }

    // Default size 204 by 144 pixels. A single-screen layout takes four fifths of the LCD width
    // and three quarters of its height. A rotated layout uses 153 by 192.
    int width = 204;
    int height = 144;
    Screens const* screens = theDSLib.m_pScreens;
    if (screens != nullptr && screens->m_config == Screens::CONFIG_SINGLE) {
        width = LCD_WIDTH * 4 / 5;
        height = LCD_HEIGHT * 3 / 4;
    } else if (screens != nullptr && screens->m_rotatedLayout != 0) {
        width = 153;
        height = 192;
    }
    // Resolves to this class's setBoundingBox, which sizes the labels. Its reposition returns at
    // once here, since no button is visible yet.
    setBoundingBox(basic_sBox<int>(0, 0, 0, fx(width), fx(height), 0));

    setCameraIndices(0, 0);
    // This class's setPriority also puts the title, buttons and content one level above, at 1001.
    setPriority(1000);
    if (m_addToScreen) {
        // Without screens the dialog stays unparented until reparentMe finds a bottom screen.
        if (Screen* root = bottomRoot()) {
            root->add(this);
        }
    }
}

void QuestionDialog::createButtonLabels() {
    // The string ids are looked up by button index.
    char const* const* const ids[BUTTON_COUNT] = {&ms_okStrId, &ms_cancelStrId, &ms_yesStrId, &ms_noStrId};
    for (unsigned index : {BUTTON_OK, BUTTON_YES, BUTTON_NO, BUTTON_CANCEL}) {
        std::wstring const text =
            theDSLib.m_pStrings != nullptr ? theDSLib.m_pStrings->get(*ids[index], ms_stringFile, -1) : std::wstring();
        m_answers[index].label = new NewLabel(ms_pButtonFont, text, NewLabel::HOR_PARENT_CENTER,
                                              NewLabel::VER_PARENT_CENTER, "", 4096, false);
    }
    for (QuestionButton& answer : m_answers) {
        NewLabel& label = *answer.label;
        NewButton& button = *answer.button;
        label.setColor(ms_buttonTextColor);
        label.setCameraIndices(0, 0);
        label.setAutoSize(true);
        label.reposition();
        basic_sVector<int> offset;
        if (button.getSprite() != nullptr) {
            // The label's offset cancels the sprite's pivot, so the label sits where the frames
            // start.
            basic_sVector<int> const anchor = anchorOf(button);
            offset = basic_sVector<int>(-anchor.x, -anchor.y, -anchor.z);
        } else {
            basic_sBox<int> const& box = button.getBoundingBox();
            // Without a sprite, the offset cancels the box centre. Example: a box from 0 to fx(40)
            // wide gives an x offset of -fx(20).
            offset = basic_sVector<int>(-((box.minX + box.maxX) / 2), -((box.minY + box.maxY) / 2),
                                        -((box.minZ + box.maxZ) / 2));
        }
        label.setOffset(offset);
        // FLAG_OFFSET is raised only for a non-zero offset, so a label on a button pivoted at its
        // origin is placed without one.
        if (offset.x != 0 || offset.y != 0 || offset.z != 0) {
            label.raiseFlags(FLAG_OFFSET);
        } else {
            label.lowerFlags(FLAG_OFFSET);
        }
        button.add(&label);
    }
}

void QuestionDialog::setBoundingBox(basic_sBox<int> const& box) {
    NewBorderPanel::setBoundingBox(box);
    // Buttons are laid out first, against the new box.
    reposition();
    int const width = px(box.maxX) - px(box.minX);
    int const height = px(box.maxY) - px(box.minY);
    // Example with the default 204 by 144 box and a border of 10: the area width is 184. The title
    // area is 184 by 30, and the text area is 184 by 104 at (10, 5). Without a title, the text
    // area is 184 by 134 at (10, 0).
    int const areaWidth = width - 2 * ms_borderWidth;
    if (m_hasTitle) {
        setArea(m_titleLabel, areaWidth, 30);
        // Keeps the title's current y, cut to whole pixels, and moves it to the border on x.
        m_titleLabel.setPosition(basic_sVector<int>(fx(ms_borderWidth), fx(px(m_titleLabel.getPosition().y)), 0));
        setArea(m_textLabel, areaWidth, height - 40);
        m_textLabel.setPosition(basic_sVector<int>(fx(ms_borderWidth), fx(5), 0));
    } else {
        setArea(m_titleLabel, 0, 0);
        m_titleLabel.setVisible(false);
        setArea(m_textLabel, areaWidth, height - 10);
        m_textLabel.setPosition(basic_sVector<int>(fx(ms_borderWidth), 0, 0));
    }
}

void QuestionDialog::reposition() {
    // The slot count comes from the visible list, but buttons are placed in m_answers order,
    // skipping hidden ones.
    unsigned const count = static_cast<unsigned>(m_visibleButtons.size());
    NewButton const* ok = m_answers[BUTTON_OK].button;
    if (count == 0 || ok == nullptr) {
        return;
    }
    basic_sBox<int> const& box = getBoundingBox();
    // Each visible button gets an equal slot of the dialog's width. Example: width 204 with 2
    // visible buttons gives slots of 102, so x goes to 51 and then 153.
    unsigned const slot = static_cast<unsigned>(px(box.maxX) - px(box.minX)) / count;
    basic_sBox<int> const& okBox = ok->getBoundingBox();
    // The row's top comes from the OK button's height even when OK is hidden. A 32-pixel-high OK
    // button in a 144-pixel dialog puts the row at 112.
    int const rowTop = (px(box.maxY) - px(box.minY)) - (px(okBox.maxY) - px(okBox.minY));
    int x = static_cast<int>(slot / 2);
    for (QuestionButton& answer : m_answers) {
        NewButton* button = answer.button;
        if ((button->getFlags() & FLAG_VISIBLE) == 0) {
            continue;
        }
        button->raiseFlags(FLAG_RELATIVE);
        if (ms_respectButtonReferencePoints) {
            // The button's position, and so its sprite's pivot, is put at the slot centre.
            button->setPosition(basic_sVector<int>(fx(x), fx(rowTop), 0));
        } else {
            // A button without a sprite has no anchor: it is centred by its width alone.
            basic_sVector<int> const anchor = anchorOf(*button);
            basic_sBox<int> const& own = button->getBoundingBox();
            int const width = px(own.maxX) - px(own.minX);
            // The button's left edge goes half its width before the slot centre, and the sprite's
            // anchor is added so that its frames land there.
            button->setPosition(basic_sVector<int>(plus(fx(x - width / 2), anchor.x), plus(fx(rowTop), anchor.y),
                                                   anchor.z));
        }
        x += static_cast<int>(slot);
    }
}

void QuestionDialog::setVisibleButtons(unsigned mask) {
    // Hides every button but leaves m_visibleMask untouched, so concealMe followed by reparentMe
    // brings back the same buttons.
    if (mask == kHideAllButtons) {
        for (QuestionButton& answer : m_answers) {
            if (answer.button != nullptr) {
                answer.button->setVisible(false);
            }
        }
        m_visibleButtons.clear();
        return;
    }
    for (unsigned index = 0; index < BUTTON_COUNT; ++index) {
        NewButton* button = m_answers[index].button;
        // The bit of a button is its index. Example: mask 0b0101 shows buttons 0 and 2 and hides 1
        // and 3.
        uint32_t const bit = 1u << index;
        if ((mask & bit) != 0) {
            m_visibleMask |= bit;
            button->setVisible(true);
            // A button shown again is touchable again.
            button->raiseFlags(FLAG_TOUCHABLE);
            addButtonToVisVec(index);
        } else {
            m_visibleMask &= ~bit;
            button->setVisible(false);
            clearButtonFromVisVec(index);
        }
        // Runs after each button, so the last pass lays out the final visible set.
        reposition();
    }
}

void QuestionDialog::addButtonToVisVec(unsigned index) {
    if (index >= BUTTON_COUNT) {
        return;
    }
    // Removing first keeps one entry per button, with a re-shown button moved to the end.
    clearButtonFromVisVec(index);
    m_visibleButtons.push_back(&m_answers[index]);
}

void QuestionDialog::clearButtonFromVisVec(unsigned index) {
    if (index >= BUTTON_COUNT) {
        return;
    }
    QuestionButton* const slot = &m_answers[index];
    m_visibleButtons.erase(std::remove(m_visibleButtons.begin(), m_visibleButtons.end(), slot),
                           m_visibleButtons.end());
}

void QuestionDialog::lockScreenOnMe(bool greyOut, unsigned short colour, unsigned alpha) {
    m_greyOutColor = colour;
    // Only the low 8 bits of alpha are kept.
    m_greyOutAlpha = static_cast<uint8_t>(alpha);
    m_greyOutOn = greyOut;
    m_locked = true;
    m_lock.raiseFlags(FLAG_TOUCHABLE);
    // A second call updates the greying without adding the lock twice.
    if (m_lock.getParent() == nullptr) {
        add(&m_lock);
    }
}

void QuestionDialog::concealMe() {
    if ((m_flags & FLAG_VISIBLE) != 0) {
        // Going through setVisible keeps ms_dialogsOnScreen in step.
        setVisible(false);
        setVisibleButtons(kHideAllButtons);
    }
}

void QuestionDialog::reparentMe() {
    // Acts only on a dialog without a parent. It joins the bottom screen, if any, and re-shows the
    // buttons from the remembered mask.
    if (m_pParent == nullptr) {
        if (Screen* root = bottomRoot()) {
            root->add(this);
        }
        setVisibleButtons(m_visibleMask);
    }
}

// A dialog counts only while it is both in the scene and visible: counting visibility changes of a
// dialog outside the scene would let the count drift and block scripted touches for good.
void QuestionDialog::setVisible(bool visible) {
    bool const wasVisible = (m_flags & FLAG_VISIBLE) != 0;
    // The count changes only for a parented dialog whose visibility really changes, and is read
    // before the base call changes the flag.
    if (m_pParent != nullptr && visible != wasVisible) {
        ms_dialogsOnScreen += visible ? 1 : -1;
    }
    NewDialog::setVisible(visible);
}

void QuestionDialog::setParent(Object* parent) {
    // Only a visible dialog is counted. Moving from one parent to another leaves the count
    // unchanged.
    if ((m_flags & FLAG_VISIBLE) != 0) {
        if (m_pParent != nullptr && parent == nullptr) {
            --ms_dialogsOnScreen;
        } else if (m_pParent == nullptr && parent != nullptr) {
            ++ms_dialogsOnScreen;
        }
    }
    NewDialog::setParent(parent);
}

void QuestionDialog::setPriority(int priority) {
    NewBorderPanel::setPriority(priority);
    Object* const parts[] = {&m_titleButton,
                             m_answers[BUTTON_OK].button,
                             m_answers[BUTTON_YES].button,
                             m_answers[BUTTON_NO].button,
                             m_answers[BUTTON_CANCEL].button,
                             &m_content};
    for (Object* part : parts) {
        if (part != nullptr) {
            // Each part leaves before its priority changes and all rejoin afterwards, at priority
            // + 1, above the dialog's own background.
            Object::remove(part);
            part->setPriority(priority + 1);
        }
    }
    for (Object* part : parts) {
        if (part != nullptr) {
            Object::add(part);
        }
    }
}

void QuestionDialog::receive(Event<ButtonEvent> const& event) {
    ButtonEvent const& e = *event.data;
    // Only a press counts; the other button states are ignored.
    if (e.state != ButtonState::DOWN) {
        return;
    }
    if (m_soundId != kNoSound && theDSLib.m_pSound != nullptr) {
        theDSLib.m_pSound->playSound(m_soundId, 127, 128, 0, 0);
    }
    // Ids beyond the answer buttons belong to the dialog's own controls and go to NewDialog.
    if (e.id >= BUTTON_COUNT) {
        NewDialog::receive(event);
        return;
    }
    // A listener may delete the dialog (its button with it) while it hears the answer.
    Watch watch(this);
    Sender<QuestionEvent>::send(QuestionEvent{m_id, e.id});
    if (!watch.gone() && m_deleteOnAnswer) {
        // The dialog is only flagged for removal here, never deleted inside its own handler.
        raiseFlags(FLAG_REMOVE | FLAG_OWNED);
    }
}

}  // namespace dslib
