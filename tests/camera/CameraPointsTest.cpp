// Camera points that follow a 3D model: its position, a bone, a bone with an offset turned by the
// model or kept in world axes, an offset through the model's transform, and the centre of its box;
// registered with the rig, they place the screen cameras.
#include "CameraTestSupport.h"

#include "dslib/camera/CameraPoints.h"
#include "dslib/model/Flyweight.h"
#include "dslib/model/Model3D.h"

namespace {

using namespace camera_test;
using dslib::Model3D;

// A model whose transform turns a quarter turn about y (x goes to -z) and stands at `position`; the
// transform is up to date.
class CameraPointsTest : public RigTest {
protected:
    CameraPointsTest() {
        model.m_position = at(10, 0, 0);
        model.m_transform.m[0][0] = 0;
        model.m_transform.m[0][2] = -kOne;
        model.m_transform.m[2][0] = kOne;
        model.m_transform.m[2][2] = 0;
        model.m_transform.m[3][0] = model.m_position.x;
        model.m_flags = uint16_t(model.m_flags & ~Model3D::FLAG_TRANSFORM_DIRTY);
    }

    // A bone with valid data at a world location (its view-space matrix through an identity camera).
    void placeBone(unsigned int bone, const basic_uVector<int>& location) {
        model.registerBoneInMap(bone);
        Model3D::BoneRecord& record = model.m_bones[bone];
        record.matrix.m[3][0] = location.x;
        record.matrix.m[3][1] = location.y;
        record.matrix.m[3][2] = location.z;
        record.invCamera = dslib::Flyweight<Model3D::ICMRecord>(Model3D::ICMRecord(nullptr));
    }

    template <class T, class... Args>
    boost::shared_ptr<T> make(Args&&... args) {
        const boost::shared_ptr<T> p = CameraManager::createPoint<T>(std::forward<Args>(args)...).lock();
        EXPECT_TRUE(p);
        return p;
    }

    Model3D model{false, false, false};
};

TEST_F(CameraPointsTest, EachPointFollowsItsPartOfTheModel) {
    placeBone(4, at(11, 3, 0));
    const auto P = CameraPointType::POSITION;
    const auto position = make<dslib::Model3DCameraPoint>(&model, P);
    const auto bone = make<dslib::BoneCameraPoint>(&model, 4u, 7u, P);
    const auto missing = make<dslib::BoneCameraPoint>(&model, 30u, 0u, P);
    const auto turned = make<dslib::BoneOffsetCameraPoint>(&model, 4u, 0u, at(2, 1, 0), P);
    const auto relative = make<dslib::BoneRelativeOffsetCameraPoint>(&model, 4u, 0u, at(2, 1, 0), P);
    const auto missingRelative = make<dslib::BoneRelativeOffsetCameraPoint>(&model, 30u, 0u, at(0, 2, 0), P);
    const auto offset = make<dslib::Model3DOffsetCameraPoint>(&model, at(2, 1, 0), P);
    model.m_bounds = dslib::basic_uBox<int>(at(-1, 0, -1), at(1, 2, 1));
    const auto centre = make<dslib::ModelBBoxCenterCameraPoint>(&model, P);
    EXPECT_EQ(bone->secondIndex, 7u);

    struct Case {
        const char* name;
        const BaseCameraPoint* point;
        basic_uVector<int> expected;
    };
    const Case cases[] = {
        {"model", position.get(), at(10, 0, 0)},
        {"bone", bone.get(), at(11, 3, 0)},
        {"bone without data", missing.get(), at(0, 0, 0)},
        // The offset turned by the model's 3x3 part: (2, 1, 0) becomes (0, 1, -2).
        {"bone offset", turned.get(), at(11, 4, -2)},
        {"bone offset in world axes", relative.get(), at(13, 4, 0)},
        {"offset without bone data", missingRelative.get(), at(0, 2, 0)},
        {"model offset", offset.get(), at(10, 1, -2)},
        {"box centre", centre.get(), at(10, 1, 0)},
    };
    for (int frameNo = 0; frameNo < 2; ++frameNo) {
        frame();
        for (const Case& c : cases) {
            EXPECT_EQ(c.point->vector, c.expected) << c.name;
            EXPECT_EQ(c.point->camera, CameraType::BOTH) << c.name;
        }
    }
    EXPECT_EQ(manager.points.size(), 8u) << "every point stays registered";
}

TEST_F(CameraPointsTest, StaleTransformIsRebuiltOnlyByTheOffsetPoints) {
    const auto P = CameraPointType::POSITION;
    const auto position = make<dslib::Model3DCameraPoint>(&model, P);
    // Moved without rebuilding: the plain model point reads the position as it stands and leaves
    // the transform stale.
    model.m_position = at(20, 0, 0);
    model.m_flags |= Model3D::FLAG_TRANSFORM_DIRTY;
    frame();
    EXPECT_EQ(position->vector, at(20, 0, 0));
    EXPECT_NE(model.m_flags & Model3D::FLAG_TRANSFORM_DIRTY, 0);
    EXPECT_EQ(model.m_transform.m[3][0], raw(10));

    // The offset point rebuilds it first: the translation follows the position.
    const auto offset = make<dslib::Model3DOffsetCameraPoint>(&model, at(0, 0, 0), P);
    frame();
    EXPECT_EQ(model.m_flags & Model3D::FLAG_TRANSFORM_DIRTY, 0);
    EXPECT_EQ(offset->vector, at(20, 0, 0));

    // A new offset counts from the next frame on.
    offset->setOffset(at(0, 5, 0));
    EXPECT_EQ(offset->vector, at(20, 0, 0));
    frame();
    EXPECT_EQ(offset->vector, at(20, 5, 0));

    // A point without a model gives the origin.
    const auto lost = make<dslib::BoneOffsetCameraPoint>(nullptr, 1u, 0u, at(1, 1, 1), P);
    frame();
    EXPECT_EQ(lost->vector, at(0, 0, 0));
}

TEST_F(CameraPointsTest, PointsPlaceTheCamerasTheyCountFor) {
    placeBone(2, at(0, 4, 0));
    model.m_position = at(4, 0, 0);
    const auto eye = make<dslib::Model3DCameraPoint>(&model, CameraPointType::POSITION);
    const auto lookAt = make<dslib::BoneCameraPoint>(&model, 2u, 0u, CameraPointType::TARGET);
    manager.setCameraUnchanging(sat(0, 0, 0), sat(0, 0, 9), sat(0, 1, 0), CameraType::BOTTOM);
    frame();
    EXPECT_EQ(top().getEye(), at(4, 0, 0));
    EXPECT_EQ(top().getLookAt(), at(0, 4, 0));
    EXPECT_EQ(bottom().getEye(), at(2, 0, 0));
    EXPECT_EQ(bottom().getLookAt(), at(0, 2, 4.5));

    // From the next blend on the model's eye counts for the top camera only.
    eye->setCamera(CameraType::TOP);
    model.m_position = at(6, 0, 0);
    frame();
    EXPECT_EQ(top().getEye(), at(6, 0, 0));
    EXPECT_EQ(bottom().getEye(), at(0, 0, 0));
}

}  // namespace
