// A stage for the map tests: one level layer of 4096 by 3200 pixels in the background manager (so
// positions keep their fractions and are kept inside the map), the input manager that sends each
// frame's event, and input events built from touches and keys.
#pragma once

#include "gfx/BackgroundTestSupport.h"

#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/input/Input.h"
#include "dslib/input/InputEvent.h"
#include "titlekit/level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace map_test {

using dslib::basic_sVector;
using dslib::basic_uVector;
using dslib::InputEvent;
using gfx_test::kOne;

inline int fx(double v) { return int(std::lround(v * kOne)); }
inline basic_sVector<int> at(double x, double y) { return basic_sVector<int>(fx(x), fx(y), 0); }

// Input records as the input manager merges them: the first frame of a touch has no previous
// position, a release keeps the last one.
struct Touch {
    static InputEvent none(uint16_t keys = 0, uint16_t lastKeys = 0)
    {
        InputEvent e;
        e.keys = keys;
        e.lastKeys = lastKeys;
        return e;
    }
    static InputEvent down(int x, int y)
    {
        InputEvent e;
        e.touching = true;
        e.touchX = uint16_t(x);
        e.touchY = uint16_t(y);
        return e;
    }
    static InputEvent held(int x, int y, int lastX, int lastY)
    {
        InputEvent e = down(x, y);
        e.lastTouching = true;
        e.lastTouchX = uint16_t(lastX);
        e.lastTouchY = uint16_t(lastY);
        return e;
    }
    static InputEvent released(int lastX, int lastY)
    {
        InputEvent e;
        e.lastTouching = true;
        e.lastTouchX = uint16_t(lastX);
        e.lastTouchY = uint16_t(lastY);
        return e;
    }
};

class MapFixture : public bg_test::BackgroundFixture {
protected:
    static constexpr unsigned kLayer = 0;

    void SetUp() override
    {
        titlekit::LevelSpec spec;
        std::string error;
        ASSERT_TRUE(titlekit::parseLevelSource(
            "level main=1 width=4096 height=3200\n"
            "layer map=maps/world tileset=tiles/world width=512 height=400 scroll=4096,4096 tiles=100 priority=1\n",
            spec, error))
            << error;
        bg_test::Bytes bytes;
        ASSERT_TRUE(titlekit::writeLevel(spec, bytes, &error)) << error;
        addFile(dslib::LevelResource::pathFor("World"), bytes);
        addFile("/tiles/world", bg_test::Bytes(64 * 1024, 0));
        ASSERT_TRUE(m_levelResource.load("World"));
        dslib::BGSpec layer(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_TILED);
        layer.load(&m_levelResource.getLevelData()->layers[0]);
        ASSERT_EQ(m_manager.addSpec(layer), int(kLayer));
        ASSERT_TRUE(m_manager.configure());
        m_manager.load();
    }

    basic_sVector<int> layer() const { return m_manager.getPosition(kLayer); }
    void setLayer(basic_sVector<int> const& at) { m_manager.setPosition(kLayer, at); }
    void send(InputEvent const& e) { m_input.send(e); }

    dslib::LevelResource m_levelResource;
    dslib::Input m_input;
    gfx_test::ScopedSlot<dslib::Input> m_inputSlot{theDSLib.m_pInput, &m_input};
};

}  // namespace map_test
