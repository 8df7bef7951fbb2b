// What a NRRD or MetaImage header says about its volume and where its
// samples lie, once the header has been checked: three dimensions within
// the sample limit, one value per voxel, a known sample type, an encoding
// the sample reader takes and a data file named as one file.
#pragma once

#include <QString>

#include <vtkType.h>

#include <cstdint>

struct SampleLayout {
    enum class Encoding {
        Raw,
        Compressed, // a zlib or gzip stream
        Text, // numbers separated by white space
    };
    QString dataFile; // absolute path: the header's own file when attached
    bool detached = false; // the samples lie in a file of their own
    // Where the samples start; -1: the samples end the file (raw only).
    std::int64_t offset = 0;
    Encoding encoding = Encoding::Raw;
    int vtkType = VTK_UNSIGNED_CHAR;
    bool bigEndian = false;
    std::int64_t count = 0; // samples
    // The compressed stream's size as the header declares it; -1: not given.
    std::int64_t compressedBytes = -1;
};

struct VolumeHeader {
    int dimensions[3] = {0, 0, 0};
    double spacing[3] = {1.0, 1.0, 1.0};
    SampleLayout samples;
    bool saysCt = false;
};
