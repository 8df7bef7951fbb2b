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
        : bytes_(reinterpret_cast<const char*>(data), static_cast<int>(size))
        , buffer_(&bytes_)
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

// True when every line of a file the writer made fits the readers' line length.
inline bool linesFit(const QByteArray& text)
{
    for (const QByteArray& line : text.split('\n'))
        if (line.size() + 1 > 254)
            return false;
    return true;
}

} // namespace velmora::fuzz
