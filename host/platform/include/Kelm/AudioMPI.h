// Audio playback of clip files (OGG Vorbis, WAV). A clip plays for its real length on the stand-in's
// clock; every call is recorded in the sound trace: one JSON line per call in
// <trace folder>sound.jsonl, with "t" the monotonic clock in milliseconds and "call" the operation
// ({"t":1234,"call":"StartAudio","path":"...","volume":100,"priority":1,"pan":0,"loop":false,
// "options":0,"flags":0,"id":3,"length_ms":1500}). The trace is emptied when the process first
// writes to it. All CAudioMPI objects share one set of clips, as the device's audio module does.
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

    // Starts the clip at path. Returns its handle (never 0, never kNoAudioID, never one in use), or
    // kNoAudioID when the file is missing, damaged or not a clip. options & kAudioRepeat loops it
    // until stopped. Priority, pan and flags are recorded; nothing arbitrates between clips.
    tAudioID StartAudio(const Glib::ustring& path, unsigned char volume, unsigned char priority,
                        signed char pan, const IEventListener* listener, unsigned long options,
                        unsigned long flags);
    // True until the clip's length has passed on the stand-in's clock (forever when looping) or it
    // was stopped; false for an unknown handle.
    bool IsAudioPlaying(tAudioID id) const;
    void StopAudio(tAudioID id, unsigned char suppressDoneMessage);
    void SetAudioVolume(tAudioID id, unsigned char volume);
    unsigned char GetAudioVolume(tAudioID id) const;  // 0 for an unknown handle
    void StopAllAudio();
};

}  // namespace Kelm
}  // namespace Carvossa
