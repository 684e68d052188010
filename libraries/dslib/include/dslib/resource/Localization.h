// The localization manager: the current language and its file prefix.
#pragma once

namespace dslib {

enum localizationLanguageId {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_NONE = 15,
};

// Least form: English is the one language accepted.
class Localization {
public:
    Localization() = default;
    ~Localization() = default;
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // True when the language is accepted and became current.
    bool setLanguage(localizationLanguageId language);
    localizationLanguageId getLanguage() const { return m_language; }
    void cacheStrings() {}

private:
    localizationLanguageId m_language = LANGUAGE_NONE;
};

}  // namespace dslib
