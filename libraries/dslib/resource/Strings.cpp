/*
 * Loads ".st2" string tables from /strings/ and looks up texts in them by id. It keeps one
 * StringFile for each pair of table-name hash and language. A table starts with an 8-byte header,
 * followed by a language table of 32-byte records, and each record points to that language's index
 * section and text section; all sizes are counted in 512-byte blocks. StringFile::load reads only
 * the requested language's sections: little-endian fields become ST2IndexRecord entries, and
 * 16-bit units become a zero-ended wchar_t buffer. lookUp tries the table name with each
 * registered suffix in turn, the empty suffix first, loading sections only when needed, and then
 * binary-searches the index. Text ids are the CRC-32 of the upper-cased text name, and table names
 * are hashed lower-cased.
 */
#include "dslib/resource/Strings.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/math/Math.h"
#include "dslibi/dslibi.h"
#include "sdk/sdk.h"

namespace dslib {

namespace {

// Must match the first two header bytes, read little-endian.
constexpr uint16_t kMagic = 0x0200;
// Section sizes in the header are counts of this block size, and the language table starts at this
// byte offset.
constexpr uint32_t kBlock = 512;
// A record holds a 24-byte language name, followed by the index offset at byte 24 and the text
// offset at byte 28.
constexpr uint32_t kLanguageRecordSize = 32;
constexpr uint32_t kLanguageNameSize = 24;

// getStatic returns this on a miss; it is static, so the pointer never dangles.
const wchar_t kMissingStatic[] = L"Missing:StaticString";
const wchar_t kEmpty[] = L"";

struct LanguageName {
    const char* name;
    localizationLanguageId id;
    const char* englishName;
};

const LanguageName kLanguageNames[] = {
    {"english", LANGUAGE_ENGLISH, "English"},       {"french", LANGUAGE_FRENCH, "French"},
    {"italian", LANGUAGE_ITALIAN, "Italian"},       {"german", LANGUAGE_GERMAN, "German"},
    {"spanish", LANGUAGE_SPANISH, "Spanish"},       {"chinese", LANGUAGE_CHINESE, "Chinese"},
    {"japanese", LANGUAGE_JAPANESE, "Japanese"},    {"dutch", LANGUAGE_DUTCH, "Dutch"},
    {"danish", LANGUAGE_DANISH, "Danish"},          {"swedish", LANGUAGE_SWEDISH, "Swedish"},
    {"norwegian", LANGUAGE_NORWEGIAN, "Norwegian"}, {"ukenglish", LANGUAGE_UKENGLISH, "UKEnglish"},
    {"russian", LANGUAGE_RUSSIAN, "Russian"},
};

// Runs a CRC-32 over the string's bytes, using the SDK's MATH functions and the shared table.
uint32_t crcOf(const std::string& text)
{
    u32 context;
    MATH_CRC32Init(&context);
    MATH_CRC32Update(Math::g_crc32Table, &context, text.data(), static_cast<u32>(text.size()));
    return MATH_CRC32GetHash(&context);
}

// The name hash of a table name: CRC-32 with A to Z lowered.
uint32_t getFileCRC(const char* name)
{
    // A null name hashes the same as an empty one.
    std::string lowered = name != nullptr ? name : "";
    for (char& c : lowered) {
        c = static_cast<char>(asciiToLower(static_cast<uint8_t>(c)));
    }
    return crcOf(lowered);
}

// Both readers decode little-endian values whatever the host byte order is.
uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t readU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Checks that [offset, offset+count) lies within length. It compares count with length-offset so
// that offset+count can never overflow: offset 512, count 1024, length 1200 fails because 1024 >
// 688.
bool fitsIn(uint64_t offset, uint64_t count, uint64_t length) { return offset <= length && count <= length - offset; }

// Gives the lower-case hex form used in reports and "Missing:" texts; for example, 255 gives "ff".
std::string hexId(unsigned id)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%x", id);
    return buffer;
}

}  // namespace

// -1 means the localization's effective language, or English when there is no localization object.
// Any other value is cast to a language id without checks.
localizationLanguageId resolveStringLanguage(int language)
{
    if (language != -1) {
        return static_cast<localizationLanguageId>(language);
    }
    const Localization* localization = theDSLib.m_pLocalization;
    if (localization == nullptr) {
        return LANGUAGE_ENGLISH;
    }
    return localization->getEffectiveLanguage();
}

// ---- StringFile ----

void Strings::StringFile::clear()
{
    // Frees both buffers and resets every field, so load can start from an empty file. A failed
    // load also leaves the file empty.
    delete[] m_pIndex;
    delete[] m_pTexts;
    m_pIndex = nullptr;
    m_pTexts = nullptr;
    m_nameHash = 0;
    m_language = LANGUAGE_NONE;
    m_indexCount = 0;
    m_textBase = 0;
    m_textSize = 0;
}

void Strings::StringFile::swap(StringFile& other)
{
    std::swap(m_nameHash, other.m_nameHash);
    std::swap(m_language, other.m_language);
    std::swap(m_pIndex, other.m_pIndex);
    std::swap(m_indexCount, other.m_indexCount);
    std::swap(m_pTexts, other.m_pTexts);
    std::swap(m_textBase, other.m_textBase);
    std::swap(m_textSize, other.m_textSize);
}

// Header layout: bytes 0–1 are the magic, byte 3 the language-table blocks, byte 4 the index
// blocks and bytes 6–7 the text blocks. Nothing is allocated on the object until every read has
// succeeded.
bool Strings::StringFile::load(const ReadFn& read, uint32_t fileLength, localizationLanguageId language)
{
    clear();
    uint8_t head[8];
    if (!fitsIn(0, sizeof head, fileLength) || !read(0, head, sizeof head)) {
        return false;
    }
    if (readU16(head) != kMagic) {
        OSi_Printf("Strings: bad magic 0x%04x\n", readU16(head));
        return false;
    }
    const uint32_t languageBlocks = head[3];
    const uint32_t indexBlocks = head[4];
    const uint32_t textBlocks = readU16(head + 6);

    // If head[3] is 1, the table is 512 bytes long and holds 16 records.
    const uint32_t tableSize = languageBlocks * kBlock;
    if (!fitsIn(kBlock, tableSize, fileLength)) {
        OSi_Printf("Strings: language table outside the file\n");
        return false;
    }
    std::vector<uint8_t> table(tableSize);
    if (tableSize > 0 && !read(kBlock, table.data(), tableSize)) {
        return false;
    }
    const uint8_t* chosen = nullptr;
    // getLanguageIdFromString maps unknown names to English, so a request for English takes the
    // first record whose name is English or not recognised.
    for (uint32_t at = 0; at + kLanguageRecordSize <= tableSize; at += kLanguageRecordSize) {
        // The extra byte keeps the name zero-ended even when all 24 bytes are used.
        char name[kLanguageNameSize + 1] = {};
        std::memcpy(name, &table[at], kLanguageNameSize);
        if (getLanguageIdFromString(name) == language) {
            chosen = &table[at];
            break;
        }
    }
    if (chosen == nullptr) {
        return false;
    }
    // Both offsets are positions in the whole file, and each is range-checked against the file
    // length below.
    const uint32_t indexOffset = readU32(chosen + 24);
    const uint32_t textOffset = readU32(chosen + 28);
    const uint32_t indexSize = indexBlocks * kBlock;
    const uint32_t textSize = textBlocks * kBlock;
    if (!fitsIn(indexOffset, indexSize, fileLength) || !fitsIn(textOffset, textSize, fileLength)) {
        OSi_Printf("Strings: section outside the file\n");
        return false;
    }

    const uint32_t recordCount = indexSize / sizeof(ST2IndexRecord);
    std::vector<uint8_t> raw(indexSize);
    if (indexSize > 0 && !read(indexOffset, raw.data(), indexSize)) {
        return false;
    }
    std::vector<uint8_t> rawTexts(textSize);
    if (textSize > 0 && !read(textOffset, rawTexts.data(), textSize)) {
        return false;
    }

    // At least one element is allocated, so m_pIndex is never null, even when the index section is
    // empty.
    m_pIndex = new ST2IndexRecord[recordCount > 0 ? recordCount : 1]();
    for (uint32_t i = 0; i < recordCount; ++i) {
        const uint8_t* p = &raw[i * sizeof(ST2IndexRecord)];
        m_pIndex[i].id = readU32(p);
        m_pIndex[i].textOffset = readU32(p + 4);
        m_pIndex[i].length = readU16(p + 8);
        std::memcpy(m_pIndex[i].unused, p + 10, sizeof m_pIndex[i].unused);
    }
    m_indexCount = recordCount;
    // Trailing records with a zero text offset are treated as padding and left out of the count.
    while (m_indexCount > 0 && m_pIndex[m_indexCount - 1].textOffset == 0) {
        --m_indexCount;
    }
    const uint32_t characters = textSize / 2;
    // The extra unit is zero, so a text that runs to the very end of the section is still
    // terminated.
    m_pTexts = new wchar_t[characters + 1];
    for (uint32_t i = 0; i < characters; ++i) {
        m_pTexts[i] = static_cast<wchar_t>(readU16(&rawTexts[i * 2]));
    }
    m_pTexts[characters] = 0;
    // Keeping the section's file offset lets a record's file-relative textOffset be turned into a
    // buffer position.
    m_textBase = textOffset;
    m_textSize = textSize;
    m_language = language;
    return true;
}

// lower_bound relies on the index being sorted by id. A record with length 0 counts as absent.
const ST2IndexRecord* Strings::StringFile::find(uint32_t id) const
{
    const ST2IndexRecord* first = begin();
    const ST2IndexRecord* last = end();
    const ST2IndexRecord* found =
        std::lower_bound(first, last, id, [](const ST2IndexRecord& record, uint32_t wanted) { return record.id < wanted; });
    if (found == last || found->id != id || found->length == 0) {
        return nullptr;
    }
    // A record whose text would start before the section or run past its end is no text at all.
    return textFits(*found) ? found : nullptr;
}

// length is a byte count that includes the terminating zero unit. For textOffset = base+10 and
// length 8, the text starts at position 5, holds 3 characters and must end at or before
// textSize/2. A length below 2 leaves no room for the terminator.
bool Strings::StringFile::textFits(const ST2IndexRecord& record) const
{
    if (record.length < 2 || record.textOffset < m_textBase) {
        return false;
    }
    const uint64_t position = (static_cast<uint64_t>(record.textOffset) - m_textBase) / 2;
    const uint64_t count = record.length / 2 - 1;
    return position + count <= m_textSize / 2;
}

// Returns a description of the first bad record, or an empty string when every record is ordered,
// fits and ends in a zero where its length says.
std::string Strings::StringFile::firstMisfit() const
{
    for (uint32_t i = 0; i < m_indexCount; ++i) {
        const ST2IndexRecord& record = m_pIndex[i];
        if (i > 0 && record.id < m_pIndex[i - 1].id) {
            return "index record " + std::to_string(i) + " is out of order";
        }
        if (!textFits(record)) {
            return "index record " + std::to_string(i) + " points outside the texts";
        }
        // The one zero past the texts ends a text that runs to their end.
        if (m_pTexts[(record.textOffset - m_textBase) / 2 + record.length / 2 - 1] != 0) {
            return "the text of index record " + std::to_string(i) + " does not end where its length says";
        }
    }
    return std::string();
}

// The record must have come from find on this file. The length returned leaves out the terminator,
// and the pointer stays valid only while the section is loaded.
const wchar_t* Strings::StringFile::text(const ST2IndexRecord* record, uint32_t* length) const
{
    const uint32_t position = (record->textOffset - m_textBase) / 2;
    if (length != nullptr) {
        *length = record->length / 2u - 1u;
    }
    return m_pTexts + position;
}

// ---- Strings ----

Strings::Strings(unsigned capacity)
{
    m_files.reserve(capacity);
    // The empty suffix goes first, so the plain table name is always tried before any suffix that
    // was added.
    m_suffixes.emplace_back();
}

Strings::~Strings()
{
    // Deletes every loaded section, which invalidates every pointer that getStatic or begin handed
    // out.
    clear();
}

Strings::StringFile* Strings::findFile(const char* name, int language)
{
    const uint32_t hash = getFileCRC(name);
    const localizationLanguageId wanted = resolveStringLanguage(language);
    // A linear scan; a table has one entry for each language loaded.
    for (StringFile* file : m_files) {
        if (file->m_nameHash == hash && file->m_language == wanted) {
            return file;
        }
    }
    return nullptr;
}

Strings::StringFile* Strings::loadAndGetFile(const char* name, int language)
{
    return loadSection(name, language, true);
}

// report decides only whether a missing or unreadable file is reported. A loaded table that has
// bad records is always reported.
Strings::StringFile* Strings::loadSection(const char* name, int language, bool report)
{
    if (name == nullptr) {
        return nullptr;
    }
    const localizationLanguageId wanted = resolveStringLanguage(language);
    if (StringFile* loaded = findFile(name, wanted)) {
        return loaded;
    }
    FileMan* fileMan = theDSLib.m_pFileMan;
    if (fileMan == nullptr) {
        return nullptr;
    }
    // For the name "menu", the path is "/strings/menu.st2".
    const std::string path = std::string("/strings/") + name + ".st2";
    Ref<File> file = fileMan->get(path);
    if (!file || !file->open(path.c_str())) {
        if (report) {
            DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, path.c_str(),
                                     file ? "damaged: cannot be opened or unpacked" : "not found");
        }
        return nullptr;
    }
    auto read = [&file](uint32_t offset, void* buffer, uint32_t count) {
        // setPosition takes an int, so larger offsets are refused, and the position reached is
        // checked to make sure the seek landed.
        if (offset > static_cast<uint32_t>(INT_MAX)) {
            return false;
        }
        file->setPosition(static_cast<int>(offset), File::Start);
        if (static_cast<uint32_t>(file->getPosition()) != offset) {
            return false;
        }
        return file->readRaw(buffer, count) == count;
    };
    StringFile* section = new StringFile();
    const bool loaded = section->load(read, file->getLength(), wanted);
    file->close();
    // A failed load adds nothing to m_files, so a later lookup tries the file again.
    if (!loaded) {
        OSi_Printf("Strings: cannot read %s\n", path.c_str());
        if (report) {
            DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, path.c_str(),
                                     "damaged: not a string table with a section for the language");
        }
        delete section;
        return nullptr;
    }
    // The table is used as it is; the records that do not fit give no text. Reported whether or not
    // this is a probe: the section stays loaded, so no later lookup reads the file again.
    const std::string misfit = section->firstMisfit();
    if (!misfit.empty()) {
        OSi_Printf("Strings: %s: %s\n", path.c_str(), misfit.c_str());
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, path.c_str(), ("damaged: " + misfit).c_str());
    }
    // Set after load, because load starts by clearing the hash.
    section->m_nameHash = getFileCRC(name);
    m_files.push_back(section);
    return section;
}

// The first suffix whose section loads and holds the id wins. A section that loads but lacks the
// id falls through to the next suffix: with suffixes "" and "_dlc", "menu" is tried and then
// "menu_dlc".
Strings::Hit Strings::lookUp(unsigned id, const char* file, int language, bool report)
{
    if (file == nullptr) {
        return {nullptr, nullptr};
    }
    for (const std::string& suffix : m_suffixes) {
        StringFile* section = loadSection((file + suffix).c_str(), language, report);
        if (section == nullptr) {
            continue;
        }
        if (const ST2IndexRecord* record = section->find(id)) {
            return {section, record};
        }
    }
    return {nullptr, nullptr};
}

std::wstring Strings::get(const char* id, const char* file, int language)
{
    if (id == nullptr || *id == '\0') {
        return std::wstring();
    }
    // The text name is hashed with getStrID before the search, so case makes no difference.
    const Hit hit = lookUp(getStrID(id), file, language);
    if (hit.record == nullptr) {
        reportMissingText(file, id);
        // A miss is reported and returned as readable text, for example "Missing:START".
        return L"Missing:" + stringToWstring(id);
    }
    uint32_t length = 0;
    // The copy takes exactly length characters, so the terminator is not part of the result.
    const wchar_t* text = hit.file->text(hit.record, &length);
    return std::wstring(text, length);
}

std::wstring Strings::get(unsigned id, const char* file, int language)
{
    const Hit hit = lookUp(id, file, language);
    if (hit.record == nullptr) {
        reportMissingText(file, hexId(id).c_str());
        return L"Missing:" + stringToWstring(hexId(id));
    }
    uint32_t length = 0;
    const wchar_t* text = hit.file->text(hit.record, &length);
    return std::wstring(text, length);
}

// Text in "file:id" form is split at its first colon, so "menu:START" looks up START in menu. Text
// without a colon uses defaultFile, and with no default it gives an empty string.
std::wstring Strings::getFromParsedFilename(const char* text, const char* defaultFile, int language)
{
    if (text == nullptr) {
        return std::wstring();
    }
    const char* colon = std::strchr(text, ':');
    if (colon != nullptr) {
        const std::string file(text, colon);
        return get(colon + 1, file.c_str(), language);
    }
    if (defaultFile == nullptr) {
        return std::wstring();
    }
    return get(text, defaultFile, language);
}

// A probe: report is false, so a missing table is not reported, but bad records in a table that
// does load still are.
bool Strings::exists(unsigned id, const char* file, int language)
{
    return lookUp(id, file, language, false).record != nullptr;
}

const wchar_t* Strings::getStatic(const char* id, const char* file, int language)
{
    if (id == nullptr || *id == '\0') {
        return kEmpty;
    }
    const Hit hit = lookUp(getStrID(id), file, language);
    if (hit.record == nullptr) {
        reportMissingText(file, id);
        return kMissingStatic;
    }
    // Points into the section's buffer, and the text is zero-ended there because firstMisfit
    // checks for that terminator.
    return hit.file->text(hit.record, nullptr);
}

const wchar_t* Strings::getStatic(unsigned id, const char* file, int language)
{
    const Hit hit = lookUp(id, file, language);
    if (hit.record == nullptr) {
        reportMissingText(file, hexId(id).c_str());
        return kMissingStatic;
    }
    return hit.file->text(hit.record, nullptr);
}

void Strings::reportMissingText(const char* file, const char* id)
{
    // The report names the text as "file:id", with an empty file part when the file is null.
    const std::string name = std::string(file != nullptr ? file : "") + ":" + id;
    DSLIBI_ReportMissingData(DSLIBI_DATA_STRING, name.c_str(), "not found");
}

const wchar_t* Strings::getFromParsedFilenameStatic(const char* text, const char* defaultFile, int language)
{
    if (text == nullptr) {
        return kEmpty;
    }
    const char* colon = std::strchr(text, ':');
    if (colon != nullptr) {
        const std::string file(text, colon);
        return getStatic(colon + 1, file.c_str(), language);
    }
    if (defaultFile == nullptr) {
        return kEmpty;
    }
    return getStatic(text, defaultFile, language);
}

// begin and end run the same suffix loop, so both resolve to the same section and the pair spans
// one index. Unlike lookUp, they report tables that are missing.
const ST2IndexRecord* Strings::begin(const char* file, int language)
{
    if (file == nullptr) {
        return nullptr;
    }
    for (const std::string& suffix : m_suffixes) {
        if (StringFile* section = loadAndGetFile((file + suffix).c_str(), language)) {
            return section->begin();
        }
    }
    return nullptr;
}

const ST2IndexRecord* Strings::end(const char* file, int language)
{
    if (file == nullptr) {
        return nullptr;
    }
    for (const std::string& suffix : m_suffixes) {
        if (StringFile* section = loadAndGetFile((file + suffix).c_str(), language)) {
            return section->end();
        }
    }
    return nullptr;
}

void Strings::advance(const ST2IndexRecord*& record, int n)
{
    // A null position stays null, so an iteration over a table that did not load stays empty.
    if (record != nullptr) {
        record += n;
    }
}

unsigned Strings::deref(const ST2IndexRecord* record)
{
    // There is no null check: the record must lie within [begin, end).
    return record->id;
}

// Only ASCII a–z are changed, so "start" and "START" give the same id.
unsigned Strings::getStrID(const char* text)
{
    std::string upper = text != nullptr ? text : "";
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return crcOf(upper);
}

localizationLanguageId Strings::getLanguageIdFromString(const char* name)
{
    if (name != nullptr) {
        for (const LanguageName& entry : kLanguageNames) {
            if (std::strcmp(entry.name, name) == 0) {
                return entry.id;
            }
        }
    }
    // A null or unknown name counts as English.
    return LANGUAGE_ENGLISH;
}

std::string Strings::getLanguageEnglishString()
{
    const localizationLanguageId language = resolveStringLanguage(-1);
    for (const LanguageName& entry : kLanguageNames) {
        if (entry.id == language) {
            return entry.englishName;
        }
    }
    // Hangul, "no language" and anything else read as English.
    return "English";
}

void Strings::addFileExtension(const char* suffix)
{
    if (suffix == nullptr) {
        return;
    }
    // A suffix that is already listed is ignored, and suffixes are tried in the order they were
    // added.
    if (std::find(m_suffixes.begin(), m_suffixes.end(), suffix) == m_suffixes.end()) {
        m_suffixes.emplace_back(suffix);
    }
}

void Strings::clear()
{
    for (StringFile* file : m_files) {
        delete file;
    }
    m_files.clear();
}

// Drops every language of the named table. The predicate deletes each match before remove_if moves
// the remaining pointers forward.
void Strings::clear(const char* name)
{
    const uint32_t hash = getFileCRC(name);
    auto last = std::remove_if(m_files.begin(), m_files.end(), [hash](StringFile* file) {
        if (file->m_nameHash != hash) {
            return false;
        }
        delete file;
        return true;
    });
    m_files.erase(last, m_files.end());
}

// Drops only the resolved language of the named table, and leaves its other languages loaded.
void Strings::unload(const char* name, int language)
{
    const uint32_t hash = getFileCRC(name);
    const localizationLanguageId wanted = resolveStringLanguage(language);
    auto last = std::remove_if(m_files.begin(), m_files.end(), [hash, wanted](StringFile* file) {
        if (file->m_nameHash != hash || file->m_language != wanted) {
            return false;
        }
        delete file;
        return true;
    });
    m_files.erase(last, m_files.end());
}

}  // namespace dslib
