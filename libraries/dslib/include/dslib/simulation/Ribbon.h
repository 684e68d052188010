// A trail behind something moving: each frame a position source offers the two edge points of the
// trail's head; the heads are kept as samples in a ring, smooth curve points are put between heads
// that lie far apart, older samples fall under gravity onto a floor and neighbours are held within a
// segment length of each other. Built for a textured band between the two edges; drawing and the
// texture set-up are empty on this platform, so the ribbon only keeps its samples.
//
// All values are 20.12 in the ribbon's own space: samples are stored relative to the object's
// position, which only reCenterRibbon changes.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/noncopyable.hpp>

#include "dslib/core/math/FixedPoint.h"
#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/Object.h"
#include "fastdelegate/FastDelegate.h"

namespace dslib {
namespace ribbon {

class Ribbon : public Object, private boost::noncopyable {
public:
    struct RibbonSample {
        basic_uVector<int> edge0;
        basic_uVector<int> edge1;
        // Used where the sample ends a curve segment.
        basic_uVector<int> arriveTan0;
        basic_uVector<int> arriveTan1;
        // Used where the sample starts a curve segment.
        basic_uVector<int> leaveTan0;
        basic_uVector<int> leaveTan1;
        basic_uVector<int> velocity;  // per time step
        int32_t age = 0;              // in time steps
    };

    // What a provisional curve point hands on to the final point that replaces it.
    struct RibbonSampleStorage {
        basic_uVector<int> velocity;
        int32_t age = 0;
    };

    // The texture for drawing: one load of a sprite resource held for as long as it is kept.
    struct Texture {
        ResourceRef<SpriteResourceData, 1> handle;
        uint32_t textureArg1 = 0;
        uint32_t textureArg2 = 0;
    };

    enum SampleSide { SIDE_EDGE0, SIDE_EDGE1 };

    using PositionSource = fastdelegate::FastDelegate<bool(basic_uVector<int>&, basic_uVector<int>&)>;
    using ColourSource = fastdelegate::FastDelegate<unsigned short(unsigned int, unsigned int)>;
    using TextureMapping = fastdelegate::FastDelegate<basic_uVector<int>(unsigned int, unsigned int, SampleSide)>;
    using TextureCallback = fastdelegate::FastDelegate<void(unsigned int, unsigned int)>;

    static constexpr int32_t DEFAULT_WIDTH = 1577;  // 0.385
    static constexpr int32_t DEFAULT_GRAVITY = 4;
    // The most curve points put between two heads.
    static constexpr uint32_t kMaxSubdivisions = 9;

    enum : uint8_t {
        FLAG_PREDICTIVE = 0x01,
        FLAG_CLAMP_LENGTH = 0x02,
        FLAG_TEXTURE_MAPPED = 0x08,
    };

    Ribbon(PositionSource positionSource, ColourSource colourSource);
    ~Ribbon() override;

    void update() override;
    void render() override {}
    // The ribbon moves only through reCenterRibbon.
    void setPosition(basic_sVector<int> const&) override {}

    void setupTexture() {}
    // Moves the object to p; the samples keep their world positions.
    void reCenterRibbon(basic_sVector<int> const& p);
    // A ring of 0 slots has nowhere to write a sample: 0 is refused and changes nothing.
    void setMaxSegmentCount(unsigned int n);
    void liveResize();
    void setTexture(ResourceRef<SpriteResourceData, 0> const& texture, unsigned int a, unsigned int b);
    void setTextureMapped(ResourceRef<SpriteResourceData, 0> const& texture, TextureMapping mapping,
                          TextureCallback callback, unsigned int a, unsigned int b);

    void insertSample(RibbonSample& s);
    void pushBack(RibbonSample const& s);
    void popFront();
    void popBack();
    RibbonSample& front();
    RibbonSample const& front() const;
    RibbonSample& back();
    RibbonSample const& back() const;

    static basic_uVector<int> getSampleCenter(RibbonSample const& s);
    static X<int, 12u> getDistance(RibbonSample const& a, RibbonSample const& b);
    bool insideThreshold(RibbonSample const& a, RibbonSample const& b) const;
    unsigned int getSubdivisions(RibbonSample const& a, RibbonSample const& b) const;
    void clampLength(RibbonSample& s, RibbonSample const& newer) const;
    void applyPhysics(RibbonSample& s, X<int, 12u> gravity) const;
    void applyVelocity(RibbonSample& s) const;

    basic_uVector<int> predictNext(basic_uVector<int> const& value, basic_uVector<int> (&table)[4]) const;
    void setPredictiveTans(RibbonSample const& last, RibbonSample& s);
    void setFinalTans(RibbonSample const& prev, RibbonSample& cur, RibbonSample const& next) const;
    void pushPredictedPoints(RibbonSample const& start, unsigned int k, RibbonSample const& end);
    void pushFinalPoints(RibbonSample const& start, unsigned int k, RibbonSample const& end,
                         std::vector<RibbonSampleStorage>& storage);

    // The i-th sample held, counting from the oldest (i below getCount()).
    RibbonSample const& getSample(unsigned int i) const { return m_samples[(m_front + i) % m_samples.size()]; }
    unsigned int getCount() const { return m_count; }
    unsigned int getRingSize() const { return unsigned(m_samples.size()); }
    unsigned int getMaxSamples() const { return m_maxSamples; }
    unsigned int getLastSubdivisions() const { return m_lastSubdivisions; }
    uint8_t getRibbonFlags() const { return m_flags; }
    Texture const& getTexture() const { return m_texture; }
    int32_t getSegmentLength() const { return m_segmentLength; }
    int32_t getFloorHeight() const { return m_floorHeight; }

private:
    // One step of curve geometry: the Hermite point at i / (k + 1) between start and end.
    RibbonSample curvePoint(RibbonSample const& start, unsigned int i, unsigned int k, RibbonSample const& end,
                            int32_t& u) const;

    Texture m_texture;
    PositionSource m_positionSource;
    ColourSource m_colourSource;
    TextureMapping m_textureMapping;
    TextureCallback m_textureCallback;
    uint32_t m_count = 0;
    uint32_t m_back = 0;
    uint32_t m_front = 0;
    uint32_t m_maxSamples = 50;
    int32_t m_segmentLength = 819;
    uint32_t m_lastSubdivisions = 0;
    int32_t m_maxAge = 0;
    int32_t m_timeStep = 4096;
    int32_t m_tension = 0;
    int32_t m_continuity = 0;
    int32_t m_bias = 0;
    int32_t m_tangentScale = 2048;
    int32_t m_gravity = DEFAULT_GRAVITY;
    int32_t m_floorHeight = 819;
    int32_t m_sampleThreshold = 819;
    int32_t m_width = DEFAULT_WIDTH;
    // Difference tables of the four tangents: arriving edge 0, leaving edge 0, arriving edge 1,
    // leaving edge 1.
    basic_uVector<int> m_history[4][4];
    std::vector<RibbonSample> m_samples;
    std::vector<RibbonSampleStorage> m_storage;
    uint8_t m_flags = FLAG_PREDICTIVE | FLAG_CLAMP_LENGTH;
    uint8_t m_floorClamp = 1;
};

}  // namespace ribbon
}  // namespace dslib
