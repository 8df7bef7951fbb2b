/*
 * Formats and parses the float values that the animation dialogs show in line edits and sliders.
 * readFloats checks every edit before it writes any field, so one bad entry leaves the whole
 * record unchanged. showOnSlider and sliderValue convert between a value and a slider position
 * through a factor, and sliderPosition biases its truncation so that a value made from a position
 * maps back to that same position.
 */
#include "animation/editors/ValueText.h"

#include "platform/DialogService.h"

#include <QLineEdit>
#include <QSlider>

#include <cmath>

namespace velmora {

QString valueText(double value)
{
    // The 'g' format with precision 6 drops trailing zeros, so 0.5 shows as "0.5" rather than
    // "0.500000".
    return QString::number(value, 'g', 6);
}

std::optional<float> floatValue(const QLineEdit* edit)
{
    bool ok = false;
    const float value = edit->text().trimmed().toFloat(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void showFloats(const std::vector<FloatField>& fields)
{
    for (const FloatField& field : fields)
        field.edit->setText(valueText(*field.value));
}

bool readFloats(QWidget* parent, const std::vector<FloatField>& fields)
{
    for (const FloatField& field : fields)
        if (!floatValue(field.edit)) {
            DialogService::instance().warning(
                parent, QStringLiteral("Velmora - Renderer"),
                QStringLiteral("One or more Values are not valid float numbers."));
            return false;
        }
    // This second pass parses each edit again; the first pass has already shown that every parse
    // succeeds, so the dereference holds.
    for (const FloatField& field : fields)
        *field.value = *floatValue(field.edit);
    return true;
}

int sliderPosition(double value, double factor)
{
    // Example with factor 0.05 and value 0.35f (0.3499999940): the division gives 6.99999988, and
    // adding 0.001 gives 7.0009, which truncates to 7; without the bias it would give 6. Negative
    // values get the opposite bias because the cast truncates toward zero.
    return static_cast<int>(value / factor + (value >= 0 ? 1e-3 : -1e-3));
}

void showOnSlider(QSlider* slider, QLineEdit* box, double value, double factor)
{
    slider->setValue(sliderPosition(value, factor));
    box->setText(valueText(value));
}

float sliderValue(QLineEdit* box, int position, double factor)
{
    const float value = static_cast<float>(position * factor);
    box->setText(valueText(value));
    return value;
}

} // namespace velmora
