// One instance of a 3D model: a transform built from position, scale and rotation, registered bones
// with their matrices, scene objects and models attached to bones, sub-models that follow its
// animation, an opacity, view-space boxes for touch tests, the animation file and the texture and
// palette it draws with.
//
// On this platform the model-file side is empty: loading a model only resets the instance, every
// named bone has id 0, drawing and animating do nothing and no bone matrix is ever stored. What is
// live is the bookkeeping: bones, attachments, sub-models, opacity, boxes, the animation file held
// loaded, frame timing, texture sequences and the writable texture and palette copies.
//
// The fields are public: the 3D scene object and the camera rig read and write position, scale,
// rotation, transform, bounds and flags directly. All values are 20.12 unless said otherwise.
#pragma once

#include <bitset>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Matrix.h"
#include "dslib/core/math/Vector.h"
#include "dslib/model/Flyweight.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"

// The handheld SDK's 3D renderer state and texture resource, only passed through.
struct NNSG3dRS_;
struct NNSG3dResTex_;

namespace dslib {

class Camera3D;
class Object;
struct AnimationBlendInfo;

class Model3D {
public:
    enum : uint16_t {
        FLAG_TRANSFORM_DIRTY = 0x0001,
        FLAG_CONSTRUCTED_1 = 0x0002,      // kept by reset, read by nothing
        FLAG_ANIM_STATE = 0x007C,         // cleared by setAnimation; nothing sets them
        FLAG_BONE_STORE_OPT = 0x0100,     // no bone-store hook; the update runs updateSBCOpt
        FLAG_CALLER_ANIM_DATA = 0x0200,   // animation data released through m_animReleaseCallback
        FLAGS_KEPT_BY_RESET = 0x0302,
    };

    static constexpr unsigned kNoBone = 0xFFFFFFFFu;

    // The inverse camera matrix current when a bone matrix was stored.
    struct ICMRecord {
        explicit ICMRecord(Camera3D const* camera);
        // Same camera, same recomputation: the same matrix.
        bool operator==(ICMRecord const& other) const {
            return camera == other.camera && revision == other.revision;
        }

        Matrix43 invCameraMtx;
        Camera3D const* camera;
        uint32_t revision;
    };

    struct BoneRecord {
        Matrix44 matrix = Matrix44::IDENTITY;  // kept in view space
        Flyweight<ICMRecord> invCamera;        // released with the record
    };

    struct AnimInfo {
        ResourceRef<BinaryResourceData, 1> resource;
        unsigned* animObject = nullptr;
    };

    struct TexInfo {};

    // Per-bone boxes in the bones' spaces, for touch tests.
    struct BoneBox {
        uint32_t bone;
        basic_uBox<int> box;
    };
    struct BoneBoxTable {
        uint32_t count;
        BoneBox const* entries;
    };

    // Texture sequences: each entry names a texture and holds it for a number of frames (255 and
    // more: for ever). The table's first word counts its sequences.
    struct TexSequenceEntry {
        char const* name;
        uint16_t duration;
    };
    struct TexSequence {
        uint32_t count;
        TexSequenceEntry const* entries;
    };
    struct TexSequenceTable {
        uint32_t count;
        TexSequence const* const* sequences;
    };
    enum TexSequenceMode : uint8_t { TEXSEQ_HOLD = 0, TEXSEQ_ONCE_MORE = 1, TEXSEQ_LOOP = 2 };

    Model3D(bool flag1, bool flag2, bool flag3);
    Model3D(std::string const& name, bool flag1, bool flag2, bool flag3);
    ~Model3D();
    Model3D(Model3D const&) = delete;
    Model3D& operator=(Model3D const&) = delete;

    // Only resets the instance on this platform.
    void loadModel(std::string const& name, bool clone);
    void reset();

    // Transform.
    void updateTransform();
    void setupTransform();

    // Bones.
    void registerBoneInMap(unsigned id);
    unsigned registerBoneInMap(char const* name);
    void unregisterBoneInMap(unsigned id);
    unsigned unregisterBoneInMap(char const* name);
    bool isBoneDataValid(unsigned id) const;
    Matrix44 const& getBoneMatrix(unsigned id) const;
    static Matrix44 const& getBoneMatrixFailure(unsigned id);
    Matrix43 const& getBoneInvCamMatrix(unsigned id) const;
    Matrix44 getBoneWorldMatrix(unsigned id) const;
    basic_uVector<int> getBoneLocation(unsigned id) const;
    basic_uVector<int> getBoneLocation(unsigned id, unsigned) const;
    basic_uVector<int> getBoneLocation(unsigned id, Camera3D const&) const;
    // These register the named bone.
    basic_uVector<int> getBoneLocation(char const* name, unsigned);
    basic_uVector<int> getBoneLocation(char const* name, Camera3D const&);
    unsigned getBoneId(char const* name) const;
    char const* getBoneName(unsigned id) const;

    // Attachments (not owned) and sub-models.
    void addObjectToBone(unsigned id, Object* object);
    void addObjectToBone(char const* name, Object* object);
    void addModelToBone(unsigned id, Model3D* model);
    void addModelToBone(char const* name, Model3D* model);
    void removeObjectFromBone(Object* object);
    void removeModelFromBone(Model3D* model);
    char const* getConnectedBone(Object* object) const;
    char const* getConnectedBone(Model3D* model) const;
    Model3D* getModelToBone(char const* name);
    void addModel(Model3D* model, bool owned);
    void removeModel(Model3D* model);
    void removeAllModels();
    void setOpacity(int opacity);

    // Boxes and culling.
    bool getViewBoundingBox(basic_uBox<int>& out) const;
    bool getViewBoneBox(basic_uBox<int>& out) const;
    void enableSphereCulling(bool on);
    void enableSphereCulling(bool on, int param, bool option);
    bool getValidSphereBounds(basic_uVector<int>& centre, int& radius);
    bool checkSphereBoundsVisibility();
    static void resetCullingStats();
    static void outputCullingStats();
    void renderBounds();

    // Empty on this platform.
    void setNodeTimingBCallback(void (*)(NNSG3dRS_*)) {}
    void setNodedescTimingBCallback(void (*)(NNSG3dRS_*)) {}
    void render() {}
    void renderBoneModel(Matrix44 const&) {}
    void renderSubModel() {}
    static void setCallbacks(NNSG3dRS_*) {}
    static void storeBoneMtx(NNSG3dRS_*) {}
    void setPolygonId(unsigned) {}
    void* getSBC() { return nullptr; }
    void registerSBCOptimizations(std::bitset<96> const*) {}
    void optimizeSBC(std::bitset<96> const&) {}
    void updateSBCOpt() {}

    // Animation: the per-frame update and the class-wide speed.
    void update();
    static void use60Hz();
    static void setAnimSpeed(int speed) { ms_animSpeed = speed; }
    static int getAnimSpeed() { return ms_animSpeed; }

    // Animation files and data.
    void setAnimation(std::string const& name);
    void setAnimation(unsigned* data);
    void loadAnimationData(std::string const& fileName);
    void unloadAnimationData();
    void loadAnimation(unsigned);
    void unloadAnimation(bool);
    void unloadAnimation(unsigned* object, bool fromSubModels);
    bool hasAnimation() const { return m_animData != nullptr; }
    bool hasAnimation(std::string const& name) const { return m_anims.count(name) != 0; }
    bool isPlayingAnimation(std::string const& name);
    bool addAnimation(std::string const& name, unsigned);
    bool removeAnimation(std::string const& name);
    void clearAnimations();

    // Textures and palettes.
    void loadTexture(std::string const& name);
    void loadTextureSeparate(void const* data, unsigned size);
    void unloadCurTextureAndPalette();
    void restoreTexture();
    void restorePalette();
    void* changeTexture();
    unsigned short* changePalette();
    unsigned short* changeOriginalPalette();

    // Empty on this platform.
    void animate(unsigned*, int, bool) {}
    void addAnimObject(unsigned*) {}
    void removeAnimObject(unsigned*) {}
    void setNextAnimation(unsigned*, AnimationBlendInfo const*) {}
    void switchToNextAnimation(bool) {}
    void playAnim(bool, bool) {}
    void setFrame(int) {}
    int getFrame() const { return 0; }
    int getNumFrames() const { return 0; }
    void bindTexture() {}
    void loadTexturesFromG3DRes(std::string const&) {}
    void loadTextureSeparate(std::string const&) {}
    void loadTextureSeparate(ResourceRef<ResourceData, 0>) {}
    void loadPaletteSeparate(std::string const&) {}
    void loadPaletteSeparate(unsigned short const*, unsigned) {}
    bool getTextureData(char const*, unsigned&, unsigned&, unsigned&, unsigned&) const { return false; }
    bool replaceTextureInPlace(char const*, unsigned char const*, unsigned, unsigned) { return false; }
    bool getPaletteInfoByName(char const*, NNSG3dResTex_ const*, unsigned&, unsigned&) const { return false; }
    bool customizePalette(char const*, unsigned short const*, unsigned) { return false; }
    bool customizePalette(unsigned short const*, unsigned) { return false; }
    unsigned short const* getPaletteOffsetColorsForName(char const*) const { return nullptr; }
    unsigned short* getPaletteDataNonConst(char const*, unsigned&) const { return nullptr; }
    unsigned short const* getPaletteData(char const* name, unsigned& size) const {
        return getPaletteDataNonConst(name, size);
    }
    char const* findPlttNameWithSubstring(std::string) { return nullptr; }

    std::map<std::string, AnimInfo> m_anims;
    std::vector<Model3D*> m_subModels;
    std::map<Model3D*, uint32_t> m_modelsOnBones;
    std::map<Object*, uint32_t> m_objectsOnBones;
    std::map<uint32_t, BoneRecord> m_bones;
    Matrix43 m_transform = Matrix43::IDENTITY;
    basic_uVector<int> m_position;
    // Scale and rotation (degrees) are the scene's kind of vector: the 3D object hands them out as its own.
    basic_sVector<int> m_scale = VECTOR_ONES;
    basic_sVector<int> m_rotation;
    ResourceRef<BinaryResourceData, 1> m_modelResource;
    ResourceRef<BinaryResourceData, 1> m_animResource;
    void* m_modelData = nullptr;
    unsigned* m_animData = nullptr;
    unsigned* m_animObject = nullptr;
    BoneBoxTable const* m_boneBoxes = nullptr;
    basic_uBox<int> m_bounds;
    std::map<std::string, TexInfo> m_texNames;
    void (*m_animReleaseCallback)(unsigned*) = nullptr;
    void (*m_boneStoreCallback)(NNSG3dRS_*) = nullptr;
    void const* m_texture = nullptr;
    void const* m_sourceTexture = nullptr;
    uint8_t* m_textureCopy = nullptr;
    uint32_t m_textureSize = 0;
    unsigned short const* m_palette = nullptr;
    unsigned short const* m_sourcePalette = nullptr;
    unsigned short* m_paletteCopy = nullptr;
    uint16_t m_paletteSize = 0;
    uint16_t m_flags = FLAG_TRANSFORM_DIRTY;
    uint8_t m_ownedByParent = 0;
    uint8_t m_useOwnAnimSpeed = 0;
    int32_t m_animSpeed = 0;
    TexSequenceTable const* m_texSequences = nullptr;
    int16_t m_texFrameCountdown = 0;
    int8_t m_texSequence = 0;
    uint8_t m_texSequenceMode = 0;
    uint8_t m_texSequenceFrame = 0;
    uint8_t m_texSequenceWrapped = 0;
    uint8_t m_separateTextureLoaded = 0;
    uint8_t m_separatePaletteLoaded = 0;
    uint8_t m_elapsedFrames = 0;
    uint8_t m_alpha = 31;
    mutable uint8_t m_boneBoxCursor = 0;
    bool m_sphereCullingEnabled = false;
    bool m_sphereCullingOption = false;
    bool m_sphereBoundsValid = false;
    int32_t m_sphereCullingParam = 4096;
    std::bitset<96> const* m_sbcOptimizations = nullptr;

    static int32_t ms_animSpeed;
    static bool ms_skipEveryOtherFrame;
    static bool ms_enableViewCulling;
    static bool ms_showViewCullingBounds;
    static bool ms_defaultCloneModel;
    static int32_t ms_culledCount;
    static int32_t ms_culledXCount;
    static int32_t ms_culledYCount;
    static int32_t ms_visibleCount;

private:
    void initializeStartupMembers(bool flag1, bool flag2, bool flag3);
    void initializeResetMembers();
    void stepTexSequence();
    // The animation data is the bytes of the file the model holds (not the caller's).
    bool animDataIsFile() const;
    // Hands caller-owned animation data back through the release callback.
    void releaseCallerAnimData();

    // Set while update or setOpacity walks the attached models, so that a model attached to itself,
    // or a ring of models attached to each other, is visited once instead of without end.
    bool m_walking = false;
};

}  // namespace dslib
