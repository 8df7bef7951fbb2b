// Reads a .tff transfer function file. The whole file is refused at the first
// bad line; the list then holds the lines before it and callers discard it.
#pragma once

#include "transfer/model/TransferFunctionList.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

class TransferFunctionReader {
public:
    explicit TransferFunctionReader(const QString& fileName);

    // Opens the file and reads it; false when it cannot be opened or is not a
    // valid transfer function file.
    bool read();
    // Reads from an open device (the file, or any other source of the same bytes).
    bool read(QIODevice& input);

    const TransferFunctionList& list() const { return list_; }

    // One transfer function line; no value when the line is refused.
    static std::optional<TransferFunction> parseLine(const QByteArray& line);

private:
    QString fileName_;
    TransferFunctionList list_;
};
