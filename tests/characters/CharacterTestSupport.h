// The characters' world for the tests: the shell's game loop (for the home and party states, the
// save slot and the sound channel), sprites made by hand for every animation a character shows, spawn
// records read from a level file written by titlekit, and helpers that touch a character or deliver
// the frame's input.
#pragma once

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "../game/GameTestSupport.h"
#include "ActorTestSupport.h"
#include "collision/CollisionTestSupport.h"
#include "dslib/input/Input.h"
#include "dslib/scene/Object.h"
#include "dslib/scene/RootObject.h"
#include "game/characters/CVActor.h"
#include "game/characters/CVActorStateHandler.h"
#include "game/characters/NPC.h"
#include "dslib/sound/CarvSound.h"
#include "game/shell/GameImpl.h"
#include "game/shell/Globals.h"
#include "titlekit/level.h"

namespace character_test {

// A character that keeps the lines it was asked to say instead of queueing them.
template <class Kind>
class Speaking : public Kind {
public:
    using Kind::Kind;
    void say(std::string_view key, unsigned talkState, int delay) override
    {
        lines.emplace_back(key);
        EXPECT_EQ(talkState, 6u);
        EXPECT_EQ(delay, 0);
    }
    std::vector<std::string> lines;
};

// The common handler of a character, to read its time-out count and touch note.
inline game::CVActorStateHandler& handlerOf(const game::CVActor& actor)
{
    return *static_cast<game::CVActorStateHandler*>(actor.getStateHandler());
}

// The loop in the cutscene state (its start-up state done), sprites served by hand and a frame time
// of one tick. Every animation is two frames of one tick each, so a one-shot state ends on the
// second update after it began.
class CharacterFixture : public gametest::GameLoopFixture {
protected:
    void SetUp() override
    {
        GameLoopFixture::SetUp();
        startLoop(new game::GameImpl());
        frames(25);
        game::CVActor::ms_idGenerator = 0;
    }
    void TearDown() override
    {
        GameLoopFixture::TearDown();
        game::CVActor::ms_idGenerator = 0;
        dslib::RootObject::overrideFrameTime(1);
    }

    // Serves these animations (base path plus suffix) as two frames of one tick.
    void serve(const std::string& base, const std::vector<std::string>& suffixes)
    {
        for (const std::string& suffix : suffixes) {
            // The manager asks for names in lower case.
            std::string name = base + suffix;
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            m_resources.factory().add(name, actor_test::durations({1, 1}));
        }
    }
    void serveCommon(const std::string& base)
    {
        serve(base, {"_Idle", "_Timeout1", "_Timeout2", "_Talk_In", "_Talk", "_Talk_Out", "_Laugh", "_Surprise",
                     "_Dance"});
    }
    sprite_test::Handle resource(const std::string& name) { return m_resources.manager().getNonSafe(name); }

    // The spawn records of a level file written with these spawns; they live as long as the fixture.
    const dslib::SpawnObject* spawns(std::vector<titlekit::LevelSpawnSpec> records)
    {
        titlekit::LevelSpec spec;
        spec.width = 512;
        spec.height = 192;
        spec.spawnGroups.push_back(std::move(records));
        m_levels.push_back(std::make_unique<collision_test::LevelFile>(spec));
        const dslib::LevelData* level = m_levels.back()->level();
        EXPECT_NE(level, nullptr);
        return level != nullptr ? level->spawnGroups[0].records : nullptr;
    }

    // A customer of that spawn type named as given, on the animations under base.
    std::unique_ptr<game::NPC> customer(const std::string& name, const std::string& base = "chars/Pip",
                                        uint32_t type = game::NPC::kFirstSpawnType, int x = 40, int y = 100,
                                        std::vector<uint8_t> bytes = {})
    {
        return std::make_unique<game::NPC>(spawns({titlekit::LevelSpawnSpec{type, x, y, {name, base}, bytes}}));
    }

    // Switches the game loop to that state and sets the frame time back to one tick.
    void enter(dslib::GameStateID id)
    {
        change(id);
        ASSERT_EQ(m_game->getCurrentState()->getId(), id);
        dslib::RootObject::overrideFrameTime(1);
    }

    // The frame's input as the engine sends it to every listener.
    static void input(bool touching, bool lastTouching)
    {
        dslib::InputEvent event;
        event.touching = touching;
        event.lastTouching = lastTouching;
        the.m_pInput->send(event);
    }
    // A touch that began on the object in this frame, or none.
    static void touch(dslib::Object& object)
    {
        object.lowerFlags(dslib::Object::FLAG_TOUCH_MASK & ~dslib::Object::FLAG_TOUCHABLE);
        object.raiseFlags(dslib::Object::FLAG_TOUCHING);
    }
    static void release(dslib::Object& object)
    {
        object.lowerFlags(dslib::Object::FLAG_TOUCH_MASK & ~dslib::Object::FLAG_TOUCHABLE);
    }
    // Touches the actor for one update, then lets go.
    static void tap(game::GameActor& actor)
    {
        touch(actor);
        actor.update();
        release(actor);
    }
    static void updates(game::GameActor& actor, unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            actor.update();
        }
    }

    // Starts a voice-over of that length (in milliseconds of the virtual clock).
    void voice(const std::string& name, uint32_t ms)
    {
        clip(name, ms);
        the.m_pCarvSound->queueVO(name.c_str(), true);
    }

    sprite_test::ResourceScope m_resources;
    std::vector<std::unique_ptr<collision_test::LevelFile>> m_levels;
};

}  // namespace character_test
