// The root's own render queue: drawn through a camera set as the screens' camera 0 is, last queued
// first, each object one render-depth step further than the one before.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../gfx/GfxTestSupport.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/Screens.h"
#include "dslib/scene/RootObject.h"

using dslib::Camera3D;
using dslib::RootObject;
using dslib::basic_uBox;
using dslib::basic_uVector;
using gfx_test::kOne;
using gfx_test::ScopedSlot;

namespace {

// What one object found when it was drawn.
struct Seen {
    int id;
    int32_t depth;
    Camera3D const* camera;
    basic_uVector<int> eye;   // the current camera's
    int32_t translate[2];     // the draw batcher's, x and y
};

class Probe : public dslib::Object {
public:
    Probe(std::vector<Seen>& seen, int id) : m_seen(seen), m_id(id) {}
    void render() override {
        Camera3D const* camera = Camera3D::ms_pCurrentCamera;
        int32_t const* t = theDSLib.m_pCommandBuffer->getGlobalModelviewTranslate();
        m_seen.push_back(Seen{m_id, Camera3D::ms_renderDepth, camera,
                              camera != nullptr ? camera->getEye() : basic_uVector<int>(), {t[0], t[1]}});
        if (onRender) onRender();
    }
    std::function<void()> onRender;

private:
    std::vector<Seen>& m_seen;
    int m_id;
};

struct Root : RootObject {};

class RenderQueue : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedDepth = Camera3D::ms_renderDepth;
        m_savedStep = Camera3D::ms_renderDepthStep;
        m_savedCurrent = Camera3D::ms_pCurrentCamera;
        Camera3D::ms_renderDepth = -1000;
        Camera3D::ms_renderDepthStep = 3;
        // Camera 0 looks from (40, -12); camera 1, current before the queue is drawn, from elsewhere.
        m_screens.addCamera(Camera3D::MODE_ORTHO, kBox, true, "main");
        m_screens.addCamera(Camera3D::MODE_ORTHO, kBox, true, "other");
        camera(0).positionCamera(basic_uVector<int>(40 * kOne, -12 * kOne, 0), basic_uVector<int>(0, 0, 0),
                                 basic_uVector<int>(0, kOne, 0));
        camera(1).positionCamera(basic_uVector<int>(7 * kOne, 7 * kOne, 0), basic_uVector<int>(0, 0, 0),
                                 basic_uVector<int>(0, kOne, 0));
        Camera3D::ms_pCurrentCamera = &camera(1);
        m_buffer.setGlobalModelviewTranslate(1, 2, 3);
    }
    void TearDown() override {
        Camera3D::ms_renderDepth = m_savedDepth;
        Camera3D::ms_renderDepthStep = m_savedStep;
        Camera3D::ms_pCurrentCamera = m_savedCurrent;
    }

    Camera3D& camera(uint32_t index) { return *m_screens.getCamera(index); }

    static inline const basic_uBox<int> kBox{0, 0, kOne, 256 * kOne, 192 * kOne, 1024 * kOne};
    ScopedSlot<dslib::Input> m_noInput{theDSLib.m_pInput, nullptr};
    dslib::CommandBufferGLES m_buffer;
    ScopedSlot<dslib::CommandBufferGLES> m_bufferSlot{theDSLib.m_pCommandBuffer, &m_buffer};
    dslib::Screens m_screens;
    ScopedSlot<dslib::Screens> m_screensSlot{theDSLib.m_pScreens, &m_screens};
    Root m_root;
    std::vector<Seen> m_seen;
    int32_t m_savedDepth = 0;
    int32_t m_savedStep = 0;
    Camera3D* m_savedCurrent = nullptr;
};

TEST_F(RenderQueue, ObjectsAreDrawnLastFirstThroughACopyOfCameraZeroOneDepthStepApart) {
    Probe a(m_seen, 1), b(m_seen, 2), c(m_seen, 3);
    m_root.getRenderQueue() = {&a, &b, &c};
    m_root.renderQueue();

    ASSERT_EQ(m_seen.size(), 3u);
    int const order[3] = {3, 2, 1};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Seen const& s = m_seen[i];
        EXPECT_EQ(s.id, order[i]);
        EXPECT_EQ(s.depth, -1000 + 3 * int32_t(i + 1)) << "raised by the step before each object";
        // A camera of its own, with camera 0's position: neither camera 0 itself nor the one current before.
        ASSERT_NE(s.camera, nullptr);
        EXPECT_NE(s.camera, &camera(0));
        EXPECT_NE(s.camera, &camera(1));
        EXPECT_EQ(s.eye, camera(0).getEye());
        EXPECT_EQ(s.translate[0], -40 * kOne);
        EXPECT_EQ(s.translate[1], 12 * kOne);
    }
    EXPECT_TRUE(m_root.getRenderQueue().empty());
    EXPECT_EQ(Camera3D::ms_renderDepth, -991);
    // Camera 0 was only read, and the camera current before is current again.
    EXPECT_TRUE(camera(0).getRenderList().empty());
    EXPECT_EQ(camera(0).getEye(), basic_uVector<int>(40 * kOne, -12 * kOne, 0));
    EXPECT_EQ(Camera3D::ms_pCurrentCamera, &camera(1));
}

TEST_F(RenderQueue, AnEmptyQueueDrawsNothingAndAShortenedOneStops) {
    m_root.renderQueue();
    EXPECT_EQ(Camera3D::ms_renderDepth, -1000);
    EXPECT_EQ(m_buffer.getGlobalModelviewTranslate()[0], 1) << "no camera was rendered";

    // The last object's drawing empties the queue: the others are not drawn.
    Probe a(m_seen, 1), b(m_seen, 2);
    b.onRender = [this] { m_root.getRenderQueue().clear(); };
    m_root.getRenderQueue() = {&a, &b};
    m_root.renderQueue();
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].id, 2);
    EXPECT_TRUE(m_root.getRenderQueue().empty());
}

}  // namespace
