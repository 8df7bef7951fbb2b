// Any bytes: the reader never crashes or reads past a line, and whatever it
// accepts is written back to a file that reads back and then keeps its text.
#include "fuzz/FuzzInput.h"
#include "transfer/files/GradientFunctionReader.h"
#include "transfer/files/GradientFunctionWriter.h"

#include <vtkPiecewiseFunction.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmora::fuzz;
    Input input(data, size);
    GradientFunctionReader reader(QString {});
    if (!reader.read(input.device()) || reader.function()->GetSize() == 0)
        return 0;
    requireRoundTripSettles<GradientFunctionReader>(
        GradientFunctionWriter::format(reader.function()), [](const GradientFunctionReader& r) {
            return GradientFunctionWriter::format(r.function());
        });
    return 0;
}
