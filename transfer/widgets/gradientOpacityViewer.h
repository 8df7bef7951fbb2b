// The gradient opacity curve: a factor by which a sample's opacity is
// multiplied according to its gradient magnitude. The curve's x range 0..1
// spans gradient magnitudes 0 to M (M the volume's maximum value), so the
// whole function is shown and editable (rules in transfer/model/CurveRules).
#pragma once

#include "transfer/widgets/curveViewer.h"

class vtkPiecewiseFunction;

class gradientOpacityViewer : public curveViewer {
    Q_OBJECT

public:
    explicit gradientOpacityViewer(QWidget* parent = nullptr, const char* name = nullptr);

    // The default curve (0, 0), (0.25, 1), (1, 1); leaves the modified flag as it is.
    void reset();

    // Takes a function as read from a file, shown as it is used over the
    // whole axis. A function that would give more points than the curve holds
    // is refused (false) and the curve stays as it was. Marks the curve modified.
    bool setFunction(vtkPiecewiseFunction* function, float maxValue);

    // Adds the mapped curve points to the function, and (M, 1) when the
    // curve stops short of the axis end.
    void fillFunction(vtkPiecewiseFunction* function, float maxValue) const;
};
