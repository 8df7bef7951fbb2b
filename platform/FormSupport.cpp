/*
 * Small setup steps shared by the hand-written forms: naming and modality, a starting size never
 * below the layout's minimum hint, and the unimplemented-slot warning.
 */
#include "platform/FormSupport.h"

#include <QDialog>
#include <QtGlobal>

namespace velmora {

void prepareForm(QDialog* dialog, const char* name, bool modal)
{
    if (name && *name)
        dialog->setObjectName(QString::fromUtf8(name));
    dialog->setModal(modal);
}

void sizeForm(QDialog* dialog, const QSize& initial)
{
    dialog->resize(initial.expandedTo(dialog->minimumSizeHint()));
}

void warnNotImplemented(const char* qualifiedSlot)
{
    qWarning("%s: Not implemented yet", qualifiedSlot);
}

} // namespace velmora
