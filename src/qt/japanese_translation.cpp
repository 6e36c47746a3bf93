/*
 * Loads Qt's own Japanese catalogue and installs it; the application object must exist first.
 */
#include "qt/japanese_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kestrova {

bool installJapaneseTranslation() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // Qt keeps only the pointer, so the translator stays alive as the application's child.
    return QCoreApplication::installTranslator(translator);
}

}  // namespace kestrova
