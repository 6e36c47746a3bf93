// The main window's creation, the wiring of the user's actions to the form's handlers, and the
// window's own events: first show, centring, the keyboard interface and closing.

#include "win32/main_window.h"

#include <commctrl.h>

#include <cwctype>

#include "form/app_title.h"
#include "win32/colour_combo.h"
#include "win32/controls.h"
#include "win32/display_scale.h"
#include "win32/entry_list_box.h"
#include "win32/popup_menu.h"
#include "win32/preview.h"
#include "win32/wide_text.h"

namespace kestrova::win32 {
namespace {

constexpr wchar_t kClassName[] = L"KestrovaMainWindow";
// A fixed frame with the system menu and the minimise button, without maximise.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// A choice in the colour box is taken once the box has finished with it: the custom entry opens
// a dialog, which must not open while the box's list is still closing.
constexpr UINT kColourChosen = WM_APP + 1;
// The window was moved to a monitor of another scale, or the scale changed (per-monitor
// awareness): the new dots per inch in wParam, the rectangle Windows proposes in lParam.
constexpr UINT kDpiChanged = 0x02E0;

SIZE windowSize(const WindowLayout& layout) {
    return frameSize(layout.clientWidth, layout.clientHeight, kWindowStyle, 0, layout.dpi);
}

ATOM registerWindowClass(WNDPROC windowProc) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    description.lpfnWndProc = windowProc;
    description.hInstance = instance;
    // The program's icon where the executable carries one.
    description.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (description.hIcon == nullptr) {
        description.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    }
    description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    description.lpszClassName = kClassName;
    return RegisterClassExW(&description);
}

bool isValueLabel(int id) {
    return id == kWidthLbl || id == kHeightLbl || id == kColorLbl || id == kMaskLbl;
}

}  // namespace

MainWindow::MainWindow(bool endsProgram) : m_endsProgram(endsProgram) {
    static const ATOM windowClass = [] {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        return registerWindowClass(&MainWindow::windowProc);
    }();
    (void)windowClass;

    // Sized for the system's scale, then laid out for the monitor the window is on.
    m_form.setDisplayDpi(systemDpi());
    const SIZE size = windowSize(m_form.layout());
    m_window = CreateWindowExW(0, kClassName, wide(kApplicationTitle).c_str(), kWindowStyle,
                               CW_USEDEFAULT, CW_USEDEFAULT, size.cx, size.cy, nullptr, nullptr,
                               GetModuleHandleW(nullptr), this);
    createControls(m_window);
    m_preview = std::make_unique<Preview>(control(kPanel1), kImage1);

    TMain_Form* form = &m_form;
    m_list = std::make_unique<EntryListBox>(
        control(kDataList),
        EntryListBox::Events{
            [form](int line) { form->DataListClick(line); },
            [form](int y, int height) { form->DataListDragOver(y, height); },
            [form] { form->DataListDragLeave(); },
            [form](int line) { form->DataListDragDrop(line); },
            [form] { form->DataListEndDrag(); },
            [form](const std::vector<std::string>& paths) { form->DataListFileDrop(paths); },
        });
    m_colourBox = std::make_unique<ColourCombo>(
        control(kCCB1), [this](Colour initial) { return askColour(initial); },
        [form] { form->CCB1DblClick(); });
    m_menu = std::make_unique<PopupMenu>();
    applyLayout(windowDpi(m_window));
}

void MainWindow::applyLayout(int dpi) {
    m_form.setDisplayDpi(dpi);
    const WindowLayout& layout = m_form.layout();
    HFONT oldFont = m_font;
    HFONT oldBoldFont = m_boldFont;
    m_font = createWindowFont(layout.fontPixelHeight, false);
    m_boldFont = createWindowFont(layout.fontPixelHeight, true);
    placeControls(m_window, layout, m_font, m_boldFont);
    m_list->applyLayout(layout);
    m_colourBox->applyLayout(layout);
    m_preview->place(pictureArea(m_window, layout));
    DeleteObject(oldFont);
    DeleteObject(oldBoldFont);
    fitClientArea(nullptr);
}

void MainWindow::fitClientArea(const POINT* position) {
    const WindowLayout& layout = m_form.layout();
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (position == nullptr ? SWP_NOMOVE : 0);
    const POINT place = position == nullptr ? POINT{} : *position;
    SIZE size = windowSize(layout);
    SetWindowPos(m_window, nullptr, place.x, place.y, size.cx, size.cy, flags);
    // The frame drawn may not be the one computed for the scale (Wine draws the frame of the
    // system's scale on every monitor): the window grows or shrinks by what the client area
    // misses.
    RECT client;
    GetClientRect(m_window, &client);
    if (client.right != layout.clientWidth || client.bottom != layout.clientHeight) {
        size.cx += layout.clientWidth - client.right;
        size.cy += layout.clientHeight - client.bottom;
        SetWindowPos(m_window, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void MainWindow::dpiChanged(int dpi, const RECT& suggested) {
    applyLayout(dpi);
    // Where Windows proposes, at the size the layout needs (the proposal only scales the old one).
    const POINT place{suggested.left, suggested.top};
    fitClientArea(&place);
}

MainWindow::~MainWindow() {
    // The controls' helpers let go of their controls before the controls go.
    m_list.reset();
    m_colourBox.reset();
    DestroyWindow(m_window);
    DeleteObject(m_font);
    DeleteObject(m_boldFont);
}

HWND MainWindow::control(ControlId id) const {
    return id == kImage1 ? m_preview->handle() : GetDlgItem(m_window, id);
}

void MainWindow::show() {
    if (!m_centred) {
        m_centred = true;
        centre();
    }
    ShowWindow(m_window, SW_SHOW);
    UpdateWindow(m_window);
}

void MainWindow::centre() {
    // The whole window, frame included, is centred in the work area.
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT frame;
    GetWindowRect(m_window, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(m_window, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool MainWindow::preTranslate(MSG& message) {
    if (GetAncestor(message.hwnd, GA_ROOT) != m_window) {
        return false;
    }
    // The group's accelerator goes where the form says, which a dialog manager cannot know.
    if (message.message == WM_SYSCHAR &&
        towupper(static_cast<wint_t>(message.wParam)) ==
            static_cast<wint_t>(accelerator(layoutOf(kGB03).caption))) {
        focusGroupControl();
        return true;
    }
    m_tabbing = message.message == WM_KEYDOWN && message.wParam == VK_TAB;
    const bool handled = IsDialogMessageW(m_window, &message) != 0;
    m_tabbing = false;
    return handled;
}

void MainWindow::focusGroupControl() {
    static constexpr ControlId kControls[] = {kRB1, kCB1, kRB2, kRB3, kRB4, kRB5};
    const GroupControl target = groupAcceleratorTarget(m_form.entryPanel());
    if (target != GroupControl::none) {
        SetFocus(control(kControls[static_cast<int>(target)]));
    }
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) {
        if (const std::optional<LRESULT> result = self->handle(message, wParam, lParam)) {
            return *result;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::optional<LRESULT> MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            command(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_CONTEXTMENU:
            if (reinterpret_cast<HWND>(wParam) != control(kDataList)) {
                return std::nullopt;
            }
            contextMenu(lParam);
            return 0;
        case WM_TIMER:
            if (wParam != kScrollTimer) {
                return std::nullopt;
            }
            m_form.Timer1Timer();
            return 0;
        case kColourChosen:
            if (const std::optional<Colour> colour = m_colourBox->selectionChanged()) {
                m_form.CCB_Change(*colour);
            }
            return 0;
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            item->itemHeight = static_cast<UINT>(m_form.layout().scale(ColourCombo::kItemHeight));
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlID == kCCB1) {
                m_colourBox->draw(item);
            } else {
                drawArrowButton(item, m_form.layout());
            }
            return TRUE;
        }
        case kDpiChanged:
            dpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_NEXTDLGCTL: {
            // The dialog manager moves the focus through this message, as it does for a label's
            // accelerator (Alt+L to the list after 画像リスト(&L)); answered as a dialog answers
            // it.
            HWND next = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                            : GetNextDlgTabItem(m_window, GetFocus(), wParam != 0);
            if (next != nullptr) {
                SetFocus(next);
            }
            return 0;
        }
        case WM_CTLCOLORSTATIC: {
            // The value labels in the active-title-bar colour, every label on the button face.
            HDC dc = reinterpret_cast<HDC>(wParam);
            if (isValueLabel(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)))) {
                SetTextColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
            }
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_SHOWWINDOW:
            if (wParam != FALSE && lParam == 0) {
                m_form.FormShow();
            }
            return std::nullopt;
        case WM_CLOSE:
            // Not while the icon, which reads the entries, is written.
            if (m_form.canClose()) {
                ShowWindow(m_window, SW_HIDE);
                if (m_endsProgram) {
                    PostQuitMessage(0);
                }
            }
            return 0;
        default:
            return std::nullopt;
    }
}

void MainWindow::command(int id, int notification) {
    switch (id) {
        case kAddBtn:
            m_form.Add_BtnClick();
            return;
        case kDelBtn:
            m_form.Del_BtnClick();
            return;
        case kUpBtn:
            m_form.Up_BtnClick();
            return;
        case kDownBtn:
            m_form.Down_BtnClick();
            return;
        case kCreateBtn:
            m_form.Create_BtnClick();
            return;
        case kClearBtn:
            m_form.Clear_BtnClick();
            return;
        case kExitBtn:
            m_form.Exit_BtnClick();
            return;
        case kDataList:
            if (notification == LBN_SELCHANGE) {
                m_form.DataListClick(
                    static_cast<int>(SendMessageW(control(kDataList), LB_GETCURSEL, 0, 0)));
            }
            return;
        case kCB1:
            if (notification == CBN_SELCHANGE) {
                m_form.CB_Change(static_cast<int>(SendMessageW(control(kCB1), CB_GETCURSEL, 0, 0)));
            }
            return;
        case kCCB1:
            if (notification == CBN_SELCHANGE) {
                PostMessageW(m_window, kColourChosen, 0, 0);
            }
            return;
        default:
            break;
    }
    if (const int tag = modeTag(static_cast<ControlId>(id)); tag >= 0) {
        // A radio button that gets the focus unchecked reports itself clicked. Reaching one with
        // Tab only moves the focus (the arrow keys choose, as they do in every Windows group).
        if (notification == BN_CLICKED && !m_tabbing) {
            m_form.RB_Click(tag);
        }
    } else if (const std::optional<int> save = PopupMenu::saveTag(static_cast<UINT>(id))) {
        m_form.Save_Click(*save);
    } else if (const std::optional<DepthItem> depth = PopupMenu::depthItem(static_cast<UINT>(id))) {
        m_form.D_Click(*depth);
    }
}

void MainWindow::contextMenu(LPARAM lParam) {
    // A right click opens the menu at the pointer without changing the selection; from the
    // keyboard it opens at the list's corner.
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (point.x == -1 && point.y == -1) {
        point = {0, 0};
        ClientToScreen(control(kDataList), &point);
    }
    m_form.PM1Popup();
    m_menu->open(m_window, point);
}

HWND MainWindow::dialogOwner() const {
    return IsWindowVisible(m_window) ? m_window : nullptr;
}

}  // namespace kestrova::win32
