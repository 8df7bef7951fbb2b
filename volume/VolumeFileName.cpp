#include "volume/VolumeFileName.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr double MinSpacing = 0.000001;
constexpr double MaxSpacing = 1000000.0;

// The text from the first match of `rx` up to the next match (searched after
// the end of the first) or to the end of `path`; empty without a match.
QString firstMatchToNext(const QRegularExpression& rx, const QString& path)
{
    const QRegularExpressionMatch first = rx.match(path);
    if (!first.hasMatch())
        return QString();
    const int start = first.capturedStart();
    const QRegularExpressionMatch next = rx.match(path, first.capturedEnd());
    return path.mid(start, next.hasMatch() ? next.capturedStart() - start : -1);
}

// Plain decimal notation with at most 6 decimals and no trailing zeros.
QString formatSpacing(double value)
{
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

} // namespace

VolumeFileName::VolumeFileName(const QString& path)
    : path_(path), nameStart_(path.lastIndexOf(QLatin1Char('/')) + 1)
{
    parseDimensions();
    parseSpacing();
}

void VolumeFileName::parseDimensions()
{
    static const QRegularExpression dimensionsRx("[0-9]+x[0-9]+x[0-9]");
    static const QRegularExpression baseEndRx("_*[0-9]+x[0-9]+x[0-9]");
    static const QRegularExpression runEndRx("[^x0-9]");

    // Only the file's own name counts: a folder such as scans_32x32x32 says
    // nothing about the volumes inside it.
    const QString name = fileName();
    const QRegularExpressionMatch baseEnd = baseEndRx.match(name);
    companionBase_ = baseEnd.hasMatch() ? path_.left(nameStart_ + baseEnd.capturedStart()) : path_;

    QString run = firstMatchToNext(dimensionsRx, name);
    const int cut = run.indexOf(runEndRx);
    if (cut >= 0)
        run.truncate(cut);
    if (run.length() < 5)
        return;

    const QStringList fields = run.split('x');
    for (int axis = 0; axis < 3; ++axis) {
        bool ok = false;
        const int value = fields.value(axis).toInt(&ok, 10);
        dimensions_[axis] = ok ? value : 0;
    }
    hasDimensions_ = true;
}

void VolumeFileName::parseSpacing()
{
    static const QRegularExpression spacingRx("_[0-9|.]+-[0-9|.]+-[0-9|.]+");
    static const QRegularExpression extensionRx("(.raw|.dat|.RAW|.DAT)");

    QString text = firstMatchToNext(spacingRx, fileName()).split('_').last();
    if (text.isEmpty())
        return;
    const int extension = text.indexOf(extensionRx);
    if (extension >= 0)
        text.truncate(extension);
    if (text.count('-') != 2)
        return;

    const QStringList parts = text.split('-');
    float values[3];
    for (int axis = 0; axis < 3; ++axis) {
        bool ok = false;
        values[axis] = parts[axis].toFloat(&ok);
        // A zero, negative or infinite spacing would make the volume
        // degenerate for the renderer; such a name counts as carrying none.
        if (!ok || !std::isfinite(values[axis]) || values[axis] <= 0.0f)
            return;
    }
    std::copy(values, values + 3, spacing_);
    hasSpacing_ = true;
}

bool VolumeFileName::getDimensions(int dimensions[3]) const
{
    if (hasDimensions_)
        std::copy(dimensions_, dimensions_ + 3, dimensions);
    return hasDimensions_;
}

void VolumeFileName::getSpacing(float spacing[3]) const
{
    std::copy(spacing_, spacing_ + 3, spacing);
}

QString VolumeFileName::locateCompanion(const QString& name)
{
    if (QFileInfo::exists(name))
        return name;
    const int dot = name.lastIndexOf('.');
    if (dot < 0)
        return name;
    const QString lowerCase = name.left(dot) + name.mid(dot).toLower();
    return QFileInfo::exists(lowerCase) ? lowerCase : name;
}

QString VolumeFileName::compose(const QString& base, const int dimensions[3],
                                const double spacing[3], int bits)
{
    QString name =
        QString("%1_%2x%3x%4").arg(base).arg(dimensions[0]).arg(dimensions[1]).arg(dimensions[2]);
    bool unitSpacing = true;
    QStringList spacingTexts;
    for (int axis = 0; axis < 3; ++axis) {
        const double value = spacing[axis];
        if (!std::isfinite(value) || value < MinSpacing || value > MaxSpacing)
            return QString();
        unitSpacing = unitSpacing && value == 1.0;
        spacingTexts << formatSpacing(value);
    }
    if (!unitSpacing)
        name += "_" + spacingTexts.join('-');
    return name + (bits == 8 ? ".raw" : ".dat");
}
