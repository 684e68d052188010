// The motion-video player: a scene object meant to play a motion clip, a stream of frame records and
// event records shown through per-frame textures. Loading a clip, its textures and its drawing do
// nothing on this platform, so no clip reaches it from a file; what stays is the frame clock and the
// record walk of update, which report the clip's event records, and the release of its resources.
#pragma once

#include <cstdint>
#include <string>

#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/Object.h"

namespace dslib {

class MotionTexture {
public:
    MotionTexture() = default;
    ~MotionTexture();
    MotionTexture(const MotionTexture&) = delete;
    MotionTexture& operator=(const MotionTexture&) = delete;

    // Nothing is uploaded or bound on this platform.
    void init(const std::string&) {}
    void setFrame(unsigned) {}
    void bind() {}
    void unbind() {}
    // Lets go of the texture resource and clears the frame words.
    void deinit();

    bool holdsResource() const { return static_cast<bool>(m_resource); }
    uint32_t getFrameWord(unsigned i) const { return m_frameWords[i & 1]; }

protected:
    ResourceRef<ResourceData, 1> m_resource;
    uint32_t m_frameWords[2] = {0, 0};
};

class MotionPlayer : public Object {
public:
    using EventCallback = void (*)(const void* payload);

    // Records: byte 0 the type, bytes 2-3 the payload length, the payload from byte 4.
    static constexpr unsigned kRecordHeaderSize = 4;
    static constexpr uint8_t kEventRecord = 12;
    static constexpr int kOne = 4096;

    MotionPlayer() = default;
    ~MotionPlayer() override;

    // Clips are not loaded on this platform.
    void init() {}
    void loadCutscene(const std::string&) {}
    void render() override {}
    // The frame clock: a frame per frame step of engine frames, and an event record at the current
    // position reported and passed.
    void update() override;
    void rewind();
    // Destroys the textures; no clip is held afterwards.
    void deinit();

    void setEventCallback(EventCallback callback) { m_eventCallback = callback; }
    void setFrameStep(int step) { m_frameStep = step; }
    void setLoop(bool loop) { m_loop = loop; }
    int getFrameStep() const { return m_frameStep; }
    int getAccumulator() const { return m_accumulator; }
    uint16_t getFrameCounter() const { return m_frameCounter; }
    bool isLooping() const { return m_loop; }
    bool hasClip() const { return m_header != nullptr; }
    // Offsets of the current record and of the first one in the clip.
    uint32_t getCurrentRecord() const { return m_current; }
    uint32_t getFirstRecord() const { return m_first; }

protected:
    // For a loader of clips: size bytes from header, its records from firstRecord on; the next
    // frame's record starts at the first. The caller keeps the bytes alive while the clip is held.
    void setClipData(const uint8_t* header, uint32_t size, uint32_t firstRecord);

private:
    // The clip's frame count: the 16-bit value at byte 2 of its header.
    uint16_t frameCount() const;

    ResourceRef<ResourceData, 1> m_clip;
    MotionTexture* m_textures = nullptr;
    const uint8_t* m_header = nullptr;
    uint32_t m_size = 0;
    uint32_t m_current = 0;
    uint32_t m_next = 0;
    uint32_t m_first = 0;
    EventCallback m_eventCallback = nullptr;
    int m_frameStep = kOne;
    int m_accumulator = 0;
    uint16_t m_frameCounter = 0;
    bool m_loop = false;
};

}  // namespace dslib
