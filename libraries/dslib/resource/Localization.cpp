#include "dslib/resource/Localization.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/Strings.h"
#include "dslibi/dslibi.h"

#include <string>

namespace dslib {

namespace {

struct LanguageInfo {
    const char* prefix;
    const char* suffix;
};

// By id 0..14; "restore default" (15) takes the default language's row.
const LanguageInfo kLanguages[] = {
    {"english/", "_en"}, {"french/", "_fr"}, {"italian/", "_it"}, {"german/", "_gr"}, {"spanish/", "_sp"},
    {"", ""},            {"", ""},           {"", ""},            {"", ""},           {"", "_nl"},
    {"", ""},            {"", ""},           {"", ""},            {"", ""},           {"russian/", "_ru"},
};

// The ids of getLanguageString, by language 0..15; null where the language has no text.
const char* const kLanguageTextIds[] = {
    "LOCALIZATION_ENGLISH",   "LOCALIZATION_FRENCH",    "LOCALIZATION_ITALIAN",  "LOCALIZATION_GERMAN",
    "LOCALIZATION_SPANISH",   "LOCALIZATION_CHINESE",   "LOCALIZATION_JAPANESE", "LOCALIZATION_HANGUL",
    nullptr,                  "LOCALIZATION_DUTCH",     "LOCALIZATION_DANISH",   "LOCALIZATION_SWEDISH",
    "LOCALIZATION_NORWEGIAN", "LOCALIZATION_UKENGLISH", "LOCALIZATION_RUSSIAN",  "LOCALIZATION_RESTORE_DS_DEFAULT",
};

const char* const kSaveStrings = "savegamestrings";

bool inTable(int language) { return language >= 0 && language < LANGUAGE_NONE; }

}  // namespace

Localization::Localization()
{
    resetLanguage();
    if (m_language != LANGUAGE_NONE) {
        return;
    }
    if (setLanguage(LANGUAGE_ENGLISH)) {
        return;
    }
    // Last resort: UK English, then every language in id order; the one found becomes the default.
    if (setLanguage(LANGUAGE_UKENGLISH)) {
        m_defaultLanguage = LANGUAGE_UKENGLISH;
        return;
    }
    for (int language = LANGUAGE_ENGLISH; language < LANGUAGE_NONE; ++language) {
        if (setLanguage(static_cast<localizationLanguageId>(language))) {
            m_defaultLanguage = static_cast<localizationLanguageId>(language);
            return;
        }
    }
}

bool Localization::isValidLanguage(localizationLanguageId language) const
{
    return language == LANGUAGE_ENGLISH;
}

bool Localization::setLanguage(localizationLanguageId language)
{
    if (!isValidLanguage(language)) {
        return false;
    }
    m_language = language;
    cacheStrings();
    return true;
}

localizationLanguageId Localization::resetLanguage()
{
    // The platform offers no language of its own here: its id is always 0.
    if (!setLanguage(static_cast<localizationLanguageId>(convertLanguageIdOStoDSLIB(0)))) {
        if (!setLanguage(LANGUAGE_ENGLISH)) {
            setLanguage(LANGUAGE_UKENGLISH);
        }
    }
    return m_language;
}

localizationLanguageId Localization::getEffectiveLanguage() const
{
    return m_language == LANGUAGE_NONE ? m_defaultLanguage : m_language;
}

const char* Localization::languagePrefix(localizationLanguageId language)
{
    return inTable(language) ? kLanguages[language].prefix : "";
}

const char* Localization::languageSuffix(localizationLanguageId language)
{
    return inTable(language) ? kLanguages[language].suffix : "";
}

const char* Localization::determineLocalizationPrefix() const
{
    return languagePrefix(getEffectiveLanguage());
}

const char* Localization::determineLocalizationSuffix() const
{
    return languageSuffix(getEffectiveLanguage());
}

void Localization::cacheStrings()
{
    if (theDSLib.m_pStrings == nullptr) {
        return;
    }
    if (m_cachedLanguage != m_language) {
        m_cachedLanguage = m_language;
        m_pathPrefix = determineLocalizationPrefix();
        m_fileSuffix = determineLocalizationSuffix();
        m_pathPrefixLength = static_cast<uint32_t>(std::char_traits<char>::length(m_pathPrefix));
        m_fileSuffixLength = static_cast<uint32_t>(std::char_traits<char>::length(m_fileSuffix));
        m_cardErrorFound = false;
        m_loadErrorFound = false;
    }
    // Start-up sets the language before the asset archive is registered; a text missing then is
    // fetched again by a later call instead of staying "Missing:" for the whole run.
    fetchErrorTexts();
}

void Localization::fetchErrorTexts()
{
    Strings* strings = theDSLib.m_pStrings;
    if (strings == nullptr) {
        return;
    }
    // This object's own language, not the table's: it may not be in the global table yet.
    const int language = getEffectiveLanguage();
    // Only probed here: a text not there yet is asked for again, and reported when it is shown.
    if (!m_cardErrorFound) {
        m_cardErrorFound = strings->exists(Strings::getStrID("CARD_ERROR_TEXT"), kSaveStrings, language);
        m_cardErrorText = m_cardErrorFound ? strings->get("CARD_ERROR_TEXT", kSaveStrings, language)
                                           : L"Missing:CARD_ERROR_TEXT";
    }
    if (!m_loadErrorFound) {
        m_loadErrorFound = strings->exists(Strings::getStrID("LOAD_ERROR_TEXT"), kSaveStrings, language);
        m_loadErrorText = m_loadErrorFound ? strings->get("LOAD_ERROR_TEXT", kSaveStrings, language)
                                           : L"Missing:LOAD_ERROR_TEXT";
    }
}

const std::wstring& Localization::getCardErrorText()
{
    fetchErrorTexts();
    if (!m_cardErrorFound) {
        reportMissingErrorText("CARD_ERROR_TEXT");
    }
    if (m_cardErrorText.empty()) {
        m_cardErrorText = L"Missing:CARD_ERROR_TEXT";
    }
    return m_cardErrorText;
}

const std::wstring& Localization::getLoadErrorText()
{
    fetchErrorTexts();
    if (!m_loadErrorFound) {
        reportMissingErrorText("LOAD_ERROR_TEXT");
    }
    if (m_loadErrorText.empty()) {
        m_loadErrorText = L"Missing:LOAD_ERROR_TEXT";
    }
    return m_loadErrorText;
}

void Localization::reportMissingErrorText(const char* id)
{
    const std::string name = std::string(kSaveStrings) + ":" + id;
    DSLIBI_ReportMissingData(DSLIBI_DATA_STRING, name.c_str(), "not found");
}

std::wstring Localization::getLanguageString(localizationLanguageId language) const
{
    if (language < 0 || language > LANGUAGE_NONE || kLanguageTextIds[language] == nullptr ||
        theDSLib.m_pStrings == nullptr) {
        return std::wstring();
    }
    return theDSLib.m_pStrings->get(kLanguageTextIds[language], "localizationStrings", -1);
}

}  // namespace dslib
