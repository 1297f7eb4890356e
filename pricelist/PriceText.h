#pragma once

#include <QString>
#include <QStringList>

// Prices as Turkish lists write them: "1.299,50", "1299,5", "1,299.50", "$1,299.50",
// "1.299,50 USD", "₺", blanks between thousands. Which of "." and "," is the decimal separator is
// told by the list's own prices; a text that is not one unambiguous number is refused.
namespace teklifo::pricelist {

enum class DecimalMark { Unknown, Comma, Point };

// What a price text says about the decimal separator: Comma for "1299,5" or "1.299,50", Point for
// "12.5" or "1,299.50", Unknown for "1299" or "1.299" (three digits after one mark).
DecimalMark decimalMarkOf(const QString& text);

// The decimal separator of a list's prices: the one they show, Comma when none shows it (Turkish
// lists write it so), Unknown when they show both.
DecimalMark decimalMarkOf(const QStringList& texts);

// A price text to a number with the given decimal separator (Unknown: only texts that need none).
// False with the reason in why ("tek anlamlı bir sayı değil", "eksi bir fiyat", …).
bool priceFromText(const QString& text, DecimalMark mark, double& price, QString& why);

} // namespace teklifo::pricelist
