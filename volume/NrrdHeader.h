// Reads and checks a NRRD header (attached ".nrrd" or detached ".nhdr")
// without touching the samples: the magic line, a dimension of 3 (a 2-D
// image is refused as such), sizes within the sample limit, a known type,
// the raw, gzip or ASCII encoding, one data file, header lines of sane
// length. Axes are spatial unless `kinds` (or a "none" space direction)
// marks one as a vector or colour axis, whatever its size; such an axis of
// more than one value is refused, as every volume of several values per
// voxel is; trailing axes of one sample beyond the third are dropped. The
// spacing comes from `spacings` or the lengths of the `space directions`
// vectors (spaces inside them allowed).
#pragma once

#include "volume/VolumeHeader.h"

#include <QByteArray>
#include <QString>

namespace velmora::nrrdheader {

// `start` is the file's beginning (at most headertext::MaxHeaderBytes of
// it), `fileSize` its size; `path` names the header's file, for its data
// file's place. False with a reason (no file name, no final period).
bool parse(const QByteArray& start, qint64 fileSize, const QString& path, VolumeHeader* header,
           QString* error);

} // namespace velmora::nrrdheader
