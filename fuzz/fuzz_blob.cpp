// Fuzz target of relocatable blobs: the header, the relocation list and every relocated field followed.
#include <string>
#include <vector>

#include "dslib/core/Memory.h"
#include "dslib/core/file/RamFile.h"
#include "dslib/core/math/Math.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/BinaryResourceLoader.h"
#include "dslib/resource/BlobView.h"
#include "engine_setup.h"
#include "fuzz_target.h"
#include "titlekit/blob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareEngineOnce();
    const std::vector<uint8_t> bytes(data, data + size);
    // The loader reads a RamFile over bytes, a copy that lives until the function returns, so the
    // data stays valid through both load and unload.
    dslib::BinaryResourceLoader loader(Ref<dslib::File>(new dslib::RamFile(bytes.data(), unsigned(bytes.size()))), 1, -1);
    loader.load();
    // The cast gives null when loading produced no data or some other data type, and only a binary
    // result is walked.
    const auto* binary = dynamic_cast<const dslib::BinaryResourceData*>(loader.getData());
    if (binary != nullptr) {
        const dslib::BlobView& view = binary->view();
        unsigned sum = 0;
        for (uint32_t i = 0; i < view.relocationCount(); ++i) {
            // Each relocation is resolved as a 4-byte field and byte 3, the last of the four, is
            // read, so a field that resolve accepts but that runs past the data is caught.
            const uint8_t* target = view.resolve(view.relocation(i), 4);
            if (target != nullptr) sum += target[3];
        }
        for (uint32_t i = 0; i < binary->size(); ++i) sum += binary->data()[i];
        (void)sum;
    }
    // Unloading comes only after the walk, since view and data() belong to the loaded resource.
    loader.unload();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    titlekit::BlobBuilder level;
    const uint32_t count = level.u32(2);
    const uint32_t list = level.offsetField(0);
    const uint32_t name = level.offsetField(0);
    // The list field is patched to the current size before its two entries are written, so it
    // points at them: one entry holds the count field's offset, the other the name field's.
    level.patchU32(list, level.size());
    level.offsetField(count);
    level.offsetField(name);
    level.patchU32(name, level.text("meadow"));
    std::string error;
    const std::vector<uint8_t> blob = level.build(error);
    std::vector<std::vector<uint8_t>> seeds{blob, std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}};
    std::vector<uint8_t> outside = blob;
    outside[8] = 0xF0;  // the first relocation leaves the data
    seeds.push_back(outside);
    std::vector<uint8_t> fixedUp = blob;
    fixedUp[3] = 0x80;
    seeds.push_back(fixedUp);
    seeds.push_back(std::vector<uint8_t>(blob.begin(), blob.begin() + 12));
    return seeds;
}
