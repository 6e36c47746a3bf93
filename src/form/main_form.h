#pragma once
// The main window's behaviour, without any toolkit: the entry list and which entry is selected,
// the panel of the selected entry, list editing, reordering and file drop, the drag
// scrolling, the popup menu, the exports and the writing of the icon. A view (FormView) forwards
// the user's actions to the handlers below and shows what the form tells it; the form is the one
// owner of the list, the selection and the state shown.
//
// Handlers keep the names of the window's form description. Each one that fails shows its
// error in the view's error box, after which the window stays usable. While sources are being
// loaded or the icon is being written the view lets pending events run, and every handler that
// could change the list, an entry or the selection does nothing until that has ended.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "entries/entry_list.h"
#include "form/entry_panel_state.h"
#include "form/form_view.h"
#include "form/popup_menu_state.h"
#include "form/window_layout.h"

namespace kestrova {

class TMain_Form {
  public:
    explicit TMain_Form(FormView& view);
    /// Frees every entry (FormDestroy).
    ~TMain_Form();
    TMain_Form(const TMain_Form&) = delete;
    TMain_Form& operator=(const TMain_Form&) = delete;

    const EntryList& entries() const { return m_entries; }
    /// The selected line, -1 when none.
    int selected() const { return m_selected; }
    /// True while sources are being loaded or the icon is being written.
    bool busy() const { return m_busy; }
    /// Whether the window may close now: not while the entries are being loaded or written.
    bool canClose() const { return !m_busy; }
    /// The first-show mark: 1 once the window has been shown.
    int Tag() const { return m_tag; }
    /// The direction of drag scrolling: kScrollUp or kScrollDown.
    uint16_t ScrollDirection() const { return m_scrollDirection; }
    bool scrollTimerOn() const { return m_scrollTimerOn; }
    const EntryPanelState& entryPanel() const { return m_entryPanel; }
    const MenuState& menu() const { return m_menu; }
    const OpenRequest& openRequest() const { return m_openRequest; }
    /// The window's layout at the display's scale.
    const WindowLayout& layout() const { return m_layout; }

    /// The window is shown on a display of `dpi` dots per inch (96 until told otherwise): the
    /// preview is made, and the drag scrolls in edge zones, of the layout's sizes at that scale.
    void setDisplayDpi(int dpi);

    /// Asks for the icon's name in the save dialog, as the Create button and the batch run do.
    std::optional<std::string> askIconName();

    void FormShow();
    /// The user selected line `index` of the list, by any means.
    void DataListClick(int index);

    // List editing, reordering and file drop.
    void Add_BtnClick();
    /// Files dropped on the list: full paths in drop order.
    void DataListFileDrop(const std::vector<std::string>& paths);
    void Del_BtnClick();
    void Clear_BtnClick();
    void Up_BtnClick();
    void Down_BtnClick();
    /// A dragged line is over the list at height `y` of the list's client area, `height` high.
    /// The list's frame and scroll bar are part of the list: over them `y` lies outside 0 to
    /// `height`, and the top and bottom rows of the frame are the edges that scroll.
    void DataListDragOver(int y, int height);
    /// The dragged line has left the list: it is reported over the list once more with the last
    /// height reported, so a drag that leaves through an edge zone keeps the list scrolling.
    void DataListDragLeave();
    /// A dragged line was released over line `line` of the list (-1: over no line, as on the
    /// list's frame or below its last line).
    void DataListDragDrop(int line);
    void DataListEndDrag();
    void Timer1Timer();

    // The entry panel and the popup menu.
    /// The radio button whose Tag is `tag` was checked.
    void RB_Click(int tag);
    /// CB1's item `corner` was chosen.
    void CB_Change(int corner);
    /// `colour` was chosen in CCB1 (also through its custom-colour entry).
    void CCB_Change(Colour colour);
    void CCB1DblClick();
    void PM1Popup();
    void D_Click(DepthItem item);
    /// The export command whose Tag is `tag`: 1 image, 2 mask, 4 image above mask.
    void Save_Click(int tag);

    void Create_BtnClick();
    void Exit_BtnClick();

  private:
    void handle(const std::function<void()>& handler);
    /// Runs `work`, which lets pending events run, with the view frozen and the form busy.
    void whileBusy(const std::function<void()>& work);
    void ResetControls();
    void RefreshList();
    void showSelectedEntry();
    void showList();
    void select(int index);
    void loadLines(const std::vector<std::string>& lines);
    void setScrollTimer(bool on);
    TDataStruct* selectedEntry();
    /// The file dialogs through the view, opened in the folder of the last file chosen in any of
    /// them, as Windows' own dialogs do; a file chosen becomes the next one's folder.
    std::optional<std::vector<std::string>> askOpen();
    std::optional<std::string> askSave(SaveRequest request);
    void rememberFolder(const std::string& chosenPath);

    FormView& m_view;
    EntryList m_entries;
    int m_selected = -1;
    bool m_busy = false;
    int m_tag = 0;
    uint16_t m_scrollDirection = kScrollUp;
    bool m_scrollTimerOn = false;
    struct DragReport {
        int y;
        int height;
    };
    std::optional<DragReport> m_dragOverList;  // the last report of a drag still over the list
    WindowLayout m_layout = designedLayout();
    EntryPanelState m_entryPanel;
    MenuState m_menu;
    OpenRequest m_openRequest = sourceOpenRequest();
    std::string m_dialogFolder;            // the folder of the file last chosen in a file dialog
    Colour m_colourDialogColour = kBlack;  // CD1: the colour last confirmed in it
};

}  // namespace kestrova
