// Stage of the cutscene tests: the game's global object with its sound channel (clips that play for
// their length on the virtual clock), an input manager with the physical source, the cutscene
// sequencer and a resource manager serving hand-made sprites; sequencer steps as the game states make
// them, and a character actor whose states show resources of their own.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "characters/ActorTestSupport.h"
#include "dslib/core/Ref.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/gfx/Screens.h"
#include "dslib/json/JsonObjectFactory.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/input/Input.h"
#include "dslib/input/PhysicalInput.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/RootObject.h"
#include "dslib/sound/CarvSound.h"
#include "game/characters/CVActor.h"
#include "game/cutscenes/Cutscene.h"
#include "game/shell/Globals.h"
#include "gfx/GfxTestSupport.h"
#include "spriteobject/SpriteObjectTestSupport.h"

namespace cstest {

using Seq = game::ics::Cutscene;

// A handler whose rows do nothing: the tests move the actor's states themselves.
class StillHandler : public game::GenericStateHandler {
public:
    void stateUpdate() override {}
};

// States 0 (idle), 5 (talk-in), 6 (talk), 7 (talk-out), 8 (laugh) under "chars/bob", of 11 states.
inline game::CVActor* makeActor()
{
    static const game::GameActor2D::AnimationMapData rows[] = {
        {0, "_idle", nullptr, false}, {5, "_talkin", nullptr, false}, {6, "_talk", nullptr, false},
        {7, "_talkout", nullptr, false}, {8, "_laugh", nullptr, false},
    };
    return new game::CVActor(nullptr, "chars/bob", rows, new StillHandler(), 11, 5, 0);
}

class SequencerFixture : public gametest::GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        the.m_pScreens->init(dslib::Screens::CONFIG_SINGLE, dslib::Screens::TEMPLATE_0);
        m_savedFrameTime = dslib::RootObject::ms_frameTime;
        dslib::RootObject::overrideFrameTime(1);
        auto* source = new dslib::physicalInput();
        source->init();
        the.m_pInput->registerInputSource(dslib::Ref<dslib::InputSource>(source));
        // Menu descriptions are files.
        m_resources.manager().appendFactory(new dslib::FileResourceFactory());
        for (const char* name : {"chars/bob_idle", "chars/bob_talkin", "chars/bob_talk", "chars/bob_talkout",
                                 "chars/bob_laugh", "tools/broken", "art/wave", "art/spin"}) {
            sprites().add(name, sprite_test::frames(3, 1));
        }
    }
    void TearDown() override
    {
        m_perStep.clear();
        dslib::RootObject::ms_frameTime = m_savedFrameTime;
        GameLoopFixture::TearDown();
    }

    // Serves the text as json/<name>.json, the description of the menu of that name.
    void addMenu(const std::string& name, const std::string& text)
    {
        m_menuTexts.push_back(text);
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile("/json/" + name + ".json", m_menuTexts.back().data(),
                                                         static_cast<unsigned>(m_menuTexts.back().size())));
    }

    // A game loop that is never started, whose transition phase the test sets.
    void useBareGame()
    {
        m_game = new dslib::BaseGame(nullptr);
        the.m_pBaseGame = m_game;
        the.m_pGame = m_game;
    }
    Seq& seq() { return *the.m_pCutscene; }
    sprite_test::SpriteFactoryStub& sprites() { return m_resources.factory(); }
    sprite_test::Handle sprite(const std::string& name) { return m_resources.manager().getNonSafe(name); }
    std::unique_ptr<dslib::NewSpriteObject> makeSpriteObject(const std::string& name)
    {
        return std::make_unique<dslib::NewSpriteObject>(sprite(name), dslib::NewSpriteObject::TYPE_BILLBOARD, true);
    }

    // One frame as a game state makes it: the clock moves on a tick, the sound channel notices ended
    // clips, then the sequencer steps.
    void step()
    {
        tick();
        the.m_pCarvSound->update();
        for (const auto& update : m_perStep) {
            update();
        }
        seq().update();
    }
    void steps(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            step();
        }
    }
    // Steps until the sequencer is idle; the number of steps, or limit + 1 when it never got there.
    unsigned stepsUntilIdle(unsigned limit)
    {
        for (unsigned i = 1; i <= limit; ++i) {
            step();
            if (!seq().isPlaying()) {
                return i;
            }
        }
        return limit + 1;
    }

    std::vector<unsigned> queuedTypes() const
    {
        std::vector<unsigned> types;
        for (const Seq::Segment* segment : the.m_pCutscene->getQueue()) {
            types.push_back(segment->type);
        }
        return types;
    }
    bool inputOn() const { return the.m_pInput->isEnabled(dslib::ALL_SOURCES, dslib::ALL); }
    static bool visible(const dslib::Object& object) { return (object.getFlags() & dslib::Object::FLAG_VISIBLE) != 0; }
    bool voPlaying(const std::string& key) const { return the.m_pCarvSound->isVOPlaying(key); }

    // What a menu updates in its frame before the sequencer steps: sprites, characters.
    std::vector<std::function<void()>> m_perStep;
    // Declared first: the sprites' loaders outlive every segment and object that holds them.
    sprite_test::ResourceScope m_resources;
    std::deque<std::string> m_menuTexts;
    dslib::JsonObjectFactory m_factory;
    gfx_test::ScopedSlot<dslib::JsonObjectFactory> m_factorySlot{theDSLib.m_pJsonObjectFactory, &m_factory};
    uint8_t m_savedFrameTime = 1;
};

}  // namespace cstest
