/*
 * Camera points that, on each update(), recompute a target vector from a followed Model3D. The
 * vector is the model's position, a bone's location, that location plus an offset (either turned
 * by the model's transform or added as it stands), the model origin moved by a transformed offset,
 * or the centre of its bounding box. A null model, or a bone whose data is not valid, gives the
 * zero vector, and every update returns 1.
 */
#include "dslib/camera/CameraPoints.h"

#include "dslib/model/Model3D.h"
#include "sdk/mtx.h"

namespace dslib {

namespace {

// The offset through the model's transform, brought up to date first.
basic_uVector<int> throughTransform(Model3D& model, const basic_uVector<int>& offset) {
    // Refreshed first, since a matrix left dirty would place the point by the model's earlier
    // pose.
    if ((model.m_flags & Model3D::FLAG_TRANSFORM_DIRTY) != 0) model.updateTransform();
    basic_uVector<int> world;
    MTX_MultVec43(&offset, &model.m_transform, &world);
    return world;
}

}  // namespace

Model3DCameraPoint::Model3DCameraPoint(Model3D* followed, CameraPointType::Type pointType)
    : BaseCameraPoint(pointType, CameraType::BOTH), model(followed) {}

int Model3DCameraPoint::update() {
    // Rewritten on every update, so the point tracks the model without keeping state of its own.
    vector = model != nullptr ? model->m_position : basic_uVector<int>();
    return 1;
}

BoneCameraPoint::BoneCameraPoint(Model3D* followed, unsigned int boneIndex, unsigned int second,
                                 CameraPointType::Type pointType)
    : Model3DCameraPoint(followed, pointType), bone(boneIndex), secondIndex(second) {}

int BoneCameraPoint::update() {
    vector = model != nullptr && model->isBoneDataValid(bone) ? model->getBoneLocation(bone) : basic_uVector<int>();
    return 1;
}

BoneOffsetCameraPoint::BoneOffsetCameraPoint(Model3D* followed, unsigned int boneIndex, unsigned int second,
                                             basic_uVector<int> boneOffset, CameraPointType::Type pointType)
    : BoneCameraPoint(followed, boneIndex, second, pointType), offset(boneOffset) {}

int BoneOffsetCameraPoint::update() {
    // Fills vector with the bone location, or zero; with a null model it stays zero because the
    // offset below is skipped.
    BoneCameraPoint::update();
    // The translation row equals the position, so taking it off leaves the turned offset.
    if (model != nullptr) vector += throughTransform(*model, offset) - model->m_position;
    return 1;
}

BoneRelativeOffsetCameraPoint::BoneRelativeOffsetCameraPoint(Model3D* followed, unsigned int boneIndex,
                                                             unsigned int second, basic_uVector<int> boneOffset,
                                                             CameraPointType::Type pointType)
    : BoneCameraPoint(followed, boneIndex, second, pointType), offset(boneOffset) {}

int BoneRelativeOffsetCameraPoint::update() {
    BoneCameraPoint::update();
    // Added in world axes as it stands, so unlike BoneOffsetCameraPoint it does not turn with the
    // model.
    if (model != nullptr) vector += offset;
    return 1;
}

Model3DOffsetCameraPoint::Model3DOffsetCameraPoint(Model3D* followed, basic_uVector<int> modelOffset,
                                                   CameraPointType::Type pointType)
    : Model3DCameraPoint(followed, pointType), offset(modelOffset) {}

int Model3DOffsetCameraPoint::update() {
    vector = model != nullptr ? throughTransform(*model, offset) : basic_uVector<int>();
    return 1;
}

ModelBBoxCenterCameraPoint::ModelBBoxCenterCameraPoint(Model3D* followed, CameraPointType::Type pointType)
    : BaseCameraPoint(pointType, CameraType::BOTH), model(followed) {}

int ModelBBoxCenterCameraPoint::update() {
    if (model == nullptr) {
        vector = basic_uVector<int>();
        return 1;
    }
    // Summed in 32 bits (wrapping) and halved arithmetically.
    const auto centre = [](int position, int lo, int hi) {
        // Computes position plus the middle of the box: position 10, min -3 and max 6 give (20 - 3
        // + 6) >> 1 = 11, which is 10 + 1.5 rounded down.
        return static_cast<int>(2u * static_cast<uint32_t>(position) + static_cast<uint32_t>(lo) +
                                static_cast<uint32_t>(hi)) >> 1;
    };
    const basic_uVector<int>& p = model->m_position;
    const basic_uBox<int>& box = model->m_bounds;
    vector.set(centre(p.x, box.minX, box.maxX), centre(p.y, box.minY, box.maxY), centre(p.z, box.minZ, box.maxZ));
    return 1;
}

}  // namespace dslib
