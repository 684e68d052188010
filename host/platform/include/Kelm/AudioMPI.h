// Audio playback of clip files (OGG Vorbis, WAV). A clip plays for its real length on the stand-in's
// clock; every call is recorded in the sound trace.
#pragma once
#include "Kelm/InputMPI.h"
#include "standin/Export.h"

#include <glibmm/ustring.h>
#include <cstdint>

namespace Carvossa {
namespace Kelm {

using tAudioID = unsigned long;
constexpr tAudioID kNoAudioID = 0xFFFFFFFFul;

// Option bits of StartAudio's sixth argument.
constexpr unsigned long kAudioRepeat = 0x40000000ul;

class STANDIN_API CAudioMPI {
public:
    CAudioMPI();
    virtual ~CAudioMPI();

    // Starts the clip at path. Returns its handle, or kNoAudioID when the file is missing or not
    // a clip. options & kAudioRepeat loops it until stopped.
    tAudioID StartAudio(const Glib::ustring& path, unsigned char volume, unsigned char priority,
                        signed char pan, const IEventListener* listener, unsigned long options,
                        unsigned long flags);
    bool IsAudioPlaying(tAudioID id) const;
    void StopAudio(tAudioID id, unsigned char suppressDoneMessage);
    void SetAudioVolume(tAudioID id, unsigned char volume);
    unsigned char GetAudioVolume(tAudioID id) const;
    void StopAllAudio();
};

}  // namespace Kelm
}  // namespace Carvossa
