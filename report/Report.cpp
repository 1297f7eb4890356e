/*
 * Lays out a fixed report page made of bands of labels and rectangles measured in millimetres, and
 * paints it on a printer, a PDF or any painter. A Report's child bands are stacked down from the
 * top margin, with Title bands first. Each element becomes a ReportPageItem shifted by its band's
 * origin, and paintItems scales millimetres to the device's dots. renderTo takes a snapshot of the
 * items, refuses a second render while one runs, and emits signals before and after painting.
 */
#include "report/Report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace teklifo {

namespace {

// Outline of the shapes: thin, but still a visible line on a 300 dpi printer.
constexpr qreal kOutlineMm = 0.2;
// Resolution of every PDF written here, and also the resolution at which textWidthMm measures
// text.
constexpr int kPdfResolution = 1200;

QFont deviceFont(const ReportFont& style) {
    QFont font(style.family);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    // Outline fonts without hinting measure the same on every device, so a text's width on paper
    // does not depend on the printer's resolution.
    font.setStyleStrategy(QFont::PreferOutline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Millimetres to device units of the painter's device.
struct MmScale {
    qreal x;
    qreal y;
    QRectF rect(const QRectF& mm) const { return {mm.x() * x, mm.y() * y, mm.width() * x, mm.height() * y}; }
};

// Width of a text in millimetres, measured at the PDF's resolution where widths are not rounded.
qreal textWidthMm(const ReportFont& style, const QString& text) {
    // A 1×1 image set to 1200 dpi serves only as a measuring device. It is built once and reused
    // by every call.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(kPdfResolution / 0.0254));
        image.setDotsPerMeterY(qRound(kPdfResolution / 0.0254));
        return image;
    }();
    const QFontMetricsF metrics(deviceFont(style), &device);
    // Converts the advance from device units back to millimetres: units / dpi × 25.4.
    return metrics.horizontalAdvance(text) * 25.4 / device.logicalDpiX();
}

void paintLabel(QPainter& painter, const MmScale& scale, const ReportLabelData& label) {
    const QFont font = deviceFont(label.font);
    const QFontMetricsF metrics(font, painter.device());
    QString text = label.text;
    qreal width = metrics.horizontalAdvance(text);
    // With a maxWidth set, text that is too wide is cut with an ellipsis, and its width is
    // measured again for the anchoring below.
    if (label.maxWidth > 0 && width > label.maxWidth * scale.x) {
        text = metrics.elidedText(text, Qt::ElideRight, label.maxWidth * scale.x);
        width = metrics.horizontalAdvance(text);
    }
    const qreal anchor = label.anchorX * scale.x;
    qreal left = anchor;
    if (label.anchor == ReportAnchor::Right)
        left = anchor - width;
    else if (label.anchor == ReportAnchor::Center)
        left = anchor - width / 2;
    const qreal top = label.top * scale.y;
    // A height of 0 or less uses the font's line height.
    const qreal height = label.height > 0 ? label.height * scale.y : metrics.height();

    // The white fill covers only the text's own width. It is skipped for transparent labels and
    // for empty text.
    if (!label.transparent && width > 0) painter.fillRect(QRectF(left, top, width, height), Qt::white);
    painter.setFont(font);
    painter.setPen(label.font.color);
    // The top of the ascent box stands at the label's top, as on the screen.
    painter.drawText(QPointF(left, top + metrics.ascent()), text);
}

void paintShape(QPainter& painter, const MmScale& scale, const ReportShapeData& shape) {
    QPen pen(Qt::black);
    // The 0.2 mm outline is scaled on the x axis only; miter joins keep the corners square.
    pen.setWidthF(kOutlineMm * scale.x);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(shape.filled ? Qt::black : Qt::white);
    painter.drawRect(scale.rect(shape.rect));
}

void paintItems(QPainter& painter, const std::vector<ReportPageItem>& items) {
    const QPaintDevice* device = painter.device();
    const MmScale scale{device->logicalDpiX() / 25.4, device->logicalDpiY() / 25.4};
    // save and restore keep the antialiasing, pen, brush and font set here from leaking into the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const ReportPageItem& item : items) {
        // Each item is either a label or a shape, so anything that is not a label is painted as a
        // shape.
        if (const auto* label = std::get_if<ReportLabelData>(&item))
            paintLabel(painter, scale, *label);
        else
            paintShape(painter, scale, std::get<ReportShapeData>(item));
    }
    painter.restore();
}

} // namespace

// --- elements --------------------------------------------------------------------------------

ReportElement::ReportElement(ReportBand* band, const QString& name) : QObject(band) {
    setObjectName(name);
}

ReportBand* ReportElement::band() const {
    // The constructor made the band this element's parent; the cast relies on that parent staying
    // a ReportBand.
    return static_cast<ReportBand*>(parent());
}

ReportLabel::ReportLabel(ReportBand* band, const QString& name, ReportAnchor anchor, qreal anchorX, qreal top,
                         const ReportFont& font, const QString& text)
    : ReportElement(band, name) {
    m_data.text = text;
    m_data.anchor = anchor;
    m_data.anchorX = anchorX;
    m_data.top = top;
    m_data.font = font;
}

void ReportLabel::setText(const QString& text) {
    // The signal is emitted only for a real change.
    if (text == m_data.text) return;
    m_data.text = text;
    Q_EMIT textChanged(text);
}

void ReportLabel::setRightNeighbour(const ReportLabel* neighbour, qreal gap) {
    // The neighbour is only pointed to, not owned; pageItem reads its text and position each time.
    m_rightNeighbour = neighbour;
    m_neighbourGap = gap;
}

// Left edge in millimetres of the text as its anchor places it, using the 1200 dpi measure. A
// right anchor at 100 mm with text 20 mm wide gives 80.
qreal ReportLabel::textLeft() const {
    const qreal width = textWidthMm(m_data.font, m_data.text);
    switch (m_data.anchor) {
    case ReportAnchor::Right:
        return m_data.anchorX - width;
    case ReportAnchor::Center:
        return m_data.anchorX - width / 2;
    default:
        return m_data.anchorX;
    }
}

ReportPageItem ReportLabel::pageItem(QPointF origin) const {
    ReportLabelData placed = m_data;
    // Limits the label so it ends gap millimetres before the neighbour's text begins, but never
    // below 0.1 mm. An own maxWidth that is smaller still wins. For example, anchorX 10, neighbour
    // text at 60 and gap 2 give room 48. An empty neighbour sets no limit.
    if (m_rightNeighbour && !m_rightNeighbour->text().isEmpty()) {
        const qreal room =
            std::max<qreal>(m_rightNeighbour->textLeft() - m_neighbourGap - m_data.anchorX, 0.1);
        placed.maxWidth = placed.maxWidth > 0 ? std::min(placed.maxWidth, room) : room;
    }
    placed.anchorX += origin.x();
    placed.top += origin.y();
    return placed;
}

ReportShape::ReportShape(ReportBand* band, const QString& name, const QRectF& rect, bool filled)
    : ReportElement(band, name) {
    m_data.rect = rect;
    m_data.filled = filled;
}

ReportPageItem ReportShape::pageItem(QPointF origin) const {
    ReportShapeData placed = m_data;
    // Only the rectangle moves; its size stays in millimetres.
    placed.rect.translate(origin);
    return placed;
}

// --- bands -----------------------------------------------------------------------------------

ReportBand::ReportBand(Report* report, const QString& name, Kind kind, qreal height, qreal width)
    : QObject(report), m_kind(kind), m_height(height), m_width(width) {
    setObjectName(name);
}

QList<ReportElement*> ReportBand::elements() const {
    // Only children that are ReportElements count, in the order they were created.
    QList<ReportElement*> result;
    for (QObject* child : children())
        if (auto* element = qobject_cast<ReportElement*>(child)) result.append(element);
    return result;
}

// --- report ----------------------------------------------------------------------------------

QSizeF ReportPage::paperSize() const {
    // Landscape swaps the portrait width and height.
    const QSizeF portrait = size.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Portrait ? portrait : portrait.transposed();
}

Report::Report(QObject* parent) : QObject(parent) {}

QList<ReportBand*> Report::bands() const {
    QList<ReportBand*> result;
    for (QObject* child : children())
        if (auto* band = qobject_cast<ReportBand*>(child)) result.append(band);
    // The comparator is true only for a Title before a non-Title. Title bands therefore move to
    // the front, and the stable sort keeps every other order as created.
    std::stable_sort(result.begin(), result.end(), [](const ReportBand* a, const ReportBand* b) {
        return a->kind() == ReportBand::Kind::Title && b->kind() != ReportBand::Kind::Title;
    });
    return result;
}

QPointF Report::bandOrigin(const ReportBand* band) const {
    qreal top = m_page.margins.top();
    // The origin is the top margin plus the heights of all bands before this one. With a 10 mm
    // margin and bands of 30 and 20 mm, the third band starts at 60 mm.
    for (const ReportBand* each : bands()) {
        if (each == band) break;
        top += each->height();
    }
    return {m_page.margins.left(), top};
}

std::vector<ReportPageItem> Report::pageItems() const {
    std::vector<ReportPageItem> items;
    for (const ReportBand* band : bands()) {
        // The bands are white like the paper, so only their elements are painted.
        const QPointF origin = bandOrigin(band);
        for (const ReportElement* element : band->elements())
            items.push_back(element->pageItem(origin));
    }
    return items;
}

void Report::paint(QPainter& painter) const {
    paintItems(painter, pageItems());
}

bool Report::renderTo(QPagedPaintDevice& device) {
    // A render already under way, for example one started from a slot connected to
    // printingStarted, makes this return false without painting.
    if (m_busy) return false;
    // The page is fixed before anything else runs: a label changed while the page is being
    // produced waits for the next page.
    const std::vector<ReportPageItem> items = pageItems();
    m_busy = true;
    Q_EMIT printingStarted();

    // Full-page mode puts the printer's origin at the paper's corner, matching the zero margins
    // set below.
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setFullPage(true);
    // No margins of the device's own: every position is measured from the paper's corner, so
    // printer and PDF show the same page.
    device.setPageLayout(QPageLayout(m_page.size, m_page.orientation, QMarginsF(), QPageLayout::Millimeter));

    QPainter painter;
    bool done = painter.begin(&device);
    if (done) {
        paintItems(painter, items);
        done = painter.end();
    }

    // The busy flag is cleared and printingFinished emitted even when begin or end failed.
    m_busy = false;
    Q_EMIT printingFinished();
    return done;
}

bool Report::renderToPdf(const QString& path) {
    // Returns false before any writer is created while a render runs.
    if (m_busy) return false;
    QPdfWriter writer(path);
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("Teklifo"));
    return renderTo(writer);
}

bool Report::renderToPdf(QIODevice* device, const QString& title) {
    if (m_busy) return false;
    QPdfWriter writer(device);
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("Teklifo"));
    writer.setTitle(title);
    return renderTo(writer);
}

bool Report::hasDefaultPrinter() {
    return !QPrinterInfo::defaultPrinter().isNull();
}

bool Report::printOnDefaultPrinter() {
    // Refuses to start while a render runs, as the PDF paths do.
    if (m_busy) return false;
    // Without a printer QPrinter would quietly write a PDF file instead.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return false;
    // High-resolution mode, one copy of all pages, the automatic paper source and no duplex.
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Teklifo"));
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPaperSource(QPrinter::Auto);
    printer.setDuplex(QPrinter::DuplexNone);
    return renderTo(printer);
}

} // namespace teklifo
