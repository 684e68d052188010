#include "DynamicSymbols.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace alone {
namespace {

template <class T>
bool readAt(const std::string& bytes, uint64_t offset, T& out) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

template <class Ehdr, class Shdr, class Sym>
bool readSymbols(const std::string& bytes, std::vector<UndefinedSymbol>& out, std::string& error) {
    Ehdr header;
    if (!readAt(bytes, 0, header) || header.e_shentsize != sizeof(Shdr)) {
        error = "bad ELF header";
        return false;
    }
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Shdr section;
        if (!readAt(bytes, header.e_shoff + uint64_t(i) * sizeof(Shdr), section)) break;
        if (section.sh_type != SHT_DYNSYM) continue;
        Shdr strings;
        if (!readAt(bytes, header.e_shoff + uint64_t(section.sh_link) * sizeof(Shdr), strings) ||
            strings.sh_offset > bytes.size() || bytes.size() - strings.sh_offset < strings.sh_size) {
            error = "bad string table";
            return false;
        }
        for (uint64_t at = sizeof(Sym); at + sizeof(Sym) <= section.sh_size; at += sizeof(Sym)) {
            Sym symbol;
            if (!readAt(bytes, section.sh_offset + at, symbol)) {
                error = "symbol table runs past the file";
                return false;
            }
            if (symbol.st_shndx != SHN_UNDEF || symbol.st_name >= strings.sh_size) continue;
            const char* name = bytes.data() + strings.sh_offset + symbol.st_name;
            const size_t length = strnlen(name, strings.sh_size - symbol.st_name);
            if (length == 0) continue;
            const unsigned bind = symbol.st_info >> 4;
            out.push_back({std::string(name, length), bind == STB_WEAK});
        }
        return true;
    }
    error = "no dynamic symbol table";
    return false;
}

}  // namespace

bool undefinedDynamicSymbols(const std::string& file, std::vector<UndefinedSymbol>& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0 ||
        bytes[EI_DATA] != ELFDATA2LSB) {
        error = file + " is not a little-endian ELF file";
        return false;
    }
    if (bytes[EI_CLASS] == ELFCLASS32) return readSymbols<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(bytes, out, error);
    if (bytes[EI_CLASS] == ELFCLASS64) return readSymbols<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(bytes, out, error);
    error = file + " has an unknown ELF class";
    return false;
}

}  // namespace alone
