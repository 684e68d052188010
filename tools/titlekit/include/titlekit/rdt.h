// Resource tables: a head, a directory of names (a sorted table of name CRC-32s, or a byte trie of the
// names) and the records the directory points to. Little-endian throughout.
//
//   0   11 bytes  "RESOURCETBL"
//   11  u32       directory size S (hash form: 6 + 8 × N)
//   15  u16       directory form written (0 hash, 1 trie); informative only
//   17  ...       directory: 0xFFFFFFFF then N × {u32 CRC-32 of "/" + name, u32 record offset}, sorted by
//                 CRC; or the trie (see writeRdt)
//   17 + S        records
//
// Names are stored lower-case; the CRC covers the name with its leading "/", the trie spells it
// without. A trie node is a child count followed by its children: each a label (all bytes but the
// last have bit 7 set and carry a character in their low 7 bits; the last is a character, or 0 for the
// end of a name) and a u32 target (the record's offset after a 0, else the child node's file offset).
// Children are sorted by their first character with bit 7 cleared, so a prefix walk can stop early.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "titlekit/sprite.h"

namespace titlekit {

enum class RdtForm { Hash, Trie };

// Value types of parameter records.
enum RdtParamType : uint16_t {
    kParamText = 1,
    kParamInt = 2,
    kParamByte = 3,
    kParamPoint = 4,
    kParamBox = 5,
    kParamText2 = 6,
};

// Frame and sub-index of a parameter of the whole sprite.
constexpr int16_t kWholeSprite = -1;

struct RdtParam {
    std::string name;
    uint16_t type = kParamInt;
    int16_t subIndex = kWholeSprite;
    int16_t frame = kWholeSprite;
    // The value's bytes as stored: a text without its closing zero; 4 bytes for types without a size.
    std::vector<uint8_t> value;

    static RdtParam text(const std::string& name, const std::string& text, int16_t frame = kWholeSprite,
                         int16_t subIndex = kWholeSprite);
    static RdtParam integer(const std::string& name, int32_t value, int16_t frame = kWholeSprite,
                            int16_t subIndex = kWholeSprite);
    static RdtParam byte(const std::string& name, uint8_t value, int16_t frame = kWholeSprite,
                         int16_t subIndex = kWholeSprite);
    static RdtParam point(const std::string& name, int32_t x, int32_t y, int16_t frame = kWholeSprite,
                          int16_t subIndex = kWholeSprite);
    static RdtParam box(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h,
                        int16_t frame = kWholeSprite, int16_t subIndex = kWholeSprite);
    // A type the engine stores as 4 plain bytes.
    static RdtParam other(const std::string& name, uint16_t type, uint32_t value, int16_t frame = kWholeSprite,
                          int16_t subIndex = kWholeSprite);
};

// Kinds of records the writer makes: a bare parameter record, or a sprite record (titlekit/sprite.h)
// whose parameters, when it has any, follow it as its parameter record.
enum class RdtRecordKind { Params, Sprite };

struct RdtResource {
    std::string name;  // as the engine looks it up, e.g. "sprites/foo"; stored lower-case
    RdtRecordKind kind = RdtRecordKind::Params;
    std::string recordName;  // the name inside a parameter record (not read by the engine)
    std::vector<RdtParam> params;
    SpriteSpec sprite;  // sprite records only
};

// The name as the table stores it: A to Z lowered, without a leading "/".
std::string rdtName(const std::string& name);
// CRC-32 (zlib's) of the bytes.
uint32_t rdtCrc(const std::string& bytes);

// A parameter record: u16 0, u32 body size, body {u16 n, name, u32 0, u16 E, E entries}.
std::vector<uint8_t> encodeParamRecord(const std::string& recordName, const std::vector<RdtParam>& params);

// Writes a table of the resources in the chosen directory form. recordOffsets (when given) receives
// each resource's record offset, in the order given. Fails on an empty, duplicate or unencodable name
// (a byte 0, above 0x7E or below 0x20), on two names with one CRC in the hash form, or on a value of a
// fixed-size type with the wrong number of bytes.
bool writeRdt(const std::vector<RdtResource>& resources, RdtForm form, std::vector<uint8_t>& out,
              std::string& error, std::vector<uint32_t>* recordOffsets = nullptr);

// A readable listing: the form, every name (trie) or CRC (hash) with its offset, and each record's
// parameters. False with the reason when the file is malformed.
bool dumpRdt(const std::vector<uint8_t>& bytes, std::string& out, std::string& error);

// The text source of a table, one line each ('#' starts a comment):
//   record <name> [<record name>]
//   sprite <name> [<record name>]
//   art <w>x<h> [frames <n>] [time <t>] [colour <RRGGBB>]
//   param <name> text|text2 <frame> <sub> <text to the end of the line>
//   param <name> int|byte <frame> <sub> <value>
//   param <name> point <frame> <sub> <x> <y>
//   param <name> box <frame> <sub> <x> <y> <w> <h>
//   param <name> <type number> <frame> <sub> <u32 value>
// A param line belongs to the record above it. An art line gives the sprite above it n frames (1 unless
// given) of w x h pixels, each shown t frames (1 unless given): placeholder art of the sprite's name
// (frames of an animation are told apart by their number in the name), or plain squares of the colour.
// A sprite record needs its art line. declaredOnLines (when given) receives the line number (from 1)
// of each resource's record or sprite line, in the order of resources.
bool parseRdtSource(const std::string& text, std::vector<RdtResource>& resources, std::string& error,
                    std::vector<int>* declaredOnLines = nullptr);

}  // namespace titlekit
