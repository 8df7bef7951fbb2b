// The ordered list of transfer functions. Order matters: later elements win
// where trapezoids overlap, and it is the order of the editor, file and viewer.
#pragma once

#include "transfer/model/TransferFunction.h"

#include <QVector>

class TransferFunctionList {
public:
    int count() const { return elements_.size(); }
    bool isEmpty() const { return elements_.isEmpty(); }

    // Element access by index, in place; the index must be valid.
    TransferFunction& operator[](int index) { return elements_[index]; }
    const TransferFunction& operator[](int index) const { return elements_[index]; }
    const TransferFunction& at(int index) const { return elements_.at(index); }

    void append(const TransferFunction& element) { elements_.append(element); }

    // Removes the element and closes the gap; an index at or beyond the last
    // element removes the last one. A negative index or an empty list changes nothing.
    void removeAt(int index);

    QVector<TransferFunction>::const_iterator begin() const { return elements_.cbegin(); }
    QVector<TransferFunction>::const_iterator end() const { return elements_.cend(); }

    bool operator==(const TransferFunctionList& other) const
    {
        return elements_ == other.elements_;
    }
    bool operator!=(const TransferFunctionList& other) const { return !(*this == other); }

private:
    QVector<TransferFunction> elements_;
};

// The list that stands for "no transfer function file": one white, fully
// opaque element over the whole axis with vertical flanks. It renders as the
// empty list does (opacity 1 and near-white over every sample), but the
// editor shows it as an element the user can change and save.
TransferFunctionList defaultTransferFunctions();
