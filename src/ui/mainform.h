#pragma once
// The main window: the entry list, the preview and properties of the selected entry, the
// transparency controls, the buttons that edit the list and write the icon, and the list's popup
// menu. Controls and handlers keep the names of the window's form description.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "entries/entry_list.h"
#include "ui/dialogs.h"

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kestrova {

class ColourBox;
class EntryListModel;
class EntryListView;

class TMain_Form : public QWidget {
    Q_OBJECT

  public:
    /// Builds the window with its layout; `dialogs` shows its dialogs and error boxes.
    explicit TMain_Form(std::unique_ptr<DialogRunner> dialogs = makeSystemDialogs(),
                        QWidget* parent = nullptr);
    ~TMain_Form() override;

    /// The window's entry list, shown by DataList.
    EntryList& entries() { return m_entries; }

    /// Prepares SD1 for saving an icon ("noname.ico") and shows it; true when the user confirmed
    /// a name, which SD1.FileName then holds. The Create button and the batch run share it.
    bool askIconName();

    // Controls, in the order of the layout tables.
    QLabel* Label5;
    EntryListView* DataList;
    QPushButton* Add_Btn;
    QPushButton* Del_Btn;
    QPushButton* Up_Btn;
    QPushButton* Down_Btn;
    QGroupBox* GB01;
    QFrame* Panel1;
    QLabel* Image1;
    QGroupBox* GB02;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Width_lbl;
    QLabel* Height_lbl;
    QLabel* Color_lbl;
    QLabel* Mask_lbl;
    QGroupBox* GB03;
    QRadioButton* RB1;
    QComboBox* CB1;
    QRadioButton* RB2;
    QRadioButton* RB3;
    QRadioButton* RB4;
    QRadioButton* RB5;
    ColourBox* CCB1;
    QPushButton* Create_Btn;
    QPushButton* Clear_Btn;
    QPushButton* Exit_Btn;

    // Components without a place in the layout.
    OpenDialog OD1;
    SaveDialog SD1;
    ColorDialog CD1;
    QTimer* Timer1;
    QMenu* PM1;
    QAction* Save_Image;
    QAction* Save_Mask;
    QAction* Save_ImageMask;
    QAction* N1;
    QMenu* Change_Depth;
    QAction* D_32bit;
    QAction* D_8bit;
    QAction* D_4bit;

    int Tag = 0;                   // first-show mark: 1 once the window has been shown
    uint16_t ScrollDirection = 0;  // of the drag scrolling: 0 up, 1 down

    // Handlers. Qt runs them through runHandler, which shows an error that escapes one in the
    // error box; called directly, they pass errors on.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void Create_BtnClick();
    void Exit_BtnClick();

    // The entry panel.
    void ResetControls();
    void RefreshList();
    void DataListClick();
    void RB_Click(QObject* Sender);
    void CB_Change();
    void CCB_Change();
    void CCB1DblClick();
    void PM1Popup();
    void D_Click(QObject* Sender);

    // List editing, reordering and file drop.
    void Add_BtnClick();
    void Del_BtnClick();
    void Clear_BtnClick();
    void Up_BtnClick();
    void Down_BtnClick();
    void DataListDragOver(int X, int Y, bool& Accept);
    void DataListDragDrop(int X, int Y);
    void DataListEndDrag();
    void Timer1Timer();
    /// Files dropped on DataList, full paths in drop order.
    void DataListFileDrop(const QStringList& Paths);

    // Exporting the selected entry's image, mask or stacked image.
    void Save_Click(QObject* Sender);

    /// Runs a handler; an error that escapes it is shown in the error box.
    void runHandler(const std::function<void()>& handler);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void buildMenu();
    void nameObjects();
    void connectHandlers();
    void setListButtonsEnabled();
    void updateChoiceControls();
    void showEntry(const TDataStruct& entry);
    void loadLines(const std::vector<std::string>& lines);

    std::unique_ptr<DialogRunner> m_dialogs;
    EntryList m_entries;
    EntryListModel* m_model = nullptr;
    bool m_writing = false;  // MakeIcon is running; the list must not change
    bool m_centred = false;
};

}  // namespace kestrova
