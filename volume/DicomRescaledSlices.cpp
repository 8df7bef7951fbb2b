/*
 * Reads the stored values of every slice with GDCM into one VTK array sized for the whole stack.
 * The first file, if its type is one VTK can hold, fixes the type, the dimensions, the in-plane
 * spacing and the bytes per slice. Each later slice must match these and is copied to its own
 * offset. The finished array is then rescaled slice by slice with SampleRescale's apply. Any slice
 * that fails ends the read with null and names its file.
 */
#include "volume/DicomRescaledSlices.h"

#include <QFile>
#include <QFileInfo>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <gdcmImageReader.h>

#include <cstring>

namespace velmora::dicomrescaledslices {

namespace {

// The VTK type of a slice's stored values; VTK_VOID for types the volume
// cannot hold.
int vtkTypeOf(const gdcm::PixelFormat& format)
{
    switch (format.GetScalarType()) {
    case gdcm::PixelFormat::UINT8:
        return VTK_UNSIGNED_CHAR;
    case gdcm::PixelFormat::INT8:
        return VTK_SIGNED_CHAR;
    case gdcm::PixelFormat::UINT12:
    case gdcm::PixelFormat::UINT16:
        return VTK_UNSIGNED_SHORT;
    case gdcm::PixelFormat::INT12:
    case gdcm::PixelFormat::INT16:
        return VTK_SHORT;
    case gdcm::PixelFormat::UINT32:
        return VTK_UNSIGNED_INT;
    case gdcm::PixelFormat::INT32:
        return VTK_INT;
    default:
        return VTK_VOID;
    }
}

QString nameOf(const std::string& file)
{
    return QFileInfo(QFile::decodeName(file.c_str())).fileName();
}

} // namespace

vtkSmartPointer<vtkImageData> read(const std::vector<std::string>& files,
                                   const std::vector<velmora::samplerescale::Rescale>& rescales,
                                   double sliceSpacing, QString* error)
{
    vtkSmartPointer<vtkDataArray> stored;
    auto image = vtkSmartPointer<vtkImageData>::New();
    unsigned long sliceBytes = 0;
    for (size_t n = 0; n < files.size(); ++n) {
        gdcm::ImageReader reader;
        reader.SetFileName(files[n].c_str());
        const bool read = reader.Read();
        const gdcm::Image& slice = reader.GetImage();
        const int type = read ? vtkTypeOf(slice.GetPixelFormat()) : VTK_VOID;
        // Only the first file sets up the image; if its type is unsupported, stored stays null and
        // the check below fails for it.
        if (n == 0 && type != VTK_VOID) {
            sliceBytes = slice.GetBufferLength();
            image->SetDimensions(int(slice.GetColumns()), int(slice.GetRows()), int(files.size()));
            image->SetSpacing(slice.GetSpacing(0), slice.GetSpacing(1), sliceSpacing);
            stored.TakeReference(vtkDataArray::CreateDataArray(type));
            stored->SetNumberOfComponents(1);
            stored->SetNumberOfTuples(vtkIdType(image->GetNumberOfPoints()));
        }
        // For example, three 512 by 512 slices of 16 bits give 524288 bytes per slice and 786432
        // tuples of 2 bytes, 1572864 bytes, which equals 524288 times 3. This keeps the slice's
        // copy within the array.
        const bool fits = type != VTK_VOID && stored && type == stored->GetDataType()
            && slice.GetBufferLength() == sliceBytes
            && stored->GetNumberOfTuples() * stored->GetDataTypeSize()
                == vtkIdType(sliceBytes * files.size());
        auto* out = fits ? static_cast<char*>(stored->GetVoidPointer(0)) + n * sliceBytes : nullptr;
        if (!fits || !slice.GetBuffer(out)) {
            *error = QStringLiteral("the pixel data of %1 cannot be read").arg(nameOf(files[n]));
            return nullptr;
        }
    }
    // Columns times rows: the number of samples that each rescale covers, in stack order.
    const vtkIdType sliceSamples = vtkIdType(image->GetDimensions()[0]) * image->GetDimensions()[1];
    image->GetPointData()->SetScalars(
        velmora::samplerescale::apply(stored, rescales, sliceSamples));
    return image;
}

} // namespace velmora::dicomrescaledslices
