#include "dslib/scene/RootObject.h"

#include <ctime>
#include <optional>

#include "FrameManagers.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/input/Input.h"
#include "dslibi/HostExtras.h"
#include "platform/vblank/Interrupts.h"

namespace dslib {

bool gUseSingleFrame = true;

uint8_t RootObject::ms_frameTime = 1;
uint32_t RootObject::ms_frameCount = 0;
uint32_t RootObject::ms_vBlankCount = 0;
Object* RootObject::ms_pDraggedObject = nullptr;
void (*RootObject::ms_pVblankFuncPtr)(RootObject*) = nullptr;
uint32_t RootObject::ms_maxReservedPolygonId = 0;
uint32_t RootObject::ms_polygonId = 0;
uint16_t RootObject::ms_lockId = 0;
uint8_t RootObject::ms_defaultViewport[4] = {0, 0, 255, 191};
fastdelegate::FastDelegate<void()> RootObject::ms_additionalDrawDebugInfoFunc;
bool RootObject::m_running = false;

namespace {

timespec s_baseNow = {0, 0};

} // namespace

uint32_t RootObject::tickCount() {
    timespec const now = hostextras::monotonic();
    int32_t const seconds = static_cast<int32_t>(static_cast<int64_t>(now.tv_sec) - s_baseNow.tv_sec);
    // The nanosecond difference may be negative: the arithmetic shift keeps its sign and the
    // division truncates towards zero.
    int32_t const nanos = static_cast<int32_t>(now.tv_nsec - s_baseNow.tv_nsec);
    int64_t const fraction = (static_cast<int64_t>(nanos >> 8) * 60) / 3906250;
    // Wraps after about two years of running, as the 32-bit count did.
    return static_cast<uint32_t>(static_cast<int64_t>(seconds) * 60 + fraction);
}

RootObject::RootObject() : m_pInput(theDSLib.m_pInput) {
    s_baseNow = hostextras::monotonic();
    ms_frameCount = 0;
    ms_vBlankCount = tickCount();
    m_touchList.reserve(4);
    m_renderQueue.reserve(128);
    ms_lockId = 0;
    if (m_pInput != nullptr) {
        m_pInput->subscribeOnce(this);
    }
}

// The Listener base unsubscribes from every sender. The vertical-blank table is left without a
// link to this root, so that a later run of the table cannot reach a destroyed root.
RootObject::~RootObject() {
    Interrupts::removeVBlankHandler(&RootObject::vblankHandler, this);
    if (ms_pDraggedObject == this) {
        ms_pDraggedObject = nullptr;
    }
}

std::string RootObject::toString() const {
    return Object::toString() + "::<RootObject>";
}

void RootObject::init() {
    setBoundingBox(basic_sBox<int>(0, 0, 0, 256 << 12, 192 << 12, 0));
    raiseFlags(FLAG_TOUCHABLE | FLAG_DROP_TARGET);
    Interrupts::addVBlankHandler(&RootObject::vblankHandler, this);
}

bool RootObject::vblankHandler(void* data) {
    RootObject* root = static_cast<RootObject*>(data);
    if (root != nullptr && root->m_frameFinished && !root->m_inFrame) {
        frame_managers::screensSetupFrame();
        root->m_frameFinished = false;
    }
    return true;
}

void RootObject::run() {
    m_running = true;
    ::dslib::vblankHandler();
    preFrame();
    profileMarkSectionEnd(PROFILE_PRE_FRAME);
    updateTree();
    if (frame_managers::screensUpdateFlag() && frame_managers::screensEnabled()) {
        frame_managers::screensUpdateTree();
    }
    profileMarkSectionEnd(PROFILE_UPDATE);
    frame_managers::backgroundUpdate();
    if (frame_managers::screensEnabled()) {
        frame_managers::screensRenderScreens();
    }
    profileMarkSectionEnd(PROFILE_RENDER);
    drawDebugInfo();
    frame_managers::objectCollisionUpdate();
    frame_managers::vectorCollisionClearDynamic();
    postFrame();
    profileMarkSectionEnd(PROFILE_POST_FRAME);
    inVBlank();
    profileMarkSectionEnd(PROFILE_FRAME);
    ++ms_frameCount;
}

void RootObject::preFrame() {
    m_inFrame = true;
    frame_managers::beginCommandBuffer();
    uint32_t const now = tickCount();
    if (frame_managers::screensOverflow()) {
        ms_frameTime = 0;
    } else {
        ms_frameTime = static_cast<uint8_t>(now - ms_vBlankCount);
        if (gUseSingleFrame && ms_frameTime > 8) {
            ms_frameTime = 1;
        }
    }
    ms_polygonId = ms_maxReservedPolygonId;
    ms_vBlankCount = now;
    frame_managers::preFrameManagers();
    if (m_pInput != nullptr) {
        m_pInput->update();
    }
    frame_managers::soundUpdateMixer();
}

void RootObject::postFrame() {
    frame_managers::postFrameManagers();
    frame_managers::endCommandBuffer();
    handleFold(this);
    m_inFrame = false;
}

void RootObject::inVBlank() {
    frame_managers::clearScreensOverflow();
    if (ms_pVblankFuncPtr != nullptr) {
        ms_pVblankFuncPtr(this);
    }
    frame_managers::dmaInVBlank();
}

bool RootObject::preSleep() {
    frame_managers::soundSleep();
    return true;
}

void RootObject::postSleep() {
    frame_managers::soundWake();
}

void RootObject::failedSleep() {}

void RootObject::receive(Event<InputEvent> const& event) {
    InputEvent const& input = *event.data;
    if (ms_pDraggedObject != nullptr && input.touching) {
        ms_pDraggedObject->drag(input);
        return;
    }
    ms_pDraggedObject = nullptr;
    if (m_touchList.empty() && !input.touching && input.keys == 0) {
        return;
    }
    m_touchList.clear();
    touchTree(input, m_touchList, true);
    // A handler may delete a collected object; the walk skips it from then on.
    Object::deliverTouches(input, m_touchList);
}

void RootObject::onTransition() {
    frame_managers::soundUpdateMixer();
    frame_managers::transitionManagers();
    m_touchList.clear();
    ms_pDraggedObject = nullptr;
    // The time the switch took does not count into the next frame.
    ms_vBlankCount = tickCount();
    ::dslib::vblankHandler();
    frame_managers::clearActiveRadioButtons();
    frame_managers::soundStopAllAndTransition();
}

void RootObject::drawDebugInfo() {
    if (!ms_additionalDrawDebugInfoFunc.empty()) {
        ms_additionalDrawDebugInfoFunc();
    }
}

void RootObject::renderQueue() {
    if (m_renderQueue.empty()) {
        return;
    }
    // The queue is drawn through a camera of its own set as camera 0 is, so that what the objects
    // draw does not go into camera 0's own queue or change its settings.
    Camera3D* const current = Camera3D::ms_pCurrentCamera;
    std::optional<Camera3D> camera;
    if (Camera3D const* first = frame_managers::camera0()) {
        camera.emplace(first->getMode(), first->getViewBox(), first->is2D());
        camera->setFrom(*first);
        camera->render();
    }
    // Last queued first, each one depth step further; an object's render may shorten the queue.
    for (size_t i = m_renderQueue.size(); i-- > 0;) {
        if (i >= m_renderQueue.size()) {
            continue;
        }
        Camera3D::ms_renderDepth += Camera3D::ms_renderDepthStep;
        m_renderQueue[i]->render();
    }
    m_renderQueue.clear();
    // The copy ends here: the camera that was current before is current again, rather than none.
    Camera3D::ms_pCurrentCamera = current;
}

void RootObject::basicReInit(bool (*vblank)(void*), void* (*)(unsigned, unsigned), void (*)(void*)) {
    init();
    frame_managers::soundInit();
    Interrupts::init();
    ::dslib::vblankHandler();
    frame_managers::wipeIn(true, 1);
    frame_managers::wipeIn(false, 1);
    Interrupts::addVBlankHandler(vblank, this);
}

} // namespace dslib
