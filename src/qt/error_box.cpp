/*
 * Builds the critical message box on the heap and hands its ownership to the caller.
 */
#include "qt/error_box.h"

#include "form/app_title.h"

namespace kestrova {

std::unique_ptr<QMessageBox> makeErrorBox(const QString& text, QWidget* parent) {
    return std::make_unique<QMessageBox>(
        QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok, parent);
}

}  // namespace kestrova
