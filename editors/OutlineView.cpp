#include "editors/OutlineView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace velmora {

int truncToPixel(double value)
{
    constexpr double limit = 1.0e8;
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -limit, limit));
}

} // namespace velmora

using velmora::truncToPixel;
using velmora::Vector3;

namespace {

// Box edges as pairs of corner numbers.
constexpr int kEdges[12][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
};

// Corner signs per axis, in the order the corners are numbered.
constexpr int kCornerSigns[8][3] = {
    {-1, +1, +1}, {+1, +1, +1}, {+1, -1, +1}, {-1, -1, +1},
    {-1, +1, -1}, {+1, +1, -1}, {+1, -1, -1}, {-1, -1, -1},
};

} // namespace

OutlineView::OutlineView(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
}

double OutlineView::scale() const
{
    const int m = std::max({0, extent_[0], extent_[1], extent_[2]});
    const int side = std::min(width(), height());
    if (m <= 0 || side <= 0)
        return 0.0;
    return side / (2.0 * m);
}

void OutlineView::pairViews(OutlineView* front, OutlineView* upright)
{
    connect(front, &OutlineView::changeFocalPoint, upright, &OutlineView::updateFocalPoint);
    connect(upright, &OutlineView::changeFocalPoint, front, &OutlineView::updateFocalPoint);
}

void OutlineView::setupBox(const int extent[3], const float orientation[3], const QString& view)
{
    std::copy(extent, extent + 3, extent_);
    std::copy(orientation, orientation + 3, orientation_);
    kind_ = view == QLatin1String("front") ? Front : Upright;
    for (int c = 0; c < 8; ++c) {
        const Vector3 corner = {kCornerSigns[c][0] * extent_[0] * 0.5,
                                kCornerSigns[c][1] * extent_[1] * 0.5,
                                kCornerSigns[c][2] * extent_[2] * 0.5};
        corners_[c] = velmora::turnByOrientation(corner, orientation_);
    }
}

void OutlineView::placePixelPoint(const Vector3& p)
{
    const double s = scale();
    const int halfW = width() / 2, halfH = height() / 2;
    pixelPoint_[0] = halfW + truncToPixel(s * p[0]);
    pixelPoint_[1] = halfH - truncToPixel(s * p[1]);
    pixelPoint_[2] = truncToPixel(s * p[2]) + halfH;
}

Vector3 OutlineView::pointFromPixels(const Vector3& fallback) const
{
    const double s = scale();
    if (s <= 0.0)
        return fallback;
    const int halfW = width() / 2, halfH = height() / 2;
    return {(pixelPoint_[0] - halfW) / s, -(pixelPoint_[1] - halfH) / s,
            (pixelPoint_[2] - halfH) / s};
}

void OutlineView::updateFocalPoint(int* pixelPoint)
{
    if (!pixelPoint)
        return;
    pixelPoint_ = pixelPoint;
    // The point now comes from the other view: the first paint must not
    // move it back to where this view started.
    pixelsFixed_ = true;
    update();
}

void OutlineView::paintEvent(QPaintEvent*)
{
    if (!pixelsFixed_) {
        placePixelPoint(centredPoint());
        pixelsFixed_ = true;
    }
    const double s = scale();
    if (s <= 0.0)
        return; // a box without size: the view stays empty
    QPainter painter(this);
    drawBox(painter, s);
    const int v = kind_ == Front ? pixelPoint_[1] : pixelPoint_[2];
    drawMarker(painter, pixelPoint_[0], v, s);
}

void OutlineView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Until the first paint the pixel point only stands for the point it was
    // placed from; keep it doing so while the layout settles the size, so an
    // OK pressed before the view was ever drawn still returns that point.
    if (!pixelsFixed_)
        placePixelPoint(centredPoint());
}

void OutlineView::drawBox(QPainter& painter, double s) const
{
    const int halfW = width() / 2, halfH = height() / 2;
    QPoint projected[8];
    int depth[8];
    for (int c = 0; c < 8; ++c) {
        const Vector3& p = corners_[c];
        const int x = truncToPixel(s * p[0]) + halfW;
        const int yUp = halfH - truncToPixel(s * p[1]);
        const int yDown = truncToPixel(s * p[1]) + halfH;
        const int zDown = truncToPixel(s * p[2]) + halfH;
        projected[c] = QPoint(x, kind_ == Front ? yUp : zDown);
        depth[c] = kind_ == Front ? zDown : yDown;
    }
    // The hidden corner lies farthest from the viewer; of equal depths the
    // lowest-numbered corner is taken.
    const int hidden = static_cast<int>(std::min_element(depth, depth + 8) - depth);

    painter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    for (const auto& edge : kEdges) {
        if (edge[0] == hidden || edge[1] == hidden)
            continue;
        painter.drawLine(projected[edge[0]], projected[edge[1]]);
    }
}

void OutlineView::mousePressEvent(QMouseEvent* event)
{
    if (scale() <= 0.0)
        return; // nothing to click on in an empty view
    pixelPoint_[0] = event->x();
    pixelPoint_[kind_ == Front ? 1 : 2] = event->y();
    // The user placed the point: the first paint must not move it.
    pixelsFixed_ = true;
    update();
    emit changeFocalPoint(pixelPoint_);
}
