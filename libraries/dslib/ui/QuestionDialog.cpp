#include "dslib/ui/QuestionDialog.h"

namespace dslib {

const char* QuestionDialog::ms_pDialogBackground = "UI/WarningDialog/warningDialog";
const char* QuestionDialog::ms_pTitleFont = "/fonts/bigUI.fnt";
const char* QuestionDialog::ms_pTextFont = "/fonts/bigUI.fnt";
const char* QuestionDialog::ms_pOkImage = "UI/chkmarkBttn";
const char* QuestionDialog::ms_pCancelImage = "UI/cancelBttn";
const char* QuestionDialog::ms_pYesImage = "UI/chkmarkBttn";
const char* QuestionDialog::ms_pNoImage = "UI/cancelBttn";
unsigned short QuestionDialog::ms_textColor = 0;

}  // namespace dslib
