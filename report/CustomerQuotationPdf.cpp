/*
 * Draws the quotation meant for the customer on an A4 page and can write it as a PDF. Flow keeps a
 * vertical cursor between the margins and starts a new page when the next piece does not fit.
 * dealer, heading, rows, totals and note each draw one section, in that order, through a single
 * Flow. They share its cursor and the painter's current font. The PDF is painted into memory first
 * and only then written to the file.
 */
#include "report/CustomerQuotationPdf.h"

#include "text/Errors.h"
#include "text/SafeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>

namespace teklifo {

namespace {

// Device units per inch of the PDF writer. Flow turns millimetres into these units through
// logicalDpiY.
constexpr int PdfResolution = 300;
constexpr qreal MarginMm = 18;
const QString DateForm = QStringLiteral("dd.MM.yyyy");

// Places text down the page from top to bottom, starting a new page when the next piece does not fit.
class Flow {
public:
    // At 300 dpi the 18 mm margin is 18 × 300 / 25.4 ≈ 212.6 units. An A4 page about 2480 units
    // wide then leaves a text width of about 2055.
    Flow(QPainter& painter, QPagedPaintDevice& device) : m_painter(painter), m_device(device) {
        const qreal dpm = device.logicalDpiY() / 25.4;
        m_margin = MarginMm * dpm;
        m_width = device.width() - 2 * m_margin;
        m_bottom = device.height() - m_margin;
        m_y = m_margin;
    }

    qreal mm(qreal millimetres) const { return millimetres * m_device.logicalDpiY() / 25.4; }
    qreal width() const { return m_width; }

    // Sets the font on the painter itself. heightOf and text measure with whatever font is
    // current, so each section sets its font before measuring.
    void setFont(qreal points, bool bold = false) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(points);
        font.setBold(bold);
        m_painter.setFont(font);
    }
    // Room for height more, on a new page when this one is full.
    void makeRoom(qreal height) {
        // The check also passes when the cursor is still at the top of a page. A piece taller than
        // a page is then drawn on that page rather than starting page after page.
        if (m_y + height <= m_bottom || m_y == m_margin) return;
        m_device.newPage();
        m_y = m_margin;
    }
    qreal heightOf(const QString& text, qreal width) const {
        // The box is 1e6 units high so the wrapped height is never cut off.
        return m_painter.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    }
    // A paragraph across the given part of the line (from left, width wide), aligned as asked.
    qreal text(const QString& text, qreal left, qreal width, Qt::Alignment align = Qt::AlignLeft) {
        const qreal height = heightOf(text, width);
        m_painter.drawText(QRectF(m_margin + left, m_y, width, height), int(align) | Qt::TextWordWrap, text);
        return height;
    }
    // A full-width paragraph: room is made first, then the cursor moves down by the paragraph's
    // height.
    void line(const QString& text, Qt::Alignment align = Qt::AlignLeft) {
        makeRoom(heightOf(text, m_width));
        m_y += this->text(text, 0, m_width, align);
    }
    // Thickness 1 is a 0.25 mm line at the cursor. The cursor does not move, and the pen is reset
    // afterwards so later text is not drawn with the wide pen.
    void rule(qreal thickness = 1) {
        QPen pen(Qt::black);
        pen.setWidthF(mm(0.25) * thickness);
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(m_margin, m_y), QPointF(m_margin + m_width, m_y));
        m_painter.setPen(Qt::black);
    }
    void down(qreal millimetres) { m_y += mm(millimetres); }
    void advance(qreal height) { m_y += height; }

private:
    QPainter& m_painter;
    QPagedPaintDevice& m_device;
    qreal m_margin = 0;
    qreal m_width = 0;
    qreal m_bottom = 0;
    qreal m_y = 0;
};

// Blank parts are dropped and the others trimmed, then joined with three spaces: {"Tel: 123", ""}
// gives "Tel: 123".
QString joined(const QStringList& parts) {
    QStringList given;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty()) given << part.trimmed();
    return given.join(QStringLiteral("   "));
}

// The company name line is always drawn, even when blank. The other lines appear only when they
// have content, and the tax line appears when either the office or the number is given.
void dealer(Flow& flow, const Quotation::Company& c) {
    flow.setFont(16, true);
    flow.line(c.name.trimmed());
    flow.setFont(9.5);
    if (!c.address.trimmed().isEmpty()) flow.line(c.address.trimmed());
    const QString phone =
        c.telephone.trimmed().isEmpty() ? QString() : QStringLiteral("Tel: ") + c.telephone.trimmed();
    const QString tax =
        c.taxOffice.trimmed().isEmpty() && c.taxNumber.trimmed().isEmpty()
            ? QString()
            : QStringLiteral("Vergi dairesi / no: %1 %2").arg(c.taxOffice.trimmed(), c.taxNumber.trimmed());
    const QString details = joined({phone, tax});
    if (!details.isEmpty()) flow.line(details);
    if (!c.representative.trimmed().isEmpty())
        flow.line(QStringLiteral("Yetkili: ") + c.representative.trimmed());
    flow.down(3);
    flow.rule(2);
    flow.down(5);
}

// Left column: customer and telephone. Right column, right-aligned: number, date and validity.
// Both are drawn at the same height, room is made for the taller one, and the cursor then moves
// down by that height.
void heading(Flow& flow, const KeptQuotation& kept) {
    flow.setFont(15, true);
    flow.line(QStringLiteral("FİYAT TEKLİFİ"), Qt::AlignHCenter);
    flow.down(4);
    const CustomerDetails& customer = kept.customer;
    flow.setFont(10);
    const qreal half = flow.width() / 2;
    QStringList left = {QStringLiteral("Sayın: ") +
                        (customer.name.trimmed().isEmpty() ? QStringLiteral("-") : customer.name.trimmed())};
    if (!customer.telephone.trimmed().isEmpty())
        left << QStringLiteral("Telefon: ") + customer.telephone.trimmed();
    const QStringList right = {QStringLiteral("Teklif no: ") + kept.number,
                               QStringLiteral("Tarih: ") + kept.time.date().toString(DateForm),
                               QStringLiteral("Geçerlilik: %1 gün, %2 tarihine kadar")
                                   .arg(customer.validityDays)
                                   .arg(validUntil(kept).toString(DateForm))};
    const QString leftText = left.join(u'\n');
    const QString rightText = right.join(u'\n');
    const qreal height = std::max(flow.heightOf(leftText, half), flow.heightOf(rightText, half));
    flow.makeRoom(height);
    flow.text(leftText, 0, half);
    flow.text(rightText, half, half, Qt::AlignRight);
    flow.advance(height);
    flow.down(6);
}

// Columns take 26% for the category, 18% for the price and the rest less 4 mm for the model. The
// model starts 2 mm after the category, leaving 2 mm before the price.
void rows(Flow& flow, const Quotation& q) {
    const qreal categoryWidth = flow.width() * 0.26;
    const qreal priceWidth = flow.width() * 0.18;
    const qreal modelWidth = flow.width() - categoryWidth - priceWidth - flow.mm(4);
    const auto row = [&](const QString& category, const QString& model, const QString& price) {
        const qreal height = std::max({flow.heightOf(category, categoryWidth),
                                       flow.heightOf(model, modelWidth), flow.heightOf(price, priceWidth)});
        // Room is asked for the row plus 2 mm, but the cursor advances only the row plus 1.5 mm.
        flow.makeRoom(height + flow.mm(2));
        flow.text(category, 0, categoryWidth);
        flow.text(model, categoryWidth + flow.mm(2), modelWidth);
        flow.text(price, flow.width() - priceWidth, priceWidth, Qt::AlignRight);
        flow.advance(height + flow.mm(1.5));
    };
    flow.setFont(10, true);
    row(QStringLiteral("Kategori"), QStringLiteral("Model"), QStringLiteral("Fiyat ($)"));
    flow.rule();
    flow.down(1.5);
    flow.setFont(10);
    for (const Quotation::Row& r : q.rows)
        if (r.chosen) row(r.category.trimmed(), r.model.simplified(), r.price.trimmed());
    flow.rule();
    flow.down(3);
}

void totals(Flow& flow, const Quotation& q) {
    flow.setFont(10);
    flow.line(QStringLiteral("Toplam (KDV hariç): ") + q.total.simplified(), Qt::AlignRight);
    flow.setFont(11, true);
    // "%%1" leaves the first percent sign as it stands, so vatRate "20" prints as "%20 KDV".
    flow.line(QStringLiteral("KDV dahil toplam (%%1 KDV): %2")
                  .arg(q.vatRate.trimmed(), q.totalWithVat.simplified()),
              Qt::AlignRight);
    // The Turkish lira line, and the rate line under it, appear only when currencyOf finds a
    // currency in the converted total. The rate line also needs a non-blank rate.
    if (!currencyOf(q.convertedTotal).isEmpty()) {
        flow.line(QStringLiteral("Türk lirası karşılığı: ") + q.convertedTotal.simplified(), Qt::AlignRight);
        flow.setFont(9);
        if (!q.rate.trimmed().isEmpty())
            flow.line(QStringLiteral("Dolar kuru: ") + q.rate.trimmed(), Qt::AlignRight);
    }
    flow.down(6);
}

void note(Flow& flow, const QString& text) {
    if (text.trimmed().isEmpty()) return;
    flow.setFont(10, true);
    flow.line(QStringLiteral("Not"));
    flow.setFont(10);
    flow.line(text.trimmed());
}

} // namespace

// The quotation's own date plus validityDays, so 0 days gives the quotation's own day.
QDate validUntil(const KeptQuotation& kept) {
    return kept.time.date().addDays(kept.customer.validityDays);
}

bool paintCustomerQuotation(const KeptQuotation& kept, QPagedPaintDevice& device) {
    // The page has no device margins; Flow's 18 mm margins are the only ones.
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter painter;
    // Returns false only when the painter cannot start on the device; otherwise it returns whether
    // ending the painter succeeded.
    if (!painter.begin(&device)) return false;
    Flow flow(painter, device);
    dealer(flow, kept.quotation.company);
    heading(flow, kept);
    rows(flow, kept.quotation);
    totals(flow, kept.quotation);
    note(flow, kept.customer.note);
    return painter.end();
}

void writeCustomerQuotationPdf(const KeptQuotation& kept, const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfResolution);
        writer.setCreator(QStringLiteral("Teklifo"));
        writer.setTitle(QStringLiteral("Teklif %1").arg(kept.number));
        if (!paintCustomerQuotation(kept, writer))
            throw FileError(QStringLiteral("sayfa PDF olarak hazırlanamadı"));
    }
    buffer.close();
    writeFileWhole(path, bytes);
}

} // namespace teklifo
