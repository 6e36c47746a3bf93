#include "qt/corner_radio_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace kestrova {
namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;

bool isBlank(QChar c) {
    return c == u' ' || c == QChar(0x3000);
}

}  // namespace

QString CornerRadioButton::visibleText() const {
    const QString caption = text();
    qsizetype start = 0;
    while (start < caption.size() && isBlank(caption[start])) {
        ++start;
    }
    return caption.mid(start);
}

QRect CornerRadioButton::visibleTextRect() const {
    // One blank's width after the covering control, as the caption's last blank leaves it.
    const QFontMetrics metrics(font());
    int left = metrics.horizontalAdvance(u' ');
    if (m_covering != nullptr && m_covering->parentWidget() == parentWidget()) {
        left += m_covering->geometry().right() + 1 - x();
    }
    const QRect room(left, 0, width() - left, height());
    return metrics.boundingRect(room, kTextFlags, visibleText()).intersected(room);
}

void CornerRadioButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    // The indicator alone; the text and its focus frame are drawn where they belong.
    option.text.clear();
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_RadioButton, option);

    const QRect textRect = visibleTextRect();
    style()->drawItemText(&painter, textRect, kTextFlags, option.palette, isEnabled(),
                          visibleText(), QPalette::WindowText);
    if (focused) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = textRect.adjusted(-1, 0, 1, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
    }
}

}  // namespace kestrova
