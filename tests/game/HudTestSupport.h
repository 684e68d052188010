// Helpers of the HUD and notifier tests: the game loop of the game-shell tests with menu
// descriptions served from memory as json/<name>.json, sprites served by name, fonts and string
// tables, and the JSON object factory in the global table.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/json/JsonObjectFactory.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/NewButton.h"
#include "dslibi/dslibi.h"
#include "game/shell/GameImpl.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "gfx/GfxTestSupport.h"
#include "spriteobject/SpriteObjectTestSupport.h"
#include "ui/LabelTestSupport.h"
#include "ui/UiTestSupport.h"

namespace hudtest {

using sprite_test::px;

// The stylus at the screen point for the next update: down (a new touch, or the held one moved
// there) or lifted.
inline void stylusDown(int x, int y)
{
    DSLIBI_Touch touch{x, y, DSLIBI_TOUCH_DOWN};
    DSLIBI_RegisterTouches(1, &touch, 0);
}
inline void stylusUp(int x, int y)
{
    DSLIBI_Touch touch{x, y, DSLIBI_TOUCH_UP};
    DSLIBI_RegisterTouches(1, &touch, 1);
}

class HudFixture : public gametest::GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        startLoop(new game::GameImpl());
        frames(25);
        m_player = new game::Player();
        the.m_pPlayer = m_player;
        m_labels.addFont("/fonts/smallUI.fnt", text_test::fontBytes(text_test::metricFont()));
    }
    void TearDown() override
    {
        the.m_pPlayer = nullptr;
        delete m_player;
        GameLoopFixture::TearDown();
    }

    // Serves the text as json/<name>.json.
    void addMenu(std::string const& name, std::string const& text)
    {
        m_texts.push_back(text);
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile("/json/" + name + ".json", m_texts.back().data(),
                                                         static_cast<unsigned>(m_texts.back().size())));
    }
    // Sprites of w x h pixels under the names, each of that many frames of one tick.
    void addSprites(std::vector<std::string> const& names, int w = 16, int h = 8, unsigned frameCount = 1)
    {
        for (std::string const& name : names) {
            sprite_test::SpriteRecipe recipe = sprite_test::frames(frameCount, 1);
            for (sprite_test::FrameRecipe& f : recipe.frames) {
                f.w = w;
                f.h = h;
            }
            // The factory serves names in lower case, as the resource manager asks for them.
            std::string lowered = name;
            for (char& c : lowered) {
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            m_labels.resources().factory().add(lowered, recipe);
        }
    }
    // Whether the sprite shows the resource of that name (which must exist).
    bool shows(dslib::NewSpriteObject const* sprite, std::string const& name)
    {
        return sprite != nullptr && theDSLib.m_pResourceManager->getNonSafe(name) &&
               sprite->getResource().getLoader() == theDSLib.m_pResourceManager->getNonSafe(name).getLoader();
    }
    // The player's latest keys.
    void keys(uint16_t held, uint16_t before)
    {
        dslib::InputEvent event;
        event.keys = held;
        event.lastKeys = before;
        m_player->receive(dslib::Event<dslib::InputEvent>{nullptr, &event, nullptr, false});
    }
    long countStarted(std::string const& name) const
    {
        std::vector<std::string> const started = startedClips();
        long n = 0;
        for (std::string const& s : started) {
            n += s == name ? 1 : 0;
        }
        return n;
    }

    std::deque<std::string> m_texts;
    ui_test::LabelScope m_labels;
    ui_test::TargetScope m_targets;
    dslib::JsonObjectFactory m_factory;
    gfx_test::ScopedSlot<dslib::JsonObjectFactory> m_factorySlot{theDSLib.m_pJsonObjectFactory, &m_factory};
    game::Player* m_player = nullptr;
};

}  // namespace hudtest
