/*
 * Builds and tracks tile-VRAM managers for tileset data. TilesetManager creates one
 * TileVramManager per load, reuses one for shared loads, forwards the frame hooks, and resets or
 * deletes its managers. Each TileVramManager opens the file whose path is stored inside its
 * tileset data. It sizes its tile reference counts and VRAM slot table from the file length and
 * its config. It also precomputes one texture rectangle per 8x8 cell of an atlas, with the atlas
 * size picked from the file length.
 */
#include "dslib/gfx/TilesetManager.h"

#include <cstring>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslibi/dslibi.h"

namespace dslib {

namespace {

// Returns an empty handle when there is no file manager or no path. A file that exists but fails
// to open is reported, yet its handle is still returned.
Ref<File> TVM_openFile(const char* path)
{
    if (theDSLib.m_pFileMan == nullptr || path == nullptr) return Ref<File>();
    Ref<File> file = theDSLib.m_pFileMan->get(path);
    if (!file) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, path, "not found");
    } else if (!file->open("")) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, path, "damaged: cannot be opened or unpacked");
    }
    return file;
}

}  // namespace

const char* TileVramManager::pathOf(const TilesetData* data)
{
    // The path string starts four bytes into the tileset data. Null data gives an empty string, so
    // path comparisons never read through null.
    return data ? reinterpret_cast<const char*>(data) + 4 : "";
}

// The file handle is made in place: assigning it from the returned temporary trips GCC's
// use-after-free warning at -O2 (a false alarm: the handle takes its count before the temporary goes).
TileVramManager::TileVramManager(const Config& config)
    : m_config(config), m_file(TVM_openFile(config.data ? pathOf(config.data) : nullptr))
{
    const uint64_t length = m_file ? m_file->getLength() : 0;
    m_fileData = m_file ? m_file->getTempData() : nullptr;
    const uint64_t tileBytes = uint64_t(m_config.tileSize) * 8;
    // Example with a tile size of 8: each tile is 64 bytes and the palette is 2 << 8 = 512 bytes,
    // so a 128 KiB file holds (131072 - 512) / 64 = 2040 tiles. The check against 32 keeps the
    // shift defined.
    const uint64_t palette = m_config.tileSize < 32 ? (uint64_t(2) << m_config.tileSize) : 0;
    // A file shorter than its palette, or a zero tile size, has no tiles (never a huge count).
    const uint64_t tiles = (tileBytes != 0 && length > palette) ? (length - palette) / tileBytes : 0;
    m_refCounts.assign(static_cast<size_t>(tiles), 0);
    m_slots.assign(tileBytes ? m_config.vramSize / tileBytes : 0, 0);
    // Only these exact lengths pick an atlas. Any other length leaves the atlas dimensions as they
    // were initialised, and the texture-coordinate loop then depends on those values.
    switch (length) {
    case 128u * 1024: m_atlasWidth = 256; m_atlasHeight = 256; break;
    case 256u * 1024: m_atlasWidth = 512; m_atlasHeight = 256; break;
    case 512u * 1024: m_atlasWidth = 512; m_atlasHeight = 512; break;
    case 1024u * 1024: m_atlasWidth = 1024; m_atlasHeight = 512; break;
    case 2048u * 1024: m_atlasWidth = 1024; m_atlasHeight = 1024; break;
    default: break;
    }
    m_texCoords.reserve((m_atlasWidth / 8) * (m_atlasHeight / 8));
    for (uint32_t i = 0; i < m_atlasHeight / 8; ++i) {
        for (uint32_t j = 0; j < m_atlasWidth / 8; ++j) {
            const float x = float(8 * j), y = float(8 * i);
            // Each rectangle stops 0.01 short of the next cell so that it stays inside its own 8x8
            // cell. Entries are stored row by row; a 256x256 atlas gives 32 x 32 = 1024 entries.
            m_texCoords.push_back({x, y, x + 7.99f, y + 7.99f});
        }
    }
}

TileVramManager::~TileVramManager()
{
    if (m_file) m_file->close();
}

TilesetManager::~TilesetManager()
{
    clear(true);
}

TileVramManager* TilesetManager::loadTileset(const TilesetData* data, uint32_t, uint32_t vramSize, uint32_t)
{
    // The second and fourth arguments are ignored here, because the config is built with 0 in
    // those places and 8 as its last field.
    TileVramManager* manager = new TileVramManager({data, 0, vramSize, 0, 8});
    manager->clear();
    m_managers.push_back(manager);
    return manager;
}

TileVramManager* TilesetManager::loadTilesetShared(const TilesetData* data, uint32_t a, uint32_t vramSize, uint32_t d)
{
    for (TileVramManager* m : m_managers) {
        const TileVramManager::Config& c = m->getConfig();
        const bool same = c.data == data ||
                          (c.data && data && std::strcmp(TileVramManager::pathOf(c.data), TileVramManager::pathOf(data)) == 0);
        // A manager is reused only when its unused0 is zero and it reserved at least the requested
        // VRAM. The first match in load order wins.
        if (same && c.unused0 == 0 && c.vramSize >= vramSize) return m;
    }
    return loadTileset(data, a, vramSize, d);
}

TileVramManager* TilesetManager::getManagerForTilesetData(const TilesetData* data) const
{
    for (TileVramManager* m : m_managers) {
        // Matches by pointer only, unlike loadTilesetShared, so data at another address that names
        // the same path gives null.
        if (m->getConfig().data == data) return m;
    }
    return nullptr;
}

void TilesetManager::preFrame()
{
    for (TileVramManager* m : m_managers) m->preFrame();
}

void TilesetManager::postFrame()
{
    for (TileVramManager* m : m_managers) m->processPendingUploads();
}

// With false, each manager is reset and kept. With true, every manager is deleted and the list is
// emptied, which is what the destructor relies on.
void TilesetManager::clear(bool destroy)
{
    if (!destroy) {
        for (TileVramManager* m : m_managers) m->clear();
        return;
    }
    for (TileVramManager* m : m_managers) delete m;
    m_managers.clear();
}

}  // namespace dslib
