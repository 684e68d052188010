// The localization manager: the current language, the folder prefix the file manager puts in front
// of file names, a short file suffix, and the save game's two error texts.
#pragma once

#include <cstdint>
#include <string>

namespace dslib {

enum localizationLanguageId : int32_t {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_FRENCH = 1,
    LANGUAGE_ITALIAN = 2,
    LANGUAGE_GERMAN = 3,
    LANGUAGE_SPANISH = 4,
    LANGUAGE_CHINESE = 5,
    LANGUAGE_JAPANESE = 6,
    LANGUAGE_HANGUL = 7,
    LANGUAGE_NO_LANGUAGE = 8,
    LANGUAGE_DUTCH = 9,
    LANGUAGE_DANISH = 10,
    LANGUAGE_SWEDISH = 11,
    LANGUAGE_NORWEGIAN = 12,
    LANGUAGE_UKENGLISH = 13,
    LANGUAGE_RUSSIAN = 14,
    // Restore default: every per-language value is taken from the default language.
    LANGUAGE_NONE = 15,
};

class Localization {
public:
    Localization();
    ~Localization() = default;
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // True when the language is accepted and became current.
    bool setLanguage(localizationLanguageId language);
    localizationLanguageId resetLanguage();
    bool isValidLanguage(localizationLanguageId language) const;
    unsigned convertLanguageIdOStoDSLIB(unsigned language) const { return language; }

    const char* determineLocalizationPrefix() const;
    const char* determineLocalizationSuffix() const;
    void cacheStrings();
    std::wstring getLanguageString(localizationLanguageId language) const;

    localizationLanguageId getLanguage() const { return m_language; }
    localizationLanguageId getDefaultLanguage() const { return m_defaultLanguage; }
    // The language whose prefix applies: the default one while the current one is "restore default".
    localizationLanguageId getEffectiveLanguage() const;

    // The cached values (empty until the strings singleton exists when a language is set).
    const char* getPathPrefix() const { return m_pathPrefix; }
    const char* getFileSuffix() const { return m_fileSuffix; }
    uint32_t getPathPrefixLength() const { return m_pathPrefixLength; }
    uint32_t getFileSuffixLength() const { return m_fileSuffixLength; }

    // The save game's error texts. A text the tables could not supply yet is looked up again here,
    // so that one fetched before the asset archive was registered does not stay "Missing:".
    const std::wstring& getCardErrorText();
    const std::wstring& getLoadErrorText();

    // The id's prefix, suffix and language-table name by language ("" when it has none).
    static const char* languagePrefix(localizationLanguageId language);
    static const char* languageSuffix(localizationLanguageId language);

private:
    void fetchErrorTexts();
    static void reportMissingErrorText(const char* id);

    localizationLanguageId m_language = LANGUAGE_NONE;
    localizationLanguageId m_defaultLanguage = LANGUAGE_NONE;
    std::wstring m_cardErrorText;
    std::wstring m_loadErrorText;
    const char* m_pathPrefix = "";
    const char* m_fileSuffix = "";
    uint32_t m_pathPrefixLength = 0;
    uint32_t m_fileSuffixLength = 0;
    localizationLanguageId m_cachedLanguage = LANGUAGE_NONE;
    // Whether each error text came from a table (rather than being the "Missing:" placeholder).
    bool m_cardErrorFound = false;
    bool m_loadErrorFound = false;
};

}  // namespace dslib
