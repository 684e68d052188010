// Fuzz target of the string tables: a table's section is read from the bytes and every record of its
// index is looked up, so bad counts, offsets and lengths must read as "not found".
#include <cstring>
#include <string>
#include <vector>

#include "dslib/core/math/Math.h"
#include "dslib/resource/Strings.h"
#include "fuzz_target.h"
#include "sdk/sdk.h"
#include "titlekit/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Fills the shared CRC-32 table once per process, through a static's initialiser, so it is
    // ready before the first section loads; later inputs skip the call.
    static const bool crcReady = [] {
        MATH_CRC32InitTable(dslib::Math::g_crc32Table);
        return true;
    }();
    (void)crcReady;
    // Bigger inputs are dropped so that the cast of size to uint32_t below cannot truncate.
    if (size > 0xFFFFFFFFu) return 0;
    auto read = [data, size](uint32_t offset, void* buffer, uint32_t count) {
        // Testing offset first keeps size - offset from wrapping, and comparing count with the
        // remainder avoids overflow in offset + count: with size 10, offset 8 and count 4, 4 > 2
        // rejects the read.
        if (offset > size || count > size - offset) return false;
        std::memcpy(buffer, data + offset, count);
        return true;
    };
    // A language whose section fails to load is skipped.
    for (dslib::localizationLanguageId language : {dslib::LANGUAGE_ENGLISH, dslib::LANGUAGE_FRENCH}) {
        dslib::Strings::StringFile section;
        if (!section.load(read, static_cast<uint32_t>(size), language)) continue;
        volatile unsigned sum = 0;
        // Each index record is looked up by its own id; with duplicate ids the lookup may land on
        // another record.
        for (const dslib::ST2IndexRecord* record = section.begin(); record != section.end(); ++record) {
            const dslib::ST2IndexRecord* found = section.find(record->id);
            if (found == nullptr) continue;
            uint32_t length = 0;
            const wchar_t* text = section.text(found, &length);
            // Summing into a volatile keeps every character read.
            for (uint32_t i = 0; i < length; ++i) sum = sum + static_cast<unsigned>(text[i]);
        }
        (void)section.find(0x12345678u);
    }
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    std::vector<titlekit::StringEntry> entries;
    std::string error;
    titlekit::parseStringSource("TITLE Bow Shop\nGREETING Hello\nACCENT Caf\xC3\xA9\nEMPTY\n", entries, error);
    const std::vector<uint8_t> one = titlekit::writeStringTable({{"english", entries}});
    seeds.push_back(one);
    // Three sections, one with an empty name.
    seeds.push_back(titlekit::writeStringTable({{"french", entries}, {"english", {{"A", "a"}}}, {"", entries}}));
    // Damaged forms: cut short, counts and offsets pointing away.
    seeds.emplace_back(one.begin(), one.begin() + 600);
    std::vector<uint8_t> bad = one;
    bad[4] = 0xFF;
    seeds.push_back(bad);
    bad = one;
    bad[512 + 28] = 0xFF;
    seeds.push_back(bad);
    bad = one;
    bad[1024 + 8] = 0xFF;
    bad[1024 + 9] = 0xFF;
    seeds.push_back(bad);
    // The empty input.
    seeds.push_back({});
    return seeds;
}
