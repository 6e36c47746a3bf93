// The main window: layout, components, the wiring of handlers, the Create and Exit buttons and
// the window's lifetime. The entry panel, list editing and export handlers have files of their own.

#include "ui/mainform.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include "icon/make_icon.h"
#include "os/file_io.h"
#include "ui/app_title.h"
#include "ui/colour_box.h"
#include "ui/entry_list_model.h"
#include "ui/entry_list_view.h"
#include "ui/error_box.h"
#include "ui/image_conversion.h"

namespace kestrova {
namespace {

// The client area, in pixels at every screen resolution.
constexpr int kClientWidth = 523;
constexpr int kClientHeight = 321;
constexpr int kScrollInterval = 50;  // ms between two lines of drag scrolling

const QString kIconFilter = QStringLiteral("Iconファイル(*.ico)|*.ico|すべてのファイル (*.*)|*.*");
const QString kOpenFilter = QStringLiteral(
    "Bitmapファイル(*.bmp)|*.bmp|PNGファイル(*.png)|*.png|Iconファイル(*.ico)|*.ico|"
    "Cursorファイル(*.cur)|*.cur|すべてのファイル (*.*)|*.*");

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

QRadioButton* radioButton(const QString& caption, int tag, QWidget* parent, int left, int top,
                          int width) {
    auto* button = placed(new QRadioButton(caption, parent), left, top, width, 17);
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

// Adapts a handler to any signal: the signal's arguments are not used, errors go to the box.
template <typename Handler>
auto handled(TMain_Form* form, Handler handler) {
    return [form, handler](auto&&...) { form->runHandler(handler); };
}

}  // namespace

TMain_Form::TMain_Form(std::unique_ptr<DialogRunner> dialogs, QWidget* parent)
    : QWidget(parent), m_dialogs(std::move(dialogs)) {
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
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
    FormCreate();
}

TMain_Form::~TMain_Form() {
    FormDestroy();
}

void TMain_Form::buildControls() {
    Label5 = placed(new QLabel(QStringLiteral("画像リスト(&L)"), this), 8, 4, 66, 12);
    DataList = placed(new EntryListView(this), 4, 20, 221, 237);
    m_model = new EntryListModel(m_entries, this);
    DataList->setModel(m_model);
    Label5->setBuddy(DataList);

    Add_Btn = placed(new QPushButton(QStringLiteral("追加(&A)"), this), 4, 262, 75, 22);
    Del_Btn = placed(new QPushButton(QStringLiteral("削除(&D)"), this), 84, 262, 75, 22);
    Up_Btn = arrowButton(QStringLiteral("↑"), this, 172);
    Down_Btn = arrowButton(QStringLiteral("↓"), this, 200);

    GB01 = placed(new QGroupBox(QStringLiteral("プレビュー"), this), 232, 4, 145, 153);
    Panel1 = placed(new QFrame(GB01), 8, 16, 130, 130);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    // The preview is stretched to fill the square inside the bevel.
    Image1 = placed(new QLabel(Panel1), 1, 1, 128, 128);

    GB02 = placed(new QGroupBox(QStringLiteral("画像のプロパティ"), this), 384, 4, 137, 153);
    Label1 = captionLabel(QStringLiteral("Width:"), GB02, 8, 20);
    Label2 = captionLabel(QStringLiteral("Height:"), GB02, 8, 36);
    Label3 = captionLabel(QStringLiteral("ColorBits:"), GB02, 8, 52);
    Label4 = captionLabel(QStringLiteral("Mask:"), GB02, 8, 68);
    Width_lbl = valueLabel(GB02, 96, 20);
    Height_lbl = valueLabel(GB02, 96, 36);
    Color_lbl = valueLabel(GB02, 96, 52);
    Mask_lbl = valueLabel(GB02, 96, 68);

    GB03 = placed(new QGroupBox(QStringLiteral("透過処理(&T)"), this), 232, 164, 289, 121);
    // The ideographic spaces leave room for CB1, which lies over the start of the caption.
    RB1 = radioButton(QString(9, QChar(0x3000)) + QStringLiteral(" 端のピクセル色を透過色とする"),
                      0, GB03, 8, 20, 257);
    CB1 = placed(new QComboBox(GB03), 28, 17, 69, 20);
    CB1->addItems({QStringLiteral("左上"), QStringLiteral("左下"), QStringLiteral("右上"),
                   QStringLiteral("右下")});
    RB2 = radioButton(QStringLiteral("透過色を指定する"), 1, GB03, 8, 40, 253);
    RB3 = radioButton(QStringLiteral("透過マスク画像を使用する"), 2, GB03, 8, 60, 253);
    RB4 = radioButton(QStringLiteral("アルファマスク画像を使用する"), 3, GB03, 8, 80, 253);
    RB5 = radioButton(QStringLiteral("元画像を使用する"), 4, GB03, 8, 100, 253);

    // Over GB03 but not its child, so enabling the group does not reach it.
    CCB1 = placed(new ColourBox(this), 368, 200, 145, 22);
    CCB1->setColourPicker([this](Colour initial) -> std::optional<Colour> {
        ColorDialog dialog{initial};
        if (!m_dialogs->execute(dialog, this)) {
            return std::nullopt;
        }
        return dialog.Color;
    });

    Create_Btn = placed(new QPushButton(QStringLiteral("作成(&E)"), this), 275, 292, 75, 25);
    Clear_Btn = placed(new QPushButton(QStringLiteral("クリア(&C)"), this), 360, 292, 75, 25);
    Exit_Btn = placed(new QPushButton(QStringLiteral("終了(&X)"), this), 444, 292, 75, 25);

    QWidget* const tabOrder[] = {DataList, Add_Btn,    Del_Btn,   Up_Btn,   Down_Btn,
                                 RB1,      CB1,        RB2,       RB3,      RB4,
                                 RB5,      Create_Btn, Clear_Btn, Exit_Btn, CCB1};
    for (size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    OD1.Filter = kOpenFilter;
    Timer1 = new QTimer(this);
    Timer1->setInterval(kScrollInterval);
}

void TMain_Form::buildMenu() {
    PM1 = new QMenu(this);
    Save_Image = menuCommand(PM1, QStringLiteral("イメージを保存..."), 1);
    Save_Mask = menuCommand(PM1, QStringLiteral("マスク画像を保存..."), 2);
    Save_ImageMask = menuCommand(PM1, QStringLiteral("イメージ+マスク画像を保存..."), 4);
    N1 = PM1->addSeparator();
    Change_Depth = PM1->addMenu(QStringLiteral("カラービットの変更"));
    auto* depths = new QActionGroup(Change_Depth);  // checking one unchecks the other two
    D_32bit = depths->addAction(QStringLiteral("32bit"));
    D_8bit = depths->addAction(QStringLiteral("8bit (256色)"));
    D_4bit = depths->addAction(QStringLiteral("4bit (16色)"));
    for (QAction* depth : {D_32bit, D_8bit, D_4bit}) {
        depth->setCheckable(true);
        Change_Depth->addAction(depth);
    }
    D_32bit->setChecked(true);
}

void TMain_Form::nameObjects() {
    // Each control and component carries its name, as the form description gives it.
    const std::pair<QObject*, const char*> objects[] = {
        {Label5, "Label5"},
        {DataList, "DataList"},
        {Add_Btn, "Add_Btn"},
        {Del_Btn, "Del_Btn"},
        {Up_Btn, "Up_Btn"},
        {Down_Btn, "Down_Btn"},
        {GB01, "GB01"},
        {Panel1, "Panel1"},
        {Image1, "Image1"},
        {GB02, "GB02"},
        {Label1, "Label1"},
        {Label2, "Label2"},
        {Label3, "Label3"},
        {Label4, "Label4"},
        {Width_lbl, "Width_lbl"},
        {Height_lbl, "Height_lbl"},
        {Color_lbl, "Color_lbl"},
        {Mask_lbl, "Mask_lbl"},
        {GB03, "GB03"},
        {RB1, "RB1"},
        {CB1, "CB1"},
        {RB2, "RB2"},
        {RB3, "RB3"},
        {RB4, "RB4"},
        {RB5, "RB5"},
        {CCB1, "CCB1"},
        {Create_Btn, "Create_Btn"},
        {Clear_Btn, "Clear_Btn"},
        {Exit_Btn, "Exit_Btn"},
        {Timer1, "Timer1"},
        {PM1, "PM1"},
        {Save_Image, "Save_Image"},
        {Save_Mask, "Save_Mask"},
        {Save_ImageMask, "Save_ImageMask"},
        {N1, "N1"},
        {Change_Depth, "Change_Depth"},
        {D_32bit, "D_32bit"},
        {D_8bit, "D_8bit"},
        {D_4bit, "D_4bit"},
    };
    for (const auto& [object, name] : objects) {
        object->setObjectName(QString::fromLatin1(name));
    }
}

void TMain_Form::connectHandlers() {
    // Only the user's actions run handlers: clicked, activated and triggered are not sent when
    // code sets a control, and the list reports only selections made by the user.
    connect(DataList, &EntryListView::userSelectionChanged, this,
            handled(this, [this] { DataListClick(); }));
    connect(DataList, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { PM1->popup(DataList->viewport()->mapToGlobal(pos)); });
    connect(PM1, &QMenu::aboutToShow, this, handled(this, [this] { PM1Popup(); }));

    connect(Add_Btn, &QPushButton::clicked, this, handled(this, [this] { Add_BtnClick(); }));
    connect(Del_Btn, &QPushButton::clicked, this, handled(this, [this] { Del_BtnClick(); }));
    connect(Up_Btn, &QPushButton::clicked, this, handled(this, [this] { Up_BtnClick(); }));
    connect(Down_Btn, &QPushButton::clicked, this, handled(this, [this] { Down_BtnClick(); }));
    connect(Create_Btn, &QPushButton::clicked, this, handled(this, [this] { Create_BtnClick(); }));
    connect(Clear_Btn, &QPushButton::clicked, this, handled(this, [this] { Clear_BtnClick(); }));
    connect(Exit_Btn, &QPushButton::clicked, this, handled(this, [this] { Exit_BtnClick(); }));

    for (QRadioButton* button : {RB1, RB2, RB3, RB4, RB5}) {
        connect(button, &QRadioButton::clicked, this,
                handled(this, [this, button] { RB_Click(button); }));
    }
    connect(CB1, &QComboBox::activated, this, handled(this, [this] { CB_Change(); }));
    connect(CCB1, &ColourBox::colourChosen, this, handled(this, [this] { CCB_Change(); }));
    connect(CCB1, &ColourBox::doubleClicked, this, handled(this, [this] { CCB1DblClick(); }));

    for (QAction* command : {Save_Image, Save_Mask, Save_ImageMask}) {
        connect(command, &QAction::triggered, this,
                handled(this, [this, command] { Save_Click(command); }));
    }
    for (QAction* depth : {D_32bit, D_8bit, D_4bit}) {
        connect(depth, &QAction::triggered, this, handled(this, [this, depth] { D_Click(depth); }));
    }

    connect(DataList, &EntryListView::lineDragMoved, this, [this](QPoint pos, bool* accept) {
        runHandler([&] { DataListDragOver(pos.x(), pos.y(), *accept); });
    });
    connect(DataList, &EntryListView::lineDropped, this,
            [this](QPoint pos) { runHandler([&] { DataListDragDrop(pos.x(), pos.y()); }); });
    connect(DataList, &EntryListView::lineDragEnded, this,
            handled(this, [this] { DataListEndDrag(); }));
    connect(DataList, &EntryListView::filesDropped, this,
            [this](const QStringList& paths) { runHandler([&] { DataListFileDrop(paths); }); });
    connect(Timer1, &QTimer::timeout, this, handled(this, [this] { Timer1Timer(); }));
}

void TMain_Form::runHandler(const std::function<void()>& handler) {
    // Qt cannot carry an exception through its event loop; this is where the platform reports an
    // error that ended a handler. The window stays usable.
    try {
        handler();
    } catch (const std::exception& error) {
        m_dialogs->showError(errorBoxText(innermostMessage(error)), this);
    }
}

void TMain_Form::FormCreate() {
    DataList->setAcceptFileDrops(true);
}

void TMain_Form::FormDestroy() {
    m_model->clearEntries();
}

void TMain_Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) {
        return;  // the window manager restored the window; the program did not show it
    }
    if (!m_centred) {
        m_centred = true;
        // The whole window, frame included, is centred.
        if (const QScreen* screen = this->screen()) {
            const QRect frame = frameGeometry();
            move(screen->availableGeometry().center() - (frame.center() - frame.topLeft()));
        }
    }
    runHandler([this] { FormShow(); });
}

void TMain_Form::closeEvent(QCloseEvent* event) {
    // Closing frees the entries, which the icon writer is still reading.
    if (m_writing) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool TMain_Form::askIconName() {
    SD1.FileName = QStringLiteral("noname.ico");
    SD1.DefaultExt = QStringLiteral("ico");
    SD1.Filter = kIconFilter;
    return m_dialogs->execute(SD1, this);
}

void TMain_Form::Create_BtnClick() {
    if (!askIconName()) {
        return;
    }
    // The writer lets pending events run once per bitmap entry so that the window repaints. Its
    // two passes must see the same entries, so the window is disabled meanwhile: nothing can
    // edit, reorder, delete, drop or close until the write has ended.
    struct Freeze {
        TMain_Form* form;
        QPointer<QWidget> focus;
        ~Freeze() {
            form->m_writing = false;
            form->setEnabled(true);
            if (focus) {
                focus->setFocus();
            }
        }
    };
    const Freeze freeze{this, QApplication::focusWidget()};
    m_writing = true;
    setEnabled(false);
    MakeIcon(m_entries, pathFromUtf8(SD1.FileName.toStdString()),
             [] { QCoreApplication::processEvents(); });
}

void TMain_Form::Exit_BtnClick() {
    close();
}

}  // namespace kestrova
