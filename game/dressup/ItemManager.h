// The dress-up game's clothing catalogue: every item of the outfit table, by colour and body part, and
// the special items that belong to no colour.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/dressup/DressupDefs.h"
#include "game/dressup/ODGLevelInfo.h"

namespace game {

// One row of the outfit table, as stored (40 bytes, the last three padding).
struct OrletOutfitData {
    char name[34];
    uint8_t category;
    uint8_t color;
    uint8_t flag;
    uint8_t padding[3];
};
static_assert(sizeof(OrletOutfitData) == 40, "an outfit row is 40 bytes");

namespace odgdefs {

inline constexpr const char* ODG_GAME_DATA_INFO_FILE = "/csv/OrletOutfitData.dat";

enum ItemTypeRequest : int32_t { REQUEST_COLOR_ITEMS = 0, REQUEST_SPECIAL_ITEMS = 1, REQUEST_ALL_ITEMS = 2 };
enum BoolProperty : int32_t { BOOL_FALSE = 0, BOOL_TRUE = 1 };

struct ItemInfo {
    explicit ItemInfo(const OrletOutfitData* row);

    std::string name;
    uint32_t category = 0;
    uint32_t color = 0;
    uint8_t flag = 0;
};

// Same item when the names hash alike (letter case does not count).
bool operator==(const ItemInfo& a, const ItemInfo& b);

using ItemRows = std::vector<std::vector<ItemInfo>>;

class ItemManager {
public:
    ItemManager();
    ~ItemManager();
    ItemManager(const ItemManager&) = delete;
    ItemManager& operator=(const ItemManager&) = delete;

    void initInfo();
    void fillCatelogForLevelInfo(const ODGLevelInfo& levelInfo, unsigned numOptions, ItemRows& out);
    static unsigned collectIncludedColors(const ODGLevelInfo& levelInfo, std::vector<ColorId>& colors);
    void fillCatalogWithTargetColorOptions(const std::vector<ColorId>& colors, std::map<ColorId, ItemRows>& target);
    static void gatherItemsOfAssociatedColors(const std::vector<ColorId>& colors, unsigned reqCount,
                                              std::map<ColorId, ItemRows>& working, ItemRows& targets,
                                              ItemRows& pool);
    static void gatherRandomPoolIndices(ItemRows& pool, unsigned reqCount,
                                        std::vector<std::vector<unsigned>>& indices);
    void fillSpecialOutfitRequest(int count, BoolProperty random, ItemRows& out);
    void fillOutfitRequest(ItemTypeRequest request, int variant, ColorId color, ItemRows& out);

    const std::map<ColorId, ItemRows>& colorCatalog() const { return m_colorCatalog; }
    const ItemRows& specialItems() const { return m_specialItems; }

private:
    std::map<ColorId, ItemRows> m_colorCatalog;
    ItemRows m_specialItems;
};

}  // namespace odgdefs
}  // namespace game
