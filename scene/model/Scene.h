// Everything a picture follows from: the volume, its classification (the
// transfer functions, the gradient opacity curve, the context opacity curve)
// and the settings of the pose and the methods. Whoever changes a setting
// changes the scene; whoever renders reads it.
#pragma once

#include "scene/records/CameraParameters.h"
#include "scene/records/CutAway.h"
#include "scene/records/MethodSettings.h"
#include "scene/records/Pose.h"
#include "transfer/model/CurvePoint.h"
#include "transfer/model/TransferFunctionList.h"

#include <QString>
#include <QVector>

#include <optional>

struct Scene {
    QString volumePath;
    // Voxels per axis and voxel spacing as the volume was opened (a raw file
    // without dimensions in its name got them from the user).
    int dimensions[3] = {0, 0, 0};
    float spacing[3] = {1.0f, 1.0f, 1.0f};

    TransferFunctionList transferFunctions;
    // Curve points in 0..1 on both axes (transfer/model/CurveRules).
    QVector<CurvePoint> gradientCurve;
    QVector<CurvePoint> contextCurve;

    Pose pose;
    MethodSettings methods;
    // The crop box, the clip planes and the projection (all of the volume,
    // composite, by default).
    CutAway cutAway;

    // The view the picture was made in: its size in pixels and, once the
    // volume has been framed, the camera (none: frame the volume anew).
    int viewSize[2] = {512, 512};
    std::optional<CameraParameters> camera;
};
