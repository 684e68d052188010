// titlekit font write <source.txt> <out.fnt>: a font of the built-in glyph set in the source's style.
// titlekit font bytes <source.txt> <out.inc>: the same font as a C list of bytes, to compile in.
// titlekit font dump <file.fnt> [texture.png]: the header, every mapped glyph and its record, and
// optionally the glyph texture as a picture.
#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/font.h"

#include <cstdio>

namespace {

bool buildFont(const std::string& path, titlekit::Bytes& bytes)
{
    std::string source, error;
    if (!titlekit::readSourceInput("font", path, source)) return false;
    if (!titlekit::fontFromSource(source, bytes, error)) {
        titlekit::complain("font", path + ": " + error);
        return false;
    }
    return true;
}

std::string byteList(const titlekit::Bytes& bytes)
{
    std::string out = "// Written by titlekit font bytes. Do not edit.\n";
    for (size_t i = 0; i < bytes.size(); ++i) {
        char item[8];
        std::snprintf(item, sizeof item, "0x%02x,", bytes[i]);
        out += item;
        if (i % 16 == 15 || i + 1 == bytes.size())
            out += '\n';
    }
    return out;
}

int dump(const std::vector<std::string>& args)
{
    std::string error;
    titlekit::Bytes bytes;
    if (!titlekit::readInput("font", args[1], bytes))
        return 1;
    titlekit::FontInfo info;
    if (!titlekit::readFont(bytes, info, &error))
        return titlekit::complain("font", args[1] + ": " + error);
    std::printf("kind %u  space %u  line %u  texture %ux%u  palette @%u  image @%u (%u bytes)  %zu codes\n",
                info.kind, info.space, info.lineHeight, 8u << info.widthCode, 8u << info.heightCode,
                info.paletteOffset, info.imageOffset, info.imageSize, info.map.size());
    auto record = [&info](uint32_t index) {
        const titlekit::FontRecord& r = info.records[index];
        std::printf("glyph %u: bearing %u top %u size %ux%u advance %u texel/shape %u,%u tiles %u@%u\n", index,
                    r.bearing, r.top, r.width, r.height, r.advance, r.column, r.row, r.tileBytes, r.tileOffset);
    };
    std::printf("missing ");
    record(0);
    for (const auto& [code, glyph] : info.map) {
        std::printf("U+%04X %c ", code, code >= 33 && code < 127 ? char(code) : ' ');
        record(glyph);
    }
    if (args.size() == 3 && !titlekit::writePng(args[2], titlekit::fontTexture(bytes, info), &error))
        return titlekit::complain("font", error);
    return 0;
}

int runFont(const std::vector<std::string>& args)
{
    if (args.size() == 3 && (args[0] == "write" || args[0] == "bytes")) {
        titlekit::Bytes bytes;
        if (!buildFont(args[1], bytes))
            return 1;
        const bool written = args[0] == "write" ? titlekit::writeOutput("font", args[2], bytes)
                                                : titlekit::writeOutput("font", args[2], byteList(bytes));
        return written ? 0 : 1;
    }
    if ((args.size() == 2 || args.size() == 3) && args[0] == "dump")
        return dump(args);
    return titlekit::usageError("font");
}

}  // namespace

TITLEKIT_COMMAND("font", "write <source.txt> <out.fnt>\nbytes <source.txt> <out.inc>\ndump <file.fnt> [texture.png]",
                 "fonts", runFont);
