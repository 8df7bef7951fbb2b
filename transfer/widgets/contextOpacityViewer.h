// The Focus+Context context opacity curve, drawn over the volume's histogram
// in grey. The curve's x range 0..1 spans the samples 0 to M (the volume's
// maximum value) and its top edge stands for opacity 0.25.
#pragma once

#include "transfer/widgets/DisplayHistogram.h"
#include "transfer/widgets/curveViewer.h"

class vtkPiecewiseFunction;

class contextOpacityViewer : public curveViewer {
    Q_OBJECT

public:
    explicit contextOpacityViewer(QWidget* parent = nullptr, const char* name = nullptr);

    // The default curve (0, 0), (0.1, 0.5), (1, 0.5); clears the modified flag.
    void reset();

    // Takes every point of a function as read from a file, held flat to both
    // ends of the axis as the function is used. A function of more points than
    // the curve holds is refused (false) and the curve stays as it was. Leaves
    // the modified flag as it is.
    bool setFunction(vtkPiecewiseFunction* function, float maxValue);

    // Adds the mapped curve points to the function.
    void fillFunction(vtkPiecewiseFunction* function, float maxValue) const;

    // Recomputes the histogram from the volume's 256 bins and repaints.
    void setHistogram(const int* bins);
    const DisplayHistogram& histogram() const { return histogram_; }

protected:
    void paintBehindCurve(QPainter& painter) override;

private:
    DisplayHistogram histogram_;
};
