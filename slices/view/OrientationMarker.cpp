/*
 * Draws the volume's three axes as a small overlay in the bottom-left corner of its parent view.
 * setRotation builds a VTK actor's matrix from the pose angles and stores where each axis points
 * in view coordinates. paintEvent projects those directions onto the widget by dropping the view-z
 * part and flipping y for Qt. An event filter on the parent re-anchors the marker after every
 * resize of the view.
 */
#include "slices/view/OrientationMarker.h"

#include "slices/model/SliceOrientation.h"

#include <QEvent>
#include <QPainter>

#include <vtkActor.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <algorithm>
#include <array>

namespace {

constexpr int kSide = 76;
constexpr int kMargin = 6;
const QColor kAxisColors[3] = {QColor(235, 90, 80), QColor(110, 210, 100), QColor(90, 150, 255)};

} // namespace

OrientationMarker::OrientationMarker(QWidget* view) : QWidget(view)
{
    setObjectName(QStringLiteral("orientationMarker"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(kSide, kSide);
    // The filter is installed on the parent, so every later resize of the view moves the marker
    // back to its corner.
    view->installEventFilter(this);
    keepInCorner();
}

OrientationMarker::~OrientationMarker() = default;

void OrientationMarker::setRotation(const double degrees[3])
{
    // A prop turned as the volume is: VTK's own order of the three turns.
    vtkNew<vtkActor> prop;
    // The actor composes the three angles the way VTK props do, so the marker matches a volume
    // posed with the same angles.
    prop->SetOrientation(degrees[0], degrees[1], degrees[2]);
    vtkMatrix4x4* matrix = prop->GetMatrix();
    for (int axis = 0; axis < 3; ++axis)
        for (int row = 0; row < 3; ++row)
            directions_[axis][row] = matrix->GetElement(row, axis);
    update();
}

QPointF OrientationMarker::screenDirection(int axis) const
{
    return QPointF(directions_[axis][0], directions_[axis][1]);
}

void OrientationMarker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // 12 px are left for the label at each arrow's end: with a side of 76, each arrow is 26 px
    // long.
    const double length = width() / 2.0 - 12.0;
    // The farthest axis first, so nearer ones are drawn over it.
    std::array<int, 3> order = {0, 1, 2};
    // Sorting by ascending view z draws the axes farthest from the camera first, because the
    // camera looks along -z.
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return directions_[a][2] < directions_[b][2]; });
    for (int axis : order) {
        const QPointF direction = screenDirection(axis);
        // y is negated because Qt's y grows downward while screenDirection's y grows up.
        const QPointF end = centre + QPointF(direction.x(), -direction.y()) * length;
        painter.setPen(QPen(kAxisColors[axis], 2));
        painter.drawLine(centre, end);
        const QPointF label = centre + QPointF(direction.x(), -direction.y()) * (length + 7.0);
        const QRectF box(label - QPointF(6, 7), QSizeF(12, 14));
        painter.drawText(box, Qt::AlignCenter,
                         QString(QLatin1Char(velmora::slices::directionLetter(axis, true))));
    }
}

bool OrientationMarker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        keepInCorner();
    return QWidget::eventFilter(watched, event);
}

void OrientationMarker::keepInCorner()
{
    // Anchors the marker kMargin pixels from the parent's left and bottom edges.
    move(kMargin, parentWidget()->height() - height() - kMargin);
}
