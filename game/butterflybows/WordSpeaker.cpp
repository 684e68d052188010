/*
 * Fills the clip chain with a word's audio files and starts the first one. The chunk version loads
 * the three sound chunks in order, and every other accepted version loads the whole word.
 */
#include "game/butterflybows/WordSpeaker.h"

#include "game/minigame/MinigameDefs.h"

namespace game {
namespace bbgdefs {

void WordSpeaker::stateWord(dslib::Ref<BBGWordInfo> const& word, SoundVersionId version)
{
    if (!word || version > SOUND_VERSION_WORD_AGAIN) {
        return;
    }
    stopSpeaking();
    m_files.clear();
    if (version == SOUND_VERSION_CHUNKS) {
        for (const std::string* chunk : {&word->soundChunk1, &word->soundChunk2, &word->soundChunk3}) {
            m_files.push_back(getCurricularIconAudioFile(*chunk, CURRICULAR_AUDIO_WITH_EXTENSION));
        }
    } else {
        m_files.push_back(getCurricularIconAudioFile(word->word, CURRICULAR_AUDIO_WITH_EXTENSION));
    }
    // The word and version are kept only after a successful load, so getWord reports what is now
    // being spoken.
    m_word = word;
    m_version = version;
    m_nextFile = 0;
    playNextFile();
}

}  // namespace bbgdefs
}  // namespace game
