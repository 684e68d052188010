// Fuzz target of the JSON reader: menu descriptions are read from the title's files.
#include <cstring>
#include <string>
#include <vector>

#include "dslib/json/JsonReader.h"
#include "dslib/json/JsonValue.h"
#include "fuzz_target.h"

namespace {

// Touches every value the way the menu code does: typed reads, lookups, copies.
void walk(dslib::Json::JsonValue const& value, unsigned depth) {
    (void)value.asInt();
    (void)value.asBool();
    (void)value.asString();
    (void)value.asStringHash();
    (void)value.findObject("name").asString();
    (void)value.findObject("position")[1u].asInt();
    // The reads above run before this check, so a value at depth 65 is still read but nothing
    // under it is visited. This bounds the recursion for inputs such as the 300-brace seed below.
    if (depth > 64) {
        return;
    }
    // Object members and array elements are both walked, and each child goes one level deeper.
    for (auto const& member : value.members()) {
        walk(member.second, depth + 1);
    }
    for (auto const& element : value.elements()) {
        walk(element, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char const* begin = reinterpret_cast<char const*>(data);
    dslib::Json::JsonValue root;
    dslib::Json::JsonReader reader;
    // A failed parse still fetches the error text, and the root is walked whatever the reader left
    // in it.
    if (!reader.parse(begin, begin + size, root)) {
        (void)reader.getFormatedErrorMessages();
    }
    walk(root, 0);
    // Copying the whole tree and comparing the copy with the original exercise the copy and
    // equality paths over the same values.
    dslib::Json::JsonValue copy = root;
    (void)(copy == root);
    return 0;
}

// Well-formed menus and a value list with edge-case numbers and escapes, then damaged forms: a
// trailing comma, bad escapes, a comment, a missing colon, unclosed brackets and an unterminated
// string.
std::vector<std::vector<uint8_t>> fuzzSeeds() {
    // Menu descriptions as the title ships them, and damaged forms of them.
    static const char* const texts[] = {
        R"({
  "topMenu": {
    "menuProperties": {"isBorderPanel": false, "minScreenSize": [480, 272], "position": [0, 0]},
    "spriteObject": [
      {"name": "background", "resource": "ui/home_bg", "position": [0, 0], "priority": 100},
      {"name": "logo", "resource": "ui/logo", "origin": "center", "positionRelative": false,
       "position": [-64, -40], "opacity": 31, "playAnim": true, "vfx": 1}
    ],
    "button": {"name": "play", "resource": "ui/btn_play", "position": [200, 180], "touchable": true,
               "platform": "Pimlox"},
    "label": {"name": "title", "text": "TITLE_TEXT", "table": "menus", "font": "fonts/big.fnt",
              "color": [31, 31, 0], "align": "center"}
  },
  "bottomMenu": {}
})",
        R"({"inheritable": {"opacity": 16, "priority": 3}, "panel": [{"name": "p\u00e9", "visible": false,
            "checkbox": {"name": "sound"}, "radioButton": [{"group": 1}, {"group": 1, "checked": true}]}]})",
        R"([1, -2, 3000000000, 4294967295, 1.5, 1e3, -0, "a\"b\\c\/d\n", true, false, null, {}, []])",
        R"({"a": 1, "A": 2, "": 3, "xb": {"ab": [[[[]]]]}})",
        R"({"topMenu": {"button": [{"name": "x",}]}})",
        R"({"topMenu": {"label": {"text": "bad \x escape"}}})",
        R"({"topMenu": {"label": {"text": "\u12"}}})",
        R"(// comment
{"topMenu": {}})",
        R"({"topMenu" {"panel": 1}})",
        R"([[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[)",
        R"({"unterminated": "text)",
        "",
    };
    std::vector<std::vector<uint8_t>> seeds;
    // strlen ends each text at its first zero byte, so the empty text becomes a zero-length seed.
    for (const char* text : texts) {
        seeds.emplace_back(reinterpret_cast<const uint8_t*>(text), reinterpret_cast<const uint8_t*>(text) + std::strlen(text));
    }
    // Three hundred opening braces with no closers, nesting deeper than the walk's 64-level cap.
    std::string deep(300, '{');
    seeds.emplace_back(deep.begin(), deep.end());
    return seeds;
}
