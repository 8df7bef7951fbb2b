// Form of the transfer function editor: the function selector, the controls
// of the selected transfer function (name, colour, five sliders), the new /
// delete / save / load buttons, the presets, the viewer and OK / Cancel. Every slot only
// warns until transferFunctionEditorImpl gives it life.
#pragma once

#include <QDialog>

#include <memory>

class QListWidgetItem;

namespace Ui {
class transferFunctionEditor;
}

class transferFunctionEditor : public QDialog {
    Q_OBJECT

public:
    explicit transferFunctionEditor(QWidget* parent = nullptr, const char* name = nullptr,
                                    bool modal = false, Qt::WindowFlags flags = {});
    ~transferFunctionEditor() override;

public slots:
    virtual void nameChanged(const QString& text);
    virtual void opacityChanged(int value);
    virtual void beginChanged(int value);
    virtual void endChanged(int value);
    virtual void slope_leftChanged(int value);
    virtual void slope_rightChanged(int value);
    virtual void functionSelectorPressed(QListWidgetItem* item);
    virtual void deleteButtonPressed();
    virtual void newButtonPressed();
    virtual void saveButtonPressed();
    virtual void loadButtonPressed();
    virtual void okayButtonPressed();
    virtual void colorButtonPressed();
    virtual void presetChosen(int index);
    // Declared for subclasses; Cancel itself rejects the dialog.
    virtual void cancelButtonPressed();

protected slots:
    // Sets the caption and every text of the form.
    virtual void languageChange();

protected:
    std::unique_ptr<Ui::transferFunctionEditor> ui;

private:
    void connectControls();
};
