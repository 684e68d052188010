// The screens manager: screen roots, cameras and the screens' update flag.
#pragma once

#include <cstdint>
#include <vector>

namespace dslib {

class Camera3D;
class Screen;

// Least form: the global table creates and deletes it; nothing else is called yet.
class Screens {
public:
    Screens() = default;
    ~Screens() = default;
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    // What scene objects read until the screens are built: the configuration (3 = one screen of
    // LCD_WIDTH by LCD_HEIGHT), the quarter-turn flag, the top root (its arrangement flag) and the
    // camera list. None of these is owned yet.
    enum ScreensConfig : uint32_t {};
    ScreensConfig m_config = static_cast<ScreensConfig>(3);
    uint32_t m_rotatedLayout = 0;
    Screen* m_topScreen = nullptr;
    std::vector<Camera3D*> m_cameras;

    // The camera of that index; the first camera for an index beyond the list; null without cameras.
    Camera3D* getCamera(unsigned index) const {
        if (m_cameras.empty()) {
            return nullptr;
        }
        return index < m_cameras.size() ? m_cameras[index] : m_cameras.front();
    }
};

}  // namespace dslib
