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

const char* const kBadBlob = "a relocatable blob whose relocations lie outside its data";

// The engine's resource data, through which the resource manager gives every file it is asked for,
// views a file that begins as a relocatable blob as one (BlobView): it refuses one whose relocations
// leave its data, and hands the reader only the data image of a good one. Other files go on whole.
template <Check read>
bool resourceData(const Shipped& file, std::string& why) {
    dslib::BlobView view;
    switch (view.open(file.bytes.data(), uint32_t(file.bytes.size()))) {
    case dslib::BlobView::BAD:
        why = kBadBlob;
        return false;
    case dslib::BlobView::BLOB:
        return read(Shipped{file.path, std::vector<uint8_t>(view.data(), view.data() + view.size())}, why);
    default:
        return read(file, why);
    }
}

// Bytes the game takes whatever they hold: a sprite's palette, which changes nothing on this platform,
// and a blob outside levels/, which the resource data hands on as plain data.
bool anyBytes(const Shipped&, std::string&) { return true; }

// A level is the one file that must be a blob: a plain file would have its pointer fields taken for
// offsets.
bool level(const Shipped& file, std::string& why) {
    dslib::BlobView view;
    const dslib::BlobView::Status status = view.open(file.bytes.data(), uint32_t(file.bytes.size()));
    why = status == dslib::BlobView::BAD ? kBadBlob : "not a relocatable blob";
    LevelSpec spec;
    return status == dslib::BlobView::BLOB && readLevel(file.bytes, spec, &why);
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
// titlekit's reader of the format, which checks what the game's does; a kind the game gets from the
// resource manager is read through the resource data's view of it.
const struct ShippedKind {
    const char* place;
    const char* ending;
    const char* kind;  // in messages
    Check check;
    bool placesFault;  // the reader's reason starts with where in the file it lies (":<line>:...")
    bool textFile = false;  // a font or string table, read before the texts are checked against them
} kKinds[] = {
    // The engine's system art ("carvossasys/<name>"), read by the platform's picture reader.
    {"system/art/", ".png", "a PNG picture", systemArt, false},
    // The platform's pictures (the picker's title bar and background), read with libpng.
    {"", ".png", "a PNG picture", picture, false},
    // The background manager asks for "<name>.ibit", then the tiled "<name>.nbfs/.nbfc/.nbfp". The
    // tiled trio is not here: it is read whole into transfers that copy nothing on this platform.
    {"", ".ibit", "a bitmap background", bitmapBackground, false},  // readIbit
    {"", ".ntfp", "a palette", resourceData<anyBytes>, false},      // the buttons' sprite palettes
    // The audio module, which tells an OGG Vorbis clip from a WAV one by content.
    {"", ".ogg", "a sound clip", clip, false},  // the stand-in's clip probe
    {"", ".wav", "a sound clip", clip, false},
    {"", ".json", "a JSON file", resourceData<json>, true},              // the engine's JsonReader (checkJson)
    {"", ".rdt", "a resource table", resourceTable, false},              // dumpRdt: every sprite and parameter record
    {"", ".st2", "a string table", stringTable, false, true},            // readStringTable
    {"", ".fnt", "a font", resourceData<font>, false, true},             // readFont
    {"levels/", "leveldata.blob", "a level file", level, false},         // the engine's BlobView, then readLevel
    {"", ".blob", "a relocatable blob", resourceData<anyBytes>, false},  // plain data, or a blob
    {"csv/", ".dat", "a binary table", resourceData<binaryTable>, false},
    // The FLC player streams the file whole unless asked to take it as a resource.
    {"", ".flc", "an FLC animation", animation, false},  // readFlc, the FLC player's sides
    {"", ".fli", "an FLC animation", animation, false},
    {"", ".nsbca", "a skeletal animation", resourceData<skeletalAnimation>, false},
    {"", ".arc", "an asset archive", assetArchive, false},  // listArchive, every member unpacked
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

// The file's fault, "<maker>: ..."; false when the game reads it whole. The reader alone decides: an
// empty file, or one of another format, is named as such only where the reader refuses it.
bool faultOf(const Shipped& file, const std::string& maker, const ShippedKind& kind, std::string& error) {
    std::string why;
    if (kind.check(file, why)) return false;
    if (file.bytes.empty()) {
        error = maker + ": empty, not " + kind.kind;
        return true;
    }
    if (const char* what = otherFormat(file.bytes, kind)) {
        error = maker + ": " + what + ", not " + kind.kind;
        return true;
    }
    if (kind.placesFault && why[0] == ':') {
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
        if (kind == nullptr || (onlyTextFiles && !kind->textFile)) continue;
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
