// The word-match page of the phonics minigame: a word is sounded out chunk by chunk, one to three bows
// fly about carrying word pictures, and the child drags the bow of that word into the bow box. A first
// play begins with a tutorial question on the example word; then the level's counted questions are
// asked and logged, and the bonus round follows.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/effects/TemplateEffect.h"
#include "dslib/scene/BroadcastMember.h"
#include "game/butterflybows/ButterflyBowsDefs.h"
#include "game/butterflybows/IconPlaque.h"
#include "game/butterflybows/WordSpeaker.h"
#include "game/minigame/MinigamePage.h"

namespace dslib {
class Object;
}

namespace game {

class ButterflyBow;
class ButterflyBowsGame;

class ButterflyBowsWordMatch : public MinigamePage,
                               public dslib::Listener<dslib::TemplateEffectFinishEvent<dslib::Object> >,
                               public dslib::BroadcastMember<IconPlaque::PlaqueNormalizedEvent> {
public:
    static dslib::GenericMenuID const ID;
    static constexpr unsigned MAX_CHOICES = 3;
    // 0.75 pixels per frame.
    static constexpr int BOW_SPEED = 3072;
    static constexpr int PICKED_PRIORITY = 16;

    enum MatchState : uint32_t {
        MATCH_TUTORIAL = 0,
        MATCH_NORMAL = 1,
        MATCH_DONE = 2,
    };

    static MinigameCutsceneData const s_csdHowToPlay[6];
    static MinigameCutsceneData const s_TutorialCA[2];

    ButterflyBowsWordMatch(ButterflyBowsGame* hub, unsigned menuId);
    ~ButterflyBowsWordMatch() override;

    using MinigamePage::playInactivityPrompt;
    using MinigamePage::receive;
    void update() override;
    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigamePage::isA(id); }
    void actOnInput(dslib::Event<dslib::InputEvent> const& event) override;
    void initIdleSequenceDir() override;
    // The page listens to the placing moves and does nothing with their end.
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const& event) override;
    // Ends the current question's blink.
    void receive(IconPlaque::PlaqueNormalizedEvent const& event) override;

    // Only forward; 0 or 1 draws a question, 2 switches gameplay off.
    void setState(MatchState state);
    void initField();
    // False when no further question is asked.
    bool gotoNextQuestion();
    unsigned getNumChoices() const { return m_numChoices; }
    unsigned getNumQuestions() const;
    ButterflyBow* getCurQuestion() const;
    bool isLastQuestion() const;
    bool hasExhaustedQuestions() const;
    void setGameplayEnabled(bool on);
    bool isTouchingButton(dslib::basic_sVector<int> const& point) const;
    void blinkQuestion(ButterflyBow* bow);
    void setBowToDefault(ButterflyBow* bow);
    void placeBowInBox(ButterflyBow* bow);
    void handleCorrectAnswer();
    void handleWrongAnswer();
    void respondToHintButton();
    void exitStep();
    // The question id of the player's level and sub-level; all bits set outside the table.
    unsigned getLoggingQuestionId() const;

    // The spoken sequences: each appends its steps to the global cutscene sequencer.
    void playHTP();
    void playLongQuestion();
    void playQuestion();
    void playSyllables(ButterflyBow* bow);
    void playWord(ButterflyBow* bow);
    void playTryThis(bool withQuestion);
    void playShortHTP();
    void playAnswer();
    void playTutorialCAFeedback();
    void playTutorialWAFeedback();
    void playCAFeedback();
    void playRandomOrletCAFeedback();
    void playInactivityPrompt();
    void triggerNormalMatch();
    // The stylus drags the current bow to the top of the box (after two seconds with the delay).
    void playDragAnswer(bool withDelay);
    void playResetAnswer();
    bool isQuestionFinishedBlinking(ButterflyBow const* bow) const;
    bool isQuestionPlaying(ButterflyBow const* bow) const;
    bool isHighlightAnswerOn() const { return false; }
    void playQuestionHelper(ButterflyBow* bow, bbgdefs::SoundVersionId version);

    // Cutscene callbacks: each takes the page; a null page does nothing, and makes a predicate true.
    static void disableGameplayCB(void* page);
    static void enableGameplayCB(void* page);
    static void blinkCurQuestionCB(void* page);
    static bool isCurQuestionFinishedBlinkingCB(void* page);
    static void playDragAnswerCB(void* page);
    static void playDragAnswerWithDelayCB(void* page);
    static void playResetAnswerCB(void* page);
    static void placeAnswerInBoxCB(void* page);
    static void triggerNextQuestionCB(void* page);
    static void triggerNormalMatchCB(void* page);
    static void exitStepCB(void* page);
    static void playInactivityPromptCB(void* page);
    static void highlightCurQuestionCB(void* page);
    static void unhighlightCurQuestionCB(void* page);
    static bool isHintFlashingDoneCB(void* page);
    static bool isCurQuestionFinishedPlayingCB(void* page);

    std::vector<ButterflyBow*> const& getBows() const { return m_bows; }
    ButterflyBow* getDraggedBow() const { return m_draggedBow; }
    MatchState getMatchState() const { return m_matchState; }
    uint32_t getAnswerIndex() const { return m_answerIndex; }
    uint32_t getQuestionNumber() const { return m_questionNumber; }
    uint32_t getWrongTries() const { return m_wrongTries; }
    uint32_t getHintStep() const { return m_hintStep; }
    bool isGameplayEnabled() const { return m_gameplayEnabled; }
    bbgdefs::WordSpeaker const& getSpeaker() const { return m_speaker; }

private:
    // The candidate words of a new question, in the order the bows take them.
    std::vector<dslib::Ref<bbgdefs::BBGWordInfo> > drawCandidates();
    void layOutBow(unsigned slot, dslib::Ref<bbgdefs::BBGWordInfo> const& word, unsigned& side);
    // Whether the question just drawn can be asked: a bow carries the answer and, once counted, it
    // is within the level's number of questions.
    bool canAskQuestion() const;
    void pickUp(ButterflyBow* bow);
    void putBack(ButterflyBow* bow);
    void queueCallback(void (*callback)(void*), bool (*until)(void*) = nullptr);
    void queueLine(char const* key, int delay);

    ButterflyBowsGame* m_hub;
    std::vector<ButterflyBow*> m_bows;
    bbgdefs::WordSpeaker m_speaker;
    dslib::Object* m_hintButton = nullptr;
    dslib::Object* m_bowBoxFront = nullptr;
    dslib::Object* m_stylusSprite = nullptr;
    dslib::Object* m_boxHighlight = nullptr;
    ButterflyBow* m_draggedBow = nullptr;
    uint32_t m_answerIndex = 0;
    std::vector<uint32_t> m_idleSequenceIds;
    MatchState m_matchState = MATCH_TUTORIAL;
    uint32_t m_questionNumber = 0;
    uint32_t m_wrongTries = 0;
    uint32_t m_hintStep = 0;
    bool m_gameplayEnabled = false;
    // The level's bows per question held to 1 .. 3 and to the words there are.
    uint32_t m_numChoices = 1;
    uint32_t m_hintFlashFrames = 0;
    bool m_leaveAtOnce = false;
};

}  // namespace game
