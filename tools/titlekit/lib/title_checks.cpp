// The files of files/ read as the game reads them: one of a kind the game reads that the game would
// take as damaged (empty, cut short, another format under the name, a size out of range) stops the
// build, naming it and why. The rest ship as they stand.
#include "PlatformChecks.h"
#include "TitleSteps.h"
#include "titlekit/archive.h"
#include "titlekit/files.h"
#include "titlekit/flc.h"
#include "titlekit/font.h"
#include "titlekit/ibit.h"
#include "titlekit/level.h"
#include "titlekit/palette.h"
#include "titlekit/rdt.h"
#include "titlekit/skelanim.h"
#include "titlekit/strings.h"
#include "titlekit/table.h"

#include "dslib/gfx/FLCPlayer.h"
#include "dslib/resource/BlobView.h"
#include "dslib/resource/CarvossaSystemResourceFactory.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace titlekit {

namespace {

// A shipped file: its place in the steps' folder and its bytes.
struct Shipped {
    std::filesystem::path path;
    std::vector<uint8_t> bytes;
};

// Each returns false with what is wrong, in the reader's words.
using Check = bool (*)(const Shipped& file, std::string& why);

bool picture(const Shipped& file, std::string& why) {
    return checkPlatformPicture(file.bytes, kPlatformPictureMaxSide, why);
}

bool systemArt(const Shipped& file, std::string& why) {
    return checkPlatformPicture(file.bytes, dslib::CarvossaSystemResourceFactory::kMaxSide, why);
}

bool bitmapBackground(const Shipped& file, std::string& why) {
    IbitInfo info;
    Image image;
    return readIbit(file.bytes, info, image, &why);
}

// The background manager hands the screen, tiles and palette of a tiled background on as they
// are: what it needs is whole 16-bit entries, whole 8 x 8 tiles of a byte a pixel, whole colours.
bool wholeUnits(const Shipped& file, size_t unit, const char* what, std::string& why) {
    if (file.bytes.size() % unit == 0) return true;
    why = std::to_string(file.bytes.size()) + " bytes are not whole " + what + " of " + std::to_string(unit) + " bytes";
    return false;
}

bool tiledScreen(const Shipped& file, std::string& why) { return wholeUnits(file, 2, "screen entries", why); }

bool tiledTiles(const Shipped& file, std::string& why) { return wholeUnits(file, 64, "tiles", why); }

bool palette(const Shipped& file, std::string& why) {
    std::vector<Rgb> colours;
    return readPalette(file.bytes, colours, &why);
}

bool clip(const Shipped& file, std::string& why) { return checkPlatformClip(file.path.string(), why); }

// The fault placed in the file as checkJson places it (":<line>:<column>: ..."). The game's reader
// takes no byte-order mark; archive/ leaves it out, files/ ships as it stands.
bool json(const Shipped& file, std::string& why) {
    if (checkJson("", file.bytes, why)) return true;
    if (file.bytes.size() >= 3 && std::memcmp(file.bytes.data(), "\xEF\xBB\xBF", 3) == 0) {
        why = ": begins with a byte-order mark, which the game's JSON reader does not take";
    }
    return false;
}

bool resourceTable(const Shipped& file, std::string& why) {
    std::string listing;
    return dumpRdt(file.bytes, listing, why);
}

// The game reads its tables' English sections.
bool stringTable(const Shipped& file, std::string& why) {
    StringTableDump texts;
    if (!readStringTable(file.bytes, texts, why)) return false;
    if (texts.count("english") != 0) return true;
    why = "no english section, the one the game reads";
    return false;
}

bool font(const Shipped& file, std::string& why) {
    FontInfo info;
    return readFont(file.bytes, info, &why);
}

// The engine's own view of a blob (what its binary resources hold) decides whether it is one.
bool engineBlob(const Shipped& file, std::string& why) {
    dslib::BlobView view;
    switch (view.open(file.bytes.data(), uint32_t(file.bytes.size()))) {
    case dslib::BlobView::BLOB:
        return true;
    case dslib::BlobView::BAD:
        why = "a relocatable blob whose relocations lie outside its data";
        return false;
    default:
        why = "not a relocatable blob";
        return false;
    }
}

bool level(const Shipped& file, std::string& why) {
    LevelSpec spec;
    return engineBlob(file, why) && readLevel(file.bytes, spec, &why);
}

// The game knows each table's row size; a table of any size holds at least a row, and rows of one size.
bool binaryTable(const Shipped& file, std::string& why) {
    BinaryTable table;
    if (!readBinaryTable(file.bytes, 0, table, why)) return false;
    if (!table.rows.empty()) return true;
    why = "holds no rows";
    return false;
}

bool animation(const Shipped& file, std::string& why) {
    FlcAnimation flc;
    if (!readFlc(file.bytes, flc, &why)) return false;
    const unsigned most = ::FLCPlayer::kMaxSide;
    if (flc.width != 0 && flc.height != 0 && flc.width <= most && flc.height <= most) return true;
    why = "a picture of " + std::to_string(flc.width) + "x" + std::to_string(flc.height) +
          " pixels; the game shows 1 to " + std::to_string(most) + " pixels a side";
    return false;
}

bool skeletalAnimation(const Shipped& file, std::string& why) {
    SkeletalAnimation animation;
    return readSkeletalAnimation(file.bytes, animation, &why);
}

bool assetArchive(const Shipped& file, std::string& why) {
    ArchiveListing listing;
    if (!listArchive(file.bytes, listing, &why)) return false;
    if (!listing.crcOk()) {
        why = "the CRC does not match";
        return false;
    }
    for (const ArchiveEntry& entry : listing.entries) {
        Bytes member;
        if (!extractEntry(file.bytes, entry, member, &why)) {
            char hash[16];
            std::snprintf(hash, sizeof hash, "%08x", entry.hash);
            why = "member " + std::string(hash) + ": " + why;
            return false;
        }
    }
    return true;
}

// The kinds of file the game reads, by the name it finds a file under (lower-cased): the place (a
// folder, or "" for anywhere) and the end of the name that its readers ask for; the first row that
// fits decides. Each is read by the game's own reader where titlekit can link it alone, else by
// titlekit's reader of the format, which checks what the game's does.
const struct ShippedKind {
    const char* place;
    const char* ending;
    const char* kind;  // in messages
    Check check;
    bool placesFault;  // the reader's reason starts with where in the file it lies
} kKinds[] = {
    // The engine's system art ("carvossasys/<name>"), read by the platform's picture reader.
    {"system/art/", ".png", "a PNG picture", systemArt, false},
    // The platform's pictures (the picker's title bar and background), read with libpng.
    {"", ".png", "a PNG picture", picture, false},
    // The background manager asks for "<name>.ibit", then the tiled "<name>.nbfs/.nbfc/.nbfp".
    {"", ".ibit", "a bitmap background", bitmapBackground, false},  // readIbit
    {"", ".nbfs", "a tiled background's screen", tiledScreen, false},
    {"", ".nbfc", "a tiled background's tiles", tiledTiles, false},
    {"", ".nbfp", "a palette", palette, false},  // readPalette
    {"", ".ntfp", "a palette", palette, false},  // the buttons' sprite palettes
    // The audio module, which tells an OGG Vorbis clip from a WAV one by content.
    {"", ".ogg", "a sound clip", clip, false},  // the stand-in's clip probe
    {"", ".wav", "a sound clip", clip, false},
    {"", ".json", "a JSON file", json, true},                     // the engine's JsonReader (checkJson)
    {"", ".rdt", "a resource table", resourceTable, false},       // dumpRdt: every sprite and parameter record
    {"", ".st2", "a string table", stringTable, false},           // readStringTable
    {"", ".fnt", "a font", font, false},                          // readFont
    {"levels/", "leveldata.blob", "a level file", level, false},  // the engine's BlobView, then readLevel
    {"", ".blob", "a relocatable blob", engineBlob, false},       // the engine's BlobView
    {"csv/", ".dat", "a binary table", binaryTable, false},       // readBinaryTable
    {"", ".flc", "an FLC animation", animation, false},           // readFlc, the FLC player's sides
    {"", ".fli", "an FLC animation", animation, false},
    {"", ".nsbca", "a skeletal animation", skeletalAnimation, false},  // readSkeletalAnimation
    {"", ".arc", "an asset archive", assetArchive, false},             // listArchive, every member unpacked
};

const ShippedKind* kindOf(const std::string& name) {
    const std::string lower = lowered(name);
    for (const ShippedKind& kind : kKinds) {
        const std::string_view place = kind.place, ending = kind.ending;
        if (lower.size() > place.size() + ending.size() && lower.compare(0, place.size(), place) == 0 &&
            lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0) {
            return &kind;
        }
    }
    return nullptr;
}

// Formats a file may hold under another kind's name, by their first bytes ('?' stands for any byte),
// and the kind each is.
const struct {
    std::string_view pattern;
    const char* what;
    const char* kind;
} kFormats[] = {
    {"\x89PNG\r\n\x1a\n", "a PNG picture", "a PNG picture"},
    {"\xFF\xD8\xFF", "a JPEG picture", ""},
    {"GIF8", "a GIF picture", ""},
    {"RIFF????WEBP", "a WebP picture", ""},
    {"RIFF????WAVE", "a WAV sound", "a sound clip"},
    {"OggS", "an Ogg stream", "a sound clip"},
};

// What the bytes hold when they begin as another kind's format; null otherwise.
const char* otherFormat(const std::vector<uint8_t>& bytes, const ShippedKind& kind) {
    for (const auto& format : kFormats) {
        const std::string_view pattern = format.pattern;
        bool fits = bytes.size() >= pattern.size() && std::strcmp(format.kind, kind.kind) != 0;
        for (size_t i = 0; fits && i < pattern.size(); ++i) fits = pattern[i] == '?' || uint8_t(pattern[i]) == bytes[i];
        if (fits) return format.what;
    }
    return nullptr;
}

// The file's fault, "<maker>: ..."; false when the game reads it whole.
bool faultOf(const Shipped& file, const std::string& maker, const ShippedKind& kind, std::string& error) {
    if (file.bytes.empty()) {
        error = maker + ": empty, not " + kind.kind;
        return true;
    }
    if (const char* what = otherFormat(file.bytes, kind)) {
        error = maker + ": " + what + ", not " + kind.kind;
        return true;
    }
    std::string why;
    if (kind.check(file, why)) return false;
    if (kind.placesFault) {
        error = maker + why;
    } else {
        const std::string_view noun = std::string_view(kind.kind).substr(std::string_view(kind.kind).find(' ') + 1);
        error = maker + ": not a readable " + std::string(noun) + ": " + why;
    }
    return true;
}

}  // namespace

namespace {

bool checkShipped(const TitleBuild& build, bool onlyTextFiles, std::string& error) {
    for (const auto& made : build.made) {
        const ShippedKind* kind = fromFiles(made.second.maker) ? kindOf(made.first) : nullptr;
        if (kind == nullptr || (onlyTextFiles && kind->check != font && kind->check != stringTable)) continue;
        Shipped file{build.out / made.second.path, {}};
        std::string reason;
        if (!readFileBytes(file.path.string(), file.bytes, reason)) {
            error = "cannot read " + file.path.string() + ": " + reason;
            return false;
        }
        if (faultOf(file, made.second.maker, *kind, error)) return false;
    }
    return true;
}

}  // namespace

bool checkShippedFiles(const TitleBuild& build, std::string& error) { return checkShipped(build, false, error); }

bool checkShippedTextFiles(const TitleBuild& build, std::string& error) { return checkShipped(build, true, error); }

}  // namespace titlekit
