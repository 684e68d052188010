/*
 * Tracks the game's badges against the current save slot. Binding builds goal objects in four
 * category lists, seeded from the slot's counters. The rooms, the pet, the hide-and-seek game and
 * the minigames then report progress, which advances those goals and unlocks badges through the
 * platform's player profile. Track events go to the usage log or to the player's milestone store,
 * and single-fire events are also recorded as bits in a slot byte. update() runs the level-up
 * banner and then the badge pop-up on the idle home screen. Until initInterfaceToSlot binds a
 * slot, the badge and single-fire pointers are null, so unlocks and notes do nothing.
 */
#include "game/shell/AchievementsInterface.h"

#include "AppFramework.h"
#include "LogFile.h"
#include "QRX.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/BaseGame.h"
#include "game/rooms/PartyTime.h"
#include "game/save/Save.h"
#include "game/shell/AchievementGoals.h"
#include "game/shell/BadgeNotifier.h"
#include "game/shell/Globals.h"
#include "game/shell/LevelNotifier.h"
#include "game/shell/Player.h"
#include "game/states/HomeState.h"
#include "game/states/PartyState.h"
#include "game/util/BitCount.h"

namespace game {

namespace achievements {
const TrackEventId MAX_LEVEL_TRACK_ACHIEVEMENT_IDS[3] = {28, 29, 30};
const char* const MS_RR_LEVEL_3_5_SKILL_CODE = "M_QTRB30001";
}  // namespace achievements

using namespace achievements;

namespace {

// Capacity reserved for each category list. The largest list built here holds 12 goals (four
// minigames times three steps), so binding never has to grow a vector.
constexpr size_t kGoalRoom = 100;
// Event 26 is both the ribbon roundup milestone and the first single-fire event, so trackEvent
// sends it to the milestone store and also records its single-fire bit.
constexpr TrackEventId kRibbonRoundupMilestoneEvent = 26;
constexpr unsigned kRibbonRoundupMilestoneAchievement = 27;
constexpr TrackEventId kFirstSingleFireEvent = 26;
constexpr TrackEventId kLastSingleFireEvent = 27;
// Event 25 lies outside the single-fire range 26..27, so bit 0 of singleFireEvents is never set by
// this code. Events 26 and 27 use bits 1 and 2.
constexpr TrackEventId kAllAreasPlayedEvent = 25;

// Together with the playthrough table, which yields badges 1..12, these ids cover every badge from
// 0 to kBadgeCount - 1.
enum : BadgeId {
    BADGE_HOME_SCREEN_HERO = 0,
    BADGE_STREAK_5 = 13,
    BADGE_STREAK_10 = 14,
    BADGE_CLOCK_BIRD_5 = 15,
    BADGE_CLOCK_BIRD_10 = 16,
    BADGE_PET_1 = 17,
    BADGE_PET_5 = 18,
    BADGE_PARTY_PREP = 19,
    BADGE_STICKERS_5 = 20,
    BADGE_STICKERS_10 = 21,
    BADGE_BEST_PARTY = 22,
    BADGE_PARTY_MINGLE = 23,
    BADGE_ALL_AREAS = 24,
};

// The playthrough badges: first, fifth and tenth play of each minigame, in the order they are built.
struct PlaythroughBadges {
    MinigamesEnum::GameType game;
    BadgeId first;
};
// Each entry yields three consecutive badges for the targets below. For example, ribbon roundup
// gets badge 7 at one play, 8 at five plays and 9 at ten plays.
constexpr PlaythroughBadges kPlaythroughBadges[] = {
    {MinigamesEnum::DRESS_UP, 4},
    {MinigamesEnum::RIBBON_ROUNDUP, 7},
    {MinigamesEnum::BUTTERFLY_BOWS, 10},
    {MinigamesEnum::BOW_DESIGNER, 1},
};
constexpr uint32_t kPlaythroughTargets[3] = {1, 5, 10};

// Does nothing when no save object exists, so progress notes made before the save object exists
// stay only in memory.
void saveNow()
{
    if (the.m_pSave != nullptr) {
        the.m_pSave->saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
    }
}

// Builds a new profile object for the current player id on each call. Methods that may unlock
// several badges fetch it once and pass it along.
Ref<QRX::CPlayerProfile> currentProfile()
{
    return Ref<QRX::CPlayerProfile>(new QRX::CPlayerProfile(QRX::CSystem().GetCurrentPlayerID()));
}

// Counting goals are always cumulative and of kind GOAL_KIND_COUNT. Their starting count comes
// from the slot counter the caller passes.
RepCountGoal* countingGoal(GoalCategory category, BadgeId badge, MinigamesEnum::GameType game, uint32_t target,
                           uint32_t count)
{
    return new RepCountGoal(category, badge, GOAL_KIND_COUNT, game, target, true, count);
}

}  // namespace

AchievementsInterface::AchievementsInterface()
{
    for (std::vector<Ref<BaseGoal>>& goals : m_goals) {
        goals.reserve(kGoalRoom);
    }
    dslib::ScopedSkipAutoUpload holdUploads;
    m_levelNotifier = Ref<LevelNotifier>(new LevelNotifier());
    m_badgeNotifier = Ref<BadgeNotifier>(new BadgeNotifier());
}

AchievementsInterface::~AchievementsInterface() = default;

// Binding.

void AchievementsInterface::init()
{
    initInterfaceToSlot(the.m_pSave != nullptr ? the.m_pSave->getCurrentSlot() : nullptr);
}

// Clearing first keeps a rebind from duplicating goals. m_badgeInfo must be set before the streak
// goals are built, because initMgQuestionStreakGoals asks isAchievementUnlocked which streak
// badges are already earned.
void AchievementsInterface::initInterfaceToSlot(save::Slot* slot)
{
    if (slot == nullptr) {
        return;
    }
    clearGoalListings();
    m_badgeInfo = &slot->badgeInfo;
    m_singleFire = &slot->singleFireEvents;
    initMgPlaythroughGoals(slot->minigames);
    initMgQuestionStreakGoals(&slot->answerStreaks);
    initHomeScreenGoals(&slot->homeArea);
    initPartyRoomGoals(&slot->party);
}

void AchievementsInterface::clearGoalListings()
{
    for (std::vector<Ref<BaseGoal>>& goals : m_goals) {
        goals.clear();
    }
}

void AchievementsInterface::addGoal(BaseGoal* goal)
{
    // The goal's own category picks the list. The Ref takes over the raw pointer made by the
    // caller.
    m_goals[goal->m_category].push_back(Ref<BaseGoal>(goal));
}

void AchievementsInterface::initMgPlaythroughGoals(save::MinigameData const* minigames)
{
    for (const PlaythroughBadges& badges : kPlaythroughBadges) {
        for (unsigned step = 0; step < 3; ++step) {
            // The game type indexes the slot's four minigame records, and all three step goals of
            // a game start from the same playthrough counter. For example, with 6 plays saved, the
            // step goals with targets 1 and 5 start complete and the one with target 10 starts at
            // 6.
            addGoal(countingGoal(GOAL_MG_PLAYTHROUGHS, badges.first + step, badges.game, kPlaythroughTargets[step],
                                 minigames[badges.game].playthroughs));
        }
    }
}

void AchievementsInterface::initMgQuestionStreakGoals(save::AnswerStreakData const* streaks)
{
    // Streak goals are built only for badges not yet earned, so this list holds zero, one or two
    // goals. They are non-cumulative, so a wrong answer resets their count.
    m_goals[GOAL_MG_QUESTION_STREAKS].reserve(2);
    if (!isAchievementUnlocked(BADGE_STREAK_5)) {
        addGoal(new AnswerCountGoal(GOAL_MG_QUESTION_STREAKS, BADGE_STREAK_5, MinigamesEnum::GAME_TYPE_NONE, 5, false,
                                    streaks->streaks[0], ANSWER_CORRECT));
    }
    if (!isAchievementUnlocked(BADGE_STREAK_10)) {
        addGoal(new AnswerCountGoal(GOAL_MG_QUESTION_STREAKS, BADGE_STREAK_10, MinigamesEnum::GAME_TYPE_NONE, 10, false,
                                    streaks->streaks[1], ANSWER_CORRECT));
    }
}

void AchievementsInterface::initHomeScreenGoals(save::HomeAreaData const* homeArea)
{
    const MinigamesEnum::GameType any = MinigamesEnum::GAME_TYPE_NONE;
    addGoal(countingGoal(GOAL_HOME_SCREEN, BADGE_CLOCK_BIRD_5, any, 5, homeArea->clockBirdFinds));
    addGoal(countingGoal(GOAL_HOME_SCREEN, BADGE_CLOCK_BIRD_10, any, 10, homeArea->clockBirdFinds));
    addGoal(countingGoal(GOAL_HOME_SCREEN, BADGE_PET_1, any, 1, homeArea->petTaps));
    addGoal(countingGoal(GOAL_HOME_SCREEN, BADGE_PET_5, any, 5, homeArea->petTaps));
    // Without a save object the home screen hero goal starts at 0. Its target is 15 interactions.
    const uint32_t interactions = the.m_pSave != nullptr ? the.m_pSave->getNumHomeScreenInteractions() : 0;
    addGoal(countingGoal(GOAL_HOME_SCREEN, BADGE_HOME_SCREEN_HERO, any, 15, interactions));
}

void AchievementsInterface::initPartyRoomGoals(save::PartyData const* party)
{
    const MinigamesEnum::GameType any = MinigamesEnum::GAME_TYPE_NONE;
    addGoal(countingGoal(GOAL_PARTY_ROOM, BADGE_PARTY_PREP, any, 1, party->visitedPartyDeco));
    // Both sticker goals start from the same placed-sticker counter.
    addGoal(countingGoal(GOAL_PARTY_ROOM, BADGE_STICKERS_5, any, 5, party->numStickersPlaced));
    addGoal(countingGoal(GOAL_PARTY_ROOM, BADGE_STICKERS_10, any, 10, party->numStickersPlaced));
}

Ref<BaseGoal> AchievementsInterface::getGoalForBadge(BadgeId badge, GoalCategory category) const
{
    // An empty handle is returned for an out-of-range badge or category as well as when no goal
    // matches. Every caller tests the handle before using it.
    if (badge >= kBadgeCount || category >= GOAL_CATEGORY_COUNT) {
        return Ref<BaseGoal>();
    }
    for (const Ref<BaseGoal>& goal : m_goals[category]) {
        if (goal->m_badge == badge) {
            return goal;
        }
    }
    return Ref<BaseGoal>();
}

// Badges.

bool AchievementsInterface::isAchievementUnlocked(BadgeId badge) const
{
    // For example, badge 20 is unlocked when bit 20 of the unlocked word is 1.
    return m_badgeInfo != nullptr && badge < kBadgeCount && (m_badgeInfo->unlocked >> badge & 1u) != 0;
}

void AchievementsInterface::unlockAchievement(BadgeId badge, Ref<QRX::CPlayerProfile> const& profile)
{
    // An earned badge returns early, so repeated completion checks never call AddBadge twice for
    // it.
    if (m_badgeInfo == nullptr || !profile || badge >= kBadgeCount || isAchievementUnlocked(badge)) {
        return;
    }
    // A refused badge stays locked; the next look at its complete goal tries again.
    if (profile->AddBadge(badge + 1) != 0) {
        m_badgeInfo->unlocked |= 1u << badge;
    }
}

unsigned AchievementsInterface::getAchievementUnlockCount() const
{
    return m_badgeInfo != nullptr ? bitCount(m_badgeInfo->unlocked) : 0;
}

void AchievementsInterface::noteBadgeNotification(BadgeId badge) const
{
    // Writes into the bound slot's shown word. The change reaches the file only with the next
    // save, such as the one in haltNotifications.
    if (m_badgeInfo != nullptr && badge < kBadgeCount) {
        m_badgeInfo->shown |= 1u << badge;
    }
}

bool AchievementsInterface::hasBadgeBeenDisplayed(BadgeId badge) const
{
    // Reports true when unbound or out of range, so such a badge never counts as waiting to be
    // shown.
    return m_badgeInfo == nullptr || badge >= kBadgeCount || (m_badgeInfo->shown >> badge & 1u) != 0;
}

void AchievementsInterface::unlockIfComplete(BaseGoal const& goal, Ref<QRX::CPlayerProfile> const& profile)
{
    if (goal.isComplete()) {
        unlockAchievement(goal.m_badge, profile);
    }
}

void AchievementsInterface::countGoal(BadgeId badge, GoalCategory category, Ref<QRX::CPlayerProfile> const& profile)
{
    // Does nothing when the category has no goal for the badge. Once complete, each further count
    // just retries the unlock, and unlockAchievement ignores badges that are already earned.
    if (Ref<BaseGoal> goal = getGoalForBadge(badge, category)) {
        ++goal->m_count;
        unlockIfComplete(*goal, profile);
    }
}

void AchievementsInterface::setGoalCount(BadgeId badge, GoalCategory category, uint32_t count,
                                         Ref<QRX::CPlayerProfile> const& profile)
{
    if (Ref<BaseGoal> goal = getGoalForBadge(badge, category)) {
        goal->m_count = count;
        unlockIfComplete(*goal, profile);
    }
}

void AchievementsInterface::noteAreaPlayed(uint32_t area, Ref<QRX::CPlayerProfile> const& profile)
{
    save::Save* save = the.m_pSave;
    // Once the all-areas badge is earned, played areas are no longer recorded.
    if (save == nullptr || isAchievementUnlocked(BADGE_ALL_AREAS)) {
        return;
    }
    save->noteAreaPlaythrough(static_cast<save::HomeAreaData::AreasPlayedId>(area));
    if (save->haveAllAreasBeenPlayed()) {
        unlockAchievement(BADGE_ALL_AREAS, profile);
        // The event is tracked whether or not the profile took the badge. If the badge stays
        // locked, a later area note tracks the event again.
        trackEvent(kAllAreasPlayedEvent);
    }
}

// Track events.

void AchievementsInterface::trackEvent(TrackEventId id) const
{
    // Ids outside the event range are dropped before any logging or bit change.
    if (id >= kTrackEventCount) {
        return;
    }
    if (id == kRibbonRoundupMilestoneEvent) {
        if (the.m_pPlayer != nullptr) {
            // Without a player object the milestone is skipped, but the single-fire bit below is
            // still set.
            the.m_pPlayer->logMilestoneEvent(kRibbonRoundupMilestoneAchievement, MS_RR_LEVEL_3_5_SKILL_CODE);
        }
    } else {
        // The usage log numbers achievements from 1, hence id + 1.
        CAppManager::Instance()->GetLogFile()->Append(
            LogData::Velkarine::CAchievementEarned(static_cast<uint16_t>(id + 1)));
    }
    if (isSingleFireTrackEvent(id)) {
        noteSingleFireTrackEvent(id);
    }
}

bool AchievementsInterface::isSingleFireTrackEvent(TrackEventId id) const
{
    return id >= kFirstSingleFireEvent && id <= kLastSingleFireEvent;
}

bool AchievementsInterface::hasSingleFireTrackEvent(TrackEventId id) const
{
    // Event 26 tests bit 1 and event 27 tests bit 2 of the slot byte.
    return m_singleFire != nullptr && isSingleFireTrackEvent(id) && (*m_singleFire & (1u << (id - 25))) != 0;
}

void AchievementsInterface::noteSingleFireTrackEvent(TrackEventId id) const
{
    if (m_singleFire != nullptr && isSingleFireTrackEvent(id)) {
        *m_singleFire = static_cast<uint8_t>(*m_singleFire | (1u << (id - 25)));
    }
}

void AchievementsInterface::resetSingleFireTrackEvent(TrackEventId id) const
{
    if (m_singleFire != nullptr && isSingleFireTrackEvent(id)) {
        *m_singleFire = static_cast<uint8_t>(*m_singleFire & ~(1u << (id - 25)));
    }
}

// Progress notes.

void AchievementsInterface::updateMgPlaythroughGoals(MinigamesEnum::GameType game)
{
    // Any game type past BOW_DESIGNER is ignored before the profile is fetched.
    if (game > MinigamesEnum::BOW_DESIGNER) {
        return;
    }
    const Ref<QRX::CPlayerProfile> profile = currentProfile();
    for (const Ref<BaseGoal>& goal : m_goals[GOAL_MG_PLAYTHROUGHS]) {
        // Only this game's incomplete goals count up. For example, on a second dress-up play the
        // target-1 goal is skipped, while the target-5 and target-10 goals both move to 2.
        if (goal->m_kind == GOAL_KIND_COUNT && goal->m_gameType == game && !goal->isComplete()) {
            ++goal->m_count;
            unlockIfComplete(*goal, profile);
        }
    }
    // Game type value g notes area g + 1, so a game whose type value is 2 marks area 3.
    noteAreaPlayed(save::HomeAreaData::AREA_RIBBON_ROUNDUP + game, profile);
}

void AchievementsInterface::updateMgQuestionStreakGoals(MinigamesEnum::GameType game,
                                                        std::vector<QuestionResponse>* answers)
{
    if (game > MinigamesEnum::BOW_DESIGNER) {
        return;
    }
    const Ref<QRX::CPlayerProfile> profile = currentProfile();
    save::Save* save = the.m_pSave;
    // The streak byte of a goal is its place among the incomplete goals that apply to this game.
    unsigned streak = 0;
    for (const Ref<BaseGoal>& goal : m_goals[GOAL_MG_QUESTION_STREAKS]) {
        if (goal->m_kind != GOAL_KIND_ANSWER) {
            continue;
        }
        // A complete goal only retries its unlock, and it does not advance the streak index. The
        // same holds for goals of another game, skipped below.
        if (goal->isComplete()) {
            unlockAchievement(goal->m_badge, profile);
            continue;
        }
        if (goal->m_gameType != MinigamesEnum::GAME_TYPE_NONE && goal->m_gameType != game) {
            continue;
        }
        AnswerCountGoal& answerGoal = static_cast<AnswerCountGoal&>(*goal);
        if (answers != nullptr) {
            // Answers are applied in order. With target 5, the answers correct, correct, wrong,
            // correct give counts 1, 2, 0, 1, and the saved streak byte follows the same way. The
            // unlock is tried at each matching answer.
            for (const QuestionResponse& response : *answers) {
                if (response.answer == answerGoal.m_answer) {
                    ++answerGoal.m_count;
                    if (save != nullptr) {
                        save->incrementStreak(streak, 1);
                    }
                    unlockIfComplete(answerGoal, profile);
                } else if (!answerGoal.m_cumulative) {
                    answerGoal.reset();
                    if (save != nullptr) {
                        save->resetStreak(streak);
                    }
                }
            }
        }
        ++streak;
    }
}

void AchievementsInterface::noteTobbleTap()
{
    // When both pet badges are earned, the tap is not even added to the save's counter, and
    // nothing is saved.
    if (isAchievementUnlocked(BADGE_PET_1) && isAchievementUnlocked(BADGE_PET_5)) {
        return;
    }
    const Ref<QRX::CPlayerProfile> profile = currentProfile();
    if (the.m_pSave != nullptr) {
        the.m_pSave->incrementTobbleTaps();
    }
    countGoal(BADGE_PET_1, GOAL_HOME_SCREEN, profile);
    countGoal(BADGE_PET_5, GOAL_HOME_SCREEN, profile);
    saveNow();
}

void AchievementsInterface::noteWhirranixFound()
{
    const Ref<QRX::CPlayerProfile> profile = currentProfile();
    // Earned states are read before counting, so a find that just completes the five-find goal
    // still counts towards ten.
    const bool fiveFound = isAchievementUnlocked(BADGE_CLOCK_BIRD_5);
    const bool tenFound = isAchievementUnlocked(BADGE_CLOCK_BIRD_10);
    if (the.m_pSave != nullptr) {
        // The save's find counter rises on every find, even after both badges are earned.
        the.m_pSave->incrementWhirranixFinds();
    }
    if (!fiveFound) {
        countGoal(BADGE_CLOCK_BIRD_5, GOAL_HOME_SCREEN, profile);
    }
    if (!tenFound) {
        countGoal(BADGE_CLOCK_BIRD_10, GOAL_HOME_SCREEN, profile);
    }
    noteAreaPlayed(save::HomeAreaData::AREA_CLOCK_BIRD, profile);
    saveNow();
}

void AchievementsInterface::notePartyTimePlaythrough()
{
    if (isAchievementUnlocked(BADGE_ALL_AREAS)) {
        return;
    }
    noteAreaPlayed(save::HomeAreaData::AREA_PARTY_TIME, currentProfile());
    saveNow();
}

void AchievementsInterface::updateHomeScreenHeroGoal()
{
    if (isAchievementUnlocked(BADGE_HOME_SCREEN_HERO)) {
        return;
    }
    // The goal takes the save's current interaction total rather than counting up by one.
    const uint32_t interactions = the.m_pSave != nullptr ? the.m_pSave->getNumHomeScreenInteractions() : 0;
    setGoalCount(BADGE_HOME_SCREEN_HERO, GOAL_HOME_SCREEN, interactions, currentProfile());
    saveNow();
}

void AchievementsInterface::updatePartyPrepGoal()
{
    // Unlike the sticker and home goals, this note does not save.
    if (!isAchievementUnlocked(BADGE_PARTY_PREP)) {
        countGoal(BADGE_PARTY_PREP, GOAL_PARTY_ROOM, currentProfile());
    }
}

void AchievementsInterface::updatePartyStickerGoals()
{
    if (isAchievementUnlocked(BADGE_STICKERS_5) && isAchievementUnlocked(BADGE_STICKERS_10)) {
        return;
    }
    const Ref<QRX::CPlayerProfile> profile = currentProfile();
    // Both sticker goals are set to the save's placed count, which may go up or down between
    // calls.
    const uint32_t placed = the.m_pSave != nullptr ? the.m_pSave->getNumStickersPlaced() : 0;
    setGoalCount(BADGE_STICKERS_5, GOAL_PARTY_ROOM, placed, profile);
    setGoalCount(BADGE_STICKERS_10, GOAL_PARTY_ROOM, placed, profile);
    saveNow();
}

void AchievementsInterface::updatePartyGoal(BadgeId badge, bool charactersOnly)
{
    if (isAchievementUnlocked(badge) || the.m_pGame == nullptr) {
        return;
    }
    dslib::GameState* state = the.m_pGame->getCurrentState();
    // Party goals are only checked while the current state is the party state.
    if (state == nullptr || state->getId() != PartyState::ID) {
        return;
    }
    PartyState* party = static_cast<PartyState*>(state);
    // In party time the party state's level is the party-time level.
    if (party->getPartyLevelType() != PartyState::PARTY_TIME || party->getLevel() == nullptr) {
        return;
    }
    const PartyTime& level = static_cast<const PartyTime&>(*party->getLevel());
    // charactersOnly picks the weaker test, used for the mingle badge; otherwise every touchable
    // thing must have been touched.
    if (charactersOnly ? level.hasTouchedAllCharacters() : level.hasTouchedAll()) {
        unlockAchievement(badge, currentProfile());
    }
}

void AchievementsInterface::updateBestPartyGoal()
{
    updatePartyGoal(BADGE_BEST_PARTY, false);
}

void AchievementsInterface::updatePartyMingleGoal()
{
    updatePartyGoal(BADGE_PARTY_MINGLE, true);
}

// Notifications.

void AchievementsInterface::update()
{
    dslib::BaseGame* game = the.m_pGame;
    // Notifications run only while the game is idle and the home state is current.
    if (game == nullptr || game->m_phase != dslib::BaseGame::PHASE_IDLE) {
        return;
    }
    dslib::GameState* state = game->getCurrentState();
    if (state == nullptr || state->getId() != HomeState::ID) {
        return;
    }
    // While a notifier is running, it gets the frame and nothing new starts.
    if (areNotificationsActive()) {
        m_activeNotifier->update();
        return;
    }
    // A started notifier that has gone idle has finished. A finished badge pop-up halts everything
    // and saves the shown bits. A finished level banner is halted, and the badge pop-up may start
    // in the same frame.
    if (m_notifierStarted) {
        if (m_activeNotifier && m_activeNotifier->getClassId() == BadgeNotifier::ID) {
            haltNotifications();
            return;
        }
        if (m_levelNotifier) {
            m_levelNotifier->haltNotifier();
        }
    }
    attemptNotifierActivation();
}

void AchievementsInterface::attemptNotifierActivation()
{
    // The level banner takes priority. While the level notifier is busy, no badge pop-up starts.
    if (m_levelNotifier) {
        if (!m_levelNotifier->isIdle()) {
            return;
        }
        if (LevelNotifier::ms_userJustLeveledUp) {
            m_levelNotifier->activateNotifier();
            // If activation left the notifier idle, there was nothing to show, and the active
            // handle is cleared.
            m_notifierStarted = !m_levelNotifier->isIdle();
            m_activeNotifier = m_notifierStarted ? Ref<dslib::GenericMenu>(m_levelNotifier) : Ref<dslib::GenericMenu>();
            return;
        }
    }
    if (m_badgeInfo == nullptr || !m_badgeNotifier || !m_badgeNotifier->isIdle()) {
        return;
    }
    // Every badge shown: the pop-up has nothing left to announce.
    if (bitCount(m_badgeInfo->shown) > kBadgeCount - 1) {
        return;
    }
    m_badgeNotifier->activateNotifier(*m_badgeInfo);
    m_notifierStarted = !m_badgeNotifier->isIdle();
    m_activeNotifier = m_notifierStarted ? Ref<dslib::GenericMenu>(m_badgeNotifier) : Ref<dslib::GenericMenu>();
}

void AchievementsInterface::haltNotifications()
{
    if (m_levelNotifier) {
        m_levelNotifier->haltNotifier();
    }
    if (m_badgeNotifier) {
        m_badgeNotifier->haltNotifier();
    }
    // Dropping the active handle and the started flag makes the next update() start afresh. The
    // save that follows writes the shown bits kept by noteBadgeNotification.
    m_activeNotifier.dereference();
    m_notifierStarted = false;
    saveNow();
}

bool AchievementsInterface::areNotificationsActive() const
{
    if (!m_activeNotifier) {
        return false;
    }
    // The active notifier's class id decides which notifier's idle state counts.
    if (m_activeNotifier->getClassId() == LevelNotifier::ID) {
        return m_levelNotifier && !m_levelNotifier->isIdle();
    }
    return m_badgeNotifier && !m_badgeNotifier->isIdle();
}

}  // namespace game
