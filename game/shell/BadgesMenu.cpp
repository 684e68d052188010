/*
 * Builds and runs the badge gallery. The constructor gives each of the 25 badge buttons its earned
 * or disabled medal look. It measures the page width as the x distance between badge 1 and badge
 * 11, and records the first page's ten positions as the slots every page slides into. A press
 * either queues the narrator's lines for a badge or starts a page turn. A turn moves the outgoing
 * badges one page width aside and the incoming ones onto the slots with 30-frame linear effects.
 * update clears m_isScrolling once the new page's first badge has no effects left; the indicator's
 * frame is the current page, its frame count the number of pages.
 */
#include "game/shell/BadgesMenu.h"

#include <cstdlib>
#include <string>

#include "dslib/effects/MoveEffect.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/ui/NewButton.h"
#include "game/cutscenes/Cutscene.h"
#include "game/shell/AchievementsInterface.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/util/SoundUtil.h"

namespace game {

namespace {

// How long each page-turn move effect lasts, in frames.
constexpr unsigned kSlideFrames = 30;
// Ticks between a badge's name and what is said about it.
constexpr int kDescriptionDelay = 20;

bool isUnlocked(unsigned badgeIndex)
{
    // Without an achievements service every badge counts as not earned and shows its disabled
    // look.
    return the.m_pAchievements != nullptr && the.m_pAchievements->isAchievementUnlocked(badgeIndex);
}

// The sequencer puts the delay before the line only when something is queued ahead of it.
void queueDialog(std::string const& key, int delay)
{
    // Without a cutscene sequencer the line is simply dropped.
    if (the.m_pCutscene != nullptr) {
        the.m_pCutscene->dialog(key, ics::WAIT, delay);
    }
}

// Positions come from the menu description: the page width is added in unsigned arithmetic, so a
// wild description moves a badge somewhere odd rather than overflowing.
int shifted(int x, uint32_t pageWidth, bool right)
{
    // The width is kept in pixels while positions are 20.12 fixed point (the constructor shifts
    // them right by 12), so shifting left by 12 converts; a 256-pixel page gives 0x100000.
    const uint32_t offset = pageWidth << 12;
    return static_cast<int>(right ? static_cast<uint32_t>(x) + offset : static_cast<uint32_t>(x) - offset);
}

}  // namespace

dslib::GenericMenuID const BadgesMenu::ID = dslib::GenericMenu::getTypeIDByName("BadgesMenu");

BadgesMenu::BadgesMenu() : dslib::GenericMenu("BadgesMenu")
{
    m_leftButton = dynamic_cast<dslib::NewButton*>(getObject("left"));
    m_rightButton = dynamic_cast<dslib::NewButton*>(getObject("right"));
    m_pageIndicator = dynamic_cast<dslib::NewSpriteObject*>(getObject("page"));
    SoundUtil::playUIMusic();

    // Starts all 25 entries null, so a button missing from the menu stays null and badge() callers
    // skip it.
    m_badges.assign(kBadgeCount, nullptr);
    for (unsigned n = 1; n <= kBadgeCount; ++n) {
        // Objects are named "badge1" to "badge25"; name n lands at index n - 1.
        dslib::NewButton* const button = dynamic_cast<dslib::NewButton*>(getObject("badge" + std::to_string(n)));
        m_badges[n - 1] = button;
        if (button != nullptr) {
            std::string name = "ui/badges/PHMedal/" + std::to_string(n);
            // isUnlocked takes the 0-based index, hence n - 1.
            if (!isUnlocked(n - 1)) {
                name += "_disabled";
            }
            button->setResourceName(name);
        }
    }

    // Without badge 1 or 11 the pages have no width: the slides then leave the badges in place.
    if (m_badges[0] != nullptr && m_badges[kBadgesPerPage] != nullptr) {
        // Example: badge 1 at pixel x 40 and badge 11 at x 296 give a page width of 256; abs makes
        // their order irrelevant.
        const int first = m_badges[0]->getPosition().x >> 12;
        const int eleventh = m_badges[kBadgesPerPage]->getPosition().x >> 12;
        m_pageWidth = static_cast<uint32_t>(std::abs(first - eleventh));
    }
    // Only page 0's positions are recorded; every page is slid onto these same slots.
    for (unsigned i = 0; i < kBadgesPerPage; ++i) {
        if (m_badges[i] != nullptr) {
            m_slotPositions[i] = m_badges[i]->getPosition();
        }
    }

    if (m_leftButton != nullptr) {
        // The gallery opens on page 0, where there is nothing to the left.
        m_leftButton->setEnabled(false);
    }
    queueDialog("MM_BADGE_INTRO", 0);
}

BadgesMenu::~BadgesMenu() = default;

unsigned BadgesMenu::getPage() const
{
    return m_pageIndicator != nullptr ? m_pageIndicator->getFrame() : 0;
}

unsigned BadgesMenu::pageCount() const
{
    if (m_pageIndicator == nullptr || m_pageIndicator->getSprite() == nullptr) {
        return 0;
    }
    dslib::SpriteResourceData const* const sprite = m_pageIndicator->getSpriteData();
    return sprite != nullptr ? sprite->getFrameCount() : 0;
}

void BadgesMenu::receive(dslib::Event<dslib::ButtonEvent> const& event)
{
    if (event.data == nullptr || event.data->state != dslib::ButtonState::DOWN) {
        return;
    }
    const unsigned id = event.data->id;
    // Example: id 3 first stops any running line, then queues "BM_BADGE3" and, 20 ticks later,
    // "BM_BADGE3_HAVE" if badge index 2 is earned or "BM_BADGE3_DESC" if not.
    if (id >= 1 && id <= kBadgeCount) {
        transitionCutscene();
        const std::string key = "BM_BADGE" + std::to_string(id);
        queueDialog(key, 0);
        queueDialog(key + (isUnlocked(id - 1) ? "_HAVE" : "_DESC"), kDescriptionDelay);
    } else if (id == LEFT_BUTTON_ID) {
        // Presses during a slide are ignored so that two sets of move effects never overlap.
        if (!m_isScrolling) {
            SoundUtil::playSelectSFX();
            scrollLeft();
        }
    } else if (id == RIGHT_BUTTON_ID) {
        if (!m_isScrolling) {
            SoundUtil::playSelectSFX();
            scrollRight();
        }
    } else if (id == BACK_BUTTON_ID) {
        SoundUtil::playBackSFX();
        if (the.m_pGame != nullptr) {
            the.m_pGame->returnToLastGameState(true);
        }
    }
}

void BadgesMenu::update()
{
    dslib::GenericMenu::update();
    if (the.m_pPlayer != nullptr && the.m_pPlayer->isHomeTouched() && the.m_pGame != nullptr) {
        the.m_pGame->returnToLastGameState(true);
    }
    if (m_isScrolling) {
        // The indicator already shows the new page, so this waits on that page's first badge; if
        // that badge is missing, scrolling ends at once.
        dslib::NewButton const* const first = badge(getPage() * kBadgesPerPage);
        if (first == nullptr || !first->hasEffects()) {
            m_isScrolling = false;
        }
    }
}

// A page turn needs a page to turn to: without one the indicator would point past its frames and
// the slide would wait on a badge that does not exist.
void BadgesMenu::scrollLeft()
{
    const unsigned page = getPage();
    // With no indicator or sprite, pageCount is 0 and this returns, so m_pageIndicator is non-null
    // below.
    if (page == 0 || page >= pageCount()) {
        return;
    }
    scrollBadgesLeft();
    const unsigned shown = page - 1;
    m_pageIndicator->showFrame(shown);
    // Reaching page 0 disables the left arrow; leaving the last page always re-enables the right
    // one.
    if (shown == 0 && m_leftButton != nullptr) {
        m_leftButton->setEnabled(false);
    }
    if (m_rightButton != nullptr && !m_rightButton->hasFlags(dslib::Object::FLAG_ENABLED)) {
        m_rightButton->setEnabled(true);
    }
    m_isScrolling = true;
}

void BadgesMenu::scrollRight()
{
    const unsigned page = getPage();
    const unsigned pages = pageCount();
    // Example with 3 pages: from page 1 it turns to page 2 and, since 3 == 1 + 2, disables the
    // right arrow; from page 2, 3 >= 3 stops it.
    if (page + 1 >= pages) {
        return;
    }
    scrollBadgesRight();
    m_pageIndicator->showFrame(page + 1);
    if (pages == page + 2 && m_rightButton != nullptr) {
        m_rightButton->setEnabled(false);
    }
    if (m_leftButton != nullptr && !m_leftButton->hasFlags(dslib::Object::FLAG_ENABLED)) {
        m_leftButton->setEnabled(true);
    }
    m_isScrolling = true;
}

void BadgesMenu::moveBadge(unsigned index, dslib::basic_uVector<int> const& target)
{
    if (dslib::NewButton* const button = badge(index)) {
        button->pushEffect(new dslib::MoveLinearEffect(target, true, 0, kSlideFrames));
    }
}

void BadgesMenu::scrollBadgesLeft()
{
    const unsigned page = getPage();
    if (page == 0) {
        return;
    }
    for (unsigned i = 0; i < kBadgesPerPage; ++i) {
        // On the last page, indexes 25 to 29 are past m_badges; badge() gives null for them and
        // moveBadge skips them.
        if (dslib::NewButton const* const leaving = badge(page * kBadgesPerPage + i)) {
            dslib::basic_sVector<int> const& at = leaving->getPosition();
            moveBadge(page * kBadgesPerPage + i, dslib::basic_uVector<int>(shifted(at.x, m_pageWidth, true), at.y, at.z));
        }
        // The incoming page to the left slides onto the recorded slots while the current page
        // moves one width to the right.
        moveBadge((page - 1) * kBadgesPerPage + i, m_slotPositions[i]);
    }
}

void BadgesMenu::scrollBadgesRight()
{
    const unsigned page = getPage();
    // Repeats the guards because this is public and can be called without scrollRight's checks.
    if (m_pageIndicator == nullptr || m_pageIndicator->getSprite() == nullptr ||
        m_pageIndicator->getSpriteData() == nullptr || page + 1 >= pageCount()) {
        return;
    }
    for (unsigned i = 0; i < kBadgesPerPage; ++i) {
        if (dslib::NewButton const* const leaving = badge(page * kBadgesPerPage + i)) {
            dslib::basic_sVector<int> const& at = leaving->getPosition();
            moveBadge(page * kBadgesPerPage + i,
                      dslib::basic_uVector<int>(shifted(at.x, m_pageWidth, false), at.y, at.z));
        }
        moveBadge((page + 1) * kBadgesPerPage + i, m_slotPositions[i]);
    }
}

void BadgesMenu::transitionCutscene()
{
    if (the.m_pCutscene != nullptr) {
        // Stops both the sequenced dialog and any voice-over still playing, so a new badge line
        // starts cleanly.
        the.m_pCutscene->terminate();
    }
    if (the.m_pCarvSound != nullptr) {
        the.m_pCarvSound->stopVO();
    }
}

}  // namespace game
