/*
 * Collects a sheet's cells into Table rows as a format reader walks its XML, and reads cell text
 * from that XML within a character limit. A reader feeds cells to SheetBuilder::add in row and
 * column order, then calls take once to move the finished Table out with its sheet name and
 * description.
 */
#include "pricelist/Spreadsheet.h"

#include "text/Errors.h"

#include <QXmlStreamReader>

namespace teklifo::pricelist {

void SheetBuilder::add(int row, int column, Cell cell) {
    // Empty cells are dropped, so a row is kept only if it holds something.
    if (cell.isEmpty()) return;
    if (row >= m_limits.rows || column >= m_limits.columns)
        throw Error(QStringLiteral("sayfada %1. satır, %2. sütun var; bir sayfa bu kadar büyük olamaz")
                        .arg(qint64(row) + 1)
                        .arg(qint64(column) + 1));
    // Rows store 1-based lines, and a new row starts when the row number changes; a row that comes
    // before the last stored one is refused as out of order.
    if (m_table.rows.isEmpty() || m_table.rows.last().line != row + 1) {
        if (!m_table.rows.isEmpty() && m_table.rows.last().line > row + 1)
            throw Error(QStringLiteral("dosya bozuk: %1. satır sırasından sonra geliyor").arg(row + 1));
        m_table.rows.append(Row{row + 1, {}});
    }
    QList<Cell>& cells = m_table.rows.last().cells;
    // A column at or before the last kept cell is a repeat.
    if (column < cells.size())
        throw Error(
            QStringLiteral("dosya bozuk: %1%2 hücresi iki kez var").arg(columnLetter(column)).arg(row + 1));
    // Gaps count toward the cell limit: with two cells kept, a cell at column 5 adds four, three
    // padding cells and itself.
    m_cells += column + 1 - cells.size();
    if (m_cells > m_limits.cells)
        throw Error(
            QStringLiteral("sayfada bir fiyat listesi için fazla hücre var (%1. satıra kadar)").arg(row + 1));
    // resize pads the gap with default cells so that a cell's index equals its column.
    cells.resize(column);
    cells.append(std::move(cell));
}

Table SheetBuilder::take(const QString& sheet, const QString& description) {
    m_table.sheet = sheet;
    m_table.description = description;
    // The table is moved out, so the builder is done after this call.
    return std::move(m_table);
}

void appendCellText(QString& text, QStringView piece) {
    if (text.size() + piece.size() > CellTextLimit)
        throw Error(
            QStringLiteral("dosya bozuk: bir hücrede %1 karakterden uzun metin var").arg(CellTextLimit));
    text += piece;
}

QString cellElementText(QXmlStreamReader& xml, const ChildElement& onChild) {
    QString text;
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
            appendCellText(text, xml.text());
            break;
        case QXmlStreamReader::StartElement:
            // A child that onChild reads through doesn't raise the depth; any other child is
            // descended into and its text kept.
            if (!onChild || !onChild(xml, text)) ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return text;
}

QString brokenXml(const QString& part, const QXmlStreamReader& xml) {
    return QStringLiteral("dosya bozuk: '%1' okunamadı (%2. satırında XML hatası)")
        .arg(part)
        .arg(xml.lineNumber());
}

} // namespace teklifo::pricelist
