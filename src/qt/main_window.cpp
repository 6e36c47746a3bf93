// The main window's layout, components, the wiring of the user's actions to the form's handlers,
// and the window's own events: first show, centring and closing.

#include "qt/main_window.h"

#include <cstring>

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>

#include "form/app_title.h"
#include "form/window_layout.h"
#include "qt/colour_box.h"
#include "qt/corner_radio_button.h"
#include "qt/entry_list_view.h"
#include "qt/group_box.h"
#include "qt/image_conversion.h"
#include "qt/mode_radio_button.h"

namespace kestrova {
namespace {

// The window's face: IPA P Gothic where it is installed, else the designed face or another
// proportional Japanese sans-serif face, of the designed pixel height.
QFont windowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QString::fromUtf8(kWindowFont.name),
                      QStringLiteral("MS PGothic"), QStringLiteral("VL PGothic"),
                      QStringLiteral("TakaoPGothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("Hiragino Sans"), QStringLiteral("Yu Gothic UI")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kWindowFont.pixelHeight);
    return font;
}

// A right-aligned label for one property of the selected entry, in the active-title-bar colour.
QLabel* valueLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, toQColor(systemColour(2)));  // COLOR_ACTIVECAPTION
    label->setPalette(palette);
    return label;
}

// The arrow buttons: bold red arrows.
QPushButton* arrowButton(const QString& arrow, QWidget* parent) {
    auto* button = new QPushButton(arrow, parent);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText, Qt::red);
    }
    button->setPalette(palette);
    return button;
}

QFrame* sunkenPanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    return panel;
}

// The drop-down lists open as lists of a few lines that scroll, as Windows' do, not as menus as
// tall as their items, which some styles make of them.
class DropDownListStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QComboBox* cornerList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    for (const char* corner : cornerNames()) {
        list->addItem(QString::fromUtf8(corner));
    }
    return list;
}

ModeRadioButton* radioButton(const ControlLayout& layout, QWidget* parent) {
    const QString caption = QString::fromUtf8(layout.caption);
    // RB1's caption leaves room for the corner list, which lies over its start.
    ModeRadioButton* button = layout.id == kRB1 ? new CornerRadioButton(caption, parent)
                                                : new ModeRadioButton(caption, parent);
    button->setProperty("Tag", layout.tag);
    return button;
}

QWidget* createControl(const ControlLayout& layout, QWidget* parent) {
    const QString caption = QString::fromUtf8(layout.caption);
    switch (layout.kind) {
        case ControlKind::label:
            return new QLabel(caption, parent);
        case ControlKind::valueLabel:
            return valueLabel(parent);
        case ControlKind::listBox:
            return new EntryListView(parent);
        case ControlKind::button:
            return new QPushButton(caption, parent);
        case ControlKind::arrowButton:
            return arrowButton(caption, parent);
        case ControlKind::groupBox:
            return new GroupBox(caption, parent);
        case ControlKind::panel:
            return sunkenPanel(parent);
        case ControlKind::picture:
            // The preview fills the square inside the bevel.
            return new QLabel(parent);
        case ControlKind::radioButton:
            return radioButton(layout, parent);
        case ControlKind::cornerList:
            return cornerList(parent);
        case ControlKind::colourBox:
            return new ColourBox(parent);
    }
    return nullptr;
}

// Whether Tab stops at controls of this kind.
bool takesFocus(ControlKind kind) {
    switch (kind) {
        case ControlKind::label:
        case ControlKind::valueLabel:
        case ControlKind::groupBox:
        case ControlKind::panel:
        case ControlKind::picture:
            return false;
        default:
            return true;
    }
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    // Kestrova's own icon, compiled by Kestrova during the build; every size it holds.
    setWindowIcon(QIcon(QStringLiteral(":/kestrova.ico")));
    // A fixed frame with the system menu and minimise button, without maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(windowFont());

    buildControls();
    buildMenu();
    nameObjects();
    connectHandlers();
    // Only the list takes files dropped from the desktop.
    m_dataList->setAcceptFileDrops(true);
}

MainWindow::~MainWindow() {
    // The list reads the names where the form keeps them; the form goes first.
    m_dataList->showNames(nullptr);
}

void MainWindow::buildControls() {
    // In the layout's order, so that Tab goes through the controls in it, and a control lies over
    // those before it.
    QWidget* previousStop = nullptr;
    for (const ControlLayout& layout : windowLayout()) {
        QWidget* parent = layout.parent == kNoControl ? this : m_controls.at(layout.parent);
        QWidget* widget = createControl(layout, parent);
        widget->setObjectName(QString::fromLatin1(layout.name));
        const Rect& place = layout.place;
        if (place.width == 0) {
            widget->move(place.left, place.top);
            widget->adjustSize();
        } else {
            widget->setGeometry(place.left, place.top, place.width, place.height);
        }
        m_controls[layout.id] = widget;
        if (takesFocus(layout.kind)) {
            if (previousStop != nullptr) {
                setTabOrder(previousStop, widget);
            }
            previousStop = widget;
        }
    }

    m_label5 = control<QLabel>(kLabel5);
    m_dataList = control<EntryListView>(kDataList);
    m_addBtn = control<QPushButton>(kAddBtn);
    m_delBtn = control<QPushButton>(kDelBtn);
    m_upBtn = control<QPushButton>(kUpBtn);
    m_downBtn = control<QPushButton>(kDownBtn);
    m_image1 = control<QLabel>(kImage1);
    m_widthLbl = control<QLabel>(kWidthLbl);
    m_heightLbl = control<QLabel>(kHeightLbl);
    m_colorLbl = control<QLabel>(kColorLbl);
    m_maskLbl = control<QLabel>(kMaskLbl);
    m_gb03 = control<QGroupBox>(kGB03);
    m_rb1 = control<CornerRadioButton>(kRB1);
    m_cb1 = control<QComboBox>(kCB1);
    m_ccb1 = control<ColourBox>(kCCB1);
    m_createBtn = control<QPushButton>(kCreateBtn);
    m_clearBtn = control<QPushButton>(kClearBtn);
    m_exitBtn = control<QPushButton>(kExitBtn);

    m_label5->setBuddy(m_dataList);
    // Owned by the window, the style of its drop-down lists over the application's.
    auto* dropDownStyle = new DropDownListStyle(QStyleFactory::create(style()->name()));
    dropDownStyle->setParent(this);
    for (QComboBox* list : {m_cb1, static_cast<QComboBox*>(m_ccb1)}) {
        list->setStyle(dropDownStyle);
        list->setMaxVisibleItems(kDropDownLines);
        // The list was made for the style before, which scrolled it without a bar.
        list->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // The group's accelerator moves the focus where the form says.
    m_gb03->installEventFilter(this);
    m_rb1->setCoveringControl(m_cb1);
    for (int tag = 0; tag < kModeButtonCount; ++tag) {
        modeButton(tag)->setAfterFocus([this] { applyTabStops(); });
    }
    m_ccb1->setColourPicker([this](Colour initial) { return askColour(initial); });

    m_timer1 = new QTimer(this);
    m_timer1->setInterval(kScrollInterval);
}

void MainWindow::buildMenu() {
    m_pm1 = new QMenu(this);
    QMenu* menu = m_pm1;
    auto* depths = new QActionGroup(m_pm1);  // checking one unchecks the other two
    for (const MenuItemLayout& item : popupMenuLayout()) {
        const QString caption = QString::fromUtf8(item.caption);
        QAction* action = nullptr;
        switch (item.kind) {
            case MenuItemKind::command:
                action = menu->addAction(caption);
                action->setProperty("Tag", item.tag);
                break;
            case MenuItemKind::separator:
                action = menu->addSeparator();
                break;
            case MenuItemKind::submenu:
                m_changeDepth = menu->addMenu(caption);
                m_changeDepth->setObjectName(QString::fromLatin1(item.name));
                menu = m_changeDepth;
                action = m_changeDepth->menuAction();
                break;
            case MenuItemKind::radioItem:
                action = depths->addAction(caption);
                action->setCheckable(true);
                menu->addAction(action);
                m_depthItems.push_back(action);
                break;
        }
        if (item.kind != MenuItemKind::submenu) {
            action->setObjectName(QString::fromLatin1(item.name));
        }
        m_menuItems.push_back(action);
    }
    m_depthItems.front()->setChecked(true);
}

void MainWindow::nameObjects() {
    // The components carry the names of the form description, as the controls and the menu's
    // items do from the layout.
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_pm1->setObjectName(QStringLiteral("PM1"));
}

void MainWindow::connectHandlers() {
    // Only the user's actions reach the form: clicked, activated and triggered are not sent when
    // code sets a control, and the list reports only selections the user made.
    TMain_Form* form = &m_form;
    connect(m_dataList, &EntryListView::userSelected, this,
            [form](int index) { form->DataListClick(index); });
    connect(m_dataList, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { m_pm1->popup(m_dataList->viewport()->mapToGlobal(pos)); });
    connect(m_pm1, &QMenu::aboutToShow, this, [form] { form->PM1Popup(); });

    const std::pair<QPushButton*, void (TMain_Form::*)()> buttons[] = {
        {m_addBtn, &TMain_Form::Add_BtnClick},       {m_delBtn, &TMain_Form::Del_BtnClick},
        {m_upBtn, &TMain_Form::Up_BtnClick},         {m_downBtn, &TMain_Form::Down_BtnClick},
        {m_createBtn, &TMain_Form::Create_BtnClick}, {m_clearBtn, &TMain_Form::Clear_BtnClick},
        {m_exitBtn, &TMain_Form::Exit_BtnClick},
    };
    for (const auto& [button, handler] : buttons) {
        connect(button, &QPushButton::clicked, this, [form, handler] { (form->*handler)(); });
    }

    for (int tag = 0; tag < kModeButtonCount; ++tag) {
        connect(modeButton(tag), &QRadioButton::clicked, this,
                [form, tag] { form->RB_Click(tag); });
    }
    connect(m_cb1, &QComboBox::activated, this, [form](int corner) { form->CB_Change(corner); });
    connect(m_ccb1, &ColourBox::colourChosen, this,
            [this] { m_form.CCB_Change(m_ccb1->selectedColour()); });
    connect(m_ccb1, &ColourBox::doubleClicked, this, [form] { form->CCB1DblClick(); });

    const auto menuLayout = popupMenuLayout();
    for (size_t i = 0; i < menuLayout.size(); ++i) {
        if (menuLayout[i].kind == MenuItemKind::command) {
            const int tag = menuLayout[i].tag;
            connect(m_menuItems[i], &QAction::triggered, this,
                    [form, tag] { form->Save_Click(tag); });
        }
    }
    for (const DepthItem item : {DepthItem::D_32bit, DepthItem::D_8bit, DepthItem::D_4bit}) {
        connect(depthItem(item), &QAction::triggered, this, [form, item] { form->D_Click(item); });
    }

    connect(m_dataList, &EntryListView::lineDragMoved, this, [this](QPoint pos) {
        m_form.DataListDragOver(pos.y(), m_dataList->viewport()->height());
    });
    connect(m_dataList, &EntryListView::lineDragLeft, this, [form] { form->DataListDragLeave(); });
    connect(m_dataList, &EntryListView::lineDropped, this,
            [this](QPoint pos) { m_form.DataListDragDrop(m_dataList->lineAt(pos)); });
    connect(m_dataList, &EntryListView::lineDragEnded, this, [form] { form->DataListEndDrag(); });
    connect(m_dataList, &EntryListView::filesDropped, this,
            [form](const QStringList& paths) { form->DataListFileDrop(utf8Paths(paths)); });
    connect(m_timer1, &QTimer::timeout, this, [form] { form->Timer1Timer(); });
}

ModeRadioButton* MainWindow::modeButton(int tag) const {
    return tag >= 0 && tag < kModeButtonCount ? control<ModeRadioButton>(kestrova::modeButton(tag))
                                              : nullptr;
}

QAction* MainWindow::menuItem(const char* name) const {
    const auto menuLayout = popupMenuLayout();
    for (size_t i = 0; i < menuLayout.size(); ++i) {
        if (std::strcmp(menuLayout[i].name, name) == 0) {
            return m_menuItems[i];
        }
    }
    return nullptr;
}

QAction* MainWindow::depthItem(DepthItem item) const {
    return m_depthItems.at(static_cast<size_t>(item));
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) {
        return;  // the window manager restored the window; the program did not show it
    }
    if (!m_centred) {
        m_centred = true;
        centre();
    }
    m_form.FormShow();
}

QMargins MainWindow::frameMargins() const {
    // The platform window's, which follow the window manager; QWidget keeps the first it saw.
    const QWindow* window = windowHandle();
    return window != nullptr ? window->frameMargins() : QMargins();
}

void MainWindow::centre() {
    // The whole window, frame included, is centred.
    if (const QScreen* screen = this->screen()) {
        m_centredFrame = frameMargins();
        QRect frame(QPoint(), size().grownBy(m_centredFrame));
        frame.moveCenter(screen->availableGeometry().center());
        setGeometry(
            QRect(frame.topLeft() + QPoint(m_centredFrame.left(), m_centredFrame.top()), size()));
    }
}

bool MainWindow::event(QEvent* event) {
    // A window manager frames the window only after it is shown, and shows it, or moves it, in
    // its frame. Once the frame has arrived, the window is centred again with it, once.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Paint || type == QEvent::Move) && m_centred && m_centredFrame.isNull() &&
        !frameMargins().isNull()) {
        centre();
    }
    return QWidget::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!m_form.canClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace kestrova
