/*
 * The constructor copies the caller's dimensions and spacing and calls read(), which takes the
 * sample type from the file name, sets the geometry and checks the dimensions. readSamples then
 * opens the file, matches its size, reads it into one malloc'd buffer, fixes the byte order,
 * computes the scale and hands the buffer to the image's scalar array. Any failure only sets
 * error_ and returns, leaving the image without scalars.
 */
#include "volume/RawVolumeReader.h"

#include "core/RegularFile.h"
#include "volume/VolumeHistogram.h"

#include <QFile>
#include <QtEndian>

#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnsignedShortArray.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include <unistd.h>

namespace {

// Optional header in front of the samples of a 16-bit file.
constexpr qint64 SixteenBitHeaderBytes = 6;

// Maps the sample type to its VTK array: unsigned char to vtkUnsignedCharArray, any other type to
// vtkUnsignedShortArray.
template <typename Sample>
using ScalarArray = std::conditional_t<std::is_same_v<Sample, unsigned char>, vtkUnsignedCharArray,
                                       vtkUnsignedShortArray>;

} // namespace

RawVolumeReader::RawVolumeReader(const QString& fileName, const int dimensions[3],
                                 const float spacing[3])
    : image_(vtkImageData::New()), fileName_(fileName)
{
    std::copy(dimensions, dimensions + 3, dimensions_);
    std::copy(spacing, spacing + 3, spacing_);
    read();
}

RawVolumeReader::~RawVolumeReader()
{
    // image_ came from vtkImageData::New(); Delete drops the reader's reference, and an image a
    // caller registered stays alive.
    image_->Delete();
}

void RawVolumeReader::getHistogram(int histogram[256]) const
{
    velmora::volumehistogram::compute(image_->GetPointData()->GetScalars(), histogram);
}

QString RawVolumeReader::getMemoryMessage() const
{
    // Rounds up to whole MiB: for example 104,857,601 bytes reports 101 MB.
    return QStringLiteral("Not enough memory to read the volume: its samples need %1 MB.")
        .arg(std::ceil(double(requiredBytes_) / (1024.0 * 1024.0)), 0, 'f', 0);
}

bool RawVolumeReader::isEightBit(const QString& fileName)
{
    return fileName.endsWith(".raw", Qt::CaseSensitive)
        || fileName.endsWith(".RAW", Qt::CaseSensitive);
}

std::int64_t RawVolumeReader::sampleCount(const int dimensions[3])
{
    std::int64_t count = 1;
    for (int axis = 0; axis < 3; ++axis) {
        if (dimensions[axis] < 1 || __builtin_mul_overflow(count, dimensions[axis], &count))
            return -1;
    }
    std::int64_t bytes = 0;
    // The doubling is checked only so that count times 2 bytes also fits; the count itself is
    // returned, e.g. 104,857,600 for 512 x 512 x 400.
    return __builtin_mul_overflow(count, 2, &bytes) ? -1 : count;
}

void RawVolumeReader::read()
{
    const bool eightBit = isEightBit(fileName_);
    // Set before the dimension check, so getMaxValue() is right even after WrongDimensions.
    maxValue_ = eightBit ? 256 : 4096;
    image_->SetOrigin(0.0, 0.0, 0.0);
    image_->SetSpacing(spacing_[0], spacing_[1], spacing_[2]);

    const std::int64_t count = sampleCount(dimensions_);
    if (count < 0) {
        error_ = WrongDimensions;
        return;
    }
    image_->SetDimensions(dimensions_);
    if (eightBit)
        readSamples<unsigned char>(count);
    else
        readSamples<unsigned short>(count);
}

template <typename Sample>
void RawVolumeReader::readSamples(std::int64_t count)
{
    // Cannot overflow, since sampleCount refused counts whose doubling overflows.
    const qint64 bytes = count * qint64(sizeof(Sample));
    // Only regular files: opening a FIFO or device could block or never end.
    const int fd = velmora::openRegularFile(QFile::encodeName(fileName_).constData());
    QFile file;
    if (fd < 0
        || !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered,
                      QFileDevice::AutoCloseHandle)) {
        // The descriptor is closed here when QFile did not take it over.
        if (fd >= 0)
            ::close(fd);
        error_ = CannotOpen;
        return;
    }
    qint64 size = file.size();
    // Only a 16-bit file exactly 6 bytes longer than its samples skips the header: 2 x 2 x 2 needs
    // 16 bytes, and a 22-byte file is read from byte 6.
    if (sizeof(Sample) == 2 && size == bytes + SixteenBitHeaderBytes) {
        if (!file.seek(SixteenBitHeaderBytes)) {
            error_ = CannotOpen;
            return;
        }
        size -= SixteenBitHeaderBytes;
    }
    // Checked before allocating: the buffer is never larger than the file.
    if (size != bytes) {
        error_ = WrongDimensions;
        return;
    }

    // Recorded before the allocation, so getMemoryMessage() can report it when malloc fails.
    requiredBytes_ = bytes;
    auto* samples = static_cast<Sample*>(std::malloc(std::size_t(bytes)));
    if (!samples) {
        error_ = NotEnoughMemory;
        return;
    }
    if (file.read(reinterpret_cast<char*>(samples), bytes) != bytes) {
        std::free(samples);
        error_ = CannotOpen;
        return;
    }
    if constexpr (sizeof(Sample) == 2) {
        if (QSysInfo::ByteOrder == QSysInfo::BigEndian)
            qFromLittleEndian<Sample>(samples, count, samples);
    }

    scale_ = velmora::volumehistogram::scaleOf(samples, count);

    // The array takes over the buffer and frees it with the image.
    auto scalars = vtkSmartPointer<ScalarArray<Sample>>::New();
    // With save 0 and VTK_DATA_ARRAY_FREE the array releases the buffer with free(), which is why
    // it comes from malloc.
    scalars->SetArray(samples, count, 0, ScalarArray<Sample>::VTK_DATA_ARRAY_FREE);
    image_->GetPointData()->SetScalars(scalars);
}
