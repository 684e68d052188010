/*
 * Loads a skeletal animation file through the resource manager and checks its layout before
 * anything uses it. The checks are, in order: word alignment, the four tag bytes "SKAN", a stated
 * size equal to the real size, non-zero joint and frame counts, and a size equal to the header
 * plus one pose per joint per frame. load returns an empty reference when the manager is absent,
 * the file is not found or check rejects it. words gives the data as an array of words, or null
 * for an empty reference.
 */
#include "dslib/model/SkeletalAnimationFile.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/ResourceManager.h"
#include "sdk/os.h"

namespace dslib {

namespace {

// Little-endian reads one byte at a time, so they work at any address.
uint32_t read16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t read32(const uint8_t* p) { return read16(p) | read16(p + 2) << 16; }

}  // namespace

bool SkeletalAnimationFile::check(const uint8_t* bytes, uint32_t size, const std::string& fileName) {
    // The first test that fails decides the message, which is printed with the file name.
    const char* why = nullptr;
    if (bytes == nullptr || size < kHeaderSize) {
        why = "is shorter than its header";
    } else if (reinterpret_cast<uintptr_t>(bytes) % 4 != 0) {
        why = "is not loaded on a word boundary";
    } else if (bytes[0] != 'S' || bytes[1] != 'K' || bytes[2] != 'A' || bytes[3] != 'N') {
        why = "is no skeletal animation";
    } else if (read32(bytes + 4) != size) {
        why = "gives a size other than its own";
    } else if (read16(bytes + 8) == 0 || read16(bytes + 10) == 0) {
        why = "has no joints or no frames";
    } else if (kHeaderSize + uint64_t(read16(bytes + 8)) * read16(bytes + 10) * kPoseSize != size) {
        why = "holds another number of poses than its joints and frames";
    }
    if (why != nullptr) {
        OSi_Printf("SkeletalAnimationFile: %s %s\n", fileName.c_str(), why);
        return false;
    }
    return true;
}

ResourceRef<BinaryResourceData, 1> SkeletalAnimationFile::load(const std::string& fileName) {
    if (theDSLib.m_pResourceManager == nullptr) return ResourceRef<BinaryResourceData, 1>();
    ResourceRef<BinaryResourceData, 1> handle(theDSLib.m_pResourceManager->getNonSafe(fileName));
    if (!handle) return handle;
    const BinaryResourceData* data = handle.getData();
    if (!check(data != nullptr ? data->data() : nullptr, data != nullptr ? data->size() : 0, fileName)) {
        handle.reset();
    }
    return handle;
}

unsigned* SkeletalAnimationFile::words(const ResourceRef<BinaryResourceData, 1>& handle) {
    const BinaryResourceData* data = handle.getData();
    // The models hand the words on as the animation data of the device's interface; nothing writes them.
    return data != nullptr ? const_cast<unsigned*>(reinterpret_cast<const unsigned*>(data->data())) : nullptr;
}

}  // namespace dslib
