// The party room's interactable objects and their two variants: the names from which their
// animation resources and voice-over keys are built.
#pragma once

#include <string>

namespace game {

class InteractableDefs {
public:
    InteractableDefs() = delete;

    // Types 0 to 4 have no name; the party room's eight objects are 5 to 12.
    enum Type : unsigned {
        TYPE_BALLOON = 5,
        TYPE_CAKE = 6,
        TYPE_CDPLAYER = 7,
        TYPE_FOUNTAIN = 8,
        TYPE_FLOWER = 9,
        TYPE_MUSICBOX = 10,
        TYPE_PARTYFAVOR = 11,
        TYPE_SETTING = 12,
        TYPE_COUNT = 13,
    };

    enum Variant : unsigned {
        VARIANT_A = 0,
        VARIANT_B = 1,
        VARIANT_COUNT = 2,
        VARIANT_NONE = VARIANT_COUNT,
    };

    static const char* const INTERACTABLE_NAMES[TYPE_COUNT];
    static const char* const INTERACTABLE_AUDIONAME_PREFIX;
    static const char* const INTERACTABLE_RESOURCENAME_PREFIX;

    // The type's name for types 0 to 12 (empty for 0 to 4), else empty.
    static std::string getInteractableName(Type type);
    // "A" or "B" for variants 0 and 1, else empty.
    static std::string getVariantName(Variant variant);
    // Type name then variant name (CAKEB). Composed names keep their empty parts.
    static std::string getInteractableName(Type type, Variant variant);
    // CS_PICK_CAKEB.
    static std::string getInteractableAudioFile(Type type, Variant variant);
    // objects/interactables/party/CAKE/CAKEB.
    static std::string getInteractableResourceName(Type type, Variant variant);
};

}  // namespace game
