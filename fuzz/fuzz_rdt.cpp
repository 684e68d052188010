// Fuzz target of the resource-table directory: both forms, lookups, the prefix walk and record heads.
#include <list>
#include <string>
#include <vector>

#include "dslib/core/Memory.h"
#include "dslib/core/file/RamFile.h"
#include "dslib/core/math/Math.h"
#include "dslib/resource/RdtResourceFactory.h"
#include "engine_setup.h"
#include "fuzz_target.h"
#include "titlekit/rdt.h"

namespace {

// Two pairs in which one name is a prefix of the other, sprites/foo with sprites/foobar and abc
// with abcd, make lookups tell an exact name from a longer one. Only the first resource carries a
// parameter.
std::vector<titlekit::RdtResource> seedResources() {
    std::vector<titlekit::RdtResource> r(5);
    const char* names[] = {"sprites/foo", "sprites/foobar", "abc", "abcd", "tools/broken"};
    for (int i = 0; i < 5; ++i) r[i].name = names[i];
    r[0].params = {titlekit::RdtParam::point("center", 1, 2)};
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareEngineOnce();
    const std::vector<uint8_t> bytes(data, data + size);
    dslib::RdtResourceFactory factory("/fuzz.rdt");
    // The directory is read from a RamFile over the copied buffer of exactly size bytes.
    factory.initFromFile(Ref<dslib::File>(new dslib::RamFile(bytes.data(), unsigned(bytes.size()))));
    // /ab is only a prefix of stored names and / is the bare root; both go through the same lookup
    // and create calls as the stored names.
    for (const char* name : {"/sprites/foo", "/sprites/foobar", "/abc", "/abcd", "/ab", "/", "/tools/broken"}) {
        const std::string path(name);
        factory.findResource(path.c_str(), int(path.size()));
        factory.create(path);
    }
    std::list<std::string> names;
    factory.getResourceList(names);
    // Hands each name starting with spr to a functor over the same list that getResourceList
    // filled.
    factory.visitNamesMatchingPrefix("spr", dslib::AddStringToListFunctor(names));
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    for (titlekit::RdtForm form : {titlekit::RdtForm::Trie, titlekit::RdtForm::Hash}) {
        std::vector<uint8_t> bytes;
        std::string error;
        titlekit::writeRdt(seedResources(), form, bytes, error);
        seeds.push_back(bytes);
        // Damaged forms: a directory size past the end, a cut directory, a target pointing back to the root.
        std::vector<uint8_t> big = bytes;
        big[13] = 0x7F;
        seeds.push_back(big);
        seeds.push_back(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 24));
        std::vector<uint8_t> cycle = bytes;
        // The edit is made only in the trie form and only on files over 40 bytes; it writes byte
        // 21 and clears bytes 22 to 24. Otherwise the seed is an unchanged copy.
        if (form == titlekit::RdtForm::Trie && cycle.size() > 40) {
            cycle[17 + 1 + 2 + 1] = 17;
            cycle[17 + 1 + 2 + 2] = cycle[17 + 1 + 2 + 3] = cycle[17 + 1 + 2 + 4] = 0;
        }
        seeds.push_back(cycle);
    }
    return seeds;
}
