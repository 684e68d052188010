/*
 * Keeps the tile-map layers that level backgrounds scroll over and answers tile lookups on them.
 * Each Layer holds a map resource fetched through the ResourceManager, a position and scroll limit
 * in 20.12 fixed point, and the tile column, row and pixel remainder derived from that position;
 * init must run before positions or lookups mean anything, and setPos, clampPos and recalcTiles
 * keep these in step. Background owns the layers, runs its effects and two frame callbacks on each
 * update, and deinit stops the effects and clears every layer.
 */
#include "dslib/gfx/Background.h"

#include <algorithm>
#include <cstdio>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/StateCache.h"
#include "dslib/gfx/TilesetManager.h"
#include "dslib/resource/ResourceManager.h"
#include "dslibi/dslibi.h"
#include "libraries/dslib/core/file/LanguagePrefix.h"
#include "sdk/os.h"

namespace dslib {

namespace {

constexpr int kOne = 4096;

// (map side in pixels - screen side) in 20.12, one 4096th short, and never below 0.
int maxScroll(uint16_t tiles, int screen)
{
    // Example: 64 tiles on a 256-pixel screen side give (512 - 256) * 4096 - 1 = 1048575; a map
    // smaller than the screen gives 0, so it cannot scroll.
    const int64_t limit = (int64_t(tiles) * 8 - screen) * kOne - 1;
    return int(std::min<int64_t>(std::max<int64_t>(limit, 0), INT32_MAX));
}

}  // namespace

Layer::~Layer()
{
    // The buffers are deleted only when the first id is nonzero, after both targets are unbound.
    if (m_buffers[0] != 0) {
        statecache_glBindBuffer(GL_ARRAY_BUFFER, 0);
        statecache_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl::DeleteBuffers(2, m_buffers);
    }
}

void Layer::clear()
{
    // m_screen doubles as the layer's state: kFree means nothing is held, so clearing twice is
    // harmless.
    if (m_screen == kFree) return;
    m_mapResource.reset();
    m_data = nullptr;
    m_map = nullptr;
    m_screenAddress = nullptr;
    m_tileMemory = nullptr;
    m_rowCallback = nullptr;
    m_position = basic_uVector<int>();
    m_maxPosition = basic_uVector<int>();
    m_maskX = m_maskY = 0xFFFF;
    m_rowsCurrent = 1;
    m_clamp = 1;
    m_screen = kFree;
    m_slot = 0;
    m_paletteNumber = 0;
    m_fineX = m_fineY = m_tileColumn = m_tileRow = 0;
}

void Layer::init(unsigned slot, const BGLayerData* data, bool, const basic_uVector<int>& start)
{
    clear();
    m_tileMemory = nullptr;
    m_arrays[0] = m_arrays[1] = nullptr;
    m_buffers[0] = m_buffers[1] = 0;
    m_slot = uint8_t(slot & 3u);
    m_data = data;
    setupMapResource(data);
    // Either wrap flag turns clamping off, so setPos wraps x instead.
    m_clamp = (data != nullptr && (data->wrap != 0 || data->wrap2 != 0)) ? 0 : 1;
    const uint16_t width = data ? data->mapWidth : 0;
    const uint16_t height = data ? data->mapHeight : 0;
    // The start position is not clamped here; the first setPos or clampPos does that.
    m_maxPosition = basic_uVector<int>(maxScroll(width, LCD_WIDTH), maxScroll(height, LCD_HEIGHT), 0);
    m_position = start;
    m_rowsCurrent = 1;
    recalcTiles();
    m_screen = kInitialised;
}

ResourceRef<BinaryResourceData, 1> Layer::fetchMap(const std::string& name, const BGLayerData& data, bool report)
{
    ResourceManager* resources = theDSLib.m_pResourceManager;
    if (resources == nullptr) return ResourceRef<BinaryResourceData, 1>();
    ResourceRef<BinaryResourceData, 1> map(resources->getNonSafe(name));
    const BinaryResourceData* payload = map.getData();
    if (payload == nullptr) {
        if (report) DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, name.c_str(), "not found");
        return ResourceRef<BinaryResourceData, 1>();
    }
    // The map needs two bytes per tile, counted in 64 bits: a 64 by 32 map needs 4096 bytes.
    const uint64_t needed = uint64_t(data.mapWidth) * data.mapHeight * 2;
    if (payload->size() < needed) {
        OSi_Printf("Layer: map %s holds %u bytes of the %u x %u map, treated as missing\n", name.c_str(),
                   payload->size(), data.mapWidth, data.mapHeight);
        // A file that could not be read at all was reported by its loader.
        if (report && payload->data() != nullptr) {
            DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, name.c_str(), "damaged: shorter than its map");
        }
        return ResourceRef<BinaryResourceData, 1>();
    }
    return map;
}

void Layer::setupMapResource(const BGLayerData* data)
{
    m_map = nullptr;
    if (data == nullptr || data->mapName == nullptr) {
        m_mapResource.reset();
        return;
    }
    const std::string name = data->mapName;
    const char* prefix = currentLanguagePrefix();
    // With a language prefix P, "maps/town" is first tried as "maps/Ptown" without reporting a
    // miss, then the plain name, whose miss is reported.
    if (*prefix != '\0') {
        const size_t cut = name.rfind('/');
        const size_t at = cut == std::string::npos ? 0 : cut + 1;
        m_mapResource = fetchMap(name.substr(0, at) + prefix + name.substr(at), *data, false);
    }
    if (m_mapResource.getData() == nullptr) m_mapResource = fetchMap(name, *data, true);
    const BinaryResourceData* payload = m_mapResource.getData();
    m_map = payload ? payload->data() : nullptr;
}

void Layer::changeMap(const BGLayerData* data)
{
    if (m_rowsCurrent == 0) {
        // Nothing sets the row callback; without one there is nothing to refresh.
        if (m_rowCallback != nullptr) {
            for (int row = 24; row >= 0; --row) m_rowCallback(this, m_tileColumn, unsigned(row), 33);
        }
        m_rowsCurrent = 1;
    }
    m_data = data;
    m_map = nullptr;
    // Unlike init, no language prefix is tried, and the scroll limit, clamping and tile fields
    // stay those of the previous map.
    m_mapResource = (data && data->mapName) ? fetchMap(data->mapName, *data, true) : ResourceRef<BinaryResourceData, 1>();
    const BinaryResourceData* payload = m_mapResource.getData();
    m_map = payload ? payload->data() : nullptr;
}

void Layer::setPos(const basic_uVector<int>& position, bool)
{
    // Marks the rows stale, so the next changeMap refreshes them first.
    m_rowsCurrent = 0;
    m_position = position;
    clampPos();
    // Only x wraps: for a 64-tile-wide map the width is 2097152, and an x of -4096 becomes
    // 2093056; a negative y on a wrapping layer stays negative.
    if (m_position.x < 0) {
        // A wrapping layer comes back into its map; a map of no width has nowhere to wrap to.
        const int64_t width = m_data ? int64_t(m_data->mapWidth) * 8 * kOne : 0;
        m_position.x = width > 0 ? int(((m_position.x % width) + width) % width) : 0;
    }
    recalcTiles();
}

void Layer::clampPos()
{
    if (m_clamp == 0) return;
    m_position.x = std::max(std::min(m_position.x, m_maxPosition.x), 0);
    m_position.y = std::max(std::min(m_position.y, m_maxPosition.y), 0);
}

void Layer::update() { recalcTiles(); }

void Layer::recalcTiles()
{
    // Example: an x of 0x5A000 is pixel 90, giving fine x 2 and tile column 11.
    m_fineX = uint16_t((m_position.x >> 12) & 7);
    m_fineY = uint16_t((m_position.y >> 12) & 7);
    m_tileColumn = uint16_t(m_position.x >> 15);
    m_tileRow = uint16_t(m_position.y >> 15);
}

uint16_t Layer::tileAt(int x, int y) const
{
    if (m_map == nullptr || m_data == nullptr) return 0;
    // Pixels become tiles, masked by m_maskX and m_maskY; on a 64-tile-wide map tile (11, 2) is
    // entry 11 + 64 * 2 = 139, read little-endian from bytes 278 and 279. No map, or a tile
    // outside it, gives 0.
    const uint64_t column = m_maskX & uint32_t(x >> 3);
    const uint64_t row = m_maskY & uint32_t(y >> 3);
    // A column past the right edge is outside the map, not a tile of the next row.
    if (column >= m_data->mapWidth) return 0;
    const uint64_t index = column + uint64_t(m_data->mapWidth) * row;
    if (index >= uint64_t(m_data->mapWidth) * m_data->mapHeight) return 0;
    const uint8_t* entry = m_map + index * 2;
    return uint16_t(entry[0] | entry[1] << 8);
}

Background::~Background() { deinit(); }

void Background::update()
{
    // Effects run before the two frame callbacks, which run in that order.
    runEffects();
    if (m_frameCallback != nullptr) m_frameCallback(m_frameCallbackData);
    if (m_frameCallback2 != nullptr) m_frameCallback2(m_frameCallback2Data);
}

void Background::deinit()
{
    m_enabled = false;
    if (hasEffects()) {
        // Running effects are marked dead before the list is cleared.
        for (Effect* running : getRunningEffects()) running->setAlive(false);
        clearEffects(nullptr);
    }
    for (Layer& layer : m_layers) layer.clear();
    m_frameCallback = nullptr;
    m_frameCallback2 = nullptr;
}

uint16_t Background::getTileIndexFrom(unsigned layer, int x, int y, bool enable) const
{
    if (!enable || layer >= kLayers) return 0;
    return m_layers[layer].tileAt(x, y);
}

uint16_t Background::getTileIndexFromScreen(unsigned layer, int x, int y, bool enable) const
{
    if (!enable || layer >= kLayers) return 0;
    const basic_uVector<int>& position = m_layers[layer].getPosition();
    // Screen coordinates are moved by the layer's scroll in whole pixels, added as unsigned so
    // overflow wraps.
    return getTileIndexFrom(layer, int(uint32_t(x) + uint32_t(position.x >> 12)),
                            int(uint32_t(y) + uint32_t(position.y >> 12)), true);
}

void Background::loadIncremental(CopyFunction copy, const void* source, unsigned target, unsigned size,
                                 unsigned chunk)
{
    if (copy == nullptr) return;
    // A chunk of 0 would never finish: the whole block goes in one call.
    if (chunk == 0) chunk = size;
    const uint8_t* from = static_cast<const uint8_t*>(source);
    // Example: 10000 bytes in chunks of 4096 go as 4096, 4096 and 1808, the target advancing by
    // the same amounts.
    while (size != 0) {
        const unsigned n = std::min(chunk, size);
        copy(from, target, n);
        from += n;
        target += n;
        size -= n;
    }
}

std::string Background::getTileCountString() const
{
    // Empty while disabled; each counted layer adds its nonzero reference counts over all of them,
    // as "  12/ 256 ".
    if (!m_enabled) return std::string();
    std::string text = "Tiles: ";
    for (const Layer& layer : m_layers) {
        // Nothing here hands a layer its tile memory manager; a layer without one has nothing to count.
        if (!layer.inUse() || layer.m_tileMemory == nullptr) continue;
        const std::vector<uint16_t>& counts = layer.m_tileMemory->getRefCounts();
        const size_t used = size_t(std::count_if(counts.begin(), counts.end(), [](uint16_t c) { return c != 0; }));
        char field[32];
        std::snprintf(field, sizeof field, "%4u/%4u ", unsigned(used), unsigned(counts.size()));
        text += field;
    }
    return text;
}

}  // namespace dslib
