// The text log "animationSteps.txt" of a film: one line per segment and one
// per frame. Every frame's values follow from the key points alone, so the
// log describes the whole film before its first frame is rendered, and every
// run of the film (a range of frames, several processes) writes the same
// log. A film that stops early adds a last line saying how far it got.
// Numbers are integers in decimal and floats with at most 6 significant
// digits in the shortest form.
#pragma once

#include "animation/keys/DOFPath.h"
#include "animation/keys/KeyFrameValues.h"

#include <QString>

struct Pose;

class FilmLog {
public:
    // Appends a line (or several, each ending in "\n").
    void add(const QString& text) { text_ += text; }
    const QString& text() const { return text_; }
    // Writes the text through OutputFile: the file is always a whole log (an
    // interrupted write leaves the previous one) and never one of the
    // program's inputs. False with the reason, nothing replaced, when it
    // could not be written.
    bool save(const QString& path, QString* reason = nullptr) const;

    // The lines, each ending in "\n".
    static QString segmentLine(int point, int frames); // key-point films
    static QString dofSegmentLine(int segment, int steps); // depth of field
    static QString frameLine(const velmora::keys::FCFrame& frame);
    static QString frameLine(const velmora::keys::DithFrame& frame);
    static QString frameLine(const velmora::keys::MLFrame& frame);
    static QString frameLine(const velmora::keys::DOFFrame& frame);
    // The depth-of-field log's first line: the axis of the pose's
    // orientation (angle-axis form, without the angle), its zoom, the sample
    // points and the requested frames.
    static QString dofHeaderLine(const Pose& pose, int samplePoints, int frames);

    // The last line of a film that did not finish.
    static QString cancelledLine(int written, int total);
    static QString stoppedLine(int written, int total);

private:
    QString text_;
};
