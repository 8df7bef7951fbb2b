// A passive plot of the volume's histogram with every transfer function of a
// list drawn over it as a trapezoid in its own colour; the current one is
// drawn two pixels wide. Takes no mouse or key input.
#pragma once

#include "transfer/widgets/DisplayHistogram.h"

#include <QWidget>

class TransferFunctionList;

class transferFunctionViewer : public QWidget {
    Q_OBJECT

public:
    explicit transferFunctionViewer(QWidget* parent = nullptr, const char* name = nullptr);

    // Recomputes the drawn histogram from the volume's 256 bins; does not repaint.
    void setHistogram(const int* bins);
    // The list to draw, owned by the caller (may be null); does not repaint.
    void setTransferFunctions(TransferFunctionList* list);

    const DisplayHistogram& histogram() const { return histogram_; }
    int current() const { return current_; }

public slots:
    // Highlights the element of that index (none when it is not in the list).
    void setCurrent(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawTransferFunctions(QPainter& painter) const;

    DisplayHistogram histogram_;
    int current_ = -1;
    TransferFunctionList* list_ = nullptr;
};
