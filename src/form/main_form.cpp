// The form's lifetime, its error handling, the first show, the Create and Exit buttons, and the
// selection and list shown by the view.

#include "form/main_form.h"

#include <filesystem>

#include "form/error_text.h"
#include "form/preview_image.h"
#include "icon/make_icon.h"
#include "os/file_io.h"

namespace kestrova {

TMain_Form::TMain_Form(FormView& view) : m_view(view) {}

TMain_Form::~TMain_Form() {
    ClearData(m_entries);
}

void TMain_Form::handle(const std::function<void()>& handler) {
    // Loading appends to the entries and the write reads them in two passes while the view lets
    // events run: nothing may change them, nor the selection, until that has ended.
    if (m_busy) {
        return;
    }
    try {
        handler();
    } catch (const std::exception& error) {
        m_view.showError(errorBoxText(innermostMessage(error)));
    }
}

std::optional<std::string> TMain_Form::askIconName() {
    return askSave(iconSaveRequest());
}

std::optional<std::vector<std::string>> TMain_Form::askOpen() {
    m_openRequest.folder = m_dialogFolder;
    std::optional<std::vector<std::string>> paths = m_view.askOpen(m_openRequest);
    if (paths && !paths->empty()) {
        rememberFolder(paths->front());
    }
    return paths;
}

std::optional<std::string> TMain_Form::askSave(SaveRequest request) {
    request.folder = m_dialogFolder;
    std::optional<std::string> path = m_view.askSave(request);
    if (path) {
        rememberFolder(*path);
    }
    return path;
}

void TMain_Form::rememberFolder(const std::string& chosenPath) {
    const std::filesystem::path folder = pathFromUtf8(chosenPath).parent_path();
    if (!folder.empty()) {
        m_dialogFolder = utf8FromPath(folder);
    }
}

void TMain_Form::setDisplayDpi(int dpi) {
    if (dpi == m_layout.dpi) {
        return;
    }
    m_layout = scaled(designedLayout(), dpi);
    // The preview shown is made again at its new size.
    handle([this] {
        if (const TDataStruct* entry = selectedEntry()) {
            m_view.showPreview(
                previewImage(*entry, m_view.previewPanelColour(), m_layout.previewSize));
        }
    });
}

void TMain_Form::FormShow() {
    handle([this] {
        if (m_tag == 0) {
            ResetControls();
            m_tag = 1;
        }
    });
}

void TMain_Form::DataListClick(int index) {
    handle([this, index] {
        if (index < 0 || static_cast<size_t>(index) >= m_entries.count()) {
            // A list box cannot lose its selection to the user; the view shows the form's again.
            m_view.showSelection(m_selected);
            return;
        }
        m_selected = index;
        showSelectedEntry();
    });
}

void TMain_Form::Create_BtnClick() {
    handle([this] {
        const std::optional<std::string> path = askIconName();
        if (!path) {
            return;
        }
        // The writer lets pending events run once per bitmap entry so that the window repaints.
        whileBusy([&] {
            MakeIcon(m_entries, pathFromUtf8(*path), [this] { m_view.processPendingEvents(); });
        });
    });
}

void TMain_Form::whileBusy(const std::function<void()>& work) {
    struct Busy {
        TMain_Form& form;
        explicit Busy(TMain_Form& f) : form(f) {
            form.m_busy = true;
            form.m_view.setFrozen(true);
        }
        ~Busy() {
            form.m_busy = false;
            form.m_view.setFrozen(false);
        }
    };
    const Busy busy(*this);
    work();
}

void TMain_Form::Exit_BtnClick() {
    handle([this] { m_view.closeWindow(); });
}

TDataStruct* TMain_Form::selectedEntry() {
    return m_selected < 0 ? nullptr : &GetData(m_entries, static_cast<size_t>(m_selected));
}

void TMain_Form::select(int index) {
    m_selected = index;
    m_view.showSelection(index);
}

void TMain_Form::showList() {
    m_view.showNames(m_entries);
    m_view.showSelection(m_selected);
}

}  // namespace kestrova
