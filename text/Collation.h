#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

#include "text/TextStore.h"

namespace teklifo {

// Letter case folded for matching: Turkish and English spellings meet, so "I", "ı", "İ" and
// "i" all fold to "i" (dealers mix both alphabets in model names).
QString foldCase(QStringView text);

// True when both texts are equal ignoring letter case.
bool equalsIgnoringCase(QStringView a, QStringView b);

// A hash of the text with letter case folded: texts equal ignoring case hash alike, whether
// kept as UTF-16 or as UTF-8.
quint32 foldedHash(QStringView text);
quint32 foldedHash(Utf8Text text);

// True when text begins with prefix ignoring letter case.
bool startsWithIgnoringCase(QStringView text, QStringView prefix);
bool startsWithIgnoringCase(Utf8Text text, QStringView prefix);

// Sorts texts in Turkish alphabetical order ignoring letter case (a b c ç d e f g ğ h ı i j k l
// m n o ö p r s ş t u ü v y z; blanks and punctuation before digits, digits before letters);
// equal texts keep their order.
QStringList sortedTurkish(QStringList texts);
// The buffers a sort works in; one kept over several sorts spares allocating and touching fresh
// memory for each list.
struct SortScratch {
    std::vector<unsigned char> keys;
    std::vector<qsizetype> start;
    std::vector<qsizetype> order;
};
void sortTurkish(std::vector<Utf8Text>& texts, SortScratch* scratch = nullptr);

} // namespace teklifo
