// What the main panel's tabs share: the form, the view, the parent of their
// dialogs, the open volume's facts and whether the next render action must
// render. The panel owns it; each tab keeps a reference.
#pragma once

#include <QString>

class QWidget;
class VTKBox;
namespace Ui {
class viewWidget;
}

struct PanelContext {
    PanelContext(Ui::viewWidget& form, VTKBox& shownView, QWidget* parent)
        : ui(form), view(shownView), dialogParent(parent)
    { }

    Ui::viewWidget& ui;
    VTKBox& view;
    QWidget* dialogParent;

    // The open volume.
    bool volumeLoaded = false;
    QString volumePath;
    int dimensions[3] = {0, 0, 0};
    float spacing[3] = {1.0f, 1.0f, 1.0f};
    int maxValue = 256; // the curves' axis end
    double scalarScale = 1.0;
    int histogram[256] = {};
    QString transferFunctionFile;
    QString gradientFunctionFile;
    QString focusContextFile;

    // The folder of the last image or session saved.
    QString lastSaveFolder;

    // A method was switched since the last render: Render renders even when
    // no value changed.
    bool renderNeeded = false;

    // A warning box with the renderer's caption.
    void warn(const QString& text) const;
    // Where a save or folder dialog starts: the folder last chosen there,
    // else the volume's (its companions lie there), else home.
    QString startFolder(const QString& lastChosen) const;
    // The volume's extent (dimensions x spacing, whole units), for the editors.
    void extent(int result[3]) const;
};
