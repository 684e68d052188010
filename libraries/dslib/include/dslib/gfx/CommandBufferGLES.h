// The GL draw batcher: every draw of a frame is queued here as an entry over interleaved vertices and
// issued when the frame ends, with the mergeable quads of one texture drawn together.
#pragma once

#include "dslib/core/math/Vector.h"

#include <cstdint>

namespace dslib {

class CommandBufferGLES {
public:
    static constexpr uint32_t kEntryCount = 256;
    static constexpr uint32_t kVertexCount = 1024;
    static constexpr uint32_t kQuadCount = 64;
    static constexpr uint32_t kQuadIndexCount = kQuadCount * 6;
    static constexpr uint32_t kMatrixCount = 64;
    // Room for the vertices and indices of consecutive draws joined into one (see flush).
    static constexpr uint32_t kJoinVertexCount = kVertexCount;
    static constexpr uint32_t kJoinIndexCount = 3 * kVertexCount;

    enum Flags : uint16_t {
        FLAG_TEXTURED = 0x01,
        FLAG_COLOURED = 0x02,
        FLAG_BLEND_MASK = 0x0C,
        FLAG_BLEND_ALPHA = 0x04,        // (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)
        FLAG_BLEND_PREMULTIPLIED = 0x08,  // (GL_ONE, GL_ONE_MINUS_SRC_ALPHA)
        FLAG_PRIMITIVE_MASK = 0x30,
        FLAG_TRIANGLE_STRIP = 0x10,
        FLAG_LINES = 0x20,
        FLAG_MERGEABLE = 0x40,          // four vertices drawn with the static quad's six indices
    };

    // 24 bytes, handed to GL as one interleaved client array.
    struct Vertex {
        float x;
        float y;
        float depth;  // written by the drawing code; not passed to GL
        float u;
        float v;
        uint8_t r, g, b, a;
    };
    static_assert(sizeof(Vertex) == 24, "the vertex layout is the GL stride");

    struct CommandEntry {
        Vertex* vertices;
        const uint16_t* indices;  // null: the static quad indices
        uint32_t texture;
        uint16_t indexCount;      // 0: draws nothing (also once merged into another entry)
        uint16_t flags;
    };

    struct Matrix {
        int32_t m[4][4];
    };

    CommandBufferGLES();
    ~CommandBufferGLES();
    CommandBufferGLES(const CommandBufferGLES&) = delete;
    CommandBufferGLES& operator=(const CommandBufferGLES&) = delete;

    // Starts a frame: counters to 0, pending GL errors drained, the draw counters cleared.
    void beginCommandBuffer();
    // Issues the frame's draws that are still pending.
    void endCommandBuffer();

    // The next entry of the ring, zeroed. When the ring is full within a frame, the pending entries
    // are drawn first, so no queued draw is lost.
    CommandEntry* allocCommandEntry();
    // n consecutive vertices. A run that would pass the end of the ring draws the pending entries
    // first and restarts at vertex 0, so no waiting entry's vertices are overwritten. n is at most
    // kVertexCount - 1.
    Vertex* allocVertices(uint32_t n);
    // The next of the 64 matrices, as a ring; the argument is not written.
    Matrix* allocMatrix(uint16_t* unused);

    const uint16_t* getStaticQuadIndices() const { return m_quadIndices; }
    static const basic_uVector<int>* getStaticQuadVertsFx32();

    void setGlobalModelviewTranslate(int32_t x, int32_t y, int32_t z);
    const int32_t* getGlobalModelviewTranslate() const { return m_modelviewTranslate; }
    void setGlobalTextureTranslate(int32_t x, int32_t y, int32_t z);
    const int32_t* getGlobalTextureTranslate() const { return m_textureTranslate; }

    // Counts beginCommandBuffer calls: drawing code that points entries at its own memory learns
    // from it whether entries it queued earlier are still waiting to be drawn.
    uint32_t getFrameSerial() const { return m_frameSerial; }

    // Read access for tests and tools.
    uint32_t getEntryCount() const { return m_entryCount; }
    uint32_t getVertexCount() const { return m_vertexCount; }
    const CommandEntry* getEntries() const { return m_entries; }
    const Vertex* getVertices() const { return m_vertices; }

    // Expands a 5-bit channel to 8 bits the way every drawing path does: (c << 3) | (c >> 2).
    static uint8_t expand5(uint32_t c5) { return static_cast<uint8_t>(((c5 & 31) << 3) | ((c5 & 31) >> 2)); }

private:
    // Draws the pending entries before `end` and marks them issued.
    void flush(uint32_t end);
    // Gathers the later mergeable quads (before `end`) of the head's texture into the merge list.
    void merge(uint32_t head, uint32_t end);
    // Joins the run of entries from `first` that draw like it (see flush) into one entry over the
    // join arrays; returns the entry to issue and sets `next` to the first entry after the run.
    const CommandEntry& join(uint32_t first, uint32_t end, uint32_t& next);
    void issue(const CommandEntry& entry);

    CommandEntry* m_entries;
    Vertex* m_vertices;
    uint16_t* m_quadIndices;
    uint16_t* m_mergeIndices;
    Matrix* m_matrices;
    Vertex* m_joinVertices;
    uint16_t* m_joinIndices;
    CommandEntry m_joined;
    int32_t m_modelviewTranslate[3];
    int32_t m_textureTranslate[3];
    uint32_t m_entryCount;
    uint32_t m_vertexCount;
    uint32_t m_firstPending;  // first entry not yet issued in this frame
    uint16_t m_matrixIndex;
    uint32_t m_frameSerial = 0;

    static const basic_uVector<int> s_staticVerts[4];
};

}  // namespace dslib
