#include "dslib/json/JsonReader.h"
#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include "dslib/core/Utils.h"

using dslib::Json::JsonReader;
using dslib::Json::JsonValue;
namespace J = dslib::Json;

namespace {

using json_test::key;

struct Parsed {
    bool ok;
    JsonValue root;
    std::string errors;
    std::string firstMessage;
};

Parsed parse(std::string const& text) {
    Parsed result;
    JsonReader reader;
    result.ok = reader.parse(text.data(), text.data() + text.size(), result.root);
    result.errors = reader.getFormatedErrorMessages();
    if (!reader.getErrors().empty()) {
        result.firstMessage = reader.getErrors().front().message;
    }
    return result;
}

} // namespace

TEST(JsonReader, AcceptedDocuments) {
    struct Case {
        const char* text;
        J::JsonValueType rootType;
    };
    const Case cases[] = {
        {"{}", J::objectValue},
        {"[]", J::arrayValue},
        {" [ ] ", J::arrayValue},
        {"\t{\r\n}\n", J::objectValue},
        {"{\"a\": 1} trailing text /* ignored */", J::objectValue},
        {"17", J::intValue},
        {"\"text\"", J::stringValue},
        {"true", J::booleanValue},
        {"null", J::nullValue},
        {"[1, -2, \"x\", true, false, null, {}, []]", J::arrayValue},
        {"{\"\": 1,}", J::objectValue}, // an empty last name lets a trailing comma pass
    };
    for (Case const& tc : cases) {
        Parsed p = parse(tc.text);
        EXPECT_TRUE(p.ok) << tc.text << "\n" << p.errors;
        EXPECT_EQ(p.root.type(), tc.rootType) << tc.text;
    }
}

TEST(JsonReader, RejectedDocumentsWithTheirMessages) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "Syntax error: value, object or array expected."},
        {"// comment\n{}", "Syntax error: value, object or array expected."},
        {"[1, 2,]", "Syntax error: value, object or array expected."},
        {"{\"a\": 1,}", "Missing '}' or object member name"},
        {"{\"a\" 1}", "Missing ':' after object member name"},
        {"{\"a\": 1 \"b\": 2}", "Missing ',' or '}' in object declaration"},
        {"[1 2]", "Missing ',' or ']' in array declaration"},
        {"{1: 2}", "Missing '}' or object member name"},
        {"[tru]", "Syntax error: value, object or array expected."},
        {"[\"open", "Syntax error: value, object or array expected."},
        {"[\"a\\xb\"]", "Bad escape sequence in string"},
        {"[\"\\u12\"]", "Bad unicode escape sequence in string: four digits expected."},
        {"[\"\\u12g4\"]", "Bad unicode escape sequence in string: hexadecimal digit expected."},
        {"{\"a\\q\": 1}", "Bad escape sequence in string"},
        {"{", "Missing '}' or object member name"},
        {"[", "Syntax error: value, object or array expected."},
    };
    for (Case const& tc : cases) {
        Parsed p = parse(tc.text);
        EXPECT_FALSE(p.ok) << tc.text;
        EXPECT_EQ(p.firstMessage, tc.message) << tc.text;
    }
}

TEST(JsonReader, NumbersAreIntegersOnly) {
    struct Case {
        const char* text;
        J::JsonValueType type;
        int64_t value;
    };
    const Case cases[] = {
        {"-5", J::intValue, -5},
        {"0", J::intValue, 0},
        {"007", J::intValue, 7},
        {"-", J::intValue, 0},
        {"2147483647", J::intValue, 2147483647},
        {"3000000000", J::uintValue, 3000000000LL},
        {"4294967289", J::uintValue, 4294967289LL},
        {"4294967290", J::realValue, 0},
        {"4294967295", J::realValue, 0},
        {"-2147483639", J::intValue, -2147483639LL},
        {"-2147483640", J::realValue, 0},
        {"-2147483648", J::realValue, 0},
        {"99999999999", J::realValue, 0},
        {"1.5", J::realValue, 0},
        {"1e3", J::realValue, 0},
        {"1-2", J::realValue, 0},
        {"--1", J::realValue, 0},
    };
    for (Case const& tc : cases) {
        Parsed p = parse(std::string("[") + tc.text + "]");
        ASSERT_TRUE(p.ok) << tc.text << "\n" << p.errors;
        EXPECT_EQ(p.root[0u].type(), tc.type) << tc.text;
        EXPECT_EQ(p.root[0u].asDouble(), tc.value) << tc.text;
    }
    // "+5" is no number token at all.
    EXPECT_FALSE(parse("[+5]").ok);
}

TEST(JsonReader, MemberKeysAreHashesAndTheFirstDuplicateWins) {
    Parsed p = parse(R"({"a": 1, "A": 2, "ab": {"deep": [1, 2]}, "xb": [3], "": 9, "name": "Title"})");
    ASSERT_TRUE(p.ok) << p.errors;
    // "a" and "A" share a key (case folds); "ab" and "xb" too (the first character is not hashed).
    EXPECT_EQ(p.root.size(), 4u);
    EXPECT_EQ(p.root["a"].asInt(), 1);
    EXPECT_EQ(p.root["ab"].type(), J::objectValue);
    EXPECT_EQ(p.root.getByHash(-1).asInt(), 9);
    EXPECT_FALSE(p.root.isValidKey(5381));
    EXPECT_EQ(p.root.findObject("name").asString(), "Title");
    EXPECT_EQ(p.root.getByHash(key("name")).asString(), "Title");
    EXPECT_EQ(J::JsonValue::emptyVal.type(), J::missingValue);

    // A discarded duplicate is still syntax-checked.
    Parsed bad = parse(R"({"a": 1, "A": [1, 2,]})");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(J::JsonValue::emptyVal.type(), J::missingValue);
}

TEST(JsonReader, StringEscapes) {
    Parsed p = parse(R"(["q\"s\/b\\n\n\t\r\b\f", "\u0041\u00e9\u20AC"])");
    ASSERT_TRUE(p.ok) << p.errors;
    EXPECT_EQ(p.root[0u].asString(), "q\"s/b\\n\n\t\r\b\f");
    EXPECT_EQ(p.root[1u].asString(), "A\xC3\xA9\xE2\x82\xAC");
}

// Plain strings and names are taken straight from the text, escaped ones decoded: both give the
// same values and keys, whichever way a name is written.
TEST(JsonReader, EscapedAndPlainNamesGiveTheSameKeys) {
    Parsed p = parse(R"({"na\u006De": "a\u0062c", "long plain text of a menu label": "xyz", "e\"q": 1})");
    ASSERT_TRUE(p.ok) << p.errors;
    EXPECT_EQ(p.root.getByHash(key("name")).asString(), "abc");
    EXPECT_EQ(p.root["long plain text of a menu label"].asString(), "xyz");
    EXPECT_EQ(p.root.getByHash(key("e\"q")).asInt(), 1);
    const char* texts[] = {"", "a", "Ab", "position", "MENU_TEXT_12"};
    for (const char* text : texts) {
        const std::string s(text);
        EXPECT_EQ(dslib::generateHash(s.data(), s.size()), dslib::generateHash(s)) << text;
    }
    // Objects of many members keep them in ascending key order and find each.
    std::string many = "{";
    for (int i = 0; i < 40; ++i) many += (i ? ",\"m" : "\"m") + std::to_string(i) + "\": " + std::to_string(i);
    Parsed big = parse(many + "}");
    ASSERT_TRUE(big.ok) << big.errors;
    int previous = 0;
    bool first = true;
    for (auto const& member : big.root.members()) {
        EXPECT_TRUE(first || member.first > previous);
        previous = member.first;
        first = false;
    }
    for (int i = 0; i < 40; ++i) EXPECT_EQ(big.root["m" + std::to_string(i)].asInt(), i) << i;
}

TEST(JsonReader, ErrorTextGivesLinesAndColumns) {
    std::string const text = "{\r\n  \"a\": 1,\n  \"b\": \"x\\qy\"\r}";
    JsonReader reader;
    JsonValue root;
    ASSERT_FALSE(reader.parse(text, root));
    EXPECT_EQ(reader.getFormatedErrorMessages(),
              "* Line 3, Column 8\n  Bad escape sequence in string\nSee Line 3, Column 12 for detail.\n");
    // Line breaks: \r\n, a lone \r and a lone \n each count once.
    std::string const lines = "a\r\nb\rc\nd";
    reader.parse(lines.data(), lines.data() + lines.size(), root);
    EXPECT_EQ(reader.getLocationLineAndColumn(lines.data() + 1), "Line 1, Column 2");
    EXPECT_EQ(reader.getLocationLineAndColumn(lines.data() + 3), "Line 2, Column 1");
    EXPECT_EQ(reader.getLocationLineAndColumn(lines.data() + 5), "Line 3, Column 1");
    EXPECT_EQ(reader.getLocationLineAndColumn(lines.data() + 7), "Line 4, Column 1");
}

TEST(JsonReader, RootKeepsWhatWasBuiltAndTheReaderCanBeReused) {
    JsonReader reader;
    JsonValue root;
    std::string const bad = R"({"ab": 1, "cd": [1, 2 3]})";
    EXPECT_FALSE(reader.parse(bad, root));
    EXPECT_EQ(root["ab"].asInt(), 1);
    EXPECT_EQ(reader.getErrors().size(), 1u);
    std::string const good = R"({"ok": true})";
    EXPECT_TRUE(reader.parse(good, root));
    EXPECT_TRUE(reader.getErrors().empty());
    EXPECT_TRUE(root["ok"].asBool());
    EXPECT_TRUE(root["ab"].isMissing());
}

TEST(JsonReader, NestingBeyondTheLimitIsRefused) {
    std::string deep(JsonReader::kMaxDepth, '[');
    deep += std::string(JsonReader::kMaxDepth, ']');
    EXPECT_TRUE(parse(deep).ok);
    std::string tooDeep(JsonReader::kMaxDepth + 1, '[');
    tooDeep += std::string(JsonReader::kMaxDepth + 1, ']');
    Parsed p = parse(tooDeep);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.firstMessage, "Nesting too deep: more than 256 levels of objects and arrays.");
    std::string hostile(200000, '{');
    EXPECT_FALSE(parse(hostile).ok);
}

// The menus build their widget types in member-key order: ascending hash read as signed.
TEST(JsonReader, MenuWidgetTypesComeInSignedHashOrder) {
    Parsed p = parse(R"({"borderPanel": 1, "button": 2, "label": 3, "panel": 4, "spriteObject": 5,
                         "checkbox": 6, "radioButton": 7})");
    ASSERT_TRUE(p.ok) << p.errors;
    std::vector<int> keys;
    p.root.getMemberNames(keys);
    std::vector<int> expected;
    for (const char* name : {"checkbox", "spriteObject", "label", "panel", "button", "radioButton", "borderPanel"}) {
        expected.push_back(key(name));
    }
    EXPECT_EQ(keys, expected);
    std::vector<int> values;
    for (auto const& member : p.root.members()) {
        values.push_back(member.second.asInt());
    }
    EXPECT_EQ(values, (std::vector<int>{6, 5, 3, 4, 2, 7, 1}));
}
