// Parsing menu-sized JSON descriptions: the engine's reader against RapidJSON on the same texts.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include "dslib/json/JsonReader.h"
#include "dslib/json/JsonValue.h"

namespace {

// A menu description with the given number of widgets per type, as the title's menus look.
std::string menuText(int widgets, int seed) {
    std::string text = "{\n  \"topMenu\": {\n    \"menuProperties\": {\"isBorderPanel\": false, \"minScreenSize\": [480, 272]},\n";
    const char* types[] = {"spriteObject", "button", "label", "panel"};
    for (int t = 0; t < 4; ++t) {
        text += std::string("    \"") + types[t] + "\": [\n";
        for (int i = 0; i < widgets; ++i) {
            int const n = seed * 131 + t * 17 + i;
            text += "      {\"name\": \"" + std::string(types[t]) + "_" + std::to_string(n) + "\", \"resource\": \"ui/menu/item_" +
                    std::to_string(n % 23) + "\", \"position\": [" + std::to_string(n % 480) + ", " + std::to_string(n % 272) +
                    "], \"priority\": " + std::to_string(n % 50) + ", \"opacity\": 31, \"visible\": true, \"touchable\": " +
                    (i % 2 ? "true" : "false") + ", \"text\": \"MENU_TEXT_" + std::to_string(n) + "\", \"color\": [31, 16, 0]}";
            text += i + 1 < widgets ? ",\n" : "\n";
        }
        text += t < 3 ? "    ],\n" : "    ]\n";
    }
    text += "  },\n  \"bottomMenu\": {}\n}\n";
    return text;
}

std::vector<std::string> const& menus() {
    static std::vector<std::string> const texts = [] {
        std::vector<std::string> v;
        for (int i = 0; i < 16; ++i) {
            v.push_back(menuText(2 + i % 6, i));
        }
        return v;
    }();
    return texts;
}

int64_t totalBytes() {
    int64_t bytes = 0;
    for (auto const& t : menus()) {
        bytes += static_cast<int64_t>(t.size());
    }
    return bytes;
}

void BM_EngineReader(benchmark::State& state) {
    for (auto _ : state) {
        for (auto const& text : menus()) {
            dslib::Json::JsonValue root;
            dslib::Json::JsonReader reader;
            bool const ok = reader.parse(text.data(), text.data() + text.size(), root);
            benchmark::DoNotOptimize(ok);
            benchmark::DoNotOptimize(root);
        }
    }
    state.SetBytesProcessed(state.iterations() * totalBytes());
}
BENCHMARK(BM_EngineReader);

void BM_RapidJson(benchmark::State& state) {
    for (auto _ : state) {
        for (auto const& text : menus()) {
            rapidjson::Document document;
            document.Parse(text.data(), text.size());
            benchmark::DoNotOptimize(document.HasParseError());
            benchmark::DoNotOptimize(document);
        }
    }
    state.SetBytesProcessed(state.iterations() * totalBytes());
}
BENCHMARK(BM_RapidJson);

} // namespace
