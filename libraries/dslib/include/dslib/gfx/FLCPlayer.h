// The FLC animation player: plays an FLI/FLC animation into one background layer. Frames are decoded
// into an 8-bit indexed picture, converted through the 256-colour palette into a 16-bit texture and
// shown as the layer's texture, each for the delay its file gives it. The file can be streamed a
// frame at a time or played from memory, and playback can loop back to a chosen frame.
//
// The file is outside data: its header, the chain of frames and each frame's chunks are checked
// against the bytes there are before anything is decoded, and packet data is decoded only inside its
// chunk and the picture. A damaged file is treated as missing, with a debug line.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/core/Ref.h"
#include "dslib/gfx/BGSpec.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {
class File;
class Screen;
}  // namespace dslib

// It lives outside the engine's namespace, as the engine has always named it.
class FLCPlayer {
public:
    static constexpr unsigned kFileHeaderSize = 128;
    static constexpr unsigned kFrameHeaderSize = 16;
    static constexpr unsigned kChunkHeaderSize = 6;
    static constexpr uint16_t kMagicFLI = 0xAF11;
    static constexpr uint16_t kMagicFLC = 0xAF12;
    static constexpr unsigned char kNoLoop = 255;
    // The largest picture side accepted: the layer shows a 256 by 192 screen, and the texture doubles
    // a side at most.
    static constexpr unsigned kMaxSide = 1024;

    enum ChunkType : uint16_t {
        CHUNK_COLOUR_256 = 4,
        CHUNK_DELTA_WORD = 7,
        CHUNK_COLOUR_64 = 11,
        CHUNK_DELTA_BYTE = 12,
        CHUNK_BLACK = 13,
        CHUNK_BYTE_RUN = 15,
        CHUNK_COPY = 16,
    };

    struct FrameHeader {
        uint32_t size;  // the whole frame, this header included
        uint16_t type;  // not read
        uint16_t chunks;
        uint16_t delay;  // milliseconds
    };
    struct ChunkHeader {
        uint32_t size;  // the whole chunk, this header included
        uint16_t type;
    };
    struct Colour {
        uint8_t r, g, b;
    };

    // The screen root has no further effect.
    FLCPlayer(unsigned layer, dslib::Screen* screen);
    // The layer keeps its texture.
    ~FLCPlayer();
    FLCPlayer(const FLCPlayer&) = delete;
    FLCPlayer& operator=(const FLCPlayer&) = delete;

    // The BGSpec of an animation layer: a bitmap of 256 by 192, 16 bits per pixel.
    static dslib::BGSpec getFLCSpec(dslib::ScreenChoice screen);

    // Streams the file (or, for a compressed file, loads it whole as a resource first).
    bool openFLC(const std::string& path, unsigned char loopStart);
    // Takes and loads the resource and plays it from memory.
    bool openFLC(const dslib::ResourceRef<dslib::BinaryResourceData, 0>& resource, unsigned char loopStart);
    // Plays size bytes from memory; the caller keeps them alive while they play.
    bool openFLC(const unsigned char* data, unsigned size, unsigned char loopStart);

    // Decodes the next frame when none waits and shows a waiting frame once its time has come.
    void update();
    // True while frames remain or a decoded frame waits, and after the last one until its delay has
    // passed.
    bool isAnimPlaying() const;
    // Loop start 255 keeps the one set before.
    void setLooping(bool loop, unsigned char loopStart);
    // Converts the picture into the texture and shows it in the layer.
    void setupDMA();

    unsigned getLayer() const { return m_layer; }
    unsigned getFrame() const { return m_frame; }
    unsigned getFrameCount() const { return m_frameCount; }
    unsigned getWidth() const { return m_width; }
    unsigned getHeight() const { return m_height; }
    unsigned getTextureWidth() const { return m_textureWidth; }
    unsigned getTextureHeight() const { return m_textureHeight; }
    const uint8_t* getPicture() const { return m_pixels; }
    // textureWidth x textureHeight texels, the first row shown at the bottom.
    const uint16_t* getTexture() const;
    const Colour& getColour(unsigned index) const { return m_palette[index & 0xFF]; }
    uint64_t getCurrentDelay() const { return m_currentDelay; }
    uint64_t getNextDelay() const { return m_nextDelay; }
    uint64_t getLastShown() const { return m_lastShown; }
    bool isFrameDecoded() const { return m_frameDecoded != 0; }
    bool isStreaming() const { return m_file.get() != nullptr; }
    int getLoopOffset() const { return m_loopOffset; }
    bool isLooping() const { return m_looping != 0; }
    unsigned char getLoopStart() const { return m_loopStart; }

    // Whether the chunks of a frame (its bytes after the frame header) lie inside it; a debug line
    // names what does not.
    static bool checkChunks(const uint8_t* body, uint32_t size, uint16_t chunks);

private:
    // Reads the file header at data and, in memory, checks every frame and chunk; commits only a good
    // file.
    bool openFLCInternal(const uint8_t* data, uint32_t size, unsigned char loopStart);
    // Streaming only: size bytes from offset (or from where the file stands when negative) into the
    // chunk buffer, which becomes the data being read.
    void loadChunkAndResetPointer(uint32_t size, int64_t offset);
    // Streaming only: every frame header lies in the file and holds its own header.
    bool checkStreamedFrames(uint32_t first, uint16_t frameCount);
    // Drops the data being read, so nothing more is decoded: a failed open, a damaged frame.
    void dropSource();
    bool hasSource() const;
    void decodeFrame();
    void decodeChunk(uint16_t type, const uint8_t* payload, uint32_t size);
    void decodeColour(const uint8_t* payload, uint32_t size);
    void decodeWordDelta(const uint8_t* payload, uint32_t size);
    void decodeByteDelta(const uint8_t* payload, uint32_t size);
    void decodeByteRun(const uint8_t* payload, uint32_t size);
    void decodeCopy(const uint8_t* payload, uint32_t size);
    void freeChunkBuffer();
    void freePixels();
    uint16_t* texture();

    uint32_t m_layer;
    uint32_t m_frame = 0;
    uint16_t m_frameCount = 0;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    FrameHeader m_frameHeader{};
    ChunkHeader m_chunkHeader{};
    Colour m_palette[256] = {};
    // The picture (width x height bytes, top row first), then the texture area at m_textureOffset.
    uint8_t* m_pixels = nullptr;
    uint32_t m_textureOffset = 0;
    uint32_t m_textureHeight = 0;
    uint32_t m_textureWidth = 0;
    int32_t m_bufferHeight = -1;
    int32_t m_bufferWidth = -1;
    uint64_t m_lastShown = 0;
    uint64_t m_currentDelay = 0;
    uint64_t m_nextDelay = 0;
    dslib::ResourceRef<dslib::BinaryResourceData, 1> m_resource;
    dslib::Ref<dslib::File> m_file;
    uint8_t m_frameDecoded = 0;
    uint32_t m_chunkBufferSize = 0;
    uint8_t* m_chunkBuffer = nullptr;
    // The data being read: the file in memory, or the chunk buffer; size bytes of it are there.
    const uint8_t* m_start = nullptr;
    uint32_t m_size = 0;
    uint32_t m_cursor = 0;
    int32_t m_loopOffset = -1;
    uint8_t m_looping = 0;
    uint8_t m_loopStart = kNoLoop;
};
