#include "dslib/json/JsonReader.h"

#include <cstdio>
#include <cstring>

#include "dslib/core/Utils.h"
#include "sdk/os.h"

namespace dslib {
namespace Json {

namespace {

char const kValueExpected[] = "Syntax error: value, object or array expected.";

// Byte classes of the scanner's inner loops: one table read per byte instead of a chain of tests.
enum : uint8_t { kSpace = 1, kStringStop = 2, kNumber = 4 };

struct ByteClasses {
    uint8_t of[256] = {};
    constexpr ByteClasses() {
        of[static_cast<uint8_t>(' ')] = kSpace;
        of[static_cast<uint8_t>('\t')] = kSpace;
        of[static_cast<uint8_t>('\r')] = kSpace;
        of[static_cast<uint8_t>('\n')] = kSpace;
        of[static_cast<uint8_t>('"')] = kStringStop;
        of[static_cast<uint8_t>('\\')] = kStringStop;
        for (char const c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '-', '.', 'e', 'E'}) {
            of[static_cast<uint8_t>(c)] = kNumber;
        }
    }
};

constexpr ByteClasses kClasses;

inline uint8_t classOf(char c) { return kClasses.of[static_cast<uint8_t>(c)]; }

// A string's plain bytes are passed over eight at a time. The high bit of each byte of the word
// that is a quote or a backslash: exact byte by byte (no carry crosses from one byte to the next),
// so the first one in memory is the lowest such byte on a little-endian machine, the highest on a
// big-endian one.
constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;

inline uint64_t zeroBytes(uint64_t word) { return ~(((word & kLows) + kLows) | word | kLows); }

inline uint64_t stringStops(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    return zeroBytes(word ^ (kOnes * '"')) | zeroBytes(word ^ (kOnes * '\\'));
}

// The first n bytes (0 to 8) of a word read from memory, the others cleared.
inline uint64_t firstBytes(uint64_t word, std::size_t n) {
    if (n >= 8) {
        return word;
    }
    if (n == 0) {
        return 0;
    }
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return word & (~0ull << (64 - 8 * n));
#else
    return word & ((1ull << (8 * n)) - 1);
#endif
}

// The place in the word of the first byte that `stops` marks (stops is not 0).
inline unsigned firstMarked(uint64_t stops) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return static_cast<unsigned>(__builtin_clzll(stops)) / 8;
#else
    return static_cast<unsigned>(__builtin_ctzll(stops)) / 8;
#endif
}

inline bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

inline bool isNumberByte(char c) { return classOf(c) == kNumber; }

// Whether a number's text says 0: no digit but 0 before its exponent.
bool saysZero(char const* begin, char const* end) {
    for (; begin != end && *begin != 'e' && *begin != 'E'; ++begin) {
        if (isDigit(*begin) && *begin != '0') {
            return false;
        }
    }
    return true;
}

} // namespace

JsonReader::JsonReader() {
    for (KnownName& known : m_knownNames) {
        known.length = 0;
    }
}

bool JsonReader::parse(std::string const& document, JsonValue& root) {
    m_document = document;
    return parse(m_document.data(), m_document.data() + m_document.size(), root);
}

bool JsonReader::parse(char const* begin, char const* end, JsonValue& root) {
    m_begin = begin;
    m_end = end;
    m_current = begin;
    m_errors.clear();
    m_values.clear();
    m_keys.clear();
    // Room for a menu's usual nesting, so that the stacks seldom grow while reading.
    m_values.reserve(48);
    m_keys.reserve(32);
    m_depth = 0;
    m_memberName = nullptr;
    m_firstUnheld = UnheldNumber();
    // Whatever follows the root value is not looked at.
    bool const ok = readValue();
    // A root that failed before anything was built (null) is left as it was.
    if (ok || m_values.back().type() != nullValue) {
        root = std::move(m_values.back());
    }
    m_values.clear();
    return ok;
}

void JsonReader::skipSpaces() {
    // Blanks are all below '!': most calls meet a token at once and end at the first test.
    while (m_current != m_end && static_cast<unsigned char>(*m_current) <= ' ' && classOf(*m_current) == kSpace) {
        ++m_current;
    }
}

char JsonReader::getNextChar() {
    if (m_current == m_end) {
        return 0;
    }
    return *m_current++;
}

bool JsonReader::match(char const* pattern, int length) {
    if (m_end - m_current < length) {
        return false;
    }
    for (int i = 0; i < length; ++i) {
        if (m_current[i] != pattern[i]) {
            return false;
        }
    }
    m_current += length;
    return true;
}

char const* JsonReader::scanString(char const* p, bool& escaped) const {
    while (true) {
        bool stopped = false;
        while (m_end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            uint64_t const stops = stringStops(word);
            if (stops != 0) {
                p += firstMarked(stops);
                stopped = true;
                break;
            }
            p += 8;
        }
        if (!stopped) {
            // The last few bytes of the text.
            while (p != m_end && classOf(*p) != kStringStop) {
                ++p;
            }
            if (p == m_end) {
                return nullptr;
            }
        }
        if (*p == '"') {
            return p;
        }
        // A backslash takes the byte after it into the string, whatever it is.
        escaped = true;
        if (m_end - p < 2) {
            return nullptr;
        }
        p += 2;
    }
}

bool JsonReader::readString() {
    bool escaped = false;
    char const* const close = scanString(m_current, escaped);
    if (close == nullptr) {
        m_current = m_end;
        return false;
    }
    m_current = close + 1;
    return true;
}

void JsonReader::readNumber() {
    while (m_current != m_end && isNumberByte(*m_current)) {
        ++m_current;
    }
}

bool JsonReader::readToken(Token& token) {
    skipSpaces();
    token.start = m_current;
    char const c = getNextChar();
    bool ok = true;
    switch (c) {
    case 0:
        token.type = tokenEndOfStream;
        break;
    case '{':
        token.type = tokenObjectBegin;
        break;
    case '}':
        token.type = tokenObjectEnd;
        break;
    case '[':
        token.type = tokenArrayBegin;
        break;
    case ']':
        token.type = tokenArrayEnd;
        break;
    case '"':
        token.type = tokenString;
        ok = readString();
        break;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        token.type = tokenNumber;
        readNumber();
        break;
    case 't':
        token.type = tokenTrue;
        ok = match("rue", 3);
        break;
    case 'f':
        token.type = tokenFalse;
        ok = match("alse", 4);
        break;
    case 'n':
        token.type = tokenNull;
        ok = match("ull", 3);
        break;
    case ',':
        token.type = tokenArraySeparator;
        break;
    case ':':
        token.type = tokenMemberSeparator;
        break;
    default:
        ok = false;
        break;
    }
    if (!ok) {
        token.type = tokenError;
    }
    token.end = m_current;
    return ok;
}

// The value at the current position is no value: the error is recorded at the token found there.
bool JsonReader::valueExpected() {
    m_values.emplace_back();
    Token token;
    readToken(token);
    return addError(kValueExpected, token);
}

template <class Value>
inline bool JsonReader::readLiteral(char const* word, std::size_t length, Value value) {
    if (static_cast<std::size_t>(m_end - m_current) >= length && std::memcmp(m_current, word, length) == 0) {
        m_current += length;
        m_values.emplace_back(value);
        return true;
    }
    return valueExpected();
}

// Inlined into the object and array loops, with the number reader: most values are read there.
__attribute__((always_inline)) inline bool JsonReader::readValue() {
    skipSpaces();
    if (m_current == m_end) {
        return valueExpected();
    }
    switch (*m_current) {
    case '{':
    case '[': {
        if (m_depth >= kMaxDepth) {
            m_values.emplace_back();
            Token token{*m_current == '{' ? tokenObjectBegin : tokenArrayBegin, m_current, m_current + 1};
            return addError("Nesting too deep: more than 256 levels of objects and arrays.", token);
        }
        ++m_depth;
        bool const ok = *m_current++ == '{' ? readObject() : readArray();
        --m_depth;
        return ok;
    }
    case '"':
        return readStringValue();
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        readNumberValue();
        return true;
    case 't':
        return readLiteral("true", 4, true);
    case 'f':
        return readLiteral("false", 5, false);
    case 'n':
        return readLiteral("null", 4, nullValue);
    default:
        return valueExpected();
    }
}

bool JsonReader::addErrorAtNextToken(char const* message, TokenType skipUntilToken) {
    Token token;
    readToken(token);
    return addErrorAndRecover(message, token, skipUntilToken);
}

void JsonReader::finishObject(std::size_t base) {
    std::size_t const count = m_values.size() - base;
    std::size_t const keyBase = m_keys.size() - count;
    JsonValue object = JsonValue::makeObject(m_keys.data() + keyBase, m_values.data() + base, count);
    m_keys.resize(keyBase);
    m_values.resize(base); // the values moved out, all null now
    m_values.push_back(std::move(object));
}

void JsonReader::finishArray(std::size_t base) {
    JsonValue array = JsonValue::makeArray(m_values.data() + base, m_values.size() - base);
    m_values.resize(base);
    m_values.push_back(std::move(array));
}

// On every way out the object holds the members read so far: a failed parse leaves in the root
// what was built before the error. A later member under a key already read is dropped when the
// object is made; its value is read all the same, so that its syntax is checked.
__attribute__((always_inline)) inline bool JsonReader::readMembers() {
    std::size_t const base = m_values.size();
    // An object end is accepted only while the last key is -1: before the first member, or (a
    // quirk kept for the menus' sake) after a member whose name was empty.
    int lastKey = -1;
    while (true) {
        skipSpaces();
        if (m_current != m_end && *m_current == '}' && lastKey == -1) {
            ++m_current;
            finishObject(base);
            return true;
        }
        if (m_current == m_end || *m_current != '"') {
            finishObject(base);
            return addErrorAtNextToken("Missing '}' or object member name", tokenObjectEnd);
        }
        Token name{tokenString, m_current, nullptr};
        bool escaped = false;
        char const* const close = scanString(m_current + 1, escaped);
        if (close == nullptr) {
            finishObject(base);
            name.type = tokenError;
            name.end = m_current = m_end;
            return addErrorAndRecover("Missing '}' or object member name", name, tokenObjectEnd);
        }
        m_current = name.end = close + 1;
        int key = -1;
        if (!escaped) {
            key = keyOf(name.start + 1, static_cast<std::size_t>(close - name.start) - 1);
        } else if (!decodeStringHash(name, key)) {
            finishObject(base);
            return recoverFromError(tokenObjectEnd);
        }
        lastKey = key;
        m_memberName = name.start;
        skipSpaces();
        if (m_current == m_end || *m_current != ':') {
            finishObject(base);
            return addErrorAtNextToken("Missing ':' after object member name", tokenObjectEnd);
        }
        ++m_current;
        m_keys.push_back(key);
        if (!readValue()) {
            finishObject(base);
            return recoverFromError(tokenObjectEnd);
        }
        skipSpaces();
        if (m_current != m_end && *m_current == ',') {
            ++m_current;
            continue;
        }
        if (m_current != m_end && *m_current == '}') {
            ++m_current;
            finishObject(base);
            return true;
        }
        finishObject(base);
        return addErrorAtNextToken("Missing ',' or '}' in object declaration", tokenObjectEnd);
    }
}

bool JsonReader::readObject() {
    char const* const enclosing = m_memberName;
    bool const ok = readMembers();
    m_memberName = enclosing;
    return ok;
}

bool JsonReader::readArray() {
    skipSpaces();
    if (m_current != m_end && *m_current == ']') {
        ++m_current;
        m_values.emplace_back(arrayValue);
        return true;
    }
    std::size_t const base = m_values.size();
    while (true) {
        if (!readValue()) {
            finishArray(base);
            return recoverFromError(tokenArrayEnd);
        }
        skipSpaces();
        if (m_current != m_end && *m_current == ',') {
            ++m_current;
            continue;
        }
        if (m_current != m_end && *m_current == ']') {
            ++m_current;
            finishArray(base);
            return true;
        }
        finishArray(base);
        return addErrorAtNextToken("Missing ',' or ']' in array declaration", tokenArrayEnd);
    }
}

// A string without escapes is its bytes between the quotes, taken as they are.
bool JsonReader::readStringValue() {
    Token token{tokenString, m_current, nullptr};
    bool escaped = false;
    char const* const close = scanString(m_current + 1, escaped);
    if (close == nullptr) {
        m_values.emplace_back();
        token.type = tokenError;
        token.end = m_current = m_end;
        return addError(kValueExpected, token);
    }
    m_current = token.end = close + 1;
    if (!escaped) {
        m_values.emplace_back(token.start + 1, static_cast<std::size_t>(close - token.start) - 1);
        return true;
    }
    m_name.clear();
    if (!decodeString(token, m_name)) {
        m_values.emplace_back();
        return false;
    }
    m_values.emplace_back(m_name.data(), m_name.size());
    return true;
}

// The number token is read and decoded in one pass. Integers only: a fraction, an exponent, a '+'
// or an inner '-' make the number unsupported, as does a magnitude that could overflow.
__attribute__((always_inline)) inline void JsonReader::readNumberValue() {
    char const* const start = m_current;
    char const* p = start;
    bool const negative = *p == '-';
    if (negative) {
        ++p;
    }
    // The largest magnitude divided by 10: a value at or above it before a further digit could
    // overflow, and is refused even where the result would still fit.
    uint32_t const threshold = negative ? 214748364u : 429496729u;
    uint32_t value = 0;
    bool supported = true;
    // Eight digits stay below either limit: only later ones are checked.
    char const* const unchecked = m_end - p > 8 ? p + 8 : m_end;
    for (; p != unchecked && isDigit(*p); ++p) {
        value = value * 10 + static_cast<uint32_t>(*p - '0');
    }
    for (; p != m_end && isDigit(*p); ++p) {
        if (value >= threshold) {
            supported = false;
        }
        value = value * 10 + static_cast<uint32_t>(*p - '0');
    }
    m_current = p;
    if (p != m_end && isNumberByte(*p)) {
        supported = false;
        readNumber();
    }
    if (!supported) {
        decodeDouble(start);
    } else if (negative) {
        m_values.emplace_back(-static_cast<int>(value));
    } else if (value <= static_cast<uint32_t>(JsonValue::maxInt)) {
        m_values.emplace_back(static_cast<int>(value));
    } else {
        m_values.emplace_back(static_cast<unsigned>(value));
    }
}

void JsonReader::decodeDouble(char const* start) {
    OSi_Printf("JsonReader::decodeDouble: not supported.\n");
    if (m_firstUnheld.text.empty() && !saysZero(start, m_current)) {
        std::size_t const length = static_cast<std::size_t>(m_current - start);
        m_firstUnheld.text.assign(start, length < kUnheldTextLength ? length : kUnheldTextLength);
        if (length > kUnheldTextLength) {
            m_firstUnheld.text += "...";
        }
        m_firstUnheld.inMember = m_memberName != nullptr;
        if (m_firstUnheld.inMember) {
            // The name was read whole before its value, escapes and all: it decodes again.
            bool escaped = false;
            Token name{tokenString, m_memberName, scanString(m_memberName + 1, escaped) + 1};
            decodeString(name, m_firstUnheld.member);
        }
    }
    m_values.push_back(JsonValue::makeReal(0));
}

bool JsonReader::decodeString(Token& token, std::string& decoded) {
    decoded.reserve(decoded.size() + static_cast<size_t>(token.end - token.start));
    char const* current = token.start + 1; // skip the opening quote
    char const* const end = token.end - 1;  // the closing quote
    while (current != end) {
        char const c = *current++;
        if (c == '"') {
            break;
        }
        if (c != '\\') {
            decoded += c;
            continue;
        }
        if (current == end) {
            return addError("Empty escape sequence in string", token, current);
        }
        char const escape = *current++;
        switch (escape) {
        case '"':
            decoded += '"';
            break;
        case '/':
            decoded += '/';
            break;
        case '\\':
            decoded += '\\';
            break;
        case 'b':
            decoded += '\b';
            break;
        case 'f':
            decoded += '\f';
            break;
        case 'n':
            decoded += '\n';
            break;
        case 'r':
            decoded += '\r';
            break;
        case 't':
            decoded += '\t';
            break;
        case 'u': {
            unsigned unicode = 0;
            if (!decodeUnicodeEscapeSequence(token, current, end, unicode)) {
                return false;
            }
            // Names, paths and text ids are byte strings; a \u escape adds its code as UTF-8.
            if (unicode < 0x80) {
                decoded += static_cast<char>(unicode);
            } else if (unicode < 0x800) {
                decoded += static_cast<char>(0xC0 | (unicode >> 6));
                decoded += static_cast<char>(0x80 | (unicode & 0x3F));
            } else {
                decoded += static_cast<char>(0xE0 | (unicode >> 12));
                decoded += static_cast<char>(0x80 | ((unicode >> 6) & 0x3F));
                decoded += static_cast<char>(0x80 | (unicode & 0x3F));
            }
            break;
        }
        default:
            return addError("Bad escape sequence in string", token, current);
        }
    }
    return true;
}

bool JsonReader::decodeStringHash(Token& token, int& hash) {
    m_name.clear();
    if (!decodeString(token, m_name)) {
        return false;
    }
    // The empty name is key -1, not the hash of the empty text.
    hash = m_name.empty() ? -1 : static_cast<int>(generateHash(m_name));
    return true;
}

__attribute__((always_inline)) inline int JsonReader::keyOf(char const* name, std::size_t length) {
    if (length == 0) {
        // The empty name is key -1, not the hash of the empty text.
        return -1;
    }
    // Both words are read whole, so sixteen bytes of text must follow the name's start.
    if (length > 16 || m_end - name < 16) {
        return static_cast<int>(generateHash(name, length));
    }
    uint64_t head;
    uint64_t tail;
    std::memcpy(&head, name, sizeof head);
    std::memcpy(&tail, name + 8, sizeof tail);
    head = firstBytes(head, length);
    tail = length > 8 ? firstBytes(tail, length - 8) : 0;
    uint64_t const mixed = (head ^ (tail * 31u) ^ length) * 0x9E3779B97F4A7C15ull;
    // Pairs of entries: a name takes the first of its pair, and the one it displaces moves to the
    // second, so that two names that share a pair do not keep pushing each other out.
    static_assert(kKnownNames == 64, "the pair is the top five bits");
    KnownName* const pair = &m_knownNames[(mixed >> 59) * 2];
    for (int i = 0; i < 2; ++i) {
        if (pair[i].length == length && pair[i].head == head && pair[i].tail == tail) {
            return pair[i].key;
        }
    }
    pair[1] = pair[0];
    pair[0] = KnownName{head, tail, static_cast<uint32_t>(length), static_cast<int32_t>(generateHash(name, length))};
    return pair[0].key;
}

bool JsonReader::decodeUnicodeEscapeSequence(Token& token, char const*& current, char const* end, unsigned& unicode) {
    if (end - current < 4) {
        return addError("Bad unicode escape sequence in string: four digits expected.", token, current);
    }
    unicode = 0;
    for (int i = 0; i < 4; ++i) {
        char const c = *current++;
        unicode <<= 4;
        if (c >= '0' && c <= '9') {
            unicode += static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            unicode += static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            unicode += static_cast<unsigned>(c - 'A' + 10);
        } else {
            return addError("Bad unicode escape sequence in string: hexadecimal digit expected.", token, current);
        }
    }
    return true;
}

bool JsonReader::addError(std::string const& message, Token& token, char const* extra) {
    m_errors.push_back(ErrorInfo{token, message, extra});
    return false;
}

bool JsonReader::recoverFromError(TokenType skipUntilToken) {
    size_t const errorCount = m_errors.size();
    Token skip;
    while (true) {
        readToken(skip);
        if (skip.type == skipUntilToken || skip.type == tokenEndOfStream) {
            break;
        }
    }
    while (m_errors.size() > errorCount) {
        m_errors.pop_back();
    }
    return false;
}

bool JsonReader::addErrorAndRecover(std::string const& message, Token& token, TokenType skipUntilToken) {
    addError(message, token);
    return recoverFromError(skipUntilToken);
}

bool JsonReader::expectToken(TokenType type, Token& token, char const* message) {
    readToken(token);
    if (token.type != type) {
        return addError(message, token);
    }
    return true;
}

std::string JsonReader::getLocationLineAndColumn(char const* location) const {
    char const* current = m_begin;
    char const* lineStart = m_begin;
    int line = 0;
    while (current < location && current != m_end) {
        char const c = *current++;
        if (c == '\r') {
            if (current != m_end && *current == '\n') {
                ++current;
            }
            lineStart = current;
            ++line;
        } else if (c == '\n') {
            lineStart = current;
            ++line;
        }
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Line %d, Column %d", line + 1, static_cast<int>(location - lineStart) + 1);
    return buffer;
}

std::string JsonReader::getFormatedErrorMessages() const {
    std::string text;
    for (ErrorInfo const& error : m_errors) {
        text += "* " + getLocationLineAndColumn(error.token.start) + "\n";
        text += "  " + error.message + "\n";
        if (error.extra != nullptr) {
            text += "See " + getLocationLineAndColumn(error.extra) + " for detail.\n";
        }
    }
    return text;
}

} // namespace Json
} // namespace dslib
