// Outline view of the focal point editor: a red cross at a world point.
#pragma once

#include "editors/OutlineView.h"

class focalWidget : public OutlineView {
    Q_OBJECT

public:
    explicit focalWidget(QWidget* parent = nullptr, const char* name = nullptr);

    // Copies the extent E, the orientation (degrees) and the centred point
    // (the box spans -E/2 to E/2); view "front" or "upright". The point is a
    // world position and is not turned, only the box is.
    void setup(const int extent[3], const float orientation[3], const double point[3],
               const QString& view);

    // The centred point the current pixel point stands for.
    velmora::Vector3 getPoint() const;

protected:
    velmora::Vector3 centredPoint() const override { return point_; }
    void drawMarker(QPainter& painter, int x, int v, double scale) override;

private:
    velmora::Vector3 point_ = {0, 0, 0};
};
