#include "dslib/ui/QuestionDialog.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/sound/Sound.h"

namespace dslib {

const char* QuestionDialog::ms_pDialogBackground = "UI/WarningDialog/warningDialog";
const char* QuestionDialog::ms_pTitleFont = "/fonts/bigUI.fnt";
const char* QuestionDialog::ms_pTextFont = "/fonts/bigUI.fnt";
const char* QuestionDialog::ms_pOkImage = "UI/chkmarkBttn";
const char* QuestionDialog::ms_pCancelImage = "UI/cancelBttn";
const char* QuestionDialog::ms_pYesImage = "UI/chkmarkBttn";
const char* QuestionDialog::ms_pNoImage = "UI/cancelBttn";
unsigned short QuestionDialog::ms_textColor = 0;
uint32_t QuestionDialog::ms_defaultSFX = 0xFFFFFFFFu;
// From the half screen sizes 128 and 96 as they stand at static initialisation, before the display's
// real size is known.
int QuestionDialog::ms_width = 128 + 60;
int QuestionDialog::ms_height = 96 + 60;
int QuestionDialog::ms_posX = 128 / 2;
int QuestionDialog::ms_posY = 96 / 2 - 20;
int QuestionDialog::ms_dialogsOnScreen = 0;

namespace {

bool screensTurned()
{
    return theDSLib.m_pScreens != nullptr && theDSLib.m_pScreens->m_rotatedLayout != 0;
}

}  // namespace

QuestionDialog::QuestionDialog(unsigned id, bool deleteOnAnswer, bool addToScreen, unsigned sound)
    : m_id(id),
      m_soundId(sound == kNoSound ? ms_defaultSFX : sound),
      m_deleteOnAnswer(deleteOnAnswer),
      m_addToScreen(addToScreen)
{
    int width = 204;
    int height = 144;
    if (theDSLib.m_pScreens != nullptr && theDSLib.m_pScreens->m_config == Screens::CONFIG_SINGLE) {
        width = LCD_WIDTH * 4 / 5;
        height = LCD_HEIGHT * 3 / 4;
    } else if (screensTurned()) {
        width = 153;
        height = 192;
    }
    setBoundingBox(basic_sBox<int>(0, 0, 0, width << 12, height << 12, 0));
    setCameraIndices(0, 0);
    setPriority(1000);
    if (m_addToScreen && theDSLib.m_pScreens != nullptr && theDSLib.m_pScreens->m_bottomScreen != nullptr) {
        theDSLib.m_pScreens->m_bottomScreen->add(this);
    }
}

QuestionDialog::~QuestionDialog()
{
    if (m_pAlive != nullptr) {
        *m_pAlive = false;
    }
    if (m_pParent != nullptr && (m_flags & FLAG_VISIBLE) != 0) {
        --ms_dialogsOnScreen;
    }
}

// A dialog counts only while it is both in the scene and visible: counting visibility changes of a
// dialog outside the scene would let the count drift and block scripted touches for good.
void QuestionDialog::setVisible(bool visible)
{
    const bool wasVisible = (m_flags & FLAG_VISIBLE) != 0;
    if (m_pParent != nullptr && visible != wasVisible) {
        ms_dialogsOnScreen += visible ? 1 : -1;
    }
    Object::setVisible(visible);
}

void QuestionDialog::setParent(Object* parent)
{
    if ((m_flags & FLAG_VISIBLE) != 0) {
        if (m_pParent != nullptr && parent == nullptr) {
            --ms_dialogsOnScreen;
        } else if (m_pParent == nullptr && parent != nullptr) {
            ++ms_dialogsOnScreen;
        }
    }
    Object::setParent(parent);
}

void QuestionDialog::setHorCentered()
{
    const int half = screensTurned() ? LCD_HEIGHT_HALF : LCD_WIDTH_HALF;
    const basic_sBox<int>& box = getBoundingBox();
    const int x = half - (box.maxX - box.minX) / 2 / 4096;
    setPosition(basic_sVector<int>(x << 12, m_position.y / 4096 * 4096, 0));
}

void QuestionDialog::setVertCentered()
{
    const int half = screensTurned() ? LCD_WIDTH_HALF : LCD_HEIGHT_HALF;
    const basic_sBox<int>& box = getBoundingBox();
    const int y = half - (box.maxY - box.minY) / 2 / 4096;
    setPosition(basic_sVector<int>(m_position.x / 4096 * 4096, y << 12, 0));
}

void QuestionDialog::setVisibleButtons(unsigned mask)
{
    if (mask == kHideAllButtons) {
        m_shownButtons = 0;
        return;
    }
    m_visibleMask = mask & ((1u << BUTTON_COUNT) - 1);
    m_shownButtons = m_visibleMask;
}

void QuestionDialog::setButtonPosition(unsigned button, basic_sVector<int> const& position)
{
    if (button < BUTTON_COUNT) {
        m_buttonPositions[button] = position;
    }
}

basic_sVector<int> const& QuestionDialog::getButtonPosition(unsigned button) const
{
    return m_buttonPositions[button < BUTTON_COUNT ? button : BUTTON_OK];
}

void QuestionDialog::answer(unsigned button)
{
    if (button >= BUTTON_COUNT) {
        return;
    }
    if (m_soundId != kNoSound && theDSLib.m_pSound != nullptr) {
        theDSLib.m_pSound->playSound(m_soundId, 127, 128, 0, 0);
    }
    // A listener may delete the dialog (or answer again) while it sends.
    bool alive = true;
    bool* const outer = m_pAlive;
    m_pAlive = &alive;
    send(QuestionEvent{m_id, button});
    if (!alive) {
        if (outer != nullptr) {
            *outer = false;
        }
        return;
    }
    m_pAlive = outer;
    if (m_deleteOnAnswer) {
        raiseFlags(FLAG_REMOVE | FLAG_OWNED);
    }
}

}  // namespace dslib
