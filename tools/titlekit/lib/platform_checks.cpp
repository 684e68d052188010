// Pictures and clips as the platform reads them, through the stand-in's own code built into titlekit:
// pictures through its texture's decoding (PngPixels.cpp), clips through its probe (ClipProbe.cpp), so
// that a build refuses exactly the pictures the platform would not show and the clips the audio module
// would not play or would name damaged.
#include "PlatformChecks.h"

#include "ClipProbe.h"
#include "PngPixels.h"
#include "titlekit/sprite.h"

#include <png.h>

#include <cstring>

namespace titlekit {

namespace {

// A PNG ends with its IEND chunk: one that begins as a PNG, does not read and ends otherwise was cut
// short. (The reader does not need the chunk: a file cut just before it reads whole.)
bool cutShort(const std::vector<uint8_t>& bytes) {
    static const uint8_t kIend[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0 &&
           (bytes.size() < sizeof kIend ||
            std::memcmp(bytes.data() + bytes.size() - sizeof kIend, kIend, sizeof kIend) != 0);
}

// The first thing the probe says is wrong, whether it keeps the clip from playing or is damage the
// title would be told of.
class FirstComplaint final : public standin::ClipComplaints {
public:
    void refused(const std::string&, const char* why) override { keep(why); }
    void damaged(const std::string&, const std::string& why) override { keep(why); }
    std::string reason;

private:
    void keep(const std::string& why) {
        if (reason.empty()) reason = why;
    }
};

}  // namespace

bool checkPlatformPicture(const std::vector<uint8_t>& bytes, uint32_t maxSide, std::string& reason) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    auto fail = [&image, &bytes, &reason](const std::string& why) {
        reason = cutShort(bytes) ? "cut short (" + why + ")" : why;
        png_image_free(&image);
        return false;
    };
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return fail(image.message);
    if (image.width == 0 || image.height == 0 || image.width > maxSide || image.height > maxSide) {
        reason = "a picture of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                 " pixels; the platform shows 1 to " + std::to_string(maxSide) + " pixels a side";
        png_image_free(&image);
        return false;
    }
    if (!pngFitsItsFile(image.width, image.height, bytes.size())) {
        return fail("its header claims more pixels than the file can hold");
    }
    std::vector<uint8_t> pixels;
    if (!standin::readPngPixels(image, pixels)) return fail(image.message);
    return true;
}

bool checkPlatformClip(const std::string& path, std::string& reason) {
    FirstComplaint complaints;
    standin::ClipInfo info;
    const bool plays = standin::probeClipFile(path, info, complaints);
    if (plays && complaints.reason.empty()) return true;
    reason = complaints.reason.empty() ? std::string("not a clip the audio module plays") : complaints.reason;
    return false;
}

}  // namespace titlekit
