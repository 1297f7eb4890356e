/*
 * Reads a catalogue's kept quotations through Archive and turns them into a terminal table or a
 * UTF-8 CSV file; it also adds the archive tables to a catalogue that lacks them. Both outputs
 * take each quotation's chosen models from one helper. The table cuts them short to fit one line,
 * and the CSV keeps every model joined by " | ". The CSV is written through SafeFile: a failed
 * open, write or commit throws FileError with the path and the file's error text, and commit runs
 * only after every row.
 */
#include "tools/katalog/Teklifler.h"

#include "text/Errors.h"
#include "text/SafeFile.h"
#include "tools/katalog/Csv.h"
#include "tools/katalog/Katalog.h"

#include <QDir>
#include <algorithm>

namespace teklifo::katalog {

namespace {

// Only rows marked chosen count, in row order; each model is simplified, so runs of spaces
// collapse and the ends are trimmed.
QStringList chosenModels(const Quotation& q) {
    QStringList models;
    for (const Quotation::Row& row : q.rows)
        if (row.chosen) models << row.model.simplified();
    return models;
}

QString dateText(const KeptQuotation& k) {
    return k.time.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString padded(const QString& text, qsizetype width) {
    return text.leftJustified(width);
}

} // namespace

QList<KeptQuotation> keptQuotations(const QString& path, const ArchiveFilter& filter) {
    const Connection db = openCatalogue(path);
    return Archive(db).list(filter);
}

// Cuts to width - 1 characters, trims trailing spaces and adds one ellipsis, so the result never
// exceeds width. E.g. width 10 and "A1, B22, C333" (13 characters): left(9) is "A1, B22, ",
// trimmed to "A1, B22,", plus the ellipsis makes 9 characters.
QString modelsInShort(const Quotation& quotation, int width) {
    const QString all = chosenModels(quotation).join(QStringLiteral(", "));
    if (all.size() <= width) return all;
    return all.left(width - 1).trimmed() + QChar(0x2026);
}

void printQuotations(const QList<KeptQuotation>& kept, QTextStream& out) {
    if (kept.isEmpty()) {
        out << QStringLiteral("Saklanmış teklif yok.\n");
        return;
    }
    // The customer's column comes only once some quotation has one, so older listings read as before.
    const bool customers = std::any_of(kept.begin(), kept.end(),
                                       [](const KeptQuotation& k) { return !k.customer.name.isEmpty(); });
    QStringList heading = {QStringLiteral("Numara"),     QStringLiteral("Tarih"),
                           QStringLiteral("Bilgisayar"), QStringLiteral("KDV dahil"),
                           QStringLiteral("TL / YTL"),   QStringLiteral("Modeller")};
    // Inserted just before the last column, so the models stay last and unpadded.
    if (customers) heading.insert(heading.size() - 1, QStringLiteral("Müşteri"));
    QList<QStringList> lines{heading};
    for (const KeptQuotation& k : kept) {
        // A dash stands in for the converted total unless a currency can be read from it.
        const bool converted = !currencyOf(k.quotation.convertedTotal).isEmpty();
        QStringList line = {k.number,
                            dateText(k),
                            k.computer,
                            k.quotation.totalWithVat,
                            converted ? k.quotation.convertedTotal.simplified() : QStringLiteral("-"),
                            modelsInShort(k.quotation, 60)};
        if (customers) line.insert(line.size() - 1, k.customer.name.simplified());
        lines.append(line);
    }
    // Widths cover every column but the last, so the models column gets no trailing padding; each
    // width is the longest cell of its column, heading included.
    QList<qsizetype> widths(heading.size() - 1, 0);
    for (const QStringList& line : lines)
        for (qsizetype c = 0; c < widths.size(); ++c)
            widths[c] = std::max(widths[c], line[c].size());
    for (const QStringList& line : lines) {
        QString text;
        for (qsizetype c = 0; c < widths.size(); ++c)
            text += padded(line[c], widths[c]) + QStringLiteral("  ");
        // Each padded cell is followed by two spaces, then the last cell is added as it is.
        out << text + line.last() << '\n';
    }
    out << QStringLiteral("%1 teklif\n").arg(kept.size());
}

void writeQuotationsCsv(const QList<KeptQuotation>& kept, const QString& path) {
    SafeFile file(path);
    // The error is built only when thrown, so errorString tells what the failing step reported.
    const auto failed = [&] {
        return FileError(QStringLiteral("CSV dosyası yazılamadı, önceki dosya olduğu gibi kaldı: %1 (%2)")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
    };
    const QStringList header = {QStringLiteral("NUMARA"),           QStringLiteral("TARIH"),
                                QStringLiteral("BILGISAYAR"),       QStringLiteral("TOPLAM"),
                                QStringLiteral("KDV_ORANI"),        QStringLiteral("KDV_DAHIL_TOPLAM"),
                                QStringLiteral("CEVRILMIS_TOPLAM"), QStringLiteral("KUR"),
                                QStringLiteral("PARA_BIRIMI"),      QStringLiteral("MODELLER")};
    // The header row goes first; a failure to open and a failure to write it both throw.
    if (!file.open() || !file.write(csvLine(header).toUtf8())) throw failed();
    for (const KeptQuotation& k : kept) {
        const Quotation& q = k.quotation;
        const QStringList fields = {k.number,
                                    k.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                    k.computer,
                                    q.total,
                                    q.vatRate,
                                    q.totalWithVat,
                                    q.convertedTotal,
                                    q.rate,
                                    currencyOf(q.convertedTotal),
                                    chosenModels(q).join(QStringLiteral(" | "))};
        if (!file.write(csvLine(fields).toUtf8())) throw failed();
    }
    // Commit is the last step; an exception thrown by any earlier write skips it.
    if (!file.commit()) throw failed();
}

// Returns false in two cases: the first category table has no columns (no catalogue yet), or the
// archive tables are already there.
bool addArchiveTables(const QString& path) {
    const Connection db = openCatalogue(path);
    // No catalogue yet (an empty server database): init makes the whole of it.
    if (db.engine().columnsOf(tableOf(1)).isEmpty() || Archive::hasTables(db)) return false;
    // The tables are made inside one transaction; commit is reached only if createTables returns
    // without throwing.
    Transaction transaction(db);
    Archive::createTables(db);
    transaction.commit();
    return true;
}

} // namespace teklifo::katalog
