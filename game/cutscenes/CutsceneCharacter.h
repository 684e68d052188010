// A menu's sprite that can talk: five states (idle, talk, talk-in, talk-out, extra), each with its
// animations found by naming convention under "/characters/", a small state machine that plays
// talk-in, then talk animations for as long as the character's line plays, then talk-out, and the
// queueing of its lines on the in-game cutscene sequencer. The sprite belongs to the menu.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "fastdelegate/FastDelegate.h"
#include "game/cutscenes/Cutscene.h"
#include "game/cutscenes/CutsceneSprite.h"
#include "game/util/SimpleStateMachine.h"

namespace game::cscharacter {

enum PlayAnimFlags : uint32_t {
    PLAY_ONCE = 1,
    PLAY_LOOP = 2,
    PLAY_ONCE_REVERSE = 4,
    PLAY_LOOP_REVERSE = 6,
};

class CutsceneCharacter : public CutsceneSprite {
public:
    using Handle = dslib::ResourceRef<dslib::ResourceData, 0>;
    using InitDelegate = fastdelegate::FastDelegate<void(CutsceneCharacter*)>;

    enum State : uint32_t {
        STATE_IDLE = 0,
        STATE_TALK = 1,
        STATE_TALK_IN = 2,
        STATE_TALK_OUT = 3,
        STATE_EXTRA = 4,
        STATE_COUNT = 5,
    };

    // An empty delegate builds the standard machine.
    CutsceneCharacter(dslib::NewSpriteObject* sprite, std::string const& name, std::string const& subDirName,
                      InitDelegate init);
    virtual ~CutsceneCharacter();
    CutsceneCharacter(CutsceneCharacter const&) = delete;
    CutsceneCharacter& operator=(CutsceneCharacter const&) = delete;

    // Loads the animations, then builds the machine through the init delegate.
    void init();
    // Runs the machine; the owner calls it once per frame.
    virtual void update();

    bool isInState(unsigned state) const;
    bool hasState(unsigned state) const;
    // An ordinary request: true when the machine entered exactly that state.
    bool goToState(unsigned state);
    // A forced request; the allowed transitions still apply.
    void forceState(unsigned state);
    void exitCurState(ssmachine::ExitRequestType request);

    // Queued on the global sequencer. Ordinary lines pass talk-in (2) and wait.
    void say(std::string_view key, unsigned state, ics::WaitOrNot wait, int delay);
    // Queues nothing for a state the machine does not know.
    void act(unsigned state, ics::WaitOrNot wait);
    void sayWithNext(unsigned state);

    using CutsceneSprite::playAnim;
    void playAnim(PlayAnimFlags flags) const;
    // Nothing for an empty handle; the resource already shown is only restarted.
    void setResource(Handle const& resource, PlayAnimFlags flags) const;
    bool isCurResource(unsigned state) const;
    // A full resource name for entry 0 of the state's list; see the source for empty names.
    void setStateAnim(unsigned state, std::string const& resourceName);
    // Adds a talk animation at the base path plus the suffix when it exists; talk (1) only.
    void addAnimForState(unsigned state, std::string const& suffix);
    std::string getAnimBasePath() const;
    unsigned getNumAnimForState(unsigned state) const;
    void resetSubDirName(std::string const& subDirName);

    void initResources();
    void setUpRandIndexList(unsigned n);
    unsigned getRandomIndex(unsigned& index);

    // The delegates of the standard machine.
    static void initCutsceneCharacterState(CutsceneCharacter* character);
    // The story host's machine: every state may also go to bow gifting (4). Only for a
    // game::StoryScenePelline, whose gifting operation it binds.
    static void initStoryScenePelline(CutsceneCharacter* character);
    ssmachine::StateStatusId handleSimpleState();
    ssmachine::StateStatusId handleTalkState();
    unsigned stateTransDecisionHandler(unsigned target);
    ssmachine::TransResult stateTransitionHandler(unsigned state);

    std::string const& getName() const { return name; }
    std::string const& getSubDirName() const { return subDirName; }
    std::string const& getVOKey() const { return voKey; }
    void setVOKey(std::string_view key) { voKey = key; }
    bool getRandomTalk() const { return randomTalk; }
    void setRandomTalk(bool random) { randomTalk = random; }
    ssmachine::SimpleStateMachine* getStateMachine() const { return stateMachine.get(); }
    void setStateMachine(dslib::Ref<ssmachine::SimpleStateMachine> const& machine) { stateMachine = machine; }
    std::vector<std::vector<Handle>> const& getStateAnims() const { return stateAnims; }
    std::vector<unsigned> const& getRandIndexList() const { return randIndexList; }

protected:
    // Builds the machine over the tables (taking their contents), names it after the character,
    // replaces any machine held and enters idle.
    void installMachine(ssmachine::AllowedTransitionMap& allowed, ssmachine::StateOpMap& ops,
                        ssmachine::DefaultNextStateMap& next);
    // Talk animations follow one another until the line has ended.
    ssmachine::StateStatusId continueTalking();

    std::vector<std::vector<Handle>> stateAnims;  // by state; entry 0 is the state's animation
    std::vector<unsigned> randIndexList;          // shuffled talk indices, taken from the back
    std::string name;
    std::string subDirName;
    std::string voKey;  // the line said now, without extension
    InitDelegate initDelegate;
    dslib::Ref<ssmachine::SimpleStateMachine> stateMachine;
    bool randomTalk;
};

}  // namespace game::cscharacter
