// How long a film takes, as the animation editors tell it before it starts:
// its frames and, once the view has timed a frame, an estimate of the time.
// A film longer than ten minutes asks before it starts.
#pragma once

#include <QString>

class QWidget;

namespace velmora::film {

// Films longer than this ask before they start.
constexpr double kLongFilmSeconds = 600.0;

// "about 2 h 05 min", "about 4 min 10 s", "about 12 s".
QString durationText(double seconds);

// "120 frames", with ", about 4 min 10 s" once a frame has been timed
// (secondsPerFrame > 0) and the film has frames.
QString lengthText(int frames, double secondsPerFrame);

// True when the film may start: it is short, no frame was timed, or the
// user agreed to its length.
bool confirmLength(QWidget* parent, int frames, double secondsPerFrame);

} // namespace velmora::film
