/*
 * Turns a list of background specs into layers and feeds them data. Specs are added with addSpec
 * before configure, which picks a mode for each spec, claims a slot per screen in the m_layerUse
 * table and fills each layer's control bits; load then runs every spec's loader and sets the
 * visible planes. Background files are read whole into 32-byte-aligned buffers: bitmaps become GL
 * textures, tiled sets are queued as transfers to background memory, and the buffers sit on
 * m_releaseList until preFrame frees them. Positions go to the Background's tile map for
 * level-data layers and to the layer's own pixel offset otherwise, 20.12 values being shifted by
 * 12 bits.
 */
#include "dslib/gfx/BGManager.h"

#include <cstring>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Memory.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/resource/Localization.h"
#include "dslibi/dslibi.h"
#include "platform/vblank/DmaList.h"
#include "sdk/os.h"

namespace dslib {

namespace {

constexpr uint32_t kPixelType5551 = 0x8034;

// Reads a little-endian 32-bit value whatever the host order: the bytes 00 01 00 00 give 256.
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Without a Screens object the layout is treated as a single screen.
Screens::ScreensConfig screenLayout()
{
    const Screens* screens = theDSLib.m_pScreens;
    return screens ? screens->m_config : Screens::CONFIG_SINGLE;
}

// Queues the copy on the DMA list rather than copying now; with no DMA list nothing is copied.
void transfer(const void* source, void* destination, unsigned size)
{
    if (DmaList* dma = theDSLib.m_pDmaList) dma->add(source, destination, size, DmaList::TRANSFER_BG_VRAM);
}

}  // namespace

BGManager::BGManager()
{
    m_entries.reserve(8);
    // clear also sets the default engines (top 1, bottom 0) and the unconfigured state.
    clear();
}

BGManager::~BGManager()
{
    // The layers' arrays and textures go too, not only the specs.
    clear();
    // preFrame frees the buffers still on the release list, which clear leaves alone.
    preFrame();
}

bool BGManager::isLevelEntry(const LayerEntry& entry)
{
    // A level entry has a loader that reports TYPE_LEVEL_DATA; such layers are positioned through
    // the Background's tile maps.
    return entry.spec.m_loader && entry.spec.m_loader->getType() == BGLoader::TYPE_LEVEL_DATA;
}

int BGManager::addSpec(const BGSpec& spec)
{
    // Specs can only be added before configure; afterwards -1 is returned and nothing is added.
    // The returned index becomes the layer's m_index, which NBFLoader later passes to setBg.
    if (m_configured != 0) return -1;
    const int n = int(m_entries.size());
    // A shared tileset must be -1 or the index of a spec already added: with three specs present,
    // 0, 1 or 2 is accepted and 3 or -2 is rejected.
    if (spec.m_sharedTileset != -1 && (spec.m_sharedTileset < 0 || spec.m_sharedTileset >= n)) return -1;
    m_entries.push_back(LayerEntry{spec, BGLayer(unsigned(n))});
    return n;
}

bool BGManager::determineCompatibleMode(const BGSpec& spec, BGMode& mode, BGAffineExtendedMode& extendedMode)
{
    // A non-tiled spec always gets GL bitmap mode; a tiled one gets text mode if not affine and
    // fitsIn accepts 512 by 512, else the 16-bit affine extended mode if fitsIn accepts 1024 by
    // 1024, else fails. The extended mode is only written on the affine path.
    OSi_Printf("BGManager::determineCompatibleMode ");
    if (spec.m_tiled == 0) {
        OSi_Printf("BG_MODE_IPHONE_BMP\n");
        mode = BG_MODE_GL_BMP;
        return true;
    }
    OSi_Printf("Tiled\n");
    if (spec.m_affine == 0 && spec.fitsIn(512, 512)) {
        mode = BG_MODE_TEXT;
        return true;
    }
    if (spec.fitsIn(1024, 1024)) {
        mode = BG_MODE_AFFINE_EXTENDED;
        extendedMode = BG_EXT_AFFINE_16;
        return true;
    }
    return false;
}

bool BGManager::claimLayer(LayerEntry& entry, unsigned slot)
{
    BGLayer& layer = entry.layer;
    // A slot is refused when out of range, when the mode lies outside TEXT to GL_BMP or the
    // extended mode past BMP_16, or when its cell is not kFree, which includes cells configure
    // marked kBlocked. Row 0 of m_layerUse is the top screen, row 1 the bottom.
    if (slot >= kSlots || layer.m_mode < BG_MODE_TEXT || layer.m_mode > BG_MODE_GL_BMP) return false;
    if (layer.m_mode == BG_MODE_AFFINE_EXTENDED && layer.m_extendedMode > BG_EXT_BMP_16) return false;
    const bool top = entry.spec.m_topScreen != 0;
    uint32_t& cell = m_layerUse[top ? 0 : 1][slot];
    if (cell != kFree) return false;
    // The cell records the mode that took it; the layer learns its slot, its screen and the engine
    // serving that screen.
    cell = layer.m_mode;
    layer.m_layerIndex = uint8_t(slot);
    layer.m_topScreen = top ? 1 : 0;
    layer.m_mainEngine = top ? m_topEngine : m_bottomEngine;
    return true;
}

bool BGManager::findAndClaimLayer(LayerEntry& entry)
{
    uint32_t count = 0;
    // Takes the first free slot in the mode's search order: an affine extended layer tries slot 3
    // then 2, a text or GL layer 0 to 3, so when the top screen's slot 0 is blocked a top GL layer
    // lands in slot 1. A mode with no search order claims nothing.
    const uint8_t* slots = bg::searchOrderForMode(entry.layer.m_mode, count);
    const uint32_t* row = m_layerUse[entry.spec.m_topScreen != 0 ? 0 : 1];
    for (uint32_t i = 0; i < count; ++i) {
        if (row[slots[i]] == kFree) return claimLayer(entry, slots[i]);
    }
    return false;
}

bool BGManager::configure()
{
    if (m_configured != 0) return true;
    // The layout decides which screen's slot 0 is blocked and which engine serves each screen; the
    // default case blocks slot 0 on both screens and gives both engine 1.
    switch (screenLayout()) {
    case Screens::CONFIG_1:
        m_layerUse[0][0] = kBlocked;
        m_topEngine = 1;
        m_bottomEngine = 0;
        break;
    case Screens::CONFIG_SINGLE:
        m_topEngine = 1;
        m_bottomEngine = 0;
        break;
    case Screens::CONFIG_0:
        m_layerUse[1][0] = kBlocked;
        m_topEngine = 0;
        m_bottomEngine = 1;
        break;
    default:
        m_layerUse[0][0] = kBlocked;
        m_layerUse[1][0] = kBlocked;
        m_topEngine = 1;
        m_bottomEngine = 1;
        break;
    }
    // The passes must run in this order: the slot search needs each mode, and layer.configure
    // needs the slot, since repeat only sets its bit on slots 2 and 3 and getBPP depends on the
    // slot. Each pass stops at the first failing entry and returns abort().
    for (LayerEntry& entry : m_entries) {
        if (!determineCompatibleMode(entry.spec, entry.layer.m_mode, entry.layer.m_extendedMode)) return abort();
    }
    for (LayerEntry& entry : m_entries) {
        if (entry.layer.m_mode == BG_MODE_OFF) continue;
        const int8_t forced = entry.spec.m_forcedLayer;
        // A forced index from 0 to 3 claims exactly that slot and fails if it is taken; any other
        // value searches.
        const bool claimed = forced >= 0 && forced < 4 ? claimLayer(entry, unsigned(forced)) : findAndClaimLayer(entry);
        if (!claimed) return abort();
    }
    for (LayerEntry& entry : m_entries) {
        if (!entry.layer.configure(entry.spec)) return abort();
    }
    // No video memory is laid out here: every screen and character base is 0.
    for (LayerEntry& entry : m_entries) {
        entry.layer.setBitsShifted(0x1F00u, 0);
        entry.layer.setBitsShifted(0x3Cu, 0);
    }
    m_configured = 1;
    return true;
}

void BGManager::load()
{
    // Does nothing before configure; loaders then run in spec order.
    if (m_configured == 0) return;
    for (size_t i = 0; i < m_entries.size(); ++i) m_entries[i].spec.doLoad(m_entries[i].layer);
    // Under CONFIG_1, CONFIG_2 and CONFIG_0 bit 0 starts set for exactly the screens whose slot 0
    // configure blocked; each claimed slot then adds its bit, so under CONFIG_1 top layers in
    // slots 1 and 3 give top = 1 | 2 | 8 = 11.
    uint32_t top = 0, bottom = 0;
    switch (screenLayout()) {
    case Screens::CONFIG_1: top = 1; break;
    case Screens::CONFIG_2: top = bottom = 1; break;
    case Screens::CONFIG_0: bottom = 1; break;
    default: break;
    }
    for (const LayerEntry& entry : m_entries) {
        // A layer index of kSlots or more adds no bit.
        if (entry.layer.m_layerIndex >= kSlots) continue;
        (entry.layer.m_topScreen != 0 ? top : bottom) |= 1u << entry.layer.m_layerIndex;
    }
    if (Screens* screens = theDSLib.m_pScreens) {
        screens->m_topScreen->setVisiblePlane(int(top), true);
        screens->m_bottomScreen->setVisiblePlane(int(bottom), true);
    }
}

void BGManager::clear()
{
    // Each layer frees its texture and arrays before the entries go.
    for (LayerEntry& entry : m_entries) entry.layer.clearLayer();
    m_entries.clear();
    std::memset(m_layerUse, 0, sizeof m_layerUse);
    m_topEngine = 1;
    m_bottomEngine = 0;
    m_configured = 0;
}

void BGManager::preFrame()
{
    // Frees every buffer that setBg and loadScreenData put on the list, then empties it so none is
    // freed twice.
    for (void* buffer : m_releaseList) Memory::free(buffer);
    m_releaseList.clear();
}

// Neither form of the background could be had. A background is a bitmap or a tiled set: the bitmap
// is named unless part of a tiled set was there, in which case the parts not had are named.
void BGManager::reportMissingBackground(const std::string& base, bool damagedBitmap, const void* const (&parts)[3])
{
    if (damagedBitmap) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, (base + ".ibit").c_str(), "damaged: not a readable bitmap background");
        return;
    }
    static const char* const kExtensions[3] = {".nbfs", ".nbfc", ".nbfp"};
    if (parts[0] == nullptr && parts[1] == nullptr && parts[2] == nullptr) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, (base + ".ibit").c_str(), "not found (nor a tiled .nbfs/.nbfc/.nbfp set)");
        return;
    }
    const FileMan* files = theDSLib.m_pFileMan;
    // Example: with the screen and palette read but the character file not, only base.nbfc is
    // reported, as damaged if FileMan still has it and as not found otherwise.
    for (size_t i = 0; i < 3; ++i) {
        if (parts[i] != nullptr) continue;
        const std::string path = base + kExtensions[i];
        const bool found = files != nullptr && files->has(path);
        DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, path.c_str(), found ? "damaged: cannot be read whole" : "not found");
    }
}

void* BGManager::loadBgFile(const std::string& path, unsigned& size)
{
    const FileMan* files = theDSLib.m_pFileMan;
    Ref<File> file = files ? files->get(path) : Ref<File>();
    // Null comes back without a FileMan, a file or a successful open, when allocation fails, or
    // after a short read; size is set from the file's length first, so it holds that length even
    // then. The caller frees the buffer with Memory::free.
    if (!file || !file->open("")) return nullptr;
    size = file->getLength();
    void* buffer = Memory::alloc(size, 32);
    // A file that delivers fewer bytes than its length is as good as missing.
    if (buffer != nullptr && file->readRaw(buffer, size) != size) {
        Memory::free(buffer);
        buffer = nullptr;
    }
    file->close();
    return buffer;
}

bool BGManager::readBitmapHeader(const void* file, unsigned size, BitmapHeader& header)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(file);
    const char* fault = nullptr;
    // The four header fields are little-endian words at bytes 8 to 23. A file is refused if
    // shorter than kPixelOffset, if a texture side is 0, if the image exceeds the texture, or if
    // the pixels at 2 bytes each run past the end, a sum done in 64 bits so width times height
    // cannot wrap: a 256 by 256 texture needs kPixelOffset plus 131072 bytes. Faults are only
    // printed; the caller decides what missing means.
    if (bytes == nullptr || size < BitmapHeader::kPixelOffset) {
        fault = "shorter than its header";
    } else {
        header = BitmapHeader{le32(bytes + 8), le32(bytes + 12), le32(bytes + 16), le32(bytes + 20)};
        if (header.textureWidth == 0 || header.textureHeight == 0) {
            fault = "a texture of no size";
        } else if (header.imageWidth > header.textureWidth || header.imageHeight > header.textureHeight) {
            fault = "an image larger than its texture";
        } else if (BitmapHeader::kPixelOffset + uint64_t(header.textureWidth) * header.textureHeight * 2 > size) {
            fault = "pixels past the end of the file";
        }
    }
    if (fault != nullptr) {
        OSi_Printf("BGManager: a bitmap background of %u bytes is damaged (%s), treated as missing\n", size, fault);
    }
    return fault == nullptr;
}

void BGManager::setBg(unsigned index, const std::string& name, bool force)
{
    if (index >= m_entries.size()) return;
    const LayerEntry& entry = m_entries[index];
    // Level-data layers are only replaced when forced and GL bitmap layers never; a layer given a
    // bitmap is in GL picture mode, which isBmp does not count, so it can take another background
    // later.
    if ((!force && isLevelEntry(entry)) || entry.layer.isBmp()) return;
    const FileMan* files = theDSLib.m_pFileMan;
    if (files == nullptr) return;

    std::string base = name;
    const Localization* localization = theDSLib.m_pLocalization;
    const char* suffix = localization ? localization->getFileSuffix() : "";
    // The localised name is used when either a tiled screen file or a bitmap exists under it;
    // otherwise the plain name is.
    if (suffix != nullptr && *suffix != '\0') {
        const std::string candidate = name + suffix;
        if (files->has(candidate + ".nbfs") || files->has(candidate + ".ibit")) base = candidate;
    }

    unsigned size = 0;
    bool damagedBitmap = false;
    // The bitmap is tried first; a valid one stays on the release list and the tiled files are
    // never opened.
    if (void* bitmap = loadBgFile(base + ".ibit", size)) {
        BitmapHeader header{};
        if (readBitmapHeader(bitmap, size, header)) {
            m_releaseList.push_back(bitmap);
            loadBitmapData(index, bitmap, size, 0);
            return;
        }
        // A damaged bitmap counts as missing: the tiled files may still be there.
        Memory::free(bitmap);
        damagedBitmap = true;
    }

    unsigned screenSize = 0, characterSize = 0, paletteSize = 0;
    void* screen = loadBgFile(base + ".nbfs", screenSize);
    void* character = loadBgFile(base + ".nbfc", characterSize);
    void* palette = loadBgFile(base + ".nbfp", paletteSize);
    // All three tiled parts are needed; if any failed, those read are freed at once and the layer
    // keeps its old data.
    if (screen == nullptr || character == nullptr || palette == nullptr) {
        const void* const parts[] = {screen, character, palette};
        reportMissingBackground(base, damagedBitmap, parts);
        Memory::free(screen);
        Memory::free(character);
        Memory::free(palette);
        return;
    }
    m_releaseList.push_back(screen);
    m_releaseList.push_back(character);
    m_releaseList.push_back(palette);
    loadCharacterData(index, character, characterSize, 0);
    loadScreenData(index, screen, screenSize, 0);
    loadPaletteData(index, palette, paletteSize, 0);
}

void BGManager::loadBitmapData(unsigned index, const void* file, unsigned size, unsigned)
{
    OSi_Printf("BGManager::loadBitmapData .. ");
    if (index >= m_entries.size()) {
        OSi_Printf("FAILED! h = %d, layersize = %d\n", int(index), int(m_entries.size()));
        return;
    }
    BitmapHeader header{};
    if (!readBitmapHeader(file, size, header)) return;
    OSi_Printf("SUCCESS!\n");
    BGLayer& layer = m_entries[index].layer;
    // The layer's previous texture is removed under its key before the new pixels are added under
    // the same key.
    layer.freeTexture();
    const uint8_t* pixels = static_cast<const uint8_t*>(file) + BitmapHeader::kPixelOffset;
    uint32_t id = 0;
    if (TextureVramManager* textures = theDSLib.m_pTextureVramManager) {
        // Without a texture manager the id stays 0 and BGLayer::vblank skips the layer. Example: a
        // 240 by 160 image in a 256 by 256 texture gives uMax 0.9375 and vMax 0.625.
        id = textures->addGLES(layer.getTextureKey(), pixels, header.textureWidth * header.textureHeight * 2,
                               "BGLayerTex", kPixelType5551, header.textureWidth, header.textureHeight, false);
    }
    layer.switchToiPhoneBGMode(id, header.textureWidth, header.textureHeight, header.imageWidth, header.imageHeight);
}

void BGManager::loadCharacterData(unsigned index, const void* file, unsigned size, unsigned)
{
    // Bitmap layers have no character memory to fill.
    if (index >= m_entries.size() || m_entries[index].layer.isBmp()) return;
    transfer(file, m_entries[index].layer.getCharacterAddress(), size);
}

void BGManager::loadScreenData(unsigned index, const void* file, unsigned size, unsigned)
{
    if (index >= m_entries.size()) return;
    const BGLayer& layer = m_entries[index].layer;
    const void* source = file;
    // A nonzero palette number is written into the top four bits of each 16-bit little-endian
    // entry of a copy: with palette 5 the bytes 34 21 become 34 51. An empty, odd-sized or null
    // file, or a failed allocation, sends the data unchanged.
    if (layer.m_paletteNumber != 0 && size % 2 == 0 && size != 0 && file != nullptr) {
        uint8_t* copy = static_cast<uint8_t*>(Memory::alloc(size, 32));
        if (copy != nullptr) {
            const uint8_t* entries = static_cast<const uint8_t*>(file);
            for (unsigned i = 0; i < size; i += 2) {
                copy[i] = entries[i];
                copy[i + 1] = uint8_t((entries[i + 1] & 0x0Fu) | (layer.m_paletteNumber << 4));
            }
            // Kept beside the file's buffer (both freed at the next pre-frame step), so neither leaks.
            m_releaseList.push_back(copy);
            source = copy;
        }
    }
    transfer(source, layer.getScreenAddress(), size);
}

void BGManager::vblank()
{
    if (m_configured == 0) return;
    Screens* screens = theDSLib.m_pScreens;
    // In the two-screen layout each layer first sets the view for its own screen, 240 for top and
    // 0 for bottom; otherwise the view is set up once for all layers.
    if (screens != nullptr && screens->m_config == Screens::CONFIG_2) {
        for (LayerEntry& entry : m_entries) {
            screens->viewTwoScreen(entry.layer.m_topScreen != 0 ? 240 : 0);
            entry.layer.vblank(BGLayer::kAllChanged);
        }
        return;
    }
    DSLIBI_SetupGraphicsView();
    for (LayerEntry& entry : m_entries) entry.layer.vblank(BGLayer::kAllChanged);
}

Layer* BGManager::tileMapOf(const LayerEntry& entry)
{
    Background* background = theDSLib.m_pBackground;
    // Only a layer with m_mainEngine nonzero and a slot below kSlots has a tile map, the
    // Background layer numbered as its slot; other layers get null, so position calls on them read
    // zero and change nothing.
    if (background == nullptr || entry.layer.m_mainEngine == 0 || entry.layer.m_layerIndex >= kSlots) return nullptr;
    return &background->getLayer(entry.layer.m_layerIndex);
}

basic_sVector<int> BGManager::getPosition(unsigned index) const
{
    if (index >= m_entries.size()) return VECTOR_ZERO;
    const LayerEntry& entry = m_entries[index];
    if (isLevelEntry(entry)) {
        const Layer* tileMap = tileMapOf(entry);
        return tileMap ? basic_sVector<int>(tileMap->getPosition()) : basic_sVector<int>(VECTOR_ZERO);
    }
    // The pixel offset is returned in 20.12: an m_x of 100 gives 409600.
    return basic_sVector<int>(int(uint32_t(entry.layer.m_x) << 12), int(uint32_t(entry.layer.m_y) << 12), 0);
}

void BGManager::setPosition(unsigned index, const basic_sVector<int>& position)
{
    if (index >= m_entries.size()) return;
    LayerEntry& entry = m_entries[index];
    if (isLevelEntry(entry)) {
        if (Layer* tileMap = tileMapOf(entry)) tileMap->setPos(position, true);
        return;
    }
    // Only whole pixels are kept, cut to 16 bits: 0x64800 (100.5 pixels) stores 100, and -4096
    // stores 65535.
    entry.layer.m_x = uint16_t(position.x >> 12);
    entry.layer.m_y = uint16_t(position.y >> 12);
}

void BGManager::scrollToPosition(unsigned index, const basic_sVector<int>& position)
{
    if (index >= m_entries.size()) return;
    LayerEntry& entry = m_entries[index];
    if (isLevelEntry(entry)) {
        // Straight to the position, then clamped: no wrapping here.
        if (Layer* tileMap = tileMapOf(entry)) {
            tileMap->m_position = position;
            tileMap->clampPos();
        }
        return;
    }
    entry.layer.m_x = uint16_t(position.x >> 12);
    entry.layer.m_y = uint16_t(position.y >> 12);
}

const BGLayerData* BGManager::getBGLayerData(unsigned index) const
{
    if (index >= m_entries.size() || !isLevelEntry(m_entries[index])) return nullptr;
    // The cast relies on isLevelEntry having found a TYPE_LEVEL_DATA loader.
    return static_cast<const BGLayerDataLoader*>(m_entries[index].spec.m_loader.get())->getData();
}

void BGManager::setLayerTextureID(unsigned index, unsigned textureID, unsigned textureWidth, unsigned textureHeight,
                                  unsigned imageWidth, unsigned imageHeight)
{
    if (index < m_entries.size()) {
        // Only the texture fields change, not the mode, so BGLayer::vblank draws the texture only
        // on a GL picture or GL bitmap layer.
        m_entries[index].layer.setTextureID(textureID, textureWidth, textureHeight, imageWidth, imageHeight);
    }
}

void BGManager::setAffine(unsigned index, const basic_sVector<int>& position, const basic_sVector<int>& centre,
                          const Matrix22& matrix)
{
    // Non-affine layers are ignored; centre and position reach the helper as whole pixels with the
    // layer's slot, and the position also becomes the layer's pixel offset.
    if (index >= m_entries.size() || !m_entries[index].layer.isAffine()) return;
    BGLayer& layer = m_entries[index].layer;
    bg::setAffineHelper(layer.m_layerIndex, &matrix, centre.x >> 12, centre.y >> 12, position.x >> 12,
                        position.y >> 12);
    layer.m_x = uint16_t(position.x >> 12);
    layer.m_y = uint16_t(position.y >> 12);
}

}  // namespace dslib
