// Raw volume reading: sample type by name, the size rules with the optional
// 16-bit header, error codes, hostile dimensions and names, the display
// histogram and the scalar scale.
#include "volume/RawVolumeReader.h"

#include "tests/support/TestFixtures.h"

#include <QDir>
#include <QFile>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

using velmora::test::ScratchDir;

const float UnitSpacing[3] = {1.0f, 1.0f, 1.0f};

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray littleEndian16(const std::vector<int>& values)
{
    QByteArray bytes;
    for (int v : values) {
        bytes.append(char(v & 0xff));
        bytes.append(char((v >> 8) & 0xff));
    }
    return bytes;
}

std::vector<int> histogramOf(const RawVolumeReader& reader)
{
    std::vector<int> bins(256);
    reader.getHistogram(bins.data());
    return bins;
}

TEST(RawVolumeReader, ReadsEightBitSamplesInFileOrderWithSpacingAndOrigin)
{
    ScratchDir dir;
    const int dims[3] = {4, 3, 2};
    QByteArray bytes;
    for (int n = 0; n < 24; ++n)
        bytes.append(char(10 + n));
    writeBytes(dir.path("v.raw"), bytes);
    const float spacing[3] = {0.5f, 1.0f, 2.5f};

    RawVolumeReader reader(dir.path("v.raw"), dims, spacing);
    ASSERT_EQ(reader.getError(), RawVolumeReader::NoError);
    vtkImageData* image = reader.getImage();
    int readDims[3];
    image->GetDimensions(readDims);
    EXPECT_EQ(readDims[0], 4);
    EXPECT_EQ(readDims[1], 3);
    EXPECT_EQ(readDims[2], 2);
    EXPECT_DOUBLE_EQ(image->GetSpacing()[0], 0.5);
    EXPECT_DOUBLE_EQ(image->GetSpacing()[2], 2.5);
    EXPECT_DOUBLE_EQ(image->GetOrigin()[0], 0.0);
    EXPECT_DOUBLE_EQ(image->GetOrigin()[2], 0.0);
    EXPECT_EQ(image->GetScalarType(), VTK_UNSIGNED_CHAR);
    EXPECT_EQ(image->GetNumberOfScalarComponents(), 1);
    // sample (i, j, k) is number i + nx * (j + ny * k)
    EXPECT_EQ(image->GetScalarComponentAsDouble(3, 2, 1, 0), 10 + 3 + 4 * (2 + 3 * 1));
    EXPECT_EQ(image->GetScalarComponentAsDouble(1, 0, 1, 0), 10 + 1 + 4 * 3);
    EXPECT_EQ(reader.getMaxValue(), 256);
    EXPECT_DOUBLE_EQ(reader.getScale(), 1.0);
}

TEST(RawVolumeReader, SixteenBitSamplesAreLittleEndianAndTheSixByteHeaderIsSkipped)
{
    ScratchDir dir;
    const int dims[3] = {2, 2, 1};
    const QByteArray samples = littleEndian16({0x1234, 7, 4095, 0});
    writeBytes(dir.path("plain.dat"), samples);
    writeBytes(dir.path("header.dat"), QByteArray(6, char(0xff)) + samples);

    for (const char* name : {"plain.dat", "header.dat"}) {
        SCOPED_TRACE(name);
        RawVolumeReader reader(dir.path(name), dims, UnitSpacing);
        ASSERT_EQ(reader.getError(), RawVolumeReader::NoError);
        vtkImageData* image = reader.getImage();
        EXPECT_EQ(image->GetScalarType(), VTK_UNSIGNED_SHORT);
        EXPECT_EQ(image->GetScalarComponentAsDouble(0, 0, 0, 0), 0x1234);
        EXPECT_EQ(image->GetScalarComponentAsDouble(1, 0, 0, 0), 7);
        EXPECT_EQ(image->GetScalarComponentAsDouble(0, 1, 0, 0), 4095);
        EXPECT_EQ(image->GetScalarComponentAsDouble(1, 1, 0, 0), 0);
        EXPECT_EQ(reader.getMaxValue(), 4096);
    }
}

// The sample type follows the name's ending, case-sensitively; the size must
// fit the type exactly (16-bit: with or without the 6-byte header).
TEST(RawVolumeReader, FileSizeMustMatchTheSampleTypeChosenByTheName)
{
    struct Case {
        const char* name;
        qint64 bytes; // for a 64x64x64 volume, N = 262144
        int error;
        int maxValue;
    };
    const qint64 N = 64 * 64 * 64;
    const Case cases[] = {
        {"head.raw", N, 0, 256},          {"head.RAW", N, 0, 256},
        {"head.dat", N, 2, 4096},         {"head.dat", 2 * N, 0, 4096},
        {"head.DAT", 2 * N, 0, 4096},     {"head.dat", 2 * N + 6, 0, 4096},
        {"head.dat", 2 * N + 7, 2, 4096}, {"head.dat", 2 * N - 1, 2, 4096},
        {"head.Raw", N, 2, 4096}, // mixed case is not 8-bit
        {"head.Raw", 2 * N, 0, 4096},     {"head.raw", N + 1, 2, 256},
        {"head.raw", N - 1, 2, 256},      {"head.raw", 0, 2, 256},
        {"head", 2 * N, 0, 4096}, // no extension: 16-bit
    };
    const int dims[3] = {64, 64, 64};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 with %2 bytes").arg(c.name).arg(c.bytes).toStdString());
        ScratchDir dir;
        writeBytes(dir.path(c.name), QByteArray(int(c.bytes), char(1)));
        RawVolumeReader reader(dir.path(c.name), dims, UnitSpacing);
        EXPECT_EQ(reader.getError(), c.error);
        EXPECT_EQ(reader.getMaxValue(), c.maxValue);
        vtkDataArray* scalars = reader.getImage()->GetPointData()->GetScalars();
        if (c.error == 0) {
            ASSERT_NE(scalars, nullptr);
            EXPECT_EQ(scalars->GetNumberOfTuples(), N);
            EXPECT_EQ(scalars->GetDataType(),
                      c.maxValue == 256 ? VTK_UNSIGNED_CHAR : VTK_UNSIGNED_SHORT);
        } else {
            EXPECT_EQ(scalars, nullptr);
        }
    }
}

TEST(RawVolumeReader, FilesThatCannotBeOpenedGiveErrorOne)
{
    ScratchDir dir;
    const int dims[3] = {1, 1, 1};
    ASSERT_EQ(::mkfifo(dir.path("pipe.raw").toLocal8Bit().constData(), 0600), 0);
    QDir().mkpath(dir.path("folder.raw"));
    const QString names[] = {
        dir.path("missing.raw"),
        dir.path("folder.raw"), // a directory
        dir.path("pipe.raw"), // a FIFO must not block the reader
        QString(),
        QString(5000, 'a') + ".raw", // longer than any file name may be
        dir.path("../../../../../../no/such/dir/x.dat"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.left(80).toStdString());
        RawVolumeReader reader(name, dims, UnitSpacing);
        EXPECT_EQ(reader.getError(), RawVolumeReader::CannotOpen);
        EXPECT_EQ(reader.getImage()->GetPointData()->GetScalars(), nullptr);
    }
}

// Dimensions below 1 or whose byte count overflows are refused as a size
// mismatch, before the file is even opened.
TEST(RawVolumeReader, HostileDimensionsAreRefusedAsWrongDimensions)
{
    ScratchDir dir;
    writeBytes(dir.path("v.raw"), QByteArray(8, char(3)));
    writeBytes(dir.path("v.dat"), QByteArray(16, char(3)));
    const int cases[][3] = {
        {0, 8, 8},
        {8, -1, 8},
        {INT_MIN, INT_MIN, 1},
        {-2, -2, 2}, // product positive, dimensions still invalid
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, INT_MAX, 4}, // overflows signed 64 bits
        {INT_MAX, INT_MAX, 2}, // fits as samples, not as 16-bit bytes
        {65536, 65536, 65536}, // fits in 64 bits, far beyond the file
    };
    for (const char* name : {"v.raw", "v.dat"}) {
        for (const auto& dims : cases) {
            SCOPED_TRACE(QString("%1 %2x%3x%4")
                             .arg(name)
                             .arg(dims[0])
                             .arg(dims[1])
                             .arg(dims[2])
                             .toStdString());
            RawVolumeReader reader(dir.path(name), dims, UnitSpacing);
            EXPECT_EQ(reader.getError(), RawVolumeReader::WrongDimensions);
            EXPECT_EQ(reader.getImage()->GetPointData()->GetScalars(), nullptr);
        }
    }
    EXPECT_EQ(RawVolumeReader::sampleCount(std::array<int, 3> {2, 3, 4}.data()), 24);
}

// Reads a 1024^3 16-bit volume (2 GiB) from `path` with the address space
// capped at 512 MiB above what the process already uses, and exits with the
// reader's error code.
[[noreturn]] void readUnderMemoryCap(const QString& path)
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    rlim_t used = 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            used = rlim_t(line.mid(7).trimmed().split(' ').first().toLongLong()) * 1024;
    struct rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = used + (rlim_t(512) << 20);
    setrlimit(RLIMIT_AS, &limit);
    const int dims[3] = {1024, 1024, 1024};
    RawVolumeReader reader(path, dims, UnitSpacing);
    std::_Exit(reader.getError());
}

// A 2 GiB buffer for a 16-byte file must never be requested: with the
// address space capped, an allocate-first reader would fail or crash here.
TEST(RawVolumeReaderDeathTest, LargeDimensionsWithASmallFileAllocateNothing)
{
    // Re-executes the test binary instead of forking a threaded process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchDir dir;
    writeBytes(dir.path("small.dat"), QByteArray(16, char(1)));
    EXPECT_EXIT(readUnderMemoryCap(dir.path("small.dat")),
                ::testing::ExitedWithCode(RawVolumeReader::WrongDimensions), "");
}

// A file of the right size whose samples do not fit in memory: told apart
// from a file that cannot be opened, with the size needed. The file is
// sparse, so it takes no room on the disk.
TEST(RawVolumeReaderDeathTest, SamplesThatDoNotFitInMemoryAreReportedAsSuch)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchDir dir;
    const QString path = dir.path("big.dat");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(2) << 30));
    }
    EXPECT_EXIT(readUnderMemoryCap(path),
                ::testing::ExitedWithCode(RawVolumeReader::NotEnoughMemory), "");
    const int dims[3] = {1024, 1024, 1024};
    EXPECT_EQ(RawVolumeReader::sampleCount(dims) * 2, qint64(2) << 30);
}

TEST(RawVolumeReader, ImageOutlivesTheReaderWhenTheCallerKeepsAReference)
{
    ScratchDir dir;
    const int dims[3] = {2, 2, 2};
    writeBytes(dir.path("v.raw"), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    vtkSmartPointer<vtkImageData> image;
    {
        RawVolumeReader reader(dir.path("v.raw"), dims, UnitSpacing);
        image = reader.getImage();
    }
    EXPECT_EQ(image->GetScalarComponentAsDouble(1, 1, 1, 0), 8);
    EXPECT_EQ(image->GetScalarComponentAsDouble(0, 0, 0, 0), 1);
}

TEST(RawVolumeReader, EightBitHistogramCountsValuesCompressesAndClearsBinZero)
{
    // value 0 x64 (the peak, even though bin 0 is cleared afterwards),
    // value 5 x16 (a quarter of the peak), value 9 x1, value 255 x64
    QByteArray bytes;
    bytes += QByteArray(64, char(0));
    bytes += QByteArray(16, char(5));
    bytes += QByteArray(1, char(9));
    bytes += QByteArray(64, char(255));
    bytes += QByteArray(1, char(200));
    ScratchDir dir;
    writeBytes(dir.path("h.raw"), bytes);
    const int dims[3] = {146, 1, 1};
    RawVolumeReader reader(dir.path("h.raw"), dims, UnitSpacing);
    ASSERT_EQ(reader.getError(), 0);

    const std::vector<int> bins = histogramOf(reader);
    std::vector<int> expected(256, 0);
    expected[5] = 32; // a quarter of the peak becomes half of it
    expected[9] = 8; // sqrt(64 / 1) * 1
    expected[200] = 8;
    expected[255] = 64; // the fullest bin keeps the peak
    EXPECT_EQ(bins, expected);
}

TEST(RawVolumeReader, AllZeroVolumesHaveAnEmptyHistogramAndScaleOne)
{
    ScratchDir dir;
    const int dims[3] = {4, 4, 4};
    writeBytes(dir.path("z.raw"), QByteArray(64, char(0)));
    writeBytes(dir.path("z.dat"), QByteArray(128, char(0)));
    for (const char* name : {"z.raw", "z.dat"}) {
        SCOPED_TRACE(name);
        RawVolumeReader reader(dir.path(name), dims, UnitSpacing);
        ASSERT_EQ(reader.getError(), 0);
        EXPECT_DOUBLE_EQ(reader.getScale(), 1.0);
        EXPECT_EQ(histogramOf(reader), std::vector<int>(256, 0));
    }
}

TEST(RawVolumeReader, SixteenBitScaleMapsTheLargestSampleToBinTwoFiftyFive)
{
    struct Case {
        std::vector<int> samples;
        double scale;
        std::vector<int> nonEmptyBins; // each holding one sample
    };
    const Case cases[] = {
        // 2048 * 256 / 4095 = 128.03 -> bin 128; 4095 -> exactly 256 -> bin 255
        {{0, 4095, 2048, 1}, 256.0 / 4095.0, {128, 255}},
        // values above the nominal 12 bits still scale by the largest one
        {{65535, 32768, 300, 0}, 256.0 / 65535.0, {1, 128, 255}},
        {{16, 8, 4, 2}, 16.0, {32, 64, 128, 255}},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writeBytes(dir.path("s.dat"), littleEndian16(c.samples));
        const int dims[3] = {int(c.samples.size()), 1, 1};
        RawVolumeReader reader(dir.path("s.dat"), dims, UnitSpacing);
        ASSERT_EQ(reader.getError(), 0);
        EXPECT_DOUBLE_EQ(reader.getScale(), c.scale);
        std::vector<int> expected(256, 0);
        for (int b : c.nonEmptyBins)
            expected[b] = 1;
        EXPECT_EQ(histogramOf(reader), expected);
    }
}

} // namespace
