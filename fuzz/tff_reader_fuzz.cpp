// Any bytes: the reader never crashes or reads past a line, and whatever it
// accepts is written back to a file that reads back to the same text.
#include "fuzz/FuzzInput.h"
#include "transfer/TransferFunctionReader.h"
#include "transfer/TransferFunctionWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmora::fuzz;
    Input input(data, size);
    TransferFunctionReader reader(QString{});
    if (!reader.read(input.device()) || reader.list().isEmpty())
        return 0;
    QByteArray written = TransferFunctionWriter::format(reader.list());
    if (!linesFit(written))
        return 0;
    QBuffer buffer;
    TransferFunctionReader again(QString{});
    require(again.read(*reopen(written, buffer)), "a written .tff file reads back");
    require(TransferFunctionWriter::format(again.list()) == written,
            "a .tff file read back writes the same text");
    return 0;
}
