/*
 * Implements a 3D model's lifetime, transform, bone registry, attachments and culling helpers.
 * Construction sets the flags and clears the members, and reset tears down animations, textures,
 * palettes, sub-models and bone maps in a fixed order. reset then clears the members again and
 * keeps only the FLAGS_KEPT_BY_RESET bits. The transform is rebuilt from scale, rotation and
 * position only while FLAG_TRANSFORM_DIRTY is set. Bones live in m_bones by id, each with a
 * view-space matrix and an optional inverse-camera record, and queries on unknown bones fall back
 * to identity matrices or a default vector. Bone attachments and sub-models are walked recursively
 * by setOpacity, with m_walking guarding against re-entry.
 */
#include "dslib/model/Model3D.h"

#include <algorithm>

#include "ModelAngles.h"
#include "ModelVram.h"
#include "dslib/core/Memory.h"
#include "dslib/core/math/AngleTables.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/Primitives.h"
#include "dslib/gfx/Screens.h"
#include "sdk/os.h"

namespace dslib {

// update multiplies the elapsed frames by this speed. use60Hz raises it to 4096 and turns off the
// frame skipping.
int32_t Model3D::ms_animSpeed = 2048;
bool Model3D::ms_skipEveryOtherFrame = true;
bool Model3D::ms_enableViewCulling = true;
bool Model3D::ms_showViewCullingBounds = false;
bool Model3D::ms_defaultCloneModel = false;
// Counters shared by all models; resetCullingStats zeroes them and outputCullingStats prints them.
int32_t Model3D::ms_culledCount = 0;
int32_t Model3D::ms_culledXCount = 0;
int32_t Model3D::ms_culledYCount = 0;
int32_t Model3D::ms_visibleCount = 0;

namespace {

// 1.3: bone boxes are looked for within the model's bounds grown by this much.
constexpr int64_t kBoundsGrowth = 5325;

// Scales by 5325/4096 and rounds to nearest: 4096 becomes (4096*5325+2048)>>12 = 5325. The product
// is formed in 64 bits, so large bounds do not overflow before the shift.
int growBound(int value) { return int((value * kBoundsGrowth + 2048) >> 12); }

}  // namespace

// Without a camera, the record keeps the identity matrix and revision 0.
Model3D::ICMRecord::ICMRecord(Camera3D const* c) : invCameraMtx(Matrix43::IDENTITY), camera(c), revision(0) {
    if (c == nullptr) return;
    invCameraMtx = c->getInvCameraMtx();
    // Read after the call, which may have recomputed the inverse and raised the count.
    revision = c->getRevision();
}

Model3D::Model3D(bool flag1, bool flag2, bool flag3) { initializeStartupMembers(flag1, flag2, flag3); }

Model3D::Model3D(std::string const& name, bool flag1, bool flag2, bool flag3) {
    initializeStartupMembers(flag1, flag2, flag3);
    loadModel(name, ms_defaultCloneModel);
}

// reset deletes the owned sub-models, so destroying a parent also destroys them.
Model3D::~Model3D() { reset(); }

void Model3D::initializeStartupMembers(bool flag1, bool flag2, bool flag3) {
    initializeResetMembers();
    // FLAG_TRANSFORM_DIRTY is always set, so the first setupTransform builds the matrix. flag1
    // adds FLAG_CONSTRUCTED_1, and flag2 adds FLAG_BONE_STORE_OPT, which stops registerBoneInMap
    // from installing the store callback. flag3 adds FLAG_CALLER_ANIM_DATA, which lets
    // unloadAnimationData hand caller data back.
    m_flags = uint16_t((flag1 ? FLAG_TRANSFORM_DIRTY | FLAG_CONSTRUCTED_1 : FLAG_TRANSFORM_DIRTY) |
                       (flag2 ? FLAG_BONE_STORE_OPT : 0) | (flag3 ? FLAG_CALLER_ANIM_DATA : 0));
    m_modelData = nullptr;
    m_sphereCullingEnabled = false;
    m_sphereCullingOption = false;
    m_sphereBoundsValid = false;
    m_sphereCullingParam = 4096;
}

// Leaves m_modelData, m_flags and the sphere-culling members untouched; callers set those. An
// alpha of 31 is what setOpacity(4096) gives.
void Model3D::initializeResetMembers() {
    m_animData = nullptr;
    m_animObject = nullptr;
    m_boneBoxes = nullptr;
    m_boneBoxCursor = 0;
    m_sbcOptimizations = nullptr;
    m_texSequences = nullptr;
    m_texFrameCountdown = 0;
    m_texSequence = 0;
    m_texSequenceMode = 0;
    m_texSequenceFrame = 0;
    m_texSequenceWrapped = 0;
    m_paletteSize = 0;
    m_alpha = 31;
    m_animReleaseCallback = nullptr;
    m_boneStoreCallback = nullptr;
    m_texture = nullptr;
    m_sourceTexture = nullptr;
    m_textureCopy = nullptr;
    m_textureSize = 0;
    m_palette = nullptr;
    m_sourcePalette = nullptr;
    m_paletteCopy = nullptr;
    m_useOwnAnimSpeed = 0;
    m_animSpeed = 0;
    m_separateTextureLoaded = 0;
    m_separatePaletteLoaded = 0;
    m_elapsedFrames = 0;
}

void Model3D::loadModel(std::string const&, bool) { reset(); }

// Animations are cleared and unloaded first, while their objects and data are still recorded. The
// texture and palette copies are restored next, so the key removal that follows drops the source
// data's keys rather than the copies'.
void Model3D::reset() {
    clearAnimations();
    unloadAnimationData();
    restorePalette();
    restoreTexture();
    // Texture and palette keys are dropped only when model data exists.
    if (m_modelData != nullptr) {
        removeModelTexture(m_texture);
        removeModelPalette(m_palette);
    }
    m_anims.clear();
    // Deletes the owned sub-models; it must run before any other use of m_subModels after a reset.
    removeAllModels();
    m_modelsOnBones.clear();
    m_objectsOnBones.clear();
    m_bones.clear();
    m_transform = Matrix43::IDENTITY;
    m_position = VECTOR_ZERO;
    m_scale = VECTOR_ONES;
    m_rotation = VECTOR_ZERO;
    m_animResource.reset();
    // The model data is freed by hand only when no resource handle owns it. Otherwise it goes with
    // the handle that is reset just below.
    if (!m_modelResource && m_modelData != nullptr) Memory::free(m_modelData);
    m_modelData = nullptr;
    m_modelResource.reset();
    initializeResetMembers();
    m_texNames.clear();
    // The dirty flag is set again, so the next setupTransform rebuilds from the reset scale,
    // rotation and position.
    m_flags = uint16_t((m_flags & FLAGS_KEPT_BY_RESET) | FLAG_TRANSFORM_DIRTY);
}

// Clears the dirty flag first, then starts from a scale matrix and concatenates the Z, Y and X
// rotations onto it in that order. A zero angle skips its concatenation.
void Model3D::updateTransform() {
    m_flags = uint16_t(m_flags & ~FLAG_TRANSFORM_DIRTY);
    // The 3x3 operations are empty on this platform, so the rotation rows keep their value.
    Matrix33 m = Matrix33::IDENTITY;
    MTX_Scale33(&m, m_scale.x, m_scale.y, m_scale.z);
    const auto rotate = [&m](int32_t degrees, void (*rot)(FxMtx33*, fx32, fx32)) {
        if (degrees == 0) return;
        const auto& sinCos = SinCosTable16[modelSineIndex(degrees)];
        Matrix33 r = Matrix33::IDENTITY;
        rot(&r, sinCos[0], sinCos[1]);
        MTX_Concat33(&m, &r, &m);
    };
    rotate(m_rotation.z, MTX_RotZ33);
    rotate(m_rotation.y, MTX_RotY33);
    rotate(m_rotation.x, MTX_RotX33);
    MTX_Copy33To43(&m, &m_transform);
    // Row 3 of the 4x3 matrix holds the translation.
    m_transform.m[3][0] = m_position.x;
    m_transform.m[3][1] = m_position.y;
    m_transform.m[3][2] = m_position.z;
}

void Model3D::setupTransform() {
    // Rebuilds only while dirty, so repeated calls do nothing until the flag is set again.
    if ((m_flags & FLAG_TRANSFORM_DIRTY) != 0) updateTransform();
}

void Model3D::registerBoneInMap(unsigned id) {
    // kNoBone and ids already present are ignored, so registering twice keeps the existing record
    // and its matrix.
    if (id == kNoBone || m_bones.count(id) != 0) return;
    // The first bone installs storeBoneMtx as the store callback unless FLAG_BONE_STORE_OPT is
    // set. unregisterBoneInMap clears the callback once the map is empty.
    if (m_bones.empty() && (m_flags & FLAG_BONE_STORE_OPT) == 0) m_boneStoreCallback = &Model3D::storeBoneMtx;
    m_bones.emplace(id, BoneRecord());
}

// Returns the id it registered, so a caller can register and look up by name in one step.
unsigned Model3D::registerBoneInMap(char const* name) {
    const unsigned id = getBoneId(name);
    registerBoneInMap(id);
    return id;
}

void Model3D::unregisterBoneInMap(unsigned id) {
    m_bones.erase(id);
    if (m_bones.empty()) m_boneStoreCallback = nullptr;
}

unsigned Model3D::unregisterBoneInMap(char const* name) {
    const unsigned id = getBoneId(name);
    unregisterBoneInMap(id);
    return id;
}

bool Model3D::isBoneDataValid(unsigned id) const {
    const auto it = m_bones.find(id);
    // A bone is valid only once it has an inverse-camera record; being registered is not enough.
    return it != m_bones.end() && it->second.invCamera;
}

Matrix44 const& Model3D::getBoneMatrix(unsigned id) const {
    const auto it = m_bones.find(id);
    // An unknown id gets the identity through getBoneMatrixFailure, so the returned reference
    // always refers to a live matrix.
    return it != m_bones.end() ? it->second.matrix : getBoneMatrixFailure(id);
}

Matrix44 const& Model3D::getBoneMatrixFailure(unsigned) { return Matrix44::IDENTITY; }

Matrix43 const& Model3D::getBoneInvCamMatrix(unsigned id) const {
    const auto it = m_bones.find(id);
    return it != m_bones.end() && it->second.invCamera ? (*it->second.invCamera).invCameraMtx : Matrix43::IDENTITY;
}

// The bone matrix times the inverse camera matrix widened to 4x4. An unknown bone, or one without
// camera data, contributes identity for the missing part.
Matrix44 Model3D::getBoneWorldMatrix(unsigned id) const {
    Matrix44 invCamera;
    MTX_Copy43To44(&getBoneInvCamMatrix(id), &invCamera);
    Matrix44 world;
    MTX_Concat44(&getBoneMatrix(id), &invCamera, &world);
    return world;
}

// Returns a default vector when the bone is unknown or has no camera data.
basic_uVector<int> Model3D::getBoneLocation(unsigned id) const {
    basic_uVector<int> location;
    const auto it = m_bones.find(id);
    if (it == m_bones.end() || !it->second.invCamera) return location;
    // The bone matrix is kept in view space; the inverse camera matrix carries it back to the world.
    const Matrix44& bone = it->second.matrix;
    const basic_uVector<int> view(bone.m[3][0], bone.m[3][1], bone.m[3][2]);
    MTX_MultVec43(&view, &(*it->second.invCamera).invCameraMtx, &location);
    return location;
}

// The extra argument is ignored; every overload ends in the id form.
basic_uVector<int> Model3D::getBoneLocation(unsigned id, unsigned) const { return getBoneLocation(id); }

basic_uVector<int> Model3D::getBoneLocation(unsigned id, Camera3D const&) const { return getBoneLocation(id); }

// The name forms register the bone first, so asking for a location also adds the bone to m_bones
// and may install the store callback.
basic_uVector<int> Model3D::getBoneLocation(char const* name, unsigned) {
    return getBoneLocation(registerBoneInMap(name));
}

basic_uVector<int> Model3D::getBoneLocation(char const* name, Camera3D const&) {
    return getBoneLocation(registerBoneInMap(name));
}

unsigned Model3D::getBoneId(char const*) const { return 0; }

char const* Model3D::getBoneName(unsigned) const { return nullptr; }

void Model3D::addObjectToBone(unsigned id, Object* object) {
    if (object == nullptr) return;
    registerBoneInMap(id);
    // Adding an object again moves it to the new bone; the map keeps one bone per object.
    m_objectsOnBones[object] = id;
}

void Model3D::addObjectToBone(char const* name, Object* object) {
    if (object == nullptr) return;
    addObjectToBone(registerBoneInMap(name), object);
}

void Model3D::addModelToBone(unsigned id, Model3D* model) {
    // A null model would be walked by the update and by setOpacity.
    if (model == nullptr) return;
    registerBoneInMap(id);
    // As with objects, each model is attached to one bone at a time.
    m_modelsOnBones[model] = id;
}

void Model3D::addModelToBone(char const* name, Model3D* model) {
    if (model == nullptr) return;
    addModelToBone(registerBoneInMap(name), model);
}

void Model3D::removeObjectFromBone(Object* object) { m_objectsOnBones.erase(object); }

void Model3D::removeModelFromBone(Model3D* model) { m_modelsOnBones.erase(model); }

char const* Model3D::getConnectedBone(Object* object) const {
    const auto it = m_objectsOnBones.find(object);
    return it != m_objectsOnBones.end() ? getBoneName(it->second) : nullptr;
}

char const* Model3D::getConnectedBone(Model3D* model) const {
    const auto it = m_modelsOnBones.find(model);
    return it != m_modelsOnBones.end() ? getBoneName(it->second) : nullptr;
}

// Returns the first model on that bone in map order; several models can share a bone.
Model3D* Model3D::getModelToBone(char const* name) {
    const unsigned id = getBoneId(name);
    for (const auto& entry : m_modelsOnBones) {
        if (entry.second == id) return entry.first;
    }
    return nullptr;
}

// owned marks the sub-model for deletion by removeAllModels. The sub-model also gets this model's
// current animation object.
void Model3D::addModel(Model3D* model, bool owned) {
    // Null would be walked, and the model itself deleted by its own reset.
    if (model == nullptr || model == this) return;
    model->m_ownedByParent = owned ? 1 : 0;
    m_subModels.push_back(model);
    model->addAnimObject(m_animObject);
}

void Model3D::removeModel(Model3D* model) {
    const auto it = std::find(m_subModels.begin(), m_subModels.end(), model);
    // Removes only the first occurrence and never deletes, even an owned model.
    if (it != m_subModels.end()) m_subModels.erase(it);
}

// Swapping the vector out first means m_subModels is already empty while the deletions run.
void Model3D::removeAllModels() {
    std::vector<Model3D*> models;
    models.swap(m_subModels);
    for (auto it = models.begin(); it != models.end(); ++it) {
        // A sub-model added twice is still deleted once.
        if ((*it)->m_ownedByParent != 0 && std::find(models.begin(), it, *it) == it) delete *it;
    }
}

void Model3D::setOpacity(int opacity) {
    // 4096 maps to 31, and 2048 to (2048*31)>>12 = 15.
    m_alpha = uint8_t((int64_t(opacity) * 31) >> 12);
    // A model reached a second time through the attachments, or one that is mid-update, takes the
    // new alpha but does not pass it on again. This stops cycles from recursing for ever.
    if (m_walking) return;
    m_walking = true;
    for (const auto& entry : m_modelsOnBones) entry.first->setOpacity(opacity);
    for (Model3D* model : m_subModels) model->setOpacity(opacity);
    m_walking = false;
}

// Without bone boxes, the plain bounds are moved into view space by bone 0 and false is returned.
// With bone boxes, the grown bounds are used instead and the cursor is rewound, so getViewBoneBox
// starts at the first entry.
bool Model3D::getViewBoundingBox(basic_uBox<int>& out) const {
    const Matrix44& bone = getBoneMatrix(0);
    if (m_boneBoxes == nullptr) {
        out = bone.transform(m_bounds);
        return false;
    }
    const basic_uBox<int> grown(growBound(m_bounds.minX), growBound(m_bounds.minY), growBound(m_bounds.minZ),
                                growBound(m_bounds.maxX), growBound(m_bounds.maxY), growBound(m_bounds.maxZ));
    out = bone.transform(grown);
    m_boneBoxCursor = 0;
    return true;
}

// Call after getViewBoundingBox returns true. Each call yields the next entry, moved by its own
// bone's matrix, until the entries run out.
bool Model3D::getViewBoneBox(basic_uBox<int>& out) const {
    // The cursor is 8 bits wide: the walk ends after 255 entries rather than wrapping round for ever.
    if (m_boneBoxes == nullptr || m_boneBoxes->entries == nullptr || m_boneBoxCursor >= m_boneBoxes->count ||
        m_boneBoxCursor == 255) {
        return false;
    }
    const BoneBox& entry = m_boneBoxes->entries[m_boneBoxCursor];
    out = getBoneMatrix(entry.bone).transform(entry.box);
    ++m_boneBoxCursor;
    return true;
}

void Model3D::enableSphereCulling(bool on) {
    m_sphereCullingEnabled = on;
    // Any change marks the cached sphere bounds stale.
    m_sphereBoundsValid = false;
}

void Model3D::enableSphereCulling(bool on, int param, bool option) {
    enableSphereCulling(on);
    m_sphereCullingOption = option;
    m_sphereCullingParam = param;
}

bool Model3D::getValidSphereBounds(basic_uVector<int>&, int&) { return false; }

bool Model3D::checkSphereBoundsVisibility() { return false; }

void Model3D::resetCullingStats() {
    ms_culledYCount = 0;
    ms_culledCount = 0;
    ms_visibleCount = 0;
    ms_culledXCount = 0;
}

void Model3D::outputCullingStats() {
    OSi_Printf("== CULLING STATS ==\n");
    OSi_Printf(" Culled  %d \n", ms_culledCount);
    OSi_Printf("       x %d \n", ms_culledXCount);
    OSi_Printf("       y %d \n", ms_culledYCount);
    OSi_Printf(" Visible %d \n", ms_visibleCount);
}

// Draws six spokes from the sphere centre along the plus and minus X, Y and Z axes in camera 0's
// screen space, with one colour per axis. Screen coordinates are shifted right 12 bits before
// drawing.
void Model3D::renderBounds() {
    basic_uVector<int> centre;
    int radius = 0;
    // Nothing is drawn without sphere bounds, a screens object and camera 0.
    if (!getValidSphereBounds(centre, radius) || theDSLib.m_pScreens == nullptr) return;
    const Camera3D* camera = theDSLib.m_pScreens->getCamera(0);
    if (camera == nullptr) return;
    basic_uVector<int> centreOnScreen;
    const bool centreShown = camera->worldPosToScreenPos(centre, centreOnScreen) == 0;
    struct Spoke {
        basic_uVector<int> offset;
        unsigned short colour;
    };
    const Spoke spokes[] = {
        {basic_uVector<int>(0, 0, radius), 0x03E0},  {basic_uVector<int>(0, 0, -radius), 0x03E0},
        {basic_uVector<int>(radius, 0, 0), 0x001F},  {basic_uVector<int>(-radius, 0, 0), 0x001F},
        {basic_uVector<int>(0, radius, 0), 0x7C00},  {basic_uVector<int>(0, -radius, 0), 0x7C00},
    };
    for (const Spoke& spoke : spokes) {
        basic_uVector<int> point;
        const bool pointShown = camera->worldPosToScreenPos(centre + spoke.offset, point) == 0;
        // A spoke is drawn when either of its ends projects, that is, when worldPosToScreenPos
        // returns 0.
        if (centreShown || pointShown) {
            drawLine(centreOnScreen.x >> 12, centreOnScreen.y >> 12, point.x >> 12, point.y >> 12, -6144,
                     spoke.colour, 31, 4);
        }
    }
}

}  // namespace dslib
