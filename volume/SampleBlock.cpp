/*
 * Loads the samples a SampleLayout describes into a new one-component VTK array. read opens the
 * data file, takes its size with fstat and refuses raw data shorter than announced before
 * allocating anything. It then fills the array's buffer in one of three ways: a straight
 * positioned read, a zlib or gzip inflate that must produce exactly the announced bytes, or strtod
 * over text. Each way reports a one-line reason through *error and returns false, and read then
 * closes the file and returns null. Binary samples are byte-swapped last when the layout's byte
 * order differs from the host's.
 */
#include "volume/SampleBlock.h"

#include "core/RegularFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <vtkByteSwap.h>
#include <vtkDataArray.h>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora::sampleblock {

namespace {

// Sets the size of one inflate input buffer and the text parser's slack; readAt asks pread for at
// most 64 times this (64 MiB) per call.
constexpr std::int64_t ChunkBytes = 1 << 20;

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString truncatedReason(const SampleLayout& layout)
{
    return layout.detached
        ? QStringLiteral("its data file %1 is truncated: it holds fewer samples than the header "
                         "announces")
              .arg(nameOf(layout.dataFile))
        : QStringLiteral("the file is truncated: it holds fewer samples than its header "
                         "announces");
}

// Loops because pread may return fewer bytes than asked. EINTR retries, while an error or end of
// file (a return of 0) before every byte arrives returns false. A zero `bytes` returns true
// without reading.
bool readAt(int fd, char* data, std::int64_t bytes, std::int64_t offset)
{
    while (bytes > 0) {
        const ssize_t got = ::pread(fd, data, size_t(std::min(bytes, ChunkBytes * 64)), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        bytes -= got;
        offset += got;
    }
    return true;
}

bool readRaw(int fd, std::int64_t size, const SampleLayout& layout, char* out, std::int64_t bytes,
             QString* error)
{
    // A negative layout offset means the samples are the last `bytes` of the file: in a 1000-byte
    // file holding 600 bytes of samples, they start at 400.
    const std::int64_t offset = layout.offset < 0 ? size - bytes : layout.offset;
    // Comparing size - offset with bytes avoids adding to offset. The offset is negative when a
    // tail-anchored block is larger than the file.
    if (offset < 0 || size - offset < bytes) {
        *error = truncatedReason(layout);
        return false;
    }
    if (!readAt(fd, out, bytes, offset)) {
        *error = QStringLiteral("the file %1 cannot be read").arg(nameOf(layout.dataFile));
        return false;
    }
    return true;
}

// Inflates the stream into `out`, which it must fill exactly.
bool inflateInto(int fd, std::int64_t size, const SampleLayout& layout, char* out,
                 std::int64_t bytes, QString* error)
{
    // Counts the bytes from the stream's start to the end of the file. A negative offset reads as
    // the start of the file here, not as the tail as for raw data.
    std::int64_t available = size - std::max<std::int64_t>(layout.offset, 0);
    // A known compressedBytes must fit in the file. It then replaces the file's remainder as the
    // input limit, so bytes after the stream are never fed to zlib.
    if (layout.offset > size
        || (layout.compressedBytes >= 0 && layout.compressedBytes > available)) {
        *error = truncatedReason(layout);
        return false;
    }
    if (layout.compressedBytes >= 0)
        available = layout.compressedBytes;
    z_stream stream = {};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) { // zlib or gzip, told by the header
        *error = QStringLiteral("its samples cannot be decompressed");
        return false;
    }
    // The input buffer holds at most ChunkBytes and at least one byte, so data() points to storage
    // even when nothing is available.
    std::vector<unsigned char> input(
        size_t(std::min(ChunkBytes, std::max<std::int64_t>(available, 1))));
    std::int64_t position = std::max<std::int64_t>(layout.offset, 0);
    std::int64_t produced = 0;
    unsigned char beyond[1];
    int result = Z_OK;
    bool readFailed = false;
    // Each pass refills the input once zlib has used it all, then inflates into the rest of the
    // output. The loop ends on Z_STREAM_END, on an exhausted input limit or on a hard zlib error.
    while (result != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            const std::int64_t want = std::min<std::int64_t>(std::int64_t(input.size()), available);
            if (want <= 0 || !readAt(fd, reinterpret_cast<char*>(input.data()), want, position)) {
                // readFailed is set only when input was left to read; an exhausted limit instead
                // ends in the early-end message.
                readFailed = want > 0;
                break;
            }
            position += want;
            available -= want;
            stream.next_in = input.data();
            stream.avail_in = uInt(want);
        }
        // Once the samples are complete, one byte more tells a stream that
        // holds more than announced.
        const bool full = produced == bytes;
        stream.next_out = full ? beyond : reinterpret_cast<unsigned char*>(out + produced);
        // avail_out is a 32-bit uInt, so output is offered at most 1 GiB at a time; a 3 GiB volume
        // takes at least three inflate calls.
        stream.avail_out = full ? 1u : uInt(std::min<std::int64_t>(bytes - produced, 1 << 30));
        const uInt room = stream.avail_out;
        result = inflate(&stream, Z_NO_FLUSH);
        // If zlib wrote into the one-byte spare, the stream holds more than the announced samples.
        if (full && stream.avail_out != room) {
            inflateEnd(&stream);
            *error = QStringLiteral("its compressed samples hold more data than the header "
                                    "announces");
            return false;
        }
        // room minus the remaining avail_out is what this call wrote into the samples.
        produced += full ? 0 : std::int64_t(room - stream.avail_out);
        // gzip allows members one after another (as `cat a.gz b.gz` makes
        // them); the samples continue in the next member.
        if (result == Z_STREAM_END && produced < bytes && (stream.avail_in > 0 || available > 0)
            && inflateReset(&stream) == Z_OK) {
            result = Z_OK;
            continue;
        }
        // Z_BUF_ERROR only means no progress was possible with this input and output, so the loop
        // goes on to fetch more input. Other errors stop it, and result then chooses the message.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            break;
    }
    inflateEnd(&stream);
    // Success needs both the stream's end and the exact byte count.
    if (result == Z_STREAM_END && produced == bytes)
        return true;
    if (readFailed)
        *error = QStringLiteral("the file %1 cannot be read").arg(nameOf(layout.dataFile));
    else if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_MEM_ERROR)
        *error = QStringLiteral("its compressed samples are corrupt");
    else
        *error = truncatedReason(layout) + QStringLiteral(" (its compressed samples end early)");
    return false;
}

bool parseText(int fd, std::int64_t size, const SampleLayout& layout, vtkDataArray* array,
               QString* error)
{
    const std::int64_t offset = std::max<std::int64_t>(layout.offset, 0);
    // Generous room for any way of writing a number, yet bounded.
    const std::int64_t bytes = std::min(size - offset, layout.count * 80 + ChunkBytes);
    if (bytes < 0) {
        *error = truncatedReason(layout);
        return false;
    }
    // QByteArray sizes are int, so the text read is capped just below 2 GiB.
    QByteArray text(int(std::min<std::int64_t>(bytes, 0x7ffffff0)), '\0');
    if (!readAt(fd, text.data(), text.size(), offset)) {
        *error = QStringLiteral("the file %1 cannot be read").arg(nameOf(layout.dataFile));
        return false;
    }
    const char* next = text.constData(); // QByteArray keeps a terminating zero
    // strtod skips leading whitespace itself, so numbers may be separated by any mix of spaces,
    // tabs and line breaks.
    for (std::int64_t n = 0; n < layout.count; ++n) {
        char* end = nullptr;
        const double value = std::strtod(next, &end);
        // When end equals next, no number starts here. Skipping whitespace then tells stray text
        // (not a number) apart from the end of the text (too few samples).
        if (end == next) {
            while (*next == ' ' || *next == '\t' || *next == '\n' || *next == '\r')
                ++next;
            *error = *next ? QStringLiteral("its samples hold text that is not a number")
                           : truncatedReason(layout);
            return false;
        }
        array->SetTuple1(vtkIdType(n), value);
        next = end;
    }
    return true;
}

} // namespace

// Types not listed, including VTK_LONG and VTK_ID_TYPE, return 0.
int sampleBytes(int vtkType)
{
    switch (vtkType) {
    case VTK_CHAR:
    case VTK_SIGNED_CHAR:
    case VTK_UNSIGNED_CHAR:
        return 1;
    case VTK_SHORT:
    case VTK_UNSIGNED_SHORT:
        return 2;
    case VTK_INT:
    case VTK_UNSIGNED_INT:
    case VTK_FLOAT:
        return 4;
    case VTK_LONG_LONG:
    case VTK_UNSIGNED_LONG_LONG:
    case VTK_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

vtkSmartPointer<vtkDataArray> read(const SampleLayout& layout, QString* error)
{
    const int fd = velmora::openRegularFile(QFile::encodeName(layout.dataFile).constData());
    if (fd < 0) {
        // On failure, QFileInfo only picks the message: an existing path that is not a file gets
        // its own reason.
        const QFileInfo info(layout.dataFile);
        *error = info.exists() && !info.isFile()
            ? QStringLiteral("its data file %1 is not a regular file").arg(info.fileName())
            : QStringLiteral("its data file %1 cannot be opened").arg(info.fileName());
        return nullptr;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        *error = QStringLiteral("its data file %1 cannot be opened").arg(nameOf(layout.dataFile));
        return nullptr;
    }
    const std::int64_t size = status.st_size;
    // Gives the binary size of the block; for 1,000,000 float samples this is 4,000,000 bytes.
    const std::int64_t bytes = layout.count * sampleBytes(layout.vtkType);
    // Raw data must all be there before anything is allocated.
    if (layout.encoding == SampleLayout::Encoding::Raw
        && (layout.offset < 0 ? size < bytes : size - layout.offset < bytes)) {
        ::close(fd);
        *error = truncatedReason(layout);
        return nullptr;
    }
    vtkSmartPointer<vtkDataArray> array;
    array.TakeReference(vtkDataArray::CreateDataArray(layout.vtkType));
    array->SetNumberOfComponents(1);
    array->SetNumberOfTuples(vtkIdType(layout.count));
    char* out = static_cast<char*>(array->GetVoidPointer(0));
    bool done = false;
    // A failed allocation shows as a null buffer or as a tuple count other than the one asked for,
    // and it is reported before any read.
    if (!out || array->GetNumberOfTuples() != layout.count)
        *error = QStringLiteral("not enough memory for its samples");
    else if (layout.encoding == SampleLayout::Encoding::Raw)
        done = readRaw(fd, size, layout, out, bytes, error);
    else if (layout.encoding == SampleLayout::Encoding::Compressed)
        done = inflateInto(fd, size, layout, out, bytes, error);
    else
        done = parseText(fd, size, layout, array, error);
    ::close(fd);
    // Each of the three ways has set *error when it returns false.
    if (!done)
        return nullptr;
    const bool hostBigEndian = QSysInfo::ByteOrder == QSysInfo::BigEndian;
    // Text is already parsed into host values, and single-byte samples have no byte order to swap.
    if (layout.encoding != SampleLayout::Encoding::Text && layout.bigEndian != hostBigEndian
        && sampleBytes(layout.vtkType) > 1)
        vtkByteSwap::SwapVoidRange(out, size_t(layout.count), size_t(sampleBytes(layout.vtkType)));
    return array;
}

} // namespace velmora::sampleblock
