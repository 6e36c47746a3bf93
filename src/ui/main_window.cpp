// The main window's layout, components, the wiring of the user's actions to the form's handlers,
// and the window's own events: first show, centring and closing.

#include "ui/main_window.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "form/app_title.h"
#include "ui/colour_box.h"
#include "ui/corner_radio_button.h"
#include "ui/entry_list_view.h"
#include "ui/image_conversion.h"
#include "ui/mode_radio_button.h"

namespace kestrova {
namespace {

// The client area, in pixels at every screen resolution.
constexpr int kClientWidth = 523;
constexpr int kClientHeight = 321;
constexpr int kScrollInterval = 50;  // ms between two lines of drag scrolling

// The window's face: IPA P Gothic where it is installed, else the designed face or another
// proportional Japanese sans-serif face, 12 pixels high.
QFont windowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("ＭＳ Ｐゴシック"),
                      QStringLiteral("MS PGothic"), QStringLiteral("VL PGothic"),
                      QStringLiteral("TakaoPGothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("Hiragino Sans"), QStringLiteral("Yu Gothic UI")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    return font;
}

template <typename Widget>
Widget* placed(Widget* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
    return widget;
}

// A label that takes the size of its caption.
QLabel* captionLabel(const QString& caption, QWidget* parent, int left, int top) {
    auto* label = new QLabel(caption, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A right-aligned label for one property of the selected entry, in the active-title-bar colour.
QLabel* valueLabel(QWidget* parent, int left, int top) {
    auto* label = placed(new QLabel(parent), left, top, 30, 12);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, toQColor(systemColour(2)));  // COLOR_ACTIVECAPTION
    label->setPalette(palette);
    return label;
}

template <typename Button = ModeRadioButton>
Button* radioButton(const QString& caption, int tag, QWidget* parent, int top, int width) {
    auto* button = placed(new Button(caption, parent), 8, top, width, 17);
    button->setProperty("Tag", tag);
    return button;
}

// The arrow buttons: bold red arrows.
QPushButton* arrowButton(const QString& arrow, QWidget* parent, int left) {
    auto* button = placed(new QPushButton(arrow, parent), left, 262, 22, 22);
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

QAction* menuCommand(QMenu* menu, const QString& caption, int tag) {
    QAction* action = menu->addAction(caption);
    action->setProperty("Tag", tag);
    return action;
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
    m_label5 = placed(new QLabel(QStringLiteral("画像リスト(&L)"), this), 8, 4, 66, 12);
    m_dataList = placed(new EntryListView(this), 4, 20, 221, 237);
    m_label5->setBuddy(m_dataList);

    m_addBtn = placed(new QPushButton(QStringLiteral("追加(&A)"), this), 4, 262, 75, 22);
    m_delBtn = placed(new QPushButton(QStringLiteral("削除(&D)"), this), 84, 262, 75, 22);
    m_upBtn = arrowButton(QStringLiteral("↑"), this, 172);
    m_downBtn = arrowButton(QStringLiteral("↓"), this, 200);

    m_gb01 = placed(new QGroupBox(QStringLiteral("プレビュー"), this), 232, 4, 145, 153);
    m_panel1 = placed(new QFrame(m_gb01), 8, 16, 130, 130);
    m_panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panel1->setLineWidth(1);
    // The preview is stretched to fill the square inside the bevel.
    m_image1 = placed(new QLabel(m_panel1), 1, 1, 128, 128);

    m_gb02 = placed(new QGroupBox(QStringLiteral("画像のプロパティ"), this), 384, 4, 137, 153);
    m_label1 = captionLabel(QStringLiteral("Width:"), m_gb02, 8, 20);
    m_label2 = captionLabel(QStringLiteral("Height:"), m_gb02, 8, 36);
    m_label3 = captionLabel(QStringLiteral("ColorBits:"), m_gb02, 8, 52);
    m_label4 = captionLabel(QStringLiteral("Mask:"), m_gb02, 8, 68);
    m_widthLbl = valueLabel(m_gb02, 96, 20);
    m_heightLbl = valueLabel(m_gb02, 96, 36);
    m_colorLbl = valueLabel(m_gb02, 96, 52);
    m_maskLbl = valueLabel(m_gb02, 96, 68);

    m_gb03 = placed(new QGroupBox(QStringLiteral("透過処理(&T)"), this), 232, 164, 289, 121);
    // The group's accelerator moves the focus where the form says.
    m_gb03->installEventFilter(this);
    // The ideographic spaces leave room for CB1, which lies over the start of the caption.
    m_rb1 = radioButton<CornerRadioButton>(
        QString(9, QChar(0x3000)) + QStringLiteral(" 端のピクセル色を透過色とする"), 0, m_gb03, 20,
        257);
    m_cb1 = placed(new QComboBox(m_gb03), 28, 17, 69, 20);
    m_cb1->addItems({QStringLiteral("左上"), QStringLiteral("左下"), QStringLiteral("右上"),
                     QStringLiteral("右下")});
    m_rb1->setCoveringControl(m_cb1);
    m_rb2 = radioButton(QStringLiteral("透過色を指定する"), 1, m_gb03, 40, 253);
    m_rb3 = radioButton(QStringLiteral("透過マスク画像を使用する"), 2, m_gb03, 60, 253);
    m_rb4 = radioButton(QStringLiteral("アルファマスク画像を使用する"), 3, m_gb03, 80, 253);
    m_rb5 = radioButton(QStringLiteral("元画像を使用する"), 4, m_gb03, 100, 253);
    for (int tag = 0; tag < kModeButtonCount; ++tag) {
        modeButton(tag)->setAfterFocus([this] { applyTabStops(); });
    }

    // Over GB03 but not its child, so enabling the group does not reach it.
    m_ccb1 = placed(new ColourBox(this), 368, 200, 145, 22);
    m_ccb1->setColourPicker([this](Colour initial) { return askColour(initial); });

    m_createBtn = placed(new QPushButton(QStringLiteral("作成(&E)"), this), 275, 292, 75, 25);
    m_clearBtn = placed(new QPushButton(QStringLiteral("クリア(&C)"), this), 360, 292, 75, 25);
    m_exitBtn = placed(new QPushButton(QStringLiteral("終了(&X)"), this), 444, 292, 75, 25);

    QWidget* const tabOrder[] = {m_dataList, m_addBtn,    m_delBtn,   m_upBtn,   m_downBtn,
                                 m_rb1,      m_cb1,       m_rb2,      m_rb3,     m_rb4,
                                 m_rb5,      m_createBtn, m_clearBtn, m_exitBtn, m_ccb1};
    for (size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    m_timer1 = new QTimer(this);
    m_timer1->setInterval(kScrollInterval);
}

void MainWindow::buildMenu() {
    m_pm1 = new QMenu(this);
    m_saveImage = menuCommand(m_pm1, QStringLiteral("イメージを保存..."), kSaveImageTag);
    m_saveMask = menuCommand(m_pm1, QStringLiteral("マスク画像を保存..."), kSaveMaskTag);
    m_saveImageMask =
        menuCommand(m_pm1, QStringLiteral("イメージ+マスク画像を保存..."), kSaveImageMaskTag);
    m_n1 = m_pm1->addSeparator();
    m_changeDepth = m_pm1->addMenu(QStringLiteral("カラービットの変更"));
    auto* depths = new QActionGroup(m_changeDepth);  // checking one unchecks the other two
    m_d32bit = depths->addAction(QStringLiteral("32bit"));
    m_d8bit = depths->addAction(QStringLiteral("8bit (256色)"));
    m_d4bit = depths->addAction(QStringLiteral("4bit (16色)"));
    for (QAction* depth : {m_d32bit, m_d8bit, m_d4bit}) {
        depth->setCheckable(true);
        m_changeDepth->addAction(depth);
    }
    m_d32bit->setChecked(true);
}

void MainWindow::nameObjects() {
    // Each control and component carries its name, as the form description gives it.
    const std::pair<QObject*, const char*> objects[] = {
        {m_label5, "Label5"},
        {m_dataList, "DataList"},
        {m_addBtn, "Add_Btn"},
        {m_delBtn, "Del_Btn"},
        {m_upBtn, "Up_Btn"},
        {m_downBtn, "Down_Btn"},
        {m_gb01, "GB01"},
        {m_panel1, "Panel1"},
        {m_image1, "Image1"},
        {m_gb02, "GB02"},
        {m_label1, "Label1"},
        {m_label2, "Label2"},
        {m_label3, "Label3"},
        {m_label4, "Label4"},
        {m_widthLbl, "Width_lbl"},
        {m_heightLbl, "Height_lbl"},
        {m_colorLbl, "Color_lbl"},
        {m_maskLbl, "Mask_lbl"},
        {m_gb03, "GB03"},
        {m_rb1, "RB1"},
        {m_cb1, "CB1"},
        {m_rb2, "RB2"},
        {m_rb3, "RB3"},
        {m_rb4, "RB4"},
        {m_rb5, "RB5"},
        {m_ccb1, "CCB1"},
        {m_createBtn, "Create_Btn"},
        {m_clearBtn, "Clear_Btn"},
        {m_exitBtn, "Exit_Btn"},
        {m_timer1, "Timer1"},
        {m_pm1, "PM1"},
        {m_saveImage, "Save_Image"},
        {m_saveMask, "Save_Mask"},
        {m_saveImageMask, "Save_ImageMask"},
        {m_n1, "N1"},
        {m_changeDepth, "Change_Depth"},
        {m_d32bit, "D_32bit"},
        {m_d8bit, "D_8bit"},
        {m_d4bit, "D_4bit"},
    };
    for (const auto& [object, name] : objects) {
        object->setObjectName(QString::fromLatin1(name));
    }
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

    for (QAction* command : {m_saveImage, m_saveMask, m_saveImageMask}) {
        const int tag = command->property("Tag").toInt();
        connect(command, &QAction::triggered, this, [form, tag] { form->Save_Click(tag); });
    }
    for (const DepthItem item : {DepthItem::D_32bit, DepthItem::D_8bit, DepthItem::D_4bit}) {
        connect(depthItem(item), &QAction::triggered, this, [form, item] { form->D_Click(item); });
    }

    connect(m_dataList, &EntryListView::lineDragMoved, this, [this](QPoint pos) {
        m_form.DataListDragOver(pos.y(), m_dataList->viewport()->height());
    });
    connect(m_dataList, &EntryListView::lineDropped, this,
            [this](QPoint pos) { m_form.DataListDragDrop(m_dataList->lineAt(pos)); });
    connect(m_dataList, &EntryListView::lineDragEnded, this, [form] { form->DataListEndDrag(); });
    connect(m_dataList, &EntryListView::filesDropped, this,
            [form](const QStringList& paths) { form->DataListFileDrop(utf8Paths(paths)); });
    connect(m_timer1, &QTimer::timeout, this, [form] { form->Timer1Timer(); });
}

ModeRadioButton* MainWindow::modeButton(int tag) const {
    ModeRadioButton* const buttons[] = {m_rb1, m_rb2, m_rb3, m_rb4, m_rb5};
    return tag >= 0 && tag < kModeButtonCount ? buttons[tag] : nullptr;
}

QAction* MainWindow::depthItem(DepthItem item) const {
    switch (item) {
        case DepthItem::D_8bit:
            return m_d8bit;
        case DepthItem::D_4bit:
            return m_d4bit;
        case DepthItem::D_32bit:
            break;
    }
    return m_d32bit;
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
