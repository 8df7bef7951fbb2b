// Outline view of the focus region editor: the centre as a small red cross
// and the focus sphere as a red circle around it.
//
// The focus centre belongs to the volume's own frame and turns with it, so
// the view holds it turned by the orientation and turns it back when asked;
// the camera focal point is a world position and is shown as it is.
#pragma once

#include "editors/OutlineView.h"

class focusContextWidget : public OutlineView {
    Q_OBJECT

public:
    explicit focusContextWidget(QWidget* parent = nullptr, const char* name = nullptr);

    // Extent E, orientation (degrees), the centred camera focal point, the
    // centred focus centre (volume frame) and the radius (truncated to a
    // whole number); view "front" or "upright".
    void setup(const int extent[3], const float orientation[3], const float cameraPoint[3],
               const float focusPoint[3], float radius, const QString& view);

    // The centred focus centre in the volume's frame.
    velmora::Vector3 getPoint() const;
    int radius() const { return radius_; }

public slots:
    // v from 0 to 1000 spans radii 0 to half the x extent.
    void setRadius(int v);
    // Moves the centre onto the camera focal point.
    void setCameraFocalPoint();

protected:
    velmora::Vector3 centredPoint() const override { return point_; }
    void drawMarker(QPainter& painter, int x, int v, double scale) override;

private:
    velmora::Vector3 point_ = {0, 0, 0}; // view frame
    velmora::Vector3 cameraPoint_ = {0, 0, 0}; // world, unturned
    int radius_ = 0;
};
