// The engine's table of singletons. Every manager exists once and is reached through its slot here.
// The table is the first part of the game's global object, so the engine (theDSLib) and the game
// (the) name one storage.
#pragma once

namespace dslib {

class Background;
class BaseGame;
class BGManager;
class Camera2D;
class CameraManager;
class ConsoleManager;
class DmaList;
class FileMan;
class FileResourceFactory;
class CarvSound;
class CarvossaSystemResourceFactory;
class CommandBufferGLES;
class Input;
class LayerScroller;
class Localization;
class MCS;
class JsonObjectFactory;
class OamManager;
class OamPaletteManager;
class ObjectCollision;
class Persistence;
class ResourceManager;
class Screens;
class SpacePartition;
class SpriteVramManager;
class Strings;
class TexturePlttVramManager;
class TextureVramManager;
class TilesetManager;
class Timers;
class VectorCollision;
class Wiper;
class Sound;

// Plain data: no constructor, no virtual operations. Its storage is zero from load and zeroed by the
// game's Globals::initialize. The 38 slots keep their order; the five unused ones stay null.
class GlobalTable {
public:
    static constexpr unsigned kSlotCount = 38;

    // Slot numbers (1-based, as the table lists them) for tests and for the creation trace.
    enum Slot : unsigned {
        kUnused1 = 1,
        kBackground,
        kBaseGame,
        kBGManager,
        kCamera2D,
        kCameraManager,
        kConsoleManager,
        kUnused8,
        kDmaList,
        kFileMan,
        kFileResourceFactory,
        kCarvSound,
        kCarvossaSystemResourceFactory,
        kCommandBufferGLES,
        kUnused15,
        kInput,
        kLayerScroller,
        kLocalization,
        kMCS,
        kUnused20,
        kJsonObjectFactory,
        kOamManager,
        kOamPaletteManager,
        kObjectCollision,
        kPersistence,
        kUnused26,
        kResourceManager,
        kScreens,
        kSpacePartition,
        kSpriteVramManager,
        kStrings,
        kTexturePlttVramManager,
        kTextureVramManager,
        kTilesetManager,
        kTimers,
        kVectorCollision,
        kWiper,
        kSound,
    };

    void* m_unused1;
    Background* m_pBackground;
    BaseGame* m_pBaseGame;
    BGManager* m_pBGManager;
    Camera2D* m_pCamera2D;
    CameraManager* m_pCameraManager;
    ConsoleManager* m_pConsoleManager;
    void* m_unused8;
    DmaList* m_pDmaList;
    FileMan* m_pFileMan;
    FileResourceFactory* m_pFileResourceFactory;
    CarvSound* m_pCarvSound;
    CarvossaSystemResourceFactory* m_pSystemResourceFactory;
    CommandBufferGLES* m_pCommandBuffer;
    void* m_unused15;
    Input* m_pInput;
    LayerScroller* m_pLayerScroller;
    Localization* m_pLocalization;
    MCS* m_pMCS;
    void* m_unused20;
    JsonObjectFactory* m_pJsonObjectFactory;
    OamManager* m_pOamManager;
    OamPaletteManager* m_pOamPaletteManager;
    ObjectCollision* m_pObjectCollision;
    Persistence* m_pPersistence;
    void* m_unused26;
    ResourceManager* m_pResourceManager;
    Screens* m_pScreens;
    SpacePartition* m_pSpacePartition;
    SpriteVramManager* m_pSpriteVramManager;
    Strings* m_pStrings;
    TexturePlttVramManager* m_pTexturePlttVramManager;
    TextureVramManager* m_pTextureVramManager;
    TilesetManager* m_pTilesetManager;
    Timers* m_pTimers;
    VectorCollision* m_pVectorCollision;
    Wiper* m_pWiper;
    Sound* m_pSound;

    // Empty hooks around the engine's basic start-up.
    static void preStartup();
    static void postStartup();

    // Creates the core managers (once, from initCommon). A slot already filled keeps its object.
    void postInitCommon();
    // Creates the game-time managers (once, first thing in the game's preGame).
    void preGame();
    // Deletes every manager the table owns, in a fixed order, and nulls their slots. The game slot
    // and the persistence slot belong to the game, which has deleted both objects by then.
    void deinit();

    // Slot by its 1-based number, for tests.
    void* slot(unsigned number) const;

    // Test hook: when set, called with the slot number each time the table creates (created = true)
    // or deletes (created = false) a manager. Null in the module.
    static void (*ms_traceHook)(unsigned slot, bool created);
};

}  // namespace dslib

// The engine's name of the global object (the same storage as the game's `the`).
extern dslib::GlobalTable& theDSLib;
