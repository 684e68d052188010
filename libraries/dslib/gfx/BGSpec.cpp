/*
 * Builds background specs through chained setters that keep a value only when it is in range and
 * otherwise leave the field as it was. One of the two load calls attaches a loader, which doLoad
 * runs during BGManager::load: a named loader passes its name to BGManager::setBg, and a
 * level-data loader puts the tileset into the layer's character memory and binds a Background tile
 * map to the layer.
 */
#include "dslib/gfx/BGSpec.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/gfx/BGLayer.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/TilesetManager.h"

namespace dslib {

Ref<BGLoader> BGLoader::create(const BGLayerData* data) { return Ref<BGLoader>(new BGLayerDataLoader(data)); }

Ref<BGLoader> BGLoader::create(const std::string& name) { return Ref<BGLoader>(new NBFLoader(name)); }

void NBFLoader::load(BGLayer& layer) const
{
    // The layer's m_index is its spec's position in BGManager, so setBg finds this entry; force is
    // false, which is no bar since this loader is not level data.
    if (BGManager* manager = theDSLib.m_pBGManager) manager->setBg(layer.m_index, m_name, false);
}

std::string BGLayerDataLoader::getPath() const
{
    return m_data != nullptr && m_data->mapName != nullptr ? std::string(m_data->mapName) : std::string("NULL");
}

void BGLayerDataLoader::load(BGLayer& layer) const
{
    if (m_data == nullptr) return;
    if (TilesetManager* tilesets = theDSLib.m_pTilesetManager) {
        tilesets->loadTilesetShared(m_data->tileset, layer.getCharacterBase(), layer.m_characterDataSize,
                                    m_data->tilesetParameter);
    }
    Background* background = theDSLib.m_pBackground;
    if (background == nullptr || layer.m_layerIndex >= 4) return;
    // The sub engine's slots are the Background's layers 4 to 7: a layer there must not take over the
    // screen of the main engine's layer in the same slot.
    const bool main = layer.m_mainEngine != 0;
    Layer& tileMap = background->getLayer(layer.m_layerIndex + (main ? 0u : 4u));
    // Only a main-engine layer initialises its tile map; a sub-engine layer's map, at slot plus 4,
    // only receives its screen address, palette and screen here.
    if (main) tileMap.init(layer.m_layerIndex, m_data, true, basic_uVector<int>());
    tileMap.m_screenAddress = layer.getScreenAddress();
    tileMap.m_paletteNumber = layer.m_paletteNumber;
    tileMap.m_screen = layer.m_topScreen != 0 ? Layer::kTop : Layer::kBottom;
}

// By default the tile limit is one tile for each 8 by 8 pixel cell of the screen.
BGSpec::BGSpec(ScreenChoice screen, Preset preset)
    : m_tileLimit(uint16_t((LCD_WIDTH / 8) * (LCD_HEIGHT / 8))),
      m_tiled(preset == PRESET_TILED ? 1 : 0),
      m_topScreen(screen == SCREEN_TOP ? 1 : 0)
{
}

BGSpec& BGSpec::screenTileLimit(unsigned short n)
{
    if (n >= 1 && n <= 1024) m_tileLimit = n;
    return *this;
}

BGSpec& BGSpec::screenSize(unsigned short w, unsigned short h)
{
    // Only the width is raised to a power of two.
    unsigned width = w;
    // Example: 300 becomes 512 and 256 stays 256; a width that rounds past 1024, such as 1025, or
    // a height outside 1 to 1024 leaves both sizes unchanged.
    if (width != 0 && (width & (width - 1)) != 0) {
        unsigned p = 1;
        while (p < width) p <<= 1;
        width = p;
    }
    if (width >= 1 && width <= 1024 && h >= 1 && h <= 1024) {
        m_width = uint16_t(width);
        m_height = h;
    }
    return *this;
}

BGSpec& BGSpec::bpp(unsigned char b)
{
    if (b == 4 || b == 8 || b == 16) m_bpp = b;
    return *this;
}

BGSpec& BGSpec::priority(unsigned char p)
{
    if (p < 4) {
        m_priority = p;
        // m_prioritySet stops load(data) from overriding a priority chosen here.
        m_prioritySet = 1;
    }
    return *this;
}

BGSpec& BGSpec::repeat(bool on)
{
    m_repeat = on ? 1 : 0;
    return *this;
}

BGSpec& BGSpec::affine(bool on)
{
    m_affine = on ? 1 : 0;
    return *this;
}

BGSpec& BGSpec::paletteNumber(unsigned char n)
{
    // A tiled spec accepts palettes 0 to 15; a non-tiled one only 0, and any other number clears
    // the palette-set flag.
    if (m_tiled != 0) {
        if (n <= 15) {
            m_paletteNumber = n;
            m_paletteSet = 1;
            m_paletteDefault = 0;
        }
    } else if (n == 0) {
        m_paletteNumber = 0;
        m_paletteSet = 1;
        m_paletteDefault = 0;
    } else {
        m_paletteNumber = 0;
        m_paletteSet = 0;
    }
    return *this;
}

BGSpec& BGSpec::shareTileset(unsigned spec)
{
    // Not checked here; BGManager::addSpec rejects values that are not -1 or an earlier spec's
    // index.
    m_sharedTileset = int32_t(spec);
    return *this;
}

BGSpec& BGSpec::forceLayerIndex(unsigned index)
{
    // An index of 4 or more means no forced slot, so BGManager searches for one.
    m_forcedLayer = index < 4 ? int8_t(index) : int8_t(-1);
    return *this;
}

BGSpec& BGSpec::overrideScreen(int index, unsigned value)
{
    m_screenOverrideIndex = index;
    m_screenOverrideValue = value;
    return *this;
}

BGSpec& BGSpec::overrideChar(int index, unsigned value)
{
    m_charOverrideIndex = index;
    m_charOverrideValue = value;
    return *this;
}

void BGSpec::doLoad(BGLayer& layer) const
{
    if (m_loader) m_loader->load(layer);
}

BGSpec& BGSpec::load(const BGLayerData* data)
{
    m_width = 512;
    m_height = 256;
    m_affine = 0;
    m_repeat = 1;
    m_tiled = 1;
    if (data != nullptr) {
        // The tile count is rounded up to a multiple of 256 and capped at 1024: 300 gives 512 and
        // 900 gives 1024; 0 gives 0, which screenTileLimit refuses, leaving the limit as it was.
        const unsigned rounded = (unsigned(data->tileCount) + 255u) & ~255u;
        screenTileLimit(uint16_t(rounded >= 1024 ? 1024 : rounded));
        if (m_prioritySet == 0) priority(data->priority);
    }
    m_loader = BGLoader::create(data);
    return *this;
}

BGSpec& BGSpec::load(const std::string& name)
{
    const FileMan* files = theDSLib.m_pFileMan;
    if (files == nullptr) return *this;
    unsigned characterSize = 0;
    // A bitmap sets the tile limit to 0x200000 / 128 = 16384; a tiled set needs a nonempty .nbfp
    // and .nbfc and an existing .nbfs, and an 8192-byte .nbfc gives 64. If the tiled files fall
    // short the spec is returned unchanged, with no loader.
    if (files->has(name + ".ibit")) {
        characterSize = 0x200000;
    } else {
        unsigned paletteSize = 0;
        if (!files->getSize(name + ".nbfp", paletteSize) || paletteSize == 0 ||
            !files->getSize(name + ".nbfc", characterSize) || characterSize == 0 || !files->has(name + ".nbfs")) {
            return *this;
        }
    }
    m_tileLimit = uint16_t(characterSize / 128);
    m_width = 256;
    m_height = 192;
    m_tiled = 1;
    m_bpp = 16;
    m_loader = BGLoader::create(name);
    return *this;
}

}  // namespace dslib
