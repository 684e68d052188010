// The dynamic symbols a shared object leaves for others to define, read from its ELF file (32- or
// 64-bit, little-endian), without any tool of the build machine.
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

}  // namespace alone
