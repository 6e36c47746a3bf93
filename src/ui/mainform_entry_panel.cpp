// The entry panel: the preview and properties of the selected entry, its transparency
// settings, the popup menu's state and its colour-depth commands, and the window-wide reset and
// refresh that list editing runs.

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "imaging/bmp_codec.h"
#include "imaging/byte_reader.h"
#include "ui/colour_box.h"
#include "ui/entry_list_view.h"
#include "ui/image_conversion.h"
#include "ui/mainform.h"

namespace kestrova {
namespace {

constexpr int kPreviewSize = 128;
// The size, width, height and planes fields come before the bit count: 4 + 4 + 4 + 2 = 14 bytes.
constexpr size_t kBitCountOffset = kBmpFileHeaderSize + 14;  // in the 40-byte info header

// The bits per pixel that the bitmap's BMP serialisation declares.
int serialisedBitCount(const Bitmap& bitmap) {
    // Builds the whole BMP in memory to read two bytes, so the label shows the depth a saved file
    // would declare.
    const std::vector<uint8_t> file = serialiseBmp(bitmap);
    ByteReader reader(file, kBitCountOffset);
    return reader.u16le("bit count");
}

}  // namespace

// Tag goes from 0 to 1 on the first call, so showing the window again keeps what the panel holds.
void TMain_Form::FormShow() {
    if (Tag == 0) {
        ResetControls();
        Tag = 1;
    }
}

// Touches neither the entries nor the list's rows. The buttons follow m_entries, so code that
// clears the list must empty m_entries before calling this.
void TMain_Form::ResetControls() {
    Image1->clear();
    for (QLabel* label : {Width_lbl, Height_lbl, Color_lbl, Mask_lbl}) {
        label->clear();
    }
    CB1->setCurrentIndex(0);
    CCB1->setSelectedColour(kTeal);
    CB1->setEnabled(false);
    CCB1->setEnabled(false);
    RB1->setChecked(true);
    GB03->setEnabled(false);
    setListButtonsEnabled();
}

void TMain_Form::setListButtonsEnabled() {
    const bool any = !m_entries.empty();
    for (QPushButton* button : {Create_Btn, Clear_Btn, Del_Btn}) {
        button->setEnabled(any);
    }
}

// Reads the radio buttons rather than the entry, so it must run after the checked button has been
// set.
void TMain_Form::updateChoiceControls() {
    CB1->setEnabled(RB1->isChecked());
    CCB1->setEnabled(RB2->isChecked());
}

void TMain_Form::RefreshList() {
    setListButtonsEnabled();
    if (m_entries.empty()) {
        return;
    }
    // With nothing selected the first entry is taken, otherwise the last: of five entries,
    // selection -1 becomes 0 and selection 2 becomes 4.
    DataList->setItemIndex(DataList->itemIndex() < 0 ? 0 : static_cast<int>(m_entries.count()) - 1);
    DataListClick();
}

void TMain_Form::DataListClick() {
    const int index = DataList->itemIndex();
    if (index < 0) {
        return;
    }
    // The row number is used directly as the position in m_entries, so rows and entries must keep
    // the same order.
    showEntry(GetData(m_entries, static_cast<size_t>(index)));
}

// Fills the panel from one entry. The kind of entry decides which modes can be chosen; then the
// stored mode is checked, and updateChoiceControls comes last because it depends on that check.
void TMain_Form::showEntry(const TDataStruct& entry) {
    GB03->setEnabled(true);
    if (entry.DataType == kPngEntry) {
        for (QRadioButton* button : {RB1, RB2, RB3, RB4}) {
            button->setEnabled(false);
        }
        // Drawn with its own transparency over the panel.
        Image1->setPixmap(QPixmap::fromImage(
            toQImage(PngImage::decodePreview(entry.PngData, kPreviewSize, kPreviewSize))));
        Width_lbl->setNum(entry.Width);
        Height_lbl->setNum(entry.Height);
        Color_lbl->setNum(entry.ColorBits);
        Mask_lbl->setText(QStringLiteral("No"));
    } else {
        for (QRadioButton* button : {RB1, RB2, RB3, RB4}) {
            button->setEnabled(true);
        }
        // Drawn opaque; the mask is not applied.
        Image1->setPixmap(
            QPixmap::fromImage(bitmapPreview(entry.Bitmap, kPreviewSize, kPreviewSize)));
        Width_lbl->setNum(entry.Bitmap.width());
        Height_lbl->setNum(entry.Bitmap.height());
        Color_lbl->setNum(serialisedBitCount(entry.Bitmap));
        // A mask of width 0 stands for no mask. RB3 needs a mask, and RB4 also needs a bitmap that
        // takesAlphaMask accepts.
        const bool hasMask = entry.Mask.width() > 0;
        RB3->setEnabled(hasMask);
        RB4->setEnabled(hasMask && takesAlphaMask(entry.Bitmap));
        Mask_lbl->setText(hasMask ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    // A mode outside 0 to 4 checks no button and leaves them as they were.
    QRadioButton* const modeButtons[] = {RB1, RB2, RB3, RB4, RB5};
    // The mode is the index into modeButtons, so the array must stay in the order of the mode
    // values.
    if (entry.TransMode >= tmCorner && entry.TransMode <= tmOriginal) {
        modeButtons[entry.TransMode]->setChecked(true);
    }
    // A stored corner outside 0 to 3 leaves the list blank: 7 gives index -1, which selects
    // nothing.
    CB1->setCurrentIndex(entry.Corner >= 0 && entry.Corner <= 3 ? entry.Corner : -1);
    CCB1->setSelectedColour(entry.TransColor);
    updateChoiceControls();
}

void TMain_Form::RB_Click(QObject* Sender) {
    const int index = DataList->itemIndex();
    if (index < 0) {
        return;
    }
    // Each button's Tag property is stored as the mode, so it must equal the button's index in
    // showEntry's modeButtons; otherwise reselecting the entry would check a different button.
    GetData(m_entries, static_cast<size_t>(index)).TransMode =
        static_cast<int16_t>(Sender->property("Tag").toInt());
    updateChoiceControls();
}

void TMain_Form::CB_Change() {
    const int index = DataList->itemIndex();
    if (index >= 0) {
        GetData(m_entries, static_cast<size_t>(index)).Corner =
            static_cast<int16_t>(CB1->currentIndex());
    }
}

void TMain_Form::CCB_Change() {
    const int index = DataList->itemIndex();
    if (index >= 0) {
        GetData(m_entries, static_cast<size_t>(index)).TransColor = CCB1->selectedColour();
    }
}

void TMain_Form::CCB1DblClick() {
    // CD1 opens with the colour last confirmed in it.
    if (!m_dialogs->execute(CD1, this)) {
        return;
    }
    // Without a selected entry only the box takes the colour. With one, the colour is also written
    // to the entry here, without going through CCB_Change.
    CCB1->setSelectedColour(CD1.Color);
    const int index = DataList->itemIndex();
    if (index >= 0) {
        GetData(m_entries, static_cast<size_t>(index)).TransColor = CD1.Color;
    }
}

void TMain_Form::PM1Popup() {
    // Disabled up front, so that just the PNG branch below has to enable it again.
    Change_Depth->menuAction()->setEnabled(false);
    const int index = DataList->itemIndex();
    Save_Image->setEnabled(index >= 0);
    if (index < 0) {
        Save_Mask->setEnabled(false);
        Save_ImageMask->setEnabled(false);
        return;
    }
    const TDataStruct& entry = GetData(m_entries, static_cast<size_t>(index));
    if (entry.DataType == kPngEntry) {
        Save_Mask->setEnabled(false);
        Save_ImageMask->setEnabled(false);
        Change_Depth->menuAction()->setEnabled(true);
        // Depths between the three choices round up: 1 or 4 bits check D_4bit, 8 checks D_8bit and
        // 24 checks D_32bit.
        QAction* const checked = entry.ColorBits <= 4   ? D_4bit
                                 : entry.ColorBits <= 8 ? D_8bit
                                                        : D_32bit;
        checked->setChecked(true);
    } else {
        const bool hasMask = entry.Mask.width() > 0;
        Save_Mask->setEnabled(hasMask);
        Save_ImageMask->setEnabled(hasMask);
    }
}

void TMain_Form::D_Click(QObject* Sender) {
    const int index = DataList->itemIndex();
    if (index < 0) {
        return;
    }
    // The cast gives null for a sender that is not an action; the check marks already set then
    // decide the depth.
    if (auto* item = qobject_cast<QAction*>(Sender)) {
        item->setChecked(true);
    }
    TDataStruct& entry = GetData(m_entries, static_cast<size_t>(index));
    // The depth is read back from the check marks, with 32 as the fallback. Only the number and
    // its label change here; PngData is left alone.
    entry.ColorBits = D_4bit->isChecked() ? 4 : D_8bit->isChecked() ? 8 : 32;
    Color_lbl->setNum(entry.ColorBits);
}

}  // namespace kestrova
