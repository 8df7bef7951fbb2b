// Any bytes as a NIfTI header and as NRRD and MetaImage header text: the
// checks never crash, never read past the bytes they were given, and
// whatever they accept describes a volume within the sample limit whose
// samples lie in one named file.
#include "fuzz/FuzzInput.h"
#include "volume/MetaImageHeader.h"
#include "volume/NiftiHeader.h"
#include "volume/NrrdHeader.h"
#include "volume/SampleBlock.h"
#include "volume/VolumeLimits.h"

#include <QByteArray>
#include <QString>

namespace {

void requireSound(const VolumeHeader& header)
{
    using velmora::fuzz::require;
    std::int64_t count = 1;
    for (const int dimension : header.dimensions) {
        require(dimension >= 1, "an accepted header has positive dimensions");
        count *= dimension;
    }
    require(count <= velmora::volumelimits::MaxSamples, "an accepted header is within the limit");
    require(count == header.samples.count, "the sample count is the dimensions' product");
    require(velmora::sampleblock::sampleBytes(header.samples.vtkType) > 0,
            "an accepted header has a numeric sample type");
    require(!header.samples.dataFile.isEmpty(), "an accepted header names its data file");
    require(header.samples.offset >= -1, "an accepted header has a sane data offset");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A deep copy: the parsers may keep nothing that points into the input.
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QString error;

    velmora::niftiheader::check(bytes, bytes.size(), &error);
    velmora::niftiheader::check(bytes, -1, &error);

    VolumeHeader nrrd;
    if (velmora::nrrdheader::parse(bytes, bytes.size(), QStringLiteral("/fuzz/volume.nhdr"), &nrrd,
                                   &error))
        requireSound(nrrd);
    VolumeHeader meta;
    if (velmora::metaimageheader::parse(bytes, bytes.size(), QStringLiteral("/fuzz/volume.mhd"),
                                        &meta, &error))
        requireSound(meta);
    return 0;
}
