// Bows worn by characters in the party room: a sprite that joins its character's parent, sits at the
// centre of the character's attack box and turns along the line between its first two vulnerable
// boxes while the character animates. A customer wears the bow designed for it (ribbon, glitter and
// gems rebuilt from the saved design); the assistant in her custom outfit wears her head piece.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "game/bowdesigner/BowDesignerDefs.h"
#include "game/data/CustomerDefs.h"
#include "game/save/Slot.h"
#include "game/util/WrapAreaSpriteObject.h"

namespace game {

class Bow : public WrapAreaSpriteObject {
public:
    // No resource until one is set; no character.
    Bow();
    ~Bow() override;

    // Shows while the character shows; follows it while its animation plays, and stays where it was
    // while it is stopped.
    void update() override;
    virtual bool isCharacterAnimPlaying() const = 0;
    // Where the bow sits (world), and the current frame's vulnerable boxes that turn it; the outputs
    // keep what they were given when the character is of the wrong kind.
    virtual void retrieveCharacterBowInformation(dslib::basic_sVector<int>& position, unsigned& boxCount,
                                                 dslib::basic_sBox<int> const** boxes) const = 0;

    void setCharacter(dslib::Object* character) { m_pCharacter = character; }
    dslib::Object* getCharacter() const { return m_pCharacter; }
    bool hasCharacter() const { return m_pCharacter != nullptr; }
    // Moves the bow under its character's parent, with the character's camera and a priority by kind.
    void checkAndEnsureBowIsParented();

protected:
    dslib::Object* m_pCharacter = nullptr;  // not owned: the character holds the bow
};

// A customer's bow rebuilt from the saved design.
class StdNpcBow : public Bow {
public:
    struct DazzleData {
        // The gem sprite, an owned child of the bow.
        explicit DazzleData(BowDesignerDefs::DecoSlot const* slot);

        WrapAreaSpriteObject* sprite;
        int32_t distance;  // 20.12, whole pixels: from the bow's centre in the design
        int32_t angle;     // a quarter turn less the direction of the gem from the centre (65536 a turn)
    };

    // Customer ids above 3 give an empty bow: no resource, glitter or gems.
    StdNpcBow(save::BowData const& design, CustomerDefs::CustomerId customer);
    ~StdNpcBow() override;

    // Places the gems at their design offsets scaled for the room and turns each in place with the bow.
    void update() override;
    bool isCharacterAnimPlaying() const override;
    void retrieveCharacterBowInformation(dslib::basic_sVector<int>& position, unsigned& boxCount,
                                         dslib::basic_sBox<int> const** boxes) const override;

    bool isSlotAvailable(unsigned slot) const;
    // Null beyond slot 19.
    BowDesignerDefs::DecoSlot const* getSlot(unsigned slot) const;

    WrapAreaSpriteObject* getGlitter() const { return m_pGlitter; }
    std::vector<DazzleData> const& getDazzles() const { return m_dazzles; }
    dslib::basic_sVector<int> const& getDecoScale() const { return m_decoScale; }

    static const dslib::basic_sVector<int> s_CHARACTER_REL_BOW_SCALES[CustomerDefs::CUSTOMER_COUNT];
    static const dslib::basic_sVector<int> STD_NPC_PARTYROOM_BOW_SCALE;

private:
    // A copy: callers build bows from temporary designs, and the slot queries read it later.
    save::BowData m_bowData;
    WrapAreaSpriteObject* m_pGlitter = nullptr;
    std::vector<DazzleData> m_dazzles;
    dslib::basic_sVector<int> m_decoScale{4096, 4096, 4096};
};

// The assistant's head piece, anchored to the torso of her composite figure.
class CompositeNpcBow : public Bow {
public:
    explicit CompositeNpcBow(std::string const& resourcePath);
    ~CompositeNpcBow() override;

    bool isCharacterAnimPlaying() const override;
    void retrieveCharacterBowInformation(dslib::basic_sVector<int>& position, unsigned& boxCount,
                                         dslib::basic_sBox<int> const** boxes) const override;

    static const dslib::basic_sVector<int> COMPOSITE_BOW_SCALE;
};

}  // namespace game
