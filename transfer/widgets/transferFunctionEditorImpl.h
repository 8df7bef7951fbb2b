// The transfer function editor: builds the list of transfer functions of the
// loaded volume on a working copy. New, delete, rename, recolour, five
// sliders for opacity, begin, end and the two flank angles, save and load of
// .tff files, and the built-in presets to start from. The caller runs it with exec(), reads
// wasAccepted() and, after OK, takes transferFunctions(); Cancel leaves the caller's list
// untouched.
//
// Names that a .tff file cannot give back ("%", line breaks, characters
// outside Latin-1, too long for the reader's line) are refused as they are
// typed, so every list the editor accepts saves and loads back.
#pragma once

#include "transfer/model/CurvePoint.h"
#include "transfer/model/TransferFunctionList.h"
#include "transfer/presets/TransferPresets.h"
#include "transfer/widgets/transferFunctionEditor.h"

#include <QVector>

#include <array>
#include <optional>

class transferFunctionEditorImpl : public transferFunctionEditor {
    Q_OBJECT

public:
    // parent and name as for every dialog (the main panel passes itself and
    // "editor"); histogram: the volume's 256 display histogram bins, copied
    // for the viewer (null draws none); list: the caller's list, copied into
    // the working list, so the caller's own list never changes here.
    transferFunctionEditorImpl(QWidget* parent, const char* name, const int* histogram,
                               TransferFunctionList list);

    // The volume's axis, for the presets (without it they are made for an
    // 8-bit volume).
    void setVolumeAxis(double scalarScale, int maxValue);

    // True after OK; false after Cancel or closing the window.
    bool wasAccepted() const { return accepted_; }
    // The working list; the caller reads it after the dialog has closed.
    const TransferFunctionList& transferFunctions() const { return list_; }
    // The gradient curve of the preset chosen last; none when no preset was
    // chosen. The caller may take it with the transfer functions after OK.
    const std::optional<QVector<CurvePoint>>& presetGradientCurve() const
    {
        return presetGradientCurve_;
    }

public slots:
    void nameChanged(const QString& text) override;
    void opacityChanged(int value) override;
    void beginChanged(int value) override;
    void endChanged(int value) override;
    void slope_leftChanged(int value) override;
    void slope_rightChanged(int value) override;
    void functionSelectorPressed(QListWidgetItem* item) override;
    void deleteButtonPressed() override;
    void newButtonPressed() override;
    void saveButtonPressed() override;
    void loadButtonPressed() override;
    void okayButtonPressed() override;
    void colorButtonPressed() override;
    // Fills the working list with the preset's transfer functions.
    void presetChosen(int index) override;

protected:
    // Notes keyboard input on the selector, so a keyboard move is shown like a click.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void currentRowMoved(int row);

private:
    // The element the handlers act on: the selector's current item; null when none.
    TransferFunction* selected();
    int selectedIndex() const;

    void enableEditControls(bool on);
    void fillSelector();
    void showElement(int index);
    void selectItem(int index);
    void setNameField(const QString& text);
    void listChanged();
    void takeList(const TransferFunctionList& list);

    bool refuseName(const QString& text, const TransferFunction& element);
    bool refuseToSave();
    void warn(const QString& text);

    TransferFunctionList list_;
    bool accepted_ = false;
    std::array<int, 256> histogram_ {};
    velmora::presets::PresetVolume presetVolume_;
    std::optional<QVector<CurvePoint>> presetGradientCurve_;
    // Set while the begin or the end handler runs: each moves the other's slider.
    bool inBeginChange_ = false;
    bool inEndChange_ = false;
    // Set while the dialog itself writes the name field or moves the selector's current item.
    bool programmaticUpdate_ = false;
    // Set while the dialog itself changes the selector's items.
    bool removing_ = false;
    // Set between a key press on the selector and its release.
    bool keyboardMove_ = false;
};
