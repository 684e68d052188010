// The frame the three story scenes share: the host, the assistant and the current customer taken from
// the menu's sprites as cutscene characters, the voice-over keys of their lines, skipping a scene seen
// before, and noting a scene as seen at its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/input/InputEvent.h"
#include "game/cutscenes/CutsceneCharacter.h"
#include "game/data/CustomerDefs.h"
#include "game/minigame/MinigameDefs.h"
#include "game/shell/CutsceneMenu.h"

namespace game {


// The host of a story scene: a cutscene character that can also hand over a bow (state 4).
class StoryScenePelline : public cscharacter::CutsceneCharacter {
public:
    StoryScenePelline(dslib::NewSpriteObject* sprite, std::string const& name, InitDelegate init);
    ~StoryScenePelline() override;

    // The whole gift animation, then talking with shuffled talk animations until the line ends.
    ssmachine::StateStatusId handleBowGifting();
};

class StoryCutsceneMenu : public CutsceneMenu {
public:
    using CharacterRef = dslib::Ref<cscharacter::CutsceneCharacter>;

    enum SceneCharacter : uint32_t {
        PELLINE = 0,
        ORLET = 1,
        CUSTOMER = 2,
    };

    static constexpr char const* PELLINE_SPRITE_NAME = "pelline";
    static constexpr char const* ORLET_SPRITE_NAME = "orlet";
    static constexpr char const* CUSTOMER_SPRITE_NAME = "customer";
    static constexpr char const* PELLINE_BOW_GIFT_PRESENT_RSRC_NAME = "_Talk_Result";
    // A value or variant with every bit set is left out of a key.
    static constexpr uint32_t NONE = 0xFFFFFFFFu;

    static dslib::GenericMenuID const ID;

    explicit StoryCutsceneMenu(std::string const& menuName);
    ~StoryCutsceneMenu() override;

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || CutsceneMenu::isA(id); }
    // The characters' machines, then the menu.
    void update() override;

    // Not virtual: the story-cutscene state hands every input event here.
    void handleInput(dslib::InputEvent const& event);
    virtual void actOnInput(dslib::InputEvent const& event) {}
    // Notes the story-cutscene state's scene as seen; each scene adds its own ending.
    virtual void endCutscene();
    static void endCutsceneCallback(void* menu);

    static void initCharacterList(StoryCutsceneMenu* menu);
    // An empty handle above 2 or for a character the menu has no sprite for.
    CharacterRef getCharacter(uint32_t which) const;
    static CustomerDefs::CustomerId getCurrentCustomer();
    bool wasSeen() const { return m_seen; }

    // Each queues one line of its speaker, waiting for it, 20 ticks after what plays before it.
    void playPellineDialog(std::string const& text, uint32_t value, uint32_t variant);
    void playPellineDialog(uint32_t value, uint32_t variant) { playPellineDialog(std::string(), value, variant); }
    void playPellineGiftBowDialog(uint32_t value, uint32_t variant);
    void playOrletDialog(std::string const& text, uint32_t value, uint32_t variant);
    void playOrletDialog(uint32_t value, uint32_t variant) { playOrletDialog(std::string(), value, variant); }
    void playCustomerDialog(CustomerDefs::CustomerId customer, std::string const& text, uint32_t value,
                            uint32_t variant);
    void playCustomerDialog(CustomerDefs::CustomerId customer, uint32_t value, uint32_t variant)
    {
        playCustomerDialog(customer, std::string(), value, variant);
    }
    // The variant is rand() % count, none for a count of 0.
    void chooseAndPlayPellineDialog(std::string const& text, uint32_t value, uint32_t count);
    void chooseAndPlayPellineDialog(uint32_t value, uint32_t count)
    {
        chooseAndPlayPellineDialog(std::string(), value, count);
    }
    void chooseAndPlayCustomerDialog(CustomerDefs::CustomerId customer, std::string const& text, uint32_t value,
                                     uint32_t count);
    void chooseAndPlayCustomerDialog(CustomerDefs::CustomerId customer, uint32_t value, uint32_t count)
    {
        chooseAndPlayCustomerDialog(customer, std::string(), value, count);
    }

    // prefix + text + value in decimal + the letter 'A' + variant, each of the last two left out when
    // it is NONE.
    static std::string makeKey(std::string const& prefix, std::string const& text, uint32_t value, uint32_t variant);

protected:
    // The speaker's line through its say; nothing without the speaker.
    void sayLine(uint32_t speaker, std::string const& key, unsigned state);
    // The character's sprite; null without the character.
    dslib::NewSpriteObject* characterSprite(uint32_t which) const;
    // The menu's sprite of that name, null when it has none.
    dslib::NewSpriteObject* menuSprite(char const* name);
    // Each queues one callback segment into this menu.
    void queueAdvance();
    void queueEnd();
    // Mirrors the sprite's picture horizontally; nothing for a null sprite.
    static void mirror(dslib::NewSpriteObject* sprite);
    // Cut to whole pixels.
    static int wholePixels(int value) { return value >> 12 << 12; }

    std::vector<CharacterRef> m_characters;  // by SceneCharacter
    bool m_seen = false;
    // Set by the first ending: a skip that arrives after it must not run the ending again.
    bool m_ended = false;
};

}  // namespace game
