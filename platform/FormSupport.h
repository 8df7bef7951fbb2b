// Helpers every hand-written form class shares: the editor dialogs, the
// transfer function editor and the panels.
#pragma once

#include <QSize>

class QDialog;

namespace velmora {

// Gives the dialog the caller's object name (the form keeps its own name
// when none is given) and its modality; call before the form is built.
void prepareForm(QDialog* dialog, const char* name, bool modal);

// The form's initial size, enlarged to the layout's minimum size hint on
// either axis where that is larger.
void sizeForm(QDialog* dialog, const QSize& initial);

// The warning a form's slot writes until a subclass overrides it, e.g.
// "focalEditor::okayButtonPressed(): Not implemented yet".
void warnNotImplemented(const char* qualifiedSlot);

} // namespace velmora
