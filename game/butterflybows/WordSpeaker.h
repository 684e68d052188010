// Speaks a word, or its three sound chunks, as a chain of clips started one after another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "game/util/ClipChain.h"
#include "game/butterflybows/ButterflyBowsDefs.h"

namespace game {
namespace bbgdefs {

class WordSpeaker : public ClipChain {
public:
    WordSpeaker() : ClipChain(80) {}

    // Cuts off what is being said; an empty word or an unknown version is ignored.
    void stateWord(dslib::Ref<BBGWordInfo> const& word, SoundVersionId version);
    dslib::Ref<BBGWordInfo> const& getWord() const { return m_word; }
    SoundVersionId getVersion() const { return m_version; }

private:
    dslib::Ref<BBGWordInfo> m_word;
    SoundVersionId m_version = SOUND_VERSION_WORD;
};

}  // namespace bbgdefs
}  // namespace game
