// Keys of uploaded data: one per address, in the device's main-memory range, handed out again only
// once forgotten.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "dslib/gfx/DataKeys.h"

namespace {

using dslib::DataKeys;

TEST(DataKeysTest, EachAddressKeepsOneKeyUntilForgotten) {
    EXPECT_EQ(DataKeys::get(nullptr), 0u);
    EXPECT_EQ(DataKeys::find(nullptr), 0u);
    const uint32_t capacity = (DataKeys::kEndKey - DataKeys::kFirstKey) / DataKeys::kKeyStep;
    const uint32_t free = capacity - DataKeys::count();
    static char block[(DataKeys::kEndKey - DataKeys::kFirstKey) / DataKeys::kKeyStep + 1];
    EXPECT_EQ(DataKeys::find(block), 0u);

    // Every free key once, each a step apart in the range, even after the counter goes round.
    std::set<uint32_t> keys;
    for (uint32_t i = 0; i < free; ++i) {
        const uint32_t key = DataKeys::get(block + i);
        ASSERT_GE(key, DataKeys::kFirstKey);
        ASSERT_LT(key, DataKeys::kEndKey);
        ASSERT_EQ(key % DataKeys::kKeyStep, 0u);
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), free);
    EXPECT_EQ(DataKeys::get(block + 7), DataKeys::find(block + 7)) << "asking again gives the same key";

    // A forgotten key is the one left for the next address.
    const uint32_t freed = DataKeys::find(block + 100);
    DataKeys::forget(block + 100);
    DataKeys::forget(block + 100);
    EXPECT_EQ(DataKeys::find(block + 100), 0u);
    EXPECT_EQ(DataKeys::get(block + free), freed);
    // Every key is held again: another address gets no key rather than one that names a block.
    int other = 0;
    EXPECT_EQ(DataKeys::get(&other), 0u);
    EXPECT_EQ(DataKeys::find(&other), 0u);

    for (uint32_t i = 0; i <= free; ++i) DataKeys::forget(block + i);
    EXPECT_EQ(DataKeys::count(), capacity - free);
}

}  // namespace
