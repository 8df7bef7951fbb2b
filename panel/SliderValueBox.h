// The value box beside a slider: it shows the slider's value times the
// box's factor, and a value typed into it moves the slider (on Enter or on
// leaving the box), so it then counts as a slider move. A value that is no
// number or lies outside the slider's range is refused with a message
// naming the range, and the box shows the slider's value again.
#pragma once

#include <QMetaObject>
#include <QString>

class QLineEdit;
class QSlider;
class QWidget;

class SliderValueBox {
public:
    // `factor`: what one slider step is worth in the box (1 shows the
    // slider's integer); `suffix`: written after the value (a degree sign),
    // and allowed after a typed one; `name`: the control as the message
    // names it. The dialogs are parented to `dialogParent`.
    SliderValueBox(QSlider* slider, QLineEdit* box, float factor, QString suffix, QString name,
                   QWidget* dialogParent);
    // The box outlives the binding (it goes with the form): it must not
    // call into a binding that is gone when it loses the focus then.
    ~SliderValueBox();
    SliderValueBox(const SliderValueBox&) = delete;
    SliderValueBox& operator=(const SliderValueBox&) = delete;

    // Writes the slider's value into the box; repaints it at once when asked.
    void showSliderValue(bool repaintNow);

    QSlider* slider() const { return slider_; }
    QLineEdit* box() const { return box_; }

private:
    // What the box shows for this slider position.
    QString readOut(int position) const;
    // The slider position the typed text asks for, rounded to the nearest
    // step; false when the text is no number or the position lies outside
    // the slider's range.
    bool positionOf(const QString& text, int* position) const;
    void takeTypedValue();
    void refuse(const QString& typed);

    QSlider* slider_;
    QLineEdit* box_;
    float factor_;
    QString suffix_;
    QString name_;
    QWidget* dialogParent_;
    QMetaObject::Connection editingFinished_;
};
