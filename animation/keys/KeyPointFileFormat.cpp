/*
 * Maps each film kind to the keyword that opens a key-point file, and back again. kindFromKeyword
 * searches the kinds table through kindKeyword, so it finds a kind only when that kind is listed
 * in the table.
 */
#include "animation/keys/KeyPointFileFormat.h"

namespace velmora::keys {

namespace {

constexpr FilmKind kinds[] = {FilmKind::FocusContext, FilmKind::Dithering, FilmKind::MagicLamp,
                              FilmKind::DepthOfField};

} // namespace

QByteArray kindKeyword(FilmKind kind)
{
    switch (kind) {
    case FilmKind::FocusContext:
        return "FocusContext";
    case FilmKind::Dithering:
        return "Dithering";
    case FilmKind::MagicLamp:
        return "MagicLamp";
    case FilmKind::DepthOfField:
        return "DepthOfField";
    }
    return QByteArray();
}

std::optional<FilmKind> kindFromKeyword(const QByteArray& keyword)
{
    // The comparison is exact and case-sensitive; with no match the result is empty.
    for (FilmKind kind : kinds)
        if (kindKeyword(kind) == keyword)
            return kind;
    return std::nullopt;
}

} // namespace velmora::keys
