/*
 * Runs the depth-of-field editor. It keeps up to kMaxFocalPoints focal points in a fixed array
 * that pointBox mirrors line for line, together with the lens thickness ramp, the frames and the
 * sample points read from the sliders. New points come from a modal focalEditorImpl seeded with
 * the stored extent, orientation and camera focal point, or from a loaded key file through
 * showKeys. Each change to the points, frames, sample points or render time goes through
 * showLength, which shows the film's frame count and estimated length. startPressed needs two
 * points and a confirmed length before it sets started_ and accepts.
 */
#include "animation/editors/DOFAnimationEditorImpl.h"

#include "animation/editors/FilmLength.h"
#include "animation/editors/KeyPointFileActions.h"
#include "animation/editors/ValueText.h"
#include "animation/keys/DOFPath.h"
#include "editors/focalEditorImpl.h"
#include "platform/DialogService.h"
#include "ui_DOFAnimationEditor.h"

#include <algorithm>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("Velmora");

// Slider positions are tenths of the lens thickness.
constexpr double kThicknessStep = 0.1;

// One list line per point, with each coordinate formatted by valueText.
QString pointLine(const double point[3])
{
    return QStringLiteral("x: %1  y: %2  z: %3")
        .arg(velmora::valueText(point[0]), velmora::valueText(point[1]),
             velmora::valueText(point[2]));
}

} // namespace

// The three arrays are copied, so the caller's buffers need not outlive the dialog.
DOFAnimationEditorImpl::DOFAnimationEditorImpl(QWidget* parent, const char* name,
                                               const int extent[3], const float orientation[3],
                                               const double cameraFocalPoint[3])
    : DOFAnimationEditor(parent, name, false, {})
{
    std::copy(extent, extent + 3, extent_);
    std::copy(orientation, orientation + 3, orientation_);
    std::copy(cameraFocalPoint, cameraFocalPoint + 3, cameraFocalPoint_);
    // These label texts match the member defaults: a thickness of 0 and 2 frames and sample
    // points.
    ui->startLabel->setText(QStringLiteral("0"));
    ui->endLabel->setText(QStringLiteral("0"));
    ui->frameLabel->setText(QStringLiteral("2"));
    ui->samplePointsLabel->setText(QStringLiteral("2"));
    showLength();
}

bool DOFAnimationEditorImpl::fixedPoint() const
{
    return ui->fixedPoint->isChecked();
}

// Only the first count_ rows of focalPoints_ hold points, so only those are copied.
DOFKeys DOFAnimationEditorImpl::keys() const
{
    DOFKeys keys;
    for (int i = 0; i < count_; ++i)
        keys.focalPoints.push_back({focalPoints_[i][0], focalPoints_[i][1], focalPoints_[i][2]});
    keys.startThickness = startThickness_;
    keys.endThickness = endThickness_;
    keys.frames = frames_;
    keys.samplePoints = samplePoints_;
    keys.fixedPoint = fixedPoint();
    return keys;
}

// Callers must keep count_ below kMaxFocalPoints, because the array has no more rows. The new line
// is selected so that a following delete removes it.
void DOFAnimationEditorImpl::appendPoint(const double point[3])
{
    std::copy(point, point + 3, focalPoints_[count_++]);
    ui->pointBox->addItem(pointLine(point));
    ui->pointBox->setCurrentRow(ui->pointBox->count() - 1);
    showLength();
}

void DOFAnimationEditorImpl::addPointPressed()
{
    // The limit is checked before the focal point editor opens, so a full list never asks for a
    // point.
    if (count_ == velmora::keys::kMaxFocalPoints) {
        DialogService::instance().warning(this, kCaption,
                                          QStringLiteral("Maximum of Points is reached!"));
        return;
    }
    auto editor = std::make_unique<focalEditorImpl>(this, "Renderer - Set Focal Point", extent_,
                                                    orientation_, cameraFocalPoint_);
    // exec() blocks until the focal point editor closes. The unique_ptr destroys the editor when
    // this method returns.
    editor->exec();
    if (editor->wasAccepted())
        appendPoint(editor->focalPoint());
}

void DOFAnimationEditorImpl::deletePointPressed()
{
    // currentRow() is -1 when no line is selected, and then there is nothing to delete.
    const int line = ui->pointBox->currentRow();
    if (line < 0)
        return;
    delete ui->pointBox->takeItem(line);
    // The selection stays at the same index unless the last line went. For example, deleting row 2
    // of 3 leaves 2 rows and selects row 1. Deleting the only row selects -1, which means no
    // selection.
    ui->pointBox->setCurrentRow(line < ui->pointBox->count() ? line : line - 1);
    std::copy(focalPoints_[line + 1], focalPoints_[count_], focalPoints_[line]);
    --count_;
    showLength();
}

void DOFAnimationEditorImpl::startChanged(int value)
{
    // The slider position is read in tenths, so position 5 gives a thickness of 0.5. sliderValue
    // also updates startLabel.
    startThickness_ = velmora::sliderValue(ui->startLabel, value, kThicknessStep);
}

void DOFAnimationEditorImpl::endChanged(int value)
{
    endThickness_ = velmora::sliderValue(ui->endLabel, value, kThicknessStep);
}

void DOFAnimationEditorImpl::framesChanged(int value)
{
    // frames_ is the count filmFrames reports while fewer than two points exist, so the length is
    // shown again.
    frames_ = value;
    ui->frameLabel->setText(QString::number(value));
    showLength();
}

void DOFAnimationEditorImpl::samplePointsChanged(int value)
{
    // samplePoints_ sets how many passes each frame costs in secondsPerFrame.
    samplePoints_ = value;
    ui->samplePointsLabel->setText(QString::number(value));
    showLength();
}

void DOFAnimationEditorImpl::startPressed()
{
    // A path needs at least two focal points.
    if (count_ < 2) {
        DialogService::instance().warning(
            this, kCaption, QStringLiteral("Please choose at least two Focal Points!"));
        return;
    }
    // If the length is not confirmed, the editor stays open and started_ stays false.
    if (!velmora::film::confirmLength(this, filmFrames(), secondsPerFrame()))
        return;
    started_ = true;
    accept();
}

void DOFAnimationEditorImpl::setSecondsPerRender(double seconds)
{
    secondsPerRender_ = seconds;
    showLength();
}

int DOFAnimationEditorImpl::filmFrames() const
{
    // With fewer than two points there is no path, so the requested frames are shown. Otherwise
    // dofFilmFrames derives the count from the full key data.
    return count_ < 2 ? frames_ : velmora::keys::dofFilmFrames(keys());
}

// For example, 2 seconds per render with 2 sample points gives 2 × 3 = 6 seconds per frame. With 0
// sample points it gives 2 seconds.
double DOFAnimationEditorImpl::secondsPerFrame() const
{
    // The ring: the unmoved view and one pass per sample point.
    return secondsPerRender_ * (samplePoints_ > 0 ? samplePoints_ + 1 : 1);
}

void DOFAnimationEditorImpl::showLength()
{
    ui->filmLength->setText(velmora::film::lengthText(filmFrames(), secondsPerFrame()));
}

void DOFAnimationEditorImpl::cancelPressed()
{
    // Closing without accept() leaves started_ false, so wasAccepted() reports the editor as
    // cancelled.
    close();
}

void DOFAnimationEditorImpl::savePointsPressed()
{
    velmora::saveKeyPoints(this, kCaption, keys());
}

void DOFAnimationEditorImpl::loadPointsPressed()
{
    // The depth-of-field kind is requested, and the loaded variant is read as DOFKeys. Nothing
    // changes if nothing is loaded.
    const auto loaded =
        velmora::loadKeyPoints(this, kCaption, velmora::keys::FilmKind::DepthOfField);
    if (loaded)
        showKeys(std::get<DOFKeys>(*loaded));
}

void DOFAnimationEditorImpl::showKeys(const DOFKeys& keys)
{
    // The list and count_ are both cleared first, so appendPoint refills them in step.
    ui->pointBox->clear();
    count_ = 0;
    for (const auto& point : keys.focalPoints)
        appendPoint(point.data());
    ui->fixedPoint->setChecked(keys.fixedPoint);
    // Each slider reports its new value, which sets the key and its box.
    ui->startSlider->setValue(velmora::sliderPosition(keys.startThickness, kThicknessStep));
    ui->endSlider->setValue(velmora::sliderPosition(keys.endThickness, kThicknessStep));
    ui->samplePointsSlider->setValue(keys.samplePoints);
    ui->framesSlider->setValue(keys.frames);
}
