// Reads and checks a MetaImage header (".mha" with its samples, ".mhd"
// beside a data file) without touching the samples: NDims 3 (2-D images
// refused as such), DimSize within the sample limit, a known ElementType
// of one channel, one data file (no LIST, no file-name pattern), a
// plausible CompressedDataSize, header lines of sane length.
#pragma once

#include "volume/VolumeHeader.h"

#include <QByteArray>
#include <QString>

namespace velmora::metaimageheader {

// As nrrdheader::parse: `start` is the file's beginning, `fileSize` its
// size, `path` the header's file. False with a reason.
bool parse(const QByteArray& start, qint64 fileSize, const QString& path, VolumeHeader* header,
           QString* error);

} // namespace velmora::metaimageheader
