#include "dslib/resource/Localization.h"

namespace dslib {

bool Localization::setLanguage(localizationLanguageId language)
{
    if (language != LANGUAGE_ENGLISH) {
        return false;
    }
    m_language = language;
    cacheStrings();
    return true;
}

}  // namespace dslib
