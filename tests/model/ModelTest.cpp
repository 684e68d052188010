// The 3D model's bookkeeping: its state after construction and reset, the transform, bones and
// their matrices, objects and models on bones, sub-models, opacity, view boxes and culling figures.
#include <gtest/gtest.h>

#include <cstring>

#include "ModelTestSupport.h"
#include "dslib/core/Memory.h"
#include "dslib/core/math/AngleTables.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/model/Flyweight.h"
#include "dslib/model/Model3D.h"
#include "dslib/scene/Object.h"
#include "libraries/dslib/model/ModelAngles.h"

namespace {

using dslib::basic_uBox;
using dslib::basic_uVector;
using dslib::Matrix43;
using dslib::Matrix44;
using dslib::Model3D;
using model_test::kOne;

// A camera screen box of 256 by 192 pixels with depth 1 to 1024, all in kOne units.
const basic_uBox<int> kScreenBox(0, 0, kOne, 256 * kOne, 192 * kOne, 1024 * kOne);

// Byte-by-byte comparison of two matrices, so every element must match exactly.
bool same(const Matrix43& a, const Matrix43& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same(const Matrix44& a, const Matrix44& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Models made here each hold a share of one stored record, so the share count tells how many of
// them are still alive (the model has no virtual destructor to count deletions with).
class LiveModels {
public:
    // Each model gets bone 0, whose invCamera takes a share of m_record, raising the record's
    // holder count by one.
    Model3D* make() {
        auto* model = new Model3D(false, false, false);
        model->registerBoneInMap(0u);
        model->m_bones[0].invCamera = m_record;
        return model;
    }
    // The fixture's own m_record is one share, so count - 1 is the number of live models. The
    // result is -1 if the record is not in the store.
    int alive() const {
        for (const auto& holder : dslib::Flyweight<Model3D::ICMRecord>::ms_storedHolders) {
            if (&holder.record == &*m_record) return holder.count - 1;
        }
        return -1;
    }

private:
    // Declared before m_record, which captures this camera when it is built.
    dslib::Camera3D m_camera{dslib::Camera3D::MODE_PERSPECTIVE, kScreenBox, false};
    dslib::Flyweight<Model3D::ICMRecord> m_record{Model3D::ICMRecord(&m_camera)};
};

class ModelTest : public model_test::ModelFixture {};

TEST_F(ModelTest, ConstructionFlagsAndTheStateResetReturnsTo) {
    struct Case {
        bool flag1, flag2, flag3;
        uint16_t flags;
    };
    // The flags show what each constructor argument adds: 0x0001 is always set, the first argument
    // adds 0x0002, the second 0x0100 and the third 0x0200. All three together make 0x0303.
    for (const Case& c : {Case{false, false, false, 0x0001}, Case{true, false, false, 0x0003},
                          Case{false, true, false, 0x0101}, Case{false, false, true, 0x0201},
                          Case{true, true, true, 0x0303}}) {
        SCOPED_TRACE(c.flags);
        // The named and nameless constructors must reach the same state.
        Model3D named("models/anything", c.flag1, c.flag2, c.flag3);
        Model3D nameless(c.flag1, c.flag2, c.flag3);
        for (Model3D* m : {&named, &nameless}) {
            EXPECT_EQ(m->m_flags, c.flags);
            EXPECT_TRUE(same(m->m_transform, Matrix43::IDENTITY));
            EXPECT_EQ(m->m_position, dslib::VECTOR_ZERO);
            EXPECT_EQ(m->m_rotation, dslib::VECTOR_ZERO);
            EXPECT_EQ(m->m_scale, dslib::VECTOR_ONES);
            EXPECT_EQ(m->m_alpha, 31);
            EXPECT_FALSE(m->m_sphereCullingEnabled);
            EXPECT_EQ(m->m_sphereCullingParam, kOne);
            EXPECT_FALSE(m->hasAnimation());
        }
    }

    // Reset puts everything back but the constructor flags, and frees model data it does not hold
    // through a handle; attached objects and models (here on the stack) are forgotten, not deleted.
    Model3D onBone(false, false, false);
    dslib::Object object;
    // Flags one and three give 0x0001 | 0x0002 | 0x0200 = 0x0203, the value reset is expected to
    // keep.
    Model3D model(true, false, true);
    model.addModelToBone(2u, &onBone);
    model.addObjectToBone(3u, &object);
    model.m_position = basic_uVector<int>(kOne, 2 * kOne, 3 * kOne);
    model.m_scale.set(2 * kOne, kOne, kOne);
    model.m_rotation.set(0, 90 * kOne, 0);
    model.setOpacity(0);
    model.m_flags |= 0x0040;
    // Model data made with Memory::alloc and held without a handle; reset frees it and nulls the
    // pointer.
    model.m_modelData = dslib::Memory::alloc(64);
    model.updateTransform();
    model.reset();
    EXPECT_EQ(model.m_flags, 0x0203);
    EXPECT_TRUE(model.m_bones.empty());
    EXPECT_TRUE(model.m_modelsOnBones.empty());
    EXPECT_TRUE(model.m_objectsOnBones.empty());
    EXPECT_EQ(model.m_position, dslib::VECTOR_ZERO);
    EXPECT_EQ(model.m_scale, dslib::VECTOR_ONES);
    EXPECT_EQ(model.m_rotation, dslib::VECTOR_ZERO);
    EXPECT_TRUE(same(model.m_transform, Matrix43::IDENTITY));
    EXPECT_EQ(model.m_alpha, 31);
    EXPECT_EQ(model.m_modelData, nullptr);
    EXPECT_EQ(model.m_boneStoreCallback, nullptr);
}

TEST_F(ModelTest, TransformTakesThePositionAndKeepsItsRotationRows) {
    Model3D model(false, false, false);
    model.m_position = basic_uVector<int>(5 * kOne, -7 * kOne, kOne / 2);
    model.m_scale.set(3 * kOne, 3 * kOne, 3 * kOne);
    model.m_rotation.set(45 * kOne, 90 * kOne, 180 * kOne);
    ASSERT_TRUE(model.m_flags & Model3D::FLAG_TRANSFORM_DIRTY);
    // A model starts with the dirty flag set. setupTransform builds the matrix and clears the
    // flag.
    model.setupTransform();
    EXPECT_FALSE(model.m_flags & Model3D::FLAG_TRANSFORM_DIRTY);
    // Expected is the identity with row 3 holding the position (5, -7, 0.5) as translation.
    Matrix43 expected = Matrix43::IDENTITY;
    expected.m[3][0] = 5 * kOne;
    expected.m[3][1] = -7 * kOne;
    expected.m[3][2] = kOne / 2;
    // The SDK's 3x3 scale and rotations are empty here: the rotation rows stay the identity.
    EXPECT_TRUE(same(model.m_transform, expected)) << model.m_transform.toString();

    // setupTransform rebuilds only a dirty transform.
    model.m_position = basic_uVector<int>(0, 0, 0);
    // The flag is clear, so the new position is ignored and the translation stays at 5.
    model.setupTransform();
    EXPECT_EQ(model.m_transform.m[3][0], 5 * kOne);
    model.m_flags |= Model3D::FLAG_TRANSFORM_DIRTY;
    model.setupTransform();
    EXPECT_EQ(model.m_transform.m[3][0], 0);
}

TEST_F(ModelTest, RotationAnglesPickTheirSineTableEntry) {
    struct Case {
        int32_t degrees;  // 20.12
        unsigned index;
    };
    // 4096 steps make a turn, so 90 degrees is 1024 and -90 wraps to 3072. One degree gives 11,
    // minus one degree gives 4084, and a single unit either way gives 0. Whole turns wrap, so 765
    // degrees lands on 512, the same as 45.
    for (const Case& c : {Case{0, 0}, Case{90 * kOne, 1024}, Case{-90 * kOne, 3072}, Case{180 * kOne, 2048},
                          Case{360 * kOne, 0}, Case{450 * kOne, 1024}, Case{1, 0}, Case{kOne, 11},
                          Case{-1, 0}, Case{-kOne, 4084}, Case{720 * kOne + 45 * kOne, 512}}) {
        EXPECT_EQ(dslib::modelSineIndex(c.degrees), c.index) << c.degrees;
    }
    // Entry 1024 of the table, 90 degrees, has a sine of exactly kOne.
    EXPECT_EQ(SinCosTable16[dslib::modelSineIndex(90 * kOne)][0], kOne);
}

TEST_F(ModelTest, BonesRegisterOnceAndTheStoreHookFollowsThem) {
    for (bool optimised : {false, true}) {
        SCOPED_TRACE(optimised);
        Model3D model(false, optimised, false);
        // kNoBone is ignored, so nothing is registered and no hook is set.
        model.registerBoneInMap(Model3D::kNoBone);
        EXPECT_TRUE(model.m_bones.empty());
        EXPECT_EQ(model.m_boneStoreCallback, nullptr);

        // The first bone sets the store hook on a non-optimised model. A model built with the
        // second flag never gets it.
        model.registerBoneInMap(4u);
        EXPECT_EQ(model.m_boneStoreCallback, optimised ? nullptr : &Model3D::storeBoneMtx);
        model.m_bones[4].matrix.m[3][0] = 99;
        model.registerBoneInMap(4u);
        EXPECT_EQ(model.m_bones.size(), 1u);
        EXPECT_EQ(model.m_bones[4].matrix.m[3][0], 99) << "registering again keeps the record";

        // Named bones all have id 0 here, and are registered by the lookups that name them.
        EXPECT_EQ(model.registerBoneInMap("hand"), 0u);
        // A named lookup registers bone 0, which makes two bones with bone 4.
        EXPECT_EQ(model.m_bones.size(), 2u);
        model.unregisterBoneInMap(4u);
        // The hook stays while a bone remains and is cleared when the last one goes.
        EXPECT_EQ(model.m_boneStoreCallback, optimised ? nullptr : &Model3D::storeBoneMtx);
        EXPECT_EQ(model.unregisterBoneInMap("hand"), 0u);
        EXPECT_TRUE(model.m_bones.empty());
        EXPECT_EQ(model.m_boneStoreCallback, nullptr);
        model.unregisterBoneInMap(12u);  // not there: nothing happens
    }
}

TEST_F(ModelTest, BonesWithoutStoredDataGiveIdentitiesAndTheOrigin) {
    Model3D model(false, false, false);
    dslib::Camera3D camera(dslib::Camera3D::MODE_PERSPECTIVE, kScreenBox, false);
    EXPECT_EQ(model.getBoneLocation("head", camera), basic_uVector<int>(0, 0, 0));
    EXPECT_EQ(model.getBoneLocation("neck", 3u), basic_uVector<int>(0, 0, 0));
    EXPECT_EQ(model.m_bones.count(0), 1u) << "a named lookup registers bone 0";
    model.registerBoneInMap(5u);
    // Bone 5 has a matrix but no inverse-camera record, so it is not valid and its locations are
    // the origin. Its world matrix still reads the stored translation.
    model.m_bones[5].matrix.m[3][0] = 8 * kOne;
    for (unsigned id : {0u, 5u, 6u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(model.isBoneDataValid(id));
        EXPECT_TRUE(same(model.getBoneInvCamMatrix(id), Matrix43::IDENTITY));
        EXPECT_EQ(model.getBoneLocation(id), basic_uVector<int>(0, 0, 0));
        EXPECT_EQ(model.getBoneLocation(id, camera), basic_uVector<int>(0, 0, 0));
    }
    // An unregistered bone gives the identity.
    EXPECT_TRUE(same(model.getBoneMatrix(6u), Matrix44::IDENTITY));
    EXPECT_TRUE(same(model.getBoneWorldMatrix(0u), Matrix44::IDENTITY));
    EXPECT_EQ(model.getBoneWorldMatrix(5u).m[3][0], 8 * kOne);
    EXPECT_EQ(model.getBoneName(0u), nullptr);
}

TEST_F(ModelTest, StoredBoneDataCarriesTheBoneBackToTheWorld) {
    // Nothing stores bone data on this platform; a record put in place shows what the lookups make of it.
    dslib::Camera3D camera(dslib::Camera3D::MODE_PERSPECTIVE, kScreenBox, false);
    // The eye is at x 10 looking toward -z, with up along +y.
    camera.positionCamera(basic_uVector<int>(10 * kOne, 0, 0), basic_uVector<int>(10 * kOne, 0, -kOne),
                          basic_uVector<int>(0, kOne, 0));
    Model3D model(false, false, false);
    model.registerBoneInMap(1u);
    Model3D::BoneRecord& bone = model.m_bones[1];
    bone.matrix.m[3][0] = 2 * kOne;
    bone.matrix.m[3][1] = 3 * kOne;
    bone.invCamera = dslib::Flyweight<Model3D::ICMRecord>(Model3D::ICMRecord(&camera));
    // The captured record carries the camera's current revision, and with it in place the bone
    // counts as valid.
    EXPECT_EQ((*bone.invCamera).revision, camera.getRevision());
    EXPECT_TRUE(model.isBoneDataValid(1u));
    // The bone's translation (2, 3, 0) plus the eye's offset of 10 in x gives (12, 3, 0).
    EXPECT_EQ(model.getBoneLocation(1u), basic_uVector<int>(12 * kOne, 3 * kOne, 0)) << "eye 10 to the right";
    EXPECT_EQ(model.getBoneWorldMatrix(1u).m[3][0], 12 * kOne);

    // The record is shared by equal captures and leaves the store with its last user.
    using Store = dslib::Flyweight<Model3D::ICMRecord>;
    const size_t stored = Store::ms_storedHolders.size();
    {
        // A capture equal to the stored one finds that record instead of adding a new one.
        Store again{Model3D::ICMRecord(&camera)};
        EXPECT_EQ(&*again, &*bone.invCamera);
        EXPECT_EQ(Store::ms_storedHolders.size(), stored);
        Store copy = again;
        // release drops this handle's share and leaves the handle empty.
        copy.release();
        EXPECT_FALSE(copy);
    }
    // Unregistering the bone drops the last share, so the record leaves the store.
    model.unregisterBoneInMap(1u);
    EXPECT_EQ(Store::ms_storedHolders.size(), stored - 1);
}

TEST_F(ModelTest, ObjectsAndModelsOnBonesAreRecordedNotOwned) {
    Model3D model(false, false, false);
    dslib::Object first, second;
    Model3D a(false, false, false), b(false, false, false);
    model.addObjectToBone(3u, &first);
    model.addObjectToBone(5u, &first);
    model.addObjectToBone("hand", &second);
    // A null object is ignored.
    model.addObjectToBone(7u, nullptr);
    ASSERT_EQ(model.m_objectsOnBones.size(), 2u);
    EXPECT_EQ(model.m_objectsOnBones[&first], 5u) << "attaching again moves the object";
    EXPECT_EQ(model.m_objectsOnBones[&second], 0u);
    // The named attach registers bone 0. Bones 3 and 5 come from the id attaches, and 3 stays
    // registered after the object moves to 5.
    EXPECT_EQ(model.m_bones.size(), 3u) << "bones 0, 3 and 5";

    model.addModelToBone(2u, &a);
    model.addModelToBone("hand", &b);
    model.addModelToBone(9u, nullptr);
    EXPECT_EQ(model.m_modelsOnBones.size(), 2u);
    // Every name resolves to bone 0, so any name finds the model attached to hand.
    EXPECT_EQ(model.getModelToBone("anything"), &b);
    EXPECT_EQ(model.getConnectedBone(&first), nullptr);
    EXPECT_EQ(model.getConnectedBone(&a), nullptr);

    model.removeObjectFromBone(&first);
    // Removing an object that is already gone does nothing.
    model.removeObjectFromBone(&first);
    model.removeModelFromBone(&b);
    EXPECT_EQ(model.m_objectsOnBones.size(), 1u);
    EXPECT_EQ(model.getModelToBone("anything"), nullptr);
    model.reset();  // the stack models are not deleted
}

TEST_F(ModelTest, OnlyOwnedSubModelsAreDeletedEachOnce) {
    LiveModels live;
    Model3D kept(false, false, false);
    Model3D parent(false, false, false);
    Model3D* owned = live.make();
    Model3D* twice = live.make();
    parent.addModel(owned, true);
    parent.addModel(&kept, false);
    parent.addModel(twice, true);
    parent.addModel(twice, true);
    parent.addModel(nullptr, true);
    parent.addModel(&parent, true);
    // Null and the parent itself are refused, while twice is listed twice: owned, kept, twice,
    // twice.
    EXPECT_EQ(parent.m_subModels.size(), 4u);
    EXPECT_EQ(kept.m_ownedByParent, 0);
    EXPECT_EQ(owned->m_ownedByParent, 1);

    // Removing takes out one occurrence and deletes nothing, so both made models are still alive.
    parent.removeModel(twice);
    EXPECT_EQ(parent.m_subModels, (std::vector<Model3D*>{owned, &kept, twice}));
    parent.removeModel(&parent);
    EXPECT_EQ(live.alive(), 2);
    // Each owned model is deleted once, though twice was listed twice; kept is left alone.
    parent.removeAllModels();
    EXPECT_TRUE(parent.m_subModels.empty());
    EXPECT_EQ(live.alive(), 0);

    // The parent's destruction deletes owned sub-models too.
    {
        Model3D other(false, false, false);
        other.addModel(live.make(), true);
        EXPECT_EQ(live.alive(), 1);
    }
    EXPECT_EQ(live.alive(), 0);
}

TEST_F(ModelTest, OpacityReachesModelsOnBonesAndSubModels) {
    struct Case {
        int opacity;
        int alpha;
    };
    Model3D parent(false, false, false), onBone(false, false, false), sub(false, false, false),
        subOfSub(false, false, false);
    parent.addModelToBone(1u, &onBone);
    parent.addModel(&sub, false);
    sub.addModel(&subOfSub, false);
    // Models attached to each other, or to themselves, are walked once.
    onBone.addModelToBone(0u, &parent);
    // The cycle through parent and the self-attachment must not send setOpacity round for ever.
    sub.addModelToBone(0u, &sub);
    // Alpha is opacity × 31 / 4096, rounded down: 4096 gives 31, 2048 gives 15.5 and so 15, 132
    // gives 0.999 and so 0, and 133 gives 1.006 and so 1.
    for (const Case& c : {Case{4096, 31}, Case{2048, 15}, Case{0, 0}, Case{132, 0}, Case{133, 1}}) {
        SCOPED_TRACE(c.opacity);
        parent.setOpacity(c.opacity);
        for (const Model3D* m : {&parent, &onBone, &sub, &subOfSub}) EXPECT_EQ(m->m_alpha, c.alpha);
    }
}

TEST_F(ModelTest, ViewBoxesComeFromTheBoneMatrices) {
    Model3D model(false, false, false);
    model.m_bounds = basic_uBox<int>(-kOne, -kOne, -kOne, kOne, 2 * kOne, kOne);
    // Filled with ones so the test can see each call overwrite it.
    basic_uBox<int> out(1, 1, 1, 1, 1, 1);
    // Without bone 0 the identity applies, which on this platform flattens any box onto the origin.
    EXPECT_FALSE(model.getViewBoundingBox(out));
    EXPECT_EQ(out.minX, 0);
    EXPECT_EQ(out.maxY, 0);
    EXPECT_FALSE(model.getViewBoneBox(out));

    // Bone 0's translation of x 10 places the bounding box, and bone 4 is given y 20.
    model.registerBoneInMap(0u);
    model.m_bones[0].matrix.m[3][0] = 10 * kOne;
    model.registerBoneInMap(4u);
    model.m_bones[4].matrix.m[3][1] = 20 * kOne;
    // Walked in table order: bone 4 gives (0, 20), bone 0 gives (10, 0), and unregistered bone 7
    // gives the origin.
    const Model3D::BoneBox boxes[] = {{4, basic_uBox<int>()}, {0, basic_uBox<int>()}, {7, basic_uBox<int>()}};
    const Model3D::BoneBoxTable table = {3, boxes};
    model.m_boneBoxes = &table;
    EXPECT_TRUE(model.getViewBoundingBox(out));
    EXPECT_EQ(out.minX, 10 * kOne);
    EXPECT_EQ(out.maxX, 10 * kOne);
    std::vector<int> ys;
    std::vector<int> xs;
    // Each call gives the next box and returns false after the last.
    while (model.getViewBoneBox(out)) {
        xs.push_back(out.minX >> 12);
        ys.push_back(out.minY >> 12);
    }
    EXPECT_EQ(xs, (std::vector<int>{0, 10, 0}));
    EXPECT_EQ(ys, (std::vector<int>{20, 0, 0}));
    EXPECT_FALSE(model.getViewBoneBox(out));
    // A new walk starts with the bounding box.
    model.getViewBoundingBox(out);
    EXPECT_TRUE(model.getViewBoneBox(out));
    EXPECT_EQ(out.minY, 20 * kOne);

    // The cursor is 8 bits wide: a longer table ends after 255 entries instead of walking for ever.
    std::vector<Model3D::BoneBox> many(300, Model3D::BoneBox{4, basic_uBox<int>()});
    const Model3D::BoneBoxTable big = {300, many.data()};
    model.m_boneBoxes = &big;
    model.getViewBoundingBox(out);
    int walked = 0;
    while (model.getViewBoneBox(out) && walked < 1000) ++walked;
    EXPECT_EQ(walked, 255);
}

TEST_F(ModelTest, CullingSettingsAndFigures) {
    Model3D model(false, false, false);
    model.m_sphereBoundsValid = true;
    // Enabling stores the option and parameter and clears m_sphereBoundsValid.
    model.enableSphereCulling(true, 3 * kOne, true);
    EXPECT_TRUE(model.m_sphereCullingEnabled);
    EXPECT_TRUE(model.m_sphereCullingOption);
    EXPECT_EQ(model.m_sphereCullingParam, 3 * kOne);
    EXPECT_FALSE(model.m_sphereBoundsValid);
    // Disabling keeps the option that was stored before.
    model.enableSphereCulling(false);
    EXPECT_FALSE(model.m_sphereCullingEnabled);
    EXPECT_TRUE(model.m_sphereCullingOption);
    basic_uVector<int> centre(1, 2, 3);
    int radius = 7;
    // Without valid bounds, false is returned and the outputs are left as they were.
    EXPECT_FALSE(model.getValidSphereBounds(centre, radius));
    EXPECT_EQ(centre, basic_uVector<int>(1, 2, 3));
    EXPECT_EQ(radius, 7);
    EXPECT_FALSE(model.checkSphereBoundsVisibility());
    model.renderBounds();  // no sphere: draws nothing, needs no screens

    Model3D::ms_culledCount = 4;
    Model3D::ms_culledXCount = 3;
    Model3D::ms_culledYCount = 2;
    Model3D::ms_visibleCount = 1;
    // resetCullingStats zeroes all four counters, as the printout below shows.
    Model3D::resetCullingStats();
    ::testing::internal::CaptureStdout();
    Model3D::outputCullingStats();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "== CULLING STATS ==\n Culled  0 \n       x 0 \n       y 0 \n Visible 0 \n");
}

}  // namespace
