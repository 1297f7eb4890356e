#pragma once

#include "text/Errors.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>

namespace teklifo {

// The rate could not be had: the message is a Turkish sentence that names the cause.
class RateError : public Error {
public:
    // cause: what went wrong, in a few words; the message says that the rate was not had.
    explicit RateError(const QString& cause) : Error(QStringLiteral("Kur alınamadı: %1.").arg(cause)) {}
};

// The US dollar's selling rate of the central bank's daily bulletin.
struct DollarRate {
    QString text;           // as the bank wrote it, "42.5123"
    long double value = 0;  // the same as a number
    QDate bulletinDate;     // the bulletin's own date: the last business day's
    QString bulletinNumber; // its number, when it has one

    // The rate with the locale's decimal separator and the bank's digits: "42,5123".
    QString localText(const QLocale& locale) const;
};

// Reads the bank's daily file (root Tarih_Date, one Currency element per currency): the USD
// entry's ForexSelling and the bulletin's date. Throws RateError when the file is no XML or is
// not what the bank writes.
DollarRate parseTodayXml(const QByteArray& xml);

} // namespace teklifo
