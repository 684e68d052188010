// Fuzz target of skeletal animation files (.nsbca): the bytes are the file, which a model loads by
// name and a skeleton's animation cache fetches and flushes; every word of an accepted file is read.
#include <string>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/model/AnimCache3D.h"
#include "dslib/model/Model3D.h"
#include "dslib/model/SkeletalAnimationFile.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "engine_setup.h"
#include "fuzz_target.h"
#include "titlekit/blob.h"
#include "titlekit/skelanim.h"

namespace {

struct Scene {
    dslib::FileMan files;
    dslib::ResourceManager resources;
    Scene() {
        theDSLib.m_pFileMan = &files;
        theDSLib.m_pResourceManager = &resources;
        resources.appendFactory(new dslib::FileResourceFactory());
    }
};

// Every word of an accepted animation: as many bytes as it says it holds (word 1), which is what
// was checked, and not the input's size: a resource may wrap the animation in a header of its own.
unsigned readAll(const unsigned* words) {
    unsigned sum = 0;
    for (uint32_t i = 0; i < words[1] / 4; ++i) sum += words[i];
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareEngineOnce();
    static Scene scene;
    if (size > 0xFFFFFFFFu) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    scene.files.registerRamFile("/anims/fuzz.nsbca", bytes.data(), unsigned(bytes.size()));
    volatile unsigned sum = 0;
    {
        dslib::Model3D model(false, false, false);
        model.setAnimation("anims/fuzz");
        if (model.hasAnimation()) sum = sum + readAll(model.m_animData);

        const dslib::SkeletonAnimationEntry entries[2] = {{3, {}, "anims/fuzz", {}}, {4, {}, "anims/none", {}}};
        const dslib::SkeletonAnimationList list = {0, 2, entries};
        dslib::AnimCache3D cache;
        cache.addSkeletonToCache(&list, true);
        if (unsigned* words = cache.getAnimFromID(&list, 3)) {
            sum = sum + readAll(words);
            cache.flushAnim(words, nullptr);
        }
        cache.getAnimFromID(&list, 4);
    }
    scene.resources.clear();
    scene.files.unregisterRamFile("/anims/fuzz.nsbca");
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    titlekit::SkeletalAnimation animation = titlekit::restingAnimation(3, 4);
    animation.poses[5][3] = 90 * 4096;
    std::vector<uint8_t> file;
    titlekit::writeSkeletalAnimation(animation, file);
    seeds.push_back(file);
    titlekit::writeSkeletalAnimation(titlekit::restingAnimation(1, 1), file);
    seeds.push_back(file);
    // Damaged: cut short, a size field past the end, more frames than poses, no joints.
    std::vector<uint8_t> cut(seeds[0].begin(), seeds[0].end() - 7);
    seeds.push_back(cut);
    std::vector<uint8_t> size = seeds[0];
    size[5] = 0x7F;
    seeds.push_back(size);
    std::vector<uint8_t> frames = seeds[0];
    frames[10] = 0xFF;
    seeds.push_back(frames);
    std::vector<uint8_t> joints = seeds[0];
    joints[8] = joints[9] = 0;
    seeds.push_back(joints);
    // Found by fuzzing: the animation inside a relocatable blob, whose data starts after the blob's
    // header (the target read the input's size of words from there).
    std::vector<uint8_t> blob;
    std::string error;
    if (titlekit::writeBlob(seeds[1], {}, blob, error)) seeds.push_back(blob);
    return seeds;
}
