/*
 * The board page finds its counter, its count label, nine ribbon check boxes and their icons in
 * the menu by name. It wraps each box and icon in a RibbonData and keeps each box's starting
 * position. The selection is a list of up to two ribbon indices, and selecting or unselecting also
 * puts the matching box down or up. getMatchingPair walks the ribbons' kinds round the board to
 * find two that match. A missing object is reported and left null, and each use of a widget here
 * checks for null first.
 */
#include "game/ribbonroundup/RibbonRoundupPage.h"

#include <algorithm>
#include <cstdlib>

#include "Kelm/DebugMPI.h"
#include "dslib/core/Utils.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/Object.h"
#include "dslib/ui/NewCheckbox.h"
#include "dslib/ui/NewLabel.h"
#include "game/ribbonroundup/RibbonRoundupGame.h"

namespace game {

dslib::GenericMenuID const RibbonRoundupPage::ID = dslib::GenericMenu::getTypeIDByName("game::RibbonRoundupPage");

namespace {

constexpr uint32_t kDebugModule = 1024;
// Draw priorities: the label's value is above the counter's, and each icon's is one above its
// ribbon's.
constexpr int kCounterPriority = 14;
constexpr int kLabelPriority = 18;
constexpr int kRibbonPriority = 5;
constexpr int kIconPriority = 6;

}  // namespace

RibbonRoundupPage::RibbonData::RibbonData(dslib::NewCheckbox* checkBox, dslib::NewSpriteObject* icon)
    : m_pCheckBox(checkBox), m_pIcon(icon)
{
}

void RibbonRoundupPage::RibbonData::setType(char letter, bool lowerCase)
{
    // Reset to "none" first, because a colour left over from an earlier kind would win over the
    // letter when the art name is built.
    m_type = rrgdefs::RibbonType();
    m_type.letter = letter;
    m_type.lowerCase = lowerCase;
    showArt();
}

void RibbonRoundupPage::RibbonData::setType(rrgdefs::Color colour, rrgdefs::Pattern pattern)
{
    m_type = rrgdefs::RibbonType();
    m_type.color = colour;
    m_type.pattern = pattern;
    showArt();
}

void RibbonRoundupPage::RibbonData::setType(rrgdefs::RibbonType const& kind)
{
    // A kind with both a colour and a letter keeps only its colour and pattern.
    if (kind.hasColorOrPattern()) {
        setType(kind.color, kind.pattern);
    } else if (kind.isLetter()) {
        setType(kind.letter, kind.lowerCase);
    }
}

void RibbonRoundupPage::RibbonData::showArt()
{
    if (m_pIcon != nullptr) {
        // A ribbon without an icon still takes its kind, but no art is shown.
        m_pIcon->setResource(rrgdefs::getRibbonArtName(m_type), true);
    }
}

RibbonRoundupPage::RibbonRoundupPage(std::string const& menuName, RibbonRoundupGame* hub, unsigned menuId)
    : MinigamePage(menuName, hub, menuId, true, PAGE_MAIN)
{
    m_pCountLabel = findObject<dslib::NewLabel>(rrgdefs::COUNTER_LABEL_NAME);
    m_pCounter = findObject<dslib::Object>(rrgdefs::COUNTER_OBJ_NAME);
    if (m_pCounter != nullptr) {
        m_pCounter->setPriority(kCounterPriority);
    }
    if (m_pCountLabel != nullptr) {
        m_pCountLabel->setPriority(kLabelPriority);
    }
    // The count starts at 0, so the label first shows "0".
    refreshMatchCountLabel();

    m_ribbons.resize(kNumRibbons);
    // A ribbon without a box keeps the origin as its home position.
    m_homePositions.resize(kNumRibbons, dslib::basic_sVector<int>(dslib::basic_Vector<int>(0, 0, 0)));
    // The selection never holds more than two indices.
    m_selection.reserve(2);
    for (unsigned n = 0; n < kNumRibbons; ++n) {
        const std::string number = dslib::num2string(static_cast<int>(n), 0);
        auto* box = findObject<dslib::NewCheckbox>("Ribbon" + number);
        auto* icon = findObject<dslib::NewSpriteObject>("Icon" + number);
        if (box != nullptr) {
            box->setPriority(kRibbonPriority);
            m_homePositions[n] = box->getPosition();
        }
        if (icon != nullptr) {
            icon->setPriority(kIconPriority);
        }
        // Every slot gets a RibbonData, even when its widgets are null, so getRibbon never hands
        // back an empty Ref for an index below kNumRibbons.
        m_ribbons[n] = dslib::Ref<RibbonData>(new RibbonData(box, icon));
    }
}

RibbonRoundupPage::~RibbonRoundupPage() = default;

void RibbonRoundupPage::reportMissing(std::string const& name) const
{
    Carvossa::Kelm::CDebugMPI debug(kDebugModule);
    debug.DebugOut(0, "RibbonRoundupPage: the menu has no object %s; it is left out\n", name.c_str());
}

unsigned RibbonRoundupPage::getSelectedRibbonIndex(unsigned k) const
{
    // With one ribbon selected, k = 0 gives its index and k = 1 gives kNoRibbon.
    return k < m_selection.size() ? m_selection[k] : kNoRibbon;
}

void RibbonRoundupPage::selectRibbon(unsigned index)
{
    if (index >= kNumRibbons) {
        return;
    }
    // Picks 2, 5 and then 7 leave only 7 selected, with boxes 2 and 5 put back up.
    if (m_selection.size() >= 2) {
        clearSelectedRibbons();
    }
    m_selection.push_back(index);
    dslib::NewCheckbox* box = m_ribbons[index]->getCheckBox();
    // The box is set down only if it is not down already.
    if (box != nullptr && box->getState() != dslib::ButtonState::DOWN) {
        box->setState(dslib::ButtonState::DOWN, false);
    }
}

void RibbonRoundupPage::unselectRibbon(unsigned index)
{
    if (index >= kNumRibbons) {
        return;
    }
    // Only the first entry of that index is taken out.
    const auto found = std::find(m_selection.begin(), m_selection.end(), index);
    if (found != m_selection.end()) {
        m_selection.erase(found);
    }
    if (dslib::NewCheckbox* box = m_ribbons[index]->getCheckBox()) {
        box->setState(dslib::ButtonState::UP, false);
    }
}

void RibbonRoundupPage::clearSelectedRibbons()
{
    // A copy: each unselect shortens the list.
    const std::vector<uint32_t> selected = m_selection;
    for (uint32_t index : selected) {
        unselectRibbon(index);
    }
    m_selection.clear();
}

void RibbonRoundupPage::setRibbonsTouchable(bool touchable)
{
    for (dslib::Ref<RibbonData> const& ribbon : m_ribbons) {
        dslib::NewCheckbox* box = ribbon->getCheckBox();
        if (box == nullptr) {
            continue;
        }
        if (touchable) {
            box->raiseFlags(dslib::Object::FLAG_TOUCHABLE);
        } else {
            // Turning touch off lowers every bit of the touch mask, while turning it on raises
            // only the touchable flag.
            box->lowerFlags(dslib::Object::FLAG_TOUCH_MASK);
        }
    }
}

void RibbonRoundupPage::refreshMatchCountLabel()
{
    if (m_pCountLabel == nullptr) {
        return;
    }
    // Shown as a plain decimal number in wide text.
    const std::wstring text = dslib::stringToWstring(dslib::num2string(static_cast<int>(m_matchCount), 0));
    m_pCountLabel->setText(text.c_str());
}

dslib::Ref<RibbonRoundupPage::RibbonDataPair> RibbonRoundupPage::getMatchingPair() const
{
    // With ribbon 4 selected, the search starts at 4, so a match for the selected ribbon is found
    // before any other pair. With nothing selected, rand() % 9 picks the start.
    const unsigned start = m_selection.empty() ? static_cast<unsigned>(std::rand()) % kNumRibbons : m_selection[0];
    return findMatchingPairFrom(start);
}

dslib::Ref<RibbonRoundupPage::RibbonDataPair> RibbonRoundupPage::findMatchingPairFrom(unsigned start) const
{
    if (start >= kNumRibbons) {
        return dslib::Ref<RibbonDataPair>();
    }
    unsigned i = start;
    do {
        // j goes round from i + 1 back to i - 1: for i = 7 it visits 8, 0, 1, ..., 6. The pair's
        // first ribbon is always i, and at most 9 × 8 pairs of kinds are compared.
        for (unsigned j = (i + 1) % kNumRibbons; j != i; j = (j + 1) % kNumRibbons) {
            if (m_ribbons[i]->getType().matches(m_ribbons[j]->getType())) {
                return dslib::Ref<RibbonDataPair>(new RibbonDataPair{m_ribbons[i], m_ribbons[j]});
            }
        }
        i = (i + 1) % kNumRibbons;
    } while (i != start);
    // Reached only when no two ribbons on the board share a kind.
    return dslib::Ref<RibbonDataPair>();
}

}  // namespace game
