#include "qt/colour_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "qt/image_conversion.h"

namespace kestrova {
namespace {

constexpr QSize kSwatchSize(16, 12);

QIcon swatch(Colour colour) {
    QPixmap pixmap(kSwatchSize);
    pixmap.fill(toQColor(colour));
    {
        QPainter painter(&pixmap);
        painter.setPen(Qt::black);
        painter.drawRect(0, 0, kSwatchSize.width() - 1, kSwatchSize.height() - 1);
    }
    // The colour itself also while the box is disabled, as at first show; an icon would be
    // greyed.
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

Colour itemColour(const QComboBox& box, int index) {
    return box.itemData(index).value<Colour>();
}

}  // namespace

ColourBox::ColourBox(QWidget* parent) : QComboBox(parent) {
    setIconSize(kSwatchSize);
    addItem(swatch(kBlack), QString::fromLatin1(kCustomColourName), QVariant::fromValue(kBlack));
    for (const NamedColour& entry : listedColours()) {
        addItem(swatch(entry.value), QString::fromLatin1(entry.name),
                QVariant::fromValue(entry.value));
    }
    // The open list receives the press that closes it, on a line or on its frame; watching both
    // tells a double click on the box apart from a click that only closes the list.
    view()->parentWidget()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    connect(this, &QComboBox::activated, this, &ColourBox::onActivated);
}

void ColourBox::setSelectedColour(Colour colour) {
    const int index = colourBoxItem(colour);
    if (index == kCustomIndex) {
        setCustomColour(colour);
    }
    setCurrentIndex(index);
    m_lastIndex = index;
}

Colour ColourBox::selectedColour() const {
    return currentIndex() < 0 ? kBlack : itemColour(*this, currentIndex());
}

void ColourBox::setCustomColour(Colour colour) {
    setItemData(kCustomIndex, QVariant::fromValue(colour));
    setItemIcon(kCustomIndex, swatch(colour));
}

void ColourBox::onActivated(int index) {
    if (index == kCustomIndex) {
        const std::optional<Colour> picked =
            m_picker ? m_picker(itemColour(*this, kCustomIndex)) : std::nullopt;
        if (!picked) {
            setCurrentIndex(m_lastIndex);
            return;
        }
        setCustomColour(*picked);
    }
    m_lastIndex = index;
    emit colourChosen();
}

void ColourBox::mousePressEvent(QMouseEvent* event) {
    m_pressTimer.start();
    QComboBox::mousePressEvent(event);
}

void ColourBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click; unless the open list took it already, it is the
    // double click. Qt's own handling would open the list again.
    event->accept();
    reportDoubleClick();
}

void ColourBox::reportDoubleClick() {
    if (!m_pressTimer.isValid()) {
        return;  // reported already, at the second press
    }
    m_pressTimer.invalidate();
    hidePopup();
    emit doubleClicked();
}

bool ColourBox::eventFilter(QObject* watched, QEvent* event) {
    // The first press of a double click opens the list, which then lies over the box: the second
    // press reaches the list, its lines or its frame, not the box.
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press && m_pressTimer.isValid() &&
        m_pressTimer.elapsed() < QApplication::doubleClickInterval()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (rect().contains(mapFromGlobal(mouse->globalPosition().toPoint()))) {
            reportDoubleClick();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace kestrova
