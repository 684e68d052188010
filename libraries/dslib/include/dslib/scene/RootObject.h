// The scene root and frame driver: run() performs one engine frame in a fixed order of phases,
// keeps the frame clock in 60 Hz ticks, routes each frame's input event to the touched and dragged
// objects, and cleans the managers up between game states. BaseGame is its only concrete subclass.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/input/InputEvent.h"
#include "dslib/scene/Event.h"
#include "dslib/scene/Object.h"
#include "fastdelegate/FastDelegate.h"

namespace dslib {

class Input;

// A gap of more than 8 ticks between two frames counts as one tick while this is set.
extern bool gUseSingleFrame;

class RootObject : public Object, public Listener<InputEvent> {
public:
    // One owned buffer, null unless set.
    struct SoundStatus {
        SoundStatus() = default;
        ~SoundStatus() { delete[] buffer; }
        SoundStatus(SoundStatus const&) = delete;
        SoundStatus& operator=(SoundStatus const&) = delete;
        uint8_t* buffer = nullptr;
    };

    enum ProfileStep { PROFILE_FRAME = 0, PROFILE_PRE_FRAME, PROFILE_UPDATE, PROFILE_RENDER, PROFILE_POST_FRAME };

    RootObject();
    ~RootObject() override = 0;

    std::string toString() const override;

    virtual void init();
    void receive(Event<InputEvent> const& event) override;
    virtual void preFrame();
    virtual void postFrame();
    virtual void inVBlank();
    virtual bool preSleep();
    virtual void postSleep();
    virtual void failedSleep();

    void run();
    void onTransition();
    void renderQueue();
    void basicReInit(bool (*vblank)(void*), void* (*alloc)(unsigned, unsigned), void (*release)(void*));

    // The root's vertical-blank callback: sets the screens up for the next frame once a frame has
    // finished and none is in progress. Stays registered.
    static bool vblankHandler(void* root);
    static void drawDebugInfo();
    static void overrideFrameTime(unsigned ticks) { ms_frameTime = static_cast<uint8_t>(ticks); }
    static void setMaxReservedPolygonId(unsigned id) { ms_maxReservedPolygonId = id; }
    static unsigned getMaxReservedPolygonId() { return ms_maxReservedPolygonId; }
    // The present tick count: 60 per second since the root was built.
    static uint32_t tickCount();

    // Hooks that do nothing on this platform.
    void preStartup() {}
    void preShutdown() {}
    void postShutdown() {}
    void showProfileBar() {}
    void hideProfileBar() {}
    void showFPS(char const*, unsigned, unsigned) {}
    void hideFPS() {}
    void setFPSEnabled(bool) {}
    void showPolyCount(char const*, unsigned, unsigned) {}
    void hidePolyCount() {}
    void setPolyCountEnabled(bool) {}
    void showTileCount(char const*, unsigned, unsigned) {}
    void hideTileCount() {}
    void setTileCountEnabled(bool) {}
    void checkScreeensForChildren() {}
    void profileMarkSectionEnd(ProfileStep) {}
    void setTimeStampInterval(unsigned) {}
    void handleFold(RootObject*) {}

    bool isFrameFinished() const { return m_frameFinished; }
    bool isInFrame() const { return m_inFrame; }
    std::vector<Object*> const& getTouchList() const { return m_touchList; }
    std::vector<Object*>& getRenderQueue() { return m_renderQueue; }

    static uint8_t ms_frameTime;
    static uint32_t ms_frameCount;
    static uint32_t ms_vBlankCount;
    static Object* ms_pDraggedObject;
    static void (*ms_pVblankFuncPtr)(RootObject* root);
    static uint32_t ms_maxReservedPolygonId;
    static uint32_t ms_polygonId;
    static uint16_t ms_lockId;
    static uint8_t ms_defaultViewport[4];
    static fastdelegate::FastDelegate<void()> ms_additionalDrawDebugInfoFunc;
    static bool m_running;

protected:
    SoundStatus m_status;
    std::vector<Object*> m_touchList;
    std::vector<Object*> m_renderQueue;
    Input* m_pInput;
    bool m_frameFinished = false;
    bool m_inFrame = false;
};

} // namespace dslib
