// The four film loops. Each frame's values follow from the key points and
// the frame number alone (animation/keys), so any frame can be rendered on
// its own: a film renders the same whether it runs in one go, as a range of
// frames, or split over several processes.
//
// A loop checks first that the log and a frame can be written into the
// folder, and renders nothing when they cannot. The log describes the whole
// film and is written before the first frame. A loop stops at the first frame
// that cannot be written, or when the schedule says it was cancelled, and
// says how many frames were written. The pose and every method's record
// (switch and parameters) are what they were before the film afterwards, and
// (depth of field) the camera's focal point: a film leaves nothing behind
// that would change the next picture.
#pragma once

#include "animation/keys/DOFKeys.h"
#include "animation/keys/DithAnimPoint.h"
#include "animation/keys/FCAnimPoint.h"
#include "animation/keys/MLAnimPoint.h"

#include <QString>

#include <functional>

class FilmStage;

// Which frames this process renders, and how it agrees with its peers.
struct FilmSchedule {
    // Film frames first ... last (clamped to the film; last < 0: to the end).
    int first = 0;
    int last = -1;
    // This process renders the frames first + offset, first + offset + stride, ...
    int offset = 0;
    int stride = 1;
    // Whether this process writes the log (one process of a split film does).
    bool writeLog = true;
    // Render the restored view once more at the end (the program's view does;
    // a batch renderer need not).
    bool finalRender = true;
    // Called once before the first frame and once after every round of
    // `stride` frames with whether this process did well; returns whether all
    // processes did. Alone, a process just passes its own answer on.
    std::function<bool(bool ok)> agree;
    // Asked between frames; true stops the film after the frame just written.
    std::function<bool()> cancelled;
    // Asked between frames; true stops the film as a failure does (a signal
    // asked the program to end): the log ends with the stopped line.
    std::function<bool()> interrupted;
};

// What became of a film.
struct FilmOutcome {
    bool ok = false;
    int framesWritten = 0; // by this process
    int framesTotal = 0; // of the whole film
    QString message; // why it did not finish; empty when ok
    // The failure of this process alone, without the count of frames
    // written (for a split film, whose count is the sum over processes).
    QString reason;
    // Another process of a split film failed, not this one.
    bool stoppedByPeer = false;
    // Stopped because the schedule said so; the message says how far it got.
    bool cancelled = false;
};

class FilmRenderer {
public:
    explicit FilmRenderer(const FilmStage& stage) : stage_(stage) { }

    // Each switches its method on for the film's frames, whatever the
    // pipeline held before.
    FilmOutcome renderFCAnimation(const FCAnimPoint* points, int count, const QString& folder,
                                  const FilmSchedule& schedule = {});
    FilmOutcome renderDithAnimation(const DithAnimPoint* points, int count, const QString& folder,
                                    const FilmSchedule& schedule = {});
    FilmOutcome renderMLAnimation(const MLAnimPoint* points, int count, const QString& folder,
                                  const FilmSchedule& schedule = {});
    FilmOutcome renderDOFAnimation(const DOFKeys& keys, const QString& folder,
                                   const FilmSchedule& schedule = {});

private:
    const FilmStage& stage_;
};
