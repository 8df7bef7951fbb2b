// A one-line label that never cuts its text off: text that does not fit is
// drawn shortened with an ellipsis ("…"), and the tooltip then holds the whole
// text. text() is always the whole text, so whoever reads the label reads
// what was set. For the status line, whose labels share one row with the
// progress bar and Cancel and may be narrow (a small window, a large scale).
#pragma once

#include <QLabel>

class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // The text as drawn at the label's present width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // In the middle: the start of a file name and its end, with its
    // extension, both stay readable.
    static constexpr Qt::TextElideMode mode_ = Qt::ElideMiddle;
};
