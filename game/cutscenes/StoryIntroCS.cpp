/*
 * Runs the story's opening scene as five numbered segments queued into the global cutscene
 * sequencer. The constructor starts the intro music, mirrors the assistant's sprite and queues
 * segment 0. Segments 0 to 3 each queue their lines, delays or callbacks and then queueAdvance;
 * segment 4 ends with queueEnd. Two static callbacks, run by the sequencer with this menu as their
 * argument, swap in the close-up after the top screen has faded out and then fade it back in. The
 * ending notes the scene as seen once and goes to the home room.
 */
#include "game/cutscenes/StoryIntroCS.h"

#include "dslib/scene/NewSpriteObject.h"
#include "game/cutscenes/Cutscene.h"
#include "game/cutscenes/StorySceneDefs.h"
#include "game/shell/Globals.h"
#include "game/util/SoundUtil.h"
#include "game/util/StateUtil.h"

namespace game {

dslib::GenericMenuID const StoryIntroCS::ID = dslib::GenericMenu::getTypeIDByName("StoryIntroCS");

namespace {

constexpr unsigned char kStoryMusicVolume = 65;
// Ticks each line waits after whatever plays before it.
constexpr int kLineDelay = 20;
constexpr unsigned kTalkIn = cscharacter::CutsceneCharacter::STATE_TALK_IN;
constexpr unsigned kTalk = cscharacter::CutsceneCharacter::STATE_TALK;

// A missing character's line is skipped, so the scene runs on without that sprite; ics::WAIT makes
// each line wait for the one before.
void say(StoryCutsceneMenu::CharacterRef const& character, char const* key)
{
    if (character) {
        character->say(key, kTalkIn, ics::WAIT, kLineDelay);
    }
}

}  // namespace

StoryIntroCS::StoryIntroCS() : StoryCutsceneMenu("CS_StoryIntro")
{
    SoundUtil::playMusic(STORY_INTRO_MUSIC_NAME, kStoryMusicVolume, true);
    mirror(characterSprite(ORLET));
    initSegment();
}

StoryIntroCS::~StoryIntroCS() = default;

void StoryIntroCS::update()
{
    StoryCutsceneMenu::update();
}

void StoryIntroCS::initSegment()
{
    // Without a sequencer nothing is queued and no later segment is reached.
    ics::Cutscene* cutscene = the.m_pCutscene;
    if (cutscene == nullptr) {
        return;
    }
    CharacterRef const host = getCharacter(PELLINE);
    CharacterRef const assistant = getCharacter(ORLET);
    switch (m_segment) {
    case 0:
        cutscene->dialog("CS_INTRO_NA_1", ics::WAIT, kLineDelay);
        queueAdvance();
        break;
    case 1:
        say(assistant, "CS_INTRO_ORLET_1");
        say(host, "CS_INTRO_PELLINE_1");
        say(assistant, "CS_INTRO_ORLET_2");
        say(host, "CS_INTRO_PELLINE_2");
        cutscene->delay(20);
        queueAdvance();
        break;
    case 2:
        // The top screen goes black here so that segment 3's background swap is not seen.
        wipeOutScreen(dslib::SCREEN_TOP, dslib::Wiper::FADE_TO_BLACK);
        queueAdvance();
        break;
    case 3:
        if (assistant) {
            assistant->resetSubDirName("IntroScale");
            assistant->setStateAnim(kTalk, assistant->getAnimBasePath() + "_Talk1");
            assistant->addAnimForState(kTalk, "_Talk2");
            assistant->addAnimForState(kTalk, "_Talk3");
        }
        cutscene->delay(40);
        // The close-up is set up before the fade back in, and both run after the 40-tick delay.
        cutscene->callback(&StoryIntroCS::closeUpCB, this, nullptr);
        cutscene->callback(&StoryIntroCS::wipeInCB, this, nullptr);
        queueAdvance();
        break;
    case 4:
        say(assistant, "CS_INTRO_ORLET_3");
        cutscene->delay(20);
        queueEnd();
        break;
    default:
        break;
    }
}

void StoryIntroCS::closeUpCB(void* menu)
{
    if (menu == nullptr) {
        return;
    }
    auto* scene = static_cast<StoryIntroCS*>(menu);
    dslib::NewSpriteObject* background = scene->menuSprite(BG_OBJECT);
    if (background == nullptr) {
        return;
    }
    background->setResource(CLOSE_UP_BACKGROUND_RESOURCE, true);
    // x comes from the background and y from the assistant, both cut to whole pixels; the shadow
    // stands two pixels (2 << 12) to the right.
    int const x = wholePixels(background->getPosition().x);
    dslib::NewSpriteObject* assistant = scene->characterSprite(ORLET);
    if (assistant == nullptr) {
        return;
    }
    int const y = wholePixels(assistant->getPosition().y);
    assistant->setPosition(dslib::basic_sVector<int>(x, y, 0));
    if (dslib::NewSpriteObject* shadow = scene->menuSprite("shadowOrlet")) {
        shadow->setPosition(dslib::basic_sVector<int>(x + (2 << 12), y, 0));
    }
}

void StoryIntroCS::wipeInCB(void* menu)
{
    if (menu == nullptr) {
        return;
    }
    auto* scene = static_cast<StoryIntroCS*>(menu);
    if (dslib::NewSpriteObject* host = scene->characterSprite(PELLINE)) {
        host->setVisible(false);
    }
    if (dslib::NewSpriteObject* shadow = scene->menuSprite("shadowPelline")) {
        shadow->setVisible(false);
    }
    scene->wipeInScreen(dslib::SCREEN_TOP, dslib::Wiper::FADE_TO_BLACK);
}

void StoryIntroCS::endCutscene()
{
    // m_ended is set by the first ending, so a skip that arrives later neither notes the scene
    // again nor leaves for the home room a second time.
    if (m_ended) {
        return;
    }
    StoryCutsceneMenu::endCutscene();
    StateUtil::gotoHome(OrletEvents::NO_EVENT);
}

}  // namespace game
