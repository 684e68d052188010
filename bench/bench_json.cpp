// Parsing menu-sized JSON descriptions: the engine's reader against RapidJSON on the same texts.
// Prints, after the runs, the ratio of their best times.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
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

// One pass over the menus with each reader.
void readWithEngine(std::vector<std::string> const& texts) {
    for (auto const& text : texts) {
        dslib::Json::JsonValue root;
        dslib::Json::JsonReader reader;
        bool const ok = reader.parse(text.data(), text.data() + text.size(), root);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(root);
    }
}

void readWithRapidJson(std::vector<std::string> const& texts) {
    for (auto const& text : texts) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.HasParseError());
        benchmark::DoNotOptimize(document);
    }
}

// The timed passes are functions of their own, so that bench/frames/json_instructions.sh counts
// them alone: not the making of the texts, nor the warm-up pass before them.
__attribute__((noinline)) void enginePass(std::vector<std::string> const& texts) { readWithEngine(texts); }
__attribute__((noinline)) void rapidJsonPass(std::vector<std::string> const& texts) { readWithRapidJson(texts); }

// A pass before the timed ones: the texts are made and the allocators are warm.
void BM_EngineReader(benchmark::State& state) {
    std::vector<std::string> const& texts = menus();
    readWithEngine(texts);
    for (auto _ : state) {
        enginePass(texts);
    }
    state.SetBytesProcessed(state.iterations() * totalBytes());
}
BENCHMARK(BM_EngineReader);

void BM_RapidJson(benchmark::State& state) {
    std::vector<std::string> const& texts = menus();
    readWithRapidJson(texts);
    for (auto _ : state) {
        rapidJsonPass(texts);
    }
    state.SetBytesProcessed(state.iterations() * totalBytes());
}
BENCHMARK(BM_RapidJson);

// The console report, and the best time a pass of each reader took over all runs.
class BestTimes : public benchmark::ConsoleReporter {
public:
    // Plain text: scripts read the report.
    BestTimes() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(std::vector<Run> const& reports) override {
        for (Run const& run : reports) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
                continue;
            }
            double const seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            Best& best = m_best[run.run_name.function_name];
            best.seconds = best.runs == 0 ? seconds : std::min(best.seconds, seconds);
            ++best.runs;
        }
        ConsoleReporter::ReportRuns(reports);
    }

    // RapidJSON's best time over the engine's: 1.0 or more when the engine reads as fast.
    void printRatio() const {
        auto const engine = m_best.find("BM_EngineReader");
        auto const other = m_best.find("BM_RapidJson");
        if (engine == m_best.end() || other == m_best.end()) {
            return;
        }
        std::printf("\nbest CPU time a pass: engine %.1f us, RapidJSON %.1f us (%d and %d runs)\n",
                    engine->second.seconds * 1e6, other->second.seconds * 1e6, engine->second.runs, other->second.runs);
        std::printf("engine / RapidJSON throughput ratio: %.2f\n", other->second.seconds / engine->second.seconds);
    }

private:
    struct Best {
        double seconds = 0;
        int runs = 0;
    };
    std::map<std::string, Best> m_best;
};

} // namespace

// Unless told otherwise, each reader runs five times, the runs interleaved, so that both meet the
// same load of a shared machine; the ratio is taken from the best runs.
int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i) {
        repetitionsGiven = repetitionsGiven || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    }
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!repetitionsGiven) {
        args.push_back(repetitions);
        args.push_back(interleaving);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    BestTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatio();
    return 0;
}
