#pragma once
// The main window on Win32: the controls of the window's form description at their places, a thin
// view over the form (src/form). It forwards every user action to the form's handler and shows
// what the form tells it; the form holds the entries, the selection and every rule. The dialogs
// are the view's own calls (askOpen, askSave, askColour, showError), which tests replace.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "form/form_view.h"
#include "form/main_form.h"
#include "form/window_layout.h"

namespace kestrova::win32 {

class ColourCombo;
class EntryListBox;
class PopupMenu;
class Preview;

class MainWindow : public FormView {
  public:
    /// Creates the window, hidden. `endsProgram`: closing it ends the thread's message loop.
    explicit MainWindow(bool endsProgram = false);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    TMain_Form& form() { return m_form; }
    HWND handle() const { return m_window; }
    /// The control `id` of the layout.
    HWND control(ControlId id) const;
    const PopupMenu& popupMenu() const { return *m_menu; }
    const Preview& preview() const { return *m_preview; }

    /// Shows the window, centred on the screen the first time.
    void show();
    /// Lays the window out for a display of `dpi` dots per inch: the layout multiplied by its
    /// scale, with fonts, line heights, the drag threshold and the preview alike; the client area
    /// sized to it.
    void applyLayout(int dpi);

    /// Handles the keyboard interface of the window for a message taken from the queue (Tab, the
    /// accelerators, the arrow keys); true when the message needs nothing more.
    bool preTranslate(MSG& message);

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

  private:
    static constexpr UINT_PTR kScrollTimer = 1;

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> handle(UINT message, WPARAM wParam, LPARAM lParam);
    void command(int id, int notification);
    void contextMenu(LPARAM lParam);
    void centre();
    void focusGroupControl();
    void dpiChanged(int dpi, const RECT& suggested);
    /// Sizes the window for the layout's client area, at `position` (none: where it is).
    void fitClientArea(const POINT* position);
    /// The owner of the dialogs: the window once it is shown, none before (the batch run's
    /// save dialog).
    HWND dialogOwner() const;

    TMain_Form m_form{*this};
    bool m_endsProgram;
    HWND m_window = nullptr;
    HFONT m_font = nullptr;
    HFONT m_boldFont = nullptr;
    bool m_centred = false;
    bool m_tabbing = false;  // Tab is moving the focus
    HWND m_focusBeforeFreeze = nullptr;
    std::unique_ptr<EntryListBox> m_list;
    std::unique_ptr<ColourCombo> m_colourBox;
    std::unique_ptr<Preview> m_preview;
    std::unique_ptr<PopupMenu> m_menu;
};

}  // namespace kestrova::win32
