/*
 * Runs the scored colour-request rounds of the dress-up page. The request's requirements become
 * two colour bit sets, required and allowed, and each round's rows are filled from the item
 * catalogue, evened to three items and rearranged by vetRoundItemLayout into a starting outfit.
 * The confirm button then judges the three worn items against the sets. Wrong answers and hints
 * escalate help through the state machine, and m_problemRow and m_missingColor, set by
 * evaluateOutfit, tell the auto-fill helpers which row to scroll and to what. m_rowAnswerIds
 * follows m_rowItems item by item and is recomputed whenever items or colour sets change, while
 * the cutscene sequencer carries lines, delays and the callbacks that advance rounds.
 */
#include "game/dressup/OrletDressUpCurriculum.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/NewButton.h"
#include "game/cutscenes/Cutscene.h"
#include "game/dressup/DressupDefs.h"
#include "game/dressup/OrletDressUpGame.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/util/BitCount.h"
#include "game/util/SoundUtil.h"
#include "game/vfx/HighlightEffects.h"

namespace game {

using odgdefs::ColorId;
using odgdefs::ColorQualifier;
using odgdefs::ColorRequirement;
using odgdefs::ItemInfo;

// Type id looked up by name; getClassId and isA compare against it.
dslib::GenericMenuID const OrletDressUpCurriculum::ID = dslib::GenericMenu::getTypeIDByName("OrletDressUpCurriculum");

namespace {

// Every colour bit below COLOR_COUNT set; the allowed set starts here before any rule removes
// colours.
constexpr uint8_t kEveryColor = (1u << odgdefs::COLOR_COUNT) - 1;
constexpr int kLineDelay = 20;
constexpr int kResultsDelay = 60;
constexpr unsigned kRounds = 3;
// Feedback keys end in a number from 1 to this one, picked at random in handleCorrectAnswer.
constexpr unsigned kFeedbackLines = 5;
// From this wrong attempt on, the keep-trying line is queued and the help callback waits for the
// sequencer.
constexpr unsigned kAttemptsBeforeKeepTrying = 4;

// The bit of a colour in a colour set; colours outside the set's eight bits have none.
uint8_t colorBit(uint32_t color) { return color < 8 ? static_cast<uint8_t>(1u << color) : 0; }

}  // namespace

// m_rowAnswerIds starts with one empty list per row, which computeAnswerIds fills.
OrletDressUpCurriculum::OrletDressUpCurriculum(OrletDressUpGame* hub, unsigned id)
    : ClothingRowsPage("OrletDressUp_Color", hub, id, PAGE_MAIN), m_rowAnswerIds(ROW_COUNT)
{
    m_confirmButton = findNewButton(*this, "buttonConfirm");
    m_hintButton = findNewButton(*this, "buttonHint");
    m_stylusSprite = dynamic_cast<dslib::NewSpriteObject*>(getObject(std::string("stylusSprite")));
    // Input stays blocked until composition begins, and the first composition evaluates the outfit.
    m_pageFlags = 0xFF;
    OrletDressUpGame* game = getDressUpHub();
    const dslib::Ref<odgdefs::ODGLevelInfo> levelInfo = game != nullptr ? game->m_levelInfo
                                                                        : dslib::Ref<odgdefs::ODGLevelInfo>();
    // Without a hub or level record the colour sets keep their member defaults and the speaker
    // gets no request.
    if (levelInfo) {
        initColorFields(levelInfo->requirements);
        m_requestSpeaker.setUpRequest(levelInfo->requirements);
    }
    initCurriculumStateMachine(this);
}

// The menu owns the buttons and sprites; the machine goes with its last handle, and the listener base
// leaves every row move it still listens to.
OrletDressUpCurriculum::~OrletDressUpCurriculum() = default;

MinigamesEnum::GameType OrletDressUpCurriculum::gameType() const
{
    // Falls back to DRESS_UP when the page has no minigame hub.
    return getMinigameHub() != nullptr ? getMinigameHub()->getGameType() : MinigamesEnum::DRESS_UP;
}

bool OrletDressUpCurriculum::hasHTPPlayed() const
{
    return the.m_pPlayer != nullptr && the.m_pPlayer->hasHTPPlayed(gameType());
}

unsigned OrletDressUpCurriculum::questionId() const
{
    return getQuestionID(odgdefs::s_LOGGING_QUESTION_IDS, odgdefs::LOGGING_QUESTION_ID_COUNT, MinigamesEnum::DRESS_UP);
}

void OrletDressUpCurriculum::update()
{
    MinigamePage::update();
    if (m_machine) {
        // A handle of its own: a callback of the machine may replace the page's.
        const dslib::Ref<ssmachine::SimpleStateMachine> machine = m_machine;
        machine->update();
    }
    Player const* player = the.m_pPlayer;
    // Ignored while a hint is pending or the hint button is disabled; handleHintRequest disables
    // the button, which sets ROUND_HINT_DISABLED, so one held touch cannot start a second hint.
    if (player != nullptr && player->isHintButtonTouched() &&
        (m_roundFlags & (ROUND_HINT_PENDING | ROUND_HINT_DISABLED)) == 0) {
        trackGameHintAchievement();
        handleHintRequest();
        SoundUtil::playHintSFX();
    }
}

void OrletDressUpCurriculum::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    // Only releases act; presses and other states are ignored.
    if (state != dslib::ButtonState::UP) {
        return;
    }
    if (id == BUTTON_ID_CONFIRM) {
        // The confirm button is disabled before the verdict is handled; both handlers then disable
        // the hint button too.
        setButtonEnabled(m_confirmButton, odgdefs::BOOL_FALSE);
        if (evaluateOutfit() == 1) {
            handleCorrectAnswer();
        } else {
            handleWrongAnswer();
        }
    } else if (id == BUTTON_ID_HINT) {
        handleHintRequest();
    }
}

void OrletDressUpCurriculum::setButtonEnabled(dslib::NewButton* button, odgdefs::BoolProperty enabled)
{
    ClothingRowsPage::setButtonEnabled(button, enabled);
    // The hint key obeys the hint button: the bit mirrors the button even when the menu lacks it.
    if (button != m_confirmButton) {
        if (enabled != odgdefs::BOOL_FALSE) {
            m_roundFlags &= static_cast<uint8_t>(~ROUND_HINT_DISABLED);
        } else {
            m_roundFlags |= ROUND_HINT_DISABLED;
        }
    }
}

void OrletDressUpCurriculum::resetInactivityCount()
{
    MinigamePage::resetInactivityCount();
    const unsigned state = getCurState();
    // During the two how-to-play states the confirm button's attract prompt is left running.
    if (state != STATE_HTP_INTRO && state != STATE_HTP_PLAYER) {
        killConfirmButtonAttractPrompt();
    }
}

bool OrletDressUpCurriculum::isButtonTouched() const
{
    // Counts only a touch with FLAG_TOUCHING set and FLAG_WAS_TOUCHING and FLAG_DRAGGING both
    // clear; a held or dragged button does not count.
    constexpr uint32_t bits = dslib::Object::FLAG_TOUCHING | dslib::Object::FLAG_WAS_TOUCHING |
                              dslib::Object::FLAG_DRAGGING;
    for (dslib::NewButton const* button : {m_confirmButton, m_hintButton}) {
        if (button != nullptr && (button->getFlags() & bits) == dslib::Object::FLAG_TOUCHING) {
            return true;
        }
    }
    return false;
}

bool OrletDressUpCurriculum::isGameOver() const
{
    // Over once m_roundNumber and m_roundsAnswered both exceed 2, no hint is pending, and either
    // no wrong answer is pending or more than three wrong attempts were made.
    return (m_roundFlags & ROUND_HINT_PENDING) == 0 && m_roundNumber > 2 && m_roundsAnswered > 2 &&
           ((m_roundFlags & ROUND_WRONG_PENDING) == 0 || m_wrongAttempts > 3);
}

void OrletDressUpCurriculum::revealItems(odgdefs::BoolProperty confetti)
{
    dslib::NewSpriteObject const* first = getSpriteForItemCat(0, DISPLAY_WORN);
    // Rows are revealed once: a missing or already visible worn sprite in the first row leaves
    // everything unchanged.
    if (first == nullptr || first->hasFlags(dslib::Object::FLAG_VISIBLE)) {
        return;
    }
    const DisplayId order[] = {DISPLAY_LEFT_SPARE, DISPLAY_LEFT, DISPLAY_WORN, DISPLAY_RIGHT, DISPLAY_RIGHT_SPARE};
    for (unsigned row = 0; row < ROW_COUNT; ++row) {
        // A row without its three items has nothing to show in its places.
        if (m_rowItems[row].size() != ITEMS_PER_ROW) {
            continue;
        }
        for (DisplayId slot : order) {
            dslib::NewSpriteObject* sprite = getSpriteForItemCat(row, slot);
            if (sprite == nullptr) {
                continue;
            }
            sprite->setVisible(true);
            // Confetti only on the worn item of each row.
            if (slot == DISPLAY_WORN && confetti != odgdefs::BOOL_FALSE) {
                confettiBurstEffect(static_cast<dslib::Object*>(sprite));
            }
        }
    }
}

// ---- colour rules and evaluation

void OrletDressUpCurriculum::initColorFields(std::vector<ColorRequirement> const& requirements)
{
    // Rebuilt from scratch. Required and allowed stay disjoint, since each rule that requires a
    // colour also removes it from allowed. Example: AT_LEAST_ONE of colour 1, then NONE_OF colour
    // 3, gives required 0b00000010 and allowed kEveryColor without bits 1 and 3.
    m_requiredColors = 0;
    m_allowedColors = kEveryColor;
    for (ColorRequirement const& req : requirements) {
        const uint8_t bit = colorBit(static_cast<uint32_t>(req.color));
        // A NO_REQUIREMENT entry ends the list; later entries are not read.
        if (req.qualifier == odgdefs::QUALIFIER_NO_REQUIREMENT) {
            break;
        }
        if (req.qualifier == odgdefs::QUALIFIER_ALL) {
            // Everything in one colour overrides whatever was read before it.
            m_requiredColors = bit;
            m_allowedColors = 0;
            break;
        }
        if (req.qualifier == odgdefs::QUALIFIER_AT_LEAST_ONE) {
            m_requiredColors |= bit;
            m_allowedColors &= static_cast<uint8_t>(~bit);
        } else if (req.qualifier == odgdefs::QUALIFIER_NONE_OF) {
            m_allowedColors &= static_cast<uint8_t>(~bit);
        }
    }
}

ColorId OrletDressUpCurriculum::wornColor(unsigned row) const
{
    std::vector<ItemInfo> const& items = m_rowItems[row];
    // A row with too few items reports COLOR_NONE.
    return items.size() > DISPLAY_WORN ? static_cast<ColorId>(items[DISPLAY_WORN].color) : odgdefs::COLOR_NONE;
}

unsigned OrletDressUpCurriculum::evaluateOutfit()
{
    // m_problemRow is not cleared here: a row named by an earlier evaluation in the round stays
    // named unless the wrong-last-row rule below overrides it; setUpNextRound and setRowItems
    // clear it.
    uint8_t matched = 0;
    bool wrong = false;
    bool duplicate = false;
    for (unsigned row = 0; row < ROW_COUNT; ++row) {
        const uint32_t color = static_cast<uint32_t>(wornColor(row));
        const uint8_t bit = colorBit(color);
        if (bit != 0 && (m_requiredColors & bit) != 0) {
            // A second worn item of a matched colour does not make the outfit wrong; it only marks
            // the row to change should a required colour be missing.
            if (m_problemRow == NO_PROBLEM_ROW && (matched & bit) != 0) {
                m_problemRow = static_cast<int32_t>(row);
                // duplicate marks only a duplicate in the middle row, for the precedence rule
                // below.
                duplicate = row == 1;
            } else {
                matched |= bit;
            }
        } else if (bit != 0 && (m_allowedColors & bit) != 0) {
            // Allowed but not required colours neither help nor hurt.
            continue;
        } else {
            wrong = true;
            // A wrong last item takes precedence over a duplicate in the middle row.
            if (m_problemRow == NO_PROBLEM_ROW || (row == 2 && duplicate)) {
                m_problemRow = static_cast<int32_t>(row);
            }
        }
    }
    // matched is a subset of required, so equal bit counts mean every required colour is worn.
    // Example: required {1,3}, worn 1,1,3: row 1 is named as the duplicate, matched is {1,3}, and
    // the outfit is correct.
    if (!wrong && bitCount(matched) == bitCount(m_requiredColors)) {
        return 1;
    }
    // A wrong colour leaves m_missingColor untouched.
    if (wrong) {
        return 0;
    }
    // The lowest required colour not worn becomes the missing one. Example: required {1,3}, worn
    // 1, 1 and an allowed colour gives problem row 1 and missing colour 3.
    for (unsigned c = 0; c < odgdefs::COLOR_COUNT; ++c) {
        if ((m_requiredColors & ~matched & colorBit(c)) != 0) {
            m_missingColor = static_cast<ColorId>(c);
            break;
        }
    }
    return 0;
}

OrletDressUpCurriculum::ColorAnswerId OrletDressUpCurriculum::answerFor(uint32_t color) const
{
    const uint8_t bit = colorBit(color);
    if (bit != 0 && (m_requiredColors & bit) != 0) {
        return ANSWER_REQUIRED;
    }
    if (bit != 0 && (m_allowedColors & bit) != 0) {
        return ANSWER_ALLOWED;
    }
    // Colours 8 and up have no bit and always count as wrong.
    return ANSWER_WRONG_COLOR;
}

// Must run after every change to m_rowItems or to the colour sets; each answer list follows its
// row's item order.
void OrletDressUpCurriculum::computeAnswerIds()
{
    for (unsigned row = 0; row < ROW_COUNT; ++row) {
        m_rowAnswerIds[row].clear();
        for (ItemInfo const& item : m_rowItems[row]) {
            m_rowAnswerIds[row].push_back(answerFor(item.color));
        }
    }
}

void OrletDressUpCurriculum::setRowItems(odgdefs::ItemRows const& rows)
{
    // Rows beyond ROW_COUNT are dropped and missing ones become empty.
    m_rowItems = rows;
    m_rowItems.resize(ROW_COUNT);
    // Answers use the colour sets as they stand; the request is not re-read.
    computeAnswerIds();
    // As a new round leaves them: no row to fix, no colour missing.
    m_problemRow = NO_PROBLEM_ROW;
    m_missingColor = odgdefs::COLOR_NONE;
}

void OrletDressUpCurriculum::onRowScrolled(unsigned row, bool left)
{
    std::vector<ColorAnswerId>& answers = m_rowAnswerIds[row];
    // Rows without exactly three answers are not turned.
    if (answers.size() != ITEMS_PER_ROW) {
        return;
    }
    // A left scroll moves the first answer to the end, [a,b,c] to [b,c,a]; a right scroll moves
    // the last to the front, [a,b,c] to [c,a,b].
    if (left) {
        std::rotate(answers.begin(), answers.begin() + 1, answers.end());
    } else {
        std::rotate(answers.rbegin(), answers.rbegin() + 1, answers.rend());
    }
}

// ---- rounds

void OrletDressUpCurriculum::evenRowsToThree(odgdefs::ItemManager const& catalogue)
{
    for (unsigned row = 0; row < ROW_COUNT; ++row) {
        std::vector<ItemInfo>& items = m_rowItems[row];
        if (items.size() > ITEMS_PER_ROW) {
            // Keep the items that can be worn: required colours first, then allowed ones.
            std::stable_sort(items.begin(), items.end(), [this](ItemInfo const& a, ItemInfo const& b) {
                return answerFor(a.color) < answerFor(b.color);
            });
            // A row short of fitting items still keeps wrong-colour items after the sort.
            items.erase(items.begin() + ITEMS_PER_ROW, items.end());
            // Shuffles the three kept items so the sort order does not decide which one is worn.
            for (size_t i = 1; i < items.size(); ++i) {
                std::swap(items[i], items[static_cast<size_t>(std::rand()) % (i + 1)]);
            }
            continue;
        }
        // Pad from colours the request does not forbid, in colour order, items not in the row yet.
        for (auto const& entry : catalogue.colorCatalog()) {
            // A row can stay short when the catalogue has too few items of usable colours; padded
            // items go after the row's own.
            if (items.size() >= ITEMS_PER_ROW || answerFor(static_cast<uint32_t>(entry.first)) == ANSWER_WRONG_COLOR ||
                row >= entry.second.size()) {
                continue;
            }
            for (ItemInfo const& candidate : entry.second[row]) {
                if (items.size() >= ITEMS_PER_ROW) {
                    break;
                }
                if (std::find(items.begin(), items.end(), candidate) == items.end()) {
                    items.push_back(candidate);
                }
            }
        }
    }
}

void OrletDressUpCurriculum::setUpNextRound(odgdefs::BoolProperty realRound)
{
    // Three rounds at most: once m_roundNumber passes 2 no further round is laid out.
    if (m_roundNumber > 2) {
        return;
    }
    OrletDressUpGame* game = getDressUpHub();
    if (game == nullptr || !game->m_levelInfo || !game->m_itemManager) {
        return;
    }
    const dslib::Ref<odgdefs::ODGLevelInfo> levelInfo = game->m_levelInfo;
    const dslib::Ref<odgdefs::ItemManager> catalogue = game->m_itemManager;
    unsigned round = 0;
    bool firstLayout = true;
    // A round that is not real keeps the current request and leaves m_roundNumber unchanged.
    if (realRound != odgdefs::BOOL_FALSE) {
        round = m_roundNumber + 1;
        const bool htpFresh =
            m_htpJustPlayed || the.m_pPlayer == nullptr || !the.m_pPlayer->hasHTPPlayed(MinigamesEnum::DRESS_UP);
        const bool playedBefore = the.m_pSave != nullptr && the.m_pSave->getHasPlayed(MinigamesEnum::DRESS_UP);
        // After a first how-to-play the first real round asks anew: the demonstration used up the request.
        firstLayout = htpFresh && !playedBefore ? false : round == 1;
    }
    // Example: a returning player's round 1 keeps the request read when the page was built, while
    // rounds 2 and 3 draw new colours; after a first how-to-play with no save record of play,
    // every round draws anew.
    if (!firstLayout) {
        levelInfo->refreshColors();
        // Rebuilt before the rows are filled, since evenRowsToThree sorts and pads by these sets.
        initColorFields(levelInfo->requirements);
        m_requestSpeaker.setUpRequest(levelInfo->requirements);
    }
    // Rows are filled, evened, rearranged and only then given answer ids, since evening and
    // vetting reorder items.
    catalogue->fillCatelogForLevelInfo(*levelInfo, ITEMS_PER_ROW, m_rowItems);
    m_rowItems.resize(ROW_COUNT);
    evenRowsToThree(*catalogue);
    if (realRound != odgdefs::BOOL_FALSE) {
        vetRoundItemLayout();
    }
    computeAnswerIds();
    for (unsigned row = 0; row < ROW_COUNT; ++row) {
        // The request is read before anything is shown; revealItems shows the rows.
        layOutRow(row, false);
    }
    // Fresh per-round help state; m_roundsAnswered and m_correctAnswers carry across rounds.
    m_problemRow = NO_PROBLEM_ROW;
    m_missingColor = odgdefs::COLOR_NONE;
    m_touchedSprite = nullptr;
    m_touchedRow = NO_ROW;
    m_wrongAttempts = 0;
    m_hintCount = 0;
    m_finalHintSpoken = false;
    if (round != 0) {
        m_roundNumber = round;
    }
}

void OrletDressUpCurriculum::vetFocalOptionsHelper(std::vector<ItemInfo>& items, ColorId color)
{
    // Only the first item of the colour is considered; if it is already worn nothing moves.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].color == static_cast<uint32_t>(color)) {
            if (i != DISPLAY_WORN && items.size() > DISPLAY_WORN) {
                std::swap(items[DISPLAY_WORN], items[i]);
            }
            return;
        }
    }
    // A row without an item of that colour keeps its worn item.
}

void OrletDressUpCurriculum::vetRoundItemLayout()
{
    OrletDressUpGame* game = getDressUpHub();
    if (game == nullptr || !game->m_levelInfo) {
        return;
    }
    std::vector<ColorRequirement> const& reqs = game->m_levelInfo->requirements;
    auto firstOf = [&reqs](ColorQualifier q) {
        return std::find_if(reqs.begin(), reqs.end(), [q](ColorRequirement const& r) { return r.qualifier == q; });
    };
    // Everything-in-one-colour request: rows wearing that colour get an extra-colour item worn
    // instead, where the row has one.
    if (firstOf(odgdefs::QUALIFIER_ALL) != reqs.end()) {
        const ColorId all = firstOf(odgdefs::QUALIFIER_ALL)->color;
        auto extra = firstOf(odgdefs::QUALIFIER_EXTRA_COLOR);
        // Without an extra colour there is nothing to swap to: the rows stay as they are.
        if (extra == reqs.end()) {
            return;
        }
        for (unsigned row = 0; row < ROW_COUNT; ++row) {
            if (wornColor(row) == all) {
                vetFocalOptionsHelper(m_rowItems[row], extra->color);
            }
        }
        return;
    }
    // None-of request: one random row wears the forbidden colour; every other row keeps its worn
    // colour when not yet used, else takes the first unused AT_LEAST_ONE or EXTRA_COLOR colour.
    if (firstOf(odgdefs::QUALIFIER_NONE_OF) != reqs.end()) {
        const ColorId excluded = firstOf(odgdefs::QUALIFIER_NONE_OF)->color;
        std::vector<ColorId> others;
        for (ColorRequirement const& r : reqs) {
            if (r.qualifier == odgdefs::QUALIFIER_AT_LEAST_ONE || r.qualifier == odgdefs::QUALIFIER_EXTRA_COLOR) {
                others.push_back(r.color);
            }
        }
        std::vector<ColorId> used;
        auto isUsed = [&used](ColorId c) { return std::find(used.begin(), used.end(), c) != used.end(); };
        // Picked before the loop; if that row is empty, no row is given the forbidden colour.
        const unsigned excludedRow = static_cast<unsigned>(std::rand()) % ROW_COUNT;
        for (unsigned row = 0; row < ROW_COUNT; ++row) {
            if (m_rowItems[row].empty()) {
                continue;
            }
            const ColorId worn = wornColor(row);
            if (row == excludedRow) {
                if (worn != excluded) {
                    vetFocalOptionsHelper(m_rowItems[row], excluded);
                }
                used.push_back(excluded);
                continue;
            }
            if (worn != excluded && !isUsed(worn)) {
                used.push_back(worn);
                continue;
            }
            // With no unused colour left, the row falls back to the forbidden colour.
            ColorId target = excluded;
            for (ColorId c : others) {
                if (!isUsed(c) && c != worn) {
                    // A COLOR_NONE entry stands for the forbidden colour, which is then the one
                    // marked used.
                    target = c == odgdefs::COLOR_NONE ? excluded : c;
                    used.push_back(target);
                    break;
                }
            }
            vetFocalOptionsHelper(m_rowItems[row], target);
        }
        return;
    }
    // Here the level's qualifier list, not the requirement list, decides whether an AT_LEAST_ONE
    // rule exists.
    std::vector<ColorQualifier> const& qualifiers = game->m_levelInfo->qualifiers;
    if (std::find(qualifiers.begin(), qualifiers.end(), odgdefs::QUALIFIER_AT_LEAST_ONE) == qualifiers.end() ||
        reqs.empty()) {
        return;
    }
    // Everything in the first required colour: a second required colour, when there is one, is missing.
    const ColorId first = reqs.front().color;
    for (unsigned row = 0; row < ROW_COUNT; ++row) {
        if (wornColor(row) != first) {
            vetFocalOptionsHelper(m_rowItems[row], first);
        }
    }
}

// ---- answers and help

void OrletDressUpCurriculum::queueLine(char const* key)
{
    // Without a cutscene sequencer the line is dropped.
    if (ics::Cutscene* sequencer = the.m_pCutscene) {
        sequencer->dialog(key, ics::WAIT, kLineDelay);
    }
}

void OrletDressUpCurriculum::setState(unsigned state)
{
    if (m_machine) {
        // A handle of its own, as in update.
        const dslib::Ref<ssmachine::SimpleStateMachine> machine = m_machine;
        machine->setState(state, ssmachine::ER_NORMAL);
    }
}

void OrletDressUpCurriculum::handleCorrectAnswer()
{
    killConfirmButtonAttractPrompt();
    setButtonEnabled(m_hintButton, odgdefs::BOOL_FALSE);
    ++m_correctAnswers;
    // m_roundsAnswered counts each round once: here on a first-try success, or in
    // handleWrongAnswer on the first wrong attempt.
    AnswerCategory category = ANSWER_LATER_TRY;
    if (m_wrongAttempts == 0) {
        ++m_roundsAnswered;
        category = ANSWER_FIRST_TRY;
    }
    recordQuestionResponse(questionId(), category, ANSWER_CORRECT);
    // The key is the prefix followed by a number from 1 to 5.
    queueLine((std::string(ORLET_CA_FEEDBACK_FILE_PREFIX) +
               std::to_string(static_cast<unsigned>(std::rand()) % kFeedbackLines + 1))
                  .c_str());
    ics::Cutscene* sequencer = the.m_pCutscene;
    // Rounds 1 and 2 go on to the next round through the sequencer; the third goes to results
    // after kResultsDelay. Without a sequencer neither callback is queued.
    if (m_roundNumber <= 2) {
        playCorrectAnswerSFX(SCENE_PRIORITY_QUEUE, ics::DONT_WAIT);
        if (sequencer != nullptr) {
            sequencer->callback(&OrletDressUpCurriculum::triggerNextRoundCB, this, nullptr);
        }
    } else if (sequencer != nullptr) {
        // The last round's sound is queued instead of the correct sound, so the answer sheet does not
        // count it through the sound.
        sequencer->playSFX(ORLET_OUTFIT_COMPLETE_SFX);
        sequencer->delay(kResultsDelay);
        sequencer->callback(&OrletDressUpCurriculum::triggerResultsEvalCB, this, nullptr);
    }
}

void OrletDressUpCurriculum::handleWrongAnswer()
{
    killConfirmButtonAttractPrompt();
    setButtonEnabled(m_hintButton, odgdefs::BOOL_FALSE);
    playWrongAnswerSFX(SCENE_PRIORITY_QUEUE, ics::DONT_WAIT);
    ++m_wrongAttempts;
    AnswerCategory category = ANSWER_LATER_TRY;
    if (m_wrongAttempts == 1) {
        ++m_roundsAnswered;
        category = ANSWER_FIRST_TRY;
    }
    recordQuestionResponse(questionId(), category, ANSWER_WRONG);
    // Read by isGameOver.
    m_roundFlags |= ROUND_WRONG_PENDING;
    // Attempts 1 to 3 get their help at once; from the fourth, the keep-trying line and a delay
    // come first and the help follows as a sequencer callback.
    if (m_wrongAttempts < kAttemptsBeforeKeepTrying) {
        handleIncorrectAttemptCB(this);
        return;
    }
    queueLine(ORLET_ATTEMPT_FEEDBACK_FILE);
    if (ics::Cutscene* sequencer = the.m_pCutscene) {
        sequencer->delay(kResultsDelay);
        sequencer->callback(&OrletDressUpCurriculum::handleIncorrectAttemptCB, this, nullptr);
    }
}

void OrletDressUpCurriculum::handleIncorrectAttemptCB(void* page)
{
    auto* self = static_cast<OrletDressUpCurriculum*>(page);
    if (self == nullptr) {
        return;
    }
    // Help grows per attempt: slot fill for the first two, how-to-play on the third, answer reveal
    // on the fourth.
    switch (self->m_wrongAttempts) {
    case 1:
    case 2:
        self->setState(STATE_SLOT_FILL);
        break;
    case 3:
        self->setState(STATE_HTP_INTRO);
        break;
    case 4:
        self->setState(STATE_ANSWER_REVEAL);
        break;
    default:
        // From the fifth attempt on the child keeps composing without help.
        break;
    }
}

void OrletDressUpCurriculum::handleHintRequest()
{
    // Disabling the hint button sets ROUND_HINT_DISABLED, so further requests return here until
    // the button is enabled again.
    if ((m_roundFlags & ROUND_HINT_DISABLED) != 0) {
        return;
    }
    setButtonEnabled(m_hintButton, odgdefs::BOOL_FALSE);
    killConfirmButtonAttractPrompt();
    if (the.m_pPlayer != nullptr) {
        the.m_pPlayer->logHintRequest(questionId(), "");
    }
    m_roundFlags |= ROUND_HINT_PENDING;
    // The first hint re-reads the request; the second re-reads it when the outfit is already right
    // and otherwise fills a slot; the third plays the how-to-play and restarts the count at zero.
    const uint32_t used = m_hintCount++;
    if (used == 0) {
        setState(STATE_REQUEST);
    } else if (used == 1) {
        // evaluateOutfit may also set m_problemRow and m_missingColor for the slot fill.
        setState(evaluateOutfit() == 1 ? STATE_REQUEST : STATE_SLOT_FILL);
    } else {
        setState(STATE_HTP_INTRO);
        m_hintCount = 0;
    }
}

void OrletDressUpCurriculum::autoFillCorrectAnswer()
{
    // Needs a row named by evaluateOutfit; NO_PROBLEM_ROW leaves the outfit alone.
    if (m_problemRow < 0 || m_problemRow >= static_cast<int32_t>(ROW_COUNT)) {
        return;
    }
    std::vector<ColorAnswerId> const& answers = m_rowAnswerIds[static_cast<unsigned>(m_problemRow)];
    // A required colour is preferred, then an allowed one; a row of only wrong colours is not
    // scrolled.
    auto at = std::find(answers.begin(), answers.end(), ANSWER_REQUIRED);
    if (at == answers.end()) {
        at = std::find(answers.begin(), answers.end(), ANSWER_ALLOWED);
    }
    if (at == answers.end()) {
        return;
    }
    // Entry 2 comes to the middle by a left scroll, entry 0 by a right one.
    scrollSprites(at != answers.begin(), static_cast<unsigned>(m_problemRow), SCROLL_AUTOMATIC);
}

void OrletDressUpCurriculum::autoFillColorAnswer()
{
    // A missing colour is only named when no worn colour was wrong.
    if (m_missingColor == odgdefs::COLOR_NONE || m_problemRow < 0 || m_problemRow >= static_cast<int32_t>(ROW_COUNT)) {
        return;
    }
    std::vector<ItemInfo> const& items = m_rowItems[static_cast<unsigned>(m_problemRow)];
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].color == static_cast<uint32_t>(m_missingColor)) {
            // Scrolls left unless the item is the row's first entry, by the same rule as
            // autoFillCorrectAnswer.
            scrollSprites(i != 0, static_cast<unsigned>(m_problemRow), SCROLL_AUTOMATIC);
            return;
        }
    }
    // With no item of the missing colour in the row, any fitting item is used instead.
    autoFillCorrectAnswer();
}

}  // namespace game
