/*
 * Reads price texts that use either "." or "," as the decimal separator. bare strips currency
 * words, blanks and apostrophes and flags a minus sign or parentheses. decimalMarkOf judges one
 * text's separator, then a whole list's. priceFromText uses a text's own separator, falls back to
 * the list's, and accepts only a whole part grouped in threes and a fraction of digits only.
 */
#include "pricelist/PriceText.h"

#include <QRegularExpression>
#include <cmath>

namespace teklifo::pricelist {

namespace {

// The number itself: currency signs and words off, blanks of any kind as thousands separators.
QString bare(const QString& text, bool& negative) {
    // Currency tokens are removed wherever they appear, letter case ignored.
    static const QRegularExpression currency(QStringLiteral("(US\\$|USD|TRY|TL|YTL|\\$|₺|€|EUR|EURO)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString t = text;
    t.remove(currency);
    QString out;
    out.reserve(t.size());
    for (const QChar c : t)
        if (!c.isSpace() && c != u'\'') out += c;
    // The sign stays in the text; negative alone makes priceFromText refuse it.
    negative = out.startsWith(u'-') || out.endsWith(u'-') || (out.startsWith(u'(') && out.endsWith(u')'));
    if (out.startsWith(u'+')) out.remove(0, 1);
    return out;
}

bool digitsOnly(QStringView text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// "1.299.000" with the given grouping mark: a first group of one to three digits, then groups of three.
bool grouped(QStringView text, QChar mark) {
    const QList<QStringView> groups = text.split(mark);
    // With no mark the text must be plain digits; "1.299.000" passes with ".", "12.34" fails
    // because "34" isn't three digits, and "1299.000" fails on a first group of four.
    if (groups.size() < 2) return digitsOnly(text);
    if (!digitsOnly(groups[0]) || groups[0].size() > 3) return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3 || !digitsOnly(groups[i])) return false;
    return true;
}

} // namespace

DecimalMark decimalMarkOf(const QString& text) {
    bool negative = false;
    const QString t = bare(text, negative);
    const qsizetype comma = t.lastIndexOf(u',');
    const qsizetype point = t.lastIndexOf(u'.');
    // With both marks the later one is the decimal: "1.299,50" gives Comma, "1,299.50" gives
    // Point.
    if (comma >= 0 && point >= 0) return comma > point ? DecimalMark::Comma : DecimalMark::Point;
    const qsizetype at = std::max(comma, point);
    // One mark used twice can only be grouping, as in "1.299.000", which shows nothing about the
    // decimal.
    if (at < 0 || t.count(t[at]) > 1) return DecimalMark::Unknown;
    const qsizetype after = t.size() - at - 1;
    // Exactly three digits after one mark, with digits before it, fits both readings: "1.299"
    // could be 1299 or 1.299.
    if (after == 3 && at > 0) return DecimalMark::Unknown;
    return comma >= 0 ? DecimalMark::Comma : DecimalMark::Point;
}

DecimalMark decimalMarkOf(const QStringList& texts) {
    bool comma = false;
    bool point = false;
    for (const QString& text : texts) {
        const DecimalMark mark = decimalMarkOf(text);
        comma = comma || mark == DecimalMark::Comma;
        point = point || mark == DecimalMark::Point;
    }
    if (comma && point) return DecimalMark::Unknown;
    // When no text shows a mark, Comma is chosen.
    return point ? DecimalMark::Point : DecimalMark::Comma;
}

bool priceFromText(const QString& text, DecimalMark mark, double& price, QString& why) {
    bool negative = false;
    QString t = bare(text, negative);
    if (negative) {
        why = QStringLiteral("eksi bir fiyat olamaz");
        return false;
    }
    why = QStringLiteral("tek anlamlı bir sayı değil");
    if (t.isEmpty()) return false;
    // The text's own mark wins, and the list's is used only when the text is ambiguous, so "1.299"
    // in a comma list reads as 1299.
    DecimalMark own = decimalMarkOf(text);
    if (own == DecimalMark::Unknown) own = mark;
    // With neither mark known, only texts without any mark are read.
    if (own == DecimalMark::Unknown && (t.contains(u',') || t.contains(u'.'))) return false;
    const QChar decimal = own == DecimalMark::Point ? u'.' : u',';
    const QChar group = own == DecimalMark::Point ? u',' : u'.';
    const qsizetype at = t.indexOf(decimal);
    const QStringView whole = at < 0 ? QStringView(t) : QStringView(t).left(at);
    const QStringView fraction = at < 0 ? QStringView() : QStringView(t).mid(at + 1);
    if (at >= 0 && !digitsOnly(fraction)) return false;
    if (!grouped(whole, group)) return false;
    // "1.299,50" with Comma gives whole "1.299", fraction "50" and plain "1299.50", read as
    // 1299.5.
    QString plain = whole.toString().remove(group);
    if (!fraction.isEmpty()) plain += u'.' + fraction.toString();
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return false;
    price = value;
    return true;
}

} // namespace teklifo::pricelist
