/*
 * Keeps the focus centre turned into the view frame and the camera focal point unturned. setup
 * turns the given centre, and getPoint turns the pixel point back into the volume's frame. The
 * slots change the radius or jump to the camera point, then repaint.
 */
#include "editors/focusContextWidget.h"

#include <QPainter>
#include <QPen>

using velmora::truncToPixel;

focusContextWidget::focusContextWidget(QWidget* parent, const char* name)
    : OutlineView(parent, name)
{ }

void focusContextWidget::setup(const int extent[3], const float orientation[3],
                               const float cameraPoint[3], const float focusPoint[3], float radius,
                               const QString& view)
{
    setupBox(extent, orientation, view);
    cameraPoint_ = {cameraPoint[0], cameraPoint[1], cameraPoint[2]};
    radius_ = truncToPixel(radius);
    point_ = velmora::turnByOrientation({focusPoint[0], focusPoint[1], focusPoint[2]},
                                        this->orientation());
    placePixelPoint(point_);
    update();
}

velmora::Vector3 focusContextWidget::getPoint() const
{
    return velmora::turnBackByOrientation(pointFromPixels(point_), orientation());
}

void focusContextWidget::setRadius(int v)
{
    // Example: an x extent of 200 and a slider value of 500 give 200 × 0.5 × 0.5 = 50.
    radius_ = truncToPixel(extent()[0] * 0.5 * v * 0.001);
    update();
}

void focusContextWidget::setCameraFocalPoint()
{
    // Taken unturned, so getPoint later turns the camera's world position back into the volume's
    // frame.
    point_ = cameraPoint_;
    placePixelPoint(point_);
    update();
}

void focusContextWidget::drawMarker(QPainter& painter, int x, int v, double scale)
{
    painter.setPen(QPen(QColor("red"), 1, Qt::SolidLine));
    painter.drawLine(x - 2, v, x + 2, v);
    painter.drawLine(x, v - 2, x, v + 2);
    // Example: radius 50 at scale 2 draws a circle of radius 100 pixels around the cross.
    const double r = radius_ * scale;
    painter.drawEllipse(truncToPixel(x - r), truncToPixel(v - r), truncToPixel(2 * r),
                        truncToPixel(2 * r));
}
