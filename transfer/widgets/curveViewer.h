// The editable polyline shared by the gradient and context opacity curves:
// up to 20 points with x and y in 0..1, kept in increasing x. Double-click
// inserts a point, dragging moves one (the first and last only vertically,
// the others never past their neighbours), and dragging a point onto another
// merges the two.
#pragma once

#include "transfer/model/CurveRules.h"

#include <QVector>
#include <QWidget>

class curveViewer : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxPoints = velmora::curverules::maxCurvePoints;

    const QVector<CurvePoint>& points() const { return points_; }

    // True when the curve changed since the owner last took it.
    bool isModified() const { return modified_; }
    void clearModified() { modified_ = false; }

    // Where a curve point is drawn, and the curve position of a pixel: a
    // margin of 3 pixels stays free on every side and y grows upwards.
    QPoint toPixel(const CurvePoint& point) const;
    CurvePoint fromPixel(const QPoint& pixel) const;

    // The first point other than `skip` whose 5 x 5 pixel square holds the
    // position; -1 if none.
    int hitTest(const QPoint& pixel, int skip) const;

    // Replaces the whole curve and ends any drag; repaints.
    void setPoints(const QVector<CurvePoint>& points);

protected:
    curveViewer(QWidget* parent, const char* name);

    void setModified() { modified_ = true; }

    // Drawn before the points and lines, for a background layer such as a histogram.
    virtual void paintBehindCurve(QPainter&) { }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool isEndPoint(int index) const;
    int pixelColumn(float x) const;
    bool betweenNeighbours(int index, int mouseX) const;
    void insertPoint(const CurvePoint& point);
    void dragTo(const QPoint& pixel);
    void changed();

    QVector<CurvePoint> points_;
    bool dragging_ = false;
    int dragged_ = -1;
    bool xMovable_ = true;
    bool modified_ = false;
};
