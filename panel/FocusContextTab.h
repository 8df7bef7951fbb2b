// The F + C tab: the Focus+Context record (switch, focus region, the six
// coefficients, the context colour) with the context opacity curve and the
// .fcf file actions. The focus region is held in voxel indices, the kernel's
// frame; the focus region editor works in extent units (FocusRegionUnits).
#pragma once

#include "scene/records/FocusContextParameters.h"

#include <QColor>

struct LoadedVolume;
struct PanelContext;

class FocusContextTab {
public:
    explicit FocusContextTab(PanelContext& context) : context_(context) { }

    // The record the controls hold (the coefficients as last read).
    const FocusContextParameters& parameters() const { return parameters_; }
    QColor contextColor() const;

    // A new volume: its focus region, the .FCF companion's coefficients,
    // colour and curve (or their defaults).
    void takeVolume(const LoadedVolume& loaded);
    // Hands the view the context functions and the whole record.
    void sendToView();
    // Hands the view what changed since: the context colour and curve
    // whether F+C is on or not (the Magic Lamp and the dithering draw the
    // context too), the coefficients while F+C is on. True when anything
    // changed.
    bool apply();
    void setOn(bool on);
    bool isOn() const { return parameters_.on; }

    void setFocusContextButtonClicked();
    // Moves the focus region's centre to a voxel (the slice views'
    // crosshair), keeping its radius; the view gets it at once.
    void setFocusCentre(const int voxel[3]);
    void contextColorButtonClicked();
    void loadFile();
    void saveFile();

private:
    // The six fields into the record; false, after a warning and with the
    // previous values back in the fields, when one is not a number.
    bool readFields();
    void showCoefficients();
    // Reads a .fcf file into the context curve, the coefficients and the
    // colour; false, with nothing changed, when it does not read.
    bool readFile(const QString& fileName);
    void sendContextFunctions();

    PanelContext& context_;
    FocusContextParameters parameters_;
    bool changed_ = false; // values the view does not have yet
};
