// titlekit sprite pack <out> [--format N] [--stored] [--base OFFSET] <frame.png>[@x,y[,time[,trimw,trimh]]]...
//   writes a sprite record (for file offset OFFSET, 0 unless given) from PNG frames: format 1 (5551),
//   2 (4444), 3 (8888, the default) or 4 to 7 (2- and 4-bit grey indices); zlib blocks unless --stored.
// titlekit sprite info <file> <offset>: the record's frames, format and display times.
// titlekit sprite decode <file> <offset> <frame> <out.png>: one frame's stored pixels back to PNG.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/sprite.h"

#include <cstdio>
#include <sstream>

namespace {

bool parseInt(const std::string& text, int64_t min, int64_t max, int64_t& out) {
    return titlekit::parseInteger(text, min, max, out, 0);
}

int packUsage(const std::string& why) {
    titlekit::complain("sprite pack", why, 2);
    return titlekit::usageError("sprite");
}

// "path@x,y,time,trimw,trimh" with any tail of the numbers left out.
bool parseFrame(const std::string& arg, titlekit::SpriteFrameSpec& frame, std::string& error) {
    const size_t at = arg.rfind('@');
    const std::string path = arg.substr(0, at);
    if (!titlekit::readPng(path, frame.image, &error)) return false;
    if (at == std::string::npos) return true;
    std::stringstream fields(arg.substr(at + 1));
    std::string field;
    static const int64_t lo[5] = {-32768, -32768, 0, 0, 0}, hi[5] = {32767, 32767, 4095, 3, 3};
    int64_t v[5] = {0, 0, 1, 0, 0};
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
    int64_t base = 0;
    std::string out, error;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool valued = args[i] == "--format" || args[i] == "--base";
        if (valued && i + 1 == args.size()) return packUsage(args[i] + " needs a value");
        int64_t v = 0;
        if (args[i] == "--format") {
            if (!parseInt(args[++i], titlekit::kSprite5551, titlekit::kSprite4BitB, v)) {
                return packUsage("bad format '" + args[i] + "' (1 to 7)");
            }
            spec.format = static_cast<uint16_t>(v);
        } else if (args[i] == "--base") {
            if (!parseInt(args[++i], 0, 0x7FFFFFFF, v)) return packUsage("bad base '" + args[i] + "'");
            base = v;
        } else if (args[i] == "--stored") {
            spec.blocks = titlekit::BlockKind::Stored;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            // Not an output named like an option: a file of that name is given as ./-name.
            return packUsage("unknown option '" + args[i] + "'");
        } else if (out.empty()) {
            out = args[i];
        } else {
            titlekit::SpriteFrameSpec frame;
            if (!parseFrame(args[i], frame, error)) return titlekit::complain("sprite", error);
            spec.frames.push_back(std::move(frame));
        }
    }
    if (out.empty()) return packUsage("no output file");
    titlekit::Bytes record;
    if (!titlekit::encodeSpriteRecord(spec, static_cast<uint32_t>(base), {}, record, &error)) {
        return titlekit::complain("sprite", error);
    }
    return titlekit::writeOutput("sprite", out, record) ? 0 : 1;
}

int infoOrDecode(const std::vector<std::string>& args, bool decode) {
    int64_t offset = 0, frame = 0;
    if (args.size() != (decode ? 4u : 2u) || !parseInt(args[1], 0, 0xFFFFFFFFL, offset) ||
        (decode && !parseInt(args[2], 0, 0xFFFF, frame))) {
        return titlekit::usageError("sprite");
    }
    titlekit::Bytes file;
    if (!titlekit::readInput("sprite", args[0], file)) return 1;
    titlekit::SpriteRecordInfo info;
    std::string error;
    if (!titlekit::readSpriteRecord(file, static_cast<uint32_t>(offset), info, &error)) {
        return titlekit::complain("sprite", args[0] + ": " + error);
    }
    if (!decode) {
        std::printf("format %u, %u frames, %zu sub-records\n", info.format, info.frameCount, info.subRecords.size());
        uint32_t damaged = 0;
        for (uint32_t i = 0; i < info.frameCount; ++i) {
            titlekit::DecodedSpriteFrame f;
            if (!titlekit::decodeSpriteFrame(file, info, i, f, &error)) {
                std::printf("frame %u: %s\n", i, error.c_str());
                ++damaged;
                continue;
            }
            std::printf("frame %u: %ux%u trim %u,%u at %d,%d, %u frames, block 0x%08X\n", i, f.width, f.height,
                        f.trimWidth, f.trimHeight, f.x, f.y, info.times[i], info.blocks[2 + i]);
        }
        if (damaged == 0) return 0;
        return titlekit::complain("sprite", args[0] + ": " + std::to_string(damaged) + " of " +
                                                std::to_string(info.frameCount) + " frames cannot be read");
    }
    titlekit::DecodedSpriteFrame f;
    if (!titlekit::decodeSpriteFrame(file, info, static_cast<uint32_t>(frame), f, &error)) {
        return titlekit::complain("sprite", args[0] + ": frame " + args[2] + ": " + error);
    }
    return titlekit::writePng(args[3], f.image, &error) ? 0 : titlekit::complain("sprite", error);
}

int runSprite(const std::vector<std::string>& args) {
    const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
    if (!args.empty() && args[0] == "pack") return pack(rest);
    if (!args.empty() && args[0] == "info") return infoOrDecode(rest, false);
    if (!args.empty() && args[0] == "decode") return infoOrDecode(rest, true);
    return titlekit::usageError("sprite");
}

}  // namespace

TITLEKIT_COMMAND("sprite",
                 "pack <out> [--format 1-7] [--stored] [--base OFFSET] <frame.png>[@x,y[,time[,trimw,trimh]]]...\n"
                 "info <file> <offset>\n"
                 "decode <file> <offset> <frame> <out.png>",
                 "sprite records", runSprite);
