// The entry panel: the window-wide reset and refresh, what selecting an entry shows, the
// transparency settings, the colour dialog, and the popup menu's state and depth commands.

#include "form/main_form.h"
#include "form/preview_image.h"

namespace kestrova {

// Clears the preview and resets the panel but leaves the entries and m_selected alone;
// Del_BtnClick still reads m_selected after this call. The buttons follow the count at this
// moment, so a caller that then empties the list sets them again.
void TMain_Form::ResetControls() {
    m_entryPanel = resetEntryPanel(m_entryPanel);
    m_view.showPreview({});
    m_view.showEntryPanel(m_entryPanel);
    m_view.showListButtons(listButtons(m_entries.count()));
}

void TMain_Form::RefreshList() {
    m_view.showListButtons(listButtons(m_entries.count()));
    if (m_entries.empty()) {
        return;
    }
    // With five entries, no selection gives index 0, while an existing selection moves to the last
    // entry, index 4.
    select(m_selected < 0 ? 0 : static_cast<int>(m_entries.count()) - 1);
    showSelectedEntry();
}

void TMain_Form::showSelectedEntry() {
    const TDataStruct* entry = selectedEntry();
    if (entry == nullptr) {
        return;
    }
    m_entryPanel = entryPanelFor(m_entryPanel, *entry);
    m_view.showPreview(previewImage(*entry, m_view.previewPanelColour(), m_layout.previewSize));
    m_view.showEntryPanel(m_entryPanel);
}

void TMain_Form::RB_Click(int tag) {
    handle([this, tag] {
        TDataStruct* entry = selectedEntry();
        if (entry == nullptr) {
            m_entryPanel.checkedMode = tag;  // checked by the user all the same
            return;
        }
        // The Tag is stored unchanged as the mode, 0 for RB1 up to 4 for RB5.
        entry->TransMode = static_cast<int16_t>(tag);
        m_entryPanel = checkMode(m_entryPanel, tag);
        m_view.showEntryPanel(m_entryPanel);
    });
}

void TMain_Form::CB_Change(int corner) {
    handle([this, corner] {
        // Kept in the panel state even when no entry is selected to take it.
        m_entryPanel.corner = corner;
        if (TDataStruct* entry = selectedEntry()) {
            entry->Corner = static_cast<int16_t>(corner);
        }
    });
}

void TMain_Form::CCB_Change(Colour colour) {
    handle([this, colour] {
        m_entryPanel.colour = colour;
        if (TDataStruct* entry = selectedEntry()) {
            entry->TransColor = colour;
        }
    });
}

void TMain_Form::CCB1DblClick() {
    handle([this] {
        // The colour dialog opens with the colour last confirmed in it.
        const std::optional<Colour> colour = m_view.askColour(m_colourDialogColour);
        if (!colour) {
            return;
        }
        // Reached only after the dialog was confirmed. CCB_Change leaves this colour alone, so a
        // choice made in CCB1 does not alter what the dialog opens with.
        m_colourDialogColour = *colour;
        m_entryPanel.colour = *colour;
        m_view.showEntryPanel(m_entryPanel);
        if (TDataStruct* entry = selectedEntry()) {
            entry->TransColor = *colour;
        }
    });
}

void TMain_Form::PM1Popup() {
    handle([this] {
        // The old state goes in because the checked depth carries over unless a PNG entry is
        // selected.
        m_menu = popupMenuState(m_menu, selectedEntry());
        m_view.showMenu(m_menu);
    });
}

void TMain_Form::D_Click(DepthItem item) {
    handle([this, item] {
        TDataStruct* entry = selectedEntry();
        if (entry == nullptr) {
            return;
        }
        m_menu.checkedDepth = item;
        m_view.showMenu(m_menu);
        // Only the declared depth changes, not the image data: D_8bit stores 8 and the panel then
        // shows "8".
        entry->ColorBits = depthBits(item);
        m_entryPanel.colorBits = std::to_string(entry->ColorBits);
        m_view.showEntryPanel(m_entryPanel);
    });
}

}  // namespace kestrova
