#include "DynamicSymbols.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace alone {
namespace {

struct Elf32 {
    using Ehdr = Elf32_Ehdr;
    using Shdr = Elf32_Shdr;
    using Sym = Elf32_Sym;
    using Dyn = Elf32_Dyn;
};
struct Elf64 {
    using Ehdr = Elf64_Ehdr;
    using Shdr = Elf64_Shdr;
    using Sym = Elf64_Sym;
    using Dyn = Elf64_Dyn;
};

template <class T>
bool readAt(const std::string& bytes, uint64_t offset, T& out) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

template <class Shdr>
bool inFile(const std::string& bytes, const Shdr& section) {
    return section.sh_offset <= bytes.size() && bytes.size() - section.sh_offset >= section.sh_size;
}

// The first section of the given type and the string table it links to, both within the file.
template <class Elf>
bool findSection(const std::string& bytes, uint32_t type, typename Elf::Shdr& section, typename Elf::Shdr& strings,
                 std::string& error) {
    using Shdr = typename Elf::Shdr;
    typename Elf::Ehdr header;
    if (!readAt(bytes, 0, header) || header.e_shentsize != sizeof(Shdr)) {
        error = "bad ELF header";
        return false;
    }
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        if (!readAt(bytes, header.e_shoff + uint64_t(i) * sizeof(Shdr), section)) break;
        if (section.sh_type != type) continue;
        if (!inFile(bytes, section)) {
            error = "section runs past the file";
            return false;
        }
        if (!readAt(bytes, header.e_shoff + uint64_t(section.sh_link) * sizeof(Shdr), strings) ||
            !inFile(bytes, strings)) {
            error = "bad string table";
            return false;
        }
        return true;
    }
    error = type == SHT_DYNSYM ? "no dynamic symbol table" : "no dynamic section";
    return false;
}

// The string at offset in the table; empty when it lies outside.
template <class Shdr>
std::string stringAt(const std::string& bytes, const Shdr& strings, uint64_t offset) {
    if (offset >= strings.sh_size) return std::string();
    const char* text = bytes.data() + strings.sh_offset + offset;
    return std::string(text, strnlen(text, strings.sh_size - offset));
}

template <class Elf>
bool readSymbols(const std::string& bytes, std::vector<UndefinedSymbol>& out, std::string& error) {
    using Sym = typename Elf::Sym;
    typename Elf::Shdr section, strings;
    if (!findSection<Elf>(bytes, SHT_DYNSYM, section, strings, error)) return false;
    for (uint64_t at = sizeof(Sym); at + sizeof(Sym) <= section.sh_size; at += sizeof(Sym)) {
        Sym symbol;
        readAt(bytes, section.sh_offset + at, symbol);
        if (symbol.st_shndx != SHN_UNDEF) continue;
        std::string name = stringAt(bytes, strings, symbol.st_name);
        if (name.empty()) continue;
        const unsigned bind = symbol.st_info >> 4;
        out.push_back({std::move(name), bind == STB_WEAK});
    }
    return true;
}

template <class Elf>
bool readNames(const std::string& bytes, DynamicNames& out, std::string& error) {
    using Dyn = typename Elf::Dyn;
    typename Elf::Shdr section, strings;
    if (!findSection<Elf>(bytes, SHT_DYNAMIC, section, strings, error)) return false;
    for (uint64_t at = 0; at + sizeof(Dyn) <= section.sh_size; at += sizeof(Dyn)) {
        Dyn entry;
        readAt(bytes, section.sh_offset + at, entry);
        if (entry.d_tag == DT_NULL) break;
        if (entry.d_tag == DT_NEEDED) out.needed.push_back(stringAt(bytes, strings, entry.d_un.d_val));
        if (entry.d_tag == DT_SONAME) out.soname = stringAt(bytes, strings, entry.d_un.d_val);
    }
    return true;
}

// Reads the file and hands its bytes to the reader of its class.
template <class Out>
bool readElf(const std::string& file, Out& out, std::string& error,
             bool (*read32)(const std::string&, Out&, std::string&),
             bool (*read64)(const std::string&, Out&, std::string&)) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0 ||
        bytes[EI_DATA] != ELFDATA2LSB) {
        error = file + " is not a little-endian ELF file";
        return false;
    }
    if (bytes[EI_CLASS] == ELFCLASS32) return read32(bytes, out, error);
    if (bytes[EI_CLASS] == ELFCLASS64) return read64(bytes, out, error);
    error = file + " has an unknown ELF class";
    return false;
}

}  // namespace

bool undefinedDynamicSymbols(const std::string& file, std::vector<UndefinedSymbol>& out, std::string& error) {
    return readElf(file, out, error, readSymbols<Elf32>, readSymbols<Elf64>);
}

bool dynamicNames(const std::string& file, DynamicNames& out, std::string& error) {
    return readElf(file, out, error, readNames<Elf32>, readNames<Elf64>);
}

}  // namespace alone
