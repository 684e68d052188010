// One GL context (the stand-in's 320 x 240 pbuffer) for a whole test suite. Base is the GoogleTest
// fixture to extend (a parameterised one, say).
#pragma once

#include "Graphics2D.h"

#include <gtest/gtest.h>

template <typename Base = ::testing::Test>
class GLContextFixture : public Base {
protected:
    static void SetUpTestSuite()
    {
        const tVect2 size = {320 << 16, 240 << 16};
        const tColorRGBA white = {255, 255, 255, 255};
        ASSERT_TRUE(CGraphics2D::Instance()->init(size, white, 2, 14));
    }
    static void TearDownTestSuite() { CGraphics2D::Instance()->cleanup(); }
};
