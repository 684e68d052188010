// A dialog asking a question with yes/no or OK/cancel buttons.
#pragma once

namespace dslib {

// Least form: the look shared by every question dialog, set once at start-up.
class QuestionDialog {
public:
    static const char* ms_pDialogBackground;
    static const char* ms_pTitleFont;
    static const char* ms_pTextFont;
    static const char* ms_pOkImage;
    static const char* ms_pCancelImage;
    static const char* ms_pYesImage;
    static const char* ms_pNoImage;
    static unsigned short ms_textColor;     // 15-bit RGB
};

}  // namespace dslib
