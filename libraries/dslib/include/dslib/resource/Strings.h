// The string tables: files "/strings/<name>.st2" of 512-byte blocks, one section per language, whose
// texts are looked up by the CRC-32 of the upper-cased text id. Texts come back as wide strings, one
// wide character per UTF-16 unit; a text that is not found shows as "Missing:" and the id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dslib/resource/Localization.h"

namespace dslib {

// One index record as stored (16 bytes).
struct ST2IndexRecord {
    uint32_t id;          // CRC-32 of the id text with a to z upper-cased
    uint32_t textOffset;  // file offset of the UTF-16 text; 0 in records not in use
    uint16_t length;      // bytes of the text, its terminating zero character included
    uint8_t unused[6];
};
static_assert(sizeof(ST2IndexRecord) == 16, "index records are 16 bytes in the file");

class Strings {
public:
    // One loaded language section of one table.
    class StringFile {
    public:
        StringFile() = default;
        ~StringFile() { clear(); }
        StringFile(const StringFile&) = delete;
        StringFile& operator=(const StringFile&) = delete;

        void clear();
        void swap(StringFile& other);

        // Reads the section of the language from a table of fileLength bytes; read(offset, buffer,
        // count) answers whether all count bytes at offset came. False (and an empty section) for a
        // bad table: every block it names must lie inside the file.
        using ReadFn = std::function<bool(uint32_t offset, void* buffer, uint32_t count)>;
        bool load(const ReadFn& read, uint32_t fileLength, localizationLanguageId language);

        // The record of the id, or null; a record whose text lies outside the section is none.
        const ST2IndexRecord* find(uint32_t id) const;
        // Whether the record's text, a character at least besides its terminator, lies inside the
        // section's texts.
        bool textFits(const ST2IndexRecord& record) const;
        // The first record in use that does not fit the section (out of order, so that the search
        // misses it and others; its text outside the texts; its text not ended by a zero character
        // where its length says), told for the missing-data report; empty when every one fits.
        std::string firstMisfit() const;
        // The text of a record find returned, and its length in characters (terminator excluded).
        const wchar_t* text(const ST2IndexRecord* record, uint32_t* length) const;

        const ST2IndexRecord* begin() const { return m_pIndex; }
        const ST2IndexRecord* end() const { return m_pIndex + m_indexCount; }

        uint32_t m_nameHash = 0;
        localizationLanguageId m_language = LANGUAGE_NONE;
        ST2IndexRecord* m_pIndex = nullptr;
        uint32_t m_indexCount = 0;
        // textSize / 2 characters and one more zero, so that a text without its terminator still ends.
        wchar_t* m_pTexts = nullptr;
        uint32_t m_textBase = 0;
        uint32_t m_textSize = 0;
    };

    explicit Strings(unsigned capacity);
    ~Strings();
    Strings(const Strings&) = delete;
    Strings& operator=(const Strings&) = delete;

    // The loaded section of the table for the language (-1: the current one); null when unreadable
    // (the table's file then goes to the platform's missing-data report).
    StringFile* loadAndGetFile(const char* name, int language);

    std::wstring get(const char* id, const char* file, int language);
    std::wstring get(unsigned id, const char* file, int language);
    std::wstring getFromParsedFilename(const char* text, const char* defaultFile, int language);
    // A probe: a text or table it does not find is not reported as missing.
    bool exists(unsigned id, const char* file, int language);
    const wchar_t* getStatic(const char* id, const char* file, int language);
    const wchar_t* getStatic(unsigned id, const char* file, int language);
    const wchar_t* getFromParsedFilenameStatic(const char* text, const char* defaultFile, int language);

    const ST2IndexRecord* begin(const char* file, int language);
    const ST2IndexRecord* end(const char* file, int language);
    static void advance(const ST2IndexRecord*& record, int n);
    static unsigned deref(const ST2IndexRecord* record);

    static unsigned getStrID(const char* text);
    static localizationLanguageId getLanguageIdFromString(const char* name);
    static std::string getLanguageEnglishString();

    void addFileExtension(const char* suffix);
    void clear();
    void clear(const char* name);
    void unload(const char* name, int language);
    StringFile* findFile(const char* name, int language);

    size_t loadedCount() const { return m_files.size(); }

private:
    struct Hit {
        StringFile* file;
        const ST2IndexRecord* record;
    };
    // report: a table that cannot be read goes to the missing-data report (not for probes).
    Hit lookUp(unsigned id, const char* file, int language, bool report = true);
    StringFile* loadSection(const char* name, int language, bool report);
    // A text the game asked for and did not get, named "<table>:<id>".
    static void reportMissingText(const char* file, const char* id);

    std::vector<StringFile*> m_files;
    std::vector<std::string> m_suffixes;
};

// The language a -1 stands for: the current one, or the default one while the current one is 15.
localizationLanguageId resolveStringLanguage(int language);

}  // namespace dslib
