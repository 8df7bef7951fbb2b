// Any bytes: the reader never crashes or reads past a line, and whatever it
// accepts is written back to a file that reads back and then keeps its text.
#include "fuzz/FuzzInput.h"
#include "transfer/files/FocusContextReader.h"
#include "transfer/files/FocusContextWriter.h"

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
    FocusContextReader reader(QString {});
    if (!reader.read(input.device()))
        return 0;
    requireRoundTripSettles<FocusContextReader>(writtenText(reader), writtenText);
    return 0;
}
