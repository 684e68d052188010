/*
 * Converts a level between three forms: the LevelSpec structure, a relocatable blob image built
 * with BlobBuilder, and a line-based text source. writeLevel lays out a 20-byte header, the layer
 * records, shared tileset records, spawn groups with their records and parameter blocks, and then
 * the collision block. It patches each pointer field once its target's position is known.
 * readLevel walks the same layout back and uses the blob's relocation table to tell pointer fields
 * from plain words inside parameter blocks. parseLevelSource and formatLevelSource map the spec to
 * and from text, and levelSourceIsWhole chains format, parse and write to check that a dump
 * reproduces the original blob byte for byte.
 */
#include "titlekit/level.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <type_traits>

#include "titlekit/blob.h"

namespace titlekit {

bool LevelLayerSpec::operator==(const LevelLayerSpec& o) const {
    return mapName == o.mapName && tileset == o.tileset && tilesetWord == o.tilesetWord && mapWidth == o.mapWidth &&
           mapHeight == o.mapHeight && scrollFactorX == o.scrollFactorX && scrollFactorY == o.scrollFactorY &&
           driftX == o.driftX && driftY == o.driftY && tilesetParameter == o.tilesetParameter &&
           tileCount == o.tileCount && priority == o.priority && wrap == o.wrap && wrap2 == o.wrap2;
}

bool LevelSpawnSpec::operator==(const LevelSpawnSpec& o) const {
    return type == o.type && x == o.x && y == o.y && params == o.params && bytes == o.bytes;
}

bool LevelSegmentSpec::operator==(const LevelSegmentSpec& o) const {
    return centreX == o.centreX && centreY == o.centreY && directionX == o.directionX &&
           directionY == o.directionY && halfLength == o.halfLength && type == o.type && flags == o.flags;
}

bool LevelSpec::operator==(const LevelSpec& o) const {
    return mainPriority == o.mainPriority && width == o.width && height == o.height && layers == o.layers &&
           spawnGroups == o.spawnGroups && hasCollision == o.hasCollision && segments == o.segments;
}

namespace {

// A pointer field: relocated when it will point somewhere, a plain 0 otherwise.
uint32_t pointerField(BlobBuilder& b, bool used) { return used ? b.offsetField(0) : b.u32(0); }

// Reading a level back, this many plain words may stand before a text and still count as parameters.
constexpr uint32_t kNumbersBeforeText = 3;

// A parameter "u32:<n>" is a plain 32-bit number in its slot (a record's id before its texts) rather
// than a pointer to a text.
bool plainNumber(const std::string& param, uint32_t& number) {
    // At least one character must follow the prefix, so "u32:" alone is not a number.
    if (param.compare(0, 4, "u32:") != 0 || param.size() == 4) return false;
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hex and leading-0 octal, so "u32:0x10" gives 16 and "u32:010"
    // gives 8.
    const unsigned long long value = std::strtoull(param.c_str() + 4, &end, 0);
    // Trailing characters, values above 0xFFFFFFFF and a leading minus (which strtoull would
    // accept and negate) are all refused.
    if (*end != '\0' || value > 0xFFFFFFFFull || param[4] == '-') return false;
    number = uint32_t(value);
    return true;
}

}  // namespace

// Returns false and sets *error (when error is non-null) on counts that don't fit their header
// fields, an overlong map name or a failing build. The image starts with 8 bytes of counts and
// sizes, followed by pointer fields at 8 (spawn groups), 12 (layers) and 16 (collision), each 0
// when its part is absent.
bool writeLevel(const LevelSpec& level, std::vector<uint8_t>& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // The layer count is stored in a u8, and the group and segment counts in u16 fields, so larger
    // counts would be truncated.
    if (level.layers.size() > 255) return fail("more than 255 layers");
    if (level.spawnGroups.size() > 0xFFFF) return fail("more than 65535 spawn groups");
    if (level.segments.size() > 0xFFFF) return fail("more than 65535 segments");
    BlobBuilder b;
    b.u8(uint8_t(level.layers.size()));
    b.u8(level.mainPriority);
    b.u16(level.width);
    b.u16(level.height);
    b.u16(uint16_t(level.spawnGroups.size()));
    // These fields are reserved now and patched below once each part is placed; the order fixes
    // the header offsets that readLevel uses.
    const uint32_t groupsField = pointerField(b, !level.spawnGroups.empty());
    const uint32_t layersField = pointerField(b, !level.layers.empty());
    const uint32_t collisionField = pointerField(b, level.hasCollision || !level.segments.empty());

    // Layer records start right after the 20-byte header, which is already 4-aligned.
    if (!level.layers.empty()) b.patchU32(layersField, b.size());
    // Tileset uses are collected and written after all layer records, so that the 292-byte records
    // stay contiguous; readLevel indexes them as start + i * 292.
    std::vector<std::pair<uint32_t, std::pair<std::string, uint32_t>>> tilesetFields;
    for (const LevelLayerSpec& layer : level.layers) {
        // The name must leave room for its terminator in the fixed 256-byte field, because
        // readLevel requires a zero within it; the zero-filled buffer pads the rest.
        if (layer.mapName.size() >= 256) return fail("map name '" + layer.mapName + "' is 256 bytes or longer");
        char name[256] = {};
        std::memcpy(name, layer.mapName.data(), layer.mapName.size());
        b.bytes(name, sizeof name);
        const uint32_t field = pointerField(b, !layer.tileset.empty());
        if (!layer.tileset.empty()) tilesetFields.push_back({field, {layer.tileset, layer.tilesetWord}});
        // Two zero words bring the record to offset 268, where the 16-bit fields begin.
        b.u32(0);
        b.u32(0);
        // Nine 16-bit fields fill offsets 268 to 285; the zero at 282 sits between the tileset
        // parameter and the tile count.
        for (uint16_t v : {layer.mapWidth, layer.mapHeight, layer.scrollFactorX, layer.scrollFactorY, layer.driftX,
                           layer.driftY, layer.tilesetParameter, uint16_t(0), layer.tileCount})
            b.u16(v);
        // Three bytes at 286 to 288 and three padding bytes complete the 292-byte record.
        for (uint8_t v : {layer.priority, layer.wrap, layer.wrap2, uint8_t(0), uint8_t(0), uint8_t(0)}) b.u8(v);
    }
    // Layers naming the same tileset with the same word share one record. The first use writes it
    // (an aligned word, then the name text), and later uses patch their field to the position
    // b.u32 gave back. Layers using "rock" with words 1 and 2 get two records.
    std::map<std::pair<std::string, uint32_t>, uint32_t> tilesets;
    for (const auto& use : tilesetFields) {
        auto it = tilesets.find(use.second);
        if (it == tilesets.end()) {
            b.align(4);
            it = tilesets.emplace(use.second, b.u32(use.second.second)).first;
            b.text(use.second.first);
        }
        b.patchU32(use.first, it->second);
    }

    // The spawn group table takes 8 bytes per group: a record count, then a pointer to that
    // group's 16-byte records.
    b.align(4);
    if (!level.spawnGroups.empty()) b.patchU32(groupsField, b.size());
    std::vector<uint32_t> recordFields;
    for (const auto& group : level.spawnGroups) {
        b.u32(uint32_t(group.size()));
        recordFields.push_back(pointerField(b, !group.empty()));
    }
    std::vector<std::pair<uint32_t, const LevelSpawnSpec*>> paramFields;
    // The records of all groups follow the table back to back, group by group; an empty group
    // keeps a null pointer.
    for (size_t g = 0; g < level.spawnGroups.size(); ++g) {
        if (!level.spawnGroups[g].empty()) b.patchU32(recordFields[g], b.size());
        for (const LevelSpawnSpec& spawn : level.spawnGroups[g]) {
            b.u32(spawn.type);
            // x and y are signed; the cast keeps their two's-complement bits, and readLevel casts
            // them back.
            b.u32(uint32_t(spawn.x));
            b.u32(uint32_t(spawn.y));
            // A record points at a parameter block only if it has parameters or raw bytes. Blocks
            // are written only after every record.
            const bool block = !spawn.params.empty() || !spawn.bytes.empty();
            const uint32_t field = pointerField(b, block);
            if (block) paramFields.push_back({field, &spawn});
        }
    }
    // Each block holds one 32-bit slot per parameter in order (a plain number, or a relocated
    // pointer to a text), then the raw bytes unpadded, then the texts. For example, "u32:7|Door"
    // with no bytes gives the word 7, a pointer, and "Door" at block + 8.
    for (const auto& use : paramFields) {
        b.align(4);
        b.patchU32(use.first, b.size());
        std::vector<std::pair<uint32_t, const std::string*>> texts;
        for (const std::string& param : use.second->params) {
            uint32_t number = 0;
            if (plainNumber(param, number)) {
                b.u32(number);
            } else {
                texts.push_back({b.offsetField(0), &param});
            }
        }
        if (!use.second->bytes.empty()) b.bytes(use.second->bytes.data(), uint32_t(use.second->bytes.size()));
        // Texts go after the bytes, and the pointers reserved for them are patched to the
        // positions b.text returns.
        for (const auto& text : texts) b.patchU32(text.first, b.text(*text.second));
    }

    // The block is written when it is flagged or when there are segments. It holds a u16 segment
    // count, two padding bytes and a pointer to the 28-byte segments.
    if (level.hasCollision || !level.segments.empty()) {
        b.align(4);
        b.patchU32(collisionField, b.size());
        b.u16(uint16_t(level.segments.size()));
        b.u16(0);
        const uint32_t vectorsField = pointerField(b, !level.segments.empty());
        if (!level.segments.empty()) b.patchU32(vectorsField, b.size());
        for (const LevelSegmentSpec& s : level.segments) {
            // Five signed values and a zero word make 24 bytes; type, flags and two padding bytes
            // then complete 28.
            for (int32_t v : {s.centreX, s.centreY, s.directionX, s.directionY, s.halfLength, 0}) b.u32(uint32_t(v));
            b.u8(s.type);
            b.u8(s.flags);
            b.u16(0);
        }
    }
    std::string why;
    // build reports failure with an empty result and a reason in why.
    out = b.build(why);
    return out.empty() ? fail(why) : true;
}

namespace {

// A bounds-checked view over the data part of a blob, past the relocation table. It records the
// first failure in fault, so that checks can be chained and reported once.
struct ImageReader {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    // Data-relative positions of the fields listed in the relocation table; a word at one of these
    // is a pointer, and any other word is plain data.
    std::set<uint32_t> relocated;
    // Holds the first failure's description and stays empty while reading goes well.
    std::string fault;

    // Widened to 64 bits so that offset + length cannot wrap: at 0xFFFFFFF0 with length 32, the
    // sum stays above size instead of becoming 16.
    bool has(uint64_t offset, uint64_t length) const { return offset + length <= size; }
    // Little-endian reads with no checks of their own; callers check bounds first through has or
    // pointer.
    uint32_t u32(uint32_t at) const {
        return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
               uint32_t(data[at + 3]) << 24;
    }
    uint16_t u16(uint32_t at) const { return uint16_t(data[at] | data[at + 1] << 8); }
    // A pointer field's target: false with a fault when it leaves the image, `null` for 0.
    bool pointer(uint32_t field, uint64_t length, uint32_t& target, bool& null, const char* what) {
        if (!has(field, 4)) return bad(what);
        target = u32(field);
        null = target == 0;
        // A zero target means absent and skips the range check; any other target must leave length
        // bytes inside the image.
        return null || has(target, length) || bad(what);
    }
    bool text(uint32_t at, uint32_t limit, std::string& out, const char* what) {
        if (at >= size) return bad(what);
        // The terminator must occur within limit bytes and before the image ends; the text
        // returned excludes it.
        const void* end = std::memchr(data + at, 0, std::min<uint64_t>(limit, size - at));
        if (end == nullptr) return bad(what);
        out.assign(reinterpret_cast<const char*>(data + at), static_cast<const uint8_t*>(end) - (data + at));
        return true;
    }
    // Keeps only the first reason, so a later failure in a chain doesn't hide the cause. It always
    // returns false, which allows "return bad(...)".
    bool bad(const char* what) {
        if (fault.empty()) fault = what;
        return false;
    }
};

// A parameter block's bytes after its fields (at fieldsEnd) run up to the next place the level points
// at, as the writer puts them before the block's texts. Up to three zeros before a 4-aligned place that
// is not one of the block's texts are the writer's padding; a block with no parameters keeps one byte.
void readBlockBytes(const ImageReader& in, const std::set<uint32_t>& targets, const std::set<uint32_t>& texts,
                    uint32_t blockStart, uint32_t fieldsEnd, LevelSpawnSpec& spawn) {
    // The block's own start is itself a target, since the record points there. So when no fields
    // were read, the search starts one byte later.
    const auto next = targets.lower_bound(fieldsEnd == blockStart ? fieldsEnd + 1 : fieldsEnd);
    // Bytes run up to the next pointed-at place, or to the image end when nothing follows.
    const uint32_t limit = next == targets.end() ? in.size : std::min(*next, in.size);
    if (limit <= fieldsEnd) return;
    uint32_t end = limit;
    // Zeros are trimmed only before a 4-aligned place inside the image that is not one of this
    // block's texts, because texts follow the bytes unaligned. At least one byte stays when there
    // are no parameters, since the writer never emits an empty block.
    if (limit < in.size && limit % 4 == 0 && !texts.count(limit)) {
        const uint32_t least = fieldsEnd + (spawn.params.empty() ? 1 : 0);
        while (end > least && end + 3 > limit && in.data[end - 1] == 0) --end;
    }
    // For example, bytes 5,0,0,0 with no parameters and the next target 4 bytes on trim to {5};
    // writing {5} and aligning pads it back to the same image.
    spawn.bytes.assign(in.data + fieldsEnd, in.data + end);
}

}  // namespace

// Parses a blob into level and changes level only on success; on failure it sets *error. The blob
// opens with a magic word (its top bit ignored) and the data offset, followed by relocation
// entries up to that offset. All later positions are relative to the data.
bool readLevel(const std::vector<uint8_t>& blob, LevelSpec& level, std::string* error) {
    ImageReader in;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (blob.size() < 8) return fail("too short for a blob header");
    in.data = blob.data();
    in.size = uint32_t(blob.size());
    // The low two bits of the data offset and of each relocation entry are masked off and are not
    // part of the position.
    const uint32_t magic = in.u32(0) & 0x7FFFFFFFu, dataOffset = in.u32(4) & ~3u;
    if (magic != kBlobMagic || dataOffset < 8 || dataOffset > blob.size()) return fail("not a relocatable blob");
    for (uint32_t at = 8; at < dataOffset; at += 4) in.relocated.insert(in.u32(at) & ~3u);
    in.data = blob.data() + dataOffset;
    in.size = uint32_t(blob.size()) - dataOffset;
    // 20 bytes cover the 8-byte header and the three pointer fields at 8, 12 and 16.
    if (!in.has(0, 20)) return fail("too short for the level record");

    LevelSpec result;
    const uint8_t layerCount = in.data[0];
    result.mainPriority = in.data[1];
    result.width = in.u16(2);
    result.height = in.u16(4);
    const uint16_t groupCount = in.u16(6);
    uint32_t at = 0;
    bool null = true;
    // A non-zero count needs a non-null pointer with room for count × 292 bytes. pointer() already
    // faults when out of range, and the extra bad() covers a null pointer.
    if (layerCount && in.pointer(12, uint64_t(layerCount) * 292, at, null, "layer records") && null)
        in.bad("layer records");
    for (uint32_t i = 0; in.fault.empty() && i < layerCount; ++i) {
        const uint32_t r = at + i * 292;
        LevelLayerSpec layer;
        uint32_t tileset = 0;
        bool noTileset = true;
        // A tileset record needs at least 5 bytes, its word and a terminator; its name starts 4
        // bytes in.
        if (!in.text(r, 256, layer.mapName, "map name") ||
            !in.pointer(r + 256, 5, tileset, noTileset, "tileset record") ||
            (!noTileset && !in.text(tileset + 4, 0xFFFFFFFFu, layer.tileset, "tileset name")))
            break;
        layer.tilesetWord = noTileset ? 0 : in.u32(tileset);
        layer.mapWidth = in.u16(r + 268);
        layer.mapHeight = in.u16(r + 270);
        layer.scrollFactorX = in.u16(r + 272);
        layer.scrollFactorY = in.u16(r + 274);
        layer.driftX = in.u16(r + 276);
        layer.driftY = in.u16(r + 278);
        layer.tilesetParameter = in.u16(r + 280);
        layer.tileCount = in.u16(r + 284);
        layer.priority = in.data[r + 286];
        layer.wrap = in.data[r + 287];
        layer.wrap2 = in.data[r + 288];
        result.layers.push_back(layer);
    }
    // Blocks are remembered by group and record index rather than by reference, because later
    // push_backs can move the records.
    struct ParamBlock {
        size_t group, record;
        uint32_t at;
    };
    std::vector<ParamBlock> blocks;
    if (in.fault.empty() && groupCount && in.pointer(8, uint64_t(groupCount) * 8, at, null, "spawn groups") && null)
        in.bad("spawn groups");
    for (uint32_t g = 0; in.fault.empty() && g < groupCount; ++g) {
        const uint32_t count = in.u32(at + g * 8);
        uint32_t records = 0;
        bool none = true;
        // count × 16 is done in 64 bits, so a huge count fails the range check instead of
        // wrapping; a non-zero count with a null pointer also faults.
        if (!in.pointer(at + g * 8 + 4, uint64_t(count) * 16, records, none, "spawn records") || (count && none)) {
            in.bad("spawn records");
            break;
        }
        result.spawnGroups.emplace_back();
        for (uint32_t i = 0; in.fault.empty() && i < count; ++i) {
            const uint32_t r = records + i * 16;
            LevelSpawnSpec spawn;
            spawn.type = in.u32(r);
            spawn.x = int32_t(in.u32(r + 4));
            spawn.y = int32_t(in.u32(r + 8));
            uint32_t block = 0;
            bool noBlock = true;
            // Only one byte is required here; the block's length is worked out later from the
            // surrounding targets.
            if (!in.pointer(r + 12, 1, block, noBlock, "parameter block")) break;
            if (!noBlock) blocks.push_back({result.spawnGroups.size() - 1, result.spawnGroups.back().size(), block});
            result.spawnGroups.back().push_back(spawn);
        }
    }
    // Texts are the relocated fields at a block's start. Plain numbers may stand before the first text (a
    // record's id); a few of them count when a text follows and none of them starts another block.
    std::set<uint32_t> blockStarts;
    for (const ParamBlock& b : blocks) blockStarts.insert(b.at);
    // Where the level points: what follows a block's own bytes starts at one of these (or the image ends).
    std::set<uint32_t> targets;
    // Every pointed-at position goes in here (block starts, texts, tileset records, record
    // arrays); a block's raw bytes stop at the next one of these.
    for (const uint32_t field : in.relocated) {
        if (in.has(field, 4)) targets.insert(in.u32(field));
    }
    // Up to three leading non-relocated words count as u32: parameters only when a relocated field
    // follows them and none of them starts another block. Otherwise they stay raw bytes, so a
    // block of numbers alone reads back as bytes, which write the same image.
    for (const ParamBlock& b : blocks) {
        if (!in.fault.empty()) break;
        LevelSpawnSpec& spawn = result.spawnGroups[b.group][b.record];
        std::vector<std::string>& params = spawn.params;
        std::set<uint32_t> texts;
        uint32_t f = b.at;
        uint32_t numbers = 0;
        // Counting stops at a relocated word, after three words, at the image end, or at another
        // block's start after the first word.
        while (numbers < kNumbersBeforeText && in.has(f + 4 * numbers, 4) && !in.relocated.count(f + 4 * numbers) &&
               (numbers == 0 || !blockStarts.count(f + 4 * numbers))) {
            ++numbers;
        }
        // For a block holding 7 and then a pointer to "Door", numbers is 1 and a relocated field
        // follows, so "u32:7" is kept and f moves on to the pointer.
        if (numbers > 0 && in.has(f + 4 * numbers, 4) && in.relocated.count(f + 4 * numbers) &&
            !blockStarts.count(f + 4 * numbers)) {
            for (uint32_t k = 0; k < numbers; ++k, f += 4) params.push_back("u32:" + std::to_string(in.u32(f)));
        }
        // Consecutive relocated fields are text parameters. Another block's start ends this block,
        // except at the block's own first word.
        for (; in.has(f, 4) && in.relocated.count(f) && (f == b.at || !blockStarts.count(f)); f += 4) {
            uint32_t target = 0;
            bool zero = true;
            // The parameter is added first so that its text is read straight into params.back().
            params.emplace_back();
            if (!in.pointer(f, 1, target, zero, "parameter text") ||
                !in.text(target, 0xFFFFFFFFu, params.back(), "parameter text"))
                break;
            // Text positions tell readBlockBytes which following places are this block's texts,
            // where zeros before them are real bytes.
            texts.insert(target);
        }
        if (in.fault.empty()) readBlockBytes(in, targets, texts, b.at, f, spawn);
    }
    // A non-null collision pointer sets hasCollision even with no segments, which matches a source
    // with a bare "collision" line.
    if (in.fault.empty() && in.pointer(16, 8, at, null, "collision block") && !null) {
        result.hasCollision = true;
        const uint16_t count = in.u16(at);
        uint32_t vectors = 0;
        bool none = true;
        if (!in.pointer(at + 4, uint64_t(count) * 28, vectors, none, "collision vectors") || (count && none))
            in.bad("collision vectors");
        for (uint32_t i = 0; in.fault.empty() && i < count; ++i) {
            const uint32_t v = vectors + i * 28;
            // The five signed values sit at offsets 0 to 16, and the zero word at 20 is skipped;
            // type and flags are at 24 and 25.
            result.segments.push_back(LevelSegmentSpec{int32_t(in.u32(v)), int32_t(in.u32(v + 4)),
                                                       int32_t(in.u32(v + 8)), int32_t(in.u32(v + 12)),
                                                       int32_t(in.u32(v + 16)), in.data[v + 24], in.data[v + 25]});
        }
    }
    if (!in.fault.empty()) return fail(in.fault + " outside the data or unterminated");
    level = std::move(result);
    return true;
}

namespace {

// Parses the whole text in base 0 and checks it against [min, max]; empty text fails. "0x100" for
// a 0..255 byte fails the range check. value is written even when the result is false.
bool parseNumber(const std::string& text, int64_t min, int64_t max, int64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 0);
    return end && *end == '\0' && value >= min && value <= max;
}

// An empty text gives no parts, and a trailing separator gives no empty last part: "a||b" gives a,
// an empty part and b, but "a|" gives only a.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

}  // namespace

// Reads one item per line: a name, then whitespace-separated key=value words, with '#' starting a
// comment. It stops at the first problem with error "line N: …" and sets level only on success,
// after a level line has been seen.
bool parseLevelSource(const std::string& source, LevelSpec& level, std::string& error) {
    LevelSpec result;
    bool sized = false;
    std::istringstream lines(source);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const size_t hash = line.find('#');
        std::istringstream in(line.substr(0, hash));
        std::string item;
        if (!(in >> item)) continue;
        std::map<std::string, std::string> values;
        for (std::string word; in >> word;) {
            const size_t eq = word.find('=');
            std::string problem;
            if (eq == std::string::npos) {
                problem = "'" + word + "' is not a key=value";
            } else if (!values.emplace(word.substr(0, eq), word.substr(eq + 1)).second) {
                problem = "'" + word.substr(0, eq) + "' is given twice";
            }
            if (!problem.empty()) {
                error = "line " + std::to_string(number) + ": " + problem;
                return false;
            }
        }
        std::string problem;
        // Reads and removes a key; what is left at the end was not understood.
        auto integer = [&](const char* key, int64_t min, int64_t max, auto& field) {
            auto it = values.find(key);
            if (it == values.end()) return;
            int64_t v = 0;
            if (!parseNumber(it->second, min, max, v)) problem = std::string("bad ") + key;
            field = static_cast<std::remove_reference_t<decltype(field)>>(v);
            values.erase(it);
        };
        // Reads "x,y" into two fields, each bounded by [min, max]; "scroll=1" or "scroll=1,2,3" is
        // bad.
        auto pair = [&](const char* key, int64_t min, int64_t max, auto& a, auto& b) {
            auto it = values.find(key);
            if (it == values.end()) return;
            const std::vector<std::string> parts = split(it->second, ',');
            int64_t x = 0, y = 0;
            if (parts.size() != 2 || !parseNumber(parts[0], min, max, x) || !parseNumber(parts[1], min, max, y))
                problem = std::string("bad ") + key;
            a = static_cast<std::remove_reference_t<decltype(a)>>(x);
            b = static_cast<std::remove_reference_t<decltype(b)>>(y);
            values.erase(it);
        };
        auto text = [&](const char* key, std::string& field) {
            auto it = values.find(key);
            if (it == values.end()) return;
            field = it->second;
            values.erase(it);
        };
        if (item == "level") {
            // Width and height are reset so that each level line must give both; main keeps any
            // earlier value when it is absent.
            result.width = result.height = 0;
            integer("main", 0, 255, result.mainPriority);
            integer("width", 0, 0xFFFF, result.width);
            integer("height", 0, 0xFFFF, result.height);
            // A room of no size shows nothing: black, with every object outside it.
            if (problem.empty() && (result.width == 0 || result.height == 0)) {
                problem = "the level needs width=W and height=H, 1 to 65535 pixels";
            }
            sized = true;
        } else if (item == "layer") {
            LevelLayerSpec layer;
            text("map", layer.mapName);
            text("tileset", layer.tileset);
            integer("tilesetword", 0, 0xFFFFFFFF, layer.tilesetWord);
            integer("width", 0, 0xFFFF, layer.mapWidth);
            integer("height", 0, 0xFFFF, layer.mapHeight);
            pair("scroll", 0, 0xFFFF, layer.scrollFactorX, layer.scrollFactorY);
            pair("drift", 0, 0xFFFF, layer.driftX, layer.driftY);
            integer("parameter", 0, 0xFFFF, layer.tilesetParameter);
            integer("tiles", 0, 0xFFFF, layer.tileCount);
            integer("priority", 0, 255, layer.priority);
            integer("wrap", 0, 255, layer.wrap);
            integer("wrap2", 0, 255, layer.wrap2);
            result.layers.push_back(layer);
        } else if (item == "group") {
            // Each group line opens a new group, and the spawn lines that follow append to it.
            result.spawnGroups.emplace_back();
        } else if (item == "spawn") {
            LevelSpawnSpec spawn;
            integer("type", 0, 0xFFFFFFFF, spawn.type);
            integer("x", INT32_MIN, INT32_MAX, spawn.x);
            integer("y", INT32_MIN, INT32_MAX, spawn.y);
            std::string params, bytes;
            text("params", params);
            text("bytes", bytes);
            if (!params.empty()) spawn.params = split(params, '|');
            for (const std::string& param : spawn.params) {
                uint32_t number = 0;
                // A parameter beginning with "u32:" must be a valid 32-bit number, and the writer
                // stores it as a plain word; every other parameter is a text.
                if (param.compare(0, 4, "u32:") == 0 && !plainNumber(param, number)) problem = "bad number " + param;
            }
            // "bytes=" or no bytes key gives no parts, and so no bytes.
            for (const std::string& b : split(bytes, ',')) {
                int64_t v = 0;
                if (!parseNumber(b, 0, 255, v)) problem = "bad bytes";
                spawn.bytes.push_back(uint8_t(v));
            }
            // A spawn that comes before any group line opens a group implicitly.
            if (result.spawnGroups.empty()) result.spawnGroups.emplace_back();
            result.spawnGroups.back().push_back(spawn);
        } else if (item == "collision") {
            result.hasCollision = true;
        } else if (item == "segment") {
            LevelSegmentSpec s;
            pair("centre", INT32_MIN, INT32_MAX, s.centreX, s.centreY);
            pair("direction", INT32_MIN, INT32_MAX, s.directionX, s.directionY);
            integer("half", INT32_MIN, INT32_MAX, s.halfLength);
            integer("type", 0, 255, s.type);
            integer("flags", 0, 255, s.flags);
            // A segment implies a collision block, as it does in writeLevel.
            result.hasCollision = true;
            result.segments.push_back(s);
        } else {
            problem = "unknown item '" + item + "'";
        }
        // Keys left unread belong to no field; the first in sorted order is reported.
        if (problem.empty() && !values.empty()) problem = "unknown key '" + values.begin()->first + "'";
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    if (!sized) {
        error = "no 'level main=P width=W height=H' line";
        return false;
    }
    level = std::move(result);
    return true;
}

// Writes the spec in the form parseLevelSource reads, in the order level, layers, groups with
// their spawns, collision, segments, so groups are rebuilt exactly. Texts are printed as they are,
// so a map name holding a space, or a lone empty parameter printed as "params=", does not read
// back the same.
std::string formatLevelSource(const LevelSpec& level) {
    std::ostringstream out;
    out << "level main=" << unsigned(level.mainPriority) << " width=" << level.width << " height=" << level.height
        << "\n";
    for (const LevelLayerSpec& l : level.layers) {
        out << "layer map=" << l.mapName;
        // The tileset word is printed only with a tileset, because a layer without one stores no
        // word.
        if (!l.tileset.empty()) out << " tileset=" << l.tileset << " tilesetword=" << l.tilesetWord;
        out << " width=" << l.mapWidth << " height=" << l.mapHeight << " scroll=" << l.scrollFactorX << ","
            << l.scrollFactorY << " drift=" << l.driftX << "," << l.driftY << " parameter=" << l.tilesetParameter
            << " tiles=" << l.tileCount << " priority=" << unsigned(l.priority) << " wrap=" << unsigned(l.wrap)
            << " wrap2=" << unsigned(l.wrap2) << "\n";
    }
    for (const auto& group : level.spawnGroups) {
        out << "group\n";
        for (const LevelSpawnSpec& s : group) {
            out << "spawn type=" << s.type << " x=" << s.x << " y=" << s.y;
            // The first item brings the key and later items the separator, so params {"a","b"}
            // prints " params=a|b".
            for (size_t i = 0; i < s.params.size(); ++i) out << (i ? "|" : " params=") << s.params[i];
            for (size_t i = 0; i < s.bytes.size(); ++i) out << (i ? "," : " bytes=") << unsigned(s.bytes[i]);
            out << "\n";
        }
    }
    if (level.hasCollision) out << "collision\n";
    for (const LevelSegmentSpec& s : level.segments) {
        out << "segment centre=" << s.centreX << "," << s.centreY << " direction=" << s.directionX << ","
            << s.directionY << " half=" << s.halfLength << " type=" << unsigned(s.type)
            << " flags=" << unsigned(s.flags) << "\n";
    }
    return out.str();
}

// Checks that dumping level as source and building from that source reproduces blob exactly.
// Otherwise lost gives the reason: the source fails to parse or write, or the first differing
// byte. When one image is a prefix of the other, the shorter length is reported, e.g. "byte 100 of
// 120".
bool levelSourceIsWhole(const std::vector<uint8_t>& blob, const LevelSpec& level, std::string& lost) {
    LevelSpec again;
    std::vector<uint8_t> written;
    std::string error;
    if (!parseLevelSource(formatLevelSource(level), again, error) || !writeLevel(again, written, &error)) {
        lost = "its source does not read back (" + error + ")";
        return false;
    }
    if (written == blob) return true;
    const size_t at = size_t(std::mismatch(written.begin(), written.end(), blob.begin(), blob.end()).first -
                             written.begin());
    lost = "a level written from the dump differs from the file from byte " + std::to_string(at) + " of " +
           std::to_string(blob.size()) + " on";
    return false;
}

// Stores each 16-bit entry little-endian, so 0x1234 becomes 34 12.
std::vector<uint8_t> writeTileMap(const std::vector<uint16_t>& entries) {
    std::vector<uint8_t> out;
    for (uint16_t e : entries) {
        out.push_back(uint8_t(e));
        out.push_back(uint8_t(e >> 8));
    }
    return out;
}

}  // namespace titlekit
