/*
 * Builds the clothing catalogue from the outfit table and draws from it the item rows a round
 * offers. The constructor sorts each table row once, either into per-colour, per-body-part lists
 * or, when the row is flagged, into the special lists. fillCatelogForLevelInfo then runs a
 * pipeline. It collects the requested colours and copies their lists into a working map. It takes
 * out one random target per colour and body part, and the rest of those lists form a distractor
 * pool. Pool positions are drawn, and each row is topped up and shuffled. Special requests pick
 * items from the special lists by their table position.
 */
#include "game/dressup/ItemManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dslib/core/Utils.h"
#include "dslib/resource/BinaryTable.h"

namespace game::odgdefs {

namespace {
// Reserved capacity only; a list may grow past it.
constexpr size_t kListRoom = 20;
// Special positions are drawn from 0 .. 4.
constexpr unsigned kSpecialPositions = 5;

// The three per-category lists the catalogue and its requests work with.
ItemRows threeLists()
{
    // Indexed by ItemCategory: head, torso, feet.
    ItemRows rows(ITEM_CAT_COUNT);
    for (std::vector<ItemInfo>& list : rows) {
        list.reserve(kListRoom);
    }
    return rows;
}
void shuffle(std::vector<ItemInfo>& list)
{
    // Fisher–Yates from the front: item i swaps with a random place in 0 .. i, so lists of zero or
    // one item stay as they are.
    for (size_t i = 1; i < list.size(); ++i) {
        std::swap(list[i], list[static_cast<size_t>(std::rand()) % (i + 1)]);
    }
}
}  // namespace

ItemInfo::ItemInfo(const OrletOutfitData* row)
    // A name that fills its field without a NUL ends at the field's end rather than past it.
    : name(row->name, strnlen(row->name, sizeof row->name)),
      category(row->category),
      color(row->color),
      flag(row->flag)
{
}

bool operator==(const ItemInfo& a, const ItemInfo& b)
{
    return dslib::generateHash(a.name) == dslib::generateHash(b.name);
}

ItemManager::ItemManager() : m_specialItems(threeLists())
{
    // Every colour gets its three lists before the table is read, so a colour with no rows in the
    // table still finds empty lists.
    for (int c = COLOR_BLUE; c < COLOR_COUNT; ++c) {
        m_colorCatalog[static_cast<ColorId>(c)] = threeLists();
    }
    initInfo();
}

ItemManager::~ItemManager()
{
    m_specialItems.clear();
    m_colorCatalog.clear();
}

void ItemManager::initInfo()
{
    std::vector<uint8_t> bytes;
    uint32_t count = 0;
    // A missing or short table leaves every list empty; readTableRows has reported why.
    if (!readTableRows(ODG_GAME_DATA_INFO_FILE, sizeof(OrletOutfitData), bytes, count)) {
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        OrletOutfitData row;
        // Copied out of the byte buffer into an aligned row; readTableRows has checked that count
        // rows of 40 bytes are present.
        std::memcpy(&row, &bytes[i * sizeof(OrletOutfitData)], sizeof row);
        // Skipping a bad body part keeps every later index by category inside the three lists.
        if (row.category >= ITEM_CAT_COUNT) {
            dslib::reportBinaryTableRow(ODG_GAME_DATA_INFO_FILE, i,
                                        dslib::namesNoneOf("body part", row.category, ITEM_CAT_COUNT, "body parts"));
            continue;
        }
        ItemInfo item(&row);
        // Taken all the same: its sprite is then not found, and a saved outfit takes variant 1.
        if (item.name.empty()) {
            dslib::reportBinaryTableRow(ODG_GAME_DATA_INFO_FILE, i, "name is empty");
        } else if (const std::string fault = dslib::notUtf8("name", item.name); !fault.empty()) {
            dslib::reportBinaryTableRow(ODG_GAME_DATA_INFO_FILE, i, fault);
        }
        // A flagged row is special whatever its colour. Table order within each body part sets the
        // positions that fillSpecialOutfitRequest and fillOutfitRequest pick by.
        if (row.flag != 0) {
            m_specialItems[row.category].push_back(item);
        } else if (row.color < COLOR_COUNT) {
            m_colorCatalog[static_cast<ColorId>(row.color)][row.category].push_back(item);
        } else {
            dslib::reportBinaryTableRow(ODG_GAME_DATA_INFO_FILE, i,
                                        dslib::namesNoneOf("colour", row.color, COLOR_COUNT, "colours"));
        }
    }
}

// Example with requirements pink then yellow and three options: each row gets one pink and one
// yellow target, one distractor position is drawn from the remaining pink and yellow items, and
// the row of three is shuffled.
void ItemManager::fillCatelogForLevelInfo(const ODGLevelInfo& levelInfo, unsigned numOptions, ItemRows& out)
{
    out = ItemRows(ITEM_CAT_COUNT);
    std::vector<ColorId> colors;
    const unsigned reqCount = collectIncludedColors(levelInfo, colors);
    std::map<ColorId, ItemRows> working;
    fillCatalogWithTargetColorOptions(colors, working);
    ItemRows pool(ITEM_CAT_COUNT);
    gatherItemsOfAssociatedColors(colors, reqCount, working, out, pool);
    std::vector<std::vector<unsigned>> indices;
    gatherRandomPoolIndices(pool, reqCount, indices);
    for (int k = 0; k < ITEM_CAT_COUNT; ++k) {
        // Every drawn pool position is added, not just enough to reach numOptions.
        if (out[k].size() < numOptions) {
            for (unsigned at : indices[k]) {
                out[k].push_back(pool[k][at]);
            }
        } else if (out[k].size() > numOptions) {
            // One more than asked for, as the rows have always been cut; no round reaches it with three options.
            out[k].erase(out[k].begin() + numOptions + 1, out[k].end());
        }
        // Without this the targets would lead each row in colour order, with the distractors after
        // them.
        shuffle(out[k]);
    }
}

// Appends to colors without clearing it. It counts every requirement before the first one without
// a requirement, repeated colours included, but keeps each colour once, in order of first use:
// pink ALL, pink EXTRA_COLOR, then none gives colors {pink} and returns 2.
unsigned ItemManager::collectIncludedColors(const ODGLevelInfo& levelInfo, std::vector<ColorId>& colors)
{
    unsigned walked = 0;
    for (const ColorRequirement& req : levelInfo.requirements) {
        if (req.qualifier == QUALIFIER_NO_REQUIREMENT) {
            break;
        }
        ++walked;
        if (std::find(colors.begin(), colors.end(), req.color) == colors.end()) {
            colors.push_back(req.color);
        }
    }
    return walked;
}

void ItemManager::fillCatalogWithTargetColorOptions(const std::vector<ColorId>& colors,
                                                    std::map<ColorId, ItemRows>& target)
{
    if (colors.empty() || &target == &m_colorCatalog) {
        return;
    }
    // Each colour's lists are copied, so the picks and removals made by
    // gatherItemsOfAssociatedColors leave the catalogue whole for the next round.
    for (ColorId color : colors) {
        auto found = m_colorCatalog.find(color);
        // A colour the catalogue does not hold (one never drawn) has no items to offer.
        target[color] = found != m_colorCatalog.end() ? found->second : ItemRows(ITEM_CAT_COUNT);
    }
}

void ItemManager::gatherItemsOfAssociatedColors(const std::vector<ColorId>& colors, unsigned reqCount,
                                                std::map<ColorId, ItemRows>& working, ItemRows& targets,
                                                ItemRows& pool)
{
    if (targets.empty() || pool.empty() || colors.empty()) {
        return;
    }
    for (ColorId color : colors) {
        // operator[] makes an entry for a colour missing from working, and resize gives it three
        // lists, so every body part can be indexed.
        ItemRows& lists = working[color];
        lists.resize(ITEM_CAT_COUNT);
        for (size_t k = 0; k < ITEM_CAT_COUNT && k < targets.size() && k < pool.size(); ++k) {
            std::vector<ItemInfo>& list = lists[k];
            // An empty list gives no target rather than a pick out of range.
            if (list.empty()) {
                continue;
            }
            // A copy: the removal below shifts the list, and a reference would then name another
            // item.
            const ItemInfo picked = list[static_cast<size_t>(std::rand()) % list.size()];
            targets[k].push_back(picked);
            // Removes every item whose name hashes like the pick, so the target never also appears
            // among the distractors; what is left of this colour joins the body part's pool.
            list.erase(std::remove(list.begin(), list.end(), picked), list.end());
            pool[k].insert(pool[k].end(), list.begin(), list.end());
        }
    }
}

void ItemManager::gatherRandomPoolIndices(ItemRows& pool, unsigned reqCount,
                                          std::vector<std::vector<unsigned>>& indices)
{
    indices.assign(ITEM_CAT_COUNT, {});
    for (size_t k = 0; k < ITEM_CAT_COUNT && k < pool.size(); ++k) {
        // Shuffled before drawing, so the ascending positions still pick pool items in random
        // order.
        shuffle(pool[k]);
        // Distractors wanted: three minus the requirements, e.g. two for one requirement. With
        // three or more requirements the list starts empty, generateRandomNumbers then gives it
        // three entries, and wanted keeps three.
        indices[k].assign(reqCount < 3 ? 3 - reqCount : 0, 0);
        const size_t wanted = indices[k].empty() ? 3 : indices[k].size();
        generateRandomNumbers(static_cast<unsigned>(pool[k].size()), 0, indices[k]);
        // Only the positions actually drawn: a short pool gives fewer distractors, not item 0 again.
        indices[k].resize(std::min(wanted, pool[k].size()));
    }
}

void ItemManager::fillSpecialOutfitRequest(int count, BoolProperty random, ItemRows& out)
{
    out = ItemRows(ITEM_CAT_COUNT);
    // count is clamped to 0 .. 4 positions.
    const unsigned n = static_cast<unsigned>(std::min(std::max(count, 0), 4));
    std::vector<unsigned> positions;
    if (random != BOOL_FALSE) {
        // Zero positions leave three empty rows.
        if (n == 0) {
            return;
        }
        positions.assign(n, 0);
        generateRandomNumbers(kSpecialPositions, 0, positions);
        // Position 1 is the custom-outfit page's own: it is swapped for the first unchosen other one.
        auto one = std::find(positions.begin(), positions.end(), 1u);
        // Example: n of 2 drawing {1, 3} becomes {3, 0}; n of 4 drawing {0, 1, 2, 3} becomes {0,
        // 2, 3, 4}.
        if (one != positions.end()) {
            positions.erase(one);
            for (unsigned p : {0u, 2u, 3u, 4u}) {
                if (std::find(positions.begin(), positions.end(), p) == positions.end()) {
                    positions.push_back(p);
                    break;
                }
            }
        }
    } else {
        // Without randomness the positions are the fixed 0, 2, 3 that lie below n: n of 3 gives
        // {0, 2}, n of 4 gives {0, 2, 3}.
        for (unsigned p : {0u, 2u, 3u}) {
            if (p < n) positions.push_back(p);
        }
    }
    // Each row gets one item per position, in the order of positions.
    for (unsigned p : positions) {
        for (int k = 0; k < ITEM_CAT_COUNT; ++k) {
            // A short special list gives no item for that position instead of reading past its end.
            if (p < m_specialItems[k].size()) {
                out[k].push_back(m_specialItems[k][p]);
            }
        }
    }
}

void ItemManager::fillOutfitRequest(ItemTypeRequest request, int variant, ColorId color, ItemRows& out)
{
    // Variant 1 .. 5 takes special position variant - 1 in each row; a request matching neither
    // branch leaves out as it was.
    if (request == REQUEST_SPECIAL_ITEMS && variant >= 1 && variant <= 5) {
        out = ItemRows(ITEM_CAT_COUNT);
        for (int k = 0; k < ITEM_CAT_COUNT; ++k) {
            const size_t at = static_cast<size_t>(variant - 1);
            // A short special list leaves that row empty instead of reading past its end.
            if (at < m_specialItems[k].size()) {
                out[k].push_back(m_specialItems[k][at]);
            }
        }
    } else if (request == REQUEST_COLOR_ITEMS && color >= 0 && color < COLOR_COUNT) {
        out = ItemRows(ITEM_CAT_COUNT);
    }
}

}  // namespace game::odgdefs
