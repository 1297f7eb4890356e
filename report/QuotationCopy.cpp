/*
 * Keeps a printed quotation twice: first as an archive entry with its number, then as a PDF of the
 * print page in a folder beside the catalogue. The archive entry is made before any file work, so
 * a failed PDF is only reported in the result and never undoes the entry.
 */
#include "report/QuotationCopy.h"

#include "report/print.h"
#include "text/Errors.h"
#include "text/SafeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace teklifo {

QString quotationFolder() {
    // The folder lies beside the data source of a default Connection.
    const QString catalogueFile = Connection().dataSource();
    return QFileInfo(catalogueFile).absoluteDir().filePath(QStringLiteral("Teklifler"));
}

QString pdfTitle(const KeptQuotation& kept) {
    return QStringLiteral("Teklif %1 - %2")
        .arg(kept.number, kept.time.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

void writeQuotationPdf(TFrmPrint& page, const KeptQuotation& kept, const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Both loading the quotation onto the page and rendering must succeed; either failure becomes
    // a FileError before the file is written.
    if (!page.setQuotation(kept.quotation) || !page.QuickRep1()->renderToPdf(&buffer, pdfTitle(kept)))
        throw FileError(QStringLiteral("sayfa PDF olarak hazırlanamadı"));
    buffer.close();
    writeFileWhole(path, bytes);
}

KeptCopy keepQuotation(const Connection& connection, TFrmPrint& page, const Quotation& quotation,
                       const QString& folder) {
    KeptCopy copy;
    // A refusal from the archive propagates. Only FileErrors from the folder or the PDF are caught
    // below, leaving pdf empty and pdfError set.
    copy.kept = Archive(connection).keep(quotation, QDateTime::currentDateTime(), Archive::computerName());
    const QString path = QDir(folder).filePath(copy.kept.number + QStringLiteral(".pdf"));
    try {
        if (!QDir().mkpath(folder))
            throw FileError(
                QStringLiteral("%1 klasörü oluşturulamadı").arg(QDir::toNativeSeparators(folder)));
        writeQuotationPdf(page, copy.kept, path);
        copy.pdf = path;
    } catch (const FileError& e) {
        copy.pdfError = e.message();
    }
    return copy;
}

} // namespace teklifo
