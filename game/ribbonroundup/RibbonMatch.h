// The ribbon roundup's play page: on the board of nine ribbons the player picks pairs that show the
// same thing. A curriculum state machine runs the how-to-play demonstration, the questions, play,
// the pauses between questions, hints and the outro; every judged pair is logged for the platform
// and answered with spoken feedback; a matched pair flies together, sends a bow to the counter and
// the board refills from the top. Ten questions make a game.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/core/Ref.h"
#include "dslib/effects/TemplateEffect.h"
#include "dslib/scene/BroadcastMember.h"
#include "game/minigame/FlyingObject.h"
#include "game/minigame/MatchFxHandler.h"
#include "game/ribbonroundup/RibbonRoundupPage.h"
#include "game/ribbonroundup/RibbonTypeSet.h"
#include "game/util/SimpleStateMachine.h"

namespace dslib {
class NewSpriteObject;
class Object;
}  // namespace dslib

namespace game {

class RibbonMatch : public RibbonRoundupPage,
                    public dslib::Listener<dslib::TemplateEffectFinishEvent<dslib::Object> >,
                    public dslib::BroadcastMember<MatchFxHandler::ConvergeEventFinished>,
                    public dslib::BroadcastMember<FlyingObject::FlyingObjectFinishEvent> {
public:
    static dslib::GenericMenuID const ID;

    // The curriculum machine's states.
    enum State : unsigned {
        STATE_HOW_TO_PLAY = 0,
        STATE_QUESTION = 1,
        STATE_PLAY = 2,
        STATE_BETWEEN_QUESTIONS = 3,
        STATE_HINT = 4,
        STATE_OUTRO = 5,
    };

    // What the board shows, by level and sub-level; the question line is numbered kind + 1.
    enum QuestionKind : uint32_t {
        QUESTION_COLORS = 0,
        QUESTION_PATTERNS = 1,
        QUESTION_COLORS_AND_PATTERNS = 2,
        QUESTION_UPPER_LETTERS = 3,
        QUESTION_LOWER_LETTERS = 4,
        QUESTION_BOTH_CASES = 5,
        QUESTION_NONE = 6,
    };

    static constexpr unsigned kQuestionsPerGame = 10;
    static constexpr unsigned kHintButton = 110;

    static MinigameCutsceneData const s_csdHowToPlay;
    static MinigameCutsceneData const s_Outro[2];
    static MinigameCutsceneData const s_Exit[2];
    static char const* const s_CA_Feedback[6];

    RibbonMatch(std::string const& menuName, RibbonRoundupGame* hub, unsigned menuId);
    ~RibbonMatch() override;

    void update() override;
    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || RibbonRoundupPage::isA(id); }

    using RibbonRoundupPage::receive;
    // A watched drop move has ended: the ribbons have landed.
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const& event) override;
    // A pair has flown together: the board refills and the game moves on.
    void receive(MatchFxHandler::ConvergeEventFinished const& event) override;
    // A bow has reached the counter.
    void receive(FlyingObject::FlyingObjectFinishEvent const& event) override;

    // Machine access.
    bool isGameplayActive() const;
    void setGameplayActive();
    void setGameplayInactive();
    bool isPairSelected() const;
    bool isMatchSelected() const;
    bool isLastQuestion() const;
    void gotoNextQuestion();
    static void initCurriculumStateMachine(RibbonMatch* page);

    ssmachine::StateStatusId handleHTPIntro();
    ssmachine::StateStatusId handleQuestion();
    ssmachine::StateStatusId waitForCutscene();
    ssmachine::StateStatusId handleGameplay();
    ssmachine::StateStatusId doNothing();
    unsigned stateTransDecisionHandler(unsigned state);
    ssmachine::TransResult stateTransitionHandler(unsigned state);

    // Answers.
    void handleCorrectAnswer();
    void handleWrongAnswer();
    void handleRibbonMatch();
    void dropRibbon(unsigned index);
    void logHintRequest();

    // Scripted sequences: each queues its segments on the sequencer and returns.
    void playHTP();
    void playQuestion();
    void playWA1Feedback();
    void playTryThese(bool hideAfterwards);
    void playAnswer();
    void playHint();
    void playOutro();
    void playRandomCAFeedback();
    void announceLetter(char letter);
    void announceLetter(char letter, rrgdefs::LetterCase letterCase);

    // Steps run by the sequencer.
    void hideHighlights();
    void exitStep();
    void highlightCAPair();
    void tapSpool(dslib::NewCheckbox* ribbon);
    void tapCA1();
    void tapCA2();
    void popCAPair();
    static void hideHighlightsCB(void* page);
    static void exitStepCB(void* page);
    static void setGameplayInactiveCB(void* page);
    static void setGameplayActiveCB(void* page);
    static void clearSelectedRibbonsCB(void* page);
    static void highlightCAPairCB(void* page);
    static void tapCA1CB(void* page);
    static void tapCA2CB(void* page);
    static void popCAPairCB(void* page);

    ssmachine::SimpleStateMachine* getMachine() const { return m_machine.get(); }
    unsigned getCurrentState() const;
    QuestionKind getQuestionKind() const { return m_questionKind; }
    RibbonTypeSet const& getTypeSet() const { return m_typeSet; }
    uint32_t getQuestionNumber() const { return m_questionNumber; }
    uint32_t getWrongTries() const { return m_wrongTries; }
    uint32_t getHintCounter() const { return m_hintCounter; }
    dslib::Ref<RibbonDataPair> const& getShownPair() const { return m_shownPair; }
    dslib::NewSpriteObject* getHighlight(unsigned which) const { return which == 0 ? m_pHighlightA : m_pHighlightB; }
    dslib::NewSpriteObject* getStylus() const { return m_pStylus; }

private:
    unsigned questionId() const;
    // The shown pair becomes a matching pair of the board (or none).
    void pick();
    void line(char const* key) const;
    void call(void (*step)(void*));
    void wait(int ticks) const;
    // The letter line of the shown pair's first ribbon, when it shows a letter.
    void announceShownLetter();
    void placeHighlight(dslib::NewSpriteObject* highlight, dslib::Ref<RibbonData> const& ribbon);
    static void playSound(char const* name);

    dslib::Ref<ssmachine::SimpleStateMachine> m_machine;
    uint32_t m_level;
    uint32_t m_subLevel;
    QuestionKind m_questionKind = QUESTION_NONE;
    RibbonTypeSet m_typeSet;
    MatchFxHandler m_fx;
    dslib::TemplateEffect<dslib::Object> const* m_pWatchedDrop = nullptr;  // compared, never followed
    uint32_t m_questionNumber = 0;
    uint32_t m_wrongTries = 0;
    dslib::Ref<RibbonDataPair> m_shownPair;
    dslib::NewSpriteObject* m_pHighlightA = nullptr;
    dslib::NewSpriteObject* m_pHighlightB = nullptr;
    dslib::NewSpriteObject* m_pStylus = nullptr;
    uint32_t m_hintCounter = 0;
};

}  // namespace game
