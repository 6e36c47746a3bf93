/*
 * Splits the filter string at each bar and turns its text/pattern pairs into Qt name filters.
 */
#include "qt/filter_string.h"

namespace kestrova {

QStringList nameFiltersFromFilterString(const QString& filterString) {
    const QStringList parts = filterString.split(u'|');
    QStringList filters;
    // The bound keeps parts[i + 1] in range when the count is odd.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            patterns << (trimmed == u"*.*" ? QStringLiteral("*") : trimmed);
        }
        // "Images|*.png;*.bmp" gives "Images (*.png *.bmp)".
        filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

}  // namespace kestrova
