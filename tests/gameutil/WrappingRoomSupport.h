// A wrapping room for the tests: a 320 by 240 screen, a 1000-pixel wrapping world, the 2D camera and
// three screen cameras with a view box of 320 by 240 pixels around their eye: 0 and 1 flagged 2D as
// the game's screen cameras are (1 is the one the rooms draw with, its eye on the screen's top-left
// corner), 2 a projecting one.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"

namespace wrap_test {

constexpr int kOne = 4096;
constexpr int px(double pixels) { return static_cast<int>(pixels * kOne); }

class WrappingRoom : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedWidth = dslib::LCD_WIDTH;
        m_savedHeight = dslib::LCD_HEIGHT;
        dslib::LCD_WIDTH = 320;
        dslib::LCD_HEIGHT = 240;
        m_camera2D = std::make_unique<dslib::Camera2D>();
        m_camera2D->setWorldSize(dslib::basic_sVector<int>(px(1000), px(480), 0));
        m_screens = std::make_unique<dslib::Screens>();
        const dslib::basic_uBox<int> box(px(-160), px(-120), kOne, px(160), px(120), px(1000));
        m_screens->addCamera(dslib::Camera3D::MODE_ORTHO, box, true, "first");
        m_screens->addCamera(dslib::Camera3D::MODE_ORTHO, box, true, "room");
        m_screens->addCamera(dslib::Camera3D::MODE_ORTHO, box, false, "projecting");
        theDSLib.m_pCamera2D = m_camera2D.get();
        theDSLib.m_pScreens = m_screens.get();
    }
    // The view's top-left corner exactly where asked: the camera does not clamp here.
    void placeTopLeft(dslib::basic_sVector<int> const& topLeft)
    {
        m_camera2D->setClampX(false);
        m_camera2D->setClampY(false);
        m_camera2D->setTopLeftPosition(topLeft);
        ASSERT_EQ(m_camera2D->getTopLeft().x, topLeft.x);
        ASSERT_EQ(m_camera2D->getTopLeft().y, topLeft.y);
    }

    void TearDown() override
    {
        theDSLib.m_pCamera2D = nullptr;
        theDSLib.m_pScreens = nullptr;
        dslib::LCD_WIDTH = m_savedWidth;
        dslib::LCD_HEIGHT = m_savedHeight;
    }

    // Places camera 1 so that its view's top-left corner is at (left, top) world pixels, as the rooms'
    // scrolling does: its eye there.
    void viewAt(double left, double top)
    {
        m_screens->getCamera(1)->positionCamera(dslib::basic_uVector<int>(px(left), px(top), kOne),
                                                dslib::basic_uVector<int>(px(left), px(top), 0),
                                                dslib::basic_uVector<int>(0, kOne, 0));
    }

    std::unique_ptr<dslib::Camera2D> m_camera2D;
    std::unique_ptr<dslib::Screens> m_screens;

private:
    int m_savedWidth = 0;
    int m_savedHeight = 0;
};

}  // namespace wrap_test
