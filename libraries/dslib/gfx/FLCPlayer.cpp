/*
 * Plays an FLI or FLC animation into the texture of a background layer. One of the three openFLC
 * forms chooses the source: a plain file is streamed one frame at a time through a chunk buffer, a
 * compressed file or a resource is read whole, and raw bytes are read in place. openFLCInternal
 * checks the header and every frame's chunk chain before it commits any playback state. It then
 * keeps one block holding an 8-bit index picture followed by a power-of-two 16-bit texture. Each
 * update() call decodes one frame ahead into the index picture and, once the shown frame's delay
 * has passed, setupDMA turns it into texels and uploads them. m_start, m_size and m_cursor
 * describe the bytes now readable: either the whole animation, or the chunk buffer holding one
 * frame header or body.
 */
#include "dslib/gfx/FLCPlayer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstring>

#include "dslib/core/ByteReader.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/core/Memory.h"
#include "dslib/core/file/File.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/StateCache.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/resource/ResourceManager.h"
#include "dslibi/dslibi.h"
#include "sdk/os.h"

namespace {

// Pixel-type value handed to the texture manager's addGLES together with the 5551 texels that
// setupDMA builds.
constexpr uint32_t kPixelType5551 = 0x8034;
// Byte offset inside an FLC header of the 32-bit offset of the first frame; FLI frames instead
// start right after the file header.
constexpr uint32_t kFirstFrameOffset = 80;

// Little-endian read: the bytes 0x34, 0x12 give 0x1234.
uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The smallest power of two not below n, and at least 8.
uint32_t textureSide(uint32_t n)
{
    // Doubling from 8: 200 gives 256, 5 gives 8, and 256 stays 256.
    uint32_t side = 8;
    while (side < n) side <<= 1;
    return side;
}

// Reads one 32-bit and three 16-bit little-endian fields into FrameHeader's members in their
// order; every caller first makes sure that a whole frame header is present.
FLCPlayer::FrameHeader frameHeaderAt(const uint8_t* p)
{
    return FLCPlayer::FrameHeader{le32(p), le16(p + 4), le16(p + 6), le16(p + 8)};
}

// Writes of the decoders: anything outside the picture is dropped.
class Picture {
public:
    // Wraps the caller's index picture without owning it; width and height bound every write.
    Picture(uint8_t* pixels, int width, int height) : m_pixels(pixels), m_width(width), m_height(height) {}
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Coordinates are 64-bit so that a decoder's running x plus skips and counts cannot wrap
    // before the bounds test; x equal to the width is dropped.
    void put(int64_t x, int64_t y, uint8_t value)
    {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height) m_pixels[y * m_width + x] = value;
    }

private:
    uint8_t* m_pixels;
    int m_width;
    int m_height;
};

}  // namespace

// Only the layer number is kept; the screen argument is not used.
FLCPlayer::FLCPlayer(unsigned layer, dslib::Screen*) : m_layer(layer) {}

// Pixels and chunk buffer are released before the source, so nothing is left pointing into them.
FLCPlayer::~FLCPlayer()
{
    freePixels();
    freeChunkBuffer();
    m_resource.reset();
    if (m_file) m_file->close();
    m_file = dslib::Ref<dslib::File>();
}

dslib::BGSpec FLCPlayer::getFLCSpec(dslib::ScreenChoice screen)
{
    dslib::BGSpec spec(screen, dslib::BGSpec::PRESET_BITMAP);
    spec.screenSize(256, 192).bpp(16);
    return spec;
}

// If the readable bytes were the chunk buffer, they are forgotten too, which leaves hasSource()
// false rather than pointing into freed memory.
void FLCPlayer::freeChunkBuffer()
{
    if (m_start == m_chunkBuffer) {
        m_start = nullptr;
        m_size = 0;
    }
    dslib::Memory::free(m_chunkBuffer);
    m_chunkBuffer = nullptr;
    m_chunkBufferSize = 0;
}

// The -1 sizes match no picture, so the next openFLCInternal always allocates a new block.
void FLCPlayer::freePixels()
{
    dslib::Memory::free(m_pixels);
    m_pixels = nullptr;
    m_bufferWidth = -1;
    m_bufferHeight = -1;
}

// The texels follow the index picture, m_textureOffset bytes into the same block.
uint16_t* FLCPlayer::texture()
{
    return m_pixels ? reinterpret_cast<uint16_t*>(m_pixels + m_textureOffset) : nullptr;
}

const uint16_t* FLCPlayer::getTexture() const
{
    return m_pixels ? reinterpret_cast<const uint16_t*>(m_pixels + m_textureOffset) : nullptr;
}

// The pixel block is kept, so the last decoded picture stays available while update() stops
// decoding.
void FLCPlayer::dropSource()
{
    if (m_file) m_file->close();
    m_file = dslib::Ref<dslib::File>();
    m_resource.reset();
    m_start = nullptr;
    m_size = 0;
    m_cursor = 0;
}

bool FLCPlayer::hasSource() const
{
    return m_start != nullptr;
}

// Looks the path up through the file manager; an uncompressed file is then streamed, and
// openFLCInternal checks every frame of it from the file before playback starts.
bool FLCPlayer::openFLC(const std::string& path, unsigned char loopStart)
{
    m_resource.reset();
    if (m_file) m_file->close();
    const dslib::FileMan* files = theDSLib.m_pFileMan;
    m_file = files ? files->get(path) : dslib::Ref<dslib::File>();
    // Whatever the previous animation played from is not read again.
    m_start = nullptr;
    m_size = 0;
    // The report tells a file that was not found apart from one that exists but cannot be opened.
    if (!m_file || !m_file->open("")) {
        OSi_Printf("FLCPlayer: %s is missing\n", path.c_str());
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, path.c_str(),
                                 m_file ? "damaged: cannot be opened or unpacked" : "not found");
        dropSource();
        return false;
    }
    // Compressed files are not streamed: the whole animation comes from the resource manager, and
    // the resource form then plays it from memory because m_file is null.
    if ((m_file->getTypeFlags() & dslib::File::TYPE_COMPRESSED) != 0) {
        m_file->close();
        m_file = dslib::Ref<dslib::File>();
        dslib::ResourceManager* resources = theDSLib.m_pResourceManager;
        const dslib::ResourceRef<dslib::BinaryResourceData, 0> resource(
            resources ? resources->getNonSafe(path) : dslib::ResourceRef<dslib::ResourceData, 0>());
        return openFLC(resource, loopStart);
    }
    // Reads the file header from offset 0; a short read leaves m_size too small and
    // openFLCInternal rejects it.
    loadChunkAndResetPointer(kFileHeaderSize, 0);
    if (!openFLCInternal(m_start, m_size, loopStart)) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, path.c_str(), "damaged: not a readable FLC animation");
        dropSource();
        return false;
    }
    return true;
}

// Playback reads straight from the resource's data, which is held through m_resource until the
// next open or destruction.
bool FLCPlayer::openFLC(const dslib::ResourceRef<dslib::BinaryResourceData, 0>& resource, unsigned char loopStart)
{
    // No streaming here, so the chunk buffer is not needed.
    freeChunkBuffer();
    if (m_file) m_file->close();
    m_file = dslib::Ref<dslib::File>();
    m_resource = resource;
    const dslib::BinaryResourceData* data = m_resource.getData();
    if (data == nullptr || !openFLCInternal(data->data(), data->size(), loopStart)) {
        if (data == nullptr) OSi_Printf("FLCPlayer: the animation resource is missing\n");
        dropSource();
        return false;
    }
    return true;
}

// The caller's bytes are read in place for the whole of playback: m_start points at them.
bool FLCPlayer::openFLC(const unsigned char* data, unsigned size, unsigned char loopStart)
{
    freeChunkBuffer();
    if (m_file) m_file->close();
    m_file = dslib::Ref<dslib::File>();
    m_resource.reset();
    if (!openFLCInternal(data, size, loopStart)) {
        dropSource();
        return false;
    }
    return true;
}

// Walks the chain of chunk sizes inside one frame body. Each chunk must cover at least its own
// header and fit in what is left. With a 100-byte body and chunks of 60 and 50 bytes, the second
// fails because only 40 bytes remain. Since pos never passes size, size - pos cannot wrap. Bytes
// after the last chunk are allowed.
bool FLCPlayer::checkChunks(const uint8_t* body, uint32_t size, uint16_t chunks)
{
    uint32_t pos = 0;
    for (unsigned i = 0; i < chunks; ++i) {
        if (size - pos < kChunkHeaderSize) {
            OSi_Printf("FLCPlayer: chunk %u of %u starts past its frame\n", i, unsigned(chunks));
            return false;
        }
        const uint32_t chunkSize = le32(body + pos);
        if (chunkSize < kChunkHeaderSize || chunkSize > size - pos) {
            OSi_Printf("FLCPlayer: chunk %u claims %u bytes where its frame has %u left\n", i, chunkSize, size - pos);
            return false;
        }
        pos += chunkSize;
    }
    return true;
}

// Reads every frame header and body from the file through the chunk buffer. The buffer is left
// holding the last body, which is why openFLCInternal reloads the first frame header afterwards.
bool FLCPlayer::checkStreamedFrames(uint32_t first, uint16_t frameCount)
{
    const uint64_t length = m_file->getLength();
    // File positions are signed 32-bit.
    if (length > 0x7FFFFFFFu) return false;
    uint64_t pos = first;
    for (unsigned i = 0; i < frameCount; ++i) {
        if (pos + kFrameHeaderSize > length) {
            OSi_Printf("FLCPlayer: frame %u starts past the end of the file\n", i);
            return false;
        }
        loadChunkAndResetPointer(kFrameHeaderSize, int64_t(pos));
        // A short read means the file ends inside this header.
        if (m_size != kFrameHeaderSize) return false;
        const FrameHeader header = frameHeaderAt(m_start);
        if (header.size < kFrameHeaderSize || pos + header.size > length) {
            OSi_Printf("FLCPlayer: frame %u of %u bytes leaves the file\n", i, header.size);
            return false;
        }
        // One frame at a time through the chunk buffer, as playing reads it.
        const uint32_t body = header.size - kFrameHeaderSize;
        loadChunkAndResetPointer(body, -1);
        if (m_size != body || !checkChunks(m_start, body, header.chunks)) return false;
        pos += header.size;
    }
    return true;
}

// All of the file header and frame checks run before m_frameCount, the picture or the playback
// position change. A failure returns false, and each caller then drops the source.
bool FLCPlayer::openFLCInternal(const uint8_t* data, uint32_t size, unsigned char loopStart)
{
    const bool streaming = m_file.get() != nullptr;
    if (data == nullptr || size < kFileHeaderSize) {
        OSi_Printf("FLCPlayer: an animation of %u bytes is shorter than its header, treated as missing\n", size);
        return false;
    }
    const uint16_t magic = le16(data + 4);
    if (magic != kMagicFLC && magic != kMagicFLI) {
        OSi_Printf("FLCPlayer: not an animation (magic 0x%04X)\n", unsigned(magic));
        return false;
    }
    // An FLC names where its first frame starts; for an FLI it is right after the header.
    const uint32_t first = magic == kMagicFLC ? le32(data + kFirstFrameOffset) : kFileHeaderSize;
    const uint16_t frameCount = le16(data + 6);
    const uint16_t width = le16(data + 8);
    const uint16_t height = le16(data + 10);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        OSi_Printf("FLCPlayer: a picture of %u x %u cannot be shown, treated as missing\n", unsigned(width),
                   unsigned(height));
        return false;
    }
    if (streaming) {
        // The header read is all the chunk buffer holds: the frames are checked from the file.
        if (!checkStreamedFrames(first, frameCount)) {
            OSi_Printf("FLCPlayer: a damaged animation, treated as missing\n");
            return false;
        }
    } else {
        // pos is 64-bit so that pos plus a frame's 32-bit size cannot wrap past the size test.
        uint64_t pos = first;
        for (unsigned i = 0; i < frameCount; ++i) {
            if (pos + kFrameHeaderSize > size) {
                OSi_Printf("FLCPlayer: frame %u starts past the end of the data, treated as missing\n", i);
                return false;
            }
            const FrameHeader header = frameHeaderAt(data + pos);
            if (header.size < kFrameHeaderSize || pos + header.size > size ||
                !checkChunks(data + pos + kFrameHeaderSize, header.size - kFrameHeaderSize, header.chunks)) {
                OSi_Printf("FLCPlayer: frame %u is damaged, treated as missing\n", i);
                return false;
            }
            pos += header.size;
        }
    }

    m_frameCount = frameCount;
    m_width = width;
    m_height = height;
    // The picture block is kept when the size is unchanged. For 201 x 150 the texture is 256 x
    // 256, the offset is 30150 rounded up to 30152, and 30152 + 131072 = 161224 bytes are
    // allocated.
    if (m_pixels == nullptr || int32_t(width) != m_bufferWidth || int32_t(height) != m_bufferHeight) {
        freePixels();
        m_textureWidth = textureSide(width);
        m_textureHeight = textureSide(height);
        // The texture starts on a 4-byte boundary so that its texels are aligned.
        m_textureOffset = (uint32_t(width) * height + 3u) & ~3u;
        const uint32_t bytes = m_textureOffset + m_textureWidth * m_textureHeight * 2;
        m_pixels = static_cast<uint8_t*>(dslib::Memory::alloc(bytes, 32));
        // On failure m_pixels stays null, so update() and isAnimPlaying() do nothing.
        if (m_pixels == nullptr) return false;
        // Zeroing leaves index 0 in the picture and zero texels in the texture's padding beyond
        // width and height.
        std::memset(m_pixels, 0, bytes);
        m_bufferWidth = width;
        m_bufferHeight = height;
    }

    // Streaming loads the first frame header into the chunk buffer; in memory the cursor just
    // moves to it.
    if (streaming) {
        loadChunkAndResetPointer(kFrameHeaderSize, first);
    } else {
        m_start = data;
        m_size = size;
        m_cursor = first;
    }
    m_frame = 0;
    // The loop offset stays -1 until decodeFrame reaches the loop start frame, and update() does
    // not wrap before then.
    m_loopOffset = -1;
    m_loopStart = loopStart;
    m_looping = loopStart != kNoLoop ? 1 : 0;
    // A zero delay lets the first decoded frame show on the very next update().
    m_lastShown = OS_GetTick();
    m_currentDelay = 0;
    m_frameDecoded = 0;
    return true;
}

// A negative offset reads on from the current file position. The buffer only grows, and a failed
// allocation leaves it null with m_size 0. m_size is what was actually read, so callers compare it
// with the size they asked for. Without an open file nothing changes.
void FLCPlayer::loadChunkAndResetPointer(uint32_t size, int64_t offset)
{
    if (!m_file || !m_file->isOpen()) return;
    if (offset >= 0) m_file->setPosition(int(offset), dslib::File::Start);
    if (m_chunkBuffer == nullptr || m_chunkBufferSize < size) {
        freeChunkBuffer();
        m_chunkBuffer = static_cast<uint8_t*>(dslib::Memory::alloc(size, 32));
        m_chunkBufferSize = m_chunkBuffer ? size : 0;
    }
    m_start = m_chunkBuffer;
    m_size = m_chunkBuffer ? m_file->readRaw(m_chunkBuffer, size) : 0;
    m_cursor = 0;
}

void FLCPlayer::update()
{
    if (m_pixels == nullptr) return;
    // Wraps only once every frame is decoded, looping is on, the loop start frame has been met
    // once, and a source is still held.
    if (m_frame >= m_frameCount && m_looping != 0 && m_loopOffset >= 0 && hasSource()) {
        if (m_file) {
            loadChunkAndResetPointer(kFrameHeaderSize, m_loopOffset);
        } else {
            m_cursor = uint32_t(m_loopOffset);
        }
        m_frame = m_loopStart;
    }
    // Decodes one frame ahead; that frame waits in the picture until the delay of the frame now
    // shown has passed.
    if (m_frameDecoded == 0) {
        if (m_frame >= m_frameCount || !hasSource()) return;
        decodeFrame();
    }
    if (m_frameDecoded != 0) {
        const uint64_t now = OS_GetTick();
        // The unsigned tick difference stays right across a wrap of the tick counter.
        if (now - m_lastShown >= m_currentDelay) {
            m_lastShown = now;
            // The delay read with the frame shown now becomes the wait before the following frame:
            // a frame of 100 ms is shown for at least 100 ms of ticks.
            m_currentDelay = m_nextDelay;
            m_frameDecoded = 0;
            setupDMA();
        }
    }
}

void FLCPlayer::decodeFrame()
{
    // The cursor must leave room for a whole frame header; a source that fails this is dropped and
    // playback ends.
    if (m_size < kFrameHeaderSize || m_size - kFrameHeaderSize < m_cursor) {
        OSi_Printf("FLCPlayer: frame %u could not be read\n", m_frame);
        dropSource();
        return;
    }
    const uint32_t frameStart = m_cursor;
    m_frameHeader = frameHeaderAt(m_start + frameStart);
    // Checked at opening; a streamed file may have changed since.
    if (m_frameHeader.size < kFrameHeaderSize || (m_file.get() == nullptr && m_frameHeader.size > m_size - frameStart)) {
        OSi_Printf("FLCPlayer: frame %u is damaged, playback ends\n", m_frame);
        dropSource();
        return;
    }
    m_nextDelay = OS_MilliSecondsToTicks(m_frameHeader.delay);
    const bool streaming = m_file.get() != nullptr;
    // A streamed frame header was just read, so its start is the file position minus one header.
    if (m_loopStart != kNoLoop && m_frame == m_loopStart) {
        m_loopOffset = streaming ? int32_t(m_file->getPosition() - int(kFrameHeaderSize)) : int32_t(frameStart);
    }
    const uint8_t* body;
    uint32_t bodySize = m_frameHeader.size - kFrameHeaderSize;
    if (streaming) {
        loadChunkAndResetPointer(bodySize, -1);
        // A file that changed since it was opened may come up short.
        if (m_size != bodySize || !checkChunks(m_start, bodySize, m_frameHeader.chunks)) {
            OSi_Printf("FLCPlayer: frame %u is damaged, playback ends\n", m_frame);
            dropSource();
            return;
        }
        body = m_start;
    } else {
        body = m_start + frameStart + kFrameHeaderSize;
    }

    // Chunk sizes are trusted here because checkChunks has passed them, at opening for memory or
    // just above for a stream.
    uint32_t pos = 0;
    for (unsigned i = 0; i < m_frameHeader.chunks; ++i) {
        m_chunkHeader = ChunkHeader{le32(body + pos), le16(body + pos + 4)};
        decodeChunk(m_chunkHeader.type, body + pos + kChunkHeaderSize, m_chunkHeader.size - kChunkHeaderSize);
        pos += m_chunkHeader.size;
    }
    // In memory the cursor moves past this frame; a stream instead preloads the next frame header,
    // so the file stays one header ahead.
    if (!streaming) m_cursor = frameStart + m_frameHeader.size;
    m_frameDecoded = 1;
    ++m_frame;
    if (streaming && m_frame < m_frameCount) loadChunkAndResetPointer(kFrameHeaderSize, -1);
}

// Unknown chunk types are skipped without error.
void FLCPlayer::decodeChunk(uint16_t type, const uint8_t* payload, uint32_t size)
{
    switch (type) {
    case CHUNK_COLOUR_256:
    case CHUNK_COLOUR_64: decodeColour(payload, size); break;
    case CHUNK_DELTA_WORD: decodeWordDelta(payload, size); break;
    case CHUNK_DELTA_BYTE: decodeByteDelta(payload, size); break;
    // Sets every index to 0; the colour this gives depends on palette entry 0.
    case CHUNK_BLACK: std::memset(m_pixels, 0, size_t(m_width) * m_height); break;
    case CHUNK_BYTE_RUN: decodeByteRun(payload, size); break;
    case CHUNK_COPY: decodeCopy(payload, size); break;
    default: break;
    }
}

// Each packet skips some palette entries and then sets count RGB triples. Skip 2 and count 3 set
// entries 2 to 4, and a following skip of 1 starts at 6. Entries past 255 are read but not stored.
// Truncated data stops wherever it runs out, and what was set stays.
void FLCPlayer::decodeColour(const uint8_t* payload, uint32_t size)
{
    dslib::ByteReader in(payload, size);
    uint16_t packets = 0;
    if (!in.u16(packets)) return;
    unsigned index = 0;
    for (unsigned p = 0; p < packets; ++p) {
        uint8_t skip = 0, count = 0;
        if (!in.u8(skip) || !in.u8(count)) return;
        index += skip;
        unsigned n = count;
        if (count == 0) {
            // A whole palette starts at colour 0 whatever the skip says.
            n = 256;
            index = 0;
        }
        for (unsigned i = 0; i < n; ++i) {
            const uint8_t* rgb = in.take(3);
            if (rgb == nullptr) return;
            // Both colour chunks keep their bytes as they stand, 64-level ones too.
            if (index < 256) m_palette[index] = Colour{rgb[0], rgb[1], rgb[2]};
            ++index;
        }
    }
}

// Only words below 0x4000 hold a packet count and use up one of the line count. A 0xC000 word
// skips lines: 0xFFFE is -2 as int16, so y grows by 2. A 0x8000 or 0x4000 word writes its low byte
// in the last column of the current line. Neither of these ends the line.
void FLCPlayer::decodeWordDelta(const uint8_t* payload, uint32_t size)
{
    Picture picture(m_pixels, m_width, m_height);
    dslib::ByteReader in(payload, size);
    uint16_t lines = 0;
    if (!in.u16(lines)) return;
    int64_t y = 0;
    while (lines > 0) {
        uint16_t word = 0;
        if (!in.u16(word)) return;
        switch (word & 0xC000) {
        case 0xC000:
            y += -int64_t(int16_t(word));
            continue;
        case 0x8000:
        case 0x4000:
            picture.put(picture.width() - 1, y, uint8_t(word));
            continue;
        default:
            break;
        }
        int64_t x = 0;
        for (unsigned p = 0; p < word; ++p) {
            uint8_t skip = 0, countByte = 0;
            if (!in.u8(skip) || !in.u8(countByte)) return;
            x += skip;
            const int count = int8_t(countByte);
            // A positive count copies that many pixel pairs; a negative one repeats a single pair
            // -count times.
            if (count > 0) {
                const uint8_t* pairs = in.take(uint32_t(count) * 2);
                if (pairs == nullptr) return;
                for (int i = 0; i < count * 2; ++i) picture.put(x + i, y, pairs[i]);
                x += count * 2;
            } else if (count < 0) {
                const uint8_t* pair = in.take(2);
                if (pair == nullptr) return;
                for (int i = 0; i < -count; ++i) {
                    picture.put(x + 2 * i, y, pair[0]);
                    picture.put(x + 2 * i + 1, y, pair[1]);
                }
                x += -count * 2;
            }
        }
        ++y;
        --lines;
    }
}

// Starts at line first and works through lines in order. A positive size copies bytes; zero or a
// negative size repeats one byte -size times, so zero still reads a value byte but writes nothing.
void FLCPlayer::decodeByteDelta(const uint8_t* payload, uint32_t size)
{
    Picture picture(m_pixels, m_width, m_height);
    dslib::ByteReader in(payload, size);
    uint16_t first = 0, lines = 0;
    if (!in.u16(first) || !in.u16(lines)) return;
    for (unsigned line = 0; line < lines; ++line) {
        const int64_t y = int64_t(first) + line;
        uint8_t packets = 0;
        if (!in.u8(packets)) return;
        int64_t x = 0;
        for (unsigned p = 0; p < packets; ++p) {
            uint8_t skip = 0, sizeByte = 0;
            if (!in.u8(skip) || !in.u8(sizeByte)) return;
            x += skip;
            const int count = int8_t(sizeByte);
            if (count > 0) {
                const uint8_t* bytes = in.take(uint32_t(count));
                if (bytes == nullptr) return;
                for (int i = 0; i < count; ++i) picture.put(x + i, y, bytes[i]);
                x += count;
            } else {
                uint8_t value = 0;
                if (!in.u8(value)) return;
                for (int i = 0; i < -count; ++i) picture.put(x + i, y, value);
                x += -count;
            }
        }
    }
}

// Each line starts with a byte that is read and not used. A positive count repeats one value, and
// a negative count copies literal bytes. A zero count reads on without moving x.
void FLCPlayer::decodeByteRun(const uint8_t* payload, uint32_t size)
{
    Picture picture(m_pixels, m_width, m_height);
    dslib::ByteReader in(payload, size);
    for (int y = 0; y < m_height; ++y) {
        uint8_t ignored = 0;
        if (!in.u8(ignored)) return;
        int x = 0;
        while (x < m_width) {
            uint8_t countByte = 0;
            if (!in.u8(countByte)) return;
            const int count = int8_t(countByte);
            if (count > 0) {
                uint8_t value = 0;
                if (!in.u8(value)) return;
                for (int i = 0; i < count; ++i) picture.put(x + i, y, value);
                x += count;
            } else if (count < 0) {
                const uint8_t* bytes = in.take(uint32_t(-count));
                if (bytes == nullptr) return;
                for (int i = 0; i < -count; ++i) picture.put(x + i, y, bytes[i]);
                x += -count;
            }
        }
    }
}

// Copying stops at the picture size; a shorter payload leaves the rest of the picture as it was.
void FLCPlayer::decodeCopy(const uint8_t* payload, uint32_t size)
{
    std::memcpy(m_pixels, payload, std::min<size_t>(size, size_t(m_width) * m_height));
}

// Playing lasts while frames remain or one waits to be shown, and then for the last shown frame's
// delay.
bool FLCPlayer::isAnimPlaying() const
{
    if (m_pixels == nullptr) return false;
    if ((m_frame < m_frameCount && hasSource()) || m_frameDecoded != 0) return true;
    return OS_GetTick() - m_lastShown <= m_currentDelay;
}

// kNoLoop keeps the previous start frame; a new start takes effect only once decodeFrame reaches
// that frame and records its offset.
void FLCPlayer::setLooping(bool loop, unsigned char loopStart)
{
    m_looping = loop ? 1 : 0;
    if (loopStart != kNoLoop) m_loopStart = loopStart;
}

// Rows are flipped: with height 150, picture row 0 becomes texture row 149. Each colour keeps the
// top 5 bits of red, green and blue and sets the low bit: (255, 128, 0) gives (31 << 11) | (16 <<
// 6) | 1 = 64513. The texture's row stride is m_textureWidth, and the padding columns stay zero.
void FLCPlayer::setupDMA()
{
    uint16_t* texels = texture();
    if (texels == nullptr) return;
    for (uint32_t r = 0; r < m_height; ++r) {
        const uint8_t* row = m_pixels + size_t(r) * m_width;
        uint16_t* out = texels + size_t(m_height - 1 - r) * m_textureWidth;
        for (uint32_t c = 0; c < m_width; ++c) {
            const Colour& colour = m_palette[row[c]];
            out[c] = uint16_t(((colour.r >> 3) << 11) | ((colour.g >> 3) << 6) | ((colour.b >> 3) << 1) | 1);
        }
    }

    dslib::BGManager* manager = theDSLib.m_pBGManager;
    dslib::TextureVramManager* textures = theDSLib.m_pTextureVramManager;
    dslib::LayerEntry* entry = manager ? manager->getEntry(m_layer) : nullptr;
    // Without its layer the texture would belong to nobody.
    if (entry == nullptr || textures == nullptr) return;
    const uint32_t key = entry->layer.getTextureKey();
    const uint32_t id = entry->layer.getTextureID();
    // The cache counts this as a use, and the texture is refreshed behind its back.
    if (id != 0 && textures->textureLoadedGLES(key) == id) {
        statecache_glEnable(GL_TEXTURE_2D);
        statecache_glBindTexture(GL_TEXTURE_2D, id);
        dslib::gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(m_textureWidth), GLsizei(m_textureHeight), 0, GL_RGBA,
                              GL_UNSIGNED_SHORT_5_5_5_1, texels);
        return;
    }
    // A key the layer no longer holds would hand back the old texture without uploading this one.
    textures->removeGLES(key, true);
    const uint32_t created = textures->addGLES(key, texels, m_textureWidth * m_textureHeight * 2, "BGLayerTex",
                                               kPixelType5551, m_textureWidth, m_textureHeight, false);
    // The layer learns the new texture id, the texture's power-of-two size and the picture's own
    // size.
    manager->setLayerTextureID(m_layer, created, m_textureWidth, m_textureHeight, m_width, m_height);
}
