// Reads a .fcf Focus+Context settings file: the context opacity points, the
// context colour and the six coefficients.
#pragma once

#include "transfer/model/FocusContextSettings.h"

#include <QString>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

class QIODevice;

class FocusContextReader {
public:
    explicit FocusContextReader(const QString& fileName);

    // Opens the file and reads it; false when it cannot be opened or is not a
    // valid Focus+Context file.
    bool read();
    // Reads from an open device (the file, or any other source of the same bytes).
    bool read(QIODevice& input);

    // Adds the points read to the caller's function and copies the colour and
    // the coefficients out. Only meaningful after read() returned true.
    void get(vtkPiecewiseFunction* function, FocusContextSettings& settings) const;

private:
    bool readColor(const QByteArray& line);
    bool readCoefficients(const QList<QByteArray>& lines);

    QString fileName_;
    vtkSmartPointer<vtkPiecewiseFunction> function_;
    FocusContextSettings settings_;
};
