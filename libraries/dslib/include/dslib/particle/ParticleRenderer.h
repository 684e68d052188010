// Particle renderers: each frame a system hands its live particles to its renderer, which steps
// their sprite animation, may kill those whose animation ran out, and queues them as textured quads
// into the draw batcher. AnimSpriteRenderer is the one that draws; the other two draw nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dslib/core/Flags.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/particle/Particle.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/resource/SpriteResourceData.h"

namespace dslib {
namespace particle {

class Renderer {
public:
    Renderer() = default;
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Both return how many particles they killed; the killed ones end up at the back of the range.
    virtual unsigned update(unsigned maxParticles, ParticleIterator first, ParticleIterator last) = 0;
    virtual unsigned render(ParticleIterator first, ParticleIterator last) = 0;
    virtual void clear() {}
};

class PointRenderer : public Renderer {
public:
    unsigned update(unsigned, ParticleIterator, ParticleIterator) override { return 0; }
    unsigned render(ParticleIterator, ParticleIterator) override { return 0; }
};

// Keeps a handle on its resource (no load of it) and draws nothing.
class StaticSpriteRenderer : public Renderer {
public:
    explicit StaticSpriteRenderer(const ResourceRef<SpriteResourceData, 0>& resource) : resource(resource) {}

    unsigned update(unsigned, ParticleIterator, ParticleIterator) override { return 0; }
    unsigned render(ParticleIterator, ParticleIterator) override { return 0; }
    void clear() override {}

    ResourceRef<SpriteResourceData, 0> resource;
    uint32_t reserved[3] = {0, 0, 0};
};

class AnimSpriteRenderer : public Renderer {
public:
    enum : uint8_t {
        ANIM_SPRITE_LOOP = 0x01,
        ANIM_SPRITE_KILL_AT_END = 0x02,
        ANIM_SPRITE_TINT = 0x08,
        ANIM_SPRITE_ROTATE = 0x10,
        ANIM_SPRITE_SCALE = 0x20,
    };

    // One renderer draws at most this many quads per frame: its vertex buffer holds four vertices
    // for each and every record's index list six indices.
    static constexpr uint32_t kMaxQuads = 256;
    static constexpr uint32_t kVertexCount = kMaxQuads * 4;
    static constexpr uint32_t kIndexCount = kMaxQuads * 6;

    struct FrameInfo {
        int32_t width = 0;
        int32_t height = 0;
        int32_t offsetX = 0;  // the quad's top-left corner relative to the particle
        int32_t offsetY = 0;
        int32_t mirroredOffsetX = 0;
        int32_t mirroredOffsetY = 0;
        int32_t textureBytes = 0;
        uint32_t textureWidth = 0;
        uint32_t textureHeight = 0;
        float texLeft = 0.0f;
        float texTop = 0.0f;
        float texRight = 0.0f;
        float texBottom = 0.0f;
        uint32_t texture = 0;   // GL name, refreshed on every update
        uint16_t duration = 0;  // the frame's display time, read at every frame step
    };

    // One sprite resource prepared for drawing; it holds one load of the resource for its lifetime.
    struct AnimInfo {
        explicit AnimInfo(const ResourceRef<SpriteResourceData, 0>& resource);
        AnimInfo(const AnimInfo& other);
        AnimInfo& operator=(const AnimInfo& other);
        ~AnimInfo();

        ResourceRef<SpriteResourceData, 0> resource;
        uint32_t pixelType = 0;
        int32_t cellWidth = 0;  // one animation cell, also the drawn quad's size
        int32_t cellHeight = 0;
        uint32_t indexCount = 0;
        uint16_t indices[kIndexCount];
        CommandBufferGLES::CommandEntry* commandEntry = nullptr;
        std::vector<FrameInfo> frames;

    private:
        void load();
        void unload();
    };

    explicit AnimSpriteRenderer(Flags<unsigned char> flags);
    AnimSpriteRenderer(const ResourceRef<SpriteResourceData, 0>& resource, Flags<unsigned char> flags);
    ~AnimSpriteRenderer() override;

    unsigned addResource(const ResourceRef<SpriteResourceData, 0>& resource);
    unsigned setResource(const ResourceRef<SpriteResourceData, 0>& resource, unsigned index);
    void reserveResources(unsigned n) { animInfos.reserve(n); }
    unsigned getNumResources() const { return static_cast<unsigned>(animInfos.size()); }
    // Brings every frame texture of every resource into the texture cache.
    void preloadTexPal();

    unsigned update(unsigned maxParticles, ParticleIterator first, ParticleIterator last) override;
    unsigned render(ParticleIterator, ParticleIterator) override { return 0; }
    void clear() override {}

    std::vector<AnimInfo> animInfos;
    uint32_t quadCount = 0;
    uint32_t nextVertex = 0;
    std::unique_ptr<CommandBufferGLES::Vertex[]> vertices;
    Flags<unsigned char> flags;

private:
    // Steps the particle's frame; false when the step killed it.
    bool stepFrame(ParticleIterator it, ParticleIterator& last, const AnimInfo& info) const;
    void drawQuad(const Particle& particle, AnimInfo& info, const uint8_t rgb[3]);
};

}  // namespace particle
}  // namespace dslib
