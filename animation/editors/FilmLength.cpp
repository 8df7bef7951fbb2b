/*
 * Turns the frame count of a film and the timed seconds per frame into the length texts and the
 * confirmation that the animation editors show.
 */
#include "animation/editors/FilmLength.h"

#include "platform/DialogService.h"

#include <cmath>

namespace velmora::film {

QString durationText(double seconds)
{
    // Rounds to whole seconds, then splits them. 7530 s gives 2 h with 330 s left, so 5 min, shown
    // as "about 2 h 05 min" with the seconds dropped.
    const long total = std::lround(seconds);
    const long hours = total / 3600;
    const long minutes = total % 3600 / 60;
    if (hours > 0)
        return QStringLiteral("about %1 h %2 min").arg(hours).arg(minutes, 2, 10, QLatin1Char('0'));
    if (minutes > 0)
        return QStringLiteral("about %1 min %2 s").arg(minutes).arg(total % 60);
    return QStringLiteral("about %1 s").arg(total);
}

QString lengthText(int frames, double secondsPerFrame)
{
    QString text = QStringLiteral("%1 frames").arg(frames);
    // Without a timing, or with no frames, only the count is shown, e.g. "0 frames".
    if (secondsPerFrame > 0.0 && frames > 0)
        text += QStringLiteral(", ") + durationText(frames * secondsPerFrame);
    return text;
}

bool confirmLength(QWidget* parent, int frames, double secondsPerFrame)
{
    const double seconds = frames * secondsPerFrame;
    // The negated test also lets through a result that is not a number. 300 frames at 2.5 s make
    // 750 s and ask; 300 frames at 1.5 s make 450 s and pass.
    if (!(seconds > kLongFilmSeconds))
        return true;
    const QMessageBox::StandardButton answer = DialogService::instance().question(
        parent, QStringLiteral("Velmora - Renderer"),
        QStringLiteral("This film of %1 frames will take %2. The window stays usable and Cancel "
                       "stops it after the current frame.\n\nStart it?")
            .arg(frames)
            .arg(durationText(seconds)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

} // namespace velmora::film
