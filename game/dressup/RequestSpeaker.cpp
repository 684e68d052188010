#include "game/dressup/RequestSpeaker.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/sound/CarvSound.h"

namespace game::odgdefs {

namespace {
constexpr unsigned char kRequestVolume = 80;
}

RequestSpeaker::RequestSpeaker()
{
    // Three requirements of two fragments each.
    m_files.reserve(6);
}

void RequestSpeaker::setUpRequest(const std::vector<ColorRequirement>& request)
{
    if (request.empty()) {
        return;
    }
    if (isSpeaking()) {
        if (dslib::CarvSound* sound = theDSLib.m_pCarvSound) {
            sound->stopSFX(static_cast<uint32_t>(m_handle));
        }
    }
    m_files.clear();
    for (size_t i = 0; i < request.size(); ++i) {
        const ColorRequirement& req = request[i];
        if (req.qualifier < QUALIFIER_ALL || req.qualifier > QUALIFIER_NONE_OF) {
            break;
        }
        // A requirement whose colour was never drawn has no colour word to speak.
        if (req.color < COLOR_BLUE || req.color >= COLOR_COUNT) {
            break;
        }
        const char* const* fragments = i == 0 ? PRIMARY_REQUEST_PORTION_SOUND_FILES : SUB_REQUEST_PORTION_SOUND_FILES;
        m_files.push_back(std::string(fragments[req.qualifier]) + SFX_FILE_EXT);
        m_files.push_back(std::string(COLOR_STRINGS[req.color]) + "_2" + SFX_FILE_EXT);
    }
    if (!m_files.empty()) {
        m_nextFile = 0;
    }
}

void RequestSpeaker::startSpeaking()
{
    if (isSpeaking() || m_files.empty()) {
        return;
    }
    playNextFile();
}

void RequestSpeaker::update()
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

bool RequestSpeaker::isSpeaking() const
{
    return m_handle != -1 && (!hasTriggeredAllFiles() || isCurHandlePlaying());
}

bool RequestSpeaker::hasTriggeredAllFiles() const
{
    return m_nextFile >= m_files.size();
}

bool RequestSpeaker::isCurHandlePlaying() const
{
    const dslib::CarvSound* sound = theDSLib.m_pCarvSound;
    return m_handle != -1 && sound != nullptr && sound->isSFXPlaying(static_cast<uint32_t>(m_handle));
}

void RequestSpeaker::playNextFile()
{
    if (hasTriggeredAllFiles()) {
        return;
    }
    dslib::CarvSound* sound = theDSLib.m_pCarvSound;
    const uint32_t handle = sound != nullptr ? sound->playSFX(m_files[m_nextFile].c_str(), kRequestVolume, true, false)
                                             : dslib::CarvSound::kNoHandle;
    m_handle = static_cast<int32_t>(handle);
    ++m_nextFile;
}

}  // namespace game::odgdefs
