// Any bytes: the key-point reader never crashes, and whatever it accepts is
// written back to a file that reads back and then keeps its text.
#include "animation/keys/KeyPointFileFormat.h"
#include "animation/keys/KeyPointFileReader.h"
#include "animation/keys/KeyPointFileWriter.h"
#include "fuzz/FuzzInput.h"

namespace {

QByteArray writtenText(const KeyPointFileReader& reader)
{
    return KeyPointFileWriter::format(reader.keyPoints());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmora::fuzz;
    Input input(data, size);
    KeyPointFileReader reader(QString {});
    if (!reader.read(input.device())) {
        require(!reader.errorMessage().isEmpty(), "a refused file says why");
        return 0;
    }
    requireRoundTripSettles<KeyPointFileReader>(writtenText(reader), writtenText,
                                                velmora::keys::kKeyPointLineLength);
    return 0;
}
