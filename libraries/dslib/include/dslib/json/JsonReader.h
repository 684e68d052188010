// Parses the text of a menu description into a JsonValue tree. JSON with the menus' rules: no
// comments, integers only (anything else reads as 0 and parsing goes on), trailing text ignored,
// member names reduced to their generateHash on the fly (a later duplicate is checked and dropped).
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <utility>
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

    JsonReader();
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

    // The first number of the last parse that the reader cannot hold and reads as 0 (a fraction, an
    // exponent, a magnitude past its 32 bits), with the name of the innermost member it stands in and
    // its text (cut to kUnheldTextLength bytes and "..."). A number whose digits are all 0 is held,
    // whatever its spelling. An empty text: there was none.
    struct UnheldNumber {
        bool inMember = false;  // false: outside any object member, at the top level
        std::string member;
        std::string text;
    };
    static constexpr std::size_t kUnheldTextLength = 24;
    UnheldNumber const& getFirstUnheldNumber() const { return m_firstUnheld; }

private:
    // The value readers work straight on the bytes; tokens are made only where an error is
    // recorded and while recovering from one. Each value reader pushes exactly one value on the
    // value stack, whether it succeeds or not: what it built, else null.
    void skipSpaces();
    char getNextChar();
    bool match(char const* pattern, int length);
    // From just after an opening quote: the closing quote, or null when the text ends first;
    // escaped tells whether a backslash was met on the way.
    char const* scanString(char const* from, bool& escaped) const;
    bool readString();
    void readNumber();
    bool readToken(Token& token);
    bool readValue();
    // Keeps the name of the member being read for the members of the object, and gives the enclosing
    // one back when the object ends.
    bool readObject();
    bool readMembers();
    bool readArray();
    bool readStringValue();
    void readNumberValue();
    // The number from start to the current position is one the reader cannot hold.
    void decodeDouble(char const* start);
    bool decodeString(Token& token, std::string& decoded);
    bool decodeStringHash(Token& token, int& hash);
    // The key of a name without escapes, given by its bytes.
    int keyOf(char const* name, std::size_t length);
    bool decodeUnicodeEscapeSequence(Token& token, char const*& current, char const* end, unsigned& unicode);
    bool valueExpected();
    // true, false or null: the word whole, or the error of a missing value.
    template <class Value>
    bool readLiteral(char const* word, std::size_t length, Value value);
    // Replaces the members or elements read since `base` by the object or array they make.
    void finishObject(std::size_t base);
    void finishArray(std::size_t base);
    bool addError(std::string const& message, Token& token, char const* extra = nullptr);
    bool recoverFromError(TokenType skipUntilToken);
    bool addErrorAndRecover(std::string const& message, Token& token, TokenType skipUntilToken);
    // Reads the token at the current position and records the error at it.
    bool addErrorAtNextToken(char const* message, TokenType skipUntilToken);
    bool expectToken(TokenType type, Token& token, char const* message);

    // The member values and elements of the objects and arrays being read, innermost last, and the
    // keys of those members: each object or array is made in one piece when it closes, instead of
    // growing member by member.
    std::vector<JsonValue> m_values;
    std::vector<int> m_keys;
    // The keys of names met lately, found by the names' bytes (up to 16 of them, read as two
    // words): a menu repeats a dozen names hundreds of times, and each is hashed once.
    struct KnownName {
        uint64_t head;
        uint64_t tail;
        uint32_t length; // 0: the entry is free
        int32_t key;
    };
    static constexpr unsigned kKnownNames = 64;
    KnownName m_knownNames[kKnownNames];
    std::list<ErrorInfo> m_errors;
    // The opening quote of the name of the innermost member being read, null outside any: what an
    // unheld number is named by, its end found only then.
    char const* m_memberName = nullptr;
    UnheldNumber m_firstUnheld;
    std::string m_document;
    std::string m_name; // escaped names and strings are decoded here
    char const* m_begin = nullptr;
    char const* m_end = nullptr;
    char const* m_current = nullptr;
    unsigned m_depth = 0;
};

} // namespace Json
} // namespace dslib
