// Checks a NIfTI-1 or NIfTI-2 header before VTK's reader sees the file:
// sizeof_hdr and the single-file magic, a known one-value data type (VTK's
// reader reads unknown ones from null), dimensions within the sample limit
// and, for an uncompressed file, samples that are all there.
#pragma once

#include <QByteArray>
#include <QString>

namespace velmora::niftiheader {

// Bytes a header needs at most (NIfTI-2).
constexpr int HeaderBytes = 540;

// `header` holds the file's first bytes (uncompressed); `dataBytes` is the
// size of an uncompressed file, or -1 for a compressed one, whose samples
// the reader checks as it inflates them. False with a reason.
bool check(const QByteArray& header, qint64 dataBytes, QString* error);

// The first HeaderBytes of a .nii or .nii.gz file, inflated; false with a
// reason when it is not a regular file or cannot be read.
bool readHeader(const QString& path, QByteArray* header, qint64* fileSize, QString* error);

} // namespace velmora::niftiheader
