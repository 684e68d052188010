// The resource manager's cache, factory chain and handles, over a factory that makes counted loaders.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "dslib/core/Utils.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ParamsResourceData.h"
#include "dslib/resource/ResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "support/AllocationCounter.h"
#include "support/MissingReports.h"

namespace {

using dslib::ResourceData;
using dslib::ResourceLoader;
using dslib::ResourceManager;
using dslib::ResourceRef;
using Handle = ResourceRef<ResourceData, 0>;

// Shared by reference with every loader and data object a test makes, so a test can see when loads
// and deletions happen.
struct Counters {
    int loads = 0;
    int loadersDeleted = 0;
    int dataDeleted = 0;
};

// Binary data that counts its own destruction.
class CountedData : public dslib::BinaryResourceData {
public:
    explicit CountedData(Counters& c) : m_c(c) {}
    ~CountedData() override { ++m_c.dataDeleted; }

private:
    Counters& m_c;
};

// A binary loader whose every load makes fresh CountedData and is counted. Its destructor deletes
// any loaded data before counting itself, so a loaded loader's last handle raises both deletion
// counters.
class CountedLoader : public ResourceLoader {
public:
    explicit CountedLoader(Counters& c) : ResourceLoader(ResourceData::KIND_BINARY), m_c(c) {}
    ~CountedLoader() override {
        deleteData();
        ++m_c.loadersDeleted;
    }
    // loadData is const, so the counters are changed through the stored reference.
    ResourceData* loadData() const override {
        ++m_c.loads;
        return new CountedData(m_c);
    }

private:
    Counters& m_c;
};

// Provides the names it was given (all of them when empty) and records every path it is asked for.
class FakeFactory : public dslib::ResourceFactory {
public:
    // Paths arrive as the manager builds them, in lowercase with a leading slash, and each is
    // recorded before the check.
    FakeFactory(Counters& c, std::set<std::string> names, const char* name = "Fake")
        : ResourceFactory(name), m_c(c), m_names(std::move(names)) {}
    Handle create(const std::string& path) override {
        asked.push_back(path);
        // An empty name set accepts every path; otherwise only an exact match gets a loader.
        if (!m_names.empty() && !m_names.count(path)) return Handle();
        return Handle(new CountedLoader(m_c));
    }
    std::vector<std::string> asked;

private:
    Counters& m_c;
    std::set<std::string> m_names;
};

// Names "/n<i>" grouped by home slot: groups[h] lists names whose home slot is h.
std::map<int, std::vector<std::string>> namesByHome(const ResourceManager& m, int count) {
    std::map<int, std::vector<std::string>> groups;
    for (int i = 0; i < count; ++i) {
        const std::string name = "/n" + std::to_string(i);
        groups[m.generateHash(name)].push_back(name);
    }
    return groups;
}

class ResourceManagerTest : public ::testing::Test {
protected:
    restest::EngineScope engine;
    Counters counters;
};

TEST_F(ResourceManagerTest, HitsMissesAndThePlaceholder) {
    ResourceManager m;
    auto* factory = new FakeFactory(counters, {"/sprites/foo", "/tools/broken"});
    m.appendFactory(factory);

    // createdCount is shared by all managers, so the test compares against its value taken before
    // the first lookup.
    const uint32_t created = ResourceManager::createdCount();
    // The name is given already normalised, in lowercase with a leading slash.
    Handle first = m.getNonSafeNormalized("/sprites/foo");
    ASSERT_TRUE(first);
    EXPECT_EQ(ResourceManager::createdCount(), created + 1) << "a miss that creates is a load";
    Handle again = m.getNonSafeNormalized("/sprites/foo");
    EXPECT_EQ(first, again);
    EXPECT_EQ(factory->asked.size(), 1u) << "a hit asks no factory";
    EXPECT_EQ(ResourceManager::createdCount(), created + 1) << "a hit loads nothing";
    EXPECT_EQ(first.getLoader()->getName(), "/sprites/foo");
    EXPECT_EQ(first.getLoader()->getHash(), m.generateHash("/sprites/foo"));
    EXPECT_EQ(first.getLoader()->getHandleCount(), 3u) << "two handles and the cache slot";

    test_support::MissingReports reports;
    // The unnormalised probe misses and returns an empty handle, and it reports nothing.
    EXPECT_FALSE(m.getNonSafe("sprites/none"));
    EXPECT_EQ(m.getCount(), 1) << "a miss caches nothing";
    EXPECT_EQ(ResourceManager::createdCount(), created + 1) << "nor counts as a load";
    EXPECT_TRUE(reports.items().empty()) << "the non-safe lookup is a probe: its caller decides";
    // get() falls back to the placeholder, which this factory provides as "/tools/broken".
    Handle placeholder = m.get("sprites/none");
    EXPECT_EQ(placeholder, m.getBroken());
    EXPECT_EQ(placeholder.getLoader()->getName(), "/tools/broken");
    // The unnormalised name finds the cached entry; the result is dropped.
    m.get("sprites/foo");

    // This manager's factory cannot make "/tools/broken", so a failed get() returns an empty
    // handle.
    ResourceManager bare;
    bare.appendFactory(new FakeFactory(counters, {"/sprites/foo"}));
    EXPECT_FALSE(bare.get("sprites/other")) << "no placeholder either";
    // The safe lookup is the final word: the name goes to the missing-data report, and so does the
    // placeholder when it is missing too.
    EXPECT_EQ(reports.summary(), (std::vector<std::string>{"resource sprites/none: not found",
                                                           "resource sprites/other: not found",
                                                           "resource tools/broken: not found"}));
}

TEST_F(ResourceManagerTest, AsksTheLanguageCandidateFirstAndFactoriesInOrder) {
    ResourceManager m;
    auto* first = new FakeFactory(counters, {"/other"}, "first");
    auto* second = new FakeFactory(counters, {"/sprites/foo"}, "second");
    auto* third = new FakeFactory(counters, {"/sprites/foo"}, "third");
    m.appendFactory(first);
    m.appendFactory(second);
    m.appendFactory(third);

    // Candidates form the outer loop. "/sprites/english/foo" goes to all three factories, then
    // "/sprites/foo" goes to the first and second. The second answers, so the third never sees the
    // plain name.
    ASSERT_TRUE(m.getNonSafe("Sprites/Foo"));
    EXPECT_EQ(first->asked, (std::vector<std::string>{"/sprites/english/foo", "/sprites/foo"}));
    EXPECT_EQ(second->asked, (std::vector<std::string>{"/sprites/english/foo", "/sprites/foo"}));
    EXPECT_EQ(third->asked, (std::vector<std::string>{"/sprites/english/foo"})) << "the second factory provided it";

    // Cached under its plain candidate, the name still misses its language candidate on every lookup.
    ASSERT_TRUE(m.getNonSafe("sprites/foo"));
    EXPECT_EQ(third->asked.size(), 2u);
    EXPECT_EQ(m.getCount(), 1);
}

// Cached under either candidate or not found at all, a name looked up again allocates nothing. The
// names are longer than a string keeps inline, so only reused storage spares the allocations.
TEST_F(ResourceManagerTest, RepeatedLookupsAllocateNothing) {
    // Without an allocation counter nothing here can be measured.
    if (!test_support::countAllocations()) GTEST_SKIP() << "no allocation counter in this build";
    const std::vector<uint8_t> bytes{1, 2, 3, 4};
    dslib::FileMan& files = *theDSLib.m_pFileMan;
    // The localised sticker exists in both places, and the language candidate wins. The plain one
    // exists only without "english", and the third name exists nowhere.
    files.registerRamFile("/stickers/english/localised_one.bin", bytes.data(), 4);
    files.registerRamFile("/stickers/localised_one.bin", bytes.data(), 4);
    files.registerRamFile("/stickers/plain_only_in_memory.bin", bytes.data(), 4);
    ResourceManager m;
    m.appendFactory(new dslib::FileResourceFactory());
    const struct {
        const char* name;
        const char* cachedAs;
    } cases[] = {
        {"Stickers/Localised_One.bin", "/stickers/english/localised_one.bin"},
        {"stickers/plain_only_in_memory.bin", "/stickers/plain_only_in_memory.bin"},
        {"stickers/nowhere_at_all_to_be_found.bin", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // The first lookup may allocate and fill the cache; only the three repeats are measured.
        const Handle first = m.getNonSafe(name);
        ASSERT_EQ(bool(first), c.cachedAs != nullptr);
        if (first) {
            EXPECT_EQ(first.getLoader()->getName(), c.cachedAs);
        }
        const int cached = m.getCount();
        const uint64_t before = test_support::allocationsSoFar();
        for (int i = 0; i < 3; ++i) {
            const Handle again = m.getNonSafe(name);
            EXPECT_EQ(again, first);
        }
        EXPECT_EQ(test_support::allocationsSoFar() - before, 0u);
        // A miss is not cached, so the count also stays the same for the name found nowhere.
        EXPECT_EQ(m.getCount(), cached);
    }
}

// A factory may look names up while the lookup that asked it still walks its candidates, to any depth.
TEST_F(ResourceManagerTest, NestedLookupsKeepTheOuterCandidates) {
    // Three levels more than kKeptLevels, so the nesting goes past that many levels.
    constexpr int kDeepest = int(dslib::NormalizedPathCandidates::kKeptLevels) + 3;
    class NestingFactory : public dslib::ResourceFactory {
    public:
        NestingFactory(ResourceManager& m, Counters& c) : ResourceFactory("nesting"), m_m(m), m_c(c) {}
        // For a language path the factory first looks up the next level, then declines; a plain
        // path gets a loader. So "Level/0" asks for "/level/english/0", which nests to level 1,
        // and so on down to kDeepest, whose plain candidate succeeds. Each level then unwinds to
        // its own plain candidate.
        Handle create(const std::string& path) override {
            asked.push_back(path);
            const std::string languagePrefix = "/level/english/";
            if (path.compare(0, languagePrefix.size(), languagePrefix) == 0) {
                const int depth = std::stoi(path.substr(languagePrefix.size()));
                if (depth < kDeepest) {
                    EXPECT_TRUE(m_m.getNonSafe("level/" + std::to_string(depth + 1)));
                }
                return Handle();
            }
            return Handle(new CountedLoader(m_c));
        }
        std::vector<std::string> asked;

    private:
        ResourceManager& m_m;
        Counters& m_c;
    };
    ResourceManager m;
    auto* factory = new NestingFactory(m, counters);
    m.appendFactory(factory);
    const Handle outer = m.getNonSafe("Level/0");
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer.getLoader()->getName(), "/level/0");
    std::vector<std::string> want;
    for (int depth = 0; depth <= kDeepest; ++depth) want.push_back("/level/english/" + std::to_string(depth));
    for (int depth = kDeepest; depth >= 0; --depth) want.push_back("/level/" + std::to_string(depth));
    // Language candidates from 0 down to kDeepest, then plain ones from kDeepest back to 0, so
    // every outer lookup still tries its own plain name after the nested ones return.
    EXPECT_EQ(factory->asked, want);
}

TEST_F(ResourceManagerTest, SameHomeSlotProbesBackByEightyNine) {
    ResourceManager m;
    m.appendFactory(new FakeFactory(counters, {}));
    auto groups = namesByHome(m, 4000);
    // Among 4000 names, any home slot holding two of them gives a colliding pair.
    auto pair = std::find_if(groups.begin(), groups.end(), [](const auto& g) { return g.second.size() >= 2; });
    ASSERT_NE(pair, groups.end());
    const int home = pair->first;
    const std::string a = pair->second[0], b = pair->second[1];

    Handle ha = m.getNonSafeNormalized(a);
    Handle hb = m.getNonSafeNormalized(b);
    EXPECT_EQ(m.findUsed(a, -1), home);
    // The second name probes backward by 89 and wraps within 512 slots. For home 50 it lands at
    // (50 - 89) & 0x1FF = 473.
    EXPECT_EQ(m.findUsed(b, -1), (home - 89) & 0x1FF);

    // Removing the first moves the second into the freed home slot; its lookup still hits.
    const ResourceLoader* loaderB = hb.getLoader();
    // Removal returns the slot it cleared and moves b into home. A second removal of a finds
    // nothing and returns -1.
    EXPECT_EQ(m.remove(a, -1), home);
    EXPECT_EQ(m.findUsed(b, -1), home);
    EXPECT_EQ(m.getNonSafeNormalized(b).getLoader(), loaderB);
    EXPECT_EQ(m.remove(a, -1), -1);
    EXPECT_EQ(m.getCount(), 1);
}

// Entries of several home slots share each other's probe chains; every removal must leave every other
// entry findable (and so never give a name a second loader).
TEST_F(ResourceManagerTest, RandomRemovalsKeepEveryEntryFindable) {
    ResourceManager m;
    // No factory is appended, so entries come only from add() with loaders made here.
    auto groups = namesByHome(m, 20000);
    // Crowd a few neighbouring home slots along one probe sequence so the chains interleave.
    std::vector<std::string> pool;
    int slot = 7;
    // Takes up to 8 names from each of six home slots met along the probe sequence from slot 7, so
    // their chains overlap.
    for (int i = 0; i < 6; ++i, slot = ResourceManager::nextProbe(slot)) {
        const auto& names = groups[slot];
        pool.insert(pool.end(), names.begin(), names.begin() + std::min<size_t>(names.size(), 8));
    }
    ASSERT_GE(pool.size(), 30u);

    std::mt19937 random(1234);
    std::map<std::string, const ResourceLoader*> reference;
    std::vector<Handle> held;  // keeps every loader alive so pointers stay unique
    for (int step = 0; step < 3000; ++step) {
        const std::string& name = pool[random() % pool.size()];
        // A present name is removed half the time and otherwise left; an absent one is always
        // added. The reference map holds the expected loader for each name.
        if (reference.count(name) && random() % 2) {
            ASSERT_GE(m.remove(name, -1), 0);
            reference.erase(name);
        } else if (!reference.count(name)) {
            held.emplace_back(new CountedLoader(counters));
            m.add(name, held.back());
            reference[name] = held.back().getLoader();
        }
        ASSERT_EQ(m.getCount(), int(reference.size()));
        // After every step every pool name is checked: present ones must sit at a slot holding
        // exactly their loader, and absent ones must not be found.
        for (const std::string& n : pool) {
            const int found = m.findUsed(n, -1);
            if (reference.count(n)) {
                ASSERT_GE(found, 0) << n << " lost after step " << step;
                ASSERT_EQ(m.getSlot(found).getLoader(), reference[n]);
            } else {
                ASSERT_EQ(found, -1) << n;
            }
        }
    }
}

// A handle with 0 only counts; one with 1 also loads, raising the load count.
TEST_F(ResourceManagerTest, HandleCountsAndLoads) {
    {
        Handle counting(new CountedLoader(counters));
        ResourceLoader* loader = counting.getLoader();
        EXPECT_EQ(loader->getHandleCount(), 1u);
        EXPECT_EQ(loader->getData(), nullptr) << "a counting handle loads nothing";

        ResourceRef<dslib::BinaryResourceData, 1> loading = counting;
        EXPECT_EQ(loader->getHandleCount(), 2u);
        EXPECT_EQ(loader->getLoadCount(), 1u);
        ASSERT_NE(loading.getData(), nullptr);

        // Assigning the loader it already holds: load, then unload; the data stays.
        loading = counting;
        EXPECT_EQ(counters.loads, 1);
        EXPECT_EQ(counters.dataDeleted, 0);
        EXPECT_EQ(loader->getLoadCount(), 1u);

        loading.reset();
        EXPECT_EQ(counters.dataDeleted, 1) << "the last unload drops the data";
        EXPECT_EQ(loader->getHandleCount(), 1u);

        // A new loading handle made after the data was dropped loads again.
        ResourceRef<dslib::BinaryResourceData, 1> again = counting;
        EXPECT_EQ(counters.loads, 2);
        // The loader outlives its counting handle because again still holds it.
        counting.reset();
        EXPECT_EQ(counters.loadersDeleted, 0);
    }
    // The last handle of a loaded loader deletes the loader with its data.
    EXPECT_EQ(counters.loadersDeleted, 1);
    EXPECT_EQ(counters.dataDeleted, 2);
}

TEST_F(ResourceManagerTest, AHandleOfTheWrongKindIsMissing) {
    // A binary loader assigned to a parameter handle gives an empty handle, and the loader is
    // neither loaded nor held by it.
    Handle binary(new CountedLoader(counters));
    ResourceRef<dslib::ParamsResourceData, 1> params = binary;
    EXPECT_FALSE(params) << "a binary loader is no parameter resource";
    EXPECT_EQ(binary.getLoader()->getLoadCount(), 0u);
    EXPECT_EQ(binary.getLoader()->getHandleCount(), 1u);

    // A loader that cannot tell its kind in advance: the handle holds it, but its data is not handed out.
    class Untyped : public ResourceLoader {
    public:
        // This loader passes no kind to its base, and its data is a plain ResourceData marked as
        // parameters.
        ~Untyped() override { deleteData(); }
        ResourceData* loadData() const override { return new ResourceData(ResourceData::KIND_PARAMS); }
    };
    ResourceRef<dslib::ParamsResourceData, 1> bare{Handle(new Untyped())};
    ASSERT_TRUE(bare);
    ASSERT_NE(bare.getLoader()->getData(), nullptr);
    EXPECT_EQ(bare.getData(), nullptr) << "a bare copy carrying the kind is no parameter data";
    // A general handle hands out the same data, since it asks for no particular type.
    ResourceRef<ResourceData, 1> any = bare;
    EXPECT_NE(any.getData(), nullptr);
}

TEST_F(ResourceManagerTest, CleaningSweepsOnlyEntriesTheCacheAloneHolds) {
    ResourceManager m;
    m.appendFactory(new FakeFactory(counters, {}));
    std::vector<Handle> held;
    // 30 names stay held outside the cache, and 34 are held only by it, filling 64 entries without
    // a sweep.
    for (int i = 0; i < 30; ++i) held.push_back(m.getNonSafeNormalized("/held" + std::to_string(i)));
    for (int i = 0; i < 34; ++i) m.getNonSafeNormalized("/free" + std::to_string(i));
    EXPECT_EQ(m.getCount(), 64);
    EXPECT_EQ(counters.loadersDeleted, 0);

    // The 65th entry starts a sweep that drops at most 8 cache-only entries.
    Handle last = m.getNonSafeNormalized("/last");
    // The sweep drops only cache-only entries; the loop below finds every held name still cached.
    EXPECT_EQ(m.getCount(), 65 - counters.loadersDeleted);
    EXPECT_GE(counters.loadersDeleted, 1);
    EXPECT_LE(counters.loadersDeleted, 8);
    for (const Handle& h : held) EXPECT_GE(m.findUsed(h.getLoader()->getName(), -1), 0);

    // clear() drops every entry that only the cache holds, so all 34 free names end up deleted,
    // leaving the 30 held and the last.
    m.clear();
    EXPECT_EQ(m.getCount(), 31) << "held entries and the last one stay";
    EXPECT_EQ(counters.loadersDeleted, 34);
    // The sweep cursor starts over after a clear.
    EXPECT_EQ(m.getCleaningCursor(), 0u);
    const uint32_t created = ResourceManager::createdCount();
    // Held entries are still cached under their names, so these lookups create nothing.
    for (const Handle& h : held) EXPECT_EQ(m.getNonSafeNormalized(h.getLoader()->getName()), h);
    EXPECT_EQ(m.getNonSafeNormalized("/last"), last);
    EXPECT_EQ(ResourceManager::createdCount(), created);
    m.getNonSafeNormalized("/free0");
    EXPECT_EQ(ResourceManager::createdCount(), created + 1) << "a dropped entry is read in again";
}

TEST_F(ResourceManagerTest, AFullTableHandsOutUncachedLoaders) {
    ResourceManager m;
    m.appendFactory(new FakeFactory(counters, {}));
    std::vector<Handle> held;
    // kSlotCount held entries fill every slot of the table.
    for (int i = 0; i < ResourceManager::kSlotCount; ++i) held.push_back(m.getNonSafeNormalized("/h" + std::to_string(i)));
    EXPECT_EQ(m.getCount(), ResourceManager::kSlotCount);
    Handle extra = m.getNonSafeNormalized("/extra");
    ASSERT_TRUE(extra);
    EXPECT_EQ(m.getCount(), ResourceManager::kSlotCount);
    // -2 marks a full table, as distinct from -1 for a name that is simply absent. The extra
    // loader is held by its handle alone.
    EXPECT_EQ(m.findUsed("/extra", -1), -2);
    EXPECT_EQ(extra.getLoader()->getHandleCount(), 1u);
}

TEST_F(ResourceManagerTest, PermanentResourcesStayLoadedAndFactoriesBelongToTheChain) {
    {
        ResourceManager m;
        // The fake factory is named like a table file so that removeRdtLoader can remove it by
        // that name.
        auto* fake = new FakeFactory(counters, {"/font"}, "/a.rdt");
        auto* kept = new FakeFactory(counters, {"/x"}, "kept");
        m.appendFactory(fake);
        m.appendFactory(kept);
        // "font" is loaded through the fake factory; "missing" is found nowhere and adds no load.
        m.addPermaResource("font");
        m.addPermaResource("missing");
        m.clear();
        EXPECT_EQ(counters.loads, 1);
        EXPECT_EQ(counters.dataDeleted, 0) << "a permanent resource outlives clear()";

        // removeLoader only takes the factory out of the chain, so the test deletes it itself.
        m.removeLoader(kept);
        EXPECT_FALSE(m.hasFactory(kept));
        delete kept;
        // Removing the table factory by name leaves the chain empty.
        m.removeRdtLoader("/a.rdt");
        EXPECT_TRUE(m.getFactories().empty());
    }
    // Destroying the manager releases the permanent font, and its data and its loader go together.
    EXPECT_EQ(counters.dataDeleted, 1);
    EXPECT_EQ(counters.loadersDeleted, 1);
}

}  // namespace
