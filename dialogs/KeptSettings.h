#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace teklifo {

// What the program keeps from one start to the next (the VAT rate, the rates of the rate dialog),
// in a section of its own in the company file, whose other lines stay untouched.
namespace kept {
inline const QString VatRate = QStringLiteral("KDV");
inline const QString TlRate = QStringLiteral("TL Kuru");
inline const QString YtlRate = QStringLiteral("YTL Kuru");
} // namespace kept

// The kept value of key, or fallback when none is kept or the file can't be read.
QString keptSetting(const QString& key, const QString& fallback);

// Keeps the values, all of them or none, saved as the company details are. A failure must not
// interrupt the dealer's work: it is reported on the error output only.
void keepSettings(const QList<QPair<QString, QString>>& values);

// The same for a window that keeps them on the user's say-so and must tell whether it did:
// throws FileError when the company file could not be written.
void writeKeptSettings(const QList<QPair<QString, QString>>& values);

} // namespace teklifo
