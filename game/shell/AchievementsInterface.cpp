#include "game/shell/AchievementsInterface.h"

#include "AppFramework.h"
#include "LogFile.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"

namespace game {

namespace achievements {
const TrackEventId MAX_LEVEL_TRACK_ACHIEVEMENT_IDS[3] = {28, 29, 30};
}  // namespace achievements

namespace {

constexpr achievements::TrackEventId kLastTrackEvent = 32;
constexpr achievements::TrackEventId kRibbonRoundupMilestoneEvent = 26;

void saveNow()
{
    if (the.m_pSave != nullptr) {
        the.m_pSave->saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
    }
}

}  // namespace

void AchievementsInterface::init()
{
    initInterfaceToSlot(the.m_pSave != nullptr ? the.m_pSave->getCurrentSlot() : nullptr);
}

void AchievementsInterface::initInterfaceToSlot(save::Slot* slot)
{
    if (slot == nullptr) {
        return;
    }
    m_singleFire = &slot->singleFireEvents;
}

void AchievementsInterface::trackEvent(achievements::TrackEventId id) const
{
    if (id > kLastTrackEvent) {
        return;
    }
    if (id != kRibbonRoundupMilestoneEvent) {
        CAppManager::Instance()->GetLogFile()->Append(
            LogData::Velkarine::CAchievementEarned(static_cast<uint16_t>(id + 1)));
    }
    if (isSingleFireTrackEvent(id)) {
        noteSingleFireTrackEvent(id);
    }
}

bool AchievementsInterface::isSingleFireTrackEvent(achievements::TrackEventId id) const
{
    return id == 26 || id == 27;
}

bool AchievementsInterface::hasSingleFireTrackEvent(achievements::TrackEventId id) const
{
    return m_singleFire != nullptr && isSingleFireTrackEvent(id) && (*m_singleFire & (1u << (id - 25))) != 0;
}

void AchievementsInterface::noteSingleFireTrackEvent(achievements::TrackEventId id) const
{
    if (m_singleFire != nullptr && isSingleFireTrackEvent(id)) {
        *m_singleFire = static_cast<uint8_t>(*m_singleFire | (1u << (id - 25)));
    }
}

void AchievementsInterface::resetSingleFireTrackEvent(achievements::TrackEventId id) const
{
    if (m_singleFire != nullptr && isSingleFireTrackEvent(id)) {
        *m_singleFire = static_cast<uint8_t>(*m_singleFire & ~(1u << (id - 25)));
    }
}

void AchievementsInterface::haltNotifications()
{
    saveNow();
}

void AchievementsInterface::updateHomeScreenHeroGoal()
{
    saveNow();
}

void AchievementsInterface::updatePartyStickerGoals()
{
    saveNow();
}

}  // namespace game
