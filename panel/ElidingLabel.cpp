#include "panel/ElidingLabel.h"

#include <QPainter>
#include <QStyle>

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent)
{
    // The row decides the width; the text adapts to it.
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

QString ElidingLabel::shownText() const
{
    const int room = contentsRect().width() - 2 * margin() - qMax(indent(), 0);
    return fontMetrics().elidedText(text(), mode_, qMax(room, 0));
}

QSize ElidingLabel::minimumSizeHint() const
{
    // An ellipsis wide and one line high: any width above that shows text.
    const QSize whole = QLabel::minimumSizeHint();
    const QMargins frame = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")) + frame.left() + frame.right()
                     + 2 * margin(),
                 whole.height());
}

void ElidingLabel::paintEvent(QPaintEvent*)
{
    const QString shown = shownText();
    // The whole text where it cannot be read in the row.
    const QString tip = shown == text() ? QString() : text();
    if (toolTip() != tip)
        setToolTip(tip);
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shown, foregroundRole());
}
