// Shared set-up of the room tests: level files written by titlekit and served from memory beside
// sprites made by hand, the background manager, the 2D camera, the screens with their world camera,
// the collision services, the space partition and an input manager whose touch and keys can be
// switched off, all in the global table for one test.
#pragma once

#include "gfx/BackgroundTestSupport.h"
#include "spriteobject/SpriteObjectTestSupport.h"

#include "dslib/collision/ObjectCollision.h"
#include "dslib/collision/SpacePartition.h"
#include "dslib/collision/VectorCollision.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/gfx/Screens.h"
#include "dslib/input/Input.h"
#include "dslib/input/InputSource.h"
#include "dslib/scene/RootObject.h"
#include "titlekit/level.h"

#include <string>

namespace room_test {

using sprite_test::px;

// A physical source that polls nothing and whose touch and keys are switched by the tests.
class SwitchSource : public dslib::InputSource {
public:
    dslib::InputEvent const* doGetInput() override { return nullptr; }
    dslib::InputSourceType doGetType() override { return dslib::PHYSICAL; }
    void doDisable(dslib::InputType type) override { set(type, false); }
    void doEnable(dslib::InputType type) override { set(type, true); }
    bool doIsEnabled(dslib::InputType type) override
    {
        return type == dslib::KEYS ? keys : type == dslib::TOUCH ? touch : keys && touch;
    }

    bool keys = true;
    bool touch = true;

private:
    void set(dslib::InputType type, bool on)
    {
        if (type != dslib::TOUCH) keys = on;
        if (type != dslib::KEYS) touch = on;
    }
};

inline dslib::InputEvent touchEvent(bool now, bool before, int x, int y = 100)
{
    dslib::InputEvent event;
    event.touching = now;
    event.lastTouching = before;
    event.touchX = uint16_t(x);
    event.touchY = uint16_t(y);
    return event;
}

inline dslib::InputEvent keyEvent(uint16_t keys)
{
    dslib::InputEvent event;
    event.keys = keys;
    return event;
}

// Over a test base of the caller's choice (the sound tests bring a sound channel).
template <class Base>
class RoomFixtureOn : public bg_test::BackgroundFixtureOn<Base> {
protected:
    RoomFixtureOn()
    {
        m_sprites = new sprite_test::SpriteFactoryStub();
        this->m_resources.appendFactory(m_sprites);
        m_sprites->add("tools/broken", sprite_test::frames(1, 1));
        m_screens.init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);
        // The base's slots put back what the table held before.
        theDSLib.m_pScreens = &m_screens;
        m_source = new SwitchSource();
        m_input.registerInputSource(dslib::Ref<dslib::InputSource>(m_source));
        this->addFile("/tiles/a", bg_test::Bytes(64 * 1024, 0));
        this->addFile("/tiles/b", bg_test::Bytes(64 * 1024, 0));
    }
    ~RoomFixtureOn() override { dslib::RootObject::overrideFrameTime(1); }

    // Writes the level source as "/levels/<name>LevelData.blob".
    void addLevel(const std::string& name, const std::string& source)
    {
        titlekit::LevelSpec spec;
        std::string error;
        ASSERT_TRUE(titlekit::parseLevelSource(source, spec, error)) << error;
        bg_test::Bytes bytes;
        ASSERT_TRUE(titlekit::writeLevel(spec, bytes, &error)) << error;
        this->addFile(dslib::LevelResource::pathFor(name), bytes);
        // A level of the same name read before must not be served from the cache.
        this->m_resources.clear();
    }

    dslib::Screen& worldRoot() { return *m_screens.m_topScreen; }

    sprite_test::SpriteFactoryStub* m_sprites = nullptr;
    SwitchSource* m_source = nullptr;
    dslib::Screens m_screens;
    dslib::Camera2D m_camera;
    dslib::VectorCollision m_segments;
    dslib::SpacePartition m_grid{128, 128};
    dslib::ObjectCollision m_collision;
    dslib::Input m_input;
    gfx_test::ScopedSlot<dslib::Camera2D> m_r1{theDSLib.m_pCamera2D, &m_camera};
    gfx_test::ScopedSlot<dslib::VectorCollision> m_r2{theDSLib.m_pVectorCollision, &m_segments};
    gfx_test::ScopedSlot<dslib::SpacePartition> m_r3{theDSLib.m_pSpacePartition, &m_grid};
    gfx_test::ScopedSlot<dslib::ObjectCollision> m_r4{theDSLib.m_pObjectCollision, &m_collision};
    gfx_test::ScopedSlot<dslib::Input> m_r5{theDSLib.m_pInput, &m_input};
};

using RoomFixture = RoomFixtureOn<::testing::Test>;

}  // namespace room_test
