#include "panel/SliderValueBox.h"

#include "panel/PanelTexts.h"
#include "platform/DialogService.h"

#include <QLineEdit>
#include <QSlider>

#include <cmath>
#include <utility>

using namespace velmora::panel;

SliderValueBox::SliderValueBox(QSlider* slider, QLineEdit* box, float factor, QString suffix,
                               QString name, QWidget* dialogParent)
    : slider_(slider), box_(box), factor_(factor), suffix_(std::move(suffix)),
      name_(std::move(name)), dialogParent_(dialogParent)
{
    editingFinished_ =
        QObject::connect(box_, &QLineEdit::editingFinished, box_, [this] { takeTypedValue(); });
}

SliderValueBox::~SliderValueBox()
{
    QObject::disconnect(editingFinished_);
}

void SliderValueBox::showSliderValue(bool repaintNow)
{
    box_->setText(readOut(slider_->value()));
    if (repaintNow)
        box_->repaint();
}

QString SliderValueBox::readOut(int position) const
{
    if (factor_ == 1.0f)
        return QString::number(position) + suffix_;
    return number(position * factor_) + suffix_;
}

bool SliderValueBox::positionOf(const QString& text, int* position) const
{
    QString value = text.trimmed();
    if (!suffix_.isEmpty() && value.endsWith(suffix_))
        value.chop(suffix_.size());
    bool ok = false;
    // QString::toDouble reads the C locale's numbers whatever the user's locale.
    const double typed = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(typed))
        return false;
    const double steps = std::round(typed / double(factor_));
    if (steps < slider_->minimum() || steps > slider_->maximum())
        return false;
    *position = static_cast<int>(steps);
    return true;
}

void SliderValueBox::takeTypedValue()
{
    // Enter and the focus leaving the box both end an edit; only what the
    // user typed since the box was last written counts.
    if (!box_->isModified())
        return;
    box_->setModified(false);
    const QString typed = box_->text();
    int position = 0;
    // A disabled slider takes no value (no volume is open yet).
    if (!slider_->isEnabled()) {
        showSliderValue(false);
        return;
    }
    if (!positionOf(typed, &position)) {
        refuse(typed);
        return;
    }
    slider_->setValue(position);
    // The box shows the step the slider took, also when it did not move.
    showSliderValue(false);
}

void SliderValueBox::refuse(const QString& typed)
{
    // The box is restored before the message: the box losing the focus to
    // the message ends the edit once more, and then finds nothing typed.
    showSliderValue(false);
    const QString range =
        QStringLiteral("%1 to %2").arg(readOut(slider_->minimum()), readOut(slider_->maximum()));
    DialogService::instance().warning(
        dialogParent_, rendererCaption(),
        QStringLiteral("%1: \"%2\" is not a value from %3. It stays %4.")
            .arg(name_, typed, range, box_->text()));
}
