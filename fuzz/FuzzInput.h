// Shared by the fuzz targets: the fuzzer's bytes as a readable device, and a
// check that stops the run when a property does not hold.
#pragma once

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace velmora::fuzz {

class Input {
public:
    Input(const uint8_t* data, size_t size)
        : bytes_(reinterpret_cast<const char*>(data), static_cast<int>(size)), buffer_(&bytes_)
    {
        buffer_.open(QIODevice::ReadOnly);
    }
    QIODevice& device() { return buffer_; }

private:
    QByteArray bytes_;
    QBuffer buffer_;
};

// Reads the bytes back from the start with a fresh device.
inline QBuffer* reopen(QByteArray& bytes, QBuffer& buffer)
{
    buffer.setBuffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return &buffer;
}

inline void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

// True when every line of a file the writer made fits the reader's line length.
inline bool linesFit(const QByteArray& text, int maxLineLength)
{
    for (const QByteArray& line : text.split('\n'))
        if (line.size() + 1 > maxLineLength)
            return false;
    return true;
}

// Whatever a reader accepts must write back to a file that reads again. The
// written numbers keep six significant digits, so the first rewrite may round
// values (and merge points that round to one position); from then on the text
// must not change.
template <class Reader, class TextOf>
void requireRoundTripSettles(QByteArray written, TextOf textOf, int maxLineLength = 254)
{
    if (!linesFit(written, maxLineLength))
        return;
    QBuffer firstBuffer;
    Reader once(QString {});
    require(once.read(*reopen(written, firstBuffer)), "a written file reads back");
    QByteArray rewritten = textOf(once);
    QBuffer secondBuffer;
    Reader twice(QString {});
    require(twice.read(*reopen(rewritten, secondBuffer)), "a rewritten file reads back");
    require(textOf(twice) == rewritten, "a rewritten file writes the same text again");
}

} // namespace velmora::fuzz
