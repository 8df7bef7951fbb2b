/*
 * Builds the Cut Away page and turns its controls into a CutAway. parameters() reads the crop spin
 * boxes, the projection choice and a working list of clip planes, and shifts a copy of the last
 * plane by the depth slider's millimetres. Nothing reaches the view until apply() compares that
 * cut with the pipeline's and hands it over; a refused cut puts the pipeline's cut back into the
 * controls. showParameters and resetControls fill the controls the other way, setting the spin box
 * ranges before their values.
 */
#include "panel/CutAwayTab.h"

#include "ui_viewWidget.h"

#include "panel/PanelContext.h"
#include "render/view/VTKBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The projections in the order of the choice box.
constexpr Projection kProjections[] = {Projection::Composite, Projection::Maximum,
                                       Projection::Minimum, Projection::Average};

// Gives each button an object name, like the page's other controls.
QPushButton* button(const char* text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

CutAwayTab::CutAwayTab(PanelContext& context) : context_(context)
{
    // Created without a parent; addTab below hands it to the tab widget, which then owns it.
    page_ = new QWidget;
    page_->setObjectName(QStringLiteral("Cut_page"));
    auto* layout = new QVBoxLayout(page_);
    layout->addWidget(buildCropGroup());
    layout->addWidget(buildPlaneGroup());
    layout->addWidget(buildProjectionGroup());
    layout->addStretch(1);
    auto* note = new QLabel(QStringLiteral("Changes apply on Render."), page_);
    note->setObjectName(QStringLiteral("Cut_note"));
    layout->addWidget(note);
    QPushButton* render = button("Render", "Cut_renderButton", page_);
    layout->addWidget(render);
    connect(render, &QPushButton::clicked, this, &CutAwayTab::renderRequested);
    context_.ui.tabWidget->addTab(page_, QStringLiteral("Cut Away"));
}

QWidget* CutAwayTab::buildCropGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Crop box (voxels)"), page_);
    auto* grid = new QGridLayout(group);
    cropBox_ = new QCheckBox(QStringLiteral("Keep only the box"), group);
    cropBox_->setObjectName(QStringLiteral("Cut_cropBox"));
    grid->addWidget(cropBox_, 0, 0, 1, 3);
    const char* axes[] = {"x", "y", "z"};
    // Even i is the lower and odd i the upper bound of axis i / 2; for example, i = 3 is the y
    // upper bound, named Cut_y1, in row 2, column 2.
    for (int i = 0; i < 6; ++i) {
        bounds_[i] = new QSpinBox(group);
        bounds_[i]->setObjectName(
            QStringLiteral("Cut_%1%2").arg(QLatin1String(axes[i / 2])).arg(i % 2));
        if (i % 2 == 0)
            grid->addWidget(new QLabel(QString::fromLatin1(axes[i / 2]), group), 1 + i / 2, 0);
        grid->addWidget(bounds_[i], 1 + i / 2, 1 + i % 2);
    }
    QPushButton* reset = button("Reset", "Cut_resetCrop", group);
    grid->addWidget(reset, 4, 2);
    connect(reset, &QPushButton::clicked, this, [this] {
        // Upper bounds go to the spin box maximum, the last voxel that setCropRanges allowed; the
        // view keeps its cut until apply().
        for (int i = 0; i < 6; ++i)
            bounds_[i]->setValue(i % 2 == 0 ? 0 : bounds_[i]->maximum());
    });
    return group;
}

QWidget* CutAwayTab::buildPlaneGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Clip planes"), page_);
    auto* box = new QVBoxLayout(group);
    QPushButton* fromViewer = button("Clip from the viewer's side", "Cut_clipFromViewer", group);
    QPushButton* flip = button("Flip", "Cut_flipPlane", group);
    QPushButton* remove = button("Remove all", "Cut_removePlanes", group);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fromViewer);
    buttons->addWidget(flip);
    buttons->addWidget(remove);
    box->addLayout(buttons);
    planeDepth_ = new QSlider(Qt::Horizontal, group);
    planeDepth_->setObjectName(QStringLiteral("Cut_planeDepth"));
    planeDepth_->setToolTip(QStringLiteral("Moves the last plane along its normal (mm)"));
    box->addWidget(planeDepth_);
    planesLabel_ = new QLabel(group);
    planesLabel_->setObjectName(QStringLiteral("Cut_planes"));
    planesLabel_->setWordWrap(true);
    box->addWidget(planesLabel_);
    connect(fromViewer, &QPushButton::clicked, this, &CutAwayTab::clipFromViewer);
    connect(flip, &QPushButton::clicked, this, &CutAwayTab::flipPlane);
    connect(remove, &QPushButton::clicked, this, &CutAwayTab::removePlanes);
    // Moving the slider only relabels the planes; the shifted plane is rebuilt each time in
    // parameters().
    connect(planeDepth_, &QSlider::valueChanged, this, &CutAwayTab::showPlanes);
    return group;
}

QWidget* CutAwayTab::buildProjectionGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Projection"), page_);
    auto* box = new QVBoxLayout(group);
    projection_ = new QComboBox(group);
    projection_->setObjectName(QStringLiteral("Cut_projection"));
    // The order must match kProjections, which maps the chosen index to a projection.
    projection_->addItems({QStringLiteral("Composite"), QStringLiteral("Maximum intensity"),
                           QStringLiteral("Minimum intensity"),
                           QStringLiteral("Average intensity")});
    box->addWidget(projection_);
    auto* note = new QLabel(
        QStringLiteral("The illustrative methods apply to the composite projection only."), group);
    note->setWordWrap(true);
    box->addWidget(note);
    return group;
}

CutAway CutAwayTab::parameters() const
{
    CutAway cut;
    cut.cropping = cropBox_->isChecked();
    for (int i = 0; i < 6; ++i)
        cut.crop[i] = bounds_[i]->value();
    // planes_ keeps the planes as placed and only this copy's last plane moves; for example, point
    // (0, 0, 0), normal (0, 0, 1) and depth 5 give (0, 0, 5).
    cut.planes = planes_;
    if (!cut.planes.empty()) {
        ClipPlane& moved = cut.planes.back();
        for (int i = 0; i < 3; ++i)
            moved.point[i] += planeDepth_->value() * moved.normal[i];
    }
    // currentIndex is -1 for an empty choice box; clamping it to 0 then gives Composite.
    cut.projection = kProjections[std::max(0, projection_->currentIndex())];
    return cut;
}

void CutAwayTab::setCropRanges()
{
    for (int i = 0; i < 6; ++i)
        bounds_[i]->setRange(0, std::max(0, context_.dimensions[i / 2] - 1));
    // The slider reaches half the box diagonal in millimetres, rounded up: 100 voxels of 1 mm on
    // each axis give sqrt(30000) / 2 ≈ 86.6, so the range is -87 to 87.
    double diagonal = 0.0;
    for (int i = 0; i < 3; ++i)
        diagonal += std::pow(context_.dimensions[i] * double(context_.spacing[i]), 2.0);
    const int reach = int(std::ceil(std::sqrt(diagonal) / 2.0));
    planeDepth_->setRange(-reach, reach);
}

void CutAwayTab::resetControls()
{
    setCropRanges();
    CutAway whole;
    whole.crop = CutAway::wholeBox(context_.dimensions);
    showParameters(whole);
    // The view holds what the controls show, so Render finds nothing pending.
    if (context_.dimensions[0] > 0)
        context_.view.setCutAway(whole, nullptr);
}

void CutAwayTab::showParameters(const CutAway& cutAway)
{
    // QSpinBox clamps setValue to its range, so the ranges must match the current dimensions
    // before the bounds are set.
    setCropRanges();
    cropBox_->setChecked(cutAway.cropping);
    for (int i = 0; i < 6; ++i)
        bounds_[i]->setValue(cutAway.crop[i]);
    planes_ = cutAway.planes;
    // The given planes already include any depth, so zero keeps parameters() returning them
    // unchanged.
    planeDepth_->setValue(0);
    // A projection that is not in kProjections leaves the previous choice.
    for (int i = 0; i < 4; ++i)
        if (kProjections[i] == cutAway.projection)
            projection_->setCurrentIndex(i);
    // Called directly because setValue(0) emits nothing when the slider is already at 0.
    showPlanes();
}

bool CutAwayTab::apply()
{
    const CutAway next = parameters();
    // An unchanged cut leaves the view alone and reports false.
    if (next == context_.view.pipeline().cutAway())
        return false;
    std::string reason;
    if (!context_.view.setCutAway(next, &reason)) {
        context_.warn(
            QStringLiteral("The cut cannot be used: %1.").arg(QString::fromStdString(reason)));
        // The controls go back to the cut the pipeline still holds, dropping the refused one.
        showParameters(context_.view.pipeline().cutAway());
        return false;
    }
    return true;
}

bool CutAwayTab::moveLastPlane(int millimetres)
{
    if (planes_.empty())
        return false;
    // The slider clamps to its range, so a move past the reach stops at the edge and still returns
    // true.
    planeDepth_->setValue(planeDepth_->value() + millimetres);
    return true;
}

void CutAwayTab::clipFromViewer()
{
    if (planes_.size() >= static_cast<size_t>(CutAway::MostPlanes)) {
        context_.warn(
            QStringLiteral("At most %1 clip planes can be used.").arg(CutAway::MostPlanes));
        return;
    }
    // The depth of the last plane becomes part of it before the next comes.
    planes_ = parameters().planes;
    planes_.push_back(context_.view.pipeline().planeFacingViewer());
    // The new plane starts at zero depth; the old depth is already in planes_.
    planeDepth_->setValue(0);
    showPlanes();
}

void CutAwayTab::flipPlane()
{
    if (planes_.empty())
        return;
    for (double& n : planes_.back().normal)
        n = -n;
    // Negating the depth keeps the plane in place, since point + d·n equals point + (−d)(−n):
    // depth 5 along (0, 0, 1) becomes −5 along (0, 0, −1).
    planeDepth_->setValue(-planeDepth_->value());
    showPlanes();
}

void CutAwayTab::removePlanes()
{
    planes_.clear();
    planeDepth_->setValue(0);
    showPlanes();
}

void CutAwayTab::showPlanes()
{
    // With no planes there is nothing for parameters() to shift, so the slider is disabled.
    planeDepth_->setEnabled(!planes_.empty());
    const CutAway cut = parameters();
    // Built from parameters(), so the last plane is shown with its depth applied.
    QString text = cut.planes.empty() ? QStringLiteral("No clip plane.") : QString();
    for (size_t p = 0; p < cut.planes.size(); ++p) {
        const ClipPlane& plane = cut.planes[p];
        text += QStringLiteral("%1: through (%2, %3, %4) mm, keeps (%5, %6, %7)\n")
                    .arg(p + 1)
                    .arg(plane.point[0], 0, 'g', 4)
                    .arg(plane.point[1], 0, 'g', 4)
                    .arg(plane.point[2], 0, 'g', 4)
                    .arg(plane.normal[0], 0, 'g', 3)
                    .arg(plane.normal[1], 0, 'g', 3)
                    .arg(plane.normal[2], 0, 'g', 3);
    }
    // trimmed drops the newline after the last plane.
    planesLabel_->setText(text.trimmed());
}
