// Reads one headerless raw volume file into a vtkImageData.
//
// The file holds nothing but samples in x-fastest order; the dimensions and
// the spacing come from the caller. Names ending in ".raw" or ".RAW" hold
// unsigned bytes; every other name holds little-endian unsigned 16-bit
// samples, optionally preceded by a 6-byte header that is skipped.
//
// The constructor does all the work. The file's size is checked against the
// dimensions in 64-bit arithmetic before anything is allocated, so a hostile
// name or size never allocates more than the file actually holds. The whole
// file is read with one call into one buffer, which the image's scalar array
// then owns without a copy.
#pragma once

#include <QString>

#include <cstdint>

class vtkImageData;

class RawVolumeReader {
public:
    enum Error {
        NoError = 0,
        // The file cannot be opened or read (missing, not a regular file,
        // short read).
        CannotOpen = 1,
        // The file size does not match the dimensions, or the dimensions are
        // below 1 or too large to describe any file.
        WrongDimensions = 2,
        // The file is right but its samples do not fit in memory;
        // getRequiredBytes() says how much was needed.
        NotEnoughMemory = 3,
    };

    RawVolumeReader(const QString& fileName, const int dimensions[3], const float spacing[3]);
    ~RawVolumeReader();
    RawVolumeReader(const RawVolumeReader&) = delete;
    RawVolumeReader& operator=(const RawVolumeReader&) = delete;

    // The volume; the reader keeps its own reference, so a caller that keeps
    // the image beyond the reader's life must Register it. After an error the
    // image carries the spacing (and valid dimensions) but no samples.
    vtkImageData* getImage() const { return image_; }
    // Computes the 256 display histogram bins into `histogram` (a pass over
    // the samples, made only when asked for: a one-image render needs none);
    // all 0 after an error.
    void getHistogram(int histogram[256]) const;
    // Factor from sample value to the transfer function axis 0..256: 1.0 for
    // 8-bit volumes, 256 / largest sample for 16-bit ones (1.0 if all are 0).
    double getScale() const { return scale_; }
    int getError() const { return error_; }
    // The bytes the samples need (known once the dimensions were valid).
    std::int64_t getRequiredBytes() const { return requiredBytes_; }
    // "Not enough memory to read the volume: its samples need N MB."
    QString getMemoryMessage() const;
    // Nominal value range: 256 for 8-bit volumes, 4096 for 16-bit volumes.
    int getMaxValue() const { return maxValue_; }

    // True when the name marks an 8-bit volume (ends in ".raw" or ".RAW").
    static bool isEightBit(const QString& fileName);
    // Number of samples for the dimensions, or -1 when a dimension is below 1
    // or the product (times 2 bytes) does not fit in a signed 64-bit integer.
    static std::int64_t sampleCount(const int dimensions[3]);

private:
    void read();
    template <typename Sample>
    void readSamples(std::int64_t count);

    vtkImageData* image_;
    QString fileName_;
    int error_ = NoError;
    int dimensions_[3];
    float spacing_[3];
    double scale_ = 1.0;
    int maxValue_ = 256;
    std::int64_t requiredBytes_ = 0;
};
