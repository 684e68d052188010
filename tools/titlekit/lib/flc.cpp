#include "titlekit/flc.h"

#include <algorithm>
#include <map>

namespace titlekit {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void set16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

void set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    set16(out, at, v & 0xFFFF);
    set16(out, at + 2, v >> 16);
}

uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) { return uint32_t(get16(p)) | uint32_t(get16(p + 2)) << 16; }

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// One line of a delta as units (one byte, or a pixel pair in a word delta).
struct Line {
    const uint8_t* before;
    const uint8_t* after;
    size_t units;
    size_t unitBytes;

    bool changed(size_t i) const {
        return !std::equal(after + i * unitBytes, after + (i + 1) * unitBytes, before + i * unitBytes);
    }
    bool same(size_t a, size_t b) const {
        return std::equal(after + a * unitBytes, after + (a + 1) * unitBytes, after + b * unitBytes);
    }
    size_t runFrom(size_t i, size_t limit) const {
        size_t n = 1;
        while (i + n < units && n < limit && same(i, i + n)) ++n;
        return n;
    }
    bool anyChange() const {
        for (size_t i = 0; i < units; ++i) {
            if (changed(i)) return true;
        }
        return false;
    }
};

// The packets of a line, and their count. A packet is a column skip in pixels, a signed count of
// units, then the units (count > 0) or the one repeated unit (count < 0). `emptyTakesUnit` marks the
// byte delta, whose count 0 still reads a byte. Plain packets copy everything from the first to the
// last change.
size_t linePackets(const Line& line, bool emptyTakesUnit, bool plain, std::vector<uint8_t>& out) {
    size_t packets = 0;
    size_t at = 0;  // units written or skipped so far
    const size_t maxSkipUnits = 254 / line.unitBytes;
    auto skipTo = [&](size_t target) {
        while (target - at > maxSkipUnits) {
            out.push_back(uint8_t(maxSkipUnits * line.unitBytes));
            out.push_back(0);
            if (emptyTakesUnit) out.push_back(0);
            at += maxSkipUnits;
            ++packets;
        }
        out.push_back(uint8_t((target - at) * line.unitBytes));
        at = target;
    };
    if (plain) {
        size_t first = line.units, last = 0;
        for (size_t i = 0; i < line.units; ++i) {
            if (line.changed(i)) {
                first = std::min(first, i);
                last = i;
            }
        }
        for (size_t i = first; i <= last && first < line.units;) {
            const size_t n = std::min<size_t>(127, last + 1 - i);
            skipTo(i);
            out.push_back(uint8_t(n));
            out.insert(out.end(), line.after + i * line.unitBytes, line.after + (i + n) * line.unitBytes);
            i += n;
            at = i;
            ++packets;
        }
        return packets;
    }
    size_t i = 0;
    while (i < line.units) {
        if (!line.changed(i)) {
            ++i;
            continue;
        }
        skipTo(i);
        const size_t run = line.runFrom(i, 127);
        if (run >= 3) {
            out.push_back(uint8_t(-int(run)));
            out.insert(out.end(), line.after + i * line.unitBytes, line.after + (i + 1) * line.unitBytes);
            i += run;
        } else {
            size_t j = i;
            while (j < line.units && j - i < 127) {
                if (j > i && line.runFrom(j, 3) >= 3) break;
                const bool bridge = line.changed(j) || (j + 1 < line.units && line.changed(j + 1));
                if (!bridge) break;
                ++j;
            }
            out.push_back(uint8_t(j - i));
            out.insert(out.end(), line.after + i * line.unitBytes, line.after + j * line.unitBytes);
            i = j;
        }
        at = i;
        ++packets;
    }
    return packets;
}

}  // namespace

std::vector<uint8_t> flcColourPayload(const std::vector<FlcColourPacket>& packets) {
    std::vector<uint8_t> out;
    put16(out, uint32_t(packets.size()));
    for (const FlcColourPacket& packet : packets) {
        out.push_back(packet.skip);
        out.push_back(uint8_t(packet.colours.size()));  // 256 is written as 0
        for (const Rgb& c : packet.colours) out.insert(out.end(), {c.r, c.g, c.b});
    }
    return out;
}

std::vector<uint8_t> flcByteRunPayload(const std::vector<uint8_t>& picture, uint16_t width, uint16_t height) {
    std::vector<uint8_t> out;
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* row = picture.data() + y * width;
        const size_t countAt = out.size();
        out.push_back(0);
        size_t packets = 0;
        size_t x = 0;
        while (x < width) {
            size_t run = 1;
            while (x + run < width && run < 127 && row[x + run] == row[x]) ++run;
            if (run >= 2) {
                out.push_back(uint8_t(run));
                out.push_back(row[x]);
                x += run;
            } else {
                size_t n = 0;
                while (x + n < width && n < 128 && !(x + n + 1 < width && row[x + n + 1] == row[x + n])) ++n;
                if (n == 0) n = 1;
                out.push_back(uint8_t(-int(n)));
                out.insert(out.end(), row + x, row + x + n);
                x += n;
            }
            ++packets;
        }
        out[countAt] = uint8_t(std::min<size_t>(packets, 255));
    }
    return out;
}

std::vector<uint8_t> flcWordDeltaPayload(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                                         uint16_t width, uint16_t height) {
    std::vector<uint8_t> out;
    put16(out, 0);
    uint32_t lines = 0;
    uint32_t skipped = 0;
    const bool odd = (width & 1) != 0;
    for (size_t y = 0; y < height; ++y) {
        const Line line{before.data() + y * width, after.data() + y * width, size_t(width / 2), 2};
        const size_t lastPixel = y * width + width - 1;
        const bool lastChanged = odd && before[lastPixel] != after[lastPixel];
        if (!line.anyChange() && !lastChanged) {
            ++skipped;
            continue;
        }
        while (skipped > 0) {
            const uint32_t n = std::min<uint32_t>(skipped, 16384);
            put16(out, 0x10000 - n);
            skipped -= n;
        }
        if (lastChanged) put16(out, 0x8000 | after[lastPixel]);
        std::vector<uint8_t> packets;
        const size_t count = linePackets(line, false, false, packets);
        put16(out, uint32_t(count));
        out.insert(out.end(), packets.begin(), packets.end());
        ++lines;
    }
    set16(out, 0, lines);
    return out;
}

std::vector<uint8_t> flcByteDeltaPayload(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                                         uint16_t width, uint16_t height) {
    std::vector<uint8_t> out;
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y) {
        const Line line{before.data() + size_t(y) * width, after.data() + size_t(y) * width, width, 1};
        if (line.anyChange()) {
            if (first < 0) first = y;
            last = y;
        }
    }
    put16(out, first < 0 ? 0 : uint32_t(first));
    put16(out, first < 0 ? 0 : uint32_t(last - first + 1));
    for (int y = first; first >= 0 && y <= last; ++y) {
        const Line line{before.data() + size_t(y) * width, after.data() + size_t(y) * width, width, 1};
        std::vector<uint8_t> packets;
        size_t count = linePackets(line, true, false, packets);
        if (count > 255) {
            // Too many small packets for the count byte: one copy from the first change to the last.
            packets.clear();
            count = linePackets(line, true, true, packets);
        }
        out.push_back(uint8_t(count));
        out.insert(out.end(), packets.begin(), packets.end());
    }
    return out;
}

std::vector<uint8_t> writeFlc(const FlcAnimation& animation) {
    std::vector<uint8_t> out(kFlcHeaderSize, 0);
    set16(out, 4, animation.fli ? kFliMagic : kFlcMagic);
    set16(out, 6, uint32_t(animation.frames.size()));
    set16(out, 8, animation.width);
    set16(out, 10, animation.height);
    set16(out, 12, 8);
    set16(out, 14, animation.fli ? 0 : 3);
    const uint16_t speed = animation.frames.empty() ? 0 : animation.frames.front().delayMs;
    // FLI counts 1/70 s, FLC milliseconds.
    set32(out, 16, animation.fli ? uint32_t(speed * 70 / 1000) : speed);
    std::vector<uint32_t> offsets;
    for (const FlcFrame& frame : animation.frames) {
        offsets.push_back(uint32_t(out.size()));
        const size_t start = out.size();
        put32(out, 0);
        put16(out, 0xF1FA);
        put16(out, uint32_t(frame.chunks.size()));
        put16(out, frame.delayMs);
        out.insert(out.end(), 6, 0);
        for (const FlcChunk& chunk : frame.chunks) {
            put32(out, uint32_t(kFlcChunkHeaderSize + chunk.payload.size()));
            put16(out, chunk.type);
            out.insert(out.end(), chunk.payload.begin(), chunk.payload.end());
        }
        set32(out, start, uint32_t(out.size() - start));
    }
    if (!animation.fli) {
        set32(out, 80, offsets.empty() ? kFlcHeaderSize : offsets[0]);
        set32(out, 84, offsets.size() > 1 ? offsets[1] : 0);
    }
    set32(out, 0, uint32_t(out.size()));
    return out;
}

bool flcFromPictures(uint16_t width, uint16_t height, const std::vector<Rgb>& palette,
                     const std::vector<std::vector<uint8_t>>& pictures, const std::vector<uint16_t>& delaysMs,
                     bool fli, FlcAnimation& out, std::string* error) {
    if (width == 0 || height == 0) return fail(error, "a picture of no size");
    if (palette.size() > 256) return fail(error, "more than 256 colours");
    if (delaysMs.size() != pictures.size()) return fail(error, "one delay per picture is needed");
    out = FlcAnimation();
    out.fli = fli;
    out.width = width;
    out.height = height;
    std::vector<uint8_t> previous;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::vector<uint8_t>& picture = pictures[i];
        if (picture.size() != size_t(width) * height) return fail(error, "picture " + std::to_string(i) + " has the wrong size");
        FlcFrame frame;
        frame.delayMs = delaysMs[i];
        if (i == 0) {
            FlcColourPacket packet;
            packet.colours = palette;
            packet.colours.resize(256);
            frame.chunks.push_back({kFlcColour256, flcColourPayload({packet})});
            frame.chunks.push_back({kFlcByteRun, flcByteRunPayload(picture, width, height)});
        } else if (fli) {
            frame.chunks.push_back({kFlcByteDelta, flcByteDeltaPayload(previous, picture, width, height)});
        } else {
            frame.chunks.push_back({kFlcWordDelta, flcWordDeltaPayload(previous, picture, width, height)});
        }
        out.frames.push_back(std::move(frame));
        previous = picture;
    }
    return true;
}

bool flcFromImages(const std::vector<Image>& images, uint16_t delayMs, bool fli, FlcAnimation& out,
                   std::string* error) {
    if (images.empty()) return fail(error, "no pictures");
    const uint32_t width = images[0].width, height = images[0].height;
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) return fail(error, "a picture of no size");
    std::vector<Rgb> palette;
    std::map<uint32_t, uint8_t> index;
    std::vector<std::vector<uint8_t>> pictures;
    for (const Image& image : images) {
        if (image.width != width || image.height != height || image.rgba.size() != size_t(width) * height * 4) {
            return fail(error, "the pictures differ in size");
        }
        std::vector<uint8_t> picture;
        for (size_t i = 0; i < size_t(width) * height; ++i) {
            const uint8_t* px = &image.rgba[i * 4];
            const uint32_t key = uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
            auto it = index.find(key);
            if (it == index.end()) {
                if (palette.size() == 256) return fail(error, "more than 256 colours");
                it = index.emplace(key, uint8_t(palette.size())).first;
                palette.push_back(Rgb{px[0], px[1], px[2]});
            }
            picture.push_back(it->second);
        }
        pictures.push_back(std::move(picture));
    }
    return flcFromPictures(uint16_t(width), uint16_t(height), palette, pictures,
                           std::vector<uint16_t>(pictures.size(), delayMs), fli, out, error);
}

bool readFlc(const std::vector<uint8_t>& file, FlcAnimation& out, std::string* error) {
    if (file.size() < kFlcHeaderSize) return fail(error, "shorter than the 128-byte header");
    const uint8_t* p = file.data();
    const uint16_t magic = get16(p + 4);
    if (magic != kFliMagic && magic != kFlcMagic) return fail(error, "not an FLI or FLC file");
    out = FlcAnimation();
    out.fli = magic == kFliMagic;
    out.width = get16(p + 8);
    out.height = get16(p + 10);
    const uint32_t frames = get16(p + 6);
    uint64_t pos = out.fli ? kFlcHeaderSize : get32(p + 80);
    for (uint32_t f = 0; f < frames; ++f) {
        const std::string where = "frame " + std::to_string(f);
        if (pos + kFlcFrameHeaderSize > file.size()) return fail(error, where + " starts past the end");
        const uint32_t size = get32(p + pos);
        if (size < kFlcFrameHeaderSize || pos + size > file.size()) return fail(error, where + " leaves the file");
        FlcFrame frame;
        frame.delayMs = get16(p + pos + 8);
        const uint32_t chunks = get16(p + pos + 6);
        uint64_t at = pos + kFlcFrameHeaderSize;
        for (uint32_t c = 0; c < chunks; ++c) {
            if (at + kFlcChunkHeaderSize > pos + size) return fail(error, where + ": a chunk starts past its end");
            const uint32_t chunkSize = get32(p + at);
            if (chunkSize < kFlcChunkHeaderSize || at + chunkSize > pos + size) {
                return fail(error, where + ": a chunk leaves the frame");
            }
            FlcChunk chunk;
            chunk.type = get16(p + at + 4);
            chunk.payload.assign(p + at + kFlcChunkHeaderSize, p + at + chunkSize);
            frame.chunks.push_back(std::move(chunk));
            at += chunkSize;
        }
        out.frames.push_back(std::move(frame));
        pos += size;
    }
    return true;
}

std::string describeFlc(const FlcAnimation& animation) {
    std::string text = std::string(animation.fli ? "FLI" : "FLC") + " " + std::to_string(animation.width) + "x" +
                       std::to_string(animation.height) + ", " + std::to_string(animation.frames.size()) + " frames\n";
    for (size_t i = 0; i < animation.frames.size(); ++i) {
        const FlcFrame& frame = animation.frames[i];
        text += "frame " + std::to_string(i) + ": " + std::to_string(frame.delayMs) + " ms,";
        for (const FlcChunk& chunk : frame.chunks) {
            text += " " + std::to_string(chunk.type) + "(" + std::to_string(chunk.payload.size()) + ")";
        }
        text += "\n";
    }
    return text;
}

}  // namespace titlekit
