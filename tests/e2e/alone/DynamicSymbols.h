// What a shared object asks of others when it is loaded, read from its ELF file (32- or 64-bit,
// little-endian), without any tool of the build machine: the dynamic symbols it leaves for others to
// define, and the libraries it names as needed.
#pragma once
#include <string>
#include <vector>

namespace alone {

struct UndefinedSymbol {
    std::string name;
    bool weak = false;
};

// False, with the reason in error, when the file is not such an ELF file or has no dynamic symbols.
bool undefinedDynamicSymbols(const std::string& file, std::vector<UndefinedSymbol>& out, std::string& error);

// The names of its dynamic section: the libraries the loader must find before the object runs
// (DT_NEEDED, as recorded at link time), and the name others record for the object itself (empty
// when it has none).
struct DynamicNames {
    std::vector<std::string> needed;
    std::string soname;
};

// False, with the reason in error, when the file is not such an ELF file or has no dynamic section.
bool dynamicNames(const std::string& file, DynamicNames& out, std::string& error);

}  // namespace alone
