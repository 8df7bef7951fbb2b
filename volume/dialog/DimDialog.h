// Asks for a volume's dimensions when its file name carries none. Run it
// modally; afterwards isAccepted() tells whether the user confirmed three
// integers, and the accessors return them.
#pragma once

#include "volume/dialog/DimDialogForm.h"

class DimDialog : public DimDialogForm {
    Q_OBJECT

public:
    explicit DimDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags flags = {});

    bool isAccepted() const { return accepted_; }
    int xDim() const { return dimensions_[0]; }
    int zDim() const { return dimensions_[2]; }
    void getDimensions(int dimensions[3]) const;
    // Fills the three fields, e.g. with the values of a try that did not fit.
    void setDimensions(const int dimensions[3]);

public slots:
    // Checks the three fields: all filled and all integers closes the
    // dialog as accepted; otherwise a message explains and it stays open.
    void okayAction() override;

private:
    bool accepted_ = false;
    int dimensions_[3] = {0, 0, 0};
};
