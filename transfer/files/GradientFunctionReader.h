// Reads a .gof gradient opacity file: a count line, then "position%value%"
// lines, into a piecewise function.
#pragma once

#include <QString>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

class QIODevice;

class GradientFunctionReader {
public:
    explicit GradientFunctionReader(const QString& fileName);

    // Opens the file and reads it; false when it cannot be opened or a point
    // line is not valid.
    bool read();
    // Reads from an open device (the file, or any other source of the same bytes).
    bool read(QIODevice& input);

    // The points read so far; owned by the reader.
    vtkPiecewiseFunction* function() const { return function_; }

private:
    QString fileName_;
    vtkSmartPointer<vtkPiecewiseFunction> function_;
};
