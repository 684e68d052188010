// Shared helpers of the particle tests: particles made by hand, a draw batcher per frame in the global
// table, and the quads a frame queued, read back from the batcher's entries.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/particle/ParticleSystem.h"
#include "gfx/GfxTestSupport.h"

namespace particle_test {

using dslib::basic_uVector;
using dslib::particle::Particle;

constexpr int kOne = 4096;

constexpr int px(int pixels) { return pixels * kOne; }

inline dslib::basic_sVector<int> at(int x, int y) { return dslib::basic_sVector<int>(px(x), px(y), 0); }

inline basic_uVector<int> v3(int x, int y, int z) { return basic_uVector<int>(x, y, z); }

inline Particle particleAt(int x, int y, int z = 0) {
    Particle p;
    p.position = v3(x, y, z);
    p.startPosition = p.position;
    p.size = v3(kOne, kOne, kOne);
    p.color = v3(kOne, kOne, kOne);
    p.alpha = kOne;
    p.frame = 255;
    return p;
}

// One quad as the renderer queued it: its four vertices in the order written.
struct Quad {
    dslib::CommandBufferGLES::Vertex v[4];
    uint32_t texture;

    float left() const { return v[2].x; }
    float top() const { return v[2].y; }
    float right() const { return v[1].x; }
    float bottom() const { return v[1].y; }
};

// A fresh batcher in the global table for each frame, so a long test never fills the entry ring
// (which would issue the entries to GL). Nothing here talks to GL.
class Frames {
public:
    Frames() : m_previous(theDSLib.m_pCommandBuffer) { next(); }
    ~Frames() { theDSLib.m_pCommandBuffer = m_previous; }
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    void next() {
        m_buffer = std::make_unique<dslib::CommandBufferGLES>();
        theDSLib.m_pCommandBuffer = m_buffer.get();
    }
    dslib::CommandBufferGLES& buffer() { return *m_buffer; }

    // Every quad of the entries that index their own lists (the particle renderers' entries).
    std::vector<Quad> quads() const {
        std::vector<Quad> out;
        const auto* entries = m_buffer->getEntries();
        for (uint32_t e = 0; e < m_buffer->getEntryCount(); ++e) {
            const auto& entry = entries[e];
            for (uint32_t i = 0; entry.indices != nullptr && i + 6 <= entry.indexCount; i += 6) {
                Quad q;
                const uint16_t base = entry.indices[i];
                for (int k = 0; k < 4; ++k) q.v[k] = entry.vertices[base + k];
                q.texture = entry.texture;
                out.push_back(q);
            }
        }
        return out;
    }

private:
    dslib::CommandBufferGLES* m_previous;
    std::unique_ptr<dslib::CommandBufferGLES> m_buffer;
};

// Seeds the C library's generator; a test compares draws only with another run of its own.
inline void seed(unsigned s) { std::srand(s); }

}  // namespace particle_test
