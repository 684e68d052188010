/*
 * Builds interactable names, voice-over keys and resource paths from a type table and a variant
 * letter. Every builder goes through the range-checked name lookups, so an out-of-range part
 * becomes empty instead of indexing past a table. For example, type 6 with variant 2 gives CAKE
 * and CS_PICK_CAKE.
 */
#include "game/data/InteractableDefs.h"

namespace game {

// Five empty entries let the enum values 5 to 12 index the table directly.
const char* const InteractableDefs::INTERACTABLE_NAMES[TYPE_COUNT] = {
    "", "", "", "", "",
    "BALLOON",
    "CAKE",
    "CDPLAYER",
    "FOUNTAIN",
    "FLOWER",
    "MUSICBOX",
    "PARTYFAVOR",
    "SETTING",
};

const char* const InteractableDefs::INTERACTABLE_AUDIONAME_PREFIX = "CS_PICK_";
const char* const InteractableDefs::INTERACTABLE_RESOURCENAME_PREFIX = "objects/interactables/party/";

std::string InteractableDefs::getInteractableName(Type type)
{
    return type < TYPE_COUNT ? INTERACTABLE_NAMES[type] : std::string();
}

std::string InteractableDefs::getVariantName(Variant variant)
{
    return variant < VARIANT_COUNT ? std::string(1, static_cast<char>('A' + variant)) : std::string();
}

std::string InteractableDefs::getInteractableName(Type type, Variant variant)
{
    return getInteractableName(type) + getVariantName(variant);
}

std::string InteractableDefs::getInteractableAudioFile(Type type, Variant variant)
{
    return INTERACTABLE_AUDIONAME_PREFIX + getInteractableName(type, variant);
}

std::string InteractableDefs::getInteractableResourceName(Type type, Variant variant)
{
    return INTERACTABLE_RESOURCENAME_PREFIX + getInteractableName(type) + "/" + getInteractableName(type, variant);
}

}  // namespace game
