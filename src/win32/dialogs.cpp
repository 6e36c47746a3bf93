/*
 * Runs the Windows file, colour and message dialogs for an owner window, translating between the
 * program's UTF-8 text and the wide, NUL-separated buffers those dialogs use. The file dialogs
 * take their filter from dialogFilter, and the open dialog's answer goes through chosenFiles. The
 * dialog structures only point at their strings, so each function keeps these in locals that
 * outlive the call. A dialog that returns false yields nullopt.
 */
#include "win32/dialogs.h"

#include <commdlg.h>

#include <array>

#include "form/app_title.h"
#include "os/file_io.h"
#include "win32/wide_text.h"

namespace kestrova::win32 {
namespace {

// Room for many long names chosen at once.
constexpr DWORD kAnswerLength = 65536;

// None where the form names no folder: the dialog opens where Windows chooses.
const wchar_t* initialFolder(const std::wstring& folder) {
    return folder.empty() ? nullptr : folder.c_str();
}

}  // namespace

std::wstring dialogFilter(const std::string& filter) {
    std::wstring result = wide(filter);
    for (wchar_t& c : result) {
        if (c == L'|') {
            c = L'\0';
        }
    }
    // The first NUL ends the last part, the second the whole list: "Text|*.txt" becomes
    // "Text\0*.txt\0\0".
    result.push_back(L'\0');
    result.push_back(L'\0');
    return result;
}

std::vector<std::string> chosenFiles(const wchar_t* answer) {
    std::vector<std::wstring> parts;
    // Each step passes one part and its NUL; the empty part made by the closing second NUL ends
    // the walk.
    for (const wchar_t* part = answer; *part != L'\0'; part += parts.back().size() + 1) {
        parts.emplace_back(part);
    }
    std::vector<std::string> paths;
    // A lone part is already a full path. Otherwise the first is the folder of the rest: "C:\a",
    // "x", "y" gives "C:\a\x" and "C:\a\y". An empty answer gives no paths.
    if (parts.size() == 1) {
        paths.push_back(utf8(parts[0]));
        return paths;
    }
    const std::filesystem::path folder(parts.empty() ? std::wstring() : parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        paths.push_back(utf8FromPath(folder / parts[i]));
    }
    return paths;
}

std::optional<std::vector<std::string>> openFilesDialog(HWND owner, OpenRequest& request) {
    const std::wstring filter = dialogFilter(request.filter);
    const std::wstring folder = wide(request.folder);
    // All NULs, so that the dialog opens with no name filled in.
    std::wstring answer(kAnswerLength, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(request.filterIndex);
    dialog.lpstrInitialDir = initialFolder(folder);
    dialog.lpstrFile = answer.data();
    dialog.nMaxFile = kAnswerLength;
    // A typed name need not exist: it yields no entry, as the loader passes over it.
    dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialog)) {
        return std::nullopt;
    }
    // Reached only after a confirmed choice: cancelling leaves the request's filter as it was. The
    // index counts from 1.
    request.filterIndex = static_cast<int>(dialog.nFilterIndex);
    return chosenFiles(answer.c_str());
}

std::optional<std::string> saveFileDialog(HWND owner, const SaveRequest& request) {
    const std::wstring filter = dialogFilter(request.filter);
    const std::wstring defaultExt = wide(request.defaultExt);
    const std::wstring folder = wide(request.folder);
    std::wstring answer = wide(request.fileName);
    // The suggested name stays in front; the NULs after it make room for the answer.
    answer.resize(kAnswerLength, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrInitialDir = initialFolder(folder);
    dialog.lpstrFile = answer.data();
    dialog.nMaxFile = kAnswerLength;
    dialog.lpstrDefExt = defaultExt.c_str();
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER |
                   OFN_PATHMUSTEXIST;
    if (!GetSaveFileNameW(&dialog)) {
        return std::nullopt;
    }
    // Through c_str, so that the path ends at its first NUL and the buffer's padding stays out.
    return utf8(answer.c_str());
}

std::optional<Colour> colourDialog(HWND owner, Colour initial) {
    // The dialog's custom colours live as long as the program, as the dialog component's do.
    static std::array<COLORREF, 16> customColours{};
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.rgbResult = resolveColour(initial);  // both are 0x00BBGGRR
    dialog.lpCustColors = customColours.data();
    // Without this flag the dialog would ignore rgbResult as its starting colour.
    dialog.Flags = CC_RGBINIT;
    if (!ChooseColorW(&dialog)) {
        return std::nullopt;
    }
    return Colour{dialog.rgbResult & 0xFFFFFFu};
}

void errorBox(HWND owner, const std::string& text) {
    MessageBoxW(owner, wide(text).c_str(), wide(kApplicationTitle).c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace kestrova::win32
