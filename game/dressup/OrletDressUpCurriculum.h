// The scored page of the dress-up minigame: a narrator asks for an outfit by colour, the child scrolls
// the head, torso and feet rows until the three worn items fit and confirms; three rounds, help that
// grows with every wrong attempt, and a how-to-play demonstration. Its state machine "ODCuricular"
// sequences each round (OrletDressUpCurriculumMachine.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "game/dressup/ClothingRowsPage.h"
#include "game/dressup/ODGLevelInfo.h"
#include "game/dressup/RequestSpeaker.h"

namespace dslib {
class NewSpriteObject;
}

namespace game {

inline constexpr const char* ORLET_CA_FEEDBACK_FILE_PREFIX = "MG_OD_ORLET_YAY";
inline constexpr const char* ORLET_ATTEMPT_FEEDBACK_FILE = "MG_GENERIC_ORLET_KEEPTRYING";
inline constexpr const char* ORLET_OUTFIT_COMPLETE_SFX = "MG_OD_SFX_OUTFITCOMPLETE";
inline constexpr const char* AUTO_FILL_AUDIO_MSG = "MG_OD_NA_WA1";
inline constexpr const char* TRY_AGAIN_AUDIO_PROMPT = "MG_OD_NA_WA2";
inline constexpr const char* FINAL_AUTO_FILL_AUDIO_MSG = "MG_OD_NA_WA4";
inline constexpr const char* HTP_INTRO_SOUND_FILE = "MG_GENERIC_HOWTOPLAY";
inline constexpr const char* HTP_EXPLAINATION_SOUND_FILE = "MG_OD_NARR_TUT1";
inline constexpr const char* HTP_PLAYER_INTRO_SOUND_FILE = "MG_GENERIC_TUT_END";
inline constexpr const char* HTP_PLAYER_EXIT_SOUND_FILE = "MG_OD_NARR_TUT2";

// The made-up touch of the how-to-play demonstration, in whole pixels; shared by all pages.
extern int32_t s_HTP_INTRO_EXAMPLE_X;
extern int32_t s_HTP_INTRO_EXAMPLE_Y;

class OrletDressUpCurriculum : public ClothingRowsPage {
public:
    // What an item's colour means for the current request.
    enum ColorAnswerId : int32_t {
        ANSWER_REQUIRED = 0,
        ANSWER_ALLOWED = 1,
        ANSWER_WRONG_COLOR = 2,
    };

    enum State : unsigned {
        STATE_NEW_ROUND = 0,
        STATE_REQUEST = 1,
        STATE_COMPOSITION = 2,
        STATE_SLOT_FILL = 3,
        STATE_ANSWER_REVEAL = 4,
        STATE_HTP_INTRO = 5,
        STATE_HTP_PLAYER = 6,
        STATE_RESULTS = 7,
        STATE_HTP_WAIT = 8,
        STATE_END = 9,
    };

    enum RoundFlag : uint8_t {
        ROUND_HINT_PENDING = 0x2,
        ROUND_HINT_DISABLED = 0x4,
        ROUND_WRONG_PENDING = 0x8,
    };

    enum PageFlag : uint8_t {
        // Set at the start of every decision of the machine; cleared when composition or the
        // child's turn of the how-to-play begins.
        PAGE_INPUT_BLOCKED = 0x2,
        PAGE_REEVALUATE = 0x8,
    };

    static constexpr unsigned BUTTON_ID_CONFIRM = 100;
    static constexpr unsigned BUTTON_ID_HINT = 110;
    static constexpr int32_t NO_PROBLEM_ROW = -1;

    static dslib::GenericMenuID const ID;

    OrletDressUpCurriculum(OrletDressUpGame* hub, unsigned id);
    ~OrletDressUpCurriculum() override;

    void update() override;
    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigamePage::isA(id); }
    void resetInactivityCount() override;
    void setButtonEnabled(dslib::NewButton* button, odgdefs::BoolProperty enabled) override;

    // Colour rules, evaluation and rounds.
    void initColorFields(std::vector<odgdefs::ColorRequirement> const& requirements);
    // 1 when the worn outfit answers the request, else 0 (naming a row to fix and a missing colour).
    unsigned evaluateOutfit();
    void setUpNextRound(odgdefs::BoolProperty realRound);
    void vetRoundItemLayout();
    static void vetFocalOptionsHelper(std::vector<odgdefs::ItemInfo>& items, odgdefs::ColorId color);
    bool isGameOver() const;
    void revealItems(odgdefs::BoolProperty confetti);
    bool isButtonTouched() const override;

    // Answers and help.
    void handleCorrectAnswer();
    void handleWrongAnswer();
    static void handleIncorrectAttemptCB(void* page);
    void handleHintRequest();
    void autoFillCorrectAnswer();
    void autoFillColorAnswer();

    // The state machine.
    static void initCurriculumStateMachine(OrletDressUpCurriculum* page);
    ssmachine::StateStatusId handleInactiveState();
    ssmachine::StateStatusId handleRequestReading();
    ssmachine::StateStatusId handleOutfitComposition();
    ssmachine::StateStatusId handleSlotFill();
    ssmachine::StateStatusId handleAnswerReveal();
    ssmachine::StateStatusId handleHTPIntro();
    ssmachine::StateStatusId handleHTPPlayer();
    ssmachine::StateStatusId handleResultsAndExit();
    ssmachine::StateStatusId doNothing() { return ssmachine::SS_RUNNING; }
    unsigned stateTransDecisionHandler(unsigned next);
    ssmachine::TransResult stateTransitionHandler(unsigned state);
    static void triggerNextRoundCB(void* page);
    static void triggerResultsEvalCB(void* page);
    static void exitHTPPlayerCB(void* page);

    // What tests and the page's help read.
    std::vector<std::vector<ColorAnswerId> > const& getRowAnswerIds() const { return m_rowAnswerIds; }
    odgdefs::RequestSpeaker const& getRequestSpeaker() const { return m_requestSpeaker; }
    dslib::NewButton* getHintButton() const { return m_hintButton; }
    dslib::NewSpriteObject* getStylusSprite() const { return m_stylusSprite; }
    uint32_t getHintCount() const { return m_hintCount; }
    uint8_t getRoundFlags() const { return m_roundFlags; }
    uint8_t getPageFlags() const { return m_pageFlags; }
    uint32_t getRoundNumber() const { return m_roundNumber; }
    uint32_t getRoundsAnswered() const { return m_roundsAnswered; }
    uint32_t getCorrectAnswers() const { return m_correctAnswers; }
    uint32_t getWrongAttempts() const { return m_wrongAttempts; }
    int32_t getProblemRow() const { return m_problemRow; }
    odgdefs::ColorId getMissingColor() const { return m_missingColor; }
    uint8_t getRequiredColors() const { return m_requiredColors; }
    uint8_t getAllowedColors() const { return m_allowedColors; }
    bool hasHTPJustPlayed() const { return m_htpJustPlayed; }
    // Rows laid out by hand (for tests): their colour meanings follow, and nothing is left to fix.
    void setRowItems(odgdefs::ItemRows const& rows);

protected:
    unsigned compositionState() const override { return STATE_COMPOSITION; }
    bool isRowInputBlocked() const override { return (m_pageFlags & PAGE_INPUT_BLOCKED) != 0; }
    void onRowScrolled(unsigned row, bool left) override;

private:
    MinigamesEnum::GameType gameType() const;
    bool hasHTPPlayed() const;
    unsigned questionId() const;
    odgdefs::ColorId wornColor(unsigned row) const;
    ColorAnswerId answerFor(uint32_t color) const;
    void computeAnswerIds();
    // Cuts every row to three items, or pads it with items of colours the request does not forbid.
    void evenRowsToThree(odgdefs::ItemManager const& catalogue);
    // The row named by the last evaluation holds an item that fits: the help can set it right.
    bool canSetProblemRowRight() const;
    void autoScrollProblemRow();
    void setUpDemonstration();
    void queueLine(char const* key);
    void setState(unsigned state);

    odgdefs::RequestSpeaker m_requestSpeaker;
    std::vector<std::vector<ColorAnswerId> > m_rowAnswerIds;
    uint32_t m_hintCount = 0;
    uint8_t m_roundFlags = 0;
    dslib::NewButton* m_hintButton = nullptr;
    dslib::NewSpriteObject* m_stylusSprite = nullptr;
    uint32_t m_roundNumber = 0;
    uint32_t m_roundsAnswered = 0;
    uint32_t m_correctAnswers = 0;
    uint32_t m_wrongAttempts = 0;
    int32_t m_problemRow = NO_PROBLEM_ROW;
    odgdefs::ColorId m_missingColor = odgdefs::COLOR_NONE;
    uint8_t m_requiredColors = 0;
    uint8_t m_allowedColors = 0xFF;
    uint8_t m_pageFlags = 0;
    bool m_htpJustPlayed = false;
    bool m_finalHintSpoken = false;
    // The demonstration's scroll has been made; the child's scroll has been made. Page members,
    // cleared when their state is entered, so a page left halfway leaves nothing to the next one.
    bool m_hasTriggeredAutoScroll = false;
    bool m_playerSucceeded = false;
    // The made-up touch's x when the demonstration took hold of its row.
    int32_t m_htpStartX = 0;
};

}  // namespace game
