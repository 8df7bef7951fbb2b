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
    // The most transfer functions a file may hold. Lists are a handful of
    // trapezoids; the bound keeps a file that declares hundreds of thousands
    // from tying up the editor and the colour function.
    static constexpr int maxTransferFunctions = 1000;

    explicit TransferFunctionReader(const QString& fileName);

    // Opens the file and reads it; false when it cannot be opened or is not a
    // valid transfer function file.
    bool read();
    // Reads from an open device (the file, or any other source of the same bytes).
    bool read(QIODevice& input);

    const TransferFunctionList& list() const { return list_; }

    // After a refused read: why, in a sentence for the user, where there is
    // more to say than that the file is not a transfer function file (a file
    // over the bound); empty otherwise.
    QString failureReason() const;

    // One transfer function line; no value when the line is refused.
    static std::optional<TransferFunction> parseLine(const QByteArray& line);

private:
    QString fileName_;
    TransferFunctionList list_;
    std::optional<int> declaredCount_;
};
