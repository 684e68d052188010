/*
 * Keeps one entry per background layer and moves each layer with the 2D camera at that layer's own
 * scroll factor, plus an automatic drift that keeps growing. Entries come either from layers
 * already registered in the BG manager or from a level record, whose layers are turned into
 * BGSpecs and then configured and loaded here. Both init paths clear the entries and size the
 * camera's world first. update is then called each frame: it scrolls every entry to the camera's
 * top-left corner times its factor, plus the drift. The camera and BG manager are read from the
 * global table on every call, and each step returns early if the one it needs is missing.
 */
#include "dslib/gfx/LayerScroller.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/scene/RootObject.h"

namespace dslib {

namespace {

// (corner x factor + one half) >> 12, in 64 bits: a far layer may hold a product past 32 bits.
int scaled(int corner, uint16_t factor)
{
    // A factor of 4096 moves the layer with the camera. With 2048 and a corner of 1001, (2050048 +
    // 2048) >> 12 = 501, which is half the corner rounded to nearest.
    return int((int64_t(corner) * factor + 2048) >> 12);
}

// The drift keeps growing for as long as a layer scrolls: it wraps like the device's registers.
int wrapAdd(int a, int64_t b)
{
    // Both values are summed as unsigned 32-bit numbers, so an overflow wraps instead of being
    // undefined. Only the low 32 bits of b count.
    return int(uint32_t(a) + uint32_t(b));
}

}  // namespace

void LayerScroller::clear()
{
    // Swapping with an empty vector frees the storage as well as the entries, which clear() would
    // keep.
    std::vector<Entry>().swap(m_entries);
}

// indices must hold the manager indices of layers 0 to i-1. Only the first earlier layer with the
// same tileset pointer is looked at: if that layer was refused, this one loads its own tileset.
int LayerScroller::addLevelLayer(BGManager& manager, const LevelData& level, unsigned i, const int* indices,
                                 bool topScreen, unsigned tileLimit)
{
    const BGLayerData& record = level.layers[i];
    BGSpec spec(topScreen ? SCREEN_TOP : SCREEN_BOTTOM, BGSpec::PRESET_TILED);
    spec.load(&record);
    // A limit of 0 keeps the preset's limit.
    if (tileLimit != 0) spec.screenTileLimit(uint16_t(tileLimit));
    for (unsigned j = 0; j < i; ++j) {
        if (level.layers[j].tileset == record.tileset) {
            if (indices[j] >= 0) spec.shareTileset(unsigned(indices[j]));
            break;
        }
    }
    return manager.addSpec(spec);
}

basic_sVector<int> LayerScroller::parallaxPosition(const BGLayerData& record)
{
    basic_sVector<int> corner;
    // Without a camera the corner keeps its default value.
    if (const Camera2D* camera = theDSLib.m_pCamera2D) corner = camera->getTopLeft();
    basic_sVector<int> position;
    position.set(scaled(corner.x, record.scrollFactorX), scaled(corner.y, record.scrollFactorY), 0);
    return position;
}

void LayerScroller::initWorldSize(int width, int height, const basic_sVector<int>& start, bool moveCamera)
{
    Camera2D* camera = theDSLib.m_pCamera2D;
    if (camera == nullptr) return;
    basic_sVector<int> size;
    // The world size is the largest coordinate, so width 256 gives 255 << 12 = 1044480. The shift
    // is done unsigned, so a width of 0 gives -4096 instead of undefined behaviour.
    size.set(int(uint32_t(width - 1) << 12), int(uint32_t(height - 1) << 12), 0);
    camera->setWorldSize(size);
    camera->setClampX(true);
    camera->setClampY(true);
    // The camera is centred and updated here, before initPos reads its corner.
    if (moveCamera) {
        camera->setCenter(start);
        camera->updateLocation();
    }
}

void LayerScroller::initPos(bool apply)
{
    BGManager* manager = theDSLib.m_pBGManager;
    // Layers are placed only when apply is set. Otherwise they stay where the manager put them
    // until the first update.
    if (!apply || manager == nullptr) return;
    for (const Entry& entry : m_entries) {
        if (entry.record != nullptr) manager->setPosition(entry.index, parallaxPosition(*entry.record));
    }
}

void LayerScroller::update()
{
    BGManager* manager = theDSLib.m_pBGManager;
    if (manager == nullptr) return;
    // The drift grows by autoScroll times the frames since the last update: a speed of 16 over 2
    // frames adds 32.
    const int frames = RootObject::ms_frameTime;
    for (Entry& entry : m_entries) {
        if (entry.record == nullptr) continue;
        basic_sVector<int> position = parallaxPosition(*entry.record);
        if (entry.record->autoScrollX != 0 || entry.record->autoScrollY != 0) {
            entry.drift.x = wrapAdd(entry.drift.x, int64_t(entry.record->autoScrollX) * frames);
            entry.drift.y = wrapAdd(entry.drift.y, int64_t(entry.record->autoScrollY) * frames);
            position.set(wrapAdd(position.x, entry.drift.x), wrapAdd(position.y, entry.drift.y), entry.drift.z);
        }
        manager->scrollToPosition(entry.index, position);
    }
}

void LayerScroller::initFromBGManager(int width, int height, const basic_sVector<int>& start, bool moveCamera)
{
    clear();
    initWorldSize(width, height, start, moveCamera);
    // Only manager entries that have a layer record are tracked. Each keeps its own manager index,
    // so gaps in the indices do no harm.
    if (const BGManager* manager = theDSLib.m_pBGManager) {
        for (unsigned i = 0; i < manager->getEntryCount(); ++i) {
            if (const BGLayerData* record = manager->getBGLayerData(i)) m_entries.push_back(Entry{i, record, {}});
        }
    }
    initPos(moveCamera);
}

void LayerScroller::initFromLevelData(const LevelData* level, const basic_sVector<int>& start, bool moveCamera,
                                      bool topScreen, unsigned tileLimit)
{
    clear();
    // Without a level there is no world to size.
    if (level == nullptr) return;
    initWorldSize(level->width, level->height, start, moveCamera);
    BGManager* manager = theDSLib.m_pBGManager;
    if (manager == nullptr) return;
    // A null layer array counts as no layers, whatever layerCount says.
    const unsigned count = level->layers != nullptr ? level->layerCount : 0u;
    std::vector<int> indices;
    for (unsigned i = 0; i < count; ++i) {
        // indices is appended only after addLevelLayer returns, so the pointer it receives stays
        // valid during the call and covers exactly layers 0 to i-1.
        indices.push_back(addLevelLayer(*manager, *level, i, indices.data(), topScreen, tileLimit));
        // A refused BGSpec (-1) is registered as it is: every position call for it does nothing.
        m_entries.push_back(Entry{uint32_t(indices.back()), &level->layers[i], {}});
    }
    // All specs are added before configure and load, and positions are set only after the layers
    // are loaded.
    manager->configure();
    manager->load();
    initPos(moveCamera);
}

}  // namespace dslib
