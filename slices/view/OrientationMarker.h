// A small orientation marker in a corner of the 3D view: the volume's three
// axes as the view shows them, each named at its end by the patient's
// direction it points to (L, P, S in the scanners' order, as the slice views'
// edges are named). It follows the volume's pose: the view turns the volume,
// never the camera, which looks along -z with y up.
//
// A plain child widget over the view, so the pictures the view saves (read
// from its render window) never hold it; the mouse passes through it.
#pragma once

#include <QPointF>
#include <QWidget>

class OrientationMarker : public QWidget {
    Q_OBJECT

public:
    // Stays in the bottom left corner of `view`, its parent.
    explicit OrientationMarker(QWidget* view);
    ~OrientationMarker() override;

    // The volume's orientation in degrees about x, y and z, as the pose has it.
    void setRotation(const double degrees[3]);

    // Where the positive end of a volume axis (0 = x, 1 = y, 2 = z) points
    // on the screen, x to the right and y up (length 1 when it lies in the
    // screen's plane, shorter as it turns towards or away from the viewer).
    QPointF screenDirection(int axis) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepInCorner();

    double directions_[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; // axis -> view x, y, z
};
