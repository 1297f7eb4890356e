#include "tools/katalog/Csv.h"

#include "text/Errors.h"
#include "text/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <cmath>

namespace teklifo::katalog {

QString readCsvText(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw FileError(QStringLiteral("CSV dosyası bulunamadı: %1").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("CSV dosyası okunamadı: %1 (%2)")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(file.readAll());
    if (decoder.hasError())
        throw FileError(QStringLiteral("CSV dosyası UTF-8 değil: %1").arg(QDir::toNativeSeparators(path)));
    return text;
}

QString nulInText() {
    return QStringLiteral("model metninde NUL karakteri var (sunucu metni orada keserdi)");
}

QString lineError(int line, const QString& message) {
    return QStringLiteral("%1. satır: %2").arg(line).arg(message);
}

QString priceToText(double price) {
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return numberToText(static_cast<long double>(price), turkish);
}

bool priceFromText(const QString& text, double& price) {
    QString t = text.trimmed();
    if (t.contains(u',') && t.contains(u'.')) return false;
    t.replace(u',', u'.');
    long double value = 0;
    if (!tryTextToNumber(t, value, QLocale::c())) return false;
    const double result = double(value);
    if (!std::isfinite(result) || result < 0) return false;
    price = result;
    return true;
}

QString csvField(const QString& value) {
    if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvLine(const QStringList& fields) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i) line += u';';
        line += csvField(fields[i]);
    }
    return line + QStringLiteral("\r\n");
}

CsvReader::CsvReader(const QString& text) : m_text(text) {
    if (!text.isEmpty() && text[0] == QChar(0xFEFF)) // a byte order mark, as spreadsheets write
        m_at = 1;
}

bool CsvReader::next(CsvRecord& record) {
    // Plain UTF-16 units: catalogues of a million lines are read in seconds this way.
    const char16_t* s = reinterpret_cast<const char16_t*>(m_text.utf16());
    const qsizetype n = m_text.size();
    qsizetype i = m_at;
    int line = m_line;
    const auto endsField = [&](qsizetype at) {
        return at >= n || s[at] == u';' || s[at] == u'\n' || s[at] == u'\r';
    };
    while (i < n) {
        record.line = line;
        record.fields.clear();
        bool anyQuoted = false;
        for (;;) {
            QString field;
            if (s[i] == u'"') {
                anyQuoted = true;
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= n) throw Error(lineError(opened, QStringLiteral("tırnak kapanmamış")));
                    const char16_t c = s[i];
                    if (c == u'"') {
                        if (i + 1 < n && s[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == u'\n' || (c == u'\r' && !(i + 1 < n && s[i + 1] == u'\n'))) ++line;
                    field += QChar(c);
                    ++i;
                }
                if (!endsField(i))
                    throw Error(lineError(line, QStringLiteral("kapanan tırnaktan sonra ';' bekleniyordu")));
            } else {
                const qsizetype start = i;
                while (!endsField(i))
                    ++i;
                field = QString(reinterpret_cast<const QChar*>(s + start), i - start);
            }
            record.fields << field;
            if (i < n && s[i] == u';') {
                ++i;
                continue;
            }
            break;
        }
        if (i < n) {
            if (s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n') ++i;
            ++i;
            ++line;
        }
        const bool blank = !anyQuoted && record.fields.size() == 1 && record.fields[0].trimmed().isEmpty();
        if (!blank) {
            m_at = i;
            m_line = line;
            return true;
        }
    }
    m_at = i;
    m_line = line;
    return false;
}

} // namespace teklifo::katalog
