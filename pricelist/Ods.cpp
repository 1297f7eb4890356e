// .ods: content.xml holds every sheet; repeated rows and cells are expanded only where they hold
// something, so the million empty rows a spreadsheet keeps cost nothing.
#include "pricelist/Spreadsheet.h"
#include "pricelist/Zip.h"
#include "text/Errors.h"

#include <QXmlStreamReader>

namespace teklifo::pricelist {

namespace {

// The only entry of the package that is read; every sheet is in it.
const QString Content = QStringLiteral("content.xml");

// An absent or empty attribute means 1. A value that is not an integer, or is below 1, throws, so
// "0" fails and "3" gives 3.
qint64 repeatOf(const QXmlStreamReader& xml, QLatin1String attribute) {
    const QStringView value = xml.attributes().value(attribute);
    if (value.isEmpty()) return 1;
    bool ok = false;
    const qint64 count = value.toLongLong(&ok);
    if (!ok || count < 1)
        throw Error(
            QStringLiteral("dosya bozuk: '%1' içinde geçersiz tekrar sayısı '%2'").arg(Content, value));
    return count;
}

// The text of a paragraph with its spaces, tabs and line breaks, notes left out; the reader ends
// on its end.
QString paragraphText(QXmlStreamReader& xml) {
    // The callback returns true only for a note, after skipping it; text:s, tab and line-break add
    // their text and return false.
    return cellElementText(xml, [](QXmlStreamReader& xml, QString& text) {
        if (xml.name() == u"s") {
            // The space count is capped at 1000, so a huge text:c cannot build a huge string.
            const qint64 count = std::min<qint64>(repeatOf(xml, QLatin1String("text:c")), 1000);
            appendCellText(text, QString(qsizetype(count), u' '));
        } else if (xml.name() == u"tab") {
            appendCellText(text, u"\t");
        } else if (xml.name() == u"line-break") {
            appendCellText(text, u"\n");
        } else if (xml.name() == u"annotation") {
            xml.skipCurrentElement();
            return true;
        }
        return false;
    });
}

// One cell; the reader ends on its end.
Cell readCell(QXmlStreamReader& xml) {
    const QXmlStreamAttributes a = xml.attributes();
    const QStringView type = a.value(QLatin1String("office:value-type"));
    Cell cell;
    // Only these types read office:value, and isNumber is set only when it parses.
    if (type == u"float" || type == u"currency" || type == u"percentage") {
        bool ok = false;
        cell.number = a.value(QLatin1String("office:value")).toDouble(&ok);
        cell.isNumber = ok;
    }
    // When office:string-value is present it is the text, and the paragraphs are skipped in the
    // else branch below.
    const bool stringValue = a.hasAttribute(QLatin1String("office:string-value"));
    if (stringValue) appendCellText(cell.text, a.value(QLatin1String("office:string-value")));
    bool firstParagraph = true;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) break;
        if (token != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"p" && !stringValue) {
            // Paragraphs after the first are joined with a line break.
            if (!firstParagraph) appendCellText(cell.text, u"\n");
            firstParagraph = false;
            appendCellText(cell.text, paragraphText(xml));
        } else {
            xml.skipCurrentElement();
        }
    }
    // A number cell without text gets the raw office:value text.
    if (cell.isNumber && cell.text.isEmpty()) cell.text = a.value(QLatin1String("office:value")).toString();
    return cell;
}

struct RowCells {
    QList<std::pair<qint64, Cell>> cells;
};

QString tooLargeSheet() {
    return QStringLiteral("sayfa bir fiyat listesi için fazla büyük: dolu satırları ya da sütunları "
                          "hesap tablosunun sınırlarını aşıyor");
}

RowCells readRow(QXmlStreamReader& xml, const Limits& limits) {
    RowCells row;
    qint64 column = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) break;
        if (token != QXmlStreamReader::StartElement) continue;
        if (xml.name() != u"table-cell" && xml.name() != u"covered-table-cell") {
            xml.skipCurrentElement();
            continue;
        }
        // The repeat count must be read before readCell, which moves the reader to the cell's end.
        const qint64 repeat = repeatOf(xml, QLatin1String("table:number-columns-repeated"));
        Cell cell = readCell(xml);
        // Empty cells only advance the column, so long repeated empty runs add nothing and are not
        // checked against the limit.
        if (!cell.isEmpty()) {
            // For example, a cell at column 5 repeated 3 times fills columns 5, 6 and 7, which
            // needs limits.columns of at least 8.
            if (column + repeat > limits.columns) throw Error(tooLargeSheet());
            for (qint64 k = 0; k < repeat; ++k)
                row.cells.append({column + k, cell});
        }
        column += repeat;
    }
    return row;
}

// The rows of the table element the reader is on, in row groups and header rows as well.
void readTable(QXmlStreamReader& xml, SheetBuilder& sheet, const Limits& limits) {
    qint64 row = 0;
    // Counts the open containers, starting at 1 for the table. Rows, cells and skipped elements
    // are consumed with their ends elsewhere, so the only ends seen here belong to groups and to
    // the table itself; depth reaches 0 at the table's end.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"table-row") {
            const qint64 repeat = repeatOf(xml, QLatin1String("table:number-rows-repeated"));
            const RowCells cells = readRow(xml, limits);
            if (!cells.cells.isEmpty()) {
                // Only rows that hold cells are checked against limits.rows; each repeat of the
                // row adds every one of its cells again.
                if (row + repeat > limits.rows) throw Error(tooLargeSheet());
                for (qint64 k = 0; k < repeat; ++k)
                    for (const auto& [column, cell] : cells.cells)
                        sheet.add(int(row + k), int(column), cell);
            }
            // Empty rows, however often repeated, only advance the row count.
            row += repeat;
        } else if (xml.name() == u"table-row-group" || xml.name() == u"table-header-rows" ||
                   xml.name() == u"table-rows") {
            ++depth;
        } else {
            xml.skipCurrentElement();
        }
    }
}

} // namespace

Table readOds(const QByteArray& bytes, const QString& wanted, const Limits& limits) {
    // Reads the first table whose name matches wanted, ignoring case, or the first table when
    // wanted is empty; other tables are skipped but their names are kept for the error message.
    const ZipArchive zip(bytes);
    if (!zip.contains(Content))
        throw Error(QStringLiteral("dosya bir OpenDocument hesap tablosu (.ods) değil"));
    const std::unique_ptr<QIODevice> device = zip.open(Content, limits.entryBytes);
    QXmlStreamReader xml(device.get());
    QStringList names;
    SheetBuilder sheet(limits);
    QString chosen;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"table") continue;
        const QString name = xml.attributes().value(QLatin1String("table:name")).toString();
        names << name;
        if (chosen.isNull() && (wanted.isEmpty() || name.compare(wanted, Qt::CaseInsensitive) == 0)) {
            chosen = name;
            readTable(xml, sheet, limits);
            // Stops scanning after the chosen table; names are listed in full only when nothing
            // was chosen, and then the whole file has been scanned.
            if (!xml.hasError()) break;
        } else {
            xml.skipCurrentElement();
        }
    }
    // Checked before XML errors, so a file cut at limits.entryBytes is reported as too large
    // rather than as broken XML.
    if (overflowed(*device)) throw Error(tooLargeInside(Content));
    if (xml.hasError()) throw Error(brokenXml(Content, xml));
    // No table matched: with a name asked, the message lists the sheets seen; otherwise the file
    // had no table at all.
    if (chosen.isNull()) {
        if (!wanted.isEmpty())
            throw Error(QStringLiteral("dosyada '%1' adlı sayfa yok; sayfalar: %2")
                            .arg(wanted, names.join(QStringLiteral(", "))));
        throw Error(QStringLiteral("dosyada hiç sayfa yok"));
    }
    return sheet.take(chosen, QStringLiteral("OpenDocument (.ods), \"%1\" sayfası").arg(chosen));
}

} // namespace teklifo::pricelist
