// Skeletal animation files (.nsbca), little-endian:
//   0   "SKAN"
//   4   u32 size of the whole file in bytes
//   8   u16 joint count, 10 u16 frame count (both 1 or more)
//   12  frame count x joint count poses, frame by frame, each nine s32 20.12 values: translation
//       x, y, z, rotation x, y, z in degrees, scale x, y, z
// The plain source: "joints N" and "frames N" lines, then one "pose" line per joint and frame, frame
// by frame, of nine decimal numbers in the same order; blank lines and lines starting with "#" are
// skipped.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace titlekit {

constexpr uint32_t kSkelAnimHeaderSize = 12;
constexpr uint32_t kSkelAnimPoseSize = 36;

using SkeletalPose = std::array<int32_t, 9>;  // raw 20.12 values

struct SkeletalAnimation {
    uint16_t joints = 0;
    uint16_t frames = 0;
    std::vector<SkeletalPose> poses;  // joints x frames, frame by frame
};

// joints x frames poses at rest: no move, no turn, scale 1.0.
SkeletalAnimation restingAnimation(uint16_t joints, uint16_t frames);

// False when there are no joints or no frames, or the poses do not number joints x frames.
bool writeSkeletalAnimation(const SkeletalAnimation& animation, std::vector<uint8_t>& out,
                            std::string* error = nullptr);
// Every size is checked against the file.
bool readSkeletalAnimation(const std::vector<uint8_t>& file, SkeletalAnimation& animation,
                           std::string* error = nullptr);

bool parseSkeletalAnimationSource(const std::string& source, SkeletalAnimation& animation, std::string& error);
std::string formatSkeletalAnimationSource(const SkeletalAnimation& animation);

}  // namespace titlekit
