/*
 * Brings the engine up in order: built-in small UI font, game globals, engine core and memory,
 * then question dialog art and fonts and border panel mode, all between the global table's pre-
 * and post-start-up steps.
 */
#include "platform/frame/Nitro.h"

#include "platform/frame/SmallUIFont.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Memory.h"
#include "dslib/core/Utils.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/NewBorderPanel.h"
#include "dslib/ui/QuestionDialog.h"
#include "game/shell/Globals.h"

void NitroStartUp()
{
    // The font comes from bytes compiled into the module, so it needs no file.
    dslib::FontOverlay::setStaticFontData(smallUI_begin);
    the.initialize();
    dslib::GlobalTable::preStartup();
    dslib::startup(0);
    dslib::Memory::init(false);

    dslib::QuestionDialog::ms_pDialogBackground = "ui/panels/pause";
    dslib::QuestionDialog::ms_pTitleFont = "/fonts/foreverFriends14.fnt";
    dslib::QuestionDialog::ms_pTextFont = "/fonts/smallUI.fnt";
    dslib::QuestionDialog::ms_pYesImage = "ui/buttons/confirm";
    dslib::QuestionDialog::ms_pOkImage = "ui/buttons/confirm";
    dslib::QuestionDialog::ms_pNoImage = "ui/buttons/cancel";
    dslib::QuestionDialog::ms_pCancelImage = "ui/buttons/cancel";
    dslib::QuestionDialog::ms_textColor = 0;
    dslib::NewBorderPanel::ms_useProperties = true;

    dslib::GlobalTable::postStartup();
}
