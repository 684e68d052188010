// The game loop of the game-shell tests with what menus need besides: menu descriptions served from
// memory as json/<name>.json, sprites made by hand, the fonts of the widget tests, the JSON object
// factory and the player in the global object.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/input/InputEvent.h"
#include "dslib/json/JsonObjectFactory.h"
#include "dslib/scene/RootObject.h"
#include "dslib/ui/ButtonEvent.h"
#include "dslib/ui/GenericMenu.h"
#include "dslib/ui/NewRadioButton.h"
#include "game/shell/GameImpl.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "gfx/GfxTestSupport.h"
#include "ui/LabelTestSupport.h"
#include "ui/UiTestSupport.h"

namespace gametest {

class MenuStateFixture : public GameLoopFixture {
protected:
    MenuStateFixture() { m_labels.addFont("/fonts/smallUI.fnt", text_test::fontBytes(text_test::metricFont())); }
    ~MenuStateFixture() override { dslib::NewRadioButton::ms_activeRadioButtons.clear(); }

    void SetUp() override
    {
        GameLoopFixture::SetUp();
        m_savedFrameTime = dslib::RootObject::ms_frameTime;
        m_player = std::make_unique<game::Player>();
        the.m_pPlayer = m_player.get();
    }
    void TearDown() override
    {
        the.m_pPlayer = nullptr;
        m_player.reset();
        dslib::RootObject::ms_frameTime = m_savedFrameTime;
        GameLoopFixture::TearDown();
    }

    // The game loop past its start-up frames, the save loaded.
    void startGameLoop()
    {
        startLoop(new game::GameImpl());
        frames(25);
    }

    // Serves the text as json/<name>.json.
    void addMenu(std::string const& name, std::string const& text)
    {
        m_texts.push_back(text);
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile("/json/" + name + ".json", m_texts.back().data(),
                                                         static_cast<unsigned>(m_texts.back().size())));
    }

    // A sprite of that many frames of w x h pixels under each name.
    void addSprites(std::vector<std::string> const& names, unsigned frameCount = 1, int w = 16, int h = 16)
    {
        for (std::string const& name : names) {
            sprite_test::SpriteRecipe recipe = sprite_test::frames(frameCount, 1);
            for (sprite_test::FrameRecipe& frame : recipe.frames) {
                frame.w = w;
                frame.h = h;
            }
            m_labels.resources().factory().add(name, recipe);
        }
    }

    // A button event as the menu's widgets send it.
    static void press(dslib::GenericMenu& menu, unsigned id, dslib::ButtonState::Type state = dslib::ButtonState::DOWN)
    {
        dslib::ButtonEvent event{};
        event.id = id;
        event.state = state;
        menu.receive(dslib::Event<dslib::ButtonEvent>{nullptr, &event, nullptr, false});
    }

    // An input event of the keys to the player (keys held before in lastKeys).
    void sendKeys(uint16_t keys, uint16_t lastKeys = 0)
    {
        dslib::InputEvent event;
        event.keys = keys;
        event.lastKeys = lastKeys;
        m_player->receive(dslib::Event<dslib::InputEvent>{nullptr, &event, nullptr, false});
    }

    std::deque<std::string> m_texts;  // first in, last out: the file manager hands them out
    ui_test::LabelScope m_labels;
    ui_test::TargetScope m_targets;
    dslib::JsonObjectFactory m_factory;
    gfx_test::ScopedSlot<dslib::JsonObjectFactory> m_factorySlot{theDSLib.m_pJsonObjectFactory, &m_factory};
    std::unique_ptr<game::Player> m_player;
    uint8_t m_savedFrameTime = 1;
};

}  // namespace gametest
