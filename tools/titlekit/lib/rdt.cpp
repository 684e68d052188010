#include "titlekit/rdt.h"
#include "SourceText.h"

#include <zlib.h>

#include "titlekit/art.h"
#include "titlekit/strings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace titlekit {

namespace {

constexpr char kHeadMagic[] = "RESOURCETBL";  // 11 characters, no zero
constexpr uint32_t kDirectoryStart = 17;

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void patch32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

std::vector<uint8_t> le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

uint32_t fixedValueSize(uint16_t type) {
    switch (type) {
    case kParamByte: return 1;
    case kParamPoint: return 8;
    case kParamBox: return 16;
    default: return 4;
    }
}
bool isText(uint16_t type) { return type == kParamText || type == kParamText2; }

// Trie building: the names (with their closing zero) below one node, and the record each belongs to.
struct Suffix {
    std::string rest;
    size_t record;
};

struct LeafPatch {
    size_t at;
    size_t record;
};

void writeNode(const std::vector<Suffix>& entries, std::vector<uint8_t>& dir, std::vector<LeafPatch>& leaves) {
    // Group by first character; entries arrive sorted, so groups come out in ascending order.
    std::vector<std::pair<size_t, size_t>> groups;  // [begin, end) into entries
    for (size_t i = 0; i < entries.size();) {
        size_t j = i + 1;
        while (j < entries.size() && entries[j].rest[0] == entries[i].rest[0]) ++j;
        groups.emplace_back(i, j);
        i = j;
    }
    dir.push_back(uint8_t(groups.size()));
    struct Pending {
        size_t at;
        std::vector<Suffix> children;
    };
    std::vector<Pending> inner;
    for (const auto& g : groups) {
        std::string label;
        if (g.second - g.first == 1) {
            label = entries[g.first].rest;  // ends with the zero: a leaf
        } else {
            const std::string& a = entries[g.first].rest;
            const std::string& b = entries[g.second - 1].rest;
            size_t n = 0;
            while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
            label = a.substr(0, n);
        }
        for (size_t k = 0; k + 1 < label.size(); ++k) dir.push_back(uint8_t(label[k]) | 0x80);
        dir.push_back(uint8_t(label.back()));
        const size_t at = dir.size();
        put32(dir, 0);
        if (label.back() == '\0') {
            leaves.push_back({at, entries[g.first].record});
            continue;
        }
        Pending p{at, {}};
        for (size_t k = g.first; k < g.second; ++k) p.children.push_back({entries[k].rest.substr(label.size()), entries[k].record});
        inner.push_back(std::move(p));
    }
    // Children follow their parent, so every node's target lies after it.
    for (const Pending& p : inner) {
        patch32(dir, p.at, uint32_t(kDirectoryStart + dir.size()));
        writeNode(p.children, dir, leaves);
    }
}

bool checkName(const std::string& name, std::string& error) {
    if (name.empty()) {
        error = "empty resource name";
        return false;
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c > 0x7E) {
            error = "resource name '" + name + "' holds a byte the trie cannot spell";
            return false;
        }
    }
    return true;
}

bool checkParams(const std::vector<RdtParam>& params, std::string& error) {
    for (const RdtParam& p : params) {
        if (p.name.size() > 0xFFFF || (isText(p.type) && p.value.size() > 0xFFFF)) {
            error = "parameter '" + p.name + "' is too long";
            return false;
        }
        if (!isText(p.type) && p.value.size() != fixedValueSize(p.type)) {
            error = "parameter '" + p.name + "' has " + std::to_string(p.value.size()) + " value bytes, its type takes " +
                    std::to_string(fixedValueSize(p.type));
            return false;
        }
    }
    return true;
}

RdtParam make(const std::string& name, uint16_t type, int16_t frame, int16_t subIndex, std::vector<uint8_t> value) {
    RdtParam p;
    p.name = name;
    p.type = type;
    p.frame = frame;
    p.subIndex = subIndex;
    p.value = std::move(value);
    return p;
}

std::vector<uint8_t> concat(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> out;
    for (uint32_t v : values) put32(out, v);
    return out;
}

}  // namespace

RdtParam RdtParam::text(const std::string& name, const std::string& text, int16_t frame, int16_t subIndex) {
    return make(name, kParamText, frame, subIndex, std::vector<uint8_t>(text.begin(), text.end()));
}
RdtParam RdtParam::integer(const std::string& name, int32_t value, int16_t frame, int16_t subIndex) {
    return make(name, kParamInt, frame, subIndex, le32(uint32_t(value)));
}
RdtParam RdtParam::byte(const std::string& name, uint8_t value, int16_t frame, int16_t subIndex) {
    return make(name, kParamByte, frame, subIndex, {value});
}
RdtParam RdtParam::point(const std::string& name, int32_t x, int32_t y, int16_t frame, int16_t subIndex) {
    return make(name, kParamPoint, frame, subIndex, concat({uint32_t(x), uint32_t(y)}));
}
RdtParam RdtParam::box(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h, int16_t frame,
                       int16_t subIndex) {
    return make(name, kParamBox, frame, subIndex, concat({uint32_t(x), uint32_t(y), uint32_t(w), uint32_t(h)}));
}
RdtParam RdtParam::other(const std::string& name, uint16_t type, uint32_t value, int16_t frame, int16_t subIndex) {
    return make(name, type, frame, subIndex, le32(value));
}

std::string rdtName(const std::string& name) {
    std::string out = name.size() && name[0] == '/' ? name.substr(1) : name;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    }
    return out;
}

uint32_t rdtCrc(const std::string& bytes) {
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

std::vector<uint8_t> encodeParamRecord(const std::string& recordName, const std::vector<RdtParam>& params) {
    std::vector<uint8_t> body;
    put16(body, uint16_t(recordName.size()));
    body.insert(body.end(), recordName.begin(), recordName.end());
    put32(body, 0);
    put16(body, uint16_t(params.size()));
    for (const RdtParam& p : params) {
        put16(body, uint16_t(p.name.size()));
        body.insert(body.end(), p.name.begin(), p.name.end());
        put16(body, p.type);
        put16(body, uint16_t(p.subIndex));
        put16(body, uint16_t(p.frame));
        if (isText(p.type)) put16(body, uint16_t(p.value.size()));
        body.insert(body.end(), p.value.begin(), p.value.end());
    }
    std::vector<uint8_t> record;
    put16(record, 0);
    put32(record, uint32_t(body.size()));
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

bool writeRdt(const std::vector<RdtResource>& resources, RdtForm form, std::vector<uint8_t>& out, std::string& error,
              std::vector<uint32_t>* recordOffsets) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const RdtResource& r : resources) {
        const std::string name = rdtName(r.name);
        if (!checkName(name, error) || !checkParams(r.params, error)) return false;
        if (!seen.insert(name).second) {
            error = "resource name '" + name + "' appears twice";
            return false;
        }
        names.push_back(name);
    }

    std::vector<uint8_t> dir;
    std::vector<LeafPatch> leaves;
    if (form == RdtForm::Hash) {
        std::vector<std::pair<uint32_t, size_t>> crcs;
        for (size_t i = 0; i < names.size(); ++i) crcs.emplace_back(rdtCrc("/" + names[i]), i);
        std::sort(crcs.begin(), crcs.end());
        for (size_t i = 1; i < crcs.size(); ++i) {
            if (crcs[i].first == crcs[i - 1].first) {
                error = "names '" + names[crcs[i - 1].second] + "' and '" + names[crcs[i].second] + "' share a CRC";
                return false;
            }
        }
        put32(dir, 0xFFFFFFFFu);
        for (const auto& c : crcs) {
            put32(dir, c.first);
            leaves.push_back({dir.size(), c.second});
            put32(dir, 0);
        }
        // The engine takes N = (S − 6) / 8, so S counts two bytes beyond the entries.
        put16(dir, 0);
    } else {
        std::vector<Suffix> entries;
        for (size_t i = 0; i < names.size(); ++i) entries.push_back({names[i] + std::string(1, '\0'), i});
        std::sort(entries.begin(), entries.end(), [](const Suffix& a, const Suffix& b) { return a.rest < b.rest; });
        writeNode(entries, dir, leaves);
    }

    out.assign(17, 0);
    std::memcpy(out.data(), kHeadMagic, 11);
    patch32(out, 11, uint32_t(dir.size()));
    out[15] = form == RdtForm::Hash ? 0 : 1;
    const size_t dirAt = out.size();
    out.insert(out.end(), dir.begin(), dir.end());

    std::vector<uint32_t> offsets(resources.size());
    for (size_t i = 0; i < resources.size(); ++i) {
        const RdtResource& r = resources[i];
        offsets[i] = uint32_t(out.size());
        std::vector<uint8_t> record;
        if (r.kind == RdtRecordKind::Sprite) {
            const std::vector<uint8_t> params = r.params.empty() ? std::vector<uint8_t>() : encodeParamRecord(r.recordName, r.params);
            std::string why;
            if (!encodeSpriteRecord(r.sprite, offsets[i], params, record, &why)) {
                error = "sprite '" + names[i] + "': " + why;
                return false;
            }
        } else {
            record = encodeParamRecord(r.recordName, r.params);
        }
        out.insert(out.end(), record.begin(), record.end());
    }
    for (const LeafPatch& leaf : leaves) patch32(out, dirAt + leaf.at, offsets[leaf.record]);
    if (recordOffsets) *recordOffsets = offsets;
    return true;
}

namespace {

class Dumper {
public:
    Dumper(const std::vector<uint8_t>& bytes, std::string& out) : m_b(bytes), m_out(out) {}

    bool run(std::string& error) {
        if (m_b.size() < kDirectoryStart + 4) return fail(error, "shorter than its head");
        const uint32_t size = get32(&m_b[11]);
        if (get32(&m_b[kDirectoryStart]) == 0xFFFFFFFFu) {
            if (size < 6) return fail(error, "hash directory size below 6");
            const uint64_t n = (size - 6) / 8;
            if (kDirectoryStart + 4 + n * 8 > m_b.size()) return fail(error, "hash directory past the end");
            line("form hash, %llu entries", (unsigned long long)n);
            for (uint64_t i = 0; i < n; ++i) {
                const uint8_t* e = &m_b[kDirectoryStart + 4 + i * 8];
                char crc[16];
                std::snprintf(crc, sizeof crc, "crc %08x", get32(e));
                if (!record(crc, get32(e + 4), error)) return false;
            }
            return true;
        }
        if (uint64_t(kDirectoryStart) + size > m_b.size()) return fail(error, "trie past the end");
        m_trieEnd = kDirectoryStart + size;
        line("form trie, %u bytes", size);
        std::set<uint32_t> visited;
        return node(kDirectoryStart, "", visited, error);
    }

private:
    bool fail(std::string& error, const std::string& why) {
        error = why;
        return false;
    }
    template <class... A>
    void line(const char* format, A... args) {
        char text[512];
        std::snprintf(text, sizeof text, format, args...);
        m_out += text;
        m_out += '\n';
    }

    bool node(uint32_t at, const std::string& prefix, std::set<uint32_t>& visited, std::string& error) {
        if (at >= m_trieEnd || !visited.insert(at).second) return fail(error, "trie node outside the trie or reached twice");
        uint32_t pos = at + 1;
        for (uint32_t i = 0, n = m_b[at]; i < n; ++i) {
            std::string label;
            while (pos < m_trieEnd && (m_b[pos] & 0x80)) label += char(m_b[pos++] & 0x7F);
            if (pos + 5 > m_trieEnd) return fail(error, "trie label past the trie");
            const uint8_t last = m_b[pos++];
            const uint32_t target = get32(&m_b[pos]);
            pos += 4;
            if (last == 0) {
                if (!record(prefix + label, target, error)) return false;
            } else if (prefix.size() > 4096 || !node(target, prefix + label + char(last), visited, error)) {
                return error.empty() ? fail(error, "trie too deep") : false;
            }
        }
        return true;
    }

    bool record(const std::string& name, uint32_t offset, std::string& error) {
        line("%s -> %u", name.c_str(), offset);
        if (uint64_t(offset) + 10 <= m_b.size() && get32(&m_b[offset + 6]) == kSpriteRecordType) {
            return sprite(name, offset, error);
        }
        return params(name, offset, error);
    }

    bool sprite(const std::string& name, uint32_t offset, std::string& error) {
        SpriteRecordInfo info;
        std::string why;
        if (!readSpriteRecord(m_b, offset, info, &why)) return fail(error, "sprite " + name + ": " + why);
        std::string times;
        for (uint16_t t : info.times) times += " " + std::to_string(t);
        line("  sprite, format %u, %u frames, times%s", info.format, info.frameCount, times.c_str());
        for (uint32_t i = 0; i < info.frameCount; ++i) {
            DecodedSpriteFrame f;
            if (!decodeSpriteFrame(m_b, info, i, f, &why)) return fail(error, "sprite " + name + ": " + why);
            line("  frame %u: %ux%u at %d,%d", i, f.width, f.height, f.x, f.y);
        }
        return info.subRecords.size() != 1 || params(name, info.subRecords[0], error);
    }

    bool params(const std::string& name, uint32_t offset, std::string& error) {
        if (uint64_t(offset) + 6 > m_b.size()) return fail(error, "record of " + name + " past the end");
        const uint32_t size = get32(&m_b[offset + 2]);
        if (uint64_t(offset) + 6 + size > m_b.size()) return fail(error, "record body of " + name + " past the end");
        const uint8_t* p = &m_b[offset + 6];
        const uint8_t* end = p + size;
        auto need = [&](uint64_t n) { return uint64_t(end - p) >= n; };
        if (!need(2) || !need(2 + uint64_t(get16(p)) + 6)) return fail(error, "record head of " + name + " cut short");
        const std::string recordName(reinterpret_cast<const char*>(p + 2), get16(p));
        p += 2 + recordName.size() + 4;
        const uint16_t count = get16(p);
        p += 2;
        line("  record '%s', %u parameters", recordName.c_str(), count);
        for (uint16_t i = 0; i < count; ++i) {
            if (!need(2) || !need(2 + uint64_t(get16(p)) + 6)) return fail(error, "parameter of " + name + " cut short");
            const std::string param(reinterpret_cast<const char*>(p + 2), get16(p));
            p += 2 + param.size();
            const uint16_t type = get16(p), sub = get16(p + 2), frame = get16(p + 4);
            p += 6;
            uint32_t valueSize = fixedValueSize(type);
            if (isText(type)) {
                if (!need(2)) return fail(error, "text length of " + param + " cut short");
                valueSize = get16(p);
                p += 2;
            }
            if (!need(valueSize)) return fail(error, "value of " + param + " cut short");
            std::string value;
            char num[64];
            if (isText(type)) {
                value = "\"" + std::string(reinterpret_cast<const char*>(p), valueSize) + "\"";
            } else if (type == kParamByte) {
                value = std::to_string(p[0]);
            } else if (type == kParamInt) {
                value = std::to_string(int32_t(get32(p)));
            } else if (type == kParamPoint || type == kParamBox) {
                for (uint32_t k = 0; k < valueSize; k += 4) value += (k ? " " : "") + std::to_string(int32_t(get32(p + k)));
            } else {
                std::snprintf(num, sizeof num, "0x%08x", get32(p));
                value = num;
            }
            p += valueSize;
            line("  %s type %u frame %d sub %d: %s", param.c_str(), type, int16_t(frame), int16_t(sub), value.c_str());
        }
        return true;
    }

    const std::vector<uint8_t>& m_b;
    std::string& m_out;
    uint32_t m_trieEnd = 0;
};

bool parseNumber(const std::string& text, int64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 0);
    return end && *end == '\0';
}

bool parseColour(const std::string& value, uint8_t rgb[3]) {
    if (value.size() != 6 || value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    const unsigned long packed = std::strtoul(value.c_str(), nullptr, 16);
    rgb[0] = uint8_t(packed >> 16);
    rgb[1] = uint8_t(packed >> 8);
    rgb[2] = uint8_t(packed);
    return true;
}

// "<w>x<h> [frames <n>] [time <t>] [colour <RRGGBB>] [look <look>] [build <build>] [tint <RRGGBB>]
// [flip 0|1] [shape bow|bat] [label <text...>]" of an art line: the sprite's frames. The label takes the rest
// of the line. A shape draws that flying figure (in the colour when one is given) instead of a look.
bool parseArt(std::istream& in, RdtResource& resource, std::string& error) {
    std::string size, word;
    unsigned long w = 0, h = 0;
    char x = 0, tail = 0;
    if (!(in >> size) || std::sscanf(size.c_str(), "%lu%c%lu%c", &w, &x, &h, &tail) != 3 || x != 'x' || w == 0 ||
        h == 0 || w > kSpriteMaxSide || h > kSpriteMaxSide) {
        error = "art needs a size <w>x<h>, sides 1 to " + std::to_string(kSpriteMaxSide);
        return false;
    }
    int64_t frames = 1, time = 1;
    bool plain = false;
    bool figure = false;
    FigureShape shape = FigureShape::Bow;
    uint8_t colour[4] = {0, 0, 0, 255};
    ArtStyle style;
    while (in >> word) {
        std::string value;
        int64_t number = 0;
        if (word == "label") {
            std::getline(in, value);
            const size_t start = value.find_first_not_of(" \t");
            const size_t end = value.find_last_not_of(" \t");
            style.label = start == std::string::npos ? std::string() : value.substr(start, end - start + 1);
            if (style.label.empty()) {
                error = "art option 'label' needs a text";
                return false;
            }
            // The art would show a gap where the font has no glyph, and the label would read wrong.
            std::vector<uint32_t> undrawn;
            if (!undrawnCharacters(style.label, undrawn)) {
                error = "art option 'label' is not UTF-8";
                return false;
            }
            if (!undrawn.empty()) {
                error = "label '" + style.label + "': " + namedCharacters(undrawn) +
                        ": the placeholder font cannot draw " + (undrawn.size() == 1 ? "it" : "them");
                return false;
            }
            break;
        }
        if (!(in >> value)) {
            error = "art option '" + word + "' needs a value";
            return false;
        }
        if (word == "frames" && parseNumber(value, number) && number >= 1 && number <= 256) {
            frames = number;
        } else if (word == "time" && parseNumber(value, number) && number >= 0 && number <= 4095) {
            time = number;
        } else if (word == "colour" && parseColour(value, colour)) {
            plain = true;
        } else if (word == "shape" && (value == "bow" || value == "bat")) {
            figure = true;
            shape = value == "bow" ? FigureShape::Bow : FigureShape::Bat;
        } else if (word == "tint" && parseColour(value, style.tint)) {
            style.tinted = true;
        } else if (word == "look" && parseArtLook(value, style.look)) {
        } else if (word == "flip" && (value == "0" || value == "1")) {
            style.flipped = value == "1";
        } else if (word == "build" && isFigureBuild(value)) {
            style.build = value;
        } else {
            error = "bad art option '" + word + " " + value + "'";
            return false;
        }
    }
    if ((plain || figure) && (style.look != ArtLook::Panel || style.tinted || !style.label.empty() ||
                              !style.build.empty() || style.flipped)) {
        error = figure ? "a shape takes no look, tint, build, flip or label"
                       : "a plain colour takes no look, tint, build, flip or label";
        return false;
    }
    for (int64_t i = 0; i < frames; ++i) {
        SpriteFrameSpec frame;
        frame.time = uint16_t(time);
        if (figure) {
            const std::string label = frames == 1 ? resource.name : resource.name + "-" + std::to_string(i + 1);
            frame.image = placeholderFigure(label, uint32_t(w), uint32_t(h), shape, unsigned(i), plain ? colour : nullptr);
        } else if (plain) {
            frame.image.width = uint32_t(w);
            frame.image.height = uint32_t(h);
            for (unsigned long p = 0; p < w * h; ++p) frame.image.rgba.insert(frame.image.rgba.end(), colour, colour + 4);
        } else {
            frame.image = placeholderArt(resource.name, uint32_t(w), uint32_t(h), style, uint32_t(i), uint32_t(frames));
        }
        resource.sprite.frames.push_back(std::move(frame));
    }
    return true;
}

}  // namespace

bool dumpRdt(const std::vector<uint8_t>& bytes, std::string& out, std::string& error) {
    out.clear();
    return Dumper(bytes, out).run(error);
}

bool parseRdtSource(const std::string& text, std::vector<RdtResource>& resources, std::string& error,
                    std::vector<int>* declaredOnLines) {
    static const std::map<std::string, uint16_t> kTypes = {{"text", kParamText}, {"int", kParamInt}, {"byte", kParamByte},
                                                           {"point", kParamPoint}, {"box", kParamBox}, {"text2", kParamText2}};
    resources.clear();
    if (declaredOnLines) declaredOnLines->clear();
    std::istringstream lines(text);
    std::string lineText;
    for (int number = 1; sourceLine(lines, lineText); ++number) {
        const std::string where = "line " + std::to_string(number) + ": ";
        std::istringstream in(lineText);
        std::string word;
        if (!(in >> word) || word[0] == '#') continue;
        if (word == "record" || word == "sprite") {
            RdtResource r;
            r.kind = word == "sprite" ? RdtRecordKind::Sprite : RdtRecordKind::Params;
            if (!(in >> r.name)) {
                error = where + word + " without a name";
                return false;
            }
            in >> r.recordName;
            resources.push_back(r);
            if (declaredOnLines) declaredOnLines->push_back(number);
            continue;
        }
        if (word == "art") {
            if (resources.empty() || resources.back().kind != RdtRecordKind::Sprite || !resources.back().sprite.frames.empty()) {
                error = where + "art belongs once to a sprite";
                return false;
            }
            if (!parseArt(in, resources.back(), error)) {
                error = where + error;
                return false;
            }
            continue;
        }
        if (word != "param") {
            error = where + "unknown item '" + word + "'";
            return false;
        }
        if (resources.empty()) {
            error = where + "param before any record";
            return false;
        }
        std::string name, typeWord, frameWord, subWord;
        int64_t frame = 0, sub = 0;
        if (!(in >> name >> typeWord >> frameWord >> subWord) || !parseNumber(frameWord, frame) ||
            !parseNumber(subWord, sub) || frame < -32768 || frame > 32767 || sub < -32768 || sub > 32767) {
            error = where + "param needs a name, a type, a frame and a sub-index";
            return false;
        }
        int64_t type = 0;
        auto known = kTypes.find(typeWord);
        if (known != kTypes.end()) {
            type = known->second;
        } else if (!parseNumber(typeWord, type) || type < 0 || type > 0xFFFF) {
            error = where + "unknown parameter type '" + typeWord + "'";
            return false;
        }
        RdtParam p = make(name, uint16_t(type), int16_t(frame), int16_t(sub), {});
        if (isText(p.type)) {
            std::string rest;
            std::getline(in, rest);
            const size_t start = rest.find_first_not_of(" \t");
            rest = start == std::string::npos ? std::string() : rest.substr(start);
            p.value.assign(rest.begin(), rest.end());
        } else {
            const size_t count = p.type == kParamPoint ? 2 : p.type == kParamBox ? 4 : 1;
            for (size_t k = 0; k < count; ++k) {
                std::string valueWord;
                int64_t v = 0;
                if (!(in >> valueWord) || !parseNumber(valueWord, v)) {
                    error = where + "param '" + name + "' needs " + std::to_string(count) + " numbers";
                    return false;
                }
                if (p.type == kParamByte) {
                    p.value.push_back(uint8_t(v));
                } else {
                    put32(p.value, uint32_t(v));
                }
            }
        }
        resources.back().params.push_back(p);
    }
    for (const RdtResource& r : resources) {
        if (r.kind == RdtRecordKind::Sprite && r.sprite.frames.empty()) {
            error = "sprite '" + r.name + "' has no art line";
            return false;
        }
    }
    return true;
}

}  // namespace titlekit
