/*
 * Ties a VTK reader to error captures. The constructor routes the reader's errors to errors_,
 * along with an XML reader's reader and parser errors, and routes its executive's errors to
 * pipelineErrors_. run() executes a pass and reports only what errors_ holds. completeImage() then
 * accepts or refuses the output.
 */
#include "volume/WatchedReader.h"

#include <vtkDataArray.h>
#include <vtkExecutive.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkXMLReader.h>

WatchedReader::WatchedReader(vtkAlgorithm* reader) : reader_(reader)
{
    errors_->Watch(reader_);
    pipelineErrors_->Watch(reader_->GetExecutive());
    if (auto* xml = vtkXMLReader::SafeDownCast(reader_)) {
        xml->SetReaderErrorObserver(errors_);
        xml->SetParserErrorObserver(errors_);
    }
}

bool WatchedReader::run(const std::function<void(vtkAlgorithm*)>& pass, const char* failure,
                        QString* error)
{
    pass(reader_);
    // Success needs both no captured event and a zero error code.
    if (!errors_->HasErrors() && reader_->GetErrorCode() == 0)
        return true;
    const QString reason = errors_->FirstError();
    *error = reason.isEmpty() ? QLatin1String(failure)
                              : QStringLiteral("%1 (%2)").arg(QLatin1String(failure), reason);
    return false;
}

vtkSmartPointer<vtkImageData> WatchedReader::completeImage() const
{
    auto* image = vtkImageData::SafeDownCast(reader_->GetOutputDataObject(0));
    // A file that marks no array as its scalars: its first point array is.
    if (image && !image->GetPointData()->GetScalars() && image->GetPointData()->GetArray(0))
        image->GetPointData()->SetScalars(image->GetPointData()->GetArray(0));
    vtkDataArray* scalars = image ? image->GetPointData()->GetScalars() : nullptr;
    // A 10x10x5 image has 500 points and needs exactly 500 scalar tuples. An image with no points
    // is refused as well.
    if (!scalars || image->GetNumberOfPoints() == 0
        || scalars->GetNumberOfTuples() != image->GetNumberOfPoints())
        return nullptr;
    return image;
}
