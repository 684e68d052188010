// The compressed block: any bytes unpacked as a block, at the start of a file and inside a window.
#include "fuzz_target.h"

#include "dslib/core/file/ArchiveFile.h"
#include "dslib/core/file/NcrFile.h"
#include "dslib/core/file/RamFile.h"
#include "titlekit/archive.h"

// Opens the file and reads it in 512-byte pieces until a read comes back short. It then seeks one
// byte before the end and asks for two bytes, so a read across the end is tried. A file that fails
// to open is left alone.
static void readThrough(dslib::File& file) {
    if (!file.open("")) return;
    uint8_t buffer[512];
    while (file.readRaw(buffer, sizeof buffer) == sizeof buffer) {
    }
    file.setPosition(-1, dslib::File::End);
    file.readRaw(buffer, 2);
    file.getTempData();
    file.close();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Larger inputs are skipped so that the size fits the int length passed below.
    if (size > 0x7FFFFFFFu) return 0;
    const int length = static_cast<int>(size);
    dslib::NcrFile whole(new dslib::RamFile(data, static_cast<unsigned>(size)), 0, -1, 0);
    readThrough(whole);
    // The block one byte into a window of the data, with the size the data claims for itself.
    if (size > 1) {
        dslib::NcrFile inner(new dslib::ArchiveFile(new dslib::RamFile(data, static_cast<unsigned>(size)), 1,
                                                    static_cast<uint32_t>(size - 1)),
                             0, length - 1, 0);
        readThrough(inner);
        // The same block one byte in, this time without a window, with the first byte of the data
        // given as its length.
        dslib::NcrFile offset(new dslib::RamFile(data, static_cast<unsigned>(size)), 1, data[0], 0);
        readThrough(offset);
    }
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    std::vector<uint8_t> pattern(3000);
    // Byte i is i mod 17 plus i/100, so i=250 gives 12+2=14: a short repeat whose values shift
    // every 100 bytes.
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i % 17 + (i / 100));
    std::vector<std::vector<uint8_t>> seeds = {
        titlekit::compressedBlock(pattern, titlekit::BlockKind::Zlib),
        titlekit::compressedBlock(pattern, titlekit::BlockKind::Stored),
        titlekit::compressedBlock({}, titlekit::BlockKind::Zlib),
        titlekit::compressedBlock({'a', 'b', 'c'}, titlekit::BlockKind::Stored),
    };
    std::vector<uint8_t> damaged = seeds[0];
    // The damaged forms are a flipped middle byte and a block cut to half its length.
    damaged[damaged.size() / 2] ^= 0xFF;
    seeds.push_back(damaged);
    damaged = seeds[0];
    damaged.resize(damaged.size() / 2);
    seeds.push_back(damaged);
    damaged = seeds[1];
    damaged[0] = 0x70;  // unknown method
    seeds.push_back(damaged);
    return seeds;
}
