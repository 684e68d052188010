// Speaks a word, or its three sound chunks, as a chain of clips started one after another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "game/butterflybows/ButterflyBowsDefs.h"

namespace game {
namespace bbgdefs {

class WordSpeaker {
public:
    WordSpeaker() = default;

    // Cuts off what is being said; an empty word or an unknown version is ignored.
    void stateWord(dslib::Ref<BBGWordInfo> const& word, SoundVersionId version);
    // Once per frame: starts the next clip when the current one has ended.
    void update();

    bool isSpeaking() const;
    bool hasTriggeredAllFiles() const { return m_nextFile >= m_files.size(); }
    bool isCurHandlePlaying() const;
    void playNextFile();

    std::vector<std::string> const& getFiles() const { return m_files; }
    dslib::Ref<BBGWordInfo> const& getWord() const { return m_word; }
    SoundVersionId getVersion() const { return m_version; }
    int32_t getHandle() const { return m_handle; }
    uint32_t getNextFile() const { return m_nextFile; }

private:
    std::vector<std::string> m_files;
    dslib::Ref<BBGWordInfo> m_word;
    SoundVersionId m_version = SOUND_VERSION_WORD;
    int32_t m_handle = -1;
    uint32_t m_nextFile = 0;
};

}  // namespace bbgdefs
}  // namespace game
