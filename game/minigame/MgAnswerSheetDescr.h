// The answer sheet of one play of a minigame: the first-attempt answers in order, and running counts
// and streaks of correct and wrong answers.
#pragma once

#include <cstdint>
#include <vector>

#include "game/minigame/MinigameDefs.h"

namespace game {

class MgAnswerSheetDescr {
public:
    MgAnswerSheetDescr();

    // Any answer other than correct counts on the wrong side.
    void incAnswerCount(AnswerId answer);
    void resetStreak(AnswerId answer);
    unsigned getCurStreak(AnswerId answer) const;
    unsigned getMaxStreak(AnswerId answer) const;
    unsigned getNumAnswerType(AnswerId answer) const;

    void addResponse(QuestionResponse const& response) { m_responses.push_back(response); }
    std::vector<QuestionResponse>& getResponses() { return m_responses; }
    std::vector<QuestionResponse> const& getResponses() const { return m_responses; }

private:
    // One side's counters; they wrap at 8 bits like the rest of the game's answer counters.
    struct Tally {
        uint8_t count = 0;
        uint8_t curStreak = 0;
        uint8_t maxStreak = 0;
    };

    Tally& side(AnswerId answer) { return answer == ANSWER_CORRECT ? m_correct : m_wrong; }
    Tally const& side(AnswerId answer) const { return answer == ANSWER_CORRECT ? m_correct : m_wrong; }

    std::vector<QuestionResponse> m_responses;
    Tally m_correct;
    Tally m_wrong;
};

}  // namespace game
