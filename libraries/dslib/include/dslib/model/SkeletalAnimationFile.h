// Skeletal animation files, named after the animation followed by ".nsbca". The engine keeps them
// loaded and hands their bytes to the models; nothing here plays them. Little-endian layout:
//   0   "SKAN"
//   4   u32 size of the whole file in bytes
//   8   u16 joint count, 10 u16 frame count (both 1 or more)
//   12  frame count x joint count poses, frame by frame, each nine s32 20.12 values: translation
//       x, y, z, rotation x, y, z in degrees, scale x, y, z
// A file that does not hold exactly that is treated as missing.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

class SkeletalAnimationFile {
public:
    static constexpr char kSuffix[] = ".nsbca";
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr uint32_t kPoseSize = 36;

    // Whether the bytes are a whole animation file; when not, says why through the debug print.
    static bool check(const uint8_t* bytes, uint32_t size, const std::string& fileName);

    // The named file, loaded (the handle holds one load), when a resource provides it and it is a
    // whole animation file; an empty handle otherwise.
    static ResourceRef<BinaryResourceData, 1> load(const std::string& fileName);

    // The loaded bytes as the words the models pass around; null for an empty handle.
    static unsigned* words(const ResourceRef<BinaryResourceData, 1>& handle);
};

}  // namespace dslib
