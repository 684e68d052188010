/*
 * Runs a scrolling room level. It loads the Home or PartyRoom level resource and builds its
 * background layers, camera bounds, collision and space-partition grid. It owns the actors it
 * spawns plus a list of objects to delete, and frees all of them when it goes. Each update, and
 * each renderTree call while the game is not paused, goes through updateScrolling: placeCamera
 * sets the 2D view from the camera lead's box, and scrollLayers then moves each layer by its
 * scroll factors. ms_theGameLevelStandard points at the live level, and positions are in 20.12
 * fixed point.
 */
#include "game/rooms/GameLevelStandard.h"

#include <algorithm>

#include "dslib/collision/ObjectCollision.h"
#include "dslib/collision/SpacePartition.h"
#include "dslib/collision/VectorCollision.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/core/math/Math.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/LayerScroller.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/TilesetManager.h"
#include "dslib/gfx/Wiper.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/GameObject.h"
#include "dslib/scene/RootObject.h"
#include "game/characters/GameActor.h"
#include "game/rooms/ObjectFactory.h"
#include "game/shell/CameraLeadObject.h"
#include "game/util/LevelUtils.h"
#include "platform/app/cvutils.h"
#include "sdk/g2.h"
#include "sdk/os.h"

namespace game {

namespace {

// One pixel in 20.12 fixed point, and half a pixel for rounding.
constexpr int kOne = 4096;
constexpr int kHalfPixel = 2048;

// Shifted as unsigned so that negative pixel counts convert too: px(-8) is -32768.
int px(int pixels) { return int(uint32_t(pixels) << 12); }

// A 20.12 product rounded to nearest.
int mul(int a, int b) { return int((int64_t(a) * b + kHalfPixel) >> 12); }

// The look-ahead eases towards 15 pixels on the side the lead moves to: x 0.96, plus or minus 0.6.
constexpr int kLookAheadKeep = 3932;
constexpr int kLookAheadStep = 2458;
// About x 0.89 a frame, so the vertical offset fades by roughly a ninth each frame.
constexpr int kVerticalOffsetKeep = 3645;
// The stored vertical target is kept within this many pixels of the lead's centre.
constexpr int kTargetBand = 15;
// 12.5 pixels, the step used when easing the view while the lead falls.
constexpr int kFallStep = 12 * kOne + kOne / 2;
constexpr int kResetFadeTicks = 20;
// Half length, in pixels, of each forced-scroll wall.
constexpr int kForcedScrollWallHalf = 500;

}  // namespace

// Indexed by level type: 1 gives PartyRoom, and any other value gives Home.
const char* const GameLevelStandard::LEVEL_TYPES[2] = {"Home", "PartyRoom"};
GameLevelStandard* GameLevelStandard::ms_theGameLevelStandard = nullptr;

std::string getBGResourceExtension() { return cvutils::isTX900Device() ? "_32" : "_16"; }

GameLevelStandard::GameLevelStandard(unsigned levelType)
{
    // -1 marks a layer with no spec. Scrolling skips such layers, and the destructor clears the
    // manager only if layer 0 has a spec.
    for (int32_t& index : m_bgSpecIndices) index = -1;
    // Without screens there is no world root, and spawned actors are not added to the scene.
    if (dslib::Screens* screens = theDSLib.m_pScreens) m_pWorldRoot = screens->m_topScreen;
    ms_theGameLevelStandard = this;
    m_pObjectFactory = new ObjectFactory(1, 2, 1);
    setLevel(LEVEL_TYPES[levelType == 1 ? 1 : 0]);
    if (getLevelData() != nullptr) {
        if (dslib::Camera2D* camera = theDSLib.m_pCamera2D) {
            // Overrides the centring done in setLevel, so the view starts 8 pixels in from the
            // level's lower right corner. A level that failed to load leaves the camera alone.
            camera->setTopLeftPosition(dslib::basic_sVector<int>(px(levelWidth() - dslib::LCD_WIDTH - 8),
                                                                 px(levelHeight() - dslib::LCD_HEIGHT - 8), 0));
        }
    }
    // The look-ahead starts at 36 pixels and eases towards 15. Moving right, the next frame gives
    // 36 x 0.96 + 0.6 = 35.16 pixels.
    m_lookAhead = 36 * kOne;
    updateSpacePartition();
}

GameLevelStandard::~GameLevelStandard()
{
    if (getLevelData() != nullptr) {
        if (dslib::VectorCollision* segments = theDSLib.m_pVectorCollision) segments->unloadLevel();
        if (dslib::SpacePartition* grid = theDSLib.m_pSpacePartition) grid->unloadLevel();
    }
    if (dslib::ObjectCollision* collision = theDSLib.m_pObjectCollision) collision->clear();
    // Each actor leaves the list before it goes, so that its own leaving finds nothing to do.
    while (!m_spawnedActors.empty()) {
        GameActor* actor = m_spawnedActors.front();
        m_spawnedActors.pop_front();
        deleteActor(actor);
    }
    // Runs after the actors, each of which took itself out of this list first.
    while (!m_deleteList.empty()) {
        dslib::Object* object = m_deleteList.front();
        m_deleteList.pop_front();
        delete object;
    }
    delete m_pObjectFactory;
    m_pObjectFactory = nullptr;
    if (ms_theGameLevelStandard == this) ms_theGameLevelStandard = nullptr;
    // The manager's layers read their records out of the level file: they must not outlive it.
    if (m_bgSpecIndices[0] >= 0) {
        if (dslib::BGManager* manager = theDSLib.m_pBGManager) manager->clear();
    }
    // Released last, after the layers that read from it were cleared.
    m_levelResource.release();
}

int GameLevelStandard::levelWidth() const
{
    const dslib::LevelData* level = getLevelData();
    return level != nullptr ? level->width : 0;
}

int GameLevelStandard::levelHeight() const
{
    const dslib::LevelData* level = getLevelData();
    return level != nullptr ? level->height : 0;
}

void GameLevelStandard::setLevel(const char* name)
{
    // A null name or a failed load returns before anything is built.
    if (name == nullptr || !m_levelResource.load(name)) return;
    const dslib::LevelData& level = *m_levelResource.getLevelData();
    const int width = level.width;
    const int height = level.height;

    // Old tilesets are cleared before the new layers are added.
    if (dslib::TilesetManager* tilesets = theDSLib.m_pTilesetManager) tilesets->clear(true);
    // The level keeps one spec number per layer: layers past that many are not built.
    unsigned layers = level.layers != nullptr ? level.layerCount : 0u;
    if (layers > MAX_LAYERS) {
        OSi_Printf("GameLevelStandard: %u layers, only the first %u are built\n", layers, MAX_LAYERS);
        layers = MAX_LAYERS;
    }
    dslib::BGManager* manager = theDSLib.m_pBGManager;
    if (manager != nullptr) {
        for (unsigned i = 0; i < layers; ++i) {
            const dslib::BGLayerData& layer = level.layers[i];
            // Each layer's spec index is kept so that later scrolling can address it. From here
            // on, a negative index is treated as a layer without a spec.
            m_bgSpecIndices[i] = dslib::LayerScroller::addLevelLayer(*manager, level, i, m_bgSpecIndices, true,
                                                                     layer.priority == level.mainPriority ? 1024 : 768);
        }
    }
    // The last main-priority layer decides.
    for (unsigned i = 0; i < layers; ++i) {
        if (level.layers[i].priority == level.mainPriority) m_wrap = level.layers[i].wrap;
    }
    // The layers are loaded only when configure succeeds.
    if (manager != nullptr && manager->configure()) manager->load();

    // The view's centre starts at (32, 240) pixels unless a camera-start spawn sets it. With
    // several such spawns, the last one wins, and negative coordinates are raised to 0.
    dslib::basic_sVector<int> start(px(32), px(240), 0);
    const dslib::SpawnObject* spawns = m_levelResource.getSpawns();
    for (uint32_t i = 0, n = m_levelResource.getSpawnCount(); i < n; ++i) {
        if (spawns[i].type == CAMERA_START_SPAWN_TYPE) {
            start.set(px(std::max(spawns[i].x, 0)), px(std::max(spawns[i].y, 0)), 0);
        }
    }
    if (dslib::Camera2D* camera = theDSLib.m_pCamera2D) {
        camera->setWorldSize(dslib::basic_sVector<int>(px(width), px(height), 0));
        // X is clamped only in a non-wrapping level. Y is never clamped by the camera;
        // checkScrollEdges keeps it inside instead.
        camera->setClampX(m_wrap == 0);
        camera->setClampY(false);
        camera->setCenter(start);
        camera->updateLocation();
    }
    if (manager != nullptr) {
        for (unsigned i = 0; i < layers; ++i) {
            if (m_bgSpecIndices[i] < 0) continue;
            // Each built layer jumps straight to its parallax position for the starting view.
            manager->setPosition(unsigned(m_bgSpecIndices[i]), dslib::LayerScroller::parallaxPosition(level.layers[i]));
        }
    }

    // The segments are loaded with the level's wrap flag.
    if (dslib::VectorCollision* segments = theDSLib.m_pVectorCollision) segments->loadLevel(&level, m_wrap != 0);
    if (dslib::SpacePartition* grid = theDSLib.m_pSpacePartition) grid->loadLevel(width, height);
    if (dslib::ObjectCollision* collision = theDSLib.m_pObjectCollision) collision->setGridMode(true, true);
    updateSpacePartition();

    // Level layers 0, 1 and 2 take backgrounds 1, 2 and 3, and background 0 takes the main
    // priority.
    if (layers > 0) G2_SetBG1Priority(level.layers[0].priority);
    if (layers > 1) G2_SetBG2Priority(level.layers[1].priority);
    if (layers > 2) G2_SetBG3Priority(level.layers[2].priority);
    G2_SetBG0Priority(level.mainPriority);
}

void GameLevelStandard::update()
{
    if (m_hud) m_hud->update();
    updateScrolling(SCROLL_SMOOTH);
    m_vfxManager.update();
}

void GameLevelStandard::handleInput(const dslib::InputEvent& event)
{
    if (m_cameraLead) m_cameraLead->updateInput(event);
}

GameActor* GameLevelStandard::spawn(const dslib::SpawnObject* record)
{
    // Nothing is recorded when there is no factory or it makes no actor for the record.
    GameActor* actor = m_pObjectFactory != nullptr ? m_pObjectFactory->spawnFromType(record) : nullptr;
    if (actor == nullptr) return nullptr;
    // Later spawns sit at the back of the list, which getGameActorAt searches first, so they win
    // where actors overlap.
    m_spawnedActors.push_back(actor);
    if (m_pWorldRoot != nullptr) m_pWorldRoot->add(actor);
    return actor;
}

void GameLevelStandard::deleteActor(GameActor* actor)
{
    // An actor that is also in the delete list must not be deleted a second time when the level ends.
    m_deleteList.remove(actor);
    if (m_pObjectFactory != nullptr) {
        // The factory forgets the actor by its spawn type and unique id before the actor is
        // deleted.
        m_pObjectFactory->removeActorByID(actor->getSpawn().type, unsigned(actor->getUniqueId()));
    }
    delete actor;
}

void GameLevelStandard::checkSpawnList()
{
    for (auto it = m_spawnedActors.begin(); it != m_spawnedActors.end();) {
        GameActor* actor = *it;
        if ((actor->getFlags() & dslib::Object::FLAG_REMOVE) == 0) {
            ++it;
            continue;
        }
        // erase hands back the next iterator, so the walk stays valid while flagged actors are
        // removed.
        it = m_spawnedActors.erase(it);
        deleteActor(actor);
    }
}

// Takes the actor out of both lists and the factory without deleting it. An actor that is not in
// the spawn list is left untouched, even when it is in the delete list.
void GameLevelStandard::forgetActor(GameActor* actor)
{
    const auto found = std::find(m_spawnedActors.begin(), m_spawnedActors.end(), actor);
    if (found == m_spawnedActors.end()) return;
    m_spawnedActors.erase(found);
    m_deleteList.remove(actor);
    if (m_pObjectFactory != nullptr) {
        m_pObjectFactory->removeActorByID(actor->getSpawn().type, unsigned(actor->getUniqueId()));
    }
}

GameActor* GameLevelStandard::getGameActorAt(const dslib::basic_sVector<int>& point)
{
    // The point is compared in whole pixels.
    const int x = point.x >> 12;
    const int y = point.y >> 12;
    for (auto it = m_spawnedActors.rbegin(); it != m_spawnedActors.rend(); ++it) {
        GameActor* actor = *it;
        dslib::basic_sBox<int> box = actor->getAbsBoundingBox();
        dslib::basic_uVector<int> at(actor->getAbsPosition());
        const int before = at.x;
        // An actor whose position cannot be placed for its camera is skipped.
        if (!LevelUtils::getWrappingAbsPosition(
                actor->getCameraIndex(),
                dslib::basic_uBox<int>(box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ), at)) {
            continue;
        }
        // The box follows its actor across the wrap seam.
        const int shift = int(uint32_t(at.x) - uint32_t(before));
        // Worked in unsigned so that the difference and the sums wrap instead of overflowing.
        box.minX = int(uint32_t(box.minX) + uint32_t(shift));
        box.maxX = int(uint32_t(box.maxX) + uint32_t(shift));
        // Edges count as inside, so a box from 10 to 20 pixels holds x = 20.
        if (x >= (box.minX >> 12) && x <= (box.maxX >> 12) && y >= (box.minY >> 12) && y <= (box.maxY >> 12)) {
            return actor;
        }
    }
    return nullptr;
}

dslib::basic_sBox<int> GameLevelStandard::getBoundingBoxForCamera() const
{
    // Without a lead, the camera centres on a default-made box.
    return m_cameraLead ? m_cameraLead->getAbsBoundingBox() : dslib::basic_sBox<int>();
}

bool GameLevelStandard::safeToTrackCamTarget() const
{
    if (!m_cameraLead) return false;
    // Falling means physics is on and the lead is not standing. An actor without physics never
    // counts as falling, and having no lead counts as unsafe.
    const bool falling = (m_cameraLead->getGameObjectFlags() & dslib::GameObject::FLAG_PHYSICS) != 0 &&
                         (m_cameraLead->getCollisionState() & dslib::GameObject::STATE_STANDING) == 0;
    return !falling;
}

void GameLevelStandard::updateScrolling(ScrollUpdateType type)
{
    placeCamera(true);
    // The active area follows the view only while activation is non-zero.
    if (m_activation != 0) updateSpacePartition();
    scrollLayers(type, false);
}

void GameLevelStandard::placeCamera(bool lookAhead)
{
    const dslib::basic_sBox<int> box = getBoundingBoxForCamera();
    // Summed in 64 bits so that large coordinates do not overflow before halving.
    const int cx = int((int64_t(box.minX) + box.maxX) >> 1);
    const int cy = int((int64_t(box.minY) + box.maxY) >> 1);

    // Puts the box's centre in the middle of the screen horizontally.
    m_targetX = cx - px(dslib::LCD_WIDTH_HALF);
    if (lookAhead) {
        if (m_cameraLead && m_cameraLead->getDir() == CameraLeadObject::DIR_LEFT) {
            // Only the lead's left direction pulls the look-ahead left; any other direction, or no
            // lead, pushes it right towards +15 pixels.
            m_lookAhead = mul(m_lookAhead, kLookAheadKeep) - kLookAheadStep;
        } else {
            m_lookAhead = mul(m_lookAhead, kLookAheadKeep) + kLookAheadStep;
        }
    }
    // The stored target, with last frame's subtraction in it, is what meets the band.
    m_targetY = std::min(std::max(m_targetY, cy - px(kTargetBand)), cy + px(kTargetBand));
    // The view's top sits LCD_HEIGHT_HALF + 10 pixels above the banded point, and 25 pixels higher
    // still while activation is 0.
    m_targetY -= px(dslib::LCD_HEIGHT_HALF + 10);
    if (m_activation == 0) m_targetY -= px(25);
    // The offset decays every frame, whether or not there is a look-ahead.
    m_verticalOffset = mul(m_verticalOffset, kVerticalOffsetKeep);

    m_cameraX = m_targetX + (lookAhead ? m_lookAhead : 0);
    m_cameraY = m_targetY + m_verticalOffset;

    dslib::Camera2D* camera = theDSLib.m_pCamera2D;
    // While the lead falls, or there is no lead, a new top 12.5 pixels or more from the current
    // one is pulled 12.5 pixels back towards it: a target of 130 with the view at 100 gives 117.5.
    // Closer than that, the view holds still, and the offset is re-based so that the decay carries
    // on from the held position.
    if (!safeToTrackCamTarget() && camera != nullptr) {
        const int current = camera->getTopLeft().y;
        if (std::abs(int64_t(m_cameraY) - current) >= kFallStep) {
            m_cameraY += m_cameraY < current ? kFallStep : -kFallStep;
        } else {
            m_cameraY = current;
            m_verticalOffset = current - m_targetY;
        }
    }
    // Clamped first so that the shake starts from a view inside the level.
    checkScrollEdges();
    if (m_shakeFrame >= 0) {
        dslib::basic_sVector<int> view(m_cameraX, m_cameraY, 0);
        cameraShake(view);
        m_cameraX = view.x;
        m_cameraY = view.y;
        // The shake may not show what lies beyond the level's ends either.
        checkScrollEdges();
    }
    if (camera != nullptr) camera->setTopLeftPosition(dslib::basic_sVector<int>(m_cameraX, m_cameraY, 0));

    if (dslib::Screens* screens = theDSLib.m_pScreens) {
        if (screens->hasCamera(1) && camera != nullptr) {
            dslib::Camera3D* world = screens->getCamera(1);
            // The 3D camera follows the 2D view's left edge, rounded down to a whole pixel. Its y
            // is 0 or 16 pixels by g_isPimlox, and it looks along z from one unit in front.
            const int x = camera->getTopLeft().x & ~(kOne - 1);
            const int y = g_isPimlox ? 0 : 16 * kOne;
            world->positionCamera(dslib::basic_uVector<int>(x, y, kOne), dslib::basic_uVector<int>(x, y, 0),
                                  world->getUp());
        }
    }
}

void GameLevelStandard::scrollLayers(ScrollUpdateType type, bool horizontalOnly)
{
    const dslib::LevelData* level = getLevelData();
    dslib::BGManager* manager = theDSLib.m_pBGManager;
    if (level == nullptr || manager == nullptr) return;
    const unsigned layers = layerCount();
    for (unsigned i = 0; i < layers; ++i) {
        // A layer frozen by its bit in m_layerFreezeMask, or one without a spec, keeps its place.
        if ((m_layerFreezeMask >> i) & 1 || m_bgSpecIndices[i] < 0) continue;
        const dslib::BGLayerData& layer = level->layers[i];
        const unsigned index = unsigned(m_bgSpecIndices[i]);
        // A scroll factor of 2048 (0.5) with the camera at 100 pixels puts the layer at 50 pixels.
        dslib::basic_sVector<int> position(mul(layer.scrollFactorX, m_cameraX), mul(layer.scrollFactorY, m_cameraY), 0);
        const int ticks = int(dslib::RootObject::ms_frameTime);
        // An auto-scrolling axis moves on from where the layer stands, by its speed times the
        // frame's ticks, instead of following the camera. horizontalOnly keeps the current Y.
        if (layer.autoScrollX != 0 || layer.autoScrollY != 0 || horizontalOnly) {
            const dslib::basic_sVector<int> current = manager->getPosition(index);
            if (layer.autoScrollX != 0) position.x = int(uint32_t(current.x) + uint32_t(layer.autoScrollX * ticks));
            if (horizontalOnly) {
                position.y = current.y;
            } else if (layer.autoScrollY != 0) {
                position.y = int(uint32_t(current.y) + uint32_t(layer.autoScrollY * ticks));
            }
        }
        // Smooth scrolling eases to the position; any other type jumps straight there.
        if (type == SCROLL_SMOOTH) {
            manager->scrollToPosition(index, position);
        } else {
            manager->setPosition(index, position);
        }
    }
}

unsigned GameLevelStandard::layerCount() const
{
    const dslib::LevelData* level = getLevelData();
    if (level == nullptr || level->layers == nullptr) return 0;
    // Capped as in setLevel, so no layer past MAX_LAYERS is read.
    return std::min<unsigned>(level->layerCount, MAX_LAYERS);
}

void GameLevelStandard::checkScrollEdges()
{
    const int maxX = px(levelWidth() - dslib::LCD_WIDTH);
    const int maxY = px(levelHeight() - dslib::LCD_HEIGHT);
    // A wrapping level never clamps X, while Y is always kept between 0 and the level height less
    // one screen.
    if (m_wrap == 0) {
        if (m_cameraX < 0) {
            m_cameraX = 0;
        } else if (m_cameraX > maxX) {
            m_cameraX = maxX;
        }
    }
    if (m_cameraY < 0) {
        m_cameraY = 0;
    } else if (m_cameraY > maxY) {
        m_cameraY = maxY;
    }
}

void GameLevelStandard::updateSpacePartition()
{
    dslib::SpacePartition* grid = theDSLib.m_pSpacePartition;
    if (grid == nullptr) return;
    // With activation 0, the whole level is active. Otherwise the active area is the view, grown
    // by a quarter screen width on each side and one screen height above and below.
    dslib::basic_uBox<int> box(0, 0, 0, px(levelWidth()), px(levelHeight()), 0);
    const dslib::Camera2D* camera = theDSLib.m_pCamera2D;
    if (m_activation != 0 && camera != nullptr) {
        box = camera->getScreenBox();
        const int dx = px(dslib::LCD_WIDTH / 4);
        const int dy = px(dslib::LCD_HEIGHT);
        box = dslib::basic_uBox<int>(box.minX - dx, box.minY - dy, box.minZ, box.maxX + dx, box.maxY + dy, box.maxZ);
    }
    grid->moveActivation(box);
}

bool GameLevelStandard::isOwnerOf(const GameActor* actor) const
{
    // The level owns an actor found in either list.
    return std::find(m_deleteList.begin(), m_deleteList.end(), actor) != m_deleteList.end() ||
           std::find(m_spawnedActors.begin(), m_spawnedActors.end(), actor) != m_spawnedActors.end();
}

void GameLevelStandard::addToDeleteList(dslib::Object* object) { m_deleteList.push_back(object); }

void GameLevelStandard::removeFromDeleteList(dslib::Object* object) { m_deleteList.remove(object); }

void GameLevelStandard::renderTree(unsigned, std::vector<dslib::Object*>&)
{
    const dslib::BaseGame* game = theDSLib.m_pBaseGame;
    // Scrolling stops while the game is paused, and the two arguments are not used.
    if (game != nullptr && game->isPaused()) return;
    updateScrolling(SCROLL_SMOOTH);
}

void GameLevelStandard::setCameraPosition(const dslib::basic_uVector<int>& eye, const dslib::basic_uVector<int>& lookAt,
                                          const dslib::basic_uVector<int>& up)
{
    dslib::Screens* screens = theDSLib.m_pScreens;
    if (screens != nullptr && screens->hasCamera(1)) screens->getCamera(1)->positionCamera(eye, lookAt, up);
}

void GameLevelStandard::getLayerScrollParams(unsigned layer, int* x, int* y) const
{
    const dslib::LevelData* level = getLevelData();
    // A layer the level does not have stands at the origin.
    const bool known = layer < layerCount();
    // With the camera at 200 pixels and a factor of 4096, the layer's x is 200 pixels.
    if (x != nullptr) *x = known ? mul(level->layers[layer].scrollFactorX, m_cameraX) : 0;
    if (y != nullptr) *y = known ? mul(level->layers[layer].scrollFactorY, m_cameraY) : 0;
}

void GameLevelStandard::startResetFade()
{
    m_resetFadeTicks = kResetFadeTicks;
    OSi_Printf("SET TICK FADE \n");
    if (dslib::Wiper* wiper = theDSLib.m_pWiper) {
        wiper->wipeOut(dslib::Wiper::FADE_TO_BLACK, true, nullptr, 1, 0);
        wiper->wipeOut(dslib::Wiper::FADE_TO_BLACK, false, nullptr, 1, 0);
    }
}

void GameLevelStandard::setCameraShake(int startFrame, int endFrame, const dslib::basic_sVector<int>& startAmplitude,
                                       const dslib::basic_sVector<int>& endAmplitude, int largestStep)
{
    m_shakeOffset = dslib::basic_sVector<int>();
    m_shakeTarget = dslib::basic_sVector<int>();
    m_shakeStartAmplitude = startAmplitude;
    m_shakeEndAmplitude = endAmplitude;
    m_shakeStartFrame = startFrame;
    m_shakeEndFrame = endFrame;
    m_shakeLargestStep = largestStep;
    // Setting frame 0 arms the shake, and placeCamera runs it each frame until it sets
    // m_shakeFrame back to -1.
    m_shakeFrame = 0;
}

int GameLevelStandard::shakeAmplitude(int start, int end) const
{
    // A window of one frame shakes with the start amplitude instead of dividing by zero.
    const int64_t span = int64_t(m_shakeEndFrame) - m_shakeStartFrame;
    if (span <= 0) return start;
    const int64_t done = int64_t(m_shakeFrame) - m_shakeStartFrame;
    // Linear from start to end: start 8 and end 0 over frames 10 to 30 gives 4 at frame 20.
    return int(start + (int64_t(end) - start) * done / span);
}

void GameLevelStandard::cameraShake(dslib::basic_sVector<int>& view)
{
    if (m_shakeFrame < 0) return;
    // Before the start frame, the counter only counts up and the view is not moved.
    if (m_shakeFrame < m_shakeStartFrame) {
        ++m_shakeFrame;
        return;
    }
    if (m_shakeFrame > m_shakeEndFrame) {
        // Past the end frame, the shake is disarmed and that frame moves nothing.
        m_shakeFrame = -1;
        return;
    }
    dslib::basic_Vector<int> move(m_shakeTarget.x - m_shakeOffset.x, m_shakeTarget.y - m_shakeOffset.y,
                                  m_shakeTarget.z - m_shakeOffset.z);
    const bool reached = move.getLen() <= m_shakeLargestStep;
    // Each frame moves at most m_shakeLargestStep towards the target.
    if (!reached) move.setLen(m_shakeLargestStep);
    m_shakeOffset = reached ? m_shakeTarget : m_shakeOffset + move;
    view = view + move;
    if (reached) {
        if (m_shakeOffset != dslib::basic_sVector<int>()) {
            // Every jolt returns to the rest position before the next one.
            m_shakeTarget = dslib::basic_sVector<int>();
        } else {
            const int amplitudes[3] = {shakeAmplitude(m_shakeStartAmplitude.x, m_shakeEndAmplitude.x),
                                       shakeAmplitude(m_shakeStartAmplitude.y, m_shakeEndAmplitude.y),
                                       shakeAmplitude(m_shakeStartAmplitude.z, m_shakeEndAmplitude.z)};
            int target[3] = {0, 0, 0};
            for (int axis = 0; axis < 3; ++axis) {
                const int a = amplitudes[axis];
                // An axis with zero or negative amplitude stays at rest.
                if (a > 0) target[axis] = dslib::Math::rand(unsigned(a)) - a / 2;
            }
            m_shakeTarget.set(target[0], target[1], target[2]);
        }
    }
    ++m_shakeFrame;
}

void GameLevelStandard::updateForcedScrolling()
{
    dslib::GameObject* follow = m_pForcedScrollFollow;
    if (follow == nullptr) return;
    // It glides through the level at the forced speed: no gravity, no floors, nothing met.
    follow->lowerGameObjectFlags(dslib::GameObject::FLAG_PHYSICS | dslib::GameObject::FLAG_VECTOR_COLLISION |
                                 dslib::GameObject::FLAG_LEDGE_GUARD);
    // Object collision checks are turned off as well.
    follow->setCheckObjectCollision(false, false, false);
    const dslib::basic_sVector<int> velocity = follow->getVelocity();
    // Only the X speed is forced; the Y and Z speeds are kept.
    follow->setVelocity(dslib::basic_sVector<int>(m_forcedScrollSpeed, velocity.y, velocity.z));
    follow->update();

    // No look-ahead is used while the scroll is forced.
    placeCamera(false);

    // Walls at both sides of the view keep everything else inside it for this frame.
    if (dslib::VectorCollision* segments = theDSLib.m_pVectorCollision) {
        const struct {
            uint8_t type;
            int offset;
            int dirY;
        } walls[] = {{dslib::CollisionVector::TYPE_WALL_A, 15, kOne}, {dslib::CollisionVector::TYPE_WALL_B, 320, -kOne}};
        for (const auto& wall : walls) {
            dslib::CollisionVector segment;
            segment.centerX = m_cameraX + px(wall.offset);
            segment.centerY = m_cameraY + px(dslib::LCD_HEIGHT_HALF);
            segment.dirX = 0;
            segment.dirY = wall.dirY;
            segment.halfLength = px(kForcedScrollWallHalf);
            segment.owner = follow;
            segment.type = wall.type;
            segments->addDynamicSegment(segment);
        }
    }
    updateSpacePartition();
    // Layers scroll sideways only and keep their Y.
    scrollLayers(SCROLL_SMOOTH, true);
}

}  // namespace game
