// .xlsx: the package's relationships lead from the workbook to its sheets and shared strings;
// each sheet is read as a stream, row by row.
#include "pricelist/Spreadsheet.h"
#include "pricelist/Zip.h"
#include "text/Errors.h"

#include <QHash>
#include <QXmlStreamReader>

namespace teklifo::pricelist {

namespace {

// Relationships and the workbook are read whole; they are a few kilobytes in any real file.
qint64 smallPart(const Limits& limits) {
    // 16 << 20 is 16 MiB. A part read whole is capped at the smaller of that and the entry limit.
    return std::min<qint64>(limits.entryBytes, 16 << 20);
}

struct Relationship {
    QString type;
    QString target;
};

// Part names inside the package: targets are relative to the folder of the part that names them.
QString resolve(const QString& base, const QString& target) {
    // A leading slash means the package root, and zip entry names carry no leading slash.
    if (target.startsWith(u'/')) return target.mid(1);
    // The folder of base is everything before its last slash. With base "xl/workbook.xml",
    // "worksheets/sheet1.xml" resolves to "xl/worksheets/sheet1.xml" and "../media/a" to
    // "media/a". A ".." above the root is dropped.
    QStringList parts = base.section(u'/', 0, -2, QString::SectionSkipEmpty).split(u'/', Qt::SkipEmptyParts);
    for (const QString& piece : target.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == u"..") {
            if (!parts.isEmpty()) parts.removeLast();
        } else if (piece != u".") {
            parts << piece;
        }
    }
    return parts.join(u'/');
}

QString relsOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    // "xl/workbook.xml" maps to "xl/_rels/workbook.xml.rels". An empty part, the package itself,
    // maps to "_rels/.rels" because slash is -1.
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QHash<QString, Relationship> relationships(const ZipArchive& zip, const QString& part, const Limits& limits) {
    QHash<QString, Relationship> found;
    const QString rels = relsOf(part);
    // A part without relationships yields an empty hash, not an error. If an Id repeats, the later
    // entry replaces the earlier.
    if (!zip.contains(rels)) return found;
    QXmlStreamReader xml(zip.read(rels, smallPart(limits)));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship") continue;
        const QXmlStreamAttributes a = xml.attributes();
        found.insert(a.value(QLatin1String("Id")).toString(),
                     {a.value(QLatin1String("Type")).toString(),
                      resolve(part, a.value(QLatin1String("Target")).toString())});
    }
    if (xml.hasError()) throw Error(brokenXml(rels, xml));
    return found;
}

QString officeDocument(const ZipArchive& zip, const Limits& limits) {
    // The root relationships name the main part. The usual path is the fallback when they are
    // absent or name none.
    for (const Relationship& r : relationships(zip, QString(), limits))
        if (r.type.endsWith(u"/officeDocument")) return r.target;
    if (zip.contains(QStringLiteral("xl/workbook.xml"))) return QStringLiteral("xl/workbook.xml");
    throw Error(QStringLiteral("dosya bir Excel çalışma kitabı (.xlsx) değil"));
}

// The text of an element holding text runs (<t>, <r><t>), phonetic guides left out; the reader
// ends on the element's end.
QString runText(QXmlStreamReader& xml) {
    QString text;
    // The reader stands on the opening element, such as "si" or "is"; its name is the end to stop
    // at.
    const QString end = xml.name().toString();
    // While inside any rPh, text elements are skipped until the matching end brings the count back
    // to zero.
    int phonetic = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                appendCellText(text, cellElementText(xml));
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList sharedStrings(const ZipArchive& zip, const QString& part, const Limits& limits) {
    QStringList strings;
    if (part.isEmpty()) return strings;
    // The part is streamed under the entry limit, and the string count is capped by limits.cells,
    // so many tiny strings also fail early.
    const std::unique_ptr<QIODevice> device = zip.open(part, limits.entryBytes);
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") {
            // Each si adds exactly one entry, even an empty one, so a cell's index matches the
            // string's position in the part.
            strings << runText(xml);
            if (strings.size() > limits.cells) throw Error(tooLargeInside(part));
        }
    }
    // Checked before the XML error, so a part cut off at its limit is reported as too large rather
    // than as broken.
    if (overflowed(*device)) throw Error(tooLargeInside(part));
    if (xml.hasError()) throw Error(brokenXml(part, xml));
    return strings;
}

// "B12" to column 1, row 11; false for anything else.
bool cellReference(QStringView ref, int& row, int& column) {
    qsizetype i = 0;
    qint64 c = 0;
    // Letters count in base 26 with A as 1: "AB" is 1*26+2 = 28, so column 27. The guard on c
    // stops growth long before overflow. Lowercase letters leave i at 0, so the reference is
    // refused.
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z' && c <= 1'000'000)
        c = c * 26 + (ref[i++].unicode() - u'A' + 1);
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    // The upper bounds keep both results inside int.
    if (i == 0 || !ok || r < 1 || c > 1'000'000 || r > 1'000'000'000) return false;
    row = int(r - 1);
    column = int(c - 1);
    return true;
}

Cell cellValue(const QString& type, const QString& value, const QString& inlineText,
               const QStringList& strings, bool& valid) {
    valid = true;
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = value.trimmed().toLongLong(&ok);
        // An index outside the shared strings is the only way valid becomes false.
        valid = ok && index >= 0 && index < strings.size();
        return valid ? Cell{strings[index]} : Cell{};
    }
    if (type == u"inlineStr") return Cell{inlineText};
    if (type.isEmpty() || type == u"n") {
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        // A number keeps its trimmed text as shown along with its value. A "n" value that fails to
        // parse, and any other type, falls through as plain text.
        if (ok) return Cell{value.trimmed(), number, true};
    }
    return Cell{value};
}

void readSheet(const ZipArchive& zip, const QString& part, const QStringList& strings, SheetBuilder& sheet,
               const Limits& limits) {
    const std::unique_ptr<QIODevice> device = zip.open(part, limits.entryBytes);
    QXmlStreamReader xml(device.get());
    // row stays -1 until the first row element. column goes back to -1 at each row, so unaddressed
    // cells count from 0.
    int row = -1;
    int column = -1;
    const auto broken = [&](const QString& what) {
        return Error(QStringLiteral("dosya bozuk: '%1' içinde %2 (%3. satırında)")
                         .arg(part, what)
                         .arg(xml.lineNumber()));
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"row") {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            bool ok = true;
            // A row without r takes the number after the previous one. row is 0-based, so row + 2
            // is that 1-based number: the first row gets 1, and the row after index 3 gets 5.
            const qint64 number = r.isEmpty() ? row + 2 : r.toLongLong(&ok);
            if (!ok || number < 1 || number > limits.rows)
                throw broken(QStringLiteral("geçersiz satır numarası '%1'").arg(r));
            row = int(number - 1);
            column = -1;
        } else if (xml.name() == u"c") {
            if (row < 0) throw broken(QStringLiteral("satırsız hücre"));
            const QXmlStreamAttributes a = xml.attributes();
            const QString type = a.value(QLatin1String("t")).toString();
            const QStringView ref = a.value(QLatin1String("r"));
            int cellRow = row;
            // A cell without r is the one after the previous cell. A cell with r sets column
            // directly, and the next unaddressed cell follows it. The reference must name the
            // current row.
            if (ref.isEmpty())
                ++column;
            else if (!cellReference(ref, cellRow, column) || cellRow != row)
                throw broken(QStringLiteral("geçersiz hücre adresi '%1'").arg(ref));
            QString value;
            QString inlineText;
            while (!xml.atEnd()) {
                const QXmlStreamReader::TokenType token = xml.readNext();
                if (token == QXmlStreamReader::StartElement) {
                    // v holds the value or a shared string index, and is holds inline text. Other
                    // children, a formula among them, are skipped, so only the value the file
                    // stores is read.
                    if (xml.name() == u"v")
                        value = cellElementText(xml);
                    else if (xml.name() == u"is")
                        inlineText = runText(xml);
                    else
                        xml.skipCurrentElement();
                } else if (token == QXmlStreamReader::EndElement && xml.name() == u"c") {
                    break;
                }
            }
            bool valid = true;
            Cell cell = cellValue(type, value, inlineText, strings, valid);
            if (!valid) throw broken(QStringLiteral("olmayan bir metne başvuru ('%1')").arg(value));
            sheet.add(row, column, std::move(cell));
        }
    }
    if (overflowed(*device)) throw Error(tooLargeInside(part));
    if (xml.hasError()) throw Error(brokenXml(part, xml));
}

// Takes the attribute whose qualified name ends in the suffix, such as "r:id", whatever prefix the
// file binds.
QString attributeEndingIn(const QXmlStreamAttributes& attributes, QStringView suffix) {
    for (const QXmlStreamAttribute& a : attributes)
        if (a.qualifiedName().endsWith(suffix) && a.qualifiedName() != suffix.mid(1))
            return a.value().toString();
    return {};
}

} // namespace

Table readXlsx(const QByteArray& bytes, const QString& wanted, const Limits& limits) {
    const ZipArchive zip(bytes);
    const QString workbook = officeDocument(zip, limits);
    const QHash<QString, Relationship> rels = relationships(zip, workbook, limits);

    QStringList names;
    QString sheetPart;
    QString sheetName;
    // The first sheet is taken when no name is wanted; otherwise the first one whose name matches
    // ignoring case. Every name is gathered for the error message. Shared strings are read next,
    // then the chosen sheet is streamed into the builder.
    QXmlStreamReader xml(zip.read(workbook, smallPart(limits)));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"sheet") continue;
        const QString name = xml.attributes().value(QLatin1String("name")).toString();
        names << name;
        // With no wanted name, chosen holds only until a sheet is taken; with one, the sheetPart
        // test below keeps the first match.
        const bool chosen =
            wanted.isEmpty() ? sheetPart.isEmpty() : name.compare(wanted, Qt::CaseInsensitive) == 0;
        if (chosen && sheetPart.isEmpty()) {
            // The sheet's relationship id is looked up in the workbook's relationships. An unknown
            // id gives an empty target and the error below.
            sheetPart = rels.value(attributeEndingIn(xml.attributes(), u":id")).target;
            sheetName = name;
            if (sheetPart.isEmpty())
                throw Error(QStringLiteral("dosya bozuk: '%1' sayfasının yeri yazılmamış").arg(name));
        }
    }
    if (xml.hasError()) throw Error(brokenXml(workbook, xml));
    if (sheetPart.isEmpty()) {
        if (!wanted.isEmpty())
            throw Error(QStringLiteral("dosyada '%1' adlı sayfa yok; sayfalar: %2")
                            .arg(wanted, names.join(QStringLiteral(", "))));
        throw Error(QStringLiteral("dosyada hiç sayfa yok"));
    }
    QString stringsPart;
    for (const Relationship& r : rels)
        if (r.type.endsWith(u"/sharedStrings")) stringsPart = r.target;
    const QStringList strings = sharedStrings(zip, stringsPart, limits);
    SheetBuilder sheet(limits);
    readSheet(zip, sheetPart, strings, sheet, limits);
    return sheet.take(sheetName, QStringLiteral("Excel (.xlsx), \"%1\" sayfası").arg(sheetName));
}

} // namespace teklifo::pricelist
