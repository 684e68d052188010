#include "LanguagePrefix.h"

#include <type_traits>
#include <utility>

#include "dslib/core/GlobalTable.h"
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

std::list<std::string> buildNormalizedPaths(const char* path, unsigned length, const char* prefix) {
    std::list<std::string> candidates;
    if (!path || length == 0) return candidates;
    std::string normalized = "/";
    const char* p = path;
    const char* end = path + length;
    if (p < end && *p == '/') ++p;
    for (; p < end && *p; ++p) {
        const char c = *p;
        normalized += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    const size_t nameStart = normalized.rfind('/') + 1;
    candidates.push_back(normalized.substr(0, nameStart) + prefix + normalized.substr(nameStart));
    candidates.push_back(normalized);
    return candidates;
}

}  // namespace dslib
