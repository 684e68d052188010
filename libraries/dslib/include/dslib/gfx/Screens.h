// The screens manager: the screen configuration, the emulated video-memory bank tasks, the three
// screen roots under which every scene object hangs, and the named cameras that draw them.
#pragma once

#include "dslib/core/Ref.h"
#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/Manager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dslib {

class BGManager;
class Screen;

extern const basic_uVector<int> DEFAULT_CAM_EYE;
extern const basic_uVector<int> DEFAULT_CAM_LOOKAT;
extern const basic_uVector<int> DEFAULT_CAM_UP;

class Screens : public Manager {
public:
    // 0 and 1: two screens; 2: two screens alternating the drawing hooks per frame; 3: one display.
    enum ScreensConfig : uint32_t { CONFIG_0 = 0, CONFIG_1 = 1, CONFIG_2 = 2, CONFIG_SINGLE = 3 };

    enum ScreensVramTask : uint32_t {
        NONE = 0,
        LCDC,
        BACKGROUND_2DA,
        BACKGROUND_2DA_EXTPAL,
        BACKGROUND_2DB,
        BACKGROUND_2DB_EXTPAL,
        OAM_2DA,
        OAM_2DA_EXTPAL,
        OAM_2DB,
        OAM_2DB_EXTPAL,
        TEXTURE,
        TEXTURE_EXTPAL,
    };
    static const char* const ScreensVramTaskString[13];

    enum ScreensVramTemplate : uint32_t { TEMPLATE_0 = 0, TEMPLATE_1 = 1 };
    static constexpr int kBanks = 9;
    static const ScreensVramTask s_templates[2][kBanks];

    struct CameraEntry {
        Ref<Camera3D> camera;
        std::string name;
    };

    Screens();
    ~Screens() override;
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    void init(ScreensConfig config, ScreensVramTemplate vramTemplate);
    void init(ScreensConfig config, ScreensVramTask a, ScreensVramTask b, ScreensVramTask c, ScreensVramTask d,
              ScreensVramTask e, ScreensVramTask f, ScreensVramTask g, ScreensVramTask h, ScreensVramTask i);
    uint32_t getBanksConfiguredFor(ScreensVramTask task) const;
    void clear();
    void deinit();

    void setupFrame();
    void updateTree();
    void renderScreens(uint32_t renderType);
    void renderCameras();
    // The view of one screen of the two-screen layout, a quarter turn on the display at x (240 for
    // the top screen, 0 for the bottom one); the background manager draws its layers through it too.
    void viewTwoScreen(int x) const;

    uint32_t addCamera(Camera3D::CameraMode mode, const basic_uBox<int>& box, bool is2D, const std::string& name);
    // The first camera for an index or name that no camera bears; null only while the list is empty.
    Camera3D* getCamera(uint32_t index) const;
    Camera3D* getCamera(const std::string& name) const;
    bool hasCamera(uint32_t index) const { return index < m_cameras.size(); }
    bool hasCamera(const std::string& name) const;

    BGManager* bgManager();
    const BGManager* bgManager() const;
    BGManager* getBGManager() { return bgManager(); }
    const BGManager* getBGManager() const { return bgManager(); }

    // Empty on this platform.
    void setTopScreenDrawing() {}
    void setBottomScreenDrawing() {}
    void setupCapture() {}
    void enableBlending() {}
    uint32_t getLCDCBaseAddressFor(ScreensVramTask) const { return 0; }

    ScreensVramTask m_vramTasks[kBanks];
    ScreensConfig m_config;
    Screen* m_topScreen;
    Screen* m_bottomScreen;
    Screen* m_thirdScreen;
    std::vector<CameraEntry> m_cameras;
    bool m_swapPending;
    // Non-zero when the screens are turned a quarter turn (192 by 256); read by other classes.
    uint32_t m_rotatedLayout;
    bool m_updateEnabled;

    // Set by vblankOverflow; the game loop counts such a frame's time as 0 and clears it.
    static bool ms_overflow;

private:
    // Deletes each distinct root once (in the single-display configuration all three pointers share
    // one root).
    void deleteRoots();
    // New roots for the configuration: one shared in the single display, three otherwise.
    void createRoots(ScreensConfig config);
};

}  // namespace dslib

extern "C" void vblankOverflow();
