// Parses the text of a menu description into a JsonValue tree. JSON with the menus' rules: no
// comments, integers only (anything else reads as 0 and parsing goes on), trailing text ignored,
// member names reduced to their generateHash on the fly (a later duplicate is checked and dropped).
#pragma once

#include <list>
#include <string>
#include <vector>

#include "dslib/json/JsonValue.h"

namespace dslib {
namespace Json {

class JsonReader {
public:
    enum TokenType {
        tokenEndOfStream = 0,
        tokenObjectBegin = 1,
        tokenObjectEnd = 2,
        tokenArrayBegin = 3,
        tokenArrayEnd = 4,
        tokenString = 5,
        tokenNumber = 6,
        tokenTrue = 7,
        tokenFalse = 8,
        tokenNull = 9,
        tokenArraySeparator = 10,
        tokenMemberSeparator = 11,
        tokenError = 12,
    };

    struct Token {
        TokenType type;
        char const* start;
        char const* end;
    };

    struct ErrorInfo {
        Token token;
        std::string message;
        char const* extra; // the exact byte of an escape error, else null
    };

    // Objects and arrays nested deeper than this are refused (the reader recurses once per level,
    // and a hostile file must not exhaust the stack).
    static constexpr unsigned kMaxDepth = 256;

    JsonReader() = default;
    ~JsonReader() = default;
    JsonReader(JsonReader const&) = delete;
    JsonReader& operator=(JsonReader const&) = delete;

    // Parses the bytes in place; true on success. On failure root holds what was built before the
    // first error, which is recorded.
    bool parse(char const* begin, char const* end, JsonValue& root);
    // Copies the text first, then parses the copy.
    bool parse(std::string const& document, JsonValue& root);

    std::string getFormatedErrorMessages() const;
    // "Line %d, Column %d", both counted from 1.
    std::string getLocationLineAndColumn(char const* location) const;

    std::list<ErrorInfo> const& getErrors() const { return m_errors; }

private:
    void skipSpaces();
    char getNextChar();
    bool match(char const* pattern, int length);
    bool readString();
    void readNumber();
    bool readToken(Token& token);
    bool readValue();
    bool readObject(Token& token);
    bool readArray(Token& token);
    bool decodeNumber(Token& token);
    bool decodeDouble(Token& token);
    bool decodeString(Token& token);
    bool decodeString(Token& token, std::string& decoded);
    bool decodeStringHash(Token& token, int& hash);
    bool isPlain(Token const& token) const;
    bool decodeUnicodeEscapeSequence(Token& token, char const*& current, char const* end, unsigned& unicode);
    JsonValue& currentValue();
    bool addError(std::string const& message, Token& token, char const* extra = nullptr);
    bool recoverFromError(TokenType skipUntilToken);
    bool addErrorAndRecover(std::string const& message, Token& token, TokenType skipUntilToken);
    bool expectToken(TokenType type, Token& token, char const* message);

    std::vector<JsonValue*> m_nodes;
    std::list<ErrorInfo> m_errors;
    std::string m_document;
    std::string m_name; // member names are decoded here and only their hash is kept
    char const* m_begin = nullptr;
    char const* m_end = nullptr;
    char const* m_current = nullptr;
    char const* m_plainStringEnd = nullptr; // the end of the last string read without escapes
    unsigned m_depth = 0;
};

} // namespace Json
} // namespace dslib
