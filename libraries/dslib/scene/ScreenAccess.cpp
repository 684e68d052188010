/*
 * Answers scene objects' questions about the screens from the global screens service. When no
 * service is installed, each function returns a fixed default instead.
 */
#include "ScreenAccess.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/ScreenSize.h"

namespace dslib {
namespace screen_access {

// Returns the top screen's m_mainScreen flag. With no screens object or no top screen it answers
// true.
bool initialArrangement() {
    Screens const* screens = theDSLib.m_pScreens;
    if (screens == nullptr || screens->m_topScreen == nullptr) {
        return true;
    }
    return screens->m_topScreen->m_mainScreen;
}

std::vector<Object*>* cameraRenderList(int index) {
    Screens* screens = theDSLib.m_pScreens;
    if (screens == nullptr) {
        return nullptr;
    }
    // The index is cast to unsigned, so a negative index reaches getCamera as a large value.
    Camera3D* camera = screens->getCamera(static_cast<unsigned>(index));
    return camera != nullptr ? &camera->getRenderList() : nullptr;
}

void originScreenSize(int& width, int& height) {
    Screens const* screens = theDSLib.m_pScreens;
    // With no screens the config is taken as 3, so the LCD size is used.
    unsigned const config = screens != nullptr ? static_cast<unsigned>(screens->m_config) : 3u;
    if (config == 3) {
        width = static_cast<int>(LCD_WIDTH);
        height = static_cast<int>(LCD_HEIGHT);
        return;
    }
    // Any other config gives 256 by 192, swapped to 192 by 256 when the layout is rotated.
    bool const rotated = screens != nullptr && screens->m_rotatedLayout != 0;
    width = rotated ? 192 : 256;
    height = rotated ? 256 : 192;
}

} // namespace screen_access
} // namespace dslib
