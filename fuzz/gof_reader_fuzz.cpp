// Any bytes: the reader never crashes or reads past a line, and whatever it
// accepts is written back to a file that reads back to the same text.
#include "fuzz/FuzzInput.h"
#include "transfer/GradientFunctionReader.h"
#include "transfer/GradientFunctionWriter.h"

#include <vtkPiecewiseFunction.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmora::fuzz;
    Input input(data, size);
    GradientFunctionReader reader(QString{});
    if (!reader.read(input.device()) || reader.function()->GetSize() == 0)
        return 0;
    QByteArray written = GradientFunctionWriter::format(reader.function());
    if (!linesFit(written))
        return 0;
    QBuffer buffer;
    GradientFunctionReader again(QString{});
    require(again.read(*reopen(written, buffer)), "a written .gof file reads back");
    require(GradientFunctionWriter::format(again.function()) == written,
            "a .gof file read back writes the same text");
    return 0;
}
