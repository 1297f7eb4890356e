/*
 * Turns prices and rows of fields into the tool's CSV text and reads prices back from it, leaving
 * the written price format to the price lists' own code.
 */
#include "tools/katalog/Csv.h"

#include "pricelist/UpdateText.h"
#include "text/Errors.h"
#include "text/NumberText.h"

#include <QLocale>
#include <cmath>

namespace teklifo::katalog {

QString nulInText() {
    return QStringLiteral("model metninde NUL karakteri var (sunucu metni orada keserdi)");
}

QString priceToText(double price) {
    return pricelist::priceText(price);
}

// A text holding both "," and "." is refused, so a grouped price like 1.234,5 fails. Otherwise ","
// becomes "." and the C locale parses it, e.g. " 12,5 " gives 12.5. On any failure price keeps its
// old value.
bool priceFromText(const QString& text, double& price) {
    QString t = text.trimmed();
    if (t.contains(u',') && t.contains(u'.')) return false;
    t.replace(u',', u'.');
    long double value = 0;
    if (!tryTextToNumber(t, value, QLocale::c())) return false;
    const double result = double(value);
    if (!std::isfinite(result) || result < 0) return false;
    price = result;
    return true;
}

// Inner quotes are doubled inside the quotes, e.g. a"b;c becomes "a""b;c".
QString csvField(const QString& value) {
    if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvLine(const QStringList& fields) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i) line += u';';
        line += csvField(fields[i]);
    }
    return line + QStringLiteral("\r\n");
}

} // namespace teklifo::katalog
