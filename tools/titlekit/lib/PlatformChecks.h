// Pictures and clips as the platform reads them, for the files a title ships: a reason when the
// platform would not show or play the file, or would report it damaged.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace titlekit {

// The largest side of a picture the platform's picture reader takes (CTexturePNG), and of one the
// engine serves as system art.
constexpr uint32_t kPlatformPictureMaxSide = 8192;

// A PNG as the platform reads it: libpng's simplified reader, sides of 1 to maxSide pixels.
bool checkPlatformPicture(const std::vector<uint8_t>& bytes, uint32_t maxSide, std::string& reason);

// The clip at path as the audio module probes it before it plays it (an OGG Vorbis or a WAV clip,
// told apart by content): the module's reason for not playing it, or for naming it damaged.
bool checkPlatformClip(const std::string& path, std::string& reason);

}  // namespace titlekit
