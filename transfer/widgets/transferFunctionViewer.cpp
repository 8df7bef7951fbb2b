/*
 * Draws the viewer's plot: the histogram is prepared once from the bins and painted as the
 * background, then each transfer function of a list owned by the caller is drawn over it as three
 * lines: the left flank, the top and the right flank. Only setCurrent repaints; after the other
 * setters or a change to the list, the caller calls update().
 */
#include "transfer/widgets/transferFunctionViewer.h"

#include "transfer/model/TransferFunctionConversion.h"
#include "transfer/model/TransferFunctionList.h"
#include "transfer/widgets/ViewerPainting.h"

#include <QPainter>
#include <QPen>

#include <cmath>

using velmora::viewerpainting::truncPixel;

transferFunctionViewer::transferFunctionViewer(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    velmora::viewerpainting::setViewerBackground(this);
}

void transferFunctionViewer::setHistogram(const int* bins)
{
    histogram_.prepare(bins);
}

void transferFunctionViewer::setTransferFunctions(TransferFunctionList* list)
{
    list_ = list;
}

void transferFunctionViewer::setCurrent(int index)
{
    current_ = index;
    update();
}

void transferFunctionViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    histogram_.draw(painter, width(), height(), Qt::black);
    drawTransferFunctions(painter);
}

void transferFunctionViewer::drawTransferFunctions(QPainter& painter) const
{
    // With no list set, only the histogram is drawn.
    if (!list_)
        return;
    const int h = height();
    // The axis runs from 0 to 256; with a width of 512, sx is 2, so a begin of 100 lands on pixel
    // 200.
    const double sx = width() / 256.0;
    for (int i = 0; i < list_->count(); ++i) {
        const TransferFunction& f = list_->at(i);
        // The current element is drawn two pixels wide; an index of -1 or one past the list
        // highlights none.
        painter.setPen(QPen(f.color, i == current_ ? 2 : 1));
        const double o = f.opacity;
        // Full opacity reaches 90 % of the height; the feet lie on row h,
        // one row below the last visible one.
        const int top = h - truncPixel(h * o * 0.9);
        const int xBegin = truncPixel(f.begin * sx);
        const int xEnd = truncPixel((double(f.begin) + f.width) * sx);
        // A flank reaches further out the higher the opacity and the steeper its angle; a slope of
        // 0 gives a tan of 0, so the foot lies straight below begin.
        const int xLeft = truncPixel(
            (f.begin - flankAxisLength * o * std::tan(f.slopeLeft * velmora::kDegreesToRadians))
            * sx);
        // xEnd is already in pixels, so only the flank's reach is scaled by sx.
        const int xRight = truncPixel(
            xEnd + flankAxisLength * o * std::tan(f.slopeRight * velmora::kDegreesToRadians) * sx);
        painter.drawLine(xLeft, h, xBegin, top);
        painter.drawLine(xBegin, top, xEnd, top);
        painter.drawLine(xEnd, top, xRight, h);
    }
}
