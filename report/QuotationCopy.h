#pragma once

// Keeping a printed quotation: its number and content in the catalogue's archive, and the same
// page as a PDF file in Teklifler/ beside the catalogue.

#include "catalogue/Archive.h"

#include <QString>

namespace teklifo {

class TFrmPrint;

// The folder of the PDF copies: Teklifler in the folder of Data.mdb, the program's current one.
QString quotationFolder();

// The document title of a kept quotation's PDF: its number and date.
QString pdfTitle(const KeptQuotation& kept);

// Renders the kept quotation on page (a page of its own, not the one on its way to the printer)
// into a PDF at path, written whole or not at all. Throws FileError.
void writeQuotationPdf(TFrmPrint& page, const KeptQuotation& kept, const QString& path);

// What keeping a quotation gave: its number, and the PDF's path (empty when the quotation is kept
// but its PDF could not be written, pdfError then says why).
struct KeptCopy {
    KeptQuotation kept;
    QString pdf;
    QString pdfError;
};

// Keeps the quotation in the archive of connection and writes its PDF into folder. Throws
// DatabaseError when the archive refuses it; a PDF that can't be written is in the result.
KeptCopy keepQuotation(const Connection& connection, TFrmPrint& page, const Quotation& quotation,
                       const QString& folder = quotationFolder());

} // namespace teklifo
