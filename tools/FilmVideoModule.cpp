// The film video writer as a module that velmora-render loads only when a
// film asks for a video (FilmVideoLoader.h): FFmpeg's libraries, with the
// codecs and everything they pull in over a hundred shared libraries, are
// then neither loaded nor relocated at the start of every other run.
#include "render/video/FilmVideo.h"
#include "tools/FilmVideoLoader.h"

#include <type_traits>

// Encodes into the file velmora-render names (its OutputFile's scratch
// file): the program's output rule stays with the program, whose signal
// handler knows its scratch files.
extern "C" __attribute__((visibility("default"))) bool
velmora_encode_film_video(const QStringList* framePaths, const QByteArray* fileName,
                          int rateNumerator, int rateDenominator, QString* reason)
{
    return velmora::video::encodeFilmVideo(*framePaths, *fileName, {rateNumerator, rateDenominator},
                                           reason);
}

// The loader's declaration of the entry point, checked against the definition.
static_assert(std::is_same_v<decltype(&velmora_encode_film_video), velmora::cli::FilmVideoWriter>);
