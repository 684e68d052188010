// Fuzz target of the soft keyboard's key-map tables: the bytes are loaded as a binary resource, as the
// keyboard loads them, and read; every key of a table the reader accepts is built, shifted and
// unshifted, so a bad count or an image name without its end must read as a missing table, never
// outside it.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dslib/core/file/RamFile.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/BinaryResourceLoader.h"
#include "dslib/ui/KeyMap.h"
#include "dslib/ui/SoftKeyboard.h"
#include "engine_setup.h"
#include "fuzz_target.h"
#include "titlekit/table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareEngineOnce();
    if (size > 0x7FFFFFFFu) return 0;
    // A private copy, so that reading one byte past the table shows up under the sanitizer.
    const unsigned length = static_cast<unsigned>(size);
    std::unique_ptr<uint8_t[]> copy(new uint8_t[length > 0 ? length : 1]);
    if (length > 0) std::copy(data, data + length, copy.get());
    dslib::ResourceRef<dslib::BinaryResourceData, 1> resource(
        new dslib::BinaryResourceLoader(Ref<dslib::File>(new dslib::RamFile(copy.get(), length)), 4, -1));
    const dslib::BinaryResourceData* table = resource.getData();
    if (table == nullptr) return 0;
    dslib::KeyMap map;
    if (!map.read(table->data(), table->size())) return 0;
    volatile unsigned sum = 0;
    for (unsigned i = 0; i < map.count(); ++i) {
        dslib::SoftKey key(&map.record(i));
        sum = sum + key.getCode() + unsigned(key.getPosition().x >> 12);
        key.toggleShift();
        sum = sum + key.getCode() + unsigned(map.record(i).imageName().size());
    }
    return 0;
}

namespace {

std::vector<uint8_t> keyRecord(uint8_t x, uint8_t y, const char* image, uint8_t code, uint8_t shift,
                               uint8_t shiftCode) {
    return titlekit::TableRow().u8(0).u8(x).u8(y).zeros(2).text(8, image).u8(code).u8(shift).u8(shiftCode).zeros(4)
        .bytes();
}

}  // namespace

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    titlekit::BinaryTable keys;
    keys.rowSize = dslib::KeyMap::kRecordSize;
    keys.rows = {keyRecord(0, 0, "a", 'a', 1, 'A'),       keyRecord(20, 0, "b", 'b', 1, 'B'),
                 keyRecord(40, 0, "1", '1', 1, '!'),      keyRecord(0, 20, "shift", 14, 0, 14),
                 keyRecord(20, 20, "back", 127, 0, 127), keyRecord(40, 20, "accent", 129, 0, 129)};
    std::vector<uint8_t> good;
    std::string error;
    if (!titlekit::writeBinaryTable(keys, good, error)) return seeds;
    seeds.push_back(good);
    // Damaged forms: cut inside the last record, a count past the end, an image name that fills its
    // field without an end.
    seeds.emplace_back(good.begin(), good.end() - 5);
    std::vector<uint8_t> bad = good;
    bad[0] = 0xFF;
    seeds.push_back(bad);
    keys.rows.push_back(keyRecord(60, 20, "eightch8", 15, 0, 15));
    if (titlekit::writeBinaryTable(keys, bad, error)) seeds.push_back(bad);
    seeds.push_back({0, 0, 0, 0});
    seeds.push_back({3});
    return seeds;
}
