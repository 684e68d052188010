#include "dslib/json/JsonReader.h"
#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include "dslib/core/Utils.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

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
    // A block of exactly the text's size: a read past its end is a sanitizer error.
    std::unique_ptr<char[]> const bytes(new char[text.size() + 1]);
    char* const begin = bytes.get() + 1;
    std::memcpy(begin, text.data(), text.size());
    result.ok = reader.parse(begin, begin + text.size(), result.root);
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

// Strings are passed over several bytes at a time: a quote or a backslash is found at every place
// in a word, and near the end of the text, where fewer bytes than a word are left.
TEST(JsonReader, StringStopsAtEveryPlace) {
    for (std::size_t before = 0; before < 20; ++before) {
        std::string const lead(before, 'a');
        for (std::size_t after : {0u, 1u, 7u, 8u, 9u, 17u}) {
            std::string const tail(after, 'b');
            Parsed plain = parse("\"" + lead + tail + "\"");
            ASSERT_TRUE(plain.ok) << before << " " << after;
            EXPECT_EQ(plain.root.asString(), lead + tail);
            Parsed escaped = parse("[\"" + lead + "\\\"" + tail + "\\\\\"]");
            ASSERT_TRUE(escaped.ok) << before << " " << after;
            EXPECT_EQ(escaped.root[0u].asString(), lead + "\"" + tail + "\\");
            // A backslash as the last byte of the text, and a text ending inside a string.
            EXPECT_FALSE(parse("\"" + lead + "\\").ok) << before;
            EXPECT_FALSE(parse("[\"" + lead + tail).ok) << before;
            Parsed name = parse("{\"" + lead + "\\\"" + tail + "\": 1}");
            ASSERT_TRUE(name.ok) << before << " " << after;
            EXPECT_EQ(name.root.getByHash(key((lead + "\"" + tail).c_str())).asInt(), 1);
        }
    }
    // Bytes that share bits with a quote or a backslash (the high bit set, one bit off) are no stops.
    std::string const odd = "\x22\x21\x23\x5B\x5D\xA2\xDC\x7F\x80\xFF\x02\x01 |";
    Parsed p = parse("[\"\\" + odd + "\"]");
    ASSERT_TRUE(p.ok) << p.errors;
    EXPECT_EQ(p.root[0u].asString(), odd);
}

// Names are remembered by their bytes: each still gets its own key, whatever its length, however
// many names there are, and wherever it ends in the text.
TEST(JsonReader, ManyNamesEachKeepTheirKey) {
    std::vector<std::string> names;
    for (std::size_t length = 1; length <= 24; ++length) {
        names.push_back(std::string(length, 'n') + "x");          // lengths around 8 and 16
        names.push_back("p" + std::string(length, 'q') + "_end"); // a shared head, a different tail
    }
    for (int i = 0; i < 200; ++i) {
        names.push_back("widget_" + std::to_string(i));
    }
    // Names that differ only by NUL bytes at their end: the same bytes in a word, other lengths.
    for (std::size_t nuls = 0; nuls <= 14; ++nuls) {
        names.push_back("ab" + std::string(nuls, '\0'));
    }
    std::string text = "{";
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i ? ", \"" : "\"") + names[i] + "\": " + std::to_string(i);
    }
    // The same names again: the first of each stays.
    for (std::string const& name : names) {
        text += ", \"" + name + "\": -1";
    }
    text += ", \"end\": 0}";
    Parsed p = parse(text);
    ASSERT_TRUE(p.ok) << p.errors;
    for (std::size_t i = 0; i < names.size(); ++i) {
        int const k = static_cast<int>(dslib::generateHash(names[i].data(), names[i].size()));
        EXPECT_EQ(p.root.getByHash(k).asInt(), static_cast<int>(i)) << names[i];
    }
    EXPECT_EQ(p.root.size(), names.size() + 1);
    // A name closing the text, with fewer than a word's bytes after it.
    for (char const* tiny : {"{\"a\":1}", "{\"abcdefghijk\":2}", "{\"abcdefghijklmnopqrstuv\":3}"}) {
        Parsed t = parse(tiny);
        ASSERT_TRUE(t.ok) << tiny;
        std::string const name(tiny + 2, std::strchr(tiny + 2, '"'));
        EXPECT_EQ(t.root.getByHash(key(name.c_str())).type(), J::intValue) << tiny;
    }
}

// Numbers are read as they are scanned, the first digits without the overflow test.
TEST(JsonReader, NumbersAtTheEdges) {
    struct Case {
        const char* text;
        J::JsonValueType type;
        int64_t value;
    };
    const Case cases[] = {
        {"12345678", J::intValue, 12345678},
        {"123456789", J::intValue, 123456789},
        {"1234567890", J::intValue, 1234567890},
        {"-999999999", J::intValue, -999999999},
        {"-1234567890", J::intValue, -1234567890},
        {"0000000000429496729", J::intValue, 429496729},
        {"00000000004294967289", J::uintValue, 4294967289LL},
        {"00000000004294967290", J::realValue, 0},
        {"12345678901", J::realValue, 0},
        {"-0", J::intValue, 0},
        {"-.5", J::realValue, 0},
        {"12345678.5", J::realValue, 0},
        {"123456789e1", J::realValue, 0},
        {"1E", J::realValue, 0},
    };
    for (Case const& tc : cases) {
        for (std::string const& text : {std::string("[") + tc.text + "]", std::string(tc.text)}) {
            Parsed p = parse(text); // alone, the number runs to the end of the text
            ASSERT_TRUE(p.ok) << text << "\n" << p.errors;
            JsonValue const& number = p.root.type() == J::arrayValue ? p.root[0u] : p.root;
            EXPECT_EQ(number.type(), tc.type) << text;
            EXPECT_EQ(number.asDouble(), tc.value) << text;
        }
    }
}

// Objects and arrays are made when they close; a failure inside leaves each level with what was
// read up to it (the failed value null), and a root that failed at once keeps its old value.
TEST(JsonReader, FailuresLeaveWhatWasReadAtEveryLevel) {
    Parsed p = parse(R"({"ab": [1, {"cd": 2, "ef": x}], "gh": 3})");
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.firstMessage, "Syntax error: value, object or array expected.");
    EXPECT_EQ(p.root.size(), 1u);
    JsonValue const& list = p.root["ab"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0u].asInt(), 1);
    EXPECT_EQ(list[1u]["cd"].asInt(), 2);
    EXPECT_EQ(list[1u]["ef"].type(), J::nullValue);

    Parsed open = parse("[1, \"x\", [2,");
    EXPECT_FALSE(open.ok);
    ASSERT_EQ(open.root.size(), 3u);
    EXPECT_EQ(open.root[2u].size(), 2u);
    EXPECT_EQ(open.root[2u][1u].type(), J::nullValue);

    for (char const* text : {"", "x", "\"open", "\"bad \\q escape\""}) {
        JsonReader reader;
        JsonValue root(5);
        std::string const bad(text);
        EXPECT_FALSE(reader.parse(bad, root)) << text;
        EXPECT_EQ(root.asInt(), 5) << text;
    }
}

// Past the few members sorted one by one, members are sorted all at once: the order and the
// first-duplicate rule hold there too.
TEST(JsonReader, LargeObjectsKeepTheFirstOfEachKey) {
    std::string text = "{";
    for (int i = 0; i < 100; ++i) {
        text += "\"m" + std::to_string(i % 70) + "\": " + std::to_string(i) + ", ";
    }
    text += "\"M5\": -1}"; // the same key as "m5"
    Parsed p = parse(text);
    ASSERT_TRUE(p.ok) << p.errors;
    EXPECT_EQ(p.root.size(), 70u);
    for (int i = 0; i < 70; ++i) {
        EXPECT_EQ(p.root["m" + std::to_string(i)].asInt(), i) << i;
    }
    std::vector<int> keys;
    p.root.getMemberNames(keys);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

// The values' storage keeps free blocks per thread: menus read on two threads at once, and values
// made on one thread and freed on the other, stay whole.
TEST(JsonReader, ValuesMadeAndFreedOnOtherThreads) {
    std::string menu = "{\"items\": [";
    for (int i = 0; i < 50; ++i) {
        menu += (i ? ", " : "") + std::string("{\"name\": \"item_") + std::to_string(i) + "\", \"position\": [" +
                std::to_string(i) + ", 2]}";
    }
    menu += "]}";
    auto readMany = [&menu](std::vector<JsonValue>& kept) {
        for (int round = 0; round < 40; ++round) {
            Parsed p = parse(menu);
            if (p.ok && p.root["items"][49u]["name"].asString() == "item_49") {
                kept.push_back(std::move(p.root));
            }
        }
    };
    std::vector<JsonValue> first;
    std::vector<JsonValue> second;
    std::thread other(readMany, std::ref(second));
    readMany(first);
    other.join();
    ASSERT_EQ(first.size(), 40u);
    ASSERT_EQ(second.size(), 40u);
    std::thread freeing([&first] { first.clear(); });
    freeing.join();
    for (JsonValue const& root : second) {
        EXPECT_EQ(root["items"][7u]["position"][0u].asInt(), 7);
    }
}
