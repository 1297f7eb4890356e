/*
 * Converts single values between the query's Cell form and QVariant, and gives an engine its
 * default table versions and one-table-at-a-time opening.
 */
#include "catalogue/Engine.h"

namespace teklifo {

QVariant cellValue(const Cell& cell) {
    switch (cell.type) {
    case Cell::Type::Integer:
        return QVariant(qlonglong(cell.integer));
    case Cell::Type::Real:
        return QVariant(cell.real);
    case Cell::Type::Boolean:
        // A truth value is kept in the integer slot; any nonzero number reads as true.
        return QVariant(cell.integer != 0);
    case Cell::Type::Text:
        return QVariant(cell.utf8().toString());
    case Cell::Type::Bytes:
        return QVariant(QByteArray(cell.data, qsizetype(cell.size)));
    case Cell::Type::Null:
        break;
    }
    return QVariant();
}

Cell cellOf(const QVariant& value, TextStore& texts) {
    Cell c;
    // A null or invalid value leaves the default cell, whose type is Null.
    if (value.isNull() || !value.isValid()) return c;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    // Each of these fits the 64-bit integer slot without loss.
    case QMetaType::UInt:
        c.type = Cell::Type::Integer;
        c.integer = value.toLongLong();
        return c;
    case QMetaType::Double:
    case QMetaType::Float:
        c.type = Cell::Type::Real;
        c.real = value.toDouble();
        return c;
    case QMetaType::Bool:
        c.type = Cell::Type::Boolean;
        c.integer = value.toBool() ? 1 : 0;
        return c;
    case QMetaType::QByteArray:
        // Bytes share the text store and differ from a text only in the cell's type.
        return Cell::text(texts.add(QByteArrayView(value.toByteArray())), Cell::Type::Bytes);
    default:
        // An empty text is a text, not NULL: the cell keeps its type whatever its size.
        return Cell::text(texts.add(QStringView(value.toString())));
    }
}

std::vector<std::optional<qint64>> Engine::tableVersions(const QStringList& tables) {
    // One database-wide version copied to every table: for two tables and version 7 the result is
    // {7, 7}; with no version, both are none.
    return std::vector<std::optional<qint64>>(size_t(tables.size()), dataVersion());
}

void Engine::openTables(const QStringList& tables, const OpenedTable& each) {
    for (const QString& table : tables) {
        // The version is taken before the rows: a change committed while they are read counts.
        const std::optional<qint64> version = dataVersion();
        each(openTable(table), version);
    }
}

} // namespace teklifo
