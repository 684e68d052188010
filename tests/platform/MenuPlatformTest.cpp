// The host application's choice of JSON menu variant.
#include "platform/app/MenuPlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuPlatform, ChoiceByTabletAndDeviceGeneration)
{
    struct Case {
        bool tablet;
        bool tx900;
        int platform;
    };
    const Case cases[] = {
        {true, true, 3},     // Pimlox2
        {true, false, 1},    // Pimlox
        {false, true, 2},    // Zandrel2
        {false, false, -1},  // the factory keeps its default
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.platform, chooseMenuPlatform(c.tablet, c.tx900)) << "tablet " << c.tablet << " tx900 " << c.tx900;
}

}  // namespace
