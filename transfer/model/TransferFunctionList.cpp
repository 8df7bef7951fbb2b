#include "transfer/model/TransferFunctionList.h"

void TransferFunctionList::removeAt(int index)
{
    if (index < 0 || elements_.isEmpty())
        return;
    elements_.removeAt(qMin(index, elements_.size() - 1));
}
