// Shared set-up of the sprite loader tests: pictures, resource tables of sprite records written by
// titlekit, and a table factory over them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dslib/resource/RdtResourceFactory.h"
#include "resource/ResourceTestSupport.h"
#include "titlekit/rdt.h"
#include "titlekit/sprite.h"

#include <gtest/gtest.h>

namespace spritetest {

// A w x h picture of opaque pixels that differ from each other (seed varies the colours).
inline titlekit::Image picture(uint32_t w, uint32_t h, uint8_t seed = 1)
{
    titlekit::Image img;
    img.width = w;
    img.height = h;
    for (uint32_t i = 0; i < w * h; ++i) {
        img.rgba.insert(img.rgba.end(), {uint8_t(0x40 + i * seed), uint8_t(0x80 + i), uint8_t(seed * 16), 0xFF});
    }
    return img;
}

inline titlekit::SpriteFrameSpec frame(titlekit::Image image, uint16_t time = 1, int16_t x = 0, int16_t y = 0)
{
    titlekit::SpriteFrameSpec f;
    f.image = std::move(image);
    f.time = time;
    f.x = x;
    f.y = y;
    return f;
}

inline titlekit::RdtResource spriteResource(const std::string& name, titlekit::SpriteSpec spec,
                                            std::vector<titlekit::RdtParam> params = {})
{
    titlekit::RdtResource r;
    r.name = name;
    r.kind = titlekit::RdtRecordKind::Sprite;
    r.recordName = name;
    r.sprite = std::move(spec);
    r.params = std::move(params);
    return r;
}

// A resource table in memory and a table factory reading it.
struct Table {
    explicit Table(const std::vector<titlekit::RdtResource>& resources)
    {
        std::string error;
        EXPECT_TRUE(titlekit::writeRdt(resources, titlekit::RdtForm::Trie, bytes, error, &offsets)) << error;
        factory.reset(new dslib::RdtResourceFactory("/unused.rdt"));
        factory->initFromFile(restest::ramFile(bytes));
    }

    // The record's parsed layout, as titlekit reads it.
    titlekit::SpriteRecordInfo info(size_t record) const
    {
        titlekit::SpriteRecordInfo out;
        std::string error;
        EXPECT_TRUE(titlekit::readSpriteRecord(bytes, offsets.at(record), out, &error)) << error;
        return out;
    }

    // The texture key of frame i of a record: the factory's offset plus the position of its block's bytes.
    uint32_t frameKey(size_t record, uint32_t i) const
    {
        return factory->getTexKeyOffset() + info(record).blocks.at(2 + i) + 6;
    }

    uint32_t refCount(uint32_t key) const
    {
        auto it = factory->getCache().find(key);
        return it == factory->getCache().end() ? 0 : it->second.refCount;
    }

    std::vector<uint8_t> bytes;
    std::vector<uint32_t> offsets;
    std::unique_ptr<dslib::RdtResourceFactory> factory;
};

}  // namespace spritetest
