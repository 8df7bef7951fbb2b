// One slice view: the slice through the crosshair across its orientation,
// fitted into the widget at its true proportions, with the crosshair, the
// slice's number and position in mm, the window and level and the
// anatomical direction at each edge written on it.
//
// The view holds no settings of its own: it draws the SliceSettings it is
// given and reports what the mouse asks for, so three views stay linked
// through their owner (SliceViews). The wheel asks for the next or previous
// slices, a left click or drag for the crosshair at a sample, a right drag
// for another window (horizontal) and level (vertical).
#pragma once

#include "scene/records/SliceSettings.h"
#include "slices/model/SliceGeometry.h"
#include "slices/model/SliceOrientation.h"

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QWidget>

#include <vtkSmartPointer.h>

#include <optional>

class vtkImageData;

class SliceView : public QWidget {
    Q_OBJECT

public:
    explicit SliceView(SliceOrientation orientation, QWidget* parent = nullptr);
    ~SliceView() override;

    SliceOrientation orientation() const { return orientation_; }

    // The volume to cut (one unsigned 8- or 16-bit component); null shows
    // nothing.
    void setVolume(vtkImageData* volume);
    // Draws these settings; the picture is cut again only when its slice,
    // window or level changed.
    void setSettings(const SliceSettings& settings);

    // The slice shown; -1 without a volume.
    int sliceIndex() const;
    // The text on the view: "Axial 45 (0-108)  67.5 mm".
    QString caption() const;
    // Where the picture lies in the widget; empty without a volume.
    QRectF pictureRect() const;
    // The picture as last cut (row 0 at the top); null without a volume.
    const QImage& picture() const { return picture_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The wheel turned by `steps` notches (positive: away from the user,
    // towards higher slice numbers).
    void sliceStepped(SliceOrientation orientation, int steps);
    // A left click or drag at the sample (horizontal, vertical index) of
    // this view's axes.
    void crosshairPicked(SliceOrientation orientation, int horizontal, int vertical);
    // A right drag moved by this many pixels since the last report.
    void windowLevelDragged(int dx, int dy);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void cutPicture();
    void pick(const QPoint& point);
    void paintCrosshair(QPainter& painter, const QRectF& target) const;
    // The anatomical direction at each edge of the picture (edgeLabelsOf).
    void paintEdgeLabels(QPainter& painter, const QRectF& target) const;
    void paintTexts(QPainter& painter) const;

    SliceOrientation orientation_;
    vtkSmartPointer<vtkImageData> volume_;
    std::optional<velmora::slices::SliceGeometry> geometry_;
    SliceSettings settings_;
    QImage picture_;
    // What the picture was cut with: index, window, level.
    std::optional<SliceSettings> cutWith_;
    QPoint lastDrag_;
    int wheelRemainder_ = 0; // eighths of a degree short of a notch
};
