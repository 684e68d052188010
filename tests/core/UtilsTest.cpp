#include "dslib/core/Utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dslib::generateHash;

TEST(GenerateHash, KeepsItsQuirks)
{
    // Empty text: the walk never starts.
    EXPECT_EQ(generateHash(""), 5381u);
    // One character: only the terminator is hashed.
    EXPECT_EQ(generateHash("a"), 5381u * 33u);
    EXPECT_EQ(generateHash("Z"), 5381u * 33u);
    // "ab": the terminator (0), then 'b'; 'a' at index 0 never counts.
    EXPECT_EQ(generateHash("ab"), (5381u * 33u) * 33u + 'b');
    // Only the first character differs: the same hash.
    EXPECT_EQ(generateHash("xmenu"), generateHash("ymenu"));
    EXPECT_EQ(generateHash("Background"), generateHash("background"));
    // ASCII case folds; the folding runs on every character but the first.
    EXPECT_EQ(generateHash("sPRITES/FOO"), generateHash("sprites/foo"));
    // Bytes above 0x7F are not folded and count as unsigned values.
    EXPECT_EQ(generateHash(std::string("a\xE9")), (5381u * 33u) * 33u + 0xE9u);
    EXPECT_NE(generateHash("ab"), generateHash("ac"));
}

TEST(GenerateHash, WrapsAsUnsigned32Bits)
{
    // A long text wraps many times; the result is the 32-bit reduction of the plain recurrence.
    const std::string text(200, 'q');
    uint64_t h = 5381;
    h = (h * 33 + 0) & 0xFFFFFFFFu;
    for (int k = 0; k < 199; ++k) {
        h = (h * 33 + 'q') & 0xFFFFFFFFu;
    }
    EXPECT_EQ(generateHash(text), static_cast<uint32_t>(h));
}

TEST(GenerateHash, EveryLengthMatchesTheByteByByteWalk)
{
    // The hash takes several bytes a round: every length, so that each leftover count is met, and
    // the bytes around the capitals ('@', '[') and above 0x7F, which must not fold.
    const std::string text = "@AZ[az`{ Menu_Item/0x\xC1\xFF\x80pOsItIoN-9\x01~ZZ@@[[";
    for (std::size_t n = 0; n <= text.size(); ++n) {
        uint32_t h = 5381u;
        if (n > 0) {
            h *= 33u;
            for (std::size_t k = n - 1; k >= 1; --k) {
                uint32_t c = static_cast<unsigned char>(text[k]);
                if (c >= 'A' && c <= 'Z') {
                    c += 32u;
                }
                h = h * 33u + c;
            }
        }
        EXPECT_EQ(generateHash(text.data(), n), h) << n;
    }
}

struct Num2StringCase {
    int n;
    int width;
    const char* expected;
};

TEST(Num2String, PadsNonNegativeNumbers)
{
    const Num2StringCase cases[] = {
        {5, 3, "005"},   {100, 4, "0100"}, {12345, 2, "12345"}, {7, 0, "7"},   {0, 3, "000"},
        {0, 0, "0"},     {-5, 0, "-5"},    {-5, 4, "-5"},       {42, -3, "42"}, {2147483647, 12, "002147483647"},
        {-2147483647 - 1, 0, "-2147483648"},
    };
    for (const Num2StringCase& c : cases) {
        EXPECT_EQ(dslib::num2string(c.n, c.width), c.expected) << c.n << " width " << c.width;
    }
}

TEST(AsciiCase, OnlyTheAsciiLettersChange)
{
    struct Case {
        int c;
        int lower;
        int upper;
    };
    // The neighbours of both letter ranges, Latin-1 letters, values past a byte and negative ones.
    const Case cases[] = {
        {'A', 'a', 'A'}, {'Z', 'z', 'Z'}, {'m', 'm', 'M'}, {'a', 'a', 'A'}, {'z', 'z', 'Z'},
        {'@', '@', '@'}, {'[', '[', '['}, {'`', '`', '`'}, {'{', '{', '{'}, {'0', '0', '0'},
        {'_', '_', '_'}, {0, 0, 0},       {0xC9, 0xC9, 0xC9}, {0xE9, 0xE9, 0xE9}, {0xFF, 0xFF, 0xFF},
        {0x100 + 'A', 0x100 + 'A', 0x100 + 'A'}, {0x100 + 'a', 0x100 + 'a', 0x100 + 'a'},
        {-1, -1, -1}, {'A' - 256, 'A' - 256, 'A' - 256},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dslib::asciiToLower(c.c), c.lower) << c.c;
        EXPECT_EQ(dslib::asciiToUpper(c.c), c.upper) << c.c;
    }
}

struct Utf8Case {
    const char* name;
    std::string input;
    std::wstring expected;
};

TEST(Utf8ToWstring, DecodesTheTable)
{
    const Utf8Case cases[] = {
        {"ascii", "abc", L"abc"},
        {"right single quote folds", "\xE2\x80\x99", L"'"},
        {"left single quote folds", "\xE2\x80\x98", L"'"},
        {"left double quote folds", "\xE2\x80\x9C", L"\""},
        {"right double quote stays", "\xE2\x80\x9D", std::wstring(1, wchar_t(0x201D))},
        {"two-byte", "\xC3\xA9", std::wstring(1, wchar_t(0xE9))},
        {"truncated at the end", "a\xE2\x80", L"a"},
        {"bad continuation stops", "a\xC3" "A", L"a"},
        {"lone continuation keeps its low bits", "\xBF" "b", std::wstring{wchar_t(0x3F), L'b'}},
        {"four-byte keeps low 16 bits", "\xF0\x9F\x98\x80", std::wstring(1, wchar_t(0x1F600 & 0xFFFF))},
        // Lead bytes F8 to FE announce five to seven bytes; their high bits fall outside the 16 kept.
        {"five-byte", "a\xF8\x80\x81\x82\x83" "b", std::wstring{L'a', wchar_t(0x1083), L'b'}},
        {"five-byte keeps low 16 bits", "\xFB\xBF\xBF\xBF\xBF", std::wstring(1, wchar_t(0xFFFF))},
        {"five-byte quote folds", "\xF8\x80\x82\x80\x99", L"'"},
        {"six-byte", "\xFD\xBF\xBF\x84\x85\x86" "z", std::wstring{wchar_t(0x4146), L'z'}},
        {"seven-byte", "\xFE\xBF\xBF\xBF\x87\x88\x89" "z", std::wstring{wchar_t(0x7209), L'z'}},
        {"seven-byte cut short at the end", "a\xFE\x80\x80\x80\x80\x80", L"a"},
        {"five-byte cut short at the end", "a\xF8\x80\x80\x80", L"a"},
        {"six-byte with a bad continuation stops", "a\xFC\x80\x80" "A\x80\x80" "b", L"a"},
        {"lead byte FF ends the conversion", "a\xFF" "bcdefghij", L"a"},
        {"lead byte FF after a long sequence", "\xF8\x80\x80\x80\x81\xFF" "b", std::wstring(1, wchar_t(1))},
        {"embedded zero is a character", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"empty", "", L""},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(dslib::utf8ToWstring(c.input), c.expected) << c.name;
    }
}

TEST(TextConversions, ByteWiseBothWays)
{
    EXPECT_EQ(dslib::stringToWstring(std::string("\xE9")), std::wstring(1, wchar_t(0xE9)));
    EXPECT_EQ(dslib::stringToWstring(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(dslib::stringToWstring("hi"), L"hi");
    EXPECT_EQ(dslib::wstringToString(std::wstring{wchar_t(0x141), L'a'}), std::string("\x41" "a"));
    EXPECT_EQ(dslib::wstringToString(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(dslib::wstringToString(L"ok"), "ok");
}

TEST(Palette, GreyScaleAveragesTheChannels)
{
    unsigned short colours[] = {
        0x7FFF,                                  // white stays white, bit 15 cleared
        0x001F,                                  // pure red: 31 / 3 = 10
        static_cast<unsigned short>(1 | 2 << 5), // 3 / 3 = 1
        0x8000,                                  // only bit 15: black
    };
    dslib::convertPaletteToGrayscale(colours, 4);
    EXPECT_EQ(colours[0], 0x7FFF);
    EXPECT_EQ(colours[1], 10 | 10 << 5 | 10 << 10);
    EXPECT_EQ(colours[2], 1 | 1 << 5 | 1 << 10);
    EXPECT_EQ(colours[3], 0);
    EXPECT_EQ(dslib::calculatePaletteDest(nullptr), nullptr);
}

}  // namespace
