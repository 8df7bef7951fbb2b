/*
 * Checks the opening bytes of a NIfTI-1 or NIfTI-2 file before VTK's reader is given it.
 * readHeader opens the path and refuses gzip data under a name without .gz. It then reads up to
 * HeaderBytes through zlib, which inflates a compressed file and passes a plain one through. check
 * finds the version and byte order from the header's size field and reads the datatype, dimensions
 * and sample offset. It refuses unknown or several-value types, dimension counts outside 1 to 7,
 * counts over the volume limits, an offset inside the header, and an uncompressed file too short
 * for its samples.
 */
#include "volume/NiftiHeader.h"

#include "core/RegularFile.h"
#include "volume/HeaderText.h"
#include "volume/SampleMapping.h"
#include "volume/VolumeLimits.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <zlib.h>

#include <climits>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora::niftiheader {

namespace {

// These are the sizeof_hdr values of the two versions, and also the smallest sample offset check
// accepts for each.
constexpr int Nifti1Size = 348;
constexpr int Nifti2Size = 540;

struct Layout {
    bool version2 = false;
    bool swapped = false;
};

// memcpy reads sizeof(T) bytes without any alignment demand, then swaps them when the file's byte
// order is the opposite of the host's. The caller must keep offset + sizeof(T) inside header.
template <typename T>
T valueAt(const QByteArray& header, int offset, bool swapped)
{
    T value;
    std::memcpy(&value, header.constData() + offset, sizeof value);
    if (swapped)
        value = qbswap(value);
    return value;
}

bool findLayout(const QByteArray& header, Layout* layout, QString* error)
{
    if (header.size() >= 4) {
        // The first four bytes are tried as-is, then swapped. For example, a big-endian NIfTI-1
        // read on a little-endian host gives 0x5C010000 unswapped and 348 swapped, which fixes
        // both the version and swapped.
        const qint32 size = valueAt<qint32>(header, 0, false);
        for (const bool swapped : {false, true}) {
            const qint32 value = swapped ? qbswap(size) : size;
            if (value == Nifti1Size || value == Nifti2Size) {
                layout->version2 = value == Nifti2Size;
                layout->swapped = swapped;
                // A header shorter than its declared size is refused. Every field check later
                // reads lies within the first 348 or 540 bytes, so this check keeps those reads
                // inside the buffer.
                if (header.size() < value) {
                    *error = QStringLiteral("the file is truncated: its header is incomplete");
                    return false;
                }
                // The magic sits at offset 4 in NIfTI-2 and at offset 344 in NIfTI-1, and must be
                // the single-file one.
                const bool single = layout->version2
                    ? header.mid(4, 8) == QByteArray("n+2\0\r\n\032\n", 8)
                    : header.mid(344, 4) == QByteArray("n+1\0", 4);
                if (single)
                    return true;
                *error = QStringLiteral("its header is not that of a single-file NIfTI volume "
                                        "(magic \"n+1\" or \"n+2\")");
                return false;
            }
        }
    }
    *error = QStringLiteral("it is not a NIfTI file");
    return false;
}

// Bytes per voxel of the data types a volume of one value per voxel can
// have; 0 for the types of several values, -1 for unknown ones.
int bytesOf(int datatype, int* values)
{
    *values = 1;
    // Complex and colour types return 0 bytes with their value count, so check refuses them with
    // the several-values reason instead of calling them unknown.
    switch (datatype) {
    case 2: // uint8
    case 256: // int8
        return 1;
    case 4: // int16
    case 512: // uint16
        return 2;
    case 8: // int32
    case 16: // float32
    case 768: // uint32
        return 4;
    case 64: // float64
    case 1024: // int64
    case 1280: // uint64
        return 8;
    case 32: // complex64
    case 1792: // complex128
    case 2048: // complex256
        *values = 2;
        return 0;
    case 128: // RGB
        *values = 3;
        return 0;
    case 2304: // RGBA
        *values = 4;
        return 0;
    default:
        return -1;
    }
}

} // namespace

bool check(const QByteArray& header, qint64 dataBytes, QString* error)
{
    Layout layout;
    if (!findLayout(header, &layout, error))
        return false;
    const bool v2 = layout.version2;
    // The datatype is 16-bit in both versions. The dims entries are 64-bit in NIfTI-2 and 16-bit
    // in NIfTI-1. The sample offset is an int64 in NIfTI-2 and a float in NIfTI-1, and both are
    // held as a double.
    const int datatype = valueAt<qint16>(header, v2 ? 12 : 70, layout.swapped);
    long long dims[8];
    for (int n = 0; n < 8; ++n)
        dims[n] = v2 ? valueAt<qint64>(header, 16 + 8 * n, layout.swapped)
                     : valueAt<qint16>(header, 40 + 2 * n, layout.swapped);
    const double offset = v2 ? double(valueAt<qint64>(header, 168, layout.swapped))
                             : double(valueAt<float>(header, 108, layout.swapped));

    int values = 1;
    const int bytes = bytesOf(datatype, &values);
    if (bytes < 0) {
        *error = QStringLiteral("its data type %1 is not a known NIfTI data type").arg(datatype);
        return false;
    }
    // dims[0] counts the used dims entries, and this range also keeps the loop below inside
    // dims[8].
    if (dims[0] < 1 || dims[0] > 7) {
        *error = QStringLiteral("its number of dimensions %1 is not between 1 and 7").arg(dims[0]);
        return false;
    }
    // Missing axes stay 1, so a header with dims[0] = 2 describes a one-slice volume.
    int dimensions[3] = {1, 1, 1};
    // Axes 1 to 3 form the volume, and each later axis multiplies values. For example, dims[0] = 4
    // with a fourth size of 10 gives values 10, which is refused.
    for (int n = 1; n <= dims[0]; ++n) {
        if (dims[n] < 1 || dims[n] > INT_MAX) {
            *error =
                QStringLiteral("its dimension %1 is %2, not a positive size").arg(n).arg(dims[n]);
            return false;
        }
        if (n <= 3)
            dimensions[n - 1] = int(dims[n]);
        else
            values *= dims[n] > (1LL << 32) ? (1LL << 32) : dims[n];
    }
    if (values > 1) {
        *error = velmora::samplemapping::manyValuesReason(values);
        return false;
    }
    if (bytes == 0) { // several values per voxel were refused above
        *error = QStringLiteral("its data type %1 is not supported").arg(datatype);
        return false;
    }
    const std::int64_t count = velmora::volumelimits::checkedSampleCount(dimensions, bytes, error);
    if (count < 0)
        return false;
    // The negated form also refuses NaN, and the 9e18 bound keeps the int64 cast below in range.
    if (!(offset >= (v2 ? Nifti2Size : Nifti1Size) && offset < 9.0e18)) {
        *error = QStringLiteral("its header places the samples inside the header");
        return false;
    }
    // This applies only to uncompressed files. For example, 256×256×100 int16 samples at offset
    // 352 need 13,107,200 bytes after it, so a file of 13,107,551 bytes is refused.
    if (dataBytes >= 0 && dataBytes - std::int64_t(offset) < count * bytes) {
        *error = QStringLiteral("the file is truncated: it holds fewer samples than its header "
                                "announces");
        return false;
    }
    return true;
}

bool readHeader(const QString& path, QByteArray* header, qint64* fileSize, QString* error)
{
    // headertext::openRegular returns a negative descriptor, with *error set, for a path it
    // refuses.
    const int fd = headertext::openRegular(path, error);
    if (fd < 0)
        return false;
    // A failed fstat reports size 0 instead of failing the read.
    struct stat status;
    *fileSize = ::fstat(fd, &status) == 0 ? status.st_size : 0;
    // VTK's reader tells compression by the name alone and would read the
    // compressed bytes as samples.
    unsigned char magic[2] = {};
    // 0x1f 0x8b is the gzip signature. pread leaves the descriptor's position at 0 for gzdopen.
    if (!path.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive) && ::pread(fd, magic, 2, 0) == 2
        && magic[0] == 0x1f && magic[1] == 0x8b) {
        ::close(fd);
        *error = QStringLiteral("it is compressed with gzip, but its name does not end in .gz "
                                "(name it .nii.gz)");
        return false;
    }
    // gzread passes an uncompressed file through as it is.
    gzFile file = gzdopen(fd, "rb");
    // When gzdopen fails the descriptor is still open and is closed here; once gzdopen succeeds,
    // gzclose closes it.
    if (!file) {
        ::close(fd);
        *error = QStringLiteral("the file cannot be read");
        return false;
    }
    header->resize(HeaderBytes);
    // got is below HeaderBytes for a short file. Resizing to got lets findLayout see the true
    // length and report truncation.
    const int got = gzread(file, header->data(), HeaderBytes);
    gzclose(file);
    // A negative count is a zlib error while inflating.
    if (got < 0) {
        *error = QStringLiteral("the file is corrupt: its compressed header cannot be inflated");
        return false;
    }
    header->resize(got);
    return true;
}

} // namespace velmora::niftiheader
