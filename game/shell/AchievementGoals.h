// The goals behind the badges: a count towards a target, seeded from the save slot.
#pragma once

#include <cstdint>

#include "game/minigame/MinigameDefs.h"
#include "game/shell/AchievementsInterface.h"

namespace game::achievements {

enum GoalCategory : uint32_t {
    GOAL_HOME_SCREEN = 0,
    GOAL_MG_PLAYTHROUGHS = 1,
    GOAL_MG_QUESTION_STREAKS = 2,
    GOAL_PARTY_ROOM = 3,
    GOAL_CATEGORY_COUNT = 4,
};

enum GoalKind : uint32_t {
    GOAL_KIND_COUNT = 1,   // RepCountGoal
    GOAL_KIND_ANSWER = 2,  // AnswerCountGoal
};

class BaseGoal {
public:
    BaseGoal(GoalCategory category, BadgeId badge, GoalKind kind, MinigamesEnum::GameType gameType, uint32_t target,
             bool cumulative, uint32_t count)
        : m_category(category), m_badge(badge), m_kind(kind), m_gameType(gameType), m_target(target),
          m_cumulative(cumulative), m_count(count)
    {
    }
    virtual ~BaseGoal() = default;
    BaseGoal(const BaseGoal&) = delete;
    BaseGoal& operator=(const BaseGoal&) = delete;

    virtual bool isComplete() const = 0;
    virtual void reset() {}

    GoalCategory m_category;
    BadgeId m_badge;
    GoalKind m_kind;
    MinigamesEnum::GameType m_gameType;  // GAME_TYPE_NONE: any game
    uint32_t m_target;
    bool m_cumulative;  // a non-matching answer does not reset the count
    uint32_t m_count;
};

class RepCountGoal : public BaseGoal {
public:
    using BaseGoal::BaseGoal;

    bool isComplete() const override { return m_count >= m_target; }
    void reset() override { m_count = 0; }
};

// Counts the answers equal to m_answer.
class AnswerCountGoal : public RepCountGoal {
public:
    AnswerCountGoal(GoalCategory category, BadgeId badge, MinigamesEnum::GameType gameType, uint32_t target,
                    bool cumulative, uint32_t count, AnswerId answer)
        : RepCountGoal(category, badge, GOAL_KIND_ANSWER, gameType, target, cumulative, count), m_answer(answer)
    {
    }

    AnswerId m_answer;
};

}  // namespace game::achievements
