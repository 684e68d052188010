#include "dslib/gfx/CommandBufferGLES.h"

#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/StateCache.h"

#include <algorithm>
#include <cstring>

namespace dslib {

namespace {

constexpr int kOne = 4096;

// Quad q of an index list: its two triangles (0, 1, 2) and (1, 3, 2) over vertices 4q .. 4q + 3.
// Entries that may be joined with the next when they draw alike: textured triangles that are not
// mergeable quads (those gather by the merge rule, which keeps its own groups).
bool joinable(const CommandBufferGLES::CommandEntry& e)
{
    using C = CommandBufferGLES;
    return e.indexCount != 0 && e.vertices != nullptr && (e.flags & C::FLAG_TEXTURED) &&
           !(e.flags & (C::FLAG_MERGEABLE | C::FLAG_PRIMITIVE_MASK));
}

void writeQuadIndices(uint16_t* out, uint32_t base)
{
    out[0] = static_cast<uint16_t>(base);
    out[1] = static_cast<uint16_t>(base + 1);
    out[2] = static_cast<uint16_t>(base + 2);
    out[3] = static_cast<uint16_t>(base + 1);
    out[4] = static_cast<uint16_t>(base + 3);
    out[5] = static_cast<uint16_t>(base + 2);
}

}  // namespace

// Top-left, top-right, bottom-left, bottom-right: every quad's vertices are written in this order.
const basic_uVector<int> CommandBufferGLES::s_staticVerts[4] = {
    basic_uVector<int>(0, 0, kOne),
    basic_uVector<int>(kOne, 0, kOne),
    basic_uVector<int>(0, kOne, kOne),
    basic_uVector<int>(kOne, kOne, kOne),
};

CommandBufferGLES::CommandBufferGLES()
    : m_entries(new CommandEntry[kEntryCount]),
      m_vertices(new Vertex[kVertexCount]),
      m_quadIndices(new uint16_t[kQuadIndexCount]),
      m_mergeIndices(new uint16_t[kQuadIndexCount]),
      m_matrices(new Matrix[kMatrixCount]),
      m_joinVertices(new Vertex[kJoinVertexCount]),
      m_joinIndices(new uint16_t[kJoinIndexCount]),
      m_joined{},
      m_modelviewTranslate{0, 0, 0},
      m_textureTranslate{0, 0, 0},
      m_entryCount(0),
      m_vertexCount(0),
      m_firstPending(0),
      m_matrixIndex(0)
{
    std::memset(m_entries, 0, sizeof(CommandEntry) * kEntryCount);
    std::memset(m_vertices, 0, sizeof(Vertex) * kVertexCount);
    std::memset(m_mergeIndices, 0, sizeof(uint16_t) * kQuadIndexCount);
    std::memset(m_matrices, 0, sizeof(Matrix) * kMatrixCount);
    for (uint32_t q = 0; q < kQuadCount; ++q)
        writeQuadIndices(m_quadIndices + q * 6, q * 4);
    writeQuadIndices(m_mergeIndices, 0);
}

CommandBufferGLES::~CommandBufferGLES()
{
    delete[] m_entries;
    delete[] m_vertices;
    delete[] m_quadIndices;
    delete[] m_mergeIndices;
    delete[] m_matrices;
    delete[] m_joinVertices;
    delete[] m_joinIndices;
}

const basic_uVector<int>* CommandBufferGLES::getStaticQuadVertsFx32() { return s_staticVerts; }

void CommandBufferGLES::setGlobalModelviewTranslate(int32_t x, int32_t y, int32_t z)
{
    m_modelviewTranslate[0] = x;
    m_modelviewTranslate[1] = y;
    m_modelviewTranslate[2] = z;
}

void CommandBufferGLES::setGlobalTextureTranslate(int32_t x, int32_t y, int32_t z)
{
    m_textureTranslate[0] = x;
    m_textureTranslate[1] = y;
    m_textureTranslate[2] = z;
}

void CommandBufferGLES::beginCommandBuffer()
{
    m_matrixIndex = 0;
    m_entryCount = 0;
    m_vertexCount = 0;
    m_firstPending = 0;
    ++m_frameSerial;
    while (gl::GetError() != GL_NO_ERROR) {
    }
    gl::resetCounters();
}

CommandBufferGLES::CommandEntry* CommandBufferGLES::allocCommandEntry()
{
    if (m_entryCount >= kEntryCount) {
        // The ring restarts: what it holds is drawn now instead of being overwritten.
        flush(m_entryCount);
        m_entryCount = 0;
        m_firstPending = 0;
    }
    CommandEntry* entry = &m_entries[m_entryCount++];
    std::memset(entry, 0, sizeof(CommandEntry));
    return entry;
}

CommandBufferGLES::Vertex* CommandBufferGLES::allocVertices(uint32_t n)
{
    uint32_t start = m_vertexCount;
    if (static_cast<uint64_t>(start) + n >= kVertexCount) {
        // The waiting entries' vertices are about to be reused: draw those entries first. An entry
        // handed out before its vertices (still without them) stays pending and draws later.
        uint32_t end = m_entryCount;
        while (end > m_firstPending && m_entries[end - 1].vertices == nullptr)
            --end;
        flush(end);
        start = 0;
    }
    m_vertexCount = start + n;
    return &m_vertices[start];
}

CommandBufferGLES::Matrix* CommandBufferGLES::allocMatrix(uint16_t*)
{
    Matrix* matrix = &m_matrices[m_matrixIndex];
    m_matrixIndex = static_cast<uint16_t>((m_matrixIndex + 1) % kMatrixCount);
    return matrix;
}

void CommandBufferGLES::endCommandBuffer() { flush(m_entryCount); }

void CommandBufferGLES::flush(uint32_t end)
{
    if (m_firstPending >= end)
        return;
    gl::MatrixMode(GL_TEXTURE);
    gl::LoadIdentity();
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();

    for (uint32_t i = m_firstPending; i < end;) {
        CommandEntry& entry = m_entries[i];
        if (entry.indexCount == 0) {
            ++i;
            continue;
        }
        if (entry.flags & FLAG_MERGEABLE)
            merge(i, end);
        // Entries that follow one another with the same texture and the same drawing state are
        // one draw: the driver's cost is per draw, and drawing them in one list in their order
        // puts the same pixels on the screen as drawing them one after the other.
        uint32_t next = i + 1;
        issue(joinable(entry) ? join(i, end, next) : entry);
        i = next;
    }
    m_firstPending = end;
}

const CommandBufferGLES::CommandEntry& CommandBufferGLES::join(uint32_t first, uint32_t end, uint32_t& next)
{
    const CommandEntry& head = m_entries[first];
    next = first + 1;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    uint32_t joined = 0;
    for (uint32_t j = first; j < end; ++j) {
        const CommandEntry& e = m_entries[j];
        if (e.indexCount == 0 && j != first)
            continue;  // draws nothing: it neither joins nor parts the run
        if (!joinable(e) || e.texture != head.texture || e.flags != head.flags)
            break;
        const uint16_t* list = e.indices ? e.indices : m_quadIndices;
        const uint32_t count = e.indices ? e.indexCount : std::min<uint32_t>(e.indexCount, kQuadIndexCount);
        uint32_t used = 0;  // vertices the list reaches
        for (uint32_t k = 0; k < count; ++k)
            used = std::max<uint32_t>(used, list[k] + 1u);
        if (vertices + used > kJoinVertexCount || indices + count > kJoinIndexCount)
            break;  // the rest starts the next draw
        std::memcpy(m_joinVertices + vertices, e.vertices, used * sizeof(Vertex));
        for (uint32_t k = 0; k < count; ++k)
            m_joinIndices[indices + k] = static_cast<uint16_t>(list[k] + vertices);
        vertices += used;
        indices += count;
        ++joined;
        next = j + 1;
    }
    if (joined < 2) {
        next = first + 1;
        return head;
    }
    m_joined = head;
    m_joined.vertices = m_joinVertices;
    m_joined.indices = m_joinIndices;
    m_joined.indexCount = static_cast<uint16_t>(indices);
    return m_joined;
}

void CommandBufferGLES::merge(uint32_t head, uint32_t end)
{
    CommandEntry& first = m_entries[head];
    const Vertex* ringEnd = m_vertices + kVertexCount;
    if (first.vertices < m_vertices || first.vertices + 4 > ringEnd)
        return;  // vertices outside the ring have no offset into it; the quad draws alone
    first.indices = m_mergeIndices;
    uint32_t written = 6;
    for (uint32_t j = head + 1; j < end && written < kQuadIndexCount; ++j) {
        CommandEntry& other = m_entries[j];
        if (other.indexCount == 0 || !(other.flags & FLAG_MERGEABLE) || other.texture != first.texture)
            continue;
        // A quad written before the head (possible once the vertex ring restarted) or outside the
        // ring has no valid offset; it stays unmerged and draws on its own.
        if (other.vertices < first.vertices || other.vertices + 4 > ringEnd)
            continue;
        writeQuadIndices(m_mergeIndices + written, static_cast<uint32_t>(other.vertices - first.vertices));
        written += 6;
        other.indexCount = 0;
    }
    // Quads beyond the list's 64 keep their own entries and start the next group of their texture.
    first.indexCount = static_cast<uint16_t>(written);
}

void CommandBufferGLES::issue(const CommandEntry& entry)
{
    const uint8_t* base = reinterpret_cast<const uint8_t*>(entry.vertices);
    gl::VertexPointer(2, GL_FLOAT, sizeof(Vertex), base);

    if (entry.flags & FLAG_TEXTURED) {
        statecache_glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl::TexCoordPointer(2, GL_FLOAT, sizeof(Vertex), base + 12);
        statecache_glEnable(GL_TEXTURE_2D);
        statecache_glBindTexture(GL_TEXTURE_2D, entry.texture);
    } else {
        statecache_glDisable(GL_TEXTURE_2D);
        statecache_glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    if (entry.flags & FLAG_COLOURED) {
        statecache_glEnableClientState(GL_COLOR_ARRAY);
        gl::ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), base + 20);
    } else {
        statecache_glDisableClientState(GL_COLOR_ARRAY);
    }

    switch (entry.flags & FLAG_BLEND_MASK) {
    case FLAG_BLEND_ALPHA:
        statecache_glEnable(GL_BLEND);
        statecache_glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case FLAG_BLEND_PREMULTIPLIED:
        statecache_glEnable(GL_BLEND);
        statecache_glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case 0:
        statecache_glDisable(GL_BLEND);
        break;
    default:
        break;  // 0x0C names no mode: the blend state stays as it is
    }

    const uint32_t primitive = entry.flags & FLAG_PRIMITIVE_MASK;
    const GLenum mode = primitive == FLAG_TRIANGLE_STRIP ? GL_TRIANGLE_STRIP
                        : primitive == FLAG_LINES       ? GL_LINES
                                                        : GL_TRIANGLES;
    GLsizei count = entry.indexCount;
    if (!entry.indices && count > static_cast<GLsizei>(kQuadIndexCount))
        count = kQuadIndexCount;  // the static list describes 64 quads; GL must not read past it
    gl::DrawElements(mode, count, GL_UNSIGNED_SHORT, entry.indices ? entry.indices : m_quadIndices);
}

}  // namespace dslib
