/*
 * Builds and reads a binary string table in which each text is keyed by the CRC-32 of its
 * upper-cased id and stored as zero-terminated UTF-16. parseStringSource turns 'id text' lines
 * into StringEntry values, and writeStringTable lays out one or more languages in 512-byte blocks.
 * readStringTable reads such a table back into a dump keyed by language name and then by id hash.
 * The table is a header block, then 32-byte language records, then one section per language; every
 * section has the same number of index and text blocks, sized for the largest language. Texts must
 * be valid UTF-8 at or below U+FFFF, and no two ids in one language may share a hash.
 */
#include "titlekit/strings.h"
#include "SourceText.h"
#include "standin/Utf8.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace titlekit {

namespace {

constexpr uint32_t kBlock = 512;
// One index record holds the id hash, the absolute text offset and the 16-bit byte length, which
// includes the terminator.
constexpr uint32_t kRecord = 16;
// One language record holds a 24-byte name, then the index and text section offsets at bytes 24
// and 28.
constexpr uint32_t kLanguageRecord = 32;

// These write little-endian into bytes that already exist.
void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}
uint32_t get16(const std::vector<uint8_t>& in, size_t at) { return in[at] | (in[at + 1] << 8); }
uint32_t get32(const std::vector<uint8_t>& in, size_t at) {
    return uint32_t(in[at]) | (uint32_t(in[at + 1]) << 8) | (uint32_t(in[at + 2]) << 16) | (uint32_t(in[at + 3]) << 24);
}
// Whole blocks, rounded up: 513 bytes need 2 blocks, and 0 bytes need 0.
uint32_t blocksFor(uint64_t bytes) { return uint32_t((bytes + kBlock - 1) / kBlock); }

// The text as UTF-16 units; false with why: it is not UTF-8, or it holds characters above U+FFFF
// (named), which a table's texts cannot.
bool utf8ToUtf16(const std::string& text, std::u16string& out, std::string& why) {
    // Conversion goes on past a character above U+FFFF, so every distinct such character is named
    // in the error, in the order first seen.
    out.clear();
    std::vector<uint32_t> above;
    for (size_t i = 0; i < text.size();) {
        uint32_t code = 0;
        // A length of 0 marks an invalid sequence.
        const size_t length = standin::utf8Length(text, i, code);
        if (length == 0) {
            why = "not UTF-8";
            return false;
        }
        if (code <= 0xFFFF) {
            out.push_back(char16_t(code));
        } else if (std::find(above.begin(), above.end(), code) == above.end()) {
            above.push_back(code);
        }
        i += length;
    }
    if (above.empty()) return true;
    why = namedCharacters(above) + (above.size() == 1 ? " is" : " are") +
          " above U+FFFF, which a string table cannot hold";
    return false;
}

void appendUtf8(std::string& out, uint32_t code) {
    // Encodes by range: U+00E9 becomes C3 A9, and U+20AC becomes E2 82 AC.
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Ids are read with a to z upper-cased.
std::string upperId(std::string id) {
    // Only ASCII a to z change; all other bytes, including those of UTF-8 sequences, pass through
    // unchanged.
    for (char& c : id) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return id;
}

// The table keys a text by its id's hash: a second text under one would never be found. later is the
// entry after earlier in the source.
std::string sameHash(const StringEntry& earlier, const StringEntry& later, const std::string& language) {
    // A line number of 0 means the entry has none, so no location is given.
    const std::string where = later.line ? "line " + std::to_string(later.line) + ": " : "";
    // Ids that are equal after upper-casing hash alike, so this case is a true duplicate;
    // otherwise two different ids collide in CRC-32.
    if (upperId(earlier.id) == upperId(later.id)) {
        std::string first = earlier.id == later.id ? "" : " as '" + earlier.id + "'";
        if (earlier.line) first += " at line " + std::to_string(earlier.line);
        return where + "id '" + later.id + "' is given twice in " + language + (first.empty() ? "" : ", first" + first);
    }
    const std::string at = earlier.line ? " (line " + std::to_string(earlier.line) + ")" : "";
    return where + "ids '" + later.id + "' and '" + earlier.id + "'" + at + " have one hash in " + language;
}

}  // namespace

std::string namedCharacters(const std::vector<uint32_t>& codes) {
    std::string named;
    for (const uint32_t code : codes) {
        if (!named.empty()) named += ", ";
        // A control would act on the terminal, or show as nothing, and a lone surrogate is not UTF-8: its
        // code alone names it.
        if (code >= 0x20 && (code < 0x7F || code > 0x9F) && (code < 0xD800 || code > 0xDFFF)) {
            appendUtf8(named, code);
            named += ' ';
        }
        // Every code point ends with its name, and printable ones come after the character itself.
        named += standin::codePointName(code);
    }
    return named;
}

uint32_t stringId(const std::string& id) {
    const std::string upper = upperId(id);
    // zlib's CRC-32 is taken from 0 over the upper-cased bytes, so 'title' and 'TITLE' name one
    // text.
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(upper.data()), uInt(upper.size())));
}

std::string idHashName(uint32_t hash) {
    char name[16];
    // Eight lowercase hex digits, zero-padded.
    std::snprintf(name, sizeof name, "%08x", hash);
    return name;
}

bool parseStringSource(const std::string& source, std::vector<StringEntry>& entries, std::string& error) {
    std::istringstream in(source);
    std::string line;
    unsigned number = 0;
    while (sourceLine(in, line)) {
        ++number;
        // Blank lines and lines whose first non-blank character is '#' are skipped, but still
        // counted.
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        const size_t idEnd = line.find_first_of(" \t", start);
        StringEntry entry;
        entry.line = number;
        // The id runs up to the first space or tab, and a line with only an id gets an empty text.
        entry.id = line.substr(start, idEnd == std::string::npos ? std::string::npos : idEnd - start);
        if (idEnd != std::string::npos) {
            const size_t textStart = line.find_first_not_of(" \t", idEnd);
            // The text starts at the first non-blank after the id and keeps any trailing blanks.
            const std::string raw = textStart == std::string::npos ? "" : line.substr(textStart);
            for (size_t i = 0; i < raw.size(); ++i) {
                // Only backslash-n and a doubled backslash are escapes, and any other backslash
                // stays as written; 'Press' backslash-n 'Start' becomes two lines.
                if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == 'n' || raw[i + 1] == '\\')) {
                    entry.text += raw[i + 1] == 'n' ? '\n' : '\\';
                    ++i;
                } else {
                    entry.text += raw[i];
                }
            }
        }
        std::u16string check;
        std::string why;
        // Checked here so that the error names the source line; the converted text is discarded.
        if (!utf8ToUtf16(entry.text, check, why)) {
            error = "line " + std::to_string(number) + ": " + entry.id + ": " + why;
            return false;
        }
        // Entries are appended to whatever the vector already holds.
        entries.push_back(entry);
    }
    return true;
}

std::vector<uint8_t> writeStringTable(const std::vector<StringLanguage>& languages, std::string* error) {
    // On failure, returns an empty vector and sets error when one is given.
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return std::vector<uint8_t>();
    };
    if (languages.empty()) return fail("no language");
    struct Text {
        uint32_t id;
        std::u16string text;
        const StringEntry* entry;
    };
    struct Prepared {
        std::vector<Text> texts;  // by id, ascending
        uint64_t textBytes = 0;
    };
    std::vector<Prepared> prepared(languages.size());
    uint64_t maxRecords = 0, maxTextBytes = 0;
    for (size_t l = 0; l < languages.size(); ++l) {
        if (languages[l].name.size() > kStringLanguageNameMax) {
            return fail("language name too long: " + languages[l].name);
        }
        for (const StringEntry& entry : languages[l].entries) {
            std::u16string text;
            std::string why;
            if (!utf8ToUtf16(entry.text, text, why)) return fail("text of " + entry.id + ": " + why);
            // The byte length, terminator included, must fit the 16-bit length field.
            if ((text.size() + 1) * 2 > 0xFFFF) return fail("text of " + entry.id + " is too long");
            prepared[l].texts.push_back({stringId(entry.id), text, &entry});
            prepared[l].textBytes += (text.size() + 1) * 2;
        }
        auto& texts = prepared[l].texts;
        // Stable: of two ids with one hash, the later in the source is the one refused.
        std::stable_sort(texts.begin(), texts.end(), [](const Text& a, const Text& b) { return a.id < b.id; });
        for (size_t i = 1; i < texts.size(); ++i) {
            // After sorting, equal hashes are neighbours, so one pass finds every collision.
            if (texts[i].id == texts[i - 1].id) {
                return fail(sameHash(*texts[i - 1].entry, *texts[i].entry, languages[l].name));
            }
        }
        maxRecords = std::max<uint64_t>(maxRecords, texts.size());
        maxTextBytes = std::max(maxTextBytes, prepared[l].textBytes);
    }
    // Every language's section gets the same block counts, taken from the largest record count and
    // text size. Two languages with at most 40 texts (640 bytes, 2 index blocks) and 1000 text
    // bytes (2 text blocks) give 512 + 512 + 2 * 2048 = 5120 bytes.
    const uint32_t languageBlocks = blocksFor(uint64_t(languages.size()) * kLanguageRecord);
    // At least one block each, even for a language with no texts.
    const uint32_t indexBlocks = std::max<uint32_t>(1, blocksFor(maxRecords * kRecord));
    const uint32_t textBlocks = std::max<uint32_t>(1, blocksFor(maxTextBytes));
    // The header holds the language and index block counts in one byte each and the text block
    // count in 16 bits.
    if (languageBlocks > 255 || indexBlocks > 255 || textBlocks > 0xFFFF) return fail("table too large");

    const uint64_t sectionSize = uint64_t(indexBlocks + textBlocks) * kBlock;
    const uint64_t total = kBlock + uint64_t(languageBlocks) * kBlock + sectionSize * languages.size();
    if (total > 0xFFFFFFFFu) return fail("table too large");
    // Zero-filled, so unused index records keep offset 0, which readStringTable skips, and each
    // text's terminating zero needs no write.
    std::vector<uint8_t> out(size_t(total), 0);
    put16(out, 0, 0x0200);
    out[2] = 1;  // texts load with the index
    out[3] = uint8_t(languageBlocks);
    out[4] = uint8_t(indexBlocks);
    put16(out, 6, textBlocks);
    for (size_t l = 0; l < languages.size(); ++l) {
        // Sections follow the header block and the language records, in language order.
        const uint32_t indexOffset = uint32_t(kBlock + languageBlocks * kBlock + sectionSize * l);
        const uint32_t textOffset = indexOffset + indexBlocks * kBlock;
        const size_t record = kBlock + l * kLanguageRecord;
        std::memcpy(&out[record], languages[l].name.data(), languages[l].name.size());
        put32(out, record + 24, indexOffset);
        put32(out, record + 28, textOffset);
        uint32_t at = textOffset;
        for (size_t i = 0; i < prepared[l].texts.size(); ++i) {
            const auto& text = prepared[l].texts[i];
            const size_t r = indexOffset + i * kRecord;
            put32(out, r, text.id);
            // The text offset is absolute within the whole table.
            put32(out, r + 4, at);
            put16(out, r + 8, uint32_t((text.text.size() + 1) * 2));
            for (char16_t c : text.text) {
                put16(out, at, c);
                at += 2;
            }
            at += 2;  // the terminating zero character
        }
    }
    return out;
}

bool readStringTable(const std::vector<uint8_t>& bytes, StringTableDump& out, std::string& error) {
    out.clear();
    // The first block is the header, and its first word is 0x0200.
    if (bytes.size() < kBlock || get16(bytes, 0) != 0x0200) {
        error = "not a string table";
        return false;
    }
    const uint64_t languageBlocks = bytes[3], indexBlocks = bytes[4], textBlocks = get16(bytes, 6);
    if (kBlock + languageBlocks * kBlock > bytes.size()) {
        error = "language table outside the file";
        return false;
    }
    // Every 32-byte record in the language blocks is visited, and an empty name marks an unused
    // record.
    for (uint64_t r = kBlock; r + kLanguageRecord <= kBlock + languageBlocks * kBlock; r += kLanguageRecord) {
        // 25 bytes, so that a full 24-byte name is still terminated.
        char name[25] = {};
        std::memcpy(name, &bytes[r], 24);
        if (name[0] == '\0') continue;
        const uint64_t indexOffset = get32(bytes, r + 24), textOffset = get32(bytes, r + 28);
        // The whole index and text areas must lie inside the file before any of their records is
        // read.
        if (indexOffset + indexBlocks * kBlock > bytes.size() || textOffset + textBlocks * kBlock > bytes.size()) {
            error = std::string("section of ") + name + " outside the file";
            return false;
        }
        auto& texts = out[name];
        // Every index slot is read, and the writer leaves unused slots with offset 0.
        for (uint64_t i = 0; i < indexBlocks * kBlock / kRecord; ++i) {
            const size_t at = size_t(indexOffset + i * kRecord);
            const uint32_t offset = get32(bytes, at + 4), length = get16(bytes, at + 8);
            if (offset == 0) continue;
            // A text must start inside its own text area and end within it; together with the area
            // check above, this keeps every unit read below inside the file.
            if (length < 2 || offset < textOffset || uint64_t(offset) + length > textOffset + textBlocks * kBlock) {
                error = "text outside its section";
                return false;
            }
            std::string text;
            // Stops before the last two bytes, which are the terminating zero; each unit is
            // converted on its own, which is enough for texts the writer accepts.
            for (uint32_t k = 0; k + 2 < length; k += 2) appendUtf8(text, get16(bytes, offset + k));
            // A repeated hash keeps the later text.
            texts[get32(bytes, at)] = text;
        }
    }
    return true;
}

}  // namespace titlekit
