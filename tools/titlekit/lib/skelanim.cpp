/*
 * Converts skeletal animations between three forms: the in-memory SkeletalAnimation, a binary file
 * that starts with the SKAN magic, and a line-based text source. Poses are stored frame by frame,
 * with one pose per joint in each frame, so the pose of joint j in frame f sits at index f *
 * joints + j. Each pose is nine signed 20.12 fixed-point values, where 4096 stands for 1.0. The
 * binary form is a 12-byte header (magic, 32-bit total size, 16-bit joint and frame counts)
 * followed by every pose's values as little-endian 32-bit words. formatSkeletalAnimationSource
 * writes text that parseSkeletalAnimationSource reads back to the same values.
 */
#include "titlekit/skelanim.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace titlekit {

namespace {

// Little-endian, low byte first: put16(out, 0x1234) appends 0x34 then 0x12, and put32 is two put16
// calls with the low half first.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFFu);
    put16(out, v >> 16);
}
// Reads back what put16 and put32 wrote; the caller must guarantee that 2 or 4 bytes are readable
// at p.
uint32_t get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t get32(const uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

// Stores why only when the caller passed an error string, and always returns false, so a check can
// simply return fail(...).
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

// Every pose gets six zero values and three of 4096, which is 1.0 in 20.12; joints * frames is
// computed in size_t so that 65535 x 65535 does not wrap.
SkeletalAnimation restingAnimation(uint16_t joints, uint16_t frames) {
    SkeletalAnimation animation;
    animation.joints = joints;
    animation.frames = frames;
    animation.poses.assign(size_t(joints) * frames, SkeletalPose{0, 0, 0, 0, 0, 0, 4096, 4096, 4096});
    return animation;
}

bool writeSkeletalAnimation(const SkeletalAnimation& animation, std::vector<uint8_t>& out, std::string* error) {
    // A zero count is refused here, just as readSkeletalAnimation refuses it.
    if (animation.joints == 0 || animation.frames == 0) return fail(error, "an animation needs joints and frames");
    if (animation.poses.size() != size_t(animation.joints) * animation.frames)
        return fail(error, "the poses do not number joints x frames");
    // The total is computed in 64 bits so the product cannot wrap before it is narrowed to the
    // 32-bit size field.
    const uint64_t size = kSkelAnimHeaderSize + uint64_t(animation.poses.size()) * kSkelAnimPoseSize;
    // Assigned, not inserted into the cleared vector: GCC 12 at -O2 takes that insert for a write past
    // the vector's end (a false alarm that stops a warnings-as-errors build).
    out.assign({'S', 'K', 'A', 'N'});
    put32(out, uint32_t(size));
    put16(out, animation.joints);
    put16(out, animation.frames);
    // Each value goes out as its two's-complement bit pattern, so -4096 is written as 0xFFFFF000.
    for (const SkeletalPose& pose : animation.poses)
        for (int32_t v : pose) put32(out, uint32_t(v));
    return true;
}

bool readSkeletalAnimation(const std::vector<uint8_t>& file, SkeletalAnimation& animation, std::string* error) {
    if (file.size() < kSkelAnimHeaderSize) return fail(error, "shorter than the 12-byte header");
    if (file[0] != 'S' || file[1] != 'K' || file[2] != 'A' || file[3] != 'N') return fail(error, "no SKAN magic");
    // The size field must equal the real length, which rejects truncated or padded files before
    // the counts are used.
    if (get32(&file[4]) != file.size()) return fail(error, "the size field differs from the file's size");
    const uint32_t joints = get16(&file[8]), frames = get16(&file[10]);
    if (joints == 0 || frames == 0) return fail(error, "no joints or no frames");
    // Computed in 64 bits because 65535 x 65535 poses would overflow 32 bits; together with the
    // size check, this proves that every pose read below lies inside the file.
    if (kSkelAnimHeaderSize + uint64_t(joints) * frames * kSkelAnimPoseSize != file.size())
        return fail(error, "the poses do not fill the file");
    // The output is touched only after every check has passed, so a failed read leaves animation
    // as it was.
    animation.joints = uint16_t(joints);
    animation.frames = uint16_t(frames);
    animation.poses.assign(size_t(joints) * frames, SkeletalPose{});
    const uint8_t* p = &file[kSkelAnimHeaderSize];
    for (SkeletalPose& pose : animation.poses)
        for (int32_t& v : pose) {
            v = int32_t(get32(p));
            p += 4;
        }
    return true;
}

bool parseSkeletalAnimationSource(const std::string& source, SkeletalAnimation& animation, std::string& error) {
    // Reset first because poses accumulate with push_back; a failed parse leaves whatever was read
    // up to the bad line.
    animation = SkeletalAnimation();
    std::istringstream lines(source);
    std::string line;
    int number = 0;
    // Prefixes the 1-based line number, which counts blank and comment lines too.
    auto bad = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::string keyword;
        // A line is skipped when it is blank or when its first word begins with '#'; >> succeeds
        // only on a non-empty word, so keyword[0] exists.
        if (!(words >> keyword) || keyword[0] == '#') continue;
        if (keyword == "joints" || keyword == "frames") {
            long count = 0;
            // A later joints or frames line replaces the earlier value.
            if (!(words >> count) || count < 1 || count > 0xFFFF) return bad(keyword + " needs a count of 1 to 65535");
            (keyword == "joints" ? animation.joints : animation.frames) = uint16_t(count);
        } else if (keyword == "pose") {
            SkeletalPose pose{};
            for (int32_t& v : pose) {
                double value = 0;
                if (!(words >> value)) return bad("a pose needs nine numbers");
                // Scales by 4096 and rounds to the nearest integer: 1.5 becomes 6144, and -0.0001
                // becomes 0.
                const double raw = std::round(value * 4096.0);
                // Written so that a NaN, whose comparisons are all false, is refused along with
                // anything outside the int32 range (about plus or minus 524288 before scaling).
                if (!(raw >= -2147483648.0 && raw <= 2147483647.0)) return bad("a number out of the 20.12 range");
                v = int32_t(raw);
            }
            animation.poses.push_back(pose);
        } else {
            return bad("unknown keyword '" + keyword + "'");
        }
        // Anything after the expected words is an error, including a trailing comment.
        std::string rest;
        if (words >> rest) return bad("unexpected '" + rest + "'");
    }
    if (animation.joints == 0 || animation.frames == 0) {
        error = "the source gives no joints or no frames";
        return false;
    }
    // Pose lines may come before or after the counts; only their total is checked, once the whole
    // source is read, so 2 joints and 3 frames need exactly 6 pose lines.
    if (animation.poses.size() != size_t(animation.joints) * animation.frames) {
        error = std::to_string(animation.poses.size()) + " poses for " + std::to_string(animation.joints) +
                " joints and " + std::to_string(animation.frames) + " frames";
        return false;
    }
    return true;
}

std::string formatSkeletalAnimationSource(const SkeletalAnimation& animation) {
    std::string out = "joints " + std::to_string(animation.joints) + "\nframes " +
                      std::to_string(animation.frames) + "\n";
    for (size_t i = 0; i < animation.poses.size(); ++i) {
        // A '# frame N' line, which the parser skips, starts each group of joints poses; the test
        // for zero joints guards the modulo.
        if (animation.joints != 0 && i % animation.joints == 0)
            out += "# frame " + std::to_string(i / animation.joints) + "\n";
        out += "pose";
        for (int32_t v : animation.poses[i]) {
            // Six decimals are within half a step of 1/4096, so the text reads back to the same value.
            char number[32];
            std::snprintf(number, sizeof number, " %.6f", v / 4096.0);
            out += number;
        }
        out += "\n";
    }
    return out;
}

}  // namespace titlekit
