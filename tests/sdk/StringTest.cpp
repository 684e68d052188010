// String helpers: bounded copy and base conversion, including the sizes that must not overflow.
#include <gtest/gtest.h>

#include "sdk/std.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct CopyCase {
    const char* name;
    const char* src;
    u32 size;
    const char* written;  // null: nothing may be written
    int result;
};

TEST(StrLCpy, CopiesWhatFitsAndReturnsTheSourceLength) {
    const CopyCase cases[] = {
        {"cut", "abcdef", 4, "abc", 6},
        {"fits", "abc", 4, "abc", 3},
        {"exact room", "abcd", 5, "abcd", 4},
        {"size 1", "abc", 1, "", 3},
        {"empty source", "", 8, "", 0},
        {"null source", nullptr, 8, "", 0},
        {"size 0 writes nothing", "abcdef", 0, nullptr, 6},
        {"size 0, null source", nullptr, 0, nullptr, 0},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(STD_StrLCpy(buffer, c.src, c.size), c.result);
        if (c.written == nullptr) {
            EXPECT_EQ(buffer[0], '#');
        } else {
            EXPECT_STREQ(buffer, c.written);
            // Nothing beyond the terminator is touched.
            EXPECT_EQ(buffer[std::strlen(c.written) + 1], '#');
        }
    }
}

struct ItoaCase {
    int64_t value;  // handed over as a long: a 32-bit target keeps only the low 32 bits itself
    int base;
    const char* text;
};

TEST(Cltoa, WritesDigitsAndReturnsTheTerminator) {
    const ItoaCase cases[] = {
        {-255, 16, "-ff"},
        {0, 2, "0"},
        {5, 37, ""},
        {5, 1, ""},
        {123456789, 10, "123456789"},
        {35, 36, "z"},
        {-1, 2, "-1"},
        {INT_MAX, 2, "1111111111111111111111111111111"},
        // The most negative 32-bit value has its magnitude.
        {INT_MIN, 10, "-2147483648"},
        {INT_MIN, 2, "-10000000000000000000000000000000"},
        // Only the device's 32 bits of a long count, so a 34-byte buffer always suffices.
        {INT64_C(0x100000005), 10, "5"},
        {-INT64_C(0x100000001), 16, "-1"},
    };
    for (const ItoaCase& c : cases) {
        char buffer[34];
        std::memset(buffer, '#', sizeof buffer);
        char* end = cltoa(static_cast<long>(c.value), buffer, c.base);
        EXPECT_STREQ(buffer, c.text) << c.value << " base " << c.base;
        EXPECT_EQ(end, buffer + std::strlen(c.text));
        EXPECT_EQ(*end, '\0');
    }
}

TEST(Cltoa, LtoaIsTheSameFunction) {
    char a[34];
    char b[34];
    cltoa(-4095, a, 8);
    ltoa(-4095, b, 8);
    EXPECT_STREQ(a, "-7777");
    EXPECT_STREQ(b, a);
}

}  // namespace
