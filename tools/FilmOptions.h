// Film options of velmora-render: render a film from a key-point file saved
// by the animation editors, all of it or a range of frames. Taken out of the
// argument list before the general options, like the depth-of-field options.
#pragma once

#include "render/video/FilmVideo.h"
#include "tools/RenderOptions.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace velmora::cli {

struct FilmOptions {
    QString keyPointFile;
    QString outputDir;
    // Film frames first ... last, both included.
    std::optional<std::array<int, 2>> frames;
    // An MP4 video of the frames, written after them; empty: none.
    QString video;
    std::optional<video::FrameRate> framesPerSecond;
    // A folder of frames already written, made into the --output video; no
    // film is rendered.
    QString videoFrom;

    bool enabled() const { return !keyPointFile.isEmpty(); }
};

// Above any film the editors can make (29 segments of 250 frames, or 1002).
constexpr int maxFilmFrame = 1000000;

namespace detail {

struct FilmOptionSpec {
    const char* name;
    const char* arguments;
    const char* help;
    bool (*apply)(FilmOptions&, const ValueReader&, QString*);
};

inline const std::array<FilmOptionSpec, 6>& filmOptionTable()
{
    using F = FilmOptions;
    using R = ValueReader;
    static const std::array<FilmOptionSpec, 6> table = {{
        {"--film", "FILE",
         "Render the film of a key-point file saved by an animation editor: one JPEG per "
         "frame and the log animationSteps.txt, as the program writes them. The volume's "
         "view options apply (--size, --parallel, --sample-distance, --background, the "
         "Focus+Context colour and curves; --rotate and --zoom for depth-of-field films).",
         [](F& f, const R& r, QString*) { return !(f.keyPointFile = r.text(0)).isEmpty(); }},
        {"--output-dir", "DIR", "Folder for the film's frames and log (needed with --film).",
         [](F& f, const R& r, QString*) { return !(f.outputDir = r.text(0)).isEmpty(); }},
        {"--frames", "FIRST LAST",
         "Render only the film's frames FIRST to LAST, counted from 0 (default: all). "
         "Under mpirun the frames are shared out over the processes.",
         [](F& f, const R& r, QString* e) {
             int range[2];
             for (int i = 0; i < 2; ++i) {
                 const std::optional<int> value = r.integer(i, 0, maxFilmFrame, e);
                 if (!value)
                     return false;
                 range[i] = *value;
             }
             if (range[0] > range[1]) {
                 *e = QStringLiteral("--frames expects FIRST not above LAST, not %1 %2")
                          .arg(range[0])
                          .arg(range[1]);
                 return false;
             }
             f.frames = std::array<int, 2> {range[0], range[1]};
             return true;
         }},
        {"--video", "FILE",
         "Also write the film's frames as an MP4 video (H.264; odd sizes are padded to even "
         "ones) once every frame is written. The frames stay.",
         [](F& f, const R& r, QString*) { return !(f.video = r.text(0)).isEmpty(); }},
        {"--video-from", "DIR",
         "Make the MP4 video --output FILE.mp4 of the frames already in DIR (pic0000.jpg, "
         "pic0001.jpg, ... as a film writes them, none missing) and exit; no volume is "
         "needed. --fps sets the rate.",
         [](F& f, const R& r, QString*) { return !(f.videoFrom = r.text(0)).isEmpty(); }},
        {"--fps", "N",
         "Frames per second of the --video, 1 to 120, fractions too: 29.97 (taken as "
         "30000/1001) or 30000/1001 (default 25).",
         [](F& f, const R& r, QString* e) {
             QString reason;
             f.framesPerSecond = video::parseFrameRate(r.text(0), &reason);
             if (!f.framesPerSecond)
                 *e = QStringLiteral("--fps expects %1").arg(reason);
             return f.framesPerSecond.has_value();
         }},
    }};
    return table;
}

} // namespace detail

// Removes the film options and their values from *arguments. On failure
// returns false with a one-line message; --film without --output-dir, or
// --output-dir, --frames or --video without --film, and --fps without
// --video, are refused.
inline bool takeFilmOptions(QStringList* arguments, FilmOptions* options, QString* error)
{
    if (!detail::takeOptions(detail::filmOptionTable(), arguments, options, error))
        return false;
    if (options->enabled() && !options->videoFrom.isEmpty())
        *error = QStringLiteral("--video-from makes a video of frames already written; leave "
                                "out --film");
    else if (options->enabled() && options->outputDir.isEmpty())
        *error = QStringLiteral("--film needs --output-dir DIR for the frames");
    else if (!options->enabled() && (!options->outputDir.isEmpty() || options->frames))
        *error = QStringLiteral("--output-dir and --frames apply only to --film");
    else if (!options->enabled() && !options->video.isEmpty())
        *error = QStringLiteral("--video applies only to --film");
    else if (!options->videoFrom.isEmpty() && !options->video.isEmpty())
        *error = QStringLiteral("--video-from writes its video to --output, not --video");
    else if (options->video.isEmpty() && options->videoFrom.isEmpty() && options->framesPerSecond)
        *error = QStringLiteral("--fps applies only to --video and --video-from");
    else
        return true;
    return false;
}

inline QString filmUsage()
{
    return detail::tableUsage(detail::filmOptionTable());
}

} // namespace velmora::cli
