/*
 * These tests drive the whole string-table path: titlekit parses source text and writes table
 * bytes, the bytes are registered as memory files, and the global Strings, Localization and
 * FileMan objects read them back. The fixture creates those three globals fresh for each test and
 * deletes them afterwards, keeping every table's bytes in a list so that registered memory stays
 * valid while the test runs. Lookups go by table name, by id (as text or as a hash) and by
 * language. The tests cover round trips, missing texts and the report lines they produce, cache
 * clearing, language sections and folders, damaged and cut-short tables, and the error texts read
 * at start-up.
 */
#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/math/Math.h"
#include "dslib/resource/Localization.h"
#include "dslib/resource/Strings.h"
#include "sdk/sdk.h"
#include "support/MissingReports.h"
#include "titlekit/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <random>
#include <string>
#include <vector>

namespace {

using dslib::Strings;

// The source mixes a comment line, space and tab separators, a lower-case id, non-ASCII UTF-8
// bytes, an escaped newline, a two-character text and an id with no text; other tests rely on
// TITLE and HI.
const char* const kSource =
    "# the start-up texts\n"
    "TITLE        Bow Shop\n"
    "greeting\tHello there\n"
    "ACCENTS      Caf\xC3\xA9 \xE2\x82\xAC 5\n"
    "TWO_LINES    first\\nsecond\n"
    "HI           Hi\n"
    "EMPTY\n";

std::vector<titlekit::StringEntry> parse(const char* source)
{
    std::vector<titlekit::StringEntry> entries;
    std::string error;
    EXPECT_TRUE(titlekit::parseStringSource(source, entries, error)) << error;
    return entries;
}

std::vector<uint8_t> table(const std::vector<titlekit::StringLanguage>& languages)
{
    std::string error;
    std::vector<uint8_t> bytes = titlekit::writeStringTable(languages, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

// A global table with a file manager, the localization and the string tables; the tables' bytes are
// registered as memory files and kept alive here.
class StringsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MATH_CRC32InitTable(dslib::Math::g_crc32Table);
        theDSLib.m_pFileMan = new dslib::FileMan();
        theDSLib.m_pLocalization = new dslib::Localization();
        theDSLib.m_pStrings = new Strings(5);
        // Lookups that pass -1 as the language use this one; the French-only table test depends on
        // that.
        theDSLib.m_pLocalization->setLanguage(dslib::LANGUAGE_ENGLISH);
    }

    void TearDown() override
    {
        delete theDSLib.m_pStrings;
        delete theDSLib.m_pLocalization;
        delete theDSLib.m_pFileMan;
        theDSLib.m_pStrings = nullptr;
        theDSLib.m_pLocalization = nullptr;
        theDSLib.m_pFileMan = nullptr;
    }

    void registerTable(const std::string& path, std::vector<uint8_t> bytes)
    {
        m_tables.push_back(std::move(bytes));
        theDSLib.m_pFileMan->unregisterRamFile(path);
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(path, m_tables.back().data(),
                                                         static_cast<unsigned>(m_tables.back().size())));
    }

    Strings& strings() { return *theDSLib.m_pStrings; }

    std::list<std::vector<uint8_t>> m_tables;
};

TEST(StringTableWriter, RoundTripsThroughTheDumper)
{
    titlekit::StringLanguage english;
    english.entries = parse(kSource);
    titlekit::StringLanguage french{"french", parse("TITLE La boutique\n")};
    const std::vector<uint8_t> bytes = table({english, french});
    // The writer pads its output to a multiple of 512 bytes.
    ASSERT_EQ(bytes.size() % 512, 0u);

    titlekit::StringTableDump dump;
    std::string error;
    ASSERT_TRUE(titlekit::readStringTable(bytes, dump, error)) << error;
    ASSERT_EQ(dump.size(), 2u);
    ASSERT_EQ(dump["english"].size(), english.entries.size());
    for (const auto& entry : english.entries) {
        EXPECT_EQ(dump["english"][titlekit::stringId(entry.id)], entry.text) << entry.id;
    }
    // The lower-case "title" finds the French entry written as TITLE, so ids are matched without
    // regard to case.
    EXPECT_EQ(dump["french"][titlekit::stringId("title")], "La boutique");
    // The parser has already turned the escaped \n into a real newline before the table is
    // written.
    EXPECT_EQ(english.entries[3].text, "first\nsecond");
}

TEST(StringTableWriter, RefusesWhatTheFormatCannotHold)
{
    std::string error;
    EXPECT_TRUE(titlekit::writeStringTable({{"english", parse("A one\na two\n")}}, &error).empty());
    EXPECT_TRUE(titlekit::writeStringTable({{"english", {{"A", "\xF0\x9F\x8E\x80"}}}}, &error).empty());
    EXPECT_TRUE(titlekit::writeStringTable({{"english", {{"A", std::string(40000, 'x')}}}}, &error).empty());
}

TEST_F(StringsTest, FindsEveryIdOfTheSource)
{
    titlekit::StringLanguage english;
    english.entries = parse(kSource);
    registerTable("/strings/gamestrings.st2", table({english}));
    for (const auto& entry : english.entries) {
        EXPECT_EQ(strings().get(entry.id.c_str(), "GameStrings", -1), dslib::utf8ToWstring(entry.text)) << entry.id;
        EXPECT_TRUE(strings().exists(Strings::getStrID(entry.id.c_str()), "GameStrings", -1));
    }
    // Ids are upper-cased before hashing.
    EXPECT_EQ(strings().get("GREETING", "gamestrings", -1), L"Hello there");
    // The table name is matched without regard to case as well.
    EXPECT_EQ(strings().get("title", "GameStrings", -1), L"Bow Shop");
    EXPECT_EQ(strings().get(Strings::getStrID("TITLE"), "GameStrings", -1), L"Bow Shop");
    EXPECT_EQ(std::wstring(strings().getStatic("HI", "GameStrings", -1)), L"Hi");
    EXPECT_EQ(strings().get("HI", "GameStrings", dslib::LANGUAGE_ENGLISH), L"Hi");
    // A two-character text is stored with its terminator: 6 bytes.
    const dslib::ST2IndexRecord* record = strings().loadAndGetFile("GameStrings", -1)->find(Strings::getStrID("HI"));
    ASSERT_NE(record, nullptr);
    // A stored length of 6 means two bytes per character, terminator included: (2 + 1) x 2 = 6.
    EXPECT_EQ(record->length, 6u);
    // The index walk sees every record in id order.
    const dslib::ST2IndexRecord* it = strings().begin("GameStrings", -1);
    const dslib::ST2IndexRecord* end = strings().end("GameStrings", -1);
    // The index holds exactly one record per source entry, six here.
    ASSERT_EQ(end - it, static_cast<long>(english.entries.size()));
    for (const dslib::ST2IndexRecord* next = it + 1; next != end; ++next) {
        // Strictly increasing ids mean the records are sorted and no id appears twice.
        EXPECT_LT(Strings::deref(next - 1), Strings::deref(next));
    }
}

TEST_F(StringsTest, UnknownTextsShowAsMissing)
{
    registerTable("/strings/gamestrings.st2", table({{"english", parse(kSource)}}));
    test_support::MissingReports reports;
    EXPECT_EQ(strings().get("Hello", "GameStrings", -1), L"Missing:Hello");
    EXPECT_EQ(strings().get("", "GameStrings", -1), L"");
    EXPECT_EQ(strings().get(0xABCu, "GameStrings", -1), L"Missing:abc");
    EXPECT_EQ(strings().get(0x0u, "GameStrings", -1), L"Missing:0");
    EXPECT_EQ(std::wstring(strings().getStatic("Hello", "GameStrings", -1)), L"Missing:StaticString");
    EXPECT_EQ(std::wstring(strings().getStatic("", "GameStrings", -1)), L"");
    EXPECT_EQ(strings().get("TITLE", "NoSuchTable", -1), L"Missing:TITLE");
    EXPECT_FALSE(strings().exists(Strings::getStrID("Hello"), "GameStrings", -1));
    EXPECT_FALSE(strings().exists(Strings::getStrID("TITLE"), "NoTableToProbe", -1));
    EXPECT_EQ(strings().begin("NoSuchTable", -1), nullptr);
    // Each text shown as missing, and each table that cannot be read, is named once in the
    // missing-data report; a probe (exists) names nothing.
    EXPECT_EQ(strings().get("Hello", "GameStrings", -1), L"Missing:Hello");
    // The expected list names Hello once even though it was looked up twice, and an absent table
    // adds a file line ahead of its string line. Nothing from exists appears, which is why the
    // table probed under NoTableToProbe is absent.
    EXPECT_EQ(reports.summary(), (std::vector<std::string>{
                                     "string GameStrings:Hello: not found",
                                     "string GameStrings:abc: not found",
                                     "string GameStrings:0: not found",
                                     "file /strings/NoSuchTable.st2: not found",
                                     "string NoSuchTable:TITLE: not found",
                                 }));
}

TEST_F(StringsTest, ParsedFileNamesPickTheTable)
{
    registerTable("/strings/gamestrings.st2", table({{"english", parse("TITLE Game title\n")}}));
    registerTable("/strings/menus.st2", table({{"english", parse("TITLE Menu title\n")}}));
    EXPECT_EQ(strings().getFromParsedFilename("menus:TITLE", "GameStrings", -1), L"Menu title");
    EXPECT_EQ(strings().getFromParsedFilename("TITLE", "GameStrings", -1), L"Game title");
    EXPECT_EQ(strings().getFromParsedFilename("TITLE", nullptr, -1), L"");
    EXPECT_EQ(std::wstring(strings().getFromParsedFilenameStatic("menus:TITLE", nullptr, -1)), L"Menu title");
}

TEST_F(StringsTest, ReloadsAfterClear)
{
    registerTable("/strings/gamestrings.st2", table({{"english", parse("TITLE First\n")}}));
    EXPECT_EQ(strings().get("TITLE", "GameStrings", -1), L"First");
    EXPECT_EQ(strings().loadedCount(), 1u);
    // A loaded section stays in use until it is dropped ...
    registerTable("/strings/gamestrings.st2", table({{"english", parse("TITLE Second\n")}}));
    EXPECT_EQ(strings().get("TITLE", "GameStrings", -1), L"First");
    // ... and the next lookup after clear() reads the file again.
    strings().clear();
    EXPECT_EQ(strings().loadedCount(), 0u);
    EXPECT_EQ(strings().get("TITLE", "GameStrings", -1), L"Second");

    registerTable("/strings/menus.st2", table({{"english", parse("TITLE Menu\n")}}));
    strings().loadAndGetFile("menus", -1);
    strings().unload("GameStrings", -1);
    EXPECT_EQ(strings().loadedCount(), 1u);
    strings().clear("MENUS");
    EXPECT_EQ(strings().loadedCount(), 0u);
}

TEST_F(StringsTest, LanguageRecordsChooseTheSection)
{
    // An unlisted or empty language name is taken for English.
    registerTable("/strings/odd.st2", table({{"klingon", parse("TITLE Odd\n")}}));
    EXPECT_EQ(strings().get("TITLE", "odd", -1), L"Odd");
    registerTable("/strings/french.st2", table({{"french", parse("TITLE Bonjour\n")}}));
    EXPECT_EQ(strings().get("TITLE", "french", -1), L"Missing:TITLE");
    EXPECT_EQ(strings().get("TITLE", "french", dslib::LANGUAGE_FRENCH), L"Bonjour");
    // An empty language name maps to English.
    EXPECT_EQ(Strings::getLanguageIdFromString("ukenglish"), dslib::LANGUAGE_UKENGLISH);
    EXPECT_EQ(Strings::getLanguageIdFromString(""), dslib::LANGUAGE_ENGLISH);
    EXPECT_EQ(Strings::getLanguageEnglishString(), "English");
}

TEST_F(StringsTest, TheLanguageFolderComesFirst)
{
    registerTable("/strings/gamestrings.st2", table({{"english", parse("TITLE Plain\n")}}));
    registerTable("/strings/english/gamestrings.st2", table({{"english", parse("TITLE English\n")}}));
    EXPECT_STREQ(theDSLib.m_pLocalization->getPathPrefix(), "english/");
    EXPECT_EQ(strings().get("TITLE", "GameStrings", -1), L"English");
}

// Damaged tables: each breaks one count or offset; the table or the text then reads as missing.
TEST_F(StringsTest, DamagedTablesReadAsMissing)
{
    const std::vector<uint8_t> good = table({{"english", parse("TITLE Bow Shop\nHI Hi\n")}});
    const uint32_t languageRecord = 512;
    const uint32_t indexOffset = good[languageRecord + 24] | (good[languageRecord + 25] << 8);
    const uint32_t firstRecord = indexOffset;  // records sorted by id
    struct Damage {
        const char* what;
        uint32_t at;
        std::vector<uint8_t> bytes;
        bool tableReadable;
    };
    const std::vector<Damage> damages = {
        {"bad magic", 0, {0x00, 0x03}, false},
        {"language table past the end", 3, {200}, false},
        {"index past the end", 4, {100}, false},
        {"texts past the end", 6, {0xFF, 0xFF}, false},
        {"index offset past the end", languageRecord + 24, {0xFF, 0xFF, 0xFF, 0x7F}, false},
        {"text offset past the end", languageRecord + 28, {0x00, 0x00, 0x00, 0xF0}, false},
        {"text before the section", firstRecord + 4, {0x10, 0x00, 0x00, 0x00}, true},
        {"text past the section", firstRecord + 4, {0xF0, 0xFF, 0x00, 0x00}, true},
        {"text longer than the section", firstRecord + 8, {0xFF, 0xFF}, true},
        {"length of one byte", firstRecord + 8, {0x01, 0x00}, true},
    };
    // The smaller hash is the first record in id order, so looking up its name reaches the record
    // that the damage touched.
    const uint32_t firstId = std::min(Strings::getStrID("TITLE"), Strings::getStrID("HI"));
    const char* firstName = firstId == Strings::getStrID("TITLE") ? "TITLE" : "HI";
    for (const Damage& damage : damages) {
        std::vector<uint8_t> bytes = good;
        // Each damage copies a good table and overwrites a few bytes at one offset. Breaking a
        // header count or offset refuses the whole table with one report line; breaking only the
        // first record's text offset or length keeps the table but loses that text.
        std::memcpy(&bytes[damage.at], damage.bytes.data(), damage.bytes.size());
        strings().clear();
        registerTable("/strings/damaged.st2", bytes);
        test_support::MissingReports reports;
        EXPECT_EQ(strings().loadAndGetFile("damaged", -1) != nullptr, damage.tableReadable) << damage.what;
        if (!damage.tableReadable) {
            EXPECT_EQ(reports.summary(),
                      (std::vector<std::string>{
                          "file /strings/damaged.st2: damaged: not a string table with a section for the language"}))
                << damage.what;
        }
        EXPECT_EQ(strings().get(firstName, "damaged", -1), L"Missing:" + dslib::stringToWstring(firstName))
            << damage.what;
        EXPECT_EQ(std::wstring(strings().getStatic(firstName, "damaged", -1)), L"Missing:StaticString") << damage.what;
    }
    // A table cut short loses its texts, not the program.
    for (size_t length : {size_t(0), size_t(7), size_t(600), good.size() - 1}) {
        strings().clear();
        registerTable("/strings/short.st2", std::vector<uint8_t>(good.begin(), good.begin() + long(length)));
        EXPECT_EQ(strings().loadAndGetFile("short", -1), nullptr) << length;
    }
}

// A table whose index records in use do not fit it is used as it is, and named as damaged in the
// missing-data report when it is loaded, by its first such record: not only each text it then does not
// give. A clean table names nothing.
TEST_F(StringsTest, IndexRecordsThatDoNotFitNameTheTableWhenItIsLoaded)
{
    const std::vector<uint8_t> good = table({{"english", parse("TITLE Bow Shop\nHI Hi\n")}});
    // r1 is the second index record, 16 bytes after the first; text0 and length0 are the first
    // record's text offset (two bytes) and the low byte of its length.
    const uint32_t r0 = good[512 + 24] | (good[512 + 25] << 8);  // index records, sorted by id
    const uint32_t r1 = r0 + 16;
    const uint32_t text0 = good[r0 + 4] | (good[r0 + 5] << 8);
    const uint32_t length0 = good[r0 + 8];
    std::string many;
    // Forty ids are enough to spread the index over more than one block.
    for (int i = 0; i < 40; ++i) {
        many += "ID" + std::to_string(i) + " text " + std::to_string(i) + "\n";
    }
    // A fixed seed makes the noise bytes the same on every run.
    std::mt19937 random(7);
    std::vector<uint8_t> noise(32);
    for (uint8_t& byte : noise) byte = uint8_t(random());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;  // null: not reported
    };
    // patched copies the good table and overwrites bytes starting at the given offset.
    auto patched = [&good](uint32_t at, std::vector<uint8_t> with) {
        std::vector<uint8_t> bytes = good;
        std::copy(with.begin(), with.end(), bytes.begin() + at);
        return bytes;
    };
    const std::vector<Case> cases = {
        {"clean", good, nullptr},
        {"clean, over two index blocks", table({{"english", parse(many.c_str())}}), nullptr},
        {"a text before the texts", patched(r0 + 4, {0x10, 0, 0, 0}), "index record 0 points outside the texts"},
        {"a text past the texts", patched(r1 + 4, {0xF0, 0xFF, 0, 0}), "index record 1 points outside the texts"},
        {"a length of one byte", patched(r0 + 8, {1, 0}), "index record 0 points outside the texts"},
        {"a length of 0 in use", patched(r1 + 8, {0, 0}), "index record 1 points outside the texts"},
        {"a record not in use before one in use", patched(r0 + 4, {0, 0, 0, 0}),
         "index record 0 points outside the texts"},
        {"records out of order", patched(r0, {0xFF, 0xFF, 0xFF, 0xFF}), "index record 1 is out of order"},
        {"a text without its terminating zero", patched(text0 + length0 - 2, {'x', 0}),
         "the text of index record 0 does not end where its length says"},
        {"random bytes over the index", patched(r0, noise), "index record 0 points outside the texts"},
    };
    for (const Case& c : cases) {
        // Every table here loads despite its damage, and the report names only the first bad
        // record, once, at load time.
        SCOPED_TRACE(c.what);
        strings().clear();
        registerTable("/strings/table.st2", c.bytes);
        test_support::MissingReports reports;
        EXPECT_NE(strings().loadAndGetFile("table", -1), nullptr);
        EXPECT_EQ(reports.summary(), c.reason == nullptr ? std::vector<std::string>{}
                                                         : std::vector<std::string>{std::string(
                                                               "file /strings/table.st2: damaged: ") + c.reason});
    }
    // A probe that loads the table names it as well: the section stays loaded, and no later lookup
    // reads the file again.
    strings().clear();
    registerTable("/strings/probed.st2", patched(r0 + 4, {0x10, 0, 0, 0}));
    test_support::MissingReports reports;
    // exists loads the table as a side effect, so the damage is reported here even though probing
    // a text reports nothing.
    strings().exists(Strings::getStrID("TITLE"), "probed", -1);
    EXPECT_EQ(reports.summary(), (std::vector<std::string>{
                                     "file /strings/probed.st2: damaged: index record 0 points outside the texts"}));
}

TEST_F(StringsTest, ErrorTextsMissingAtStartUpAreFetchedOnceTheTableExists)
{
    // A fresh localization, as at start-up: the language is set before any table can be found.
    test_support::MissingReports reports;
    // A new Localization is built after the collector starts, so anything it reports at start-up
    // is captured.
    delete theDSLib.m_pLocalization;
    theDSLib.m_pLocalization = nullptr;
    theDSLib.m_pLocalization = new dslib::Localization();
    EXPECT_EQ(theDSLib.m_pLocalization->getLanguage(), dslib::LANGUAGE_ENGLISH);
    EXPECT_TRUE(theDSLib.m_pLocalization->setLanguage(dslib::LANGUAGE_ENGLISH));
    // Setting English again succeeds while French is refused, with no string table registered yet.
    EXPECT_FALSE(theDSLib.m_pLocalization->setLanguage(dslib::LANGUAGE_FRENCH));
    // Start-up only probes for the texts; one that is shown while missing is reported.
    EXPECT_TRUE(reports.items().empty());
    // Start-up probing reported nothing; asking for the text shows it as missing and reports it
    // once.
    EXPECT_EQ(theDSLib.m_pLocalization->getCardErrorText(), L"Missing:CARD_ERROR_TEXT");
    EXPECT_EQ(reports.summary(), (std::vector<std::string>{"string savegamestrings:CARD_ERROR_TEXT: not found"}));

    registerTable("/strings/savegamestrings.st2",
                  table({{"english", parse("CARD_ERROR_TEXT The save failed.\nLOAD_ERROR_TEXT No save.\n")}}));
    // cacheStrings has to be called again once the table exists; before that call the cached texts
    // stay as they were.
    theDSLib.m_pLocalization->cacheStrings();
    EXPECT_EQ(theDSLib.m_pLocalization->getCardErrorText(), L"The save failed.");
    EXPECT_EQ(theDSLib.m_pLocalization->getLoadErrorText(), L"No save.");
    EXPECT_STREQ(theDSLib.m_pLocalization->getFileSuffix(), "_en");

    registerTable("/strings/localizationstrings.st2", table({{"english", parse("LOCALIZATION_ENGLISH English\n")}}));
    EXPECT_EQ(theDSLib.m_pLocalization->getLanguageString(dslib::LANGUAGE_ENGLISH), L"English");
    // LANGUAGE_NO_LANGUAGE has no name and yields an empty text.
    EXPECT_EQ(theDSLib.m_pLocalization->getLanguageString(dslib::LANGUAGE_NO_LANGUAGE), L"");
}

}  // namespace
