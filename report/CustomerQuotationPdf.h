#pragma once

// The quotation as sent to the customer: a page of our own, not the printed form. The dealer's
// details, the customer, the number, date and the date it holds until, only the chosen rows, the
// totals and the note.

#include "catalogue/Archive.h"

#include <QDate>
#include <QString>

class QPagedPaintDevice;

namespace teklifo {

// The last day the quotation holds: its date and the customer's validity in days.
QDate validUntil(const KeptQuotation& kept);

// Draws the quotation for the customer on device (A4, standing); false when the device can't be
// painted on.
bool paintCustomerQuotation(const KeptQuotation& kept, QPagedPaintDevice& device);

// Writes it as a PDF at path, whole or not at all. Throws FileError.
void writeCustomerQuotationPdf(const KeptQuotation& kept, const QString& path);

} // namespace teklifo
