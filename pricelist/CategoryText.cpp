/*
 * Maps a user's text to a category position. Texts are folded to one plain form, and each
 * category's table name and captions, in that form, go into a lookup table that is built once and
 * then reused. A text that reads as an integer is taken as a position instead, and only when it
 * lies in range.
 */
#include "pricelist/CategoryText.h"

#include "catalogue/Categories.h"
#include "text/Collation.h"

#include <QHash>
#include <utility>

namespace teklifo {

QString plainText(const QString& text) {
    // Simplifying first trims the ends and merges inner blanks before folding; for example "  güç
    // " becomes "guc".
    QString folded = foldCase(text.simplified());
    static constexpr std::pair<char16_t, char16_t> latin[] = {{u'ç', u'c'}, {u'ğ', u'g'}, {u'ı', u'i'},
                                                              {u'ö', u'o'}, {u'ş', u's'}, {u'ü', u'u'}};
    for (QChar& c : folded)
        for (const auto& [turkish, plain] : latin)
            if (c == QChar(turkish)) c = QChar(plain);
    return folded;
}

namespace {

// A caption without what follows its words on the screen (" :", " ...").
QString captionWords(const char16_t* caption) {
    QString text = QString::fromUtf16(caption);
    // Strips trailing colons, dots and blanks in any order; for example, a caption ending in "
    // ..." loses the dots and the space.
    while (!text.isEmpty() && (text.back() == u':' || text.back() == u'.' || text.back().isSpace()))
        text.chop(1);
    return plainText(text);
}

const QHash<QString, int>& namesOfCategories() {
    // Built on the first call only. When two entries fold to the same key, the later insert wins.
    static const QHash<QString, int> names = [] {
        QHash<QString, int> all;
        for (const PartCategory& c : Categories) {
            all.insert(plainText(QString::fromLatin1(c.table)), c.position);
            all.insert(captionWords(c.name), c.position);
            all.insert(captionWords(c.rowLabel), c.position);
            all.insert(captionWords(c.placeholder), c.position);
        }
        return all;
    }();
    return names;
}

} // namespace

int categoryFromText(const QString& text) {
    const QString t = text.trimmed();
    bool isNumber = false;
    const int number = t.toInt(&isNumber);
    // A number outside 1..CategoryCount gives 0 and is never tried as a name.
    if (isNumber) return number >= 1 && number <= CategoryCount ? number : 0;
    return namesOfCategories().value(plainText(t), 0);
}

} // namespace teklifo
