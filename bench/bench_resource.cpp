// Resource lookups: 1,000 lookups of cached names, and of names cached under their plain path that
// first miss their language candidate through the whole factory chain.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Memory.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/math/Math.h"
#include "dslib/resource/CarvossaSystemResourceFactory.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "libraries/dslib/core/file/LanguagePrefix.h"
#include "titlekit/rdt.h"

namespace {

// The lookups cycle through the names with i % kNames, so each of the 100 names is looked up 10
// times per iteration.
constexpr int kNames = 100;
constexpr int kLookups = 1000;

// The start-up chain (system art, files, the resource table) with kNames files cached.
struct Setup {
    // Order matters here: the CRC table and heap come first, then the FileMan is installed in
    // theDSLib before any file is registered on it.
    Setup() {
        dslib::Math::initCRC32Table();
        dslib::Memory::init(true);
        theDSLib.m_pFileMan = new dslib::FileMan();
        // With "english/" as the language prefix, a plain name is first tried as a language
        // candidate.
        dslib::overrideLanguagePrefix("english/");
        std::vector<titlekit::RdtResource> table(kNames);
        for (int i = 0; i < kNames; ++i) {
            names.push_back("bench/file" + std::to_string(i) + ".bin");
            paths.push_back("/" + names.back());
            contents.push_back(std::string(64, char('a' + i % 26)));
            theDSLib.m_pFileMan->registerRamFile(paths.back(), contents.back().data(), unsigned(contents.back().size()));
            // Gives the resource table 100 entries named sprites/thingN, distinct from the file
            // names looked up.
            table[i].name = "sprites/thing" + std::to_string(i);
        }
        std::string error;
        titlekit::writeRdt(table, titlekit::RdtForm::Trie, rdt, error);
        theDSLib.m_pFileMan->registerRamFile("/game.rdt", rdt.data(), unsigned(rdt.size()));
        manager.appendFactory(new dslib::CarvossaSystemResourceFactory());
        manager.appendFactory(new dslib::FileResourceFactory());
        manager.addRdtLoader("/Game.rdt");
        // Each name is loaded once here and its reference kept in `held`, so the benchmarks hit
        // the cache.
        for (const std::string& name : names) held.push_back(manager.getNonSafe(name));
    }
    std::vector<std::string> names, paths, contents;
    std::vector<uint8_t> rdt;
    dslib::ResourceManager manager;
    std::vector<dslib::ResourceRef<dslib::ResourceData, 0>> held;
};

// The Setup is allocated once and never deleted, so its destructor never runs.
Setup& setup() {
    static Setup* s = new Setup();
    return *s;
}

// Looks up the already-normalized "/bench/fileN.bin" paths.
void BM_CachedLookups(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            benchmark::DoNotOptimize(s.manager.getNonSafeNormalized(s.paths[i % kNames]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_CachedLookups);

// Looks up the plain names, which take the language-candidate route before the cached plain path.
void BM_LanguageCandidateMisses(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            benchmark::DoNotOptimize(s.manager.getNonSafe(s.names[i % kNames]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_LanguageCandidateMisses);

}  // namespace
