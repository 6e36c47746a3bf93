#pragma once
// The main window on Qt: the controls of the window's form description at their places, a thin
// view over the form (src/form). It forwards every user action to the form's handler and shows
// what the form tells it; the form holds the entries, the selection and every rule.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include "form/form_view.h"
#include "form/main_form.h"
#include "form/window_layout.h"
#include "qt/dialogs.h"
#include "qt/mode_radio_button.h"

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
class CornerRadioButton;
class EntryListView;

class MainWindow : public QWidget, public FormView {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    TMain_Form& form() { return m_form; }

    // The controls, named as in the form description.
    QLabel* Label5() const { return m_label5; }
    EntryListView* DataList() const { return m_dataList; }
    QPushButton* Add_Btn() const { return m_addBtn; }
    QPushButton* Del_Btn() const { return m_delBtn; }
    QPushButton* Up_Btn() const { return m_upBtn; }
    QPushButton* Down_Btn() const { return m_downBtn; }
    QLabel* Image1() const { return m_image1; }
    QLabel* Width_lbl() const { return m_widthLbl; }
    QLabel* Height_lbl() const { return m_heightLbl; }
    QLabel* Color_lbl() const { return m_colorLbl; }
    QLabel* Mask_lbl() const { return m_maskLbl; }
    QGroupBox* GB03() const { return m_gb03; }
    /// RB1 to RB5 by their Tag, 0 to 4.
    ModeRadioButton* modeButton(int tag) const;
    CornerRadioButton* RB1() const { return m_rb1; }
    QComboBox* CB1() const { return m_cb1; }
    ColourBox* CCB1() const { return m_ccb1; }
    QPushButton* Create_Btn() const { return m_createBtn; }
    QPushButton* Clear_Btn() const { return m_clearBtn; }
    QPushButton* Exit_Btn() const { return m_exitBtn; }
    QTimer* Timer1() const { return m_timer1; }
    QMenu* PM1() const { return m_pm1; }
    QAction* Save_Image() const { return menuItem("Save_Image"); }
    QAction* Save_Mask() const { return menuItem("Save_Mask"); }
    QAction* Save_ImageMask() const { return menuItem("Save_ImageMask"); }
    QAction* N1() const { return menuItem("N1"); }
    QMenu* Change_Depth() const { return m_changeDepth; }
    QAction* depthItem(DepthItem item) const;

    // The view.
    void showNames(const EntryList& entries) override;
    void showSelection(int index) override;
    void showEntryPanel(const EntryPanelState& state) override;
    void showPreview(const PreviewImage& image) override;
    Colour previewPanelColour() const override;
    void showListButtons(const ListButtonState& state) override;
    void showMenu(const MenuState& state) override;
    std::optional<std::vector<std::string>> askOpen(OpenRequest& request) override;
    std::optional<std::string> askSave(const SaveRequest& request) override;
    std::optional<Colour> askColour(Colour initial) override;
    void showError(const std::string& text) override;
    void setFrozen(bool frozen) override;
    void processPendingEvents() override;
    void setScrollTimer(bool on) override;
    void scrollList(ScrollDirectionValue direction) override;
    void bringToFront() override;
    void closeWindow() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    template <typename Widget>
    Widget* control(ControlId id) const {
        return static_cast<Widget*>(m_controls.at(id));
    }
    /// The popup menu's item of that name in the layout.
    QAction* menuItem(const char* name) const;
    void buildControls();
    void buildMenu();
    void nameObjects();
    void connectHandlers();
    void applyTabStops();
    void centre();
    QMargins frameMargins() const;

    TMain_Form m_form{*this};
    SystemDialogs m_dialogs;
    QPointer<QWidget> m_focusBeforeFreeze;
    bool m_centred = false;
    QMargins m_centredFrame;  // the frame's margins when the window was last centred

    std::map<ControlId, QWidget*> m_controls;
    QLabel* m_label5;
    EntryListView* m_dataList;
    QPushButton* m_addBtn;
    QPushButton* m_delBtn;
    QPushButton* m_upBtn;
    QPushButton* m_downBtn;
    QLabel* m_image1;
    QLabel* m_widthLbl;
    QLabel* m_heightLbl;
    QLabel* m_colorLbl;
    QLabel* m_maskLbl;
    QGroupBox* m_gb03;
    CornerRadioButton* m_rb1;
    QComboBox* m_cb1;
    ColourBox* m_ccb1;
    QPushButton* m_createBtn;
    QPushButton* m_clearBtn;
    QPushButton* m_exitBtn;
    QTimer* m_timer1;
    QMenu* m_pm1;
    std::vector<QAction*> m_menuItems;  // in the layout's order
    QMenu* m_changeDepth;
    std::vector<QAction*> m_depthItems;  // by DepthItem
};

}  // namespace kestrova
