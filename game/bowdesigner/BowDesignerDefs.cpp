/*
 * Holds the bow designer's name tables for ribbons, gem kinds and glitters, and builds the
 * resource paths of their sprites from them. Each path builder returns an empty string for an
 * out-of-range id. File names are numbered from one, and the small bow size adds a subfolder.
 */
#include "game/bowdesigner/BowDesignerDefs.h"

namespace game::BowDesignerDefs {

const char* const g_RibbonTypeNames[kRibbonTypeCount] = {
    "_Yellow",         "_Orange",         "_Red",           "_Blue",           "_Green",         "_LightPink",
    "_PinkPrincess",   "_PurpleFlower",   "_YellowStripes", "_OrangeStripes",  "_RedStripes",    "_BlueStripes",
    "_GreenStripes",   "_LightPinkStripes", "_DarkPinkStripes", "_PurpleStripes", "_YellowDots", "_OrangeDots",
    "_RedDots",        "_BlueDots",       "_GreenDots",     "_LightPinkDots",  "_DarkPinkDots",  "_PurpleDots",
};

const char* const g_DecoTypeNames[DECO_TYPE_COUNT] = {
    "gemRuby", "gemDiamond", "gemStar", "gemHeart", "gemPearl", "gemEmerald", "gemPurple",
};

const char* const g_GlitterTypeNames[GLITTER_TYPE_COUNT] = {
    "glitterGold", "glitterGreen", "glitterBlue", "glitterRed",
};

const char* getRibbonTypeName(uint32_t ribbon)
{
    // Any out-of-range ribbon falls back to entry 0, "_Yellow".
    return g_RibbonTypeNames[ribbon < kRibbonTypeCount ? ribbon : 0];
}

std::string getSpoolInstancePath(uint32_t ribbon)
{
    if (ribbon >= kRibbonTypeCount) {
        return std::string();
    }
    // Ribbon 2 gives "minigames/BowDesigner/spools/spool2".
    return "minigames/BowDesigner/spools/spool" + std::to_string(ribbon);
}

std::string getGlitterInstancePath(GlitterTypeId id, BowSize size)
{
    if (id >= GLITTER_TYPE_COUNT) {
        return std::string();
    }
    // Glitter 0 gives ".../glitter/glitter1" at full size and ".../glitter/Glitter_Small/glitter1"
    // at small size.
    return std::string("/minigames/BowDesigner/glitter/") + (size == BOW_SIZE_SMALL ? "Glitter_Small/" : "") +
           "glitter" + std::to_string(id + 1);
}

std::string getDecoInstancePath(DecoTypeId id, BowSize size)
{
    if (id >= DECO_TYPE_COUNT) {
        return std::string();
    }
    // Kind 5 at small size gives ".../dazzle/Gem_Small/gem6".
    return std::string("/minigames/BowDesigner/dazzle/") + (size == BOW_SIZE_SMALL ? "Gem_Small/" : "") + "gem" +
           std::to_string(id + 1);
}

std::string getPartyBowInstancePath(uint32_t ribbon, CustomerDefs::CustomerId customer)
{
    if (ribbon >= kRibbonTypeCount || customer >= CustomerDefs::CUSTOMER_COUNT) {
        return std::string();
    }
    // Two customers have their own folders, and all others share "party".
    const char* folder = customer == CustomerDefs::CUSTOMER_VESPERINE ? "vesperine_party"
                         : customer == CustomerDefs::CUSTOMER_WHIRRA  ? "whirranix_party"
                                                                      : "party";
    // Ribbon 2 for a shared-folder customer gives
    // "minigames/BowDesigner/blankBows/party/BlankBow_Party_Red".
    return std::string("minigames/BowDesigner/blankBows/") + folder + "/BlankBow_Party" + g_RibbonTypeNames[ribbon];
}

}  // namespace game::BowDesignerDefs
