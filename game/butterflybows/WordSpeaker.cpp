#include "game/butterflybows/WordSpeaker.h"

#include "game/minigame/MinigameDefs.h"
#include "game/util/SoundUtil.h"

namespace game {
namespace bbgdefs {

namespace {

constexpr unsigned char kWordVolume = 80;

}  // namespace

void WordSpeaker::stateWord(dslib::Ref<BBGWordInfo> const& word, SoundVersionId version)
{
    if (!word || version > SOUND_VERSION_WORD_AGAIN) {
        return;
    }
    if (isSpeaking()) {
        SoundUtil::stopSFX(static_cast<unsigned>(m_handle));
    }
    m_files.clear();
    if (version == SOUND_VERSION_CHUNKS) {
        for (const std::string* chunk : {&word->soundChunk1, &word->soundChunk2, &word->soundChunk3}) {
            m_files.push_back(getCurricularIconAudioFile(*chunk, CURRICULAR_AUDIO_WITH_EXTENSION));
        }
    } else {
        m_files.push_back(getCurricularIconAudioFile(word->word, CURRICULAR_AUDIO_WITH_EXTENSION));
    }
    m_word = word;
    m_version = version;
    m_nextFile = 0;
    playNextFile();
}

void WordSpeaker::update()
{
    if (m_handle == -1 || isCurHandlePlaying()) {
        return;
    }
    if (!hasTriggeredAllFiles()) {
        playNextFile();
        return;
    }
    m_nextFile = 0;
    m_handle = -1;
}

bool WordSpeaker::isSpeaking() const
{
    return m_handle != -1 && (!hasTriggeredAllFiles() || isCurHandlePlaying());
}

bool WordSpeaker::isCurHandlePlaying() const
{
    return m_handle != -1 && SoundUtil::isSFXPlaying(static_cast<unsigned>(m_handle));
}

void WordSpeaker::playNextFile()
{
    if (hasTriggeredAllFiles()) {
        return;
    }
    m_handle = static_cast<int32_t>(SoundUtil::playSFX(m_files[m_nextFile].c_str(), kWordVolume, true, false));
    ++m_nextFile;
}

}  // namespace bbgdefs
}  // namespace game
