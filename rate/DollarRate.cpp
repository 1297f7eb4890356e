#include "rate/DollarRate.h"

#include "text/NumberText.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <optional>

namespace teklifo {

namespace {

const QString kUsd = QStringLiteral("USD");

// The bulletin's date: Tarih is dd.MM.yyyy, Date the same day as MM/dd/yyyy. Either will do; when
// both are there they must agree, or the file is not what it seems.
QDate bulletinDate(const QXmlStreamAttributes& attributes) {
    const QString tarih = attributes.value(QStringLiteral("Tarih")).toString().trimmed();
    const QString date = attributes.value(QStringLiteral("Date")).toString().trimmed();
    if (tarih.isEmpty() && date.isEmpty()) throw RateError(QStringLiteral("dosyada bültenin tarihi yok"));
    const QDate fromTarih = QDate::fromString(tarih, QStringLiteral("dd.MM.yyyy"));
    const QDate fromDate = QDate::fromString(date, QStringLiteral("MM/dd/yyyy"));
    if (!tarih.isEmpty() && !fromTarih.isValid())
        throw RateError(
            QStringLiteral("bültenin tarihi \"%1\" okunamadı (gg.aa.yyyy bekleniyordu)").arg(tarih));
    if (!date.isEmpty() && !fromDate.isValid())
        throw RateError(
            QStringLiteral("bültenin tarihi \"%1\" okunamadı (aa/gg/yyyy bekleniyordu)").arg(date));
    if (fromTarih.isValid() && fromDate.isValid() && fromTarih != fromDate)
        throw RateError(
            QStringLiteral("bültenin iki tarihi birbirini tutmuyor (\"%1\" ve \"%2\")").arg(tarih, date));
    return fromTarih.isValid() ? fromTarih : fromDate;
}

// The USD entry's selling rate; its other children are passed over.
DollarRate readUsd(QXmlStreamReader& reader) {
    DollarRate rate;
    bool hasSelling = false;
    QString unit;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"ForexSelling") {
            hasSelling = true;
            rate.text = reader.readElementText().trimmed();
        } else if (reader.name() == u"Unit") {
            unit = reader.readElementText().trimmed();
        } else {
            reader.skipCurrentElement();
        }
    }
    if (reader.hasError()) return rate; // said as a fault of the XML by the caller
    if (!unit.isEmpty() && unit != u"1")
        throw RateError(QStringLiteral("USD kuru %1 birim için verilmiş, 1 birim bekleniyordu").arg(unit));
    if (!hasSelling || rate.text.isEmpty())
        throw RateError(QStringLiteral("dosyada USD'nin döviz satış kuru (ForexSelling) yok"));
    // The bank writes plain digits with a point; anything else is a file we do not know.
    static const QRegularExpression plain(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    if (!plain.match(rate.text).hasMatch() || (rate.value = textToNumber(rate.text, QLocale::c())) <= 0)
        throw RateError(
            QStringLiteral("USD'nin döviz satış kuru (ForexSelling) \"%1\" pozitif bir sayı değil")
                .arg(rate.text));
    return rate;
}

} // namespace

QString DollarRate::localText(const QLocale& locale) const {
    QString local = text;
    local.replace(QLatin1Char('.'), locale.decimalPoint());
    return local;
}

DollarRate parseTodayXml(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    const auto notXml = [&reader] {
        return RateError(QStringLiteral("gelen dosya geçerli bir XML dosyası değil (satır %1, sütun %2)")
                             .arg(reader.lineNumber())
                             .arg(reader.columnNumber()));
    };
    if (!reader.readNextStartElement()) throw notXml();
    if (reader.name() != u"Tarih_Date")
        throw RateError(QStringLiteral("gelen dosya Merkez Bankası'nın kur dosyası değil (kök öğesi \"%1\")")
                            .arg(reader.name().toString()));
    const QDate date = bulletinDate(reader.attributes());
    const QString number = reader.attributes().value(QStringLiteral("Bulten_No")).toString().trimmed();

    std::optional<DollarRate> usd;
    while (reader.readNextStartElement()) {
        const QXmlStreamAttributes attributes = reader.attributes();
        const bool isUsd =
            reader.name() == u"Currency" && (attributes.value(QStringLiteral("Kod")) == kUsd ||
                                             (!attributes.hasAttribute(QStringLiteral("Kod")) &&
                                              attributes.value(QStringLiteral("CurrencyCode")) == kUsd));
        if (!isUsd) {
            reader.skipCurrentElement();
            continue;
        }
        if (usd) throw RateError(QStringLiteral("dosyada birden çok USD kuru var"));
        usd = readUsd(reader);
    }
    // The whole file is read, so that a file cut short is not taken for a whole one.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) throw notXml();
    if (!usd) throw RateError(QStringLiteral("dosyada ABD dolarının (USD) kuru yok"));
    usd->bulletinDate = date;
    usd->bulletinNumber = number;
    return *usd;
}

} // namespace teklifo
