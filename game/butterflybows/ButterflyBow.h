// A flying bow of the phonics minigame: it may carry a word, shown as a picture on its plaque, and
// has a small state (normal, blinking, highlighted, gone) that it passes on to the plaque.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/core/ScopedObject.h"
#include "game/butterflybows/ButterflyBowTouchable.h"
#include "game/butterflybows/ButterflyBowsDefs.h"
#include "game/butterflybows/IconPlaque.h"

namespace game {

class ButterflyBow : public ButterflyBowTouchable {
public:
    static constexpr unsigned CLASS_ID = 1044;
    static constexpr int PRIORITY = 9;

    enum ButterflyBowState : uint32_t {
        STATE_NORMAL = 0,
        STATE_BLINKING = 1,
        STATE_HIGHLIGHTED = 2,
        STATE_GONE = 3,
        STATE_UNSET = 4,
    };

    ButterflyBow(dslib::ResourceRef<dslib::ResourceData, 0> const& resource, dslib::basic_sVector<int> const& position,
                 dslib::Ref<bbgdefs::BBGWordInfo> const& word, MinigamePage* page);
    ~ButterflyBow() override;

    void update() override;
    bool instanceOf(unsigned id) const override;
    bool contains(dslib::basic_sVector<int> const& point) const override;
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const& event) override;
    void resetTouchable(ResetType type) override;

    void setInfo(dslib::Ref<bbgdefs::BBGWordInfo> const& word);
    void setState(ButterflyBowState state, bool playPlaqueAnim);
    // The voice names of the word, without extension; versions above 2 leave names as they are.
    void getWordVersion(bbgdefs::SoundVersionId version, std::vector<std::string>& names) const;

    ButterflyBowState getState() const { return m_state; }
    dslib::Ref<bbgdefs::BBGWordInfo> const& getWord() const { return m_word; }
    IconPlaque* getPlaque() const { return m_plaque.get(); }
    uint32_t getPageType() const { return m_pageType; }

private:
    uint32_t m_pageType;
    dslib::Ref<bbgdefs::BBGWordInfo> m_word;
    dslib::ScopedObject<IconPlaque> m_plaque;
    ButterflyBowState m_state = STATE_UNSET;
};

}  // namespace game
