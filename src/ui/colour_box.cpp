#include "ui/colour_box.h"

#include <span>

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "ui/image_conversion.h"

namespace kestrova {
namespace {

struct NamedColour {
    Colour value;
    const char* name;
};

// Colour values are 0x00BBGGRR.
constexpr NamedColour kStandardColours[] = {
    {0x000000, "Black"},  {0x000080, "Maroon"},  {0x008000, "Green"}, {0x008080, "Olive"},
    {0x800000, "Navy"},   {0x800080, "Purple"},  {0x808000, "Teal"},  {0x808080, "Gray"},
    {0xC0C0C0, "Silver"}, {0x0000FF, "Red"},     {0x00FF00, "Lime"},  {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"},   {0xFF00FF, "Fuchsia"}, {0xFFFF00, "Aqua"},  {0xFFFFFF, "White"},
};

constexpr NamedColour kExtendedColours[] = {
    {0xC0DCC0, "MoneyGreen"},
    {0xF0CAA6, "SkyBlue"},
    {0xF0FBFF, "Cream"},
    {0xA4A0A0, "MedGray"},
};

// System colours by their Windows index; the icon writer resolves them through the same fixed
// table as the swatches.
constexpr NamedColour kSystemColours[] = {
    {systemColour(0), "ScrollBar"},
    {systemColour(1), "Background"},
    {systemColour(2), "ActiveCaption"},
    {systemColour(3), "InactiveCaption"},
    {systemColour(4), "Menu"},
    {systemColour(5), "Window"},
    {systemColour(6), "WindowFrame"},
    {systemColour(7), "MenuText"},
    {systemColour(8), "WindowText"},
    {systemColour(9), "CaptionText"},
    {systemColour(10), "ActiveBorder"},
    {systemColour(11), "InactiveBorder"},
    {systemColour(12), "AppWorkSpace"},
    {systemColour(13), "Highlight"},
    {systemColour(14), "HighlightText"},
    {systemColour(15), "BtnFace"},
    {systemColour(16), "BtnShadow"},
    {systemColour(17), "GrayText"},
    {systemColour(18), "BtnText"},
    {systemColour(19), "InactiveCaptionText"},
    {systemColour(20), "BtnHighlight"},
    {systemColour(21), "3DDkShadow"},
    {systemColour(22), "3DLight"},
    {systemColour(23), "InfoText"},
    {systemColour(24), "InfoBk"},
    {systemColour(26), "HotLight"},
    {systemColour(27), "GradientActiveCaption"},
    {systemColour(28), "GradientInactiveCaption"},
    {systemColour(29), "MenuHighlight"},
    {systemColour(30), "MenuBar"},
};

constexpr char kCustomName[] = "Custom...";
constexpr QSize kSwatchSize(16, 12);

QIcon swatch(Colour colour) {
    QPixmap pixmap(kSwatchSize);
    pixmap.fill(toQColor(colour));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, kSwatchSize.width() - 1, kSwatchSize.height() - 1);
    return QIcon(pixmap);
}

Colour itemColour(const QComboBox& box, int index) {
    return box.itemData(index).value<Colour>();
}

}  // namespace

ColourBox::ColourBox(QWidget* parent) : QComboBox(parent) {
    setIconSize(kSwatchSize);
    addItem(swatch(kBlack), QString::fromLatin1(kCustomName), QVariant::fromValue(kBlack));
    for (const auto& table : {std::span<const NamedColour>(kStandardColours),
                              std::span<const NamedColour>(kExtendedColours),
                              std::span<const NamedColour>(kSystemColours)}) {
        for (const NamedColour& entry : table) {
            addItem(swatch(entry.value), QString::fromLatin1(entry.name),
                    QVariant::fromValue(entry.value));
        }
    }
    // The open list receives the press that closes it, on a line or on its frame; watching both
    // tells a double click on the box apart from a click that only closes the list.
    view()->parentWidget()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    connect(this, &QComboBox::activated, this, &ColourBox::onActivated);
}

void ColourBox::setSelectedColour(Colour colour) {
    int index = -1;
    for (int i = kCustomIndex + 1; i < count() && index < 0; ++i) {
        if (itemColour(*this, i) == colour) {
            index = i;
        }
    }
    if (index < 0) {
        setCustomColour(colour);
        index = kCustomIndex;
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
