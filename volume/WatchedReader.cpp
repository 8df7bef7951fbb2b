#include "volume/WatchedReader.h"

#include <vtkDataArray.h>
#include <vtkExecutive.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkXMLReader.h>

#include <iostream>
#include <optional>
#include <sstream>

namespace {

// While it lives, the console's error stream is kept here instead.
class ConsoleErrors {
public:
    ConsoleErrors() : saved_(std::cerr.rdbuf(text_.rdbuf())) { }
    ~ConsoleErrors() { std::cerr.rdbuf(saved_); }
    ConsoleErrors(const ConsoleErrors&) = delete;
    ConsoleErrors& operator=(const ConsoleErrors&) = delete;

    // The first line written, or an empty string.
    QString firstLine() const
    {
        const QString text = QString::fromLocal8Bit(text_.str().c_str()).trimmed();
        return text.section(QLatin1Char('\n'), 0, 0).trimmed();
    }

private:
    std::ostringstream text_;
    std::streambuf* saved_;
};

} // namespace

WatchedReader::WatchedReader(vtkAlgorithm* reader, bool watchConsole)
    : reader_(reader), watchConsole_(watchConsole)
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
    std::optional<ConsoleErrors> console;
    if (watchConsole_)
        console.emplace();
    pass(reader_);
    if (console && !console->firstLine().isEmpty())
        errors_->Add(console->firstLine());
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
    vtkDataArray* scalars = image ? image->GetPointData()->GetScalars() : nullptr;
    if (!scalars || image->GetNumberOfPoints() == 0
        || scalars->GetNumberOfTuples() != image->GetNumberOfPoints())
        return nullptr;
    return image;
}
