#include "transfer/model/TransferFunctionList.h"

void TransferFunctionList::removeAt(int index)
{
    if (index < 0 || elements_.isEmpty())
        return;
    // With three elements, index 7 removes index 2.
    elements_.removeAt(qMin(index, elements_.size() - 1));
}

TransferFunctionList defaultTransferFunctions()
{
    TransferFunction element;
    element.name = QStringLiteral("Default");
    element.color = QColor(255, 255, 255);
    element.opacity = 1.0f;
    element.begin = 0.0f;
    element.width = 256.0f;
    TransferFunctionList list;
    list.append(element);
    return list;
}
