#include "LanguagePrefix.h"

#include <type_traits>
#include <utility>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/resource/Localization.h"

namespace dslib {

namespace {

const char* sOverride = nullptr;

// The localization gains its cached prefix with its string tables; until then it offers none and every
// language candidate is the plain path.
template <class L>
auto prefixOf(const L& localization, int) -> decltype(localization.getPathPrefix()) {
    return localization.getPathPrefix();
}
template <class L>
const char* prefixOf(const L&, long) {
    return "";
}

}  // namespace

const char* currentLanguagePrefix() {
    if (sOverride) return sOverride;
    const Localization* localization = theDSLib.m_pLocalization;
    const char* prefix = localization ? prefixOf(*localization, 0) : "";
    return prefix ? prefix : "";
}

void overrideLanguagePrefix(const char* prefix) { sOverride = prefix; }

bool buildNormalizedPaths(const char* path, unsigned length, const char* prefix, std::string& language,
                          std::string& plain) {
    language.clear();
    plain.clear();
    if (!path || length == 0) return false;
    // assign and append only: strings that already hold such a path keep their storage.
    plain.assign(1, '/');
    const char* p = path;
    const char* end = path + length;
    if (p < end && *p == '/') ++p;
    for (; p < end && *p; ++p) {
        plain.push_back(static_cast<char>(asciiToLower(static_cast<uint8_t>(*p))));
    }
    const size_t nameStart = plain.rfind('/') + 1;
    language.assign(plain, 0, nameStart);
    language.append(prefix);
    language.append(plain, nameStart, std::string::npos);
    return true;
}

std::list<std::string> buildNormalizedPaths(const char* path, unsigned length, const char* prefix) {
    std::list<std::string> candidates;
    std::string language;
    std::string plain;
    if (buildNormalizedPaths(path, length, prefix, language, plain)) {
        candidates.push_back(std::move(language));
        candidates.push_back(std::move(plain));
    }
    return candidates;
}

}  // namespace dslib
