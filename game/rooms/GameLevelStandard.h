// The base of the game's two scrolling rooms: it loads the room's level file, builds its tiled
// background layers, its 2D camera, its collision segments and its space partition, owns the object
// factory and the actors spawned through it, and moves the camera every frame after the camera lead
// that the player drags or pans.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/gfx/LevelData.h"
#include "game/shell/CameraLeadObject.h"
#include "game/shell/Hud.h"
#include "game/vfx/VFXManager.h"

namespace dslib {
class GameObject;
class Object;
struct InputEvent;
}  // namespace dslib

namespace game {

class GameActor;
class ObjectFactory;

class GameLevelStandard {
public:
    enum ScrollUpdateType : unsigned { SCROLL_SET = 0, SCROLL_SMOOTH = 1 };
    static constexpr unsigned MAX_LAYERS = 8;
    // Spawn type whose last record places the camera at the start.
    static constexpr uint32_t CAMERA_START_SPAWN_TYPE = 41;
    static const char* const LEVEL_TYPES[2];

    // The level that exists, or null.
    static GameLevelStandard* ms_theGameLevelStandard;

    // Level type 0 is the home room, 1 the party room; any other type loads the home room.
    explicit GameLevelStandard(unsigned levelType);
    virtual ~GameLevelStandard();
    GameLevelStandard(const GameLevelStandard&) = delete;
    GameLevelStandard& operator=(const GameLevelStandard&) = delete;

    // The HUD, then the camera, then the effects.
    virtual void update();
    virtual void handleInput(const dslib::InputEvent& event);
    virtual void spawnLevelObjects() {}
    virtual void setLevelMusic() {}

    void setLevel(const char* name);
    // The factory's actor for the record, added to the spawned actors and to the world root; null when
    // the record's type makes none.
    GameActor* spawn(const dslib::SpawnObject* spawn);
    // Deletes the spawned actors flagged for removal.
    void checkSpawnList();
    // The most recently spawned actor whose box, placed for the view, holds the point; null for none.
    GameActor* getGameActorAt(const dslib::basic_sVector<int>& point);
    // The level leaves its lists an actor that is destroyed elsewhere (the scene deletes one that was let
    // go), so that nothing reads or deletes it again.
    void forgetActor(GameActor* actor);

    void updateScrolling(ScrollUpdateType type);
    void checkScrollEdges();
    void updateSpacePartition();
    dslib::basic_sBox<int> getBoundingBoxForCamera() const;
    bool safeToTrackCamTarget() const;

    void performEventsBaseOnPauseStatus(bool) {}
    // The rooms let the game pause only while this is false; nothing here validates an exit.
    bool isPauseExitValidating() const { return false; }
    void pauseUpdate() {}

    void resetLevel() {}
    bool isOwnerOf(const GameActor* actor) const;
    void addToDeleteList(dslib::Object* object);
    void removeFromDeleteList(dslib::Object* object);
    // The camera follow of a frame, skipped while the game is paused.
    void renderTree(unsigned renderType, std::vector<dslib::Object*>& list);
    // Places the world camera (camera 1 of the screens).
    void setCameraPosition(const dslib::basic_uVector<int>& eye, const dslib::basic_uVector<int>& lookAt,
                           const dslib::basic_uVector<int>& up);
    // Where the layer's scroll factors put it for the current view (20.12); 0, 0 for a layer the level
    // does not have.
    void getLayerScrollParams(unsigned layer, int* x, int* y) const;
    // Fades both screens out and counts the fade's ticks.
    void startResetFade();

    // From the start frame to the end frame the view jolts by up to the amplitude (20.12, interpolated
    // from the start amplitude to the end one), moving at most the largest step a frame.
    void setCameraShake(int startFrame, int endFrame, const dslib::basic_sVector<int>& startAmplitude,
                        const dslib::basic_sVector<int>& endAmplitude, int largestStep);
    // One frame of the shake: moves view by as much as the shake's offset moves.
    void cameraShake(dslib::basic_sVector<int>& view);
    bool isCameraShaking() const { return m_shakeFrame >= 0; }
    const dslib::basic_sVector<int>& getCameraShakeOffset() const { return m_shakeOffset; }

    // Forced scrolling drives the follow object at a steady speed and walls the view in around the lead.
    dslib::GameObject* getForcedScrollFollowObject() const { return m_pForcedScrollFollow; }
    void setForcedScrollFollowObject(dslib::GameObject* object) { m_pForcedScrollFollow = object; }
    void updateForcedScrolling();

    // Field access.
    const dslib::LevelData* getLevelData() const { return m_levelResource.getLevelData(); }
    const dslib::LevelResource& getLevelResource() const { return m_levelResource; }
    ObjectFactory* getObjectFactory() const { return m_pObjectFactory; }
    const std::list<GameActor*>& getSpawnedActors() const { return m_spawnedActors; }
    dslib::Object* getWorldRoot() const { return m_pWorldRoot; }
    const dslib::Ref<CameraLeadObject>& getCameraLead() const { return m_cameraLead; }
    void setCameraLead(const dslib::Ref<CameraLeadObject>& lead) { m_cameraLead = lead; }
    const dslib::Ref<Hud>& getHud() const { return m_hud; }
    void setHud(const dslib::Ref<Hud>& hud) { m_hud = hud; }
    int getBGSpecIndex(unsigned layer) const { return layer < MAX_LAYERS ? m_bgSpecIndices[layer] : -1; }
    int getCameraX() const { return m_cameraX; }
    int getCameraY() const { return m_cameraY; }
    int getTargetY() const { return m_targetY; }
    int getLookAhead() const { return m_lookAhead; }
    int getVerticalOffset() const { return m_verticalOffset; }
    bool isActivationEnabled() const { return m_activation != 0; }
    void setActivationEnabled(bool on) { m_activation = on ? 1 : 0; }
    bool isWrapping() const { return m_wrap != 0; }
    int getResetFadeTicks() const { return m_resetFadeTicks; }

protected:
    VFXManager m_vfxManager;

private:
    // Level width and height in pixels; 0 without a level.
    int levelWidth() const;
    int levelHeight() const;
    void deleteActor(GameActor* actor);
    unsigned layerCount() const;
    // Steps 2 to 11 of the follow: the view from the lead's centre, with or without the look-ahead.
    void placeCamera(bool lookAhead);
    // Each unfrozen layer to its place for the view; horizontalOnly keeps the layers' y.
    void scrollLayers(ScrollUpdateType type, bool horizontalOnly);
    // The shake amplitude of one axis at the current frame.
    int shakeAmplitude(int start, int end) const;

    dslib::GameObject* m_pForcedScrollFollow = nullptr;
    int32_t m_forcedScrollSpeed = 1024 * 4096;  // 20.12, the follow object's velocity along x

    dslib::Ref<CameraLeadObject> m_cameraLead;
    int32_t m_bgSpecIndices[MAX_LAYERS];
    std::list<GameActor*> m_spawnedActors;
    std::list<dslib::Object*> m_deleteList;
    dslib::Ref<Hud> m_hud;
    ObjectFactory* m_pObjectFactory = nullptr;
    dslib::Object* m_pWorldRoot = nullptr;
    dslib::LevelResource m_levelResource;
    int32_t m_cameraX = 0;  // 20.12 world pixels, the view's top-left
    int32_t m_cameraY = 0;
    int32_t m_targetX = 0;
    int32_t m_targetY = 0;
    int32_t m_lookAhead = 36 * 4096;
    int32_t m_verticalOffset = 0;
    // The shake's offset so far and the one it heads for, 20.12.
    dslib::basic_sVector<int> m_shakeOffset;
    dslib::basic_sVector<int> m_shakeTarget;
    dslib::basic_sVector<int> m_shakeStartAmplitude;
    dslib::basic_sVector<int> m_shakeEndAmplitude;
    int32_t m_shakeLargestStep = 0;
    int32_t m_shakeFrame = -1;  // -1: no shake
    int32_t m_shakeStartFrame = 0;
    int32_t m_shakeEndFrame = 0;
    int32_t m_resetFadeTicks = 0;
    uint8_t m_layerFreezeMask = 0;
    uint8_t m_activation = 1;
    uint8_t m_wrap = 0;
};

// "_32" on the device with the deeper display, else "_16": the rooms' background sprites come in both.
std::string getBGResourceExtension();

}  // namespace game
