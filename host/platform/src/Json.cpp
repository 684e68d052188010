/*
 * Reads and writes small JSON texts of one shape: an object with a single key whose value is an
 * array of strings or of unsigned 32-bit numbers. Reader is a cursor over borrowed text that skips
 * blanks before each token; readArray drives it over that one shape and rejects anything else,
 * including text after the closing brace. readListFile adds a bounded file read and logs a file
 * that does not parse, returning an empty list for missing and damaged files alike. quote and the
 * write functions produce the same shape, so what is written reads back.
 */
#include "Json.h"

#include "FileUtil.h"
#include "Kelm/DebugMPI.h"
#include "standin/Utf8.h"

#include <cstdio>

namespace standin {
namespace json {

namespace {

class Reader {
public:
    // Holds a reference, so the text must outlive the Reader; readArray's parameter does.
    explicit Reader(const std::string& text) : m_text(text) {}

    void skipSpace() {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) {
            ++m_pos;
        }
    }
    // Skips blanks first, so callers never skip them; on a mismatch the blanks stay consumed and
    // nothing else moves.
    bool take(char c) {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool peek(char c) {
        skipSpace();
        return m_pos < m_text.size() && m_text[m_pos] == c;
    }
    bool atEnd() {
        skipSpace();
        return m_pos == m_text.size();
    }

    // Unescapes one quoted string; a raw byte below 0x20, an unknown escape or a missing closing
    // quote fails.
    bool string(std::string& out) {
        out.clear();
        if (!take('"')) {
            return false;
        }
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"') {
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size()) {
                return false;
            }
            const char e = m_text[m_pos++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t code;
                    if (!hex4(code)) {
                        return false;
                    }
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        uint32_t low;
                        if (m_pos + 2 > m_text.size() || m_text[m_pos] != '\\' || m_text[m_pos + 1] != 'u') {
                            return false;
                        }
                        m_pos += 2;
                        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                            return false;
                        }
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return false;
                    }
                    appendUtf8(out, code);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }

    // Digits only, with no sign, fraction or exponent; leading zeros are accepted. The bound is
    // checked after each digit so the uint64_t never overflows: 4294967295 passes and 4294967296
    // fails, as does no digit at all.
    bool number(uint32_t& out) {
        skipSpace();
        uint64_t value = 0;
        size_t digits = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            value = value * 10 + static_cast<uint64_t>(m_text[m_pos] - '0');
            if (value > 0xFFFFFFFFu) {
                return false;
            }
            ++m_pos;
            ++digits;
        }
        out = static_cast<uint32_t>(value);
        return digits > 0;
    }

private:
    bool hex4(uint32_t& out) {
        // m_pos never passes the text's size, so the subtraction cannot wrap.
        if (m_text.size() - m_pos < 4) {
            return false;
        }
        out = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = m_text[m_pos++];
            // Each hex digit fills the next four bits, so "00e9" gives 0xE9.
            out <<= 4;
            if (c >= '0' && c <= '9') {
                out |= static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                out |= static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                out |= static_cast<uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }
    // Picks 1 to 4 bytes by range: 0xE9 becomes C3 A9 and 0x1F600 becomes F0 9F 98 80.
    static void appendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    const std::string& m_text;
    size_t m_pos = 0;
};

template <typename T, typename ReadOne>
bool readArray(const std::string& text, const std::string& key, std::vector<T>& out, ReadOne readOne) {
    out.clear();
    Reader reader(text);
    std::string name;
    // The wanted key must be the object's first and only member, with an array as its value.
    if (!reader.take('{') || !reader.string(name) || name != key || !reader.take(':') || !reader.take('[')) {
        return false;
    }
    // An empty array is accepted and leaves out empty; otherwise values must be separated by
    // commas, and a trailing comma fails because no value follows it.
    if (!reader.take(']')) {
        do {
            T value;
            // On failure out keeps the values read so far; readListFile clears them.
            if (!readOne(reader, value)) {
                return false;
            }
            out.push_back(value);
        } while (reader.take(','));
        if (!reader.take(']')) {
            return false;
        }
    }
    return reader.take('}') && reader.atEnd();
}

}  // namespace

std::string quote(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = utf8Length(text, i);
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        // Multibyte sequences are copied as they are, unescaped.
        if (length > 1) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

bool readStrings(const std::string& text, const std::string& key, std::vector<std::string>& out) {
    return readArray<std::string>(text, key, out, [](Reader& r, std::string& v) { return r.string(v); });
}

bool readNumbers(const std::string& text, const std::string& key, std::vector<uint32_t>& out) {
    return readArray<uint32_t>(text, key, out, [](Reader& r, uint32_t& v) { return r.number(v); });
}

namespace {

template <typename T>
std::vector<T> readListFile(const std::string& path, size_t maxBytes, const std::string& key,
                            bool (*read)(const std::string&, const std::string&, std::vector<T>&)) {
    std::vector<T> list;
    std::string text;
    // A missing, unreadable or oversized file gives an empty list without a log line; only text
    // that fails to parse is logged.
    if (!readSmallFile(path, maxBytes, text)) {
        return list;
    }
    if (!read(text, key, list)) {
        Carvossa::Kelm::CDebugMPI(0).DebugOut(2, "[platform] %s is damaged; no %s read\n", path.c_str(), key.c_str());
        // Partial results are dropped, so a damaged file gives nothing rather than a prefix.
        list.clear();
    }
    return list;
}

}  // namespace

std::vector<std::string> readStringsFile(const std::string& path, size_t maxBytes, const std::string& key) {
    return readListFile<std::string>(path, maxBytes, key, readStrings);
}

std::vector<uint32_t> readNumbersFile(const std::string& path, size_t maxBytes, const std::string& key) {
    return readListFile<uint32_t>(path, maxBytes, key, readNumbers);
}

std::string writeStrings(const std::string& key, const std::vector<std::string>& values) {
    std::string out = "{" + quote(key) + ":[";
    for (size_t i = 0; i < values.size(); ++i) {
        // Commas go only between values: {"k":["a","b"]}.
        out += (i ? "," : "") + quote(values[i]);
    }
    // The closing newline is skipped by atEnd when read back, so written text passes readArray.
    return out + "]}\n";
}

std::string writeNumbers(const std::string& key, const std::vector<uint32_t>& values) {
    std::string out = "{" + quote(key) + ":[";
    for (size_t i = 0; i < values.size(); ++i) {
        // Plain decimal with no padding or sign, which is exactly what number accepts.
        out += (i ? "," : "") + std::to_string(values[i]);
    }
    return out + "]}\n";
}

}  // namespace json
}  // namespace standin
