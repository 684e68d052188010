/*
 * Owns the engine-wide singletons as one table of object pointers, built in two start-up phases
 * and torn down together. postInitCommon builds the core services (input, files, sound, resources,
 * strings, DMA list), preGame adds the graphics, collision and camera systems, and deinit frees
 * them, mostly newest first. Every slot goes through the create and destroy helpers, which skip
 * occupied or empty slots and report each real creation or deletion to the optional trace hook
 * with its slot number. slot() reads any pointer back by its 1-based number, relying on the table
 * holding nothing but those pointers.
 */
#include "dslib/core/GlobalTable.h"

#include "dslib/collision/ObjectCollision.h"
#include "dslib/collision/SpacePartition.h"
#include "dslib/collision/VectorCollision.h"
#include "dslib/core/Timers.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/debug/ConsoleManager.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/camera/CameraManager.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/LayerScroller.h"
#include "dslib/gfx/OamManager.h"
#include "dslib/gfx/OamPaletteManager.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/SpriteVramManager.h"
#include "dslib/gfx/TexturePlttVramManager.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/gfx/TilesetManager.h"
#include "dslib/gfx/Wiper.h"
#include "dslib/input/Input.h"
#include "dslib/json/JsonObjectFactory.h"
#include "dslib/resource/CarvossaSystemResourceFactory.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/Localization.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/Strings.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/sound/Sound.h"
#include "platform/vblank/DmaList.h"

#include <cstring>
#include <string>

namespace dslib {

// Optional observer, null unless set elsewhere: called once for each object actually created
// (true) or deleted (false), with its slot number, and never for a skipped call.
void (*GlobalTable::ms_traceHook)(unsigned slot, bool created) = nullptr;

namespace {

template <typename T, typename... Args>
void create(T*& slot, GlobalTable::Slot number, Args&&... args)
{
    // An occupied slot is kept, so running a start-up phase twice neither leaks nor replaces a
    // live object; the hook is not called then.
    if (slot != nullptr) {
        return;
    }
    slot = new T(static_cast<Args&&>(args)...);
    if (GlobalTable::ms_traceHook != nullptr) {
        GlobalTable::ms_traceHook(number, true);
    }
}

template <typename T>
void destroy(T*& slot, GlobalTable::Slot number)
{
    T* object = slot;
    // The slot is cleared before the delete, so anything the destructor reaches through the table
    // already sees null instead of a half-destroyed object.
    slot = nullptr;
    if (object == nullptr) {
        return;
    }
    delete object;
    if (GlobalTable::ms_traceHook != nullptr) {
        GlobalTable::ms_traceHook(number, false);
    }
}

// The two resource factories have one owner at a time: the resource manager's chain owns every
// factory appended to it (start-up appends both), so the table only clears their slots then. A
// factory that never reached the chain (start-up stopped early, or a test) is the table's to free.
template <typename T>
void releaseFactory(T*& slot, GlobalTable::Slot number, const ResourceManager* manager)
{
    if (slot != nullptr && manager != nullptr && manager->hasFactory(slot)) {
        slot = nullptr;
        return;
    }
    destroy(slot, number);
}

}  // namespace

void GlobalTable::preStartup() {}

void GlobalTable::postStartup() {}

void GlobalTable::postInitCommon()
{
    create(m_pInput, kInput);
    // Input is polled once straight away, so its state is filled in before any later start-up step
    // reads it.
    m_pInput->update();
    create(m_pConsoleManager, kConsoleManager);
    create(m_pTimers, kTimers);
    create(m_pFileMan, kFileMan);
    create(m_pFileResourceFactory, kFileResourceFactory);
    create(m_pCarvSound, kCarvSound);
    create(m_pSystemResourceFactory, kCarvossaSystemResourceFactory);
    create(m_pCommandBuffer, kCommandBufferGLES);
    create(m_pResourceManager, kResourceManager);
    create(m_pLocalization, kLocalization);
    create(m_pStrings, kStrings, 5);
    create(m_pDmaList, kDmaList);
}

void GlobalTable::preGame()
{
    // Strings are cached only when localization exists, which needs postInitCommon to have run
    // first.
    if (m_pLocalization != nullptr) {
        m_pLocalization->cacheStrings();
    }
    create(m_pSound, kSound);
    create(m_pCamera2D, kCamera2D);
    create(m_pTilesetManager, kTilesetManager);
    create(m_pBackground, kBackground);
    create(m_pBGManager, kBGManager);
    create(m_pOamManager, kOamManager);
    create(m_pOamPaletteManager, kOamPaletteManager);
    create(m_pSpriteVramManager, kSpriteVramManager);
    create(m_pTextureVramManager, kTextureVramManager);
    create(m_pTexturePlttVramManager, kTexturePlttVramManager);
    create(m_pSpacePartition, kSpacePartition, 128, 128);
    create(m_pVectorCollision, kVectorCollision);
    create(m_pObjectCollision, kObjectCollision);
    create(m_pWiper, kWiper);
    create(m_pScreens, kScreens);
    create(m_pLayerScroller, kLayerScroller);
    create(m_pCameraManager, kCameraManager);
    create(m_pJsonObjectFactory, kJsonObjectFactory);
}

void GlobalTable::deinit()
{
    // Teardown runs mostly in the reverse of creation, so objects made later, which may use
    // earlier ones, go first.
    destroy(m_pJsonObjectFactory, kJsonObjectFactory);
    destroy(m_pCameraManager, kCameraManager);
    destroy(m_pLayerScroller, kLayerScroller);
    destroy(m_pScreens, kScreens);
    destroy(m_pWiper, kWiper);
    destroy(m_pObjectCollision, kObjectCollision);
    destroy(m_pVectorCollision, kVectorCollision);
    destroy(m_pSpacePartition, kSpacePartition);
    destroy(m_pConsoleManager, kConsoleManager);
    destroy(m_pTexturePlttVramManager, kTexturePlttVramManager);
    destroy(m_pTextureVramManager, kTextureVramManager);
    destroy(m_pSpriteVramManager, kSpriteVramManager);
    destroy(m_pOamPaletteManager, kOamPaletteManager);
    destroy(m_pOamManager, kOamManager);
    destroy(m_pBGManager, kBGManager);
    destroy(m_pBackground, kBackground);
    destroy(m_pTilesetManager, kTilesetManager);
    destroy(m_pCamera2D, kCamera2D);
    destroy(m_pSound, kSound);
    destroy(m_pDmaList, kDmaList);
    destroy(m_pStrings, kStrings);
    destroy(m_pLocalization, kLocalization);
    destroy(m_pCommandBuffer, kCommandBufferGLES);
    // Both factories are released while the resource manager still exists, since releaseFactory
    // asks it whether its chain holds them; a chained factory is then left to the manager,
    // destroyed below.
    releaseFactory(m_pFileResourceFactory, kFileResourceFactory, m_pResourceManager);
    destroy(m_pCarvSound, kCarvSound);
    releaseFactory(m_pSystemResourceFactory, kCarvossaSystemResourceFactory, m_pResourceManager);
    destroy(m_pResourceManager, kResourceManager);
    destroy(m_pFileMan, kFileMan);
    destroy(m_pTimers, kTimers);
    destroy(m_pInput, kInput);
}

void* GlobalTable::slot(unsigned number) const
{
    // Slot numbers run from 1 to kSlotCount; 0 or anything larger returns null. For example number
    // 3 reads the pointer at byte offset 2 × sizeof(void*).
    if (number < 1 || number > kSlotCount) {
        return nullptr;
    }
    // Every slot is one object pointer, so its bytes read back as a void*.
    void* value = nullptr;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(this) + (number - 1) * sizeof(void*), sizeof value);
    return value;
}

}  // namespace dslib

// slot() computes its offsets from this layout: any non-pointer member or padding would make its
// reads land on the wrong bytes.
static_assert(sizeof(dslib::GlobalTable) == dslib::GlobalTable::kSlotCount * sizeof(void*),
              "the table is exactly its 38 pointer slots");
