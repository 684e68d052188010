// titlekit sprite pack <out> [--format N] [--stored] [--base OFFSET] <frame.png>[@x,y[,time[,trimw,trimh]]]...
//   writes a sprite record (for file offset OFFSET, 0 unless given) from PNG frames: format 1 (5551),
//   2 (4444), 3 (8888, the default) or 4 to 7 (2- and 4-bit grey indices); zlib blocks unless --stored.
// titlekit sprite info <file> <offset>: the record's frames, format and display times.
// titlekit sprite decode <file> <offset> <frame> <out.png>: one frame's stored pixels back to PNG.
#include "titlekit/Command.h"
#include "titlekit/sprite.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

bool parseInt(const std::string& text, long min, long max, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

bool readFile(const std::string& path, titlekit::Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// "path@x,y,time,trimw,trimh" with any tail of the numbers left out.
bool parseFrame(const std::string& arg, titlekit::SpriteFrameSpec& frame, std::string& error) {
    const size_t at = arg.rfind('@');
    const std::string path = arg.substr(0, at);
    if (!titlekit::readPng(path, frame.image, &error)) return false;
    if (at == std::string::npos) return true;
    std::stringstream fields(arg.substr(at + 1));
    std::string field;
    static const long lo[5] = {-32768, -32768, 0, 0, 0}, hi[5] = {32767, 32767, 4095, 3, 3};
    long v[5] = {0, 0, 1, 0, 0};
    for (int i = 0; std::getline(fields, field, ','); ++i) {
        if (i >= 5 || !parseInt(field, lo[i], hi[i], v[i])) {
            error = "bad frame values in '" + arg + "'";
            return false;
        }
    }
    frame.x = static_cast<int16_t>(v[0]);
    frame.y = static_cast<int16_t>(v[1]);
    frame.time = static_cast<uint16_t>(v[2]);
    frame.trimWidth = static_cast<uint8_t>(v[3]);
    frame.trimHeight = static_cast<uint8_t>(v[4]);
    return true;
}

int pack(const std::vector<std::string>& args) {
    titlekit::SpriteSpec spec;
    long base = 0;
    std::string out, error;
    for (size_t i = 0; i < args.size(); ++i) {
        long v = 0;
        if (args[i] == "--format" && i + 1 < args.size() && parseInt(args[i + 1], 0, 7, v)) {
            spec.format = static_cast<uint16_t>(v);
            ++i;
        } else if (args[i] == "--base" && i + 1 < args.size() && parseInt(args[i + 1], 0, 0x7FFFFFFF, v)) {
            base = v;
            ++i;
        } else if (args[i] == "--stored") {
            spec.blocks = titlekit::BlockKind::Stored;
        } else if (out.empty()) {
            out = args[i];
        } else {
            titlekit::SpriteFrameSpec frame;
            if (!parseFrame(args[i], frame, error)) {
                std::fprintf(stderr, "titlekit sprite: %s\n", error.c_str());
                return 1;
            }
            spec.frames.push_back(std::move(frame));
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "titlekit sprite pack: no output file\n");
        return 2;
    }
    titlekit::Bytes record;
    if (!titlekit::encodeSpriteRecord(spec, static_cast<uint32_t>(base), {}, record, &error)) {
        std::fprintf(stderr, "titlekit sprite: %s\n", error.c_str());
        return 1;
    }
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    if (!file) {
        std::fprintf(stderr, "titlekit sprite: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

int infoOrDecode(const std::vector<std::string>& args, bool decode) {
    long offset = 0, frame = 0;
    if (args.size() != (decode ? 4u : 2u) || !parseInt(args[1], 0, 0xFFFFFFFFL, offset) ||
        (decode && !parseInt(args[2], 0, 0xFFFF, frame))) {
        std::fprintf(stderr, "usage: titlekit sprite %s\n",
                     decode ? "decode <file> <offset> <frame> <out.png>" : "info <file> <offset>");
        return 2;
    }
    titlekit::Bytes file;
    if (!readFile(args[0], file)) {
        std::fprintf(stderr, "titlekit sprite: cannot read %s\n", args[0].c_str());
        return 1;
    }
    titlekit::SpriteRecordInfo info;
    std::string error;
    if (!titlekit::readSpriteRecord(file, static_cast<uint32_t>(offset), info, &error)) {
        std::fprintf(stderr, "titlekit sprite: %s\n", error.c_str());
        return 1;
    }
    if (!decode) {
        std::printf("format %u, %u frames, %zu sub-records\n", info.format, info.frameCount, info.subRecords.size());
        for (uint32_t i = 0; i < info.frameCount; ++i) {
            titlekit::DecodedSpriteFrame f;
            if (!titlekit::decodeSpriteFrame(file, info, i, f, &error)) {
                std::printf("frame %u: %s\n", i, error.c_str());
                continue;
            }
            std::printf("frame %u: %ux%u trim %u,%u at %d,%d, %u frames, block 0x%08X\n", i, f.width, f.height,
                        f.trimWidth, f.trimHeight, f.x, f.y, info.times[i], info.blocks[2 + i]);
        }
        return 0;
    }
    titlekit::DecodedSpriteFrame f;
    if (!titlekit::decodeSpriteFrame(file, info, static_cast<uint32_t>(frame), f, &error) ||
        !titlekit::writePng(args[3], f.image, &error)) {
        std::fprintf(stderr, "titlekit sprite: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int runSprite(const std::vector<std::string>& args) {
    const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
    if (!args.empty() && args[0] == "pack") return pack(rest);
    if (!args.empty() && args[0] == "info") return infoOrDecode(rest, false);
    if (!args.empty() && args[0] == "decode") return infoOrDecode(rest, true);
    std::fprintf(stderr, "usage: titlekit sprite pack|info|decode ...\n");
    return 2;
}

}  // namespace

TITLEKIT_COMMAND("sprite", "pack <out> [--format N] [--stored] [--base N] <png>[@x,y,time,tw,th]... | info <file> <offset> | decode <file> <offset> <frame> <out.png>", runSprite);
