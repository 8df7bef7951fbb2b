// Any bytes: the reader never crashes or reads past a line, and whatever it
// accepts is written back to a file that reads back to the same text.
#include "fuzz/FuzzInput.h"
#include "transfer/FocusContextReader.h"
#include "transfer/FocusContextWriter.h"

#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

namespace {

QByteArray writtenText(const FocusContextReader& reader)
{
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    FocusContextSettings settings;
    reader.get(function, settings);
    return FocusContextWriter::format(function, settings);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmora::fuzz;
    Input input(data, size);
    FocusContextReader reader(QString{});
    if (!reader.read(input.device()))
        return 0;
    QByteArray written = writtenText(reader);
    if (!linesFit(written))
        return 0;
    QBuffer buffer;
    FocusContextReader again(QString{});
    require(again.read(*reopen(written, buffer)), "a written .fcf file reads back");
    require(writtenText(again) == written, "a .fcf file read back writes the same text");
    return 0;
}
