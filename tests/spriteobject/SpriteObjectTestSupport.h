// Sprite resources made by hand for the sprite-object tests: frames with their display time and
// geometry already known, optional finished textures, and a parameter store built from a list of
// entries; a factory that serves them by name through the resource manager.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/Math.h"
#include "dslib/resource/Param.h"
#include "dslib/resource/ParamsResourceData.h"
#include "dslib/resource/ResourceFactory.h"
#include "dslib/resource/ResourceLoader.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/RootObject.h"
#include "resource/ResourceTestSupport.h"

namespace sprite_test {

using Handle = dslib::ResourceRef<dslib::ResourceData, 0>;

// Converts whole pixels to the fixed-point units that frame geometry and boxes use, 4096 per
// pixel: px(3) is 12288 and px(-1) is -4096.
inline int px(int pixels) { return pixels * 4096; }

// z defaults to 0 because every sprite in these tests is flat.
inline dslib::basic_sVector<int> vec(int x, int y, int z = 0) { return dslib::basic_sVector<int>(x, y, z); }

// Checks the six coordinates one by one, so a failure names the coordinate that differs and
// carries the label given in what.
inline void expectBox(dslib::basic_sBox<int> const& got, dslib::basic_sBox<int> const& want, char const* what) {
    EXPECT_EQ(got.minX, want.minX) << what;
    EXPECT_EQ(got.minY, want.minY) << what;
    EXPECT_EQ(got.minZ, want.minZ) << what;
    EXPECT_EQ(got.maxX, want.maxX) << what;
    EXPECT_EQ(got.maxY, want.maxY) << what;
    EXPECT_EQ(got.maxZ, want.maxZ) << what;
}

// One parameter entry as the record would carry it.
struct ParamEntry {
    std::string name;
    int16_t frame;
    int16_t subIndex;
    uint32_t type;
    std::vector<uint8_t> bytes;

    // Appends the value least significant byte first. A negative value goes through uint32_t as
    // its two's-complement bits, so -1 becomes FF FF FF FF.
    static void put32(std::vector<uint8_t>& out, int32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        }
    }
    // Eight bytes, x then y. Frame and sub-index default to -1, the values a parameter not tied to
    // one frame carries here.
    static ParamEntry point(std::string name, int x, int y, int16_t frame = -1, int16_t sub = -1) {
        ParamEntry p{std::move(name), frame, sub, dslib::Param::TYPE_POINT, {}};
        put32(p.bytes, x);
        put32(p.bytes, y);
        return p;
    }
    // Sixteen bytes in the order x, y, w, h, each written as four little-endian bytes.
    static ParamEntry box(std::string name, int x, int y, int w, int h, int16_t frame = -1, int16_t sub = -1) {
        ParamEntry p{std::move(name), frame, sub, dslib::Param::TYPE_BOX, {}};
        for (int v : {x, y, w, h}) {
            put32(p.bytes, v);
        }
        return p;
    }
    static ParamEntry byte(std::string name, uint8_t value, int16_t frame = -1, int16_t sub = -1) {
        return ParamEntry{std::move(name), frame, sub, dslib::Param::TYPE_BYTE, {value}};
    }
    // The text bytes plus a terminating zero, so "a;1" takes four bytes. The frame must be given,
    // and the sub-index defaults to 0.
    static ParamEntry text(std::string name, std::string const& value, int16_t frame, int16_t sub = 0) {
        ParamEntry p{std::move(name), frame, sub, dslib::Param::TYPE_TEXT, {value.begin(), value.end()}};
        p.bytes.push_back(0);
        return p;
    }
};

// Built as FrameRecipe{time}, which keeps the 8 × 8 size at the origin.
struct FrameRecipe {
    uint16_t time;
    int x = 0, y = 0;  // drawing offset in pixels
    int w = 8, h = 8;  // drawn size in pixels
};

struct SpriteRecipe {
    std::vector<FrameRecipe> frames;
    bool hasParams = false;
    std::vector<ParamEntry> params;
    // When set, every frame gets a finished RGBA 8888 texture of w × h (powers of two) filled with
    // this colour (bytes R, G, B, A).
    bool textured = false;
    // Defaults to opaque white.
    uint8_t rgba[4] = {255, 255, 255, 255};
};

// What happened to the loaders of one test.
struct Counters {
    int spriteLoads = 0;
    int spriteDataDeleted = 0;
    // Stays -1 until a counted sprite load records the skip level in force at that moment.
    int skipLevelAtLoad = -1;
};

class ParamsLoader : public dslib::ResourceLoader {
public:
    explicit ParamsLoader(std::vector<ParamEntry> entries)
        : ResourceLoader(dslib::ResourceData::KIND_PARAMS), m_entries(std::move(entries)) {}
    ~ParamsLoader() override { deleteData(); }
    // Each load builds a fresh store. Every entry's bytes are copied into a new array handed to
    // its Param, and its name is hashed with its explicit length. sortLists runs once, after all
    // entries are appended.
    dslib::ResourceData* loadData() const override {
        auto* data = new dslib::ParamsResourceData();
        for (ParamEntry const& e : m_entries) {
            auto* bytes = new uint8_t[e.bytes.size()];
            std::memcpy(bytes, e.bytes.data(), e.bytes.size());
            data->append(dslib::ParamsResourceData::hashName(e.name.c_str(), unsigned(e.name.size())), e.frame,
                         e.subIndex, new dslib::Param(e.type, bytes, uint32_t(e.bytes.size())));
        }
        data->sortLists();
        return data;
    }

private:
    std::vector<ParamEntry> m_entries;
};

// Counts its own destruction in the given counters, which lets tests see when a loaded sprite is
// unloaded. A null pointer disables the count.
class CountedSpriteData : public dslib::SpriteResourceData {
public:
    explicit CountedSpriteData(Counters* c) : m_c(c) {}
    ~CountedSpriteData() override {
        if (m_c != nullptr) ++m_c->spriteDataDeleted;
    }

private:
    Counters* m_c;
};

// Smallest power of two that is at least v, but never below 8: 3 gives 8, 8 gives 8 and 10 gives
// 16.
inline uint32_t nextPow2(uint32_t v) {
    uint32_t p = 8;
    while (p < v) p <<= 1;
    return p;
}

class SpriteLoader : public dslib::ResourceLoader {
public:
    explicit SpriteLoader(SpriteRecipe recipe, Counters* counters = nullptr)
        : ResourceLoader(dslib::ResourceData::KIND_SPRITE), m_recipe(std::move(recipe)), m_c(counters) {}
    ~SpriteLoader() override { deleteData(); }

    // The load count and the skip level are taken before anything is built, so they describe the
    // load call itself.
    dslib::ResourceData* loadData() const override {
        if (m_c != nullptr) {
            ++m_c->spriteLoads;
            m_c->skipLevelAtLoad = dslib::ScopedSkipAutoUpload::ms_skipLevel;
        }
        // This counter is shared by every loader and every load, so each frame ever built gets a
        // different texture key.
        static uint32_t s_nextKey = 0x7F000000u;
        auto* data = new CountedSpriteData(m_c);
        data->m_format = 3;
        data->m_frameCount = uint16_t(m_recipe.frames.size());
        // With no frames, no frame array is allocated and the frame loop below does nothing.
        if (!m_recipe.frames.empty()) {
            data->m_frames = new dslib::SpriteResourceData::Frame[m_recipe.frames.size()];
        }
        size_t total = 0;
        // One RGBA buffer covers all frames, each padded to powers of two at 4 bytes a pixel: a 10
        // × 6 frame takes 16 × 8 × 4 = 512 bytes.
        for (FrameRecipe const& f : m_recipe.frames) total += size_t(nextPow2(f.w)) * nextPow2(f.h) * 4;
        if (m_recipe.textured && total != 0) {
            // An array deleter is given because the buffer comes from new[].
            data->m_pixelOwner.reset(new uint8_t[total], std::default_delete<uint8_t[]>());
        }
        // Byte offset of the current frame's pixels; frames are laid back to back in recipe order.
        size_t at = 0;
        for (size_t i = 0; i < m_recipe.frames.size(); ++i) {
            FrameRecipe const& f = m_recipe.frames[i];
            auto& frame = data->m_frames[i];
            frame.time = f.time;
            frame.offset = vec(px(f.x), px(f.y), 0);
            frame.size = vec(px(f.w), px(f.h), 0);
            // dataSize is the padded texture size, while size is the drawn size: a 10 × 6 frame
            // gets a size of px(10) × px(6) and a dataSize of px(16) × px(8).
            frame.dataSize = vec(px(int(nextPow2(f.w))), px(int(nextPow2(f.h))), 0);
            frame.flags = dslib::SpriteResourceData::FRAME_GEOMETRY;
            frame.textureKey = s_nextKey++;
            if (m_recipe.textured) {
                uint8_t* pixels = data->m_pixelOwner.get() + at;
                size_t const bytes = size_t(nextPow2(f.w)) * nextPow2(f.h) * 4;
                // Writes the recipe's four colour bytes into every pixel of this frame's slice.
                for (size_t b = 0; b < bytes; b += 4) std::memcpy(pixels + b, m_recipe.rgba, 4);
                frame.pixels = pixels;
                at += bytes;
            }
        }
        if (m_recipe.hasParams) {
            // The parameter loader gets its own copy of the entries, so later changes to the
            // recipe do not reach it.
            data->m_params = dslib::ResourceRef<dslib::ParamsResourceData, 0>(new ParamsLoader(m_recipe.params));
            data->m_params.getLoader()->load();  // the sprite data holds this load until it goes
        }
        return data;
    }

private:
    SpriteRecipe m_recipe;
    Counters* m_c;
};

inline Handle makeSprite(SpriteRecipe recipe, Counters* counters = nullptr) {
    return Handle(new SpriteLoader(std::move(recipe), counters));
}

// n frames of the same display time.
inline SpriteRecipe frames(unsigned n, uint16_t time) {
    SpriteRecipe recipe;
    // Every frame keeps the FrameRecipe defaults: offset 0, 0 and size 8 × 8.
    recipe.frames.assign(n, FrameRecipe{time});
    return recipe;
}

// Serves the sprites it was given under "/<name>" (names in lower case).
class SpriteFactoryStub : public dslib::ResourceFactory {
public:
    SpriteFactoryStub() : ResourceFactory("sprites") {}
    // Stores the recipe under "/" plus the name. Adding the same name again replaces the earlier
    // recipe.
    void add(std::string const& name, SpriteRecipe recipe) { m_recipes["/" + name] = std::move(recipe); }
    // Only an exact path match is served, and an unknown path gives an empty handle. Each call
    // builds a new loader from a copy of the recipe, and all loaders report to the same counters.
    Handle create(std::string const& path) override {
        auto const it = m_recipes.find(path);
        return it == m_recipes.end() ? Handle() : makeSprite(it->second, &counters);
    }
    // The names it serves (without the leading "/") that begin with the prefix, in name order.
    unsigned visitNamesMatchingPrefixHelper(std::string const& prefix, dslib::VirtualVoidFunctorBase& visitor) override {
        // Only the prefix is lower-cased, and only for ASCII letters. Stored names are compared as
        // they are, so they must be added in lower case to match.
        std::string lowered = prefix;
        for (char& c : lowered) {
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        }
        unsigned visited = 0;
        for (auto const& entry : m_recipes) {
            std::string const name = entry.first.substr(1);
            // A prefix match. An empty prefix matches every name, and map order makes the visits
            // alphabetical.
            if (name.compare(0, lowered.size(), lowered) == 0) {
                visitor(name);
                ++visited;
            }
        }
        return visited;
    }
    // Shared by every sprite this factory creates, so a test sees the loads and unloads of all of
    // them together.
    Counters counters;

private:
    std::map<std::string, SpriteRecipe> m_recipes;
};

// A resource manager in the global table, serving the stub's sprites, for the test's lifetime.
class ResourceScope {
public:
    // The previous manager is saved before the new one replaces it in the global table, so the
    // destructor can put it back.
    ResourceScope() : m_previous(theDSLib.m_pResourceManager) {
        m_manager = new dslib::ResourceManager();
        m_factory = new SpriteFactoryStub();
        m_manager->appendFactory(m_factory);
        theDSLib.m_pResourceManager = m_manager;
    }
    // The global pointer is restored before the manager is deleted, so it never points at a
    // deleted manager.
    ~ResourceScope() {
        theDSLib.m_pResourceManager = m_previous;
        delete m_manager;
    }
    ResourceScope(ResourceScope const&) = delete;
    ResourceScope& operator=(ResourceScope const&) = delete;

    SpriteFactoryStub& factory() { return *m_factory; }
    dslib::ResourceManager& manager() { return *m_manager; }

private:
    // Declared first, so it is constructed before the manager and destroyed after it.
    restest::EngineScope m_engine;
    dslib::ResourceManager* m_previous;
    dslib::ResourceManager* m_manager;
    SpriteFactoryStub* m_factory;
};

// Sets the frame loop's frame time for the test's lifetime.
class FrameTimeScope {
public:
    // The current frame time is saved before the override, and the destructor writes it back
    // directly.
    explicit FrameTimeScope(unsigned ticks) : m_previous(dslib::RootObject::ms_frameTime) {
        dslib::RootObject::overrideFrameTime(ticks);
    }
    ~FrameTimeScope() { dslib::RootObject::ms_frameTime = m_previous; }

private:
    uint8_t m_previous;
};

}  // namespace sprite_test
