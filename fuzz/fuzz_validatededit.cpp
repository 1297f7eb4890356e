// The validated field: filtering a text and building its shown text never fail; a shown text put
// back into the field shows the same again; a rounded number text is grouped, has exactly the
// asked decimals, rounds only once, and lies within half a unit of its last decimal of the value.
#include "FuzzSupport.h"
#include "text/NumberText.h"
#include "toolkit/ValidatedEdit.h"

#include <QApplication>
#include <QRegularExpression>
#include <cmath>

using fuzz::check;
using fuzz::shown;
using teklifo::ValidatedEdit;
using Format = ValidatedEdit::DisplayFormat;

namespace {

// Besides the empty suffix, these include suffixes made only of characters a value can also hold
// (",", "5", " - "), so filtering and showing are tried where suffix and value can run together.
const QString suffixes[] = {
    QString(),           QStringLiteral(" $"), QStringLiteral(" TL"), QStringLiteral(" YTL"),
    QStringLiteral("%"), QStringLiteral(","),  QStringLiteral("5"),   QStringLiteral(" - ")};

// One widget, made on the first call and kept; it needs the QApplication made in
// LLVMFuzzerInitialize.
ValidatedEdit* field() {
    static ValidatedEdit* edit = new ValidatedEdit;
    return edit;
}

// Uses the default QLocale as set by useProgramLocale. For example, with "." grouping, "," as
// separator and 2 decimals, "1.234,57" matches the pattern below but "1234,57" and "1.234,5" do
// not.
void checkRounded(const QString& text, int decimals) {
    const QLocale locale;
    const QString sep = locale.decimalPoint();
    const QString rounded = teklifo::roundedNumberText(text, sep, decimals, locale);
    long double value = 0;
    const bool number = teklifo::tryTextToNumber(text, value, locale);
    // An empty rounded text is allowed only for a text that does not read as a number.
    if (rounded.isEmpty()) {
        check(!number, "a number within range has a rounded text", shown(text));
        return;
    }
    const QString pattern =
        QStringLiteral("^-?[0-9]{1,3}(%1[0-9]{3})*%2$")
            .arg(QRegularExpression::escape(locale.groupSeparator()),
                 decimals > 0 ? QRegularExpression::escape(sep) + QStringLiteral("[0-9]{%1}").arg(decimals)
                              : QString());
    check(QRegularExpression(pattern).match(rounded).hasMatch(),
          "a rounded text is grouped with its decimals", shown(text) + " -> " + shown(rounded));
    // Group separators are removed so the text can be read back and rounded again.
    QString plain = rounded;
    plain.remove(locale.groupSeparator());
    check(!QRegularExpression(QStringLiteral("^-?0[0-9]")).match(plain).hasMatch(), "no leading zeros",
          shown(rounded));
    check(teklifo::roundedNumberText(plain, sep, decimals, locale) == rounded,
          "rounding a rounded text changes nothing", shown(text) + " -> " + shown(rounded));
    long double back = 0;
    check(teklifo::tryTextToNumber(plain, back, locale), "a rounded text is a number", shown(rounded));
    // The distance is checked only below 1e15 and for at most 6 decimals. Slack: a 1e-12 share of
    // the half unit plus a term that grows with the value. With 2 decimals the unit is 0.01, so
    // any result within 0.005 of the value passes.
    if (number && std::fabs(value) < 1e15L && decimals <= 6) {
        const long double unit = std::pow(10.0L, -decimals);
        check(std::fabs(back - value) <= unit / 2 * (1 + 1e-12L) + std::fabs(value) * 1e-18L,
              "a rounded text is within half a unit of the value", shown(text) + " -> " + shown(rounded));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    fuzz::useProgramLocale();
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    // One byte picks one of 24 cases: format from choice % 3 and suffix from (choice / 3) % 8. For
    // example, 7 gives 7 % 3 = 1, AlphaNumeric, and 7 / 3 = 2, " TL".
    const uint8_t choice = in.byte();
    const Format format = choice % 3 == 0   ? Format::Percent
                          : choice % 3 == 1 ? Format::AlphaNumeric
                                            : Format::Custom;
    const QString suffix = suffixes[(choice / 3) % 8];
    // From 0 to 23 decimals; above 6, checkRounded tests form and idempotence but not distance.
    const int decimals = in.byte() % 24;
    const QString text = QString::fromUtf8(in.rest());

    const QString value = ValidatedEdit::filterValue(text, format, suffix);
    const QString shownText = ValidatedEdit::shownText(value, format, suffix, decimals);
    check(shownText.endsWith(suffix), "the shown text ends with the suffix", shown(shownText));
    if (format == Format::Percent) {
        // A percent value always uses "," as its separator, whatever the locale.
        static const QRegularExpression percent(QStringLiteral("^[+-]?[0-9]*(,[0-9]*)?$"));
        check(percent.match(value).hasMatch(), "a percent value holds a sign, digits and one separator",
              shown(text) + " -> " + shown(value));
        checkRounded(value, decimals);
    } else if (format == Format::AlphaNumeric) {
        // Surrogates pass because QChar iteration splits a character outside the basic plane into
        // two halves.
        for (QChar c : value)
            check(c.isLetterOrNumber() || c.isSurrogate(), "an alphanumeric value holds letters and digits",
                  shown(value));
    }
    // What the field shows, put into it again, shows the same.
    const QString again = ValidatedEdit::shownText(ValidatedEdit::filterValue(shownText, format, suffix),
                                                   format, suffix, decimals);
    check(again == shownText, "a shown text put back shows the same",
          shown(text) + " -> " + shown(shownText) + " -> " + shown(again));

    // The widget does what the two functions say.
    ValidatedEdit* edit = field();
    // Format, suffix and decimals are all set before the text, so the text is filtered and shown
    // under these settings.
    edit->setDisplayFormat(format);
    edit->setDisplaySuffix(suffix);
    edit->setDecimalPlaces(decimals);
    edit->setFieldText(text);
    check(edit->valueText() == value, "the field keeps the filtered value", shown(edit->valueText()));
    check(edit->text() == shownText, "the field shows the shown text", shown(edit->text()));
    // Sends the shown text through the widget's own setText path, as if typed or pasted.
    edit->setText(edit->text());
    check(edit->text() == shownText, "setting the shown text again keeps it", shown(edit->text()));

    // The whole raw input, choice bytes included, is rounded as well, so checkRounded also meets
    // texts the percent filter would have changed.
    checkRounded(QString::fromUtf8(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))),
                 decimals);
    return 0;
}
