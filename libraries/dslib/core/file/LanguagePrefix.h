// The current language's folder prefix ("english/"), which the file manager puts in front of file
// names when it builds a path's language candidate.
#pragma once
#include <list>
#include <string>

namespace dslib {

// The localization's path prefix, or "" while there is no localization (or no language is cached).
const char* currentLanguagePrefix();

// Tests pin the prefix with this; null goes back to the localization's.
void overrideLanguagePrefix(const char* prefix);

// The two candidates of `path` (at most `length` bytes of it) for one prefix.
std::list<std::string> buildNormalizedPaths(const char* path, unsigned length, const char* prefix);
// The same two candidates written into the caller's strings; false, with both emptied, when there are
// none. Strings already large enough are not reallocated.
bool buildNormalizedPaths(const char* path, unsigned length, const char* prefix, std::string& language,
                          std::string& plain);

}  // namespace dslib
