// Exporting the selected entry: its image, its mask, or the image stacked over its mask as a
// bitmap file, or a PNG entry's bytes as a PNG file.

#include "form/entry_export.h"
#include "form/main_form.h"
#include "imaging/bmp_codec.h"
#include "imaging/shared_bytes.h"
#include "os/file_io.h"

namespace kestrova {

void TMain_Form::Save_Click(int tag) {
    handle([this, tag] {
        const TDataStruct* entry = selectedEntry();
        if (entry == nullptr) {
            return;
        }
        const std::optional<std::string> chosen =
            askSave(exportSaveRequest(entry->DataType, static_cast<size_t>(m_selected) + 1));
        if (!chosen) {
            return;
        }
        // Written to a temporary file and renamed over the target, so a failed export leaves no
        // partial file and keeps an existing one.
        const auto path = pathFromUtf8(*chosen);
        switch (tag) {
            case kSaveImageTag:
                if (entry->DataType == kPngEntry) {
                    writeFileReplacing(
                        path, [&](FileSink& sink) { writeSharedBytes(sink, entry->PngData); });
                } else {
                    writeFileReplacing(path, serialiseBmp(entry->Bitmap));
                }
                break;
            case kSaveMaskTag:
                writeFileReplacing(path, serialiseBmp(entry->Mask));
                break;
            case kSaveImageMaskTag:
                writeFileReplacing(path, serialiseBmp(stackedImage(entry->Bitmap, entry->Mask)));
                break;
            default:
                break;
        }
    });
}

}  // namespace kestrova
