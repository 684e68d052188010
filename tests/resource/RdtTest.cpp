// Resource tables written by titlekit in both directory forms, read by the table factory, and their
// parameter records read back.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "dslib/resource/ParamsResourceData.h"
#include "dslib/resource/RdtParamsResourceLoader.h"
#include "dslib/resource/RdtResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"
#include "sdk/crc32.h"
#include "support/AllocationCounter.h"
#include "support/MissingReports.h"
#include "titlekit/rdt.h"

namespace {

using dslib::ParamsResourceData;
using dslib::RdtParamsResourceLoader;
using dslib::RdtResourceFactory;
using titlekit::RdtForm;
using titlekit::RdtParam;
using titlekit::RdtResource;

// Six records whose names test the directory's edges: "sprites/foo" is a prefix of
// "sprites/foobar", "abc" (written "/abc") is a prefix of "abcd", and "Sprites/Bar" is in mixed
// case. Only the first two carry parameters; the rest are empty records. The first has eight
// entries under six distinct names, because the three attackbox entries share one name.
std::vector<RdtResource> sampleResources() {
    std::vector<RdtResource> r(6);
    r[0].name = "sprites/foo";
    r[0].recordName = "Foo";
    // The boxes are written in this order: frame 3 sub-index 1, then frame 3 sub-index 0, then one
    // with no frame given. The reader reports that last one as frame -1, and the checks below
    // expect all three reordered.
    r[0].params = {RdtParam::point("Center", 10, -20), RdtParam::box("attackbox", 1, 2, 3, 4, 3, 1),
                   RdtParam::box("attackbox", 5, 6, 7, 8, 3, 0), RdtParam::box("attackbox", 9, 9, 9, 9),
                   RdtParam::text("label", "hello"), RdtParam::other("odd", 9, 0xA1B2C3D4u),
                   RdtParam::integer("count", -7), RdtParam::byte("looping", 1)};
    r[1].name = "Sprites/Bar";
    // An empty text at frame 2, sub-index 0. It is stored as its closing zero alone, and the test
    // later asks for exactly that frame and sub-index.
    r[1].params = {RdtParam::text("note", "", 2, 0)};
    r[2].name = "/abc";
    r[3].name = "abcd";
    r[4].name = "sprites/foobar";
    r[5].name = "zz/top";
    return r;
}

// Writes the records with writeRdt in the given form. A refusal fails the test with the writer's
// error text, but the bytes are still returned. When offsets is given, it receives each record's
// file offset in the order of resources, which is how the tests pair offsets[i] with resources[i].
std::vector<uint8_t> writeTable(const std::vector<RdtResource>& resources, RdtForm form,
                                std::vector<uint32_t>* offsets = nullptr) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(titlekit::writeRdt(resources, form, bytes, error, offsets)) << error;
    return bytes;
}

// Each test keeps an EngineScope alive for its whole run, around every factory and manager it
// builds.
class RdtTest : public ::testing::Test {
protected:
    restest::EngineScope engine;
};

// Runs each TEST_P below once per directory form; the forms come from the instantiation further
// down.
class RdtFormTest : public RdtTest, public ::testing::WithParamInterface<RdtForm> {};

TEST_P(RdtFormTest, FindsEveryRecordAndReadsItsParameters) {
    const auto resources = sampleResources();
    std::vector<uint32_t> offsets;
    const std::vector<uint8_t> bytes = writeTable(resources, GetParam(), &offsets);
    // This name is not opened, because the table's bytes come from memory through initFromFile; it
    // serves only as the factory's name.
    RdtResourceFactory factory("/unused.rdt");
    factory.initFromFile(restest::ramFile(bytes));
    // Only the trie form leaves the factory with a trie.
    EXPECT_EQ(factory.hasTrie(), GetParam() == RdtForm::Trie);

    // Every record is found under its engine path, with a leading slash, at exactly the offset the
    // writer reported.
    for (size_t i = 0; i < resources.size(); ++i) {
        const std::string path = "/" + titlekit::rdtName(resources[i].name);
        EXPECT_EQ(factory.findResource(path.c_str(), int(path.size())), offsets[i]) << path;
    }
    // Each absent path is one step away from a stored name: a proper prefix ("/ab",
    // "/sprites/fo"), an extension ("/abcde", "/zz/top2", a trailing slash), one part in another
    // case, or the bare root. A lookup answers 0 for all of them.
    for (const char* absent : {"/ab", "/abcde", "/sprites/fo", "/sprites/foo/", "/Sprites/foo", "/", "/zz/top2"}) {
        EXPECT_EQ(factory.findResource(absent, int(strlen(absent))), 0u) << absent;
    }
    // A null name of length 0 also gives 0 rather than matching anything.
    EXPECT_EQ(factory.findResource(nullptr, 0), 0u);
    // Parameter records are no sprites: the factory makes no loader for them.
    EXPECT_FALSE(factory.create("/sprites/foo"));

    // Reads the first record directly at its offset, without going through create().
    RdtParamsResourceLoader loader(&factory, factory.getFile().get(), offsets[0]);
    loader.load();
    const auto* params = dynamic_cast<const ParamsResourceData*>(loader.getData());
    ASSERT_NE(params, nullptr);
    // Six keys rather than eight, because the map is keyed by name hash and the three attackbox
    // entries share one key.
    EXPECT_EQ(params->getParams().size(), 6u);

    // hashName is case-blind, so "center" finds the entry written as "Center". Frame and sub-index
    // -1 ask for the whole sprite's value.
    const dslib::Param* center = params->find(ParamsResourceData::hashName("center", 6), -1, -1);
    ASSERT_NE(center, nullptr);
    ASSERT_EQ(center->getSize(), 8u);
    int32_t xy[2];
    // A point is stored as two 32-bit integers, x then y, so its 8 bytes give 10 and -20.
    memcpy(xy, center->getValue(), 8);
    EXPECT_EQ(xy[0], 10);
    EXPECT_EQ(xy[1], -20);

    // Sorted by frame, then sub-index: the whole sprite's value first.
    const auto& boxes = params->getParams().at(ParamsResourceData::hashName("AttackBox", 9));
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].frame, -1);
    EXPECT_EQ(boxes[1].frame, 3);
    EXPECT_EQ(boxes[1].subIndex, 0);
    EXPECT_EQ(boxes[2].subIndex, 1);
    // The first value byte is 5, which shows that boxes[1] is the box written second (frame 3,
    // sub-index 0). It now sits ahead of the box written first with sub-index 1.
    EXPECT_EQ(boxes[1].param->getValue()[0], 5);

    const dslib::Param* label = params->find(ParamsResourceData::hashName("label", 5), -1, -1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getSize(), 6u) << "5 text bytes and a closing zero";
    EXPECT_STREQ(reinterpret_cast<const char*>(label->getValue()), "hello");

    const dslib::Param* odd = params->find(ParamsResourceData::hashName("odd", 3), -1, -1);
    ASSERT_NE(odd, nullptr);
    // An unknown type number such as 9 is kept as written, together with its 4-byte value.
    EXPECT_EQ(odd->getType(), 9u);
    EXPECT_EQ(odd->getSize(), 4u);
    const dslib::Param* looping = params->find(ParamsResourceData::hashName("looping", 7), -1, -1);
    ASSERT_NE(looping, nullptr);
    // A byte parameter keeps its one-byte size.
    EXPECT_EQ(looping->getSize(), 1u);
    loader.unload();

    // An empty text and a record without entries.
    RdtParamsResourceLoader bar(nullptr, factory.getFile().get(), offsets[1]);
    bar.load();
    const auto* barParams = dynamic_cast<const ParamsResourceData*>(bar.getData());
    ASSERT_NE(barParams, nullptr);
    const dslib::Param* note = barParams->find(ParamsResourceData::hashName("note", 4), 2, 0);
    ASSERT_NE(note, nullptr);
    // One byte: the empty text keeps only its closing zero, just as "hello" kept six bytes.
    EXPECT_EQ(note->getSize(), 1u);
    // The record written as "/abc" has no entries. It still loads, to an empty map, which keeps it
    // distinct from a record that fails to read and gives null data.
    RdtParamsResourceLoader empty(nullptr, factory.getFile().get(), offsets[2]);
    empty.load();
    ASSERT_NE(empty.getData(), nullptr);
    EXPECT_TRUE(static_cast<ParamsResourceData*>(empty.getData())->getParams().empty());
}

// A table cut short names itself in the missing-data report, once, when it is opened; the records
// still whole in it are read as ever.
TEST_P(RdtFormTest, ATableCutShortIsNamedAndItsWholeRecordsAreStillRead) {
    const auto resources = sampleResources();
    std::vector<uint32_t> offsets;
    const std::vector<uint8_t> bytes = writeTable(resources, GetParam(), &offsets);
    // The highest and lowest record offsets; the cut cases below are placed relative to them.
    const uint32_t last = *std::max_element(offsets.begin(), offsets.end());
    const uint32_t first = *std::min_element(offsets.begin(), offsets.end());
    // Both cut cases report the highest record offset, wherever the cut falls. At last+5 the last
    // record's head is incomplete, since its body starts 6 bytes in. At first+12 the table ends
    // just past the lowest record's start.
    const struct {
        const char* what;
        size_t length;
        std::vector<std::string> reported;
    } cases[] = {
        {"whole", bytes.size(), {}},
        {"cut inside its last record's head", last + 5,
         {"file /cut.rdt: damaged: cut short at " + std::to_string(last + 5) + " bytes: its last record is at " +
          std::to_string(last)}},
        {"cut after its first record", first + 12,
         {"file /cut.rdt: damaged: cut short at " + std::to_string(first + 12) + " bytes: its last record is at " +
          std::to_string(last)}},
    };
    // Each case builds a fresh factory over a copy of the first c.length bytes. The report
    // listener is already in place, so the report made while opening is captured.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RdtResourceFactory factory("/cut.rdt");
        test_support::MissingReports reports;
        factory.initFromFile(restest::ramFile(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(c.length))));
        EXPECT_EQ(reports.summary(), c.reported);
        // The directory survives each cut, so lookups still return every offset, even for records
        // beyond the table's new end.
        for (size_t i = 0; i < resources.size(); ++i) {
            const std::string path = "/" + titlekit::rdtName(resources[i].name);
            EXPECT_EQ(factory.findResource(path.c_str(), int(path.size())), offsets[i]) << path;
        }
    }
}

// A table cut inside a record's body opens without a word (every record's head is there); the record
// that does not fit then names the table itself when it is read, not only the one resource.
TEST_P(RdtFormTest, ATableCutInsideARecordIsNamedWhenTheRecordIsRead) {
    const auto resources = sampleResources();
    std::vector<uint32_t> offsets;
    const std::vector<uint8_t> bytes = writeTable(resources, GetParam(), &offsets);
    const uint32_t last = *std::max_element(offsets.begin(), offsets.end());
    // Reads the last record's body size from four little-endian bytes at offsets 2 to 5 of its
    // head; the body follows at offset 6.
    const uint32_t bodySize = uint32_t(bytes[last + 2]) | uint32_t(bytes[last + 3]) << 8 |
                              uint32_t(bytes[last + 4]) << 16 | uint32_t(bytes[last + 5]) << 24;
    // One byte short of the record's end. For example, a last record at 300 with a 40-byte body
    // ends at 346, so the table keeps 345 bytes and every head stays whole.
    const size_t cut = last + 6 + bodySize - 1;
    // The cut must fall inside the table, or it would remove nothing.
    ASSERT_LT(cut, bytes.size());
    RdtResourceFactory factory("/cut.rdt");
    test_support::MissingReports reports;
    const std::vector<uint8_t> cutBytes(bytes.begin(), bytes.begin() + long(cut));  // read while the test runs
    factory.initFromFile(restest::ramFile(cutBytes));
    // Opening looks at heads only, so nothing is reported yet.
    EXPECT_TRUE(reports.summary().empty());

    // The lowest record lies wholly before the cut and loads without a report.
    RdtParamsResourceLoader whole(&factory, factory.getFile().get(), *std::min_element(offsets.begin(), offsets.end()));
    whole.load();
    EXPECT_NE(whole.getData(), nullptr);
    EXPECT_TRUE(reports.summary().empty());
    // Loading the last record gives null data and exactly one report, worded against the table
    // file.
    RdtParamsResourceLoader cutShort(&factory, factory.getFile().get(), last);
    cutShort.load();
    EXPECT_EQ(cutShort.getData(), nullptr);
    EXPECT_EQ(reports.summary(), (std::vector<std::string>{"file /cut.rdt: damaged: a parameter record at " +
                                                           std::to_string(last) + " does not fit it"}));
    cutShort.unload();
    whole.unload();
}

// A record the directory names whose head is no record's (its type word or its whole head damaged,
// or past the table's end) is damaged, not missing: the resource is named so under the name it was
// asked for, and the table too; the lookup gives the placeholder as before. A parameter record the
// directory names is no sprite, yet no damage, unless it does not read as one.
TEST_P(RdtFormTest, ARecordWhoseHeadIsNoRecordIsDamagedNotMissing) {
    // Two sprite records, each with one 8 by 8 frame of 4-byte pixels all set to 0xFF, plus one
    // parameter record. The first sprite, "tools/broken", is the placeholder the manager hands out
    // when a lookup fails, as each damaged case shows by its loader name.
    std::vector<RdtResource> resources(3);
    for (RdtResource& sprite : {std::ref(resources[0]), std::ref(resources[1])}) {
        sprite.kind = titlekit::RdtRecordKind::Sprite;
        titlekit::SpriteFrameSpec frame;
        frame.image = {8, 8, std::vector<uint8_t>(8 * 8 * 4, 0xFF)};
        sprite.sprite.frames = {frame};
    }
    resources[0].name = "tools/broken";
    resources[1].name = "sprites/bow";
    resources[2].name = "sprites/params";
    resources[2].params = {RdtParam::integer("count", 3)};
    std::vector<uint32_t> offsets;
    const std::vector<uint8_t> good = writeTable(resources, GetParam(), &offsets);
    // The sprite record to damage and the parameter record, with their offsets also kept as text
    // for the expected reports.
    const uint32_t bow = offsets[1];
    const std::string at = std::to_string(bow);
    const uint32_t params = offsets[2];
    const std::string paramsAt = std::to_string(params);
    // Writes a 32-bit value little-endian; at() makes a patch past the end throw instead of
    // writing.
    const auto put32 = [](std::vector<uint8_t>& b, size_t to, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.at(to + i) = uint8_t(v >> (8 * i));
    };
    // An offset 100 bytes beyond the table's end.
    const uint32_t past = uint32_t(good.size()) + 100;
    // The asked names vary in case, and the intact case shows they normalise to "/sprites/bow".
    // Overwriting the 12-byte head with 0xA5 makes the type word 0xA5A5A5A5, which is 2779096485.
    // A damaged record reports both the table and the resource, under the name as asked. A
    // parameter record asked for as a sprite is only reported as not found.
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> patch;
        const char* asked;
        const char* given;  // the loader's name
        std::vector<std::string> reported;
    } cases[] = {
        {"intact", [](std::vector<uint8_t>&) {}, "Sprites/Bow", "/sprites/bow", {}},
        {"the type word damaged", [&](std::vector<uint8_t>& b) { put32(b, bow + 6, 7); }, "Sprites/Bow",
         "/tools/broken",
         {"file /t.rdt: damaged: the record at " + at + " is of type 7, not a sprite record",
          "resource Sprites/Bow: damaged: the record at " + at + " is of type 7, not a sprite record"}},
        {"the head overwritten", [&](std::vector<uint8_t>& b) { std::fill_n(b.begin() + bow, 12, 0xA5); },
         "sprites/bow", "/tools/broken",
         {"file /t.rdt: damaged: the record at " + at + " is of type 2779096485, not a sprite record",
          "resource sprites/bow: damaged: the record at " + at + " is of type 2779096485, not a sprite record"}},
        {"the directory's offset past the end",
         [&](std::vector<uint8_t>& b) {
             // The one place in the directory that holds the record's offset.
             const size_t end = RdtResourceFactory::kDirectoryStart + (b[11] | b[12] << 8);
             std::vector<size_t> places;
             // The directory ends at kDirectoryStart plus the 16-bit size stored at bytes 11 and
             // 12. Every byte position in it, aligned or not, is tested for a little-endian word
             // equal to the record's offset.
             for (size_t i = RdtResourceFactory::kDirectoryStart; i + 4 <= end; ++i) {
                 if ((b[i] | b[i + 1] << 8 | b[i + 2] << 16 | uint32_t(b[i + 3]) << 24) == bow) places.push_back(i);
             }
             // Exactly one hit ensures the patch rewrites the directory's entry and not some other
             // word that happens to hold the same value.
             ASSERT_EQ(places.size(), 1u);
             // The directory now points past the end. Opening therefore reports the table as cut
             // short, with that offset as its last record, although no byte is missing.
             put32(b, places[0], past);
         },
         "sprites/bow", "/tools/broken",
         {"file /t.rdt: damaged: cut short at " + std::to_string(good.size()) + " bytes: its last record is at " +
              std::to_string(past),
          "resource sprites/bow: damaged: the record at " + std::to_string(past) +
              " lies past the end of the table (" + std::to_string(good.size()) + " bytes)"}},
        {"a parameter record asked for as a sprite", [](std::vector<uint8_t>&) {}, "sprites/params", "/tools/broken",
         {"resource sprites/params: not found"}},
        // Its head's body size cut to the name and the entry count: the one entry it counts runs past.
        {"a parameter record whose body is cut", [&](std::vector<uint8_t>& b) { put32(b, params + 2, 8); },
         "Sprites/Params", "/tools/broken",
         {"file /t.rdt: damaged: the parameter record at " + paramsAt + " does not read",
          "resource Sprites/Params: damaged: the parameter record at " + paramsAt + " does not read"}},
    };
    // Each case patches a fresh copy of the intact table and builds a new manager and factory
    // around it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.patch(bytes);
        dslib::ResourceManager manager;
        // The factory goes into the manager's chain below, and the test never deletes it.
        auto* factory = new RdtResourceFactory("/t.rdt");
        // The listener is set up before initFromFile, so a report made while opening is collected
        // along with the lookup's.
        test_support::MissingReports reports;
        factory->initFromFile(restest::ramFile(bytes));
        manager.appendFactory(factory);
        // get() is the safe lookup: on failure it gives the placeholder. So the handle is never
        // empty here, and its loader's name tells which record served the lookup.
        const auto handle = manager.get(c.asked);
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle.getLoader()->getName(), c.given);
        EXPECT_EQ(reports.summary(), c.reported);
    }
}

// Every TEST_P of RdtFormTest runs once with a hash directory and once with a trie.
INSTANTIATE_TEST_SUITE_P(BothForms, RdtFormTest, ::testing::Values(RdtForm::Hash, RdtForm::Trie));

// Parameter names are hashed whenever a sprite changes animation: case-blind, any length, and
// without touching the heap.
TEST(ParamsNameHashTest, LowersLettersOverAnyLengthWithoutAllocating) {
    // 150 characters cycling through "AbZ_9x". With the 64-byte pieces the cases mention, that is
    // two whole pieces and a last one of 22 bytes.
    std::string longName;
    for (int i = 0; i < 150; ++i) longName += static_cast<char>("AbZ_9x"[i % 6]);
    std::string lowered = longName;
    // The expected bytes are the name lowered letter by letter; digits and the underscore stay as
    // they are.
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const struct {
        std::string name;
        std::string expected;  // the bytes whose plain CRC-32 the hash must be
    } cases[] = {
        {"AttackBox", "attackbox"},
        {"looping", "looping"},
        {"", ""},
        {longName.substr(0, 64), lowered.substr(0, 64)},  // exactly one piece
        {longName, lowered},                              // several pieces and a short last one
    };
    // Whether this build counts allocations; without the counter only the hash values are checked.
    const bool counting = test_support::countAllocations();
    for (const auto& c : cases) {
        // The reference CRC table and value are built before the allocation count is taken, so
        // only hashName's own work is measured.
        uint32_t table[MATH_CRC32_TABLE_SIZE];
        MATH_CRC32InitTable(table);
        const uint32_t expected = MATH_CalcCRC32(table, c.expected.data(), static_cast<uint32_t>(c.expected.size()));
        const uint64_t before = test_support::allocationsSoFar();
        // c_str() of an existing string does not allocate, so any change in the count comes from
        // hashName.
        const uint32_t got = ParamsResourceData::hashName(c.name.c_str(), static_cast<unsigned>(c.name.size()));
        EXPECT_EQ(got, expected) << c.name;
        if (counting) {
            EXPECT_EQ(test_support::allocationsSoFar(), before) << c.name;
        }
    }
}

// Two names where one is a prefix of the other, so the trie must share "abc" and end one name at
// the inner node.
TEST_F(RdtTest, TrieSpellsSharedPrefixesAsTheEngineReadsThem) {
    std::vector<RdtResource> r(2);
    r[0].name = "abc";
    r[1].name = "abcd";
    std::vector<uint32_t> offsets;
    const std::vector<uint8_t> bytes = writeTable(r, RdtForm::Trie, &offsets);
    // Root: one child "abc" (a, b with bit 7, then c) to a node with the end label 0 and "d" + end.
    const std::vector<uint8_t> root(bytes.begin() + 17, bytes.begin() + 21);
    // The root node begins at file offset 17 with its child count, then the child's label bytes;
    // the child's 4-byte target follows at 21.
    EXPECT_EQ(root, (std::vector<uint8_t>{0x01, 0xE1, 0xE2, 0x63}));
    // The target is a little-endian absolute file offset, which the checks below index directly.
    const uint32_t node = bytes[21] | bytes[22] << 8 | bytes[23] << 16 | uint32_t(bytes[24]) << 24;
    ASSERT_LT(node + 10u, bytes.size());
    // The inner node has two children. The end label is at node+1 with its 4-byte target at
    // node+2, so the second child's label starts at node+6.
    EXPECT_EQ(bytes[node], 2);
    EXPECT_EQ(bytes[node + 1], 0x00);
    EXPECT_EQ(bytes[node + 6], 0xE4);
    EXPECT_EQ(bytes[node + 7], 0x00);
}

// In the hash form, the directory size at bytes 11 and 12 is a 6-byte head plus 8 bytes per entry:
// 54 for the six sample records.
TEST_F(RdtTest, HashFormHashesTheLeadingSlashAndSizesItsTable) {
    const auto resources = sampleResources();
    const std::vector<uint8_t> bytes = writeTable(resources, RdtForm::Hash);
    const uint32_t size = bytes[11] | bytes[12] << 8;
    EXPECT_EQ(size, 6u + 8u * resources.size());
    RdtResourceFactory factory("/unused.rdt");
    factory.initFromFile(restest::ramFile(bytes));
    ASSERT_EQ(factory.getHashTable().size(), resources.size());
    // Entries are kept sorted by CRC; comparing the first two checks that order.
    EXPECT_EQ(factory.getHashTable()[0].crc <= factory.getHashTable()[1].crc, true);
    EXPECT_EQ(factory.findResource("sprites/foo", 11), 0u) << "without the slash the CRC differs";
}

// Five names: two share "sprites/", "spa" shares only "sp", and "abc" contains the letter b
// without starting with it.
TEST_F(RdtTest, PrefixWalkVisitsMatchingNamesInOrder) {
    std::vector<RdtResource> r(5);
    const char* names[] = {"sprites/foo", "sprites/bar", "spa", "tools/broken", "abc"};
    for (int i = 0; i < 5; ++i) r[i].name = names[i];
    RdtResourceFactory trie("/unused.rdt");
    trie.initFromFile(restest::ramFile(writeTable(r, RdtForm::Trie)));

    std::list<std::string> found;
    // The prefix is matched case-blind, so "SPR" finds both sprites, and the returned count is the
    // number visited. They come in byte order, bar before foo, though they were written the other
    // way round.
    EXPECT_EQ(trie.visitNamesMatchingPrefix("SPR", dslib::AddStringToListFunctor(found)), 2u);
    EXPECT_EQ(found, (std::list<std::string>{"sprites/bar", "sprites/foo"}));

    std::list<std::string> all;
    trie.getResourceList(all);
    // The full listing is sorted the same way and has no leading slashes.
    EXPECT_EQ(all, (std::list<std::string>{"abc", "spa", "sprites/bar", "sprites/foo", "tools/broken"}));
    found.clear();
    // Neither a prefix longer than any name nor "b", which occurs only inside "abc", matches
    // anything.
    EXPECT_EQ(trie.visitNamesMatchingPrefix("sprites/foo/", dslib::AddStringToListFunctor(found)), 0u);
    EXPECT_EQ(trie.visitNamesMatchingPrefix("b", dslib::AddStringToListFunctor(found)), 0u);

    RdtResourceFactory hash("/unused.rdt");
    hash.initFromFile(restest::ramFile(writeTable(r, RdtForm::Hash)));
    // Over the hash form the walk visits nothing, even for the empty prefix.
    EXPECT_EQ(hash.visitNamesMatchingPrefix("", dslib::AddStringToListFunctor(found)), 0u);
}

TEST_F(RdtTest, TextureKeyRangesAndTheSharedCache) {
    // The shared counter is reset so these two factories get the first two texture key ranges,
    // 0x10000000 apart, whatever earlier tests created.
    RdtResourceFactory::ms_lastTexKeyOffset = 0;
    // Neither table exists, yet construction still succeeds and assigns the key ranges checked
    // below.
    RdtResourceFactory first("/missing1.rdt");
    RdtResourceFactory second("/missing2.rdt");
    EXPECT_EQ(first.getTexKeyOffset(), 0x10000000u);
    EXPECT_EQ(second.getTexKeyOffset(), 0x20000000u);
    EXPECT_FALSE(first.create("/anything")) << "a missing table provides nothing";

    uint8_t* block = new uint8_t[16];
    // The cache keeps a count per key. The add and each of the two hits below raise it, while a
    // miss does not, so three removals are needed to free the block.
    first.addToCache(0x10000020u, block);
    EXPECT_EQ(first.getFromCache(0x10000020u), block);
    EXPECT_EQ(first.getFromCache(0x10000020u), block);
    EXPECT_EQ(first.getFromCache(0x10000021u), nullptr);
    first.removeFromCache(0x10000020u, 0);
    first.removeFromCache(0x10000020u, 0);
    EXPECT_EQ(first.getCache().count(0x10000020u), 1u);
    first.removeFromCache(0x10000020u, 0);
    EXPECT_EQ(first.getCache().count(0x10000020u), 0u) << "freed on the third removal";
    // Removing a key that is no longer cached is tolerated.
    first.removeFromCache(0x10000020u, 0);
    first.addToCache(7, new uint8_t[4]);  // freed with the factory
}

TEST_F(RdtTest, TheManagerReadsGameRdtThroughTheFileManager) {
    const std::vector<uint8_t> bytes = writeTable(sampleResources(), RdtForm::Trie);
    // The file is registered in lower case while the manager asks for "/Game.rdt". The trie that
    // opens shows the file was found across that difference, and the factory keeps the name as
    // given.
    ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile("/game.rdt", bytes.data(), unsigned(bytes.size())));
    dslib::ResourceManager manager;
    manager.addRdtLoader("/Game.rdt");
    ASSERT_EQ(manager.getFactories().size(), 1u);
    // The only factory in the chain is the table's, built by addRdtLoader.
    auto* factory = static_cast<RdtResourceFactory*>(manager.getFactories().front());
    EXPECT_EQ(factory->getName(), "/Game.rdt");
    EXPECT_TRUE(factory->hasTrie());
    EXPECT_NE(factory->findResource("/zz/top", 7), 0u);
    std::list<std::string> names;
    // All six sample records are listed through the manager's factories.
    manager.getLoaderResources(names);
    EXPECT_EQ(names.size(), 6u);
}

TEST_F(RdtTest, AMissingOrUnreadableTableIsReported) {
    // The listener is in place before either table is added, so both opening reports are collected
    // in order.
    test_support::MissingReports reports;
    dslib::ResourceManager manager;
    manager.addRdtLoader("/Game.rdt");
    // Ten zero bytes are too short to hold any directory.
    const std::vector<uint8_t> shortTable(10, 0);
    ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile("/short.rdt", shortTable.data(), unsigned(shortTable.size())));
    manager.addRdtLoader("/short.rdt");
    EXPECT_EQ(reports.summary(), (std::vector<std::string>{"file /Game.rdt: not found",
                                                           "file /short.rdt: damaged: no usable directory"}));
}

// Damaged heads and directories leave the factory without a directory; lookups then find nothing.
TEST_F(RdtTest, MalformedDirectoriesAreRejected) {
    std::vector<RdtResource> r(3);
    r[0].name = "abc";
    r[1].name = "abd";
    r[2].name = "xyz";
    // The same three names in both forms. "abc" and "abd" share "ab", which gives the root a child
    // leading to an inner node.
    const std::vector<uint8_t> trie = writeTable(r, RdtForm::Trie);
    const std::vector<uint8_t> hash = writeTable(r, RdtForm::Hash);
    // Takes the table by value and returns a patched copy, so every case starts from an intact
    // table.
    auto put32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
        return b;
    };
    // Root child "ab" leads to the node at directory position 13 (file offset 30).
    const uint32_t rootTargetAt = 17 + 1 + 2;
    // Each case breaks one rule the reader checks: the table's length; the 16-bit directory size
    // (zero, too large, or below the hash form's 6-byte head); a trie target outside the directory
    // or back to the root; a child count larger than the data; or labels that never end.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"shorter than the head", std::vector<uint8_t>(trie.begin(), trie.begin() + 18)},
        {"trie size past the end", put32(trie, 11, 100000)},
        {"trie size 0", put32(trie, 11, 0)},
        {"hash size below 6", put32(hash, 11, 5)},
        {"hash entries past the end", put32(hash, 11, 6 + 8 * 1000)},
        {"trie target before the directory", put32(trie, rootTargetAt, 3)},
        {"trie target past the directory", put32(trie, rootTargetAt, 17 + uint32_t(trie.size()))},
        {"trie cycle to the root", put32(trie, rootTargetAt, 17)},
        {"trie child count past the end", [&] { auto b = trie; b[17] = 200; return b; }()},
        {"trie label without an end", [&] {
             auto b = trie;
             const uint32_t size = b[11] | b[12] << 8;
             // Sets bit 7 on every byte from after the root's child count up to the directory's
             // end, so the labels run on without an end.
             for (uint32_t i = 18; i < 17 + size; ++i) b[i] |= 0x80;
             return b;
         }()},
    };
    // Each damaged table must leave no trie and no hash table, so lookups answer 0 and the listing
    // is empty.
    for (const Case& c : cases) {
        RdtResourceFactory factory("/unused.rdt");
        factory.initFromFile(restest::ramFile(c.bytes));
        EXPECT_FALSE(factory.hasTrie()) << c.what;
        EXPECT_TRUE(factory.getHashTable().empty()) << c.what;
        EXPECT_EQ(factory.findResource("/abc", 4), 0u) << c.what;
        std::list<std::string> names;
        factory.getResourceList(names);
        EXPECT_TRUE(names.empty()) << c.what;
    }

    // A name longer than the trie may spell.
    std::vector<RdtResource> deep(1);
    // One character longer than kMaxNameLength: the writer accepts it, but the factory refuses the
    // whole trie.
    deep[0].name = std::string(RdtResourceFactory::kMaxNameLength + 1, 'a');
    RdtResourceFactory factory("/unused.rdt");
    factory.initFromFile(restest::ramFile(writeTable(deep, RdtForm::Trie)));
    EXPECT_FALSE(factory.hasTrie());
}

// Every truncation of a parameter record and many random damages: each is read or refused, never read
// past its data (the sanitizers watch).
TEST_F(RdtTest, MalformedRecordsAreRefused) {
    const auto resources = sampleResources();
    std::vector<uint32_t> offsets;
    const std::vector<uint8_t> bytes = writeTable(resources, RdtForm::Trie, &offsets);
    // Record 0's bytes run from its offset up to record 1's offset, as both loops below assume.
    const uint32_t start = offsets[0], end = offsets[1];
    // Every file length that ends inside record 0, from its first byte up to one short of its end,
    // must be refused.
    for (uint32_t length = start; length < end; ++length) {
        dslib::RamFile file(bytes.data(), length);
        EXPECT_EQ(RdtParamsResourceLoader::readRecord(file, start), nullptr) << length;
    }
    // The body alone, after the 6-byte head; every size short of the whole body must be refused.
    const std::vector<uint8_t> body(bytes.begin() + start + 6, bytes.begin() + end);
    for (uint32_t size = 0; size < body.size(); ++size) {
        EXPECT_EQ(RdtParamsResourceLoader::parseBody(body.data(), size), nullptr) << size;
    }
    dslib::RamFile file(bytes.data(), unsigned(bytes.size()));
    // Three bytes before the end is too short for a head. 0xFFFFFFF0 is so near the 32-bit top
    // that adding a head or body size to it can overflow.
    EXPECT_EQ(RdtParamsResourceLoader::readRecord(file, uint32_t(bytes.size()) - 3), nullptr);
    EXPECT_EQ(RdtParamsResourceLoader::readRecord(file, 0xFFFFFFF0u), nullptr);

    // A fixed seed makes the 300 damaged tables the same on every run. Each round overwrites four
    // random bytes, and the outcomes are not checked, only that every lookup, create and read
    // stays within the data.
    std::mt19937 random(99);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> damaged = bytes;
        for (int k = 0; k < 4; ++k) damaged[random() % damaged.size()] = uint8_t(random());
        RdtResourceFactory factory("/unused.rdt");
        factory.initFromFile(restest::ramFile(damaged));
        std::list<std::string> names;
        factory.getResourceList(names);
        for (const RdtResource& r : resources) {
            const std::string path = "/" + titlekit::rdtName(r.name);
            // Each record is looked up and created. When the damaged directory still gives an
            // offset, the record is also read directly, and the result is deleted at once.
            const unsigned offset = factory.findResource(path.c_str(), int(path.size()));
            factory.create(path);
            if (offset == 0) continue;
            dslib::RamFile view(damaged.data(), unsigned(damaged.size()));
            delete RdtParamsResourceLoader::readRecord(view, offset);
        }
    }
}

// Source lines are "record" with a name and an optional second word, or "param" with a name, a
// type, a frame, a sub-index and values; # starts a comment. Text takes the rest of the line,
// spaces included, and a type may be given as a number.
TEST(RdtWriterTest, SourceTextAndRefusals) {
    std::vector<RdtResource> resources;
    std::string error;
    ASSERT_TRUE(titlekit::parseRdtSource("# sample\nrecord sprites/a A\n"
                                         "param center point -1 -1 4 5\n"
                                         "param title text -1 -1 two words\n"
                                         "param hit box 2 0 1 2 3 4\n"
                                         "param flag byte -1 -1 1\n"
                                         "param raw 9 -1 -1 0x10\n"
                                         "record sprites/b\n",
                                         resources, error))
        << error;
    ASSERT_EQ(resources.size(), 2u);
    // The first record has five parameters; "sprites/b" carries none.
    ASSERT_EQ(resources[0].params.size(), 5u);
    EXPECT_EQ(std::string(resources[0].params[1].value.begin(), resources[0].params[1].value.end()), "two words");
    // The box line "2 0 1 2 3 4" reads as frame 2, sub-index 0, then the four values.
    EXPECT_EQ(resources[0].params[2].frame, 2);
    EXPECT_EQ(resources[0].params[4].type, 9);

    std::vector<uint8_t> bytes;
    std::string listing;
    ASSERT_TRUE(titlekit::writeRdt(resources, RdtForm::Trie, bytes, error)) << error;
    ASSERT_TRUE(titlekit::dumpRdt(bytes, listing, error)) << error;
    // The dump lists each record's name followed by "->", and it quotes text values.
    EXPECT_NE(listing.find("sprites/a ->"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\"two words\""), std::string::npos) << listing;

    // Refused: a parameter before any record, a record without a name, a point with one value, an
    // unknown type, and an unknown keyword.
    for (const char* bad : {"param x int -1 -1 1\n", "record\n", "record a\nparam x point -1 -1 1\n",
                            "record a\nparam x nosuch -1 -1 1\n", "bogus\n"}) {
        EXPECT_FALSE(titlekit::parseRdtSource(bad, resources, error)) << bad;
    }
    std::vector<RdtResource> twice(2);
    twice[0].name = "A";
    twice[1].name = "/a";
    // The writer refuses three tables: "A" and "/a" as one name given twice, a name with non-ASCII
    // bytes in the trie form, and an integer value one byte short.
    EXPECT_FALSE(titlekit::writeRdt(twice, RdtForm::Trie, bytes, error));
    std::vector<RdtResource> unspellable(1);
    unspellable[0].name = "caf\xc3\xa9";
    EXPECT_FALSE(titlekit::writeRdt(unspellable, RdtForm::Trie, bytes, error));
    std::vector<RdtResource> shortValue(1);
    shortValue[0].name = "a";
    shortValue[0].params.push_back(RdtParam::integer("x", 1));
    shortValue[0].params.back().value.pop_back();
    EXPECT_FALSE(titlekit::writeRdt(shortValue, RdtForm::Hash, bytes, error));
}

}  // namespace

namespace {

// The sample title's source builds a table in which the engine finds every record, in both forms, and
// reads each sprite with its parameters.
TEST_F(RdtTest, TheSampleTitleTableReadsBack) {
    // Reads the sample title's resource source from the source tree, whole, into text.
    std::ifstream in(std::string(BOWSHOP_SOURCE_DIR) + "/sample-title/resources.txt");
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<RdtResource> resources;
    std::string error;
    ASSERT_TRUE(titlekit::parseRdtSource(text, resources, error)) << error;
    ASSERT_FALSE(resources.empty());
    // Both forms are built from the same parsed records and must agree on every offset.
    for (RdtForm form : {RdtForm::Trie, RdtForm::Hash}) {
        std::vector<uint32_t> offsets;
        const std::vector<uint8_t> bytes = writeTable(resources, form, &offsets);
        RdtResourceFactory factory("/unused.rdt");
        factory.initFromFile(restest::ramFile(bytes));
        for (size_t i = 0; i < resources.size(); ++i) {
            const std::string path = "/" + titlekit::rdtName(resources[i].name);
            ASSERT_EQ(factory.findResource(path.c_str(), int(path.size())), offsets[i]) << path;
            // Sprites carry their parameters in a record of their own; bare parameter records are read
            // directly.
            dslib::ResourceRef<dslib::SpriteResourceData, 1> sprite;
            dslib::ResourceRef<ParamsResourceData, 1> params;
            if (resources[i].kind == titlekit::RdtRecordKind::Sprite) {
                // create() loads a sprite record as sprite data, and its parameters arrive as a
                // separate resource in m_params.
                sprite = factory.create(path);
                ASSERT_NE(sprite.getData(), nullptr) << path;
                EXPECT_EQ(sprite->getFrameCount(), resources[i].sprite.frames.size()) << path;
                params = sprite->m_params;
            } else {
                // create() gives no sprite for a bare parameter record, so a loader is made
                // directly. Assigning the counting handle to params then loads it.
                params = dslib::ResourceRef<dslib::ResourceData, 0>(
                    new RdtParamsResourceLoader(&factory, factory.getFile().get(), offsets[i]));
            }
            // Data is present exactly when the source gave the record parameters.
            ASSERT_EQ(params.getData() != nullptr, !resources[i].params.empty()) << path;
            size_t count = 0;
            if (params.getData() != nullptr) {
                // Each map value holds every entry under one name hash, so summing the sizes
                // counts repeated names once per entry.
                for (const auto& entry : params->getParams()) count += entry.second.size();
            }
            EXPECT_EQ(count, resources[i].params.size()) << path;
        }
    }
}

}  // namespace
