// Stage of the story-scene tests: the game loop in the story-cutscene state of a chosen scene, menus
// of the host, the assistant and a customer served from memory with their characters' animations.
#pragma once

#include <boost/make_shared.hpp>

#include "CutsceneTestSupport.h"
#include "game/shell/GameImpl.h"
#include "game/states/StoryCutsceneState.h"

namespace cstest {

// Sprites "pelline", "orlet", "customer", "bg" and the intro's shadows; none of them plays at first.
inline const char* const kStoryMenu = R"({"topMenu": {"menuProperties": {},
    "spriteObject": [{"name": "pelline", "record": true}, {"name": "orlet", "record": true},
                     {"name": "customer", "record": true}, {"name": "bg", "record": true},
                     {"name": "shadowPelline", "record": true}, {"name": "shadowOrlet", "record": true}]}})";

class StoryFixture : public SequencerFixture {
protected:
    void SetUp() override
    {
        SequencerFixture::SetUp();
        for (const char* who : {"Pelline", "Orlet", "VESPERINE", "WHIRRA", "ROSALT", "TIBBET"}) {
            for (const char* suffix :
                 {"_Idle", "_Talk", "_Talk_In", "_Talk_Out", "_Talk1", "_Talk2", "_Talk3", "_Talk_Result"}) {
                sprites().add(lower(std::string("characters/") + who + "/" + who + suffix), sprite_test::frames(2, 1));
            }
        }
    }

    static std::string lower(std::string text)
    {
        for (char& c : text) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        return text;
    }

    // The game loop, started and moved into the story-cutscene state of that scene number.
    void enterStoryState(uint32_t scene)
    {
        startLoop(new game::GameImpl());
        frames(25);
        change(game::StoryCutsceneState::ID, boost::make_shared<game::StoryCutsceneStateParameters>(scene));
        ASSERT_EQ(m_game->getCurrentState()->getId(), game::StoryCutsceneState::ID);
    }
    game::StoryCutsceneState& storyState() { return *static_cast<game::StoryCutsceneState*>(m_game->getCurrentState()); }

    // The voice-over keys and states of the queued character lines, in order.
    std::vector<std::pair<std::string, unsigned>> queuedLines() const
    {
        std::vector<std::pair<std::string, unsigned>> lines;
        for (const Seq::Segment* segment : the.m_pCutscene->getQueue()) {
            if (segment->type == Seq::SEG_CHARACTER_DIALOG_STATE) {
                const auto* line = static_cast<const Seq::CharacterDialogStateSegment*>(segment);
                lines.emplace_back(line->voKey, line->state);
            }
        }
        return lines;
    }
};

}  // namespace cstest
