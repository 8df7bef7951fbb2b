// Writes the Focus+Context settings as a .fcf file.
#pragma once

#include "transfer/model/FocusContextSettings.h"

#include <QByteArray>
#include <QString>

class vtkPiecewiseFunction;

class FocusContextWriter {
public:
    explicit FocusContextWriter(const QString& fileName);

    // A function without points writes nothing and succeeds; false when the
    // file cannot be written.
    bool write(vtkPiecewiseFunction* function, const FocusContextSettings& settings) const;

    // The file contents.
    static QByteArray format(vtkPiecewiseFunction* function, const FocusContextSettings& settings);

private:
    QString fileName_;
};
