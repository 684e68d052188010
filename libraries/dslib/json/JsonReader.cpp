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
enum : uint8_t { kSpace = 1, kStringStop = 2 };

struct ByteClasses {
    uint8_t of[256] = {};
    constexpr ByteClasses() {
        of[static_cast<uint8_t>(' ')] = kSpace;
        of[static_cast<uint8_t>('\t')] = kSpace;
        of[static_cast<uint8_t>('\r')] = kSpace;
        of[static_cast<uint8_t>('\n')] = kSpace;
        of[static_cast<uint8_t>('"')] = kStringStop;
        of[static_cast<uint8_t>('\\')] = kStringStop;
    }
};

constexpr ByteClasses kClasses;

inline uint8_t classOf(char c) { return kClasses.of[static_cast<uint8_t>(c)]; }

} // namespace

bool JsonReader::parse(std::string const& document, JsonValue& root) {
    m_document = document;
    return parse(m_document.data(), m_document.data() + m_document.size(), root);
}

bool JsonReader::parse(char const* begin, char const* end, JsonValue& root) {
    m_begin = begin;
    m_end = end;
    m_current = begin;
    m_plainStringEnd = nullptr;
    m_errors.clear();
    m_nodes.clear();
    m_depth = 0;
    m_nodes.push_back(&root);
    // Whatever follows the root value is not looked at.
    return readValue();
}

void JsonReader::skipSpaces() {
    while (m_current != m_end && classOf(*m_current) == kSpace) {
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

bool JsonReader::readString() {
    bool plain = true;
    while (m_current != m_end) {
        // Plain bytes are skipped in a tight loop: most of a menu's text is in strings.
        while (m_current != m_end && classOf(*m_current) != kStringStop) {
            ++m_current;
        }
        if (m_current == m_end) {
            return false;
        }
        char const c = *m_current++;
        if (c == '\\') {
            plain = false;
            if (m_current == m_end) {
                return false;
            }
            ++m_current;
        } else {
            // Decoding such a string is copying its bytes; the decoder knows it by this end.
            m_plainStringEnd = plain ? m_current : nullptr;
            return true;
        }
    }
    return false;
}

void JsonReader::readNumber() {
    while (m_current != m_end) {
        char const c = *m_current;
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) {
            break;
        }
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

bool JsonReader::readValue() {
    Token token;
    readToken(token);
    switch (token.type) {
    case tokenObjectBegin:
    case tokenArrayBegin: {
        if (m_depth >= kMaxDepth) {
            return addError("Nesting too deep: more than 256 levels of objects and arrays.", token);
        }
        ++m_depth;
        bool const ok = token.type == tokenObjectBegin ? readObject(token) : readArray(token);
        --m_depth;
        return ok;
    }
    case tokenNumber:
        return decodeNumber(token);
    case tokenString:
        return decodeString(token);
    case tokenTrue:
        currentValue() = JsonValue(true);
        return true;
    case tokenFalse:
        currentValue() = JsonValue(false);
        return true;
    case tokenNull:
        currentValue() = JsonValue(nullValue);
        return true;
    default:
        return addError(kValueExpected, token);
    }
}

bool JsonReader::readObject(Token& tokenStart) {
    Token tokenName;
    currentValue() = JsonValue(objectValue);
    // An object end is accepted only while the last key is -1: before the first member, or (a
    // quirk kept for the menus' sake) after a member whose name was empty.
    int lastKey = -1;
    while (true) {
        readToken(tokenName);
        if (tokenName.type == tokenObjectEnd && lastKey == -1) {
            return true;
        }
        if (tokenName.type != tokenString) {
            break;
        }
        int key = -1;
        if (!decodeStringHash(tokenName, key)) {
            return recoverFromError(tokenObjectEnd);
        }
        lastKey = key;
        Token colon;
        if (!readToken(colon) || colon.type != tokenMemberSeparator) {
            return addErrorAndRecover("Missing ':' after object member name", colon, tokenObjectEnd);
        }
        JsonValue& member = currentValue().addMember(key);
        m_nodes.push_back(&member);
        bool const ok = readValue();
        m_nodes.pop_back();
        if (!ok) {
            return recoverFromError(tokenObjectEnd);
        }
        Token comma;
        if (!readToken(comma) || (comma.type != tokenObjectEnd && comma.type != tokenArraySeparator)) {
            return addErrorAndRecover("Missing ',' or '}' in object declaration", comma, tokenObjectEnd);
        }
        if (comma.type == tokenObjectEnd) {
            return true;
        }
    }
    return addErrorAndRecover("Missing '}' or object member name", tokenName, tokenObjectEnd);
}

bool JsonReader::readArray(Token& tokenStart) {
    currentValue() = JsonValue(arrayValue);
    skipSpaces();
    if (m_current != m_end && *m_current == ']') {
        ++m_current;
        return true;
    }
    unsigned index = 0;
    while (true) {
        JsonValue& element = currentValue().addArrayElement(index++);
        m_nodes.push_back(&element);
        bool const ok = readValue();
        m_nodes.pop_back();
        if (!ok) {
            return recoverFromError(tokenArrayEnd);
        }
        Token token;
        readToken(token);
        if (token.type == tokenArraySeparator) {
            continue;
        }
        if (token.type == tokenArrayEnd) {
            return true;
        }
        return addErrorAndRecover("Missing ',' or ']' in array declaration", token, tokenArrayEnd);
    }
}

bool JsonReader::decodeNumber(Token& token) {
    char const* p = token.start;
    bool const negative = p != token.end && *p == '-';
    if (negative) {
        ++p;
    }
    for (char const* q = p; q != token.end; ++q) {
        if (*q < '0' || *q > '9') {
            // A fraction, an exponent, a '+' or an inner '-'.
            return decodeDouble(token);
        }
    }
    // The largest magnitude divided by 10: a value at or above it before a further digit could
    // overflow, and is refused even where the result would still fit.
    uint32_t const threshold = negative ? 214748364u : 429496729u;
    uint32_t value = 0;
    for (; p != token.end; ++p) {
        if (value >= threshold) {
            return decodeDouble(token);
        }
        value = value * 10 + static_cast<uint32_t>(*p - '0');
    }
    if (negative) {
        currentValue() = JsonValue(-static_cast<int>(value));
    } else if (value <= static_cast<uint32_t>(JsonValue::maxInt)) {
        currentValue() = JsonValue(static_cast<int>(value));
    } else {
        currentValue() = JsonValue(static_cast<unsigned>(value));
    }
    return true;
}

bool JsonReader::decodeDouble(Token&) {
    OSi_Printf("JsonReader::decodeDouble: not supported.\n");
    currentValue() = JsonValue::makeReal(0);
    return true;
}

// A string token without escapes is its bytes between the quotes, taken as they are. The scanner
// marked the last plain string it read; any other token is looked through.
bool JsonReader::isPlain(Token const& token) const {
    if (token.end == m_plainStringEnd) {
        return true;
    }
    size_t const length = static_cast<size_t>(token.end - token.start) - 2;
    return std::memchr(token.start + 1, '\\', length) == nullptr;
}

bool JsonReader::decodeString(Token& token) {
    if (isPlain(token)) {
        currentValue() = JsonValue(std::string(token.start + 1, token.end - 1));
        return true;
    }
    std::string decoded;
    if (!decodeString(token, decoded)) {
        return false;
    }
    currentValue() = JsonValue(std::move(decoded));
    return true;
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
    if (isPlain(token)) {
        size_t const length = static_cast<size_t>(token.end - token.start) - 2;
        hash = length == 0 ? -1 : static_cast<int>(generateHash(token.start + 1, length));
        return true;
    }
    m_name.clear();
    if (!decodeString(token, m_name)) {
        return false;
    }
    // The empty name is key -1, not the hash of the empty text.
    hash = m_name.empty() ? -1 : static_cast<int>(generateHash(m_name));
    return true;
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

JsonValue& JsonReader::currentValue() { return *m_nodes.back(); }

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
