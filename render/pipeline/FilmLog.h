// The text log "animationSteps.txt" of a film: one line per segment and one
// per frame, written as the frames are rendered. Numbers are integers in
// decimal and floats with at most 6 significant digits in the shortest form.
#pragma once

#include "animation/keys/DOFPath.h"
#include "animation/keys/KeyFrameValues.h"

#include <QString>

#include <cstdio>

class vtkVolume;

class FilmLog {
public:
    FilmLog() = default;
    ~FilmLog();
    FilmLog(const FilmLog&) = delete;
    FilmLog& operator=(const FilmLog&) = delete;

    // Creates or empties the file; false when it cannot be opened.
    bool open(const QString& path);
    bool isOpen() const { return file_ != nullptr; }
    // Appends the text; false (and the log counts as failed) when it could not
    // be written. Does nothing without an open file.
    bool write(const QString& text);
    // Closes the file; false when anything written was lost.
    bool close();
    bool failed() const { return failed_; }

    // The lines, each ending in "\n".
    static QString segmentLine(int point, int frames); // key-point films
    static QString dofSegmentLine(int segment, int steps); // depth of field
    static QString frameLine(const velmora::keys::FCFrame& frame);
    static QString frameLine(const velmora::keys::DithFrame& frame);
    static QString frameLine(const velmora::keys::MLFrame& frame);
    static QString frameLine(const velmora::keys::DOFFrame& frame);
    // The depth-of-field log's first line: the axis of the volume's
    // orientation (angle-axis form, without the angle), its x scale, the
    // sample points and the requested frames.
    static QString dofHeaderLine(vtkVolume* volume, int samplePoints, int frames);

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};
