#include "qt/group_box.h"

#include <qdrawutil.h>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace kestrova {
namespace {

constexpr int kCaptionLeft = 8;  // where the caption's gap begins
constexpr int kCaptionGap = 1;   // on either side of the caption
constexpr int kCaptionFlags = Qt::AlignLeft | Qt::AlignTop;

}  // namespace

QRect GroupBox::frameArea() const {
    const int lineTop = fontMetrics().height() / 2 - 1;
    return rect().adjusted(0, lineTop, 0, 0);
}

QRect GroupBox::captionArea() const {
    if (title().isEmpty()) {
        return {};
    }
    const QSize text = fontMetrics().size(kCaptionFlags | Qt::TextShowMnemonic, title());
    return {kCaptionLeft, 0, text.width() + 2 * kCaptionGap, text.height()};
}

void GroupBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionGroupBox box;
    initStyleOption(&box);
    // Drawn here, not by the style, which would place it below the caption again.
    const QRect caption = captionArea();
    painter.save();
    painter.setClipRegion(QRegion(rect()).subtracted(caption));
    qDrawShadeRect(&painter, frameArea(), palette(), true, 1, 0);
    painter.restore();
    // The accelerator's letter underlined where the style underlines them.
    const int mnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, &box, this) != 0
                             ? Qt::TextShowMnemonic
                             : Qt::TextHideMnemonic;
    style()->drawItemText(&painter, caption.adjusted(kCaptionGap, 0, -kCaptionGap, 0),
                          kCaptionFlags | mnemonic, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}

}  // namespace kestrova
