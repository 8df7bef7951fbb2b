// An outline view of the volume box on which the user places a point.
//
// The focal point and focus region editors show two of these side by side:
// the front view (x to the right, y upwards) and the upright view (x to the
// right, z downwards). Each draws the box turned by the volume orientation,
// with the three edges of the hidden corner left out, and a marker at the
// point. A click moves the point in the two axes the view shows; the view
// then hands its pixel point to the other view, which takes that very array,
// so from the first click on both views edit one shared pixel point:
// index 0 is the horizontal pixel in both views, index 1 the vertical pixel
// in the front view, index 2 the vertical pixel in the upright view.
#pragma once

#include "editors/VolumeTurn.h"

#include <QString>
#include <QWidget>

class QPainter;

class OutlineView : public QWidget {
    Q_OBJECT

public:
    // 0 for the front view, 1 for the upright view.
    enum Kind { Front = 0, Upright = 1 };

    explicit OutlineView(QWidget* parent = nullptr, const char* name = nullptr);

    Kind kind() const { return kind_; }
    // The pixel point the view currently edits (possibly the other view's).
    const int* pixelPoint() const { return pixelPoint_; }
    // Pixels per extent unit at the view's current size, or 0 when the box
    // or the view has no size (nothing is drawn then and clicks are ignored).
    double scale() const;

    // Connects the two views of an editor so that a click in either hands
    // its pixel point to the other.
    static void pairViews(OutlineView* front, OutlineView* upright);

signals:
    // Emitted after every click with the array the view edits.
    void changeFocalPoint(int* pixelPoint);

public slots:
    // Takes the given array as the view's pixel point (shares it, no copy).
    void updateFocalPoint(int* pixelPoint);

protected:
    // Copies extent and orientation, chooses the kind from the view name
    // ("front", anything else is upright) and turns the box corners.
    void setupBox(const int extent[3], const float orientation[3], const QString& view);

    const int* extent() const { return extent_; }
    const float* orientation() const { return orientation_; }

    // Moves the pixel point onto the centred point p at the current scale.
    void placePixelPoint(const velmora::Vector3& p);
    // The centred point the pixel point stands for; `fallback` when the view
    // has no scale, so an empty view keeps the value it was given.
    velmora::Vector3 pointFromPixels(const velmora::Vector3& fallback) const;

    // The pixel point is placed from the point the view holds; called at the
    // first paint, when the view has its final size.
    virtual velmora::Vector3 centredPoint() const = 0;
    // Draws the marker around (x, v) with the given scale.
    virtual void drawMarker(QPainter& painter, int x, int v, double scale) = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void drawBox(QPainter& painter, double scale) const;

    int extent_[3] = {0, 0, 0};
    float orientation_[3] = {0, 0, 0};
    int ownPixelPoint_[3] = {0, 0, 0};
    int* pixelPoint_ = ownPixelPoint_;
    bool pixelsFixed_ = false;
    Kind kind_ = Front;
    velmora::Vector3 corners_[8] = {};
};

namespace velmora {

// Conversion to int toward zero, kept inside a range in which pixel sums
// cannot overflow; NaN gives 0. Points far outside the box (a camera focal
// point may be anywhere) then simply land far outside the view.
int truncToPixel(double value);

} // namespace velmora
