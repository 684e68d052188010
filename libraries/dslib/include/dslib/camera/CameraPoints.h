// Camera points that follow a 3D model: its position, one of its bones, a bone with an offset, an
// offset in the model's frame, or the centre of its bounding box. The model is not owned and must
// outlive the point; a point without a model gives (0, 0, 0).
#pragma once

#include "dslib/camera/CameraBase.h"

#include <cstdint>

namespace dslib {

class Model3D;

class Model3DCameraPoint : public BaseCameraPoint {
public:
    Model3DCameraPoint(Model3D* followed, CameraPointType::Type pointType);
    // The model's position as it stands; its transform is not brought up to date.
    int update() override;

    Model3D* model;
};

class BoneCameraPoint : public Model3DCameraPoint {
public:
    BoneCameraPoint(Model3D* followed, unsigned int boneIndex, unsigned int second, CameraPointType::Type pointType);
    // The bone's location while the model holds valid data for it, else (0, 0, 0).
    int update() override;

    uint32_t bone;
    // Kept for callers; nothing reads it.
    uint32_t secondIndex;
};

// The offset turns with the model: it goes through the 3x3 part of the model's transform.
class BoneOffsetCameraPoint : public BoneCameraPoint {
public:
    BoneOffsetCameraPoint(Model3D* followed, unsigned int boneIndex, unsigned int second,
                          basic_uVector<int> boneOffset, CameraPointType::Type pointType);
    int update() override;
    void setOffset(basic_uVector<int> value) { offset = value; }

    basic_uVector<int> offset;
};

// The offset stays in world axes whatever the model's transform.
class BoneRelativeOffsetCameraPoint : public BoneCameraPoint {
public:
    BoneRelativeOffsetCameraPoint(Model3D* followed, unsigned int boneIndex, unsigned int second,
                                  basic_uVector<int> boneOffset, CameraPointType::Type pointType);
    int update() override;
    void setOffset(basic_uVector<int> value) { offset = value; }

    basic_uVector<int> offset;
};

// The offset carried into the world by the model's full transform.
class Model3DOffsetCameraPoint : public Model3DCameraPoint {
public:
    Model3DOffsetCameraPoint(Model3D* followed, basic_uVector<int> modelOffset, CameraPointType::Type pointType);
    int update() override;
    void setOffset(basic_uVector<int> value) { offset = value; }

    basic_uVector<int> offset;
};

// The world centre of the model's box; the box is neither rotated nor scaled.
class ModelBBoxCenterCameraPoint : public BaseCameraPoint {
public:
    ModelBBoxCenterCameraPoint(Model3D* followed, CameraPointType::Type pointType);
    int update() override;

    Model3D* model;
};

}  // namespace dslib
