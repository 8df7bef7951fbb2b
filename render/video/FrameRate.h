// A video's frame rate as a fraction of frames per second: 25/1, or NTSC's
// "29.97", which is exactly 30000/1001. Timestamps are counted in
// denominator/numerator seconds, so a fractional rate keeps every frame on
// its exact time.
#pragma once

#include <QString>

#include <cmath>
#include <numeric>
#include <optional>

namespace velmora::video {

// Frames per second of a film video when none is given, and the range taken.
constexpr int kDefaultFramesPerSecond = 25;
constexpr int kMinFramesPerSecond = 1;
constexpr int kMaxFramesPerSecond = 120;

struct FrameRate {
    int numerator = kDefaultFramesPerSecond;
    int denominator = 1;

    double value() const { return double(numerator) / denominator; }
    // "25", "29.97" (at most three decimals, none trailing).
    QString text() const
    {
        QString shown = QString::number(value(), 'f', 3);
        while (shown.endsWith(QLatin1Char('0')))
            shown.chop(1);
        if (shown.endsWith(QLatin1Char('.')))
            shown.chop(1);
        return shown;
    }
};

// "25", "29.97" or "30000/1001": a rate within the range, or nothing with a
// reason. A decimal that is an NTSC rate (23.976, 29.97, 59.94, 119.88; N
// thousand over 1001) is taken as that exact fraction.
inline std::optional<FrameRate> parseFrameRate(const QString& text, QString* reason)
{
    FrameRate rate;
    const int slash = text.indexOf(QLatin1Char('/'));
    bool ok = false;
    if (slash > 0) {
        bool denominatorOk = false;
        rate.numerator = text.left(slash).toInt(&ok);
        rate.denominator = text.mid(slash + 1).toInt(&denominatorOk);
        ok = ok && denominatorOk && rate.numerator > 0 && rate.denominator > 0;
    } else {
        const int dot = text.indexOf(QLatin1Char('.'));
        const int decimals = dot < 0 ? 0 : text.size() - dot - 1;
        QString digits = text;
        digits.remove(QLatin1Char('.'));
        rate.numerator = digits.toInt(&ok);
        rate.denominator = int(std::lround(std::pow(10.0, decimals)));
        ok = ok && decimals <= 3 && !text.startsWith(QLatin1Char('+'))
            && !text.startsWith(QLatin1Char('-'));
        const long ntsc = std::lround(rate.value() * 1.001);
        if (ok && decimals > 0 && std::fabs(rate.value() - ntsc / 1.001) < 0.001) {
            rate.numerator = int(ntsc * 1000);
            rate.denominator = 1001;
        }
    }
    if (!ok || rate.value() < kMinFramesPerSecond || rate.value() > kMaxFramesPerSecond) {
        *reason = QStringLiteral("a frame rate from %1 to %2 (such as 25, 29.97 or "
                                 "30000/1001), not \"%3\"")
                      .arg(kMinFramesPerSecond)
                      .arg(kMaxFramesPerSecond)
                      .arg(text);
        return std::nullopt;
    }
    const int common = std::gcd(rate.numerator, rate.denominator); // the lowest terms
    return FrameRate {rate.numerator / common, rate.denominator / common};
}

} // namespace velmora::video
