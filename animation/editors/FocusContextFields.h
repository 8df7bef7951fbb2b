// The six F+C coefficient line edits both F+C point dialogs show.
#pragma once

#include "animation/editors/ValueText.h"
#include "animation/keys/FCAnimPoint.h"

#include <vector>

// The form's coefficient line edits with the record fields they show.
template <class Ui>
std::vector<velmora::FloatField> coefficientFields(Ui& ui, FCAnimPoint& point)
{
    return {{ui.FC_transferCoefficient, &point.coefficients.transferCoefficient},
            {ui.FC_ksc, &point.coefficients.ksc},
            {ui.FC_kss, &point.coefficients.kss},
            {ui.FC_kse, &point.coefficients.kse},
            {ui.FC_redOffset, &point.coefficients.reductionOffset},
            {ui.FC_redFactor, &point.coefficients.reductionFactor}};
}
