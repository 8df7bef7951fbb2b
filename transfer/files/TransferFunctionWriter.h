// Writes a transfer function list as a .tff file: a count line, then one line
// per transfer function, name%red%green%blue%opacity%begin%width%slopeLeft%slopeRight.
#pragma once

#include "transfer/model/TransferFunctionList.h"

#include <QByteArray>
#include <QString>

class TransferFunctionWriter {
public:
    explicit TransferFunctionWriter(const QString& fileName);

    // An empty list writes nothing and succeeds; false when the file cannot be written.
    bool write(const TransferFunctionList& list) const;

    // The file contents for a list.
    static QByteArray format(const TransferFunctionList& list);

private:
    QString fileName_;
};
