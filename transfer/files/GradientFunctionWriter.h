// Writes a gradient opacity function as a .gof file.
#pragma once

#include <QByteArray>
#include <QString>

class vtkPiecewiseFunction;

class GradientFunctionWriter {
public:
    explicit GradientFunctionWriter(const QString& fileName);

    // A function without points (or none at all) writes nothing and succeeds;
    // false when the file cannot be written.
    bool write(vtkPiecewiseFunction* function) const;

    // The file contents.
    static QByteArray format(vtkPiecewiseFunction* function);

private:
    QString fileName_;
};
