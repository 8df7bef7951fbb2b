/*
 * Stores a centred point without turning it, places its pixel position in the box the base class
 * lays out, and draws it as a red cross; getPoint maps the pixel position back.
 */
#include "editors/focalWidget.h"

#include <QPainter>
#include <QPen>

focalWidget::focalWidget(QWidget* parent, const char* name) : OutlineView(parent, name) { }

void focalWidget::setup(const int extent[3], const float orientation[3], const double point[3],
                        const QString& view)
{
    setupBox(extent, orientation, view);
    point_ = {point[0], point[1], point[2]};
    placePixelPoint(point_);
    update();
}

velmora::Vector3 focalWidget::getPoint() const
{
    return pointFromPixels(point_);
}

void focalWidget::drawMarker(QPainter& painter, int x, int v, double)
{
    painter.setPen(QPen(QColor("red"), 2, Qt::SolidLine));
    // The arms are a fixed 20 pixels whatever the scale.
    painter.drawLine(x - 10, v, x + 10, v);
    painter.drawLine(x, v - 10, x, v + 10);
}
