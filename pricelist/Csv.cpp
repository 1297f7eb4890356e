/*
 * Reads CSV price lists. decodeCsv turns bytes into text, and detectSeparator runs a CsvReader
 * with each candidate separator over the first records. readCsv then reads every record with the
 * chosen separator into Table rows, checking limits as it goes. A CsvReader keeps its position and
 * line between next() calls and holds a reference to the text, so the text must outlive the
 * reader.
 */
#include "pricelist/Csv.h"

#include "text/Cp1254.h"
#include "text/Errors.h"

#include <QStringDecoder>
#include <map>

namespace teklifo::pricelist {

QString lineError(int line, const QString& message) {
    return QStringLiteral("%1. satır: %2").arg(line).arg(message);
}

CsvReader::CsvReader(const QString& text, char16_t separator) : m_text(text), m_separator(separator) {
    // Starting at 1 skips the mark, so it never becomes part of the first field.
    if (!text.isEmpty() && text[0] == QChar(0xFEFF)) // a byte order mark, as spreadsheets write
        m_at = 1;
}

bool CsvReader::next(CsvRecord& record) {
    // Plain UTF-16 units: catalogues of a million lines are read in seconds this way.
    const char16_t* s = reinterpret_cast<const char16_t*>(m_text.utf16());
    const qsizetype n = m_text.size();
    const char16_t separator = m_separator;
    qsizetype i = m_at;
    int line = m_line;
    // A field ends at the end of the text, at the separator, or at either line break character.
    const auto endsField = [&](qsizetype at) {
        return at >= n || s[at] == separator || s[at] == u'\n' || s[at] == u'\r';
    };
    // The loop runs again only when the record just read was blank.
    while (i < n) {
        record.line = line;
        record.fields.clear();
        bool anyQuoted = false;
        for (;;) {
            QString field;
            // A quote counts only at the start of a field; inside an unquoted field it is kept as
            // text.
            if (s[i] == u'"') {
                anyQuoted = true;
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= n) throw Error(lineError(opened, QStringLiteral("tırnak kapanmamış")));
                    const char16_t c = s[i];
                    if (c == u'"') {
                        // A doubled quote inside quotes stands for one quote character.
                        if (i + 1 < n && s[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // "\n" counts a line, and "\r" counts one only when no "\n" follows. So CRLF
                    // counts once and a lone CR counts too, matching the counting at the record
                    // end.
                    if (c == u'\n' || (c == u'\r' && !(i + 1 < n && s[i + 1] == u'\n'))) ++line;
                    field += QChar(c);
                    ++i;
                }
                // After a closing quote only a separator, a line break or the end may follow;
                // "ab"c throws.
                if (!endsField(i))
                    throw Error(lineError(line, QStringLiteral("kapanan tırnaktan sonra '%1' bekleniyordu")
                                                    .arg(separator == u'\t' ? QStringLiteral("sekme")
                                                                            : QString(QChar(separator)))));
            } else {
                const qsizetype start = i;
                while (!endsField(i))
                    ++i;
                field = QString(reinterpret_cast<const QChar*>(s + start), i - start);
            }
            record.fields << field;
            // A separator always starts another field, so "a;" at a line end gives the fields "a"
            // and "".
            if (i < n && s[i] == separator) {
                ++i;
                continue;
            }
            break;
        }
        if (i < n) {
            // CRLF is consumed as one break.
            if (s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n') ++i;
            ++i;
            ++line;
        }
        // Blank means one unquoted field holding only whitespace; a line holding just "" is kept
        // because it was quoted.
        const bool blank = !anyQuoted && record.fields.size() == 1 && record.fields[0].trimmed().isEmpty();
        if (!blank) {
            // Position and line are saved only when a record is returned. After a throw they still
            // point at the failing record, so calling next() again throws again.
            m_at = i;
            m_line = line;
            return true;
        }
    }
    m_at = i;
    m_line = line;
    return false;
}

bool encodingFromText(const QString& text, Encoding& encoding) {
    // " UTF-8", "utf_8" and "Utf8" all become "utf8" here.
    const QString t = text.trimmed().toLower().remove(u'-').remove(u'_');
    if (t == u"utf8") {
        encoding = Encoding::Utf8;
        return true;
    }
    if (t == u"windows1254" || t == u"cp1254" || t == u"1254") {
        encoding = Encoding::Windows1254;
        return true;
    }
    return false;
}

QString decodeCsv(const QByteArray& bytes, Encoding encoding, QString* encodingName) {
    const auto named = [&](const char* name) {
        if (encodingName) *encodingName = QLatin1String(name);
    };
    // Excel's "Unicode text" is UTF-16 with its mark, whatever was asked.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        QString text = decoder(bytes.mid(2));
        if (decoder.hasError()) throw Error(QStringLiteral("dosya UTF-16 olarak okunamadı"));
        named("UTF-16");
        return text;
    }
    const bool mark = bytes.startsWith("\xEF\xBB\xBF");
    // With Windows-1254 asked and no UTF-8 mark, the bytes are never tried as UTF-8.
    if (encoding == Encoding::Windows1254 && !mark) {
        named("Windows-1254");
        return fromCp1254(bytes);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The three mark bytes are skipped when present.
    QString text = decoder(QByteArrayView(bytes).sliced(mark ? 3 : 0));
    if (!decoder.hasError()) {
        named("UTF-8");
        return text;
    }
    // A decoding failure throws when UTF-8 was asked or the bytes carry its mark; under Detect the
    // whole byte array falls back to Windows-1254.
    if (encoding == Encoding::Utf8 || mark)
        throw Error(QStringLiteral("dosya UTF-8 değil (Windows-1254 ise --kodlama windows-1254 verin)"));
    named("Windows-1254");
    return fromCp1254(bytes);
}

namespace {

// The number of fields of each of the first records when split by separator; blank lines and
// records that are not well quoted count as nothing.
int consistentLines(const QString& text, char16_t separator) {
    // Counts the records split into more than one field, grouped by field count, and returns the
    // size of the largest group. A parse error ends the count but keeps what was counted. Example:
    // ten records of 3 fields under ";" score 10; five of 4 and five of 2 under "," score 5.
    CsvReader reader(text, separator);
    std::map<qsizetype, int> counts;
    CsvRecord record;
    try {
        for (int i = 0; i < 100 && reader.next(record); ++i)
            if (record.fields.size() > 1) ++counts[record.fields.size()];
    } catch (const Error&) {
    }
    int best = 0;
    for (const auto& [fields, lines] : counts)
        best = std::max(best, lines);
    return best;
}

} // namespace

char16_t detectSeparator(const QString& text) {
    // The strict comparison keeps the earlier candidate on a tie, so ";" wins ties. When nothing
    // splits, ";" is returned.
    char16_t chosen = u';';
    int best = 0;
    for (const char16_t candidate : {u';', u'\t', u','}) {
        const int lines = consistentLines(text, candidate);
        if (lines > best) {
            best = lines;
            chosen = candidate;
        }
    }
    return chosen;
}

Table readCsv(const QByteArray& bytes, Encoding encoding, const Limits& limits) {
    Table table;
    QString encodingName;
    const QString text = decodeCsv(bytes, encoding, &encodingName);
    const char16_t separator = detectSeparator(text);
    CsvReader reader(text, separator);
    CsvRecord record;
    qint64 cells = 0;
    while (reader.next(record)) {
        // Cells are counted over the whole file before the check, so the record that passes the
        // limit is the one named in the error.
        cells += record.fields.size();
        if (record.fields.size() > limits.columns || cells > limits.cells)
            throw Error(
                lineError(record.line, QStringLiteral("dosyada bir fiyat listesi için fazla alan var")));
        Row row;
        row.line = record.line;
        row.cells.reserve(record.fields.size());
        // Fields are moved into cells, so the record does not keep a second copy of each text.
        for (QString& field : record.fields)
            row.cells.append(Cell{std::move(field)});
        table.rows.append(std::move(row));
    }
    const QString separatorName = separator == u'\t'  ? QStringLiteral("sekme")
                                  : separator == u',' ? QStringLiteral("\",\"")
                                                      : QStringLiteral("\";\"");
    table.description = QStringLiteral("CSV, %1, alanlar arasında %2").arg(encodingName, separatorName);
    return table;
}

// Turns a 0-based column into spreadsheet letters. For 27: n = 28 gives 27 % 26 = 1, "B"; then n =
// 27 / 26 = 1 gives "A"; result "AB". Column 0 gives "A", 25 gives "Z" and 26 gives "AA".
QString columnLetter(int column) {
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace teklifo::pricelist
