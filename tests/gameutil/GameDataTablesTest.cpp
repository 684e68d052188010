// The compiled-in name tables and the names composed from them, including ids outside each table.
#include "game/data/ClickableDefs.h"
#include "game/data/CustomerDefs.h"
#include "game/data/InteractableDefs.h"
#include "game/data/StickerDefs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using game::ClickableDefs;
using game::CustomerDefs;
using game::InteractableDefs;
using game::StickerDefs;

TEST(GameDataTables, ThemeAndCustomerNamesAndTheirMisses)
{
    // Theme ids 3 and 4, like 0xFFFFFFFF, fall outside the table and give an empty name rather
    // than failing.
    const char* const themes[] = {"Princess", "Flower", "Disco", "", ""};
    for (unsigned t = 0; t < 5; ++t) {
        EXPECT_EQ(ClickableDefs::getThemeName(static_cast<ClickableDefs::Theme>(t)), themes[t]) << t;
    }
    EXPECT_EQ(ClickableDefs::getThemeName(static_cast<ClickableDefs::Theme>(0xFFFFFFFFu)), "");

    // Ids 4 and 5 and CUSTOMER_NONE all give an empty name.
    const char* const customers[] = {"VESPERINE", "WHIRRA", "ROSALT", "TIBBET", "", ""};
    for (unsigned c = 0; c < 6; ++c) {
        EXPECT_EQ(CustomerDefs::getCustomerName(static_cast<CustomerDefs::CustomerId>(c)), customers[c]) << c;
    }
    EXPECT_EQ(CustomerDefs::getCustomerName(CustomerDefs::CUSTOMER_NONE), "");
}

TEST(GameDataTables, InteractableNamesVariantsAndComposedNames)
{
    using Type = InteractableDefs::Type;
    using Variant = InteractableDefs::Variant;
    // Types 0 to 4 and 13 to 14 have empty names, so the named types occupy 5 to 12.
    const char* const names[] = {"", "", "", "", "", "BALLOON", "CAKE", "CDPLAYER", "FOUNTAIN",
                                 "FLOWER", "MUSICBOX", "PARTYFAVOR", "SETTING", "", ""};
    for (unsigned t = 0; t < 15; ++t) {
        EXPECT_EQ(InteractableDefs::getInteractableName(static_cast<Type>(t)), names[t]) << t;
    }
    EXPECT_EQ(InteractableDefs::getVariantName(InteractableDefs::VARIANT_A), "A");
    EXPECT_EQ(InteractableDefs::getVariantName(InteractableDefs::VARIANT_B), "B");
    EXPECT_EQ(InteractableDefs::getVariantName(InteractableDefs::VARIANT_NONE), "");
    // A variant id past the table gives an empty letter.
    EXPECT_EQ(InteractableDefs::getVariantName(static_cast<Variant>(26)), "");

    // The composed name is the type name followed by the variant letter, and variant 2 adds none.
    // The audio name prefixes "CS_PICK_". The resource path is "objects/interactables/party/",
    // then the type name as a folder, then the composed name. An unnamed type still composes,
    // giving an empty folder: "party//A".
    const struct {
        unsigned type, variant;
        const char* name;
        const char* audio;
        const char* resource;
    } cases[] = {
        {6, 1, "CAKEB", "CS_PICK_CAKEB", "objects/interactables/party/CAKE/CAKEB"},
        {5, 0, "BALLOONA", "CS_PICK_BALLOONA", "objects/interactables/party/BALLOON/BALLOONA"},
        {5, 1, "BALLOONB", "CS_PICK_BALLOONB", "objects/interactables/party/BALLOON/BALLOONB"},
        {5, 2, "BALLOON", "CS_PICK_BALLOON", "objects/interactables/party/BALLOON/BALLOON"},
        {12, 1, "SETTINGB", "CS_PICK_SETTINGB", "objects/interactables/party/SETTING/SETTINGB"},
        {2, 0, "A", "CS_PICK_A", "objects/interactables/party//A"},
        {13, 2, "", "CS_PICK_", "objects/interactables/party//"},
    };
    for (const auto& c : cases) {
        const Type type = static_cast<Type>(c.type);
        const Variant variant = static_cast<Variant>(c.variant);
        EXPECT_EQ(InteractableDefs::getInteractableName(type, variant), c.name);
        EXPECT_EQ(InteractableDefs::getInteractableAudioFile(type, variant), c.audio);
        EXPECT_EQ(InteractableDefs::getInteractableResourceName(type, variant), c.resource);
    }
}

TEST(GameDataTables, StickerNamesOneToThirtySix)
{
    std::set<std::string> seen;
    // Ids 1 to 36 all give "sticker<id>", with no duplicates. Their resource paths fit within
    // kLongestResourceName.
    for (unsigned id = 1; id <= 36; ++id) {
        const std::string name = StickerDefs::getStickerName(id);
        EXPECT_EQ(name, "sticker" + std::to_string(id));
        EXPECT_EQ(StickerDefs::getStickerButtonResourceName(id), "ui/stickers/" + name);
        EXPECT_EQ(StickerDefs::getStickerResourceName(id), "stickers/" + name);
        EXPECT_LE(StickerDefs::getStickerResourceName(id).size(), StickerDefs::kLongestResourceName);
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), 36u);
    EXPECT_EQ(StickerDefs::getStickerButtonResourceName(7), "ui/stickers/sticker7");
    EXPECT_EQ(StickerDefs::getStickerResourceName(7), "stickers/sticker7");
    // Ids outside 1..36 give an empty name, so both resource names reduce to their bare prefixes.
    for (unsigned id : {0u, 37u, 100u, 0xFFFFFFFFu}) {
        EXPECT_EQ(StickerDefs::getStickerName(id), "") << id;
        EXPECT_EQ(StickerDefs::getStickerButtonResourceName(id), "ui/stickers/") << id;
        EXPECT_EQ(StickerDefs::getStickerResourceName(id), "stickers/") << id;
    }
}

}  // namespace
