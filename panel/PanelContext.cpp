/*
 * Shows the panel's warnings under the renderer's caption, computes the volume's extent and picks
 * where dialogs start.
 */
#include "panel/PanelContext.h"

#include "panel/PanelTexts.h"
#include "platform/DialogService.h"

#include <QDir>
#include <QFileInfo>

void PanelContext::warn(const QString& text) const
{
    DialogService::instance().warning(dialogParent, velmora::panel::rendererCaption(), text);
}

void PanelContext::extent(int result[3]) const
{
    for (int axis = 0; axis < 3; ++axis)
        result[axis] = static_cast<int>(dimensions[axis] * spacing[axis]);
}

QString PanelContext::startFolder(const QString& lastChosen) const
{
    if (!lastChosen.isEmpty())
        return lastChosen;
    if (!transferFunctionFile.isEmpty())
        return QFileInfo(transferFunctionFile).absolutePath();
    return QDir::homePath();
}
