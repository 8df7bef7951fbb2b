/*
 * A widget that shows one orientation's slice of the volume. setVolume keeps only a sliceable
 * volume and builds its SliceGeometry. setSettings stores the settings and cuts a new picture
 * through sliceImage only when the slice index, window or level differ from cutWith_, turning
 * VTK's bottom-first rows into QImage's top-first ones. paintEvent fits the picture into the
 * widget and draws the crosshair, edge letters and texts over it. The mouse and wheel handlers
 * only emit signals carrying sample indices, notches or pixel deltas; the owner sends the
 * resulting settings back.
 */
#include "slices/view/SliceView.h"

#include "slices/model/Crosshair.h"
#include "slices/model/SliceImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <vtkImageData.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace slices = velmora::slices;

namespace {

// One notch of a common mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;
// An alpha of 170 lets the picture show through the crosshair.
const QColor kCrosshairColor(80, 200, 255, 170);
const QColor kTextColor(255, 220, 90);

// The picture rows top first, as QImage keeps them (VTK keeps the bottom first).
QImage toQImage(vtkImageData* picture)
{
    int size[3];
    picture->GetDimensions(size);
    QImage image(size[0], size[1], QImage::Format_Grayscale8);
    const auto* pixels = static_cast<const unsigned char*>(picture->GetScalarPointer());
    // VTK row r goes to scanline height-1-r; with a height of 100, row 0 becomes scanline 99.
    for (int row = 0; row < size[1]; ++row)
        std::memcpy(image.scanLine(size[1] - 1 - row), pixels + std::size_t(row) * size[0],
                    std::size_t(size[0]));
    return image;
}

bool samePicture(const SliceSettings& a, const SliceSettings& b, SliceOrientation orientation)
{
    // Only this orientation's slice index, the window and the level change the picture; crosshair
    // moves along the other axes or layout changes do not.
    return slices::sliceIndex(a, orientation) == slices::sliceIndex(b, orientation)
        && a.window == b.window && a.level == b.level;
}

} // namespace

SliceView::SliceView(SliceOrientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation)
{
    setObjectName(slices::nameOf(orientation) + QStringLiteral("Slice"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::WheelFocus);
    setMouseTracking(false);
}

SliceView::~SliceView() = default;

void SliceView::setVolume(vtkImageData* volume)
{
    volume_ = slices::isSliceable(volume) ? volume : nullptr;
    // cutWith_ is cleared so the next setSettings always cuts, even when its settings equal those
    // the previous volume was cut with.
    geometry_.reset();
    cutWith_.reset();
    picture_ = QImage();
    if (volume_) {
        int dimensions[3];
        volume_->GetDimensions(dimensions);
        geometry_.emplace(dimensions, volume_->GetSpacing(), orientation_);
    }
    update();
}

void SliceView::setSettings(const SliceSettings& settings)
{
    settings_ = settings;
    // Cuts on the first call after a volume change, or when the picture-relevant fields differ.
    if (!cutWith_ || !samePicture(*cutWith_, settings_, orientation_))
        cutPicture();
    update();
}

void SliceView::cutPicture()
{
    if (!volume_)
        return;
    const vtkSmartPointer<vtkImageData> picture =
        slices::sliceImage(volume_, orientation_, sliceIndex(),
                           slices::GreyMapping(settings_.window, settings_.level));
    // sliceImage returns null for an index outside the volume; the picture is then null and
    // paintEvent draws only the texts.
    picture_ = picture ? toQImage(picture) : QImage();
    cutWith_ = settings_;
}

int SliceView::sliceIndex() const
{
    return geometry_ ? slices::sliceIndex(settings_, orientation_) : -1;
}

QString SliceView::caption() const
{
    if (!geometry_)
        return slices::captionOf(orientation_);
    const int index = sliceIndex();
    // The position is counted from the first slice as index times spacing along the normal: index
    // 45 at 1.5 mm spacing gives 67.5 mm.
    const double millimetres = index * volume_->GetSpacing()[geometry_->axes().normal];
    return QStringLiteral("%1 %2 (0-%3)  %4 mm")
        .arg(slices::captionOf(orientation_))
        .arg(index)
        .arg(geometry_->sliceCount() - 1)
        .arg(millimetres, 0, 'f', 1);
}

QRectF SliceView::pictureRect() const
{
    if (picture_.isNull())
        return QRectF();
    // The smaller ratio makes the whole picture fit, centred, with black bars on the other side.
    // Example: a 240x200 widget and a 128x64 picture give min(1.875, 3.125) = 1.875, so the
    // picture is drawn at 240x120 from y 40.
    const double scale =
        std::min(double(width()) / picture_.width(), double(height()) / picture_.height());
    const QSizeF size(picture_.width() * scale, picture_.height() * scale);
    return QRectF(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
}

QSize SliceView::sizeHint() const
{
    return QSize(240, 200);
}

QSize SliceView::minimumSizeHint() const
{
    return QSize(120, 90);
}

void SliceView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRectF target = pictureRect();
    if (!target.isEmpty()) {
        // Nearest neighbour: every sample stays a sharp block when enlarged.
        painter.drawImage(target, picture_);
        paintCrosshair(painter, target);
        paintEdgeLabels(painter, target);
    }
    paintTexts(painter);
}

void SliceView::paintCrosshair(QPainter& painter, const QRectF& target) const
{
    const SliceAxes& axes = geometry_->axes();
    const double scale = target.width() / picture_.width();
    // The crosshair's sample on this view's horizontal axis becomes a picture column. The vertical
    // one becomes a row measured up from the bottom, because picture row 0 is the bottom row in
    // the geometry.
    const double x =
        target.left() + geometry_->columnOfSample(settings_.crosshair[axes.horizontal]) * scale;
    const double y =
        target.bottom() - geometry_->rowOfSample(settings_.crosshair[axes.vertical]) * scale;
    painter.setPen(QPen(kCrosshairColor, 1));
    painter.drawLine(QPointF(target.left(), y), QPointF(target.right(), y));
    painter.drawLine(QPointF(x, target.top()), QPointF(x, target.bottom()));
}

void SliceView::paintEdgeLabels(QPainter& painter, const QRectF& target) const
{
    const EdgeLabels labels = slices::edgeLabelsOf(orientation_);
    // Inside the picture's edges, or the widget's where the picture fills it.
    const QRectF area = target.intersected(QRectF(rect())).adjusted(3, 16, -3, -16);
    painter.setPen(kTextColor);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, QString(QLatin1Char(labels.left)));
    painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, QString(QLatin1Char(labels.right)));
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop, QString(QLatin1Char(labels.top)));
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignBottom, QString(QLatin1Char(labels.bottom)));
}

void SliceView::paintTexts(QPainter& painter) const
{
    painter.setPen(kTextColor);
    const QRect area = rect().adjusted(4, 2, -4, -2);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, caption());
    // The window and level are written only while a volume is shown.
    if (geometry_)
        painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom,
                         QStringLiteral("W %1  L %2")
                             .arg(settings_.window, 0, 'f', 0)
                             .arg(settings_.level, 0, 'f', 0));
}

void SliceView::pick(const QPoint& point)
{
    const QRectF target = pictureRect();
    if (target.isEmpty())
        return;
    const double scale = target.width() / picture_.width();
    // floor keeps points left of or above the picture negative instead of rounding them to 0.
    // SliceViews clamps the picked crosshair to the volume.
    const int column = int(std::floor((point.x() - target.left()) / scale));
    const int rowFromTop = int(std::floor((point.y() - target.top()) / scale));
    // The row is flipped because picture_ is top-first while the geometry counts rows from the
    // bottom: with a height of 64, the top row maps to row 63.
    emit crosshairPicked(orientation_, geometry_->sampleColumn(column),
                         geometry_->sampleRow(picture_.height() - 1 - rowFromTop));
}

void SliceView::mousePressEvent(QMouseEvent* event)
{
    // The press point is recorded for every button, so a right drag measures its first move from
    // the press.
    lastDrag_ = event->pos();
    if (event->button() == Qt::LeftButton)
        pick(event->pos());
}

void SliceView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        pick(event->pos());
    } else if (event->buttons() & Qt::RightButton) {
        // The delta is taken since the last report and the point is then reset, so the reported
        // deltas add up to the whole drag.
        const QPoint moved = event->pos() - lastDrag_;
        lastDrag_ = event->pos();
        if (!moved.isNull())
            emit windowLevelDragged(moved.x(), moved.y());
    }
}

void SliceView::mouseReleaseEvent(QMouseEvent* event)
{
    // Reports the remaining movement when the release point differs from the last reported one.
    if (event->button() == Qt::RightButton && event->pos() != lastDrag_)
        emit windowLevelDragged(event->pos().x() - lastDrag_.x(), event->pos().y() - lastDrag_.y());
}

void SliceView::wheelEvent(QWheelEvent* event)
{
    // Fine-grained wheels send less than 120 per event, so partial turns accumulate. Example:
    // three events of 40 make one step and leave 0. Because integer division truncates toward
    // zero, -50 makes no step and stays as the remainder.
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / kWheelNotch;
    wheelRemainder_ -= steps * kWheelNotch;
    // The whole notches are used up even without a volume, so they are not replayed once one
    // arrives.
    if (steps != 0 && geometry_)
        emit sliceStepped(orientation_, steps);
    event->accept();
}
