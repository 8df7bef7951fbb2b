// Any bytes: the reader never crashes or reads past a line, and whatever it
// accepts is written back to a file that reads back and then keeps its text.
#include "fuzz/FuzzInput.h"
#include "transfer/files/TransferFunctionReader.h"
#include "transfer/files/TransferFunctionWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmora::fuzz;
    Input input(data, size);
    TransferFunctionReader reader(QString {});
    if (!reader.read(input.device()) || reader.list().isEmpty())
        return 0;
    requireRoundTripSettles<TransferFunctionReader>(
        TransferFunctionWriter::format(reader.list()),
        [](const TransferFunctionReader& r) { return TransferFunctionWriter::format(r.list()); });
    return 0;
}
