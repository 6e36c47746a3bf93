// Exporting the selected entry: its image, its mask, or the image stacked over its mask as a
// bitmap file, or a PNG entry's bytes as a PNG file.

#include "entries/entry_list.h"
#include "imaging/bmp_codec.h"
#include "os/file_io.h"
#include "ui/entry_export.h"
#include "ui/entry_list_view.h"
#include "ui/mainform.h"

namespace kestrova {
namespace {

// The Tag of each export command.
constexpr int kSaveImageTag = 1;
constexpr int kSaveMaskTag = 2;
constexpr int kSaveImageMaskTag = 4;

const QString kBitmapFilter =
    QStringLiteral("Bitmapファイル(*.bmp)|*.bmp|すべてのファイル (*.*)|*.*");
const QString kPngFilter = QStringLiteral("PNGファイル(*.png)|*.png|すべてのファイル (*.*)|*.*");

}  // namespace

void TMain_Form::Save_Click(QObject* Sender) {
    const int index = DataList->itemIndex();
    if (index < 0) {
        return;
    }
    const TDataStruct& entry = GetData(m_entries, static_cast<size_t>(index));
    const bool png = entry.DataType == kPngEntry;
    SD1.DefaultExt = png ? QStringLiteral("png") : QStringLiteral("bmp");
    SD1.Filter = png ? kPngFilter : kBitmapFilter;
    SD1.FileName =
        QString::fromStdString(exportFileName(entry.DataType, static_cast<size_t>(index) + 1));
    if (!m_dialogs->execute(SD1, this)) {
        return;
    }
    // Written to a temporary file and renamed over the target, so a failed export leaves no
    // partial file and keeps an existing one.
    const auto path = pathFromUtf8(SD1.FileName.toStdString());
    switch (Sender->property("Tag").toInt()) {
        case kSaveImageTag:
            if (png) {
                writeFileReplacing(path, entry.PngData);
            } else {
                writeFileReplacing(path, serialiseBmp(entry.Bitmap));
            }
            break;
        case kSaveMaskTag:
            writeFileReplacing(path, serialiseBmp(entry.Mask));
            break;
        case kSaveImageMaskTag:
            writeFileReplacing(path, serialiseBmp(stackedImage(entry.Bitmap, entry.Mask)));
            break;
        default:
            break;
    }
}

}  // namespace kestrova
