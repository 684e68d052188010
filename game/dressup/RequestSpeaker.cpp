/*
 * Turns a list of colour requirements into a queue of sound file names, two per requirement: a
 * qualifier fragment, then a colour word. The first requirement uses the primary fragments and
 * later ones use the sub fragments. The inherited chain plays them in order.
 */
#include "game/dressup/RequestSpeaker.h"


namespace game::odgdefs {

RequestSpeaker::RequestSpeaker() : ClipChain(80)
{
    // Three requirements of two fragments each.
    m_files.reserve(6);
}

void RequestSpeaker::setUpRequest(const std::vector<ColorRequirement>& request)
{
    // An empty request leaves the current speech and the queued files untouched.
    if (request.empty()) {
        return;
    }
    stopSpeaking();
    m_files.clear();
    for (size_t i = 0; i < request.size(); ++i) {
        const ColorRequirement& req = request[i];
        // Reading stops at the first invalid requirement and keeps the pairs before it. For
        // example, if the second requirement is invalid, only two files are queued.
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
    // The read position is reset only when something was queued.
    if (!m_files.empty()) {
        m_nextFile = 0;
    }
}

void RequestSpeaker::startSpeaking()
{
    // A chain already speaking is not restarted.
    if (isSpeaking() || m_files.empty()) {
        return;
    }
    playNextFile();
}

}  // namespace game::odgdefs
