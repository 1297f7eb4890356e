#pragma once

#include "pricelist/Table.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>

class QXmlStreamReader;

// Spreadsheet files: .xlsx (Office Open XML) and .ods (OpenDocument), read on libzip and Qt's
// XML reader. Numbers, shared and inline strings, and formula results as the file caches them.
namespace teklifo::pricelist {

// The first sheet, or the one named (letter case ignored). Throw Error with a Turkish message for a
// broken, hostile or unexpected file.
Table readXlsx(const QByteArray& bytes, const QString& sheet, const Limits& limits = {});
Table readOds(const QByteArray& bytes, const QString& sheet, const Limits& limits = {});

// Gathers the cells of a sheet into rows, keeping only what holds something, within the limits.
class SheetBuilder {
public:
    explicit SheetBuilder(const Limits& limits) : m_limits(limits) {}
    // Cells come row by row, left to right; row and column from 0.
    void add(int row, int column, Cell cell);
    Table take(const QString& sheet, const QString& description);

private:
    const Limits& m_limits;
    Table m_table;
    qint64 m_cells = 0;
};

// A spreadsheet cell holds at most this many characters (Excel's own limit); a longer text is a
// broken or hostile file, refused before it fills memory.
inline constexpr qsizetype CellTextLimit = 32767;
// Appends a piece of a cell's text; throws Error once the cell's text passes the limit.
void appendCellText(QString& text, QStringView piece);
// What a format makes of a child element as it starts: it may add text for it, and returns true
// when it has read the child through to its end (text left out).
using ChildElement = std::function<bool(QXmlStreamReader& xml, QString& text)>;
// The text of the element the reader is on, its children's included, within the limit; the reader
// ends on the element's end.
QString cellElementText(QXmlStreamReader& xml, const ChildElement& onChild = {});

// The message for XML that could not be read, naming the part.
QString brokenXml(const QString& part, const QXmlStreamReader& xml);

} // namespace teklifo::pricelist
