// velmora-render's way to the film video writer: the module that holds it
// (FilmVideoModule.cpp, built beside the program) is loaded on the first
// video, so a run without one never loads FFmpeg's libraries. The module is
// looked for in the program's own folder only, never on a search path.
#pragma once

#include "core/files/OutputFile.h"
#include "render/video/FilmVideo.h"
#include "render/video/FrameRate.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <dlfcn.h>

#include <type_traits>

namespace velmora::cli {

// Frames, the scratch file to encode into, the frame rate's numerator and
// denominator, the reason of a failure.
using FilmVideoWriter = bool (*)(const QStringList*, const QByteArray*, int, int, QString*);

// The module's entry point; null with a reason when it cannot be loaded.
inline FilmVideoWriter loadFilmVideoWriter(QString* reason)
{
    static FilmVideoWriter writer = nullptr;
    if (writer)
        return writer;
    // The folder of the running program, as the kernel names it.
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString path = folder + QLatin1Char('/') + QStringLiteral(VELMORA_FILM_VIDEO_MODULE);
    void* module = ::dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (module)
        writer = reinterpret_cast<FilmVideoWriter>(::dlsym(module, "velmora_encode_film_video"));
    if (!writer) {
        const char* why = ::dlerror();
        *reason = QStringLiteral("the video writer %1 could not be loaded (%2)")
                      .arg(path, why ? QString::fromLocal8Bit(why) : QStringLiteral("no entry"));
    }
    return writer;
}

// velmora::video::writeFilmVideo with the encoding done by the module: the
// same output rule (OutputFile) and messages.
inline bool writeFilmVideoThroughModule(const QStringList& framePaths, const QString& videoPath,
                                        velmora::video::FrameRate rate, QString* error)
{
    QString reason;
    OutputFile output(videoPath);
    const FilmVideoWriter encode = loadFilmVideoWriter(&reason);
    const bool written = encode && output.prepare(framePaths, &reason)
        && encode(&framePaths, &output.scratchName(), rate.numerator, rate.denominator, &reason)
        && output.commit(&reason);
    if (!written)
        *error = video::videoFailure(videoPath, reason);
    return written;
}

} // namespace velmora::cli
