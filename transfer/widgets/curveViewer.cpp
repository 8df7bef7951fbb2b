/*
 * Holds the curve points and turns mouse input into edits of them. A press picks a point by hit
 * test; each move then goes through dragTo, which moves that point, moves it only vertically, or
 * merges it into another. A double-click inserts a point in x order. Each edit goes through
 * changed(), which sets the modified flag and repaints, while setPoints replaces the curve without
 * setting it. Pixel and curve positions are converted through toPixel and fromPixel with a fixed
 * margin.
 */
#include "transfer/widgets/curveViewer.h"

#include "transfer/widgets/ViewerPainting.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using velmora::viewerpainting::truncPixel;

namespace {

constexpr int margin = 3;

} // namespace

curveViewer::curveViewer(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    velmora::viewerpainting::setViewerBackground(this);
}

void curveViewer::setPoints(const QVector<CurvePoint>& points)
{
    points_ = points;
    dragging_ = false;
    dragged_ = -1;
    xMovable_ = true;
    update();
}

QPoint curveViewer::toPixel(const CurvePoint& point) const
{
    // With a height of 106 the drawable span is 100 pixels, so y 0.5 lands on row 106 - 50 - 3 =
    // 53, y 0 on row 103 and y 1 on row 3.
    return QPoint(pixelColumn(point.x) + margin,
                  height() - truncPixel(double(point.y) * (height() - 2 * margin)) - margin);
}

CurvePoint curveViewer::fromPixel(const QPoint& pixel) const
{
    // A widget too small for the margins still maps without dividing by zero.
    const float w = float(std::max(width() - 2 * margin, 1));
    const float h = float(std::max(height() - 2 * margin, 1));
    return {float(pixel.x() - margin) / w, float(height() - pixel.y() - margin) / h};
}

int curveViewer::pixelColumn(float x) const
{
    return truncPixel(double(x) * (width() - 2 * margin));
}

int curveViewer::hitTest(const QPoint& pixel, int skip) const
{
    for (int i = 0; i < points_.size(); ++i) {
        if (i == skip)
            continue;
        const QPoint p = toPixel(points_[i]);
        // Strict comparisons within 3 pixels leave offsets of -2..2, the 5 x 5 square, which lies
        // inside the 7 x 7 box that paintEvent draws.
        if (p.x() - 3 < pixel.x() && pixel.x() < p.x() + 3 && p.y() - 3 < pixel.y()
            && pixel.y() < p.y() + 3)
            return i;
    }
    return -1;
}

bool curveViewer::isEndPoint(int index) const
{
    return index == 0 || index == points_.size() - 1;
}

// An inner point stays more than one pixel column away from each neighbour.
bool curveViewer::betweenNeighbours(int index, int mouseX) const
{
    const int column = mouseX - margin;
    // Expects an inner index, since both neighbours are read. With neighbours at columns 40 and
    // 60, the mouse x must be 45 to 61, which is columns 42 to 58.
    return pixelColumn(points_[index - 1].x) + 1 < column
        && column < pixelColumn(points_[index + 1].x) - 1;
}

void curveViewer::changed()
{
    modified_ = true;
    update();
}

void curveViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBehindCurve(painter);
    painter.setPen(QPen(Qt::black, 1));
    for (const CurvePoint& point : points_) {
        const QPoint p = toPixel(point);
        const int l = p.x() - 3, r = p.x() + 3, t = p.y() - 3, b = p.y() + 3;
        painter.drawLine(l, t, r, t);
        painter.drawLine(r, t, r, b);
        painter.drawLine(r, b, l, b);
        painter.drawLine(l, b, l, t);
    }
    for (int i = 0; i + 1 < points_.size(); ++i)
        painter.drawLine(toPixel(points_[i]), toPixel(points_[i + 1]));
}

void curveViewer::mousePressEvent(QMouseEvent* event)
{
    dragging_ = true;
    dragged_ = hitTest(event->pos(), -1);
    // A press away from every point leaves dragged_ at -1, so the following moves do nothing. An
    // end point is held to vertical moves for the whole drag.
    if (dragged_ >= 0 && isEndPoint(dragged_))
        xMovable_ = false;
}

void curveViewer::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
    xMovable_ = true;
}

void curveViewer::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    // A double-click does nothing at the point limit, outside the inner rectangle, or on an
    // existing point.
    if (points_.size() >= maxPoints)
        return;
    if (!(3 < pos.x() && pos.x() < width() - 4 && 4 < pos.y() && pos.y() < height() - 3))
        return;
    if (hitTest(pos, -1) >= 0)
        return;
    insertPoint(fromPixel(pos));
}

void curveViewer::insertPoint(const CurvePoint& point)
{
    // In front of the first point further right; never after the last one.
    const auto next = std::find_if(points_.begin(), points_.end(),
                                   [&](const CurvePoint& p) { return p.x > point.x; });
    if (next == points_.end())
        return;
    points_.insert(next, point);
    changed();
}

void curveViewer::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ && dragged_ >= 0 && dragged_ < points_.size())
        dragTo(event->pos());
}

void curveViewer::dragTo(const QPoint& pixel)
{
    const int i = dragged_;
    CurvePoint target = fromPixel(pixel);
    target.y = std::clamp(target.y, 0.0f, 1.0f);
    if (!isEndPoint(i)) {
        // Returning between the neighbours frees the horizontal move again after it was held back.
        if (betweenNeighbours(i, pixel.x()))
            xMovable_ = true;
        if (hitTest(pixel, i) >= 0) {
            // Dropped onto another point: the two merge into that one. The
            // curve lost a point, so its owner must take it again.
            points_.removeAt(i);
            xMovable_ = false;
            // Setting dragged_ to -1 ends this drag, since the index no longer names the same
            // point.
            dragged_ = -1;
            changed();
            return;
        }
    }
    if (!xMovable_ || isEndPoint(i)) {
        points_[i].y = target.y;
        changed();
    } else if (betweenNeighbours(i, pixel.x())) {
        points_[i] = target;
        changed();
    } else {
        // Held back at the neighbour: only vertical moves until the mouse
        // comes back between the neighbours.
        xMovable_ = false;
    }
}
