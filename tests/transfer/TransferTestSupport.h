// Helpers shared by the transfer tests: files, fixtures of the model and the
// functions, and pixel counting on rendered widgets.
#pragma once

#include "transfer/model/TransferFunction.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

using FunctionPoints = std::vector<std::pair<double, double>>;

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs a reader's device-level read on the bytes.
template <typename Reader>
bool readBytes(Reader& reader, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return reader.read(buffer);
}

// A gtest case name made of a description.
inline std::string caseName(const char* what)
{
    std::string name = what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

inline TransferFunction trapezoid(const QColor& color, float opacity, float begin, float width,
                                  int slopeLeft = 0, int slopeRight = 0,
                                  const QString& name = QStringLiteral("t"))
{
    TransferFunction f;
    f.name = name;
    f.color = color;
    f.opacity = opacity;
    f.begin = begin;
    f.width = width;
    f.slopeLeft = slopeLeft;
    f.slopeRight = slopeRight;
    return f;
}

inline FunctionPoints pointsOf(vtkPiecewiseFunction* f)
{
    FunctionPoints result;
    double v[4];
    for (int i = 0; i < f->GetSize(); ++i) {
        f->GetNodeValue(i, v);
        result.emplace_back(v[0], v[1]);
    }
    return result;
}

inline vtkSmartPointer<vtkPiecewiseFunction> functionOf(const FunctionPoints& points)
{
    auto f = vtkSmartPointer<vtkPiecewiseFunction>::New();
    for (const auto& [x, y] : points)
        f->AddPoint(x, y);
    return f;
}

// Pixels of the image in the given colour.
inline int countOf(const QImage& image, const QColor& color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

// The viewers' background.
inline const QColor viewerBackground(245, 235, 235);

} // namespace velmora::test
