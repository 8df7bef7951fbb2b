// Numbers as the animation dialogs show and read them.
#pragma once

#include <QString>

#include <optional>
#include <vector>

class QLineEdit;
class QSlider;
class QWidget;

namespace velmora {

// The shortest form with up to 6 significant digits ("1", "0.05", "1.5e+07").
QString valueText(double value);

// The float a line edit holds; no value unless its whole text is a finite
// number within the float range.
std::optional<float> floatValue(const QLineEdit* edit);

// A line edit and the record field it shows.
struct FloatField {
    QLineEdit* edit;
    float* value;
};

// Shows each value in its line edit.
void showFloats(const std::vector<FloatField>& fields);

// Takes every line edit's float into its field, all or none: when one does not
// hold a valid float, a warning box says so and nothing changes (false).
bool readFloats(QWidget* parent, const std::vector<FloatField>& fields);

// The slider position of a value: value / factor, truncated. A value a
// slider made (0.35 as a float is 0.3499999940...) must give its position
// back, or every reopened dialog would lower it by one step; so the
// truncation forgives float representation error below a thousandth of a step.
int sliderPosition(double value, double factor);

// A slider set to the value's position and its box showing the value.
void showOnSlider(QSlider* slider, QLineEdit* box, double value, double factor);

// The value of a slider position, shown in its box.
float sliderValue(QLineEdit* box, int position, double factor);

} // namespace velmora
