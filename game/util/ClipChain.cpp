/*
 * Plays a list of sound files one after another on one handle, with -1 meaning idle.
 */
#include "game/util/ClipChain.h"

#include "game/util/SoundUtil.h"

namespace game {

void ClipChain::update()
{
    // Waits while idle or while the current clip plays. When the clip stops, the next file starts;
    // after the last file the chain resets to file 0 and idle.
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

bool ClipChain::isSpeaking() const
{
    // Counts as speaking between clips too, as long as files remain, even if no clip is playing at
    // that moment.
    return m_handle != -1 && (!hasTriggeredAllFiles() || isCurHandlePlaying());
}

bool ClipChain::isCurHandlePlaying() const
{
    return m_handle != -1 && SoundUtil::isSFXPlaying(static_cast<unsigned>(m_handle));
}

void ClipChain::playNextFile()
{
    if (hasTriggeredAllFiles()) {
        return;
    }
    // The handle from playSFX is stored signed so that -1 can mark idle.
    m_handle = static_cast<int32_t>(SoundUtil::playSFX(m_files[m_nextFile].c_str(), m_volume, true, false));
    ++m_nextFile;
}

void ClipChain::stopSpeaking()
{
    if (isSpeaking()) {
        SoundUtil::stopSFX(static_cast<unsigned>(m_handle));
    }
}

}  // namespace game
