/*
 * Keeps the answer tallies. Each answer raises its own side's count and streak and breaks the
 * other side's streak.
 */
#include "game/minigame/MgAnswerSheetDescr.h"

namespace game {

namespace {
constexpr size_t kReservedResponses = 20;
}

MgAnswerSheetDescr::MgAnswerSheetDescr()
{
    m_responses.reserve(kReservedResponses);
}

void MgAnswerSheetDescr::incAnswerCount(AnswerId answer)
{
    Tally& given = side(answer);
    // Example: correct, correct, wrong leaves the correct side at current streak 0 and best streak
    // 2, and the wrong side at current streak 1.
    side(answer == ANSWER_CORRECT ? ANSWER_WRONG : ANSWER_CORRECT).curStreak = 0;
    ++given.count;
    ++given.curStreak;
    if (given.curStreak > given.maxStreak) {
        given.maxStreak = given.curStreak;
    }
}

void MgAnswerSheetDescr::resetStreak(AnswerId answer)
{
    side(answer).curStreak = 0;
}

unsigned MgAnswerSheetDescr::getCurStreak(AnswerId answer) const
{
    return side(answer).curStreak;
}

unsigned MgAnswerSheetDescr::getMaxStreak(AnswerId answer) const
{
    return side(answer).maxStreak;
}

unsigned MgAnswerSheetDescr::getNumAnswerType(AnswerId answer) const
{
    return side(answer).count;
}

}  // namespace game
