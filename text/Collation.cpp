#include "text/Collation.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace teklifo {

static inline char16_t foldChar(char16_t c) {
    if (c < 0x80) {
        if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
        return c;
    }
    if (c == 0x130 || c == 0x131) // İ, ı
        return u'i';
    return QChar(c).toCaseFolded().unicode();
}

QString foldCase(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = foldChar(s[i]);
    return out;
}

bool equalsIgnoringCase(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    for (qsizetype i = 0; i < a.size(); ++i)
        if (x[i] != y[i] && foldChar(x[i]) != foldChar(y[i])) return false;
    return true;
}

// The next UTF-16 unit of UTF-8 text, for the common characters of model names: one, two and
// three byte sequences as the standard decoder reads them. False for anything else (a four byte
// sequence, bytes that are not valid UTF-8), which the caller then leaves to that decoder.
static inline bool nextUnit(const unsigned char*& s, const unsigned char* end, char16_t& unit) {
    const unsigned char b = *s;
    if (b < 0x80) {
        unit = b;
        ++s;
        return true;
    }
    if (b >= 0xc2 && b < 0xe0 && end - s >= 2 && (s[1] & 0xc0) == 0x80) {
        unit = char16_t(((b & 0x1f) << 6) | (s[1] & 0x3f));
        s += 2;
        return true;
    }
    if ((b & 0xf0) == 0xe0 && end - s >= 3 && (s[1] & 0xc0) == 0x80 && (s[2] & 0xc0) == 0x80) {
        const char16_t c = char16_t(((b & 0x0f) << 12) | ((s[1] & 0x3f) << 6) | (s[2] & 0x3f));
        if (c < 0x800 || (c >= 0xd800 && c < 0xe000)) return false;
        unit = c;
        s += 3;
        return true;
    }
    return false;
}

// A hash of the folded UTF-16 units. Eight ASCII units in a row (after folding) are mixed in as
// one word, so a list of 100,000 models hashes in a few milliseconds; any other unit is mixed in
// alone, marked so it never looks like such a word. The choice depends on the folded units only,
// so texts equal ignoring case hash alike in either form.
class FoldedHash {
public:
    void add(char16_t unit) {
        const char16_t folded = foldChar(unit);
        if (folded >= 0x80) {
            flush();
            mix(0x8000000000000000ull | folded);
            return;
        }
        m_word |= quint64(folded) << (8 * m_pending);
        if (++m_pending == 8) {
            mix(m_word);
            m_word = 0;
            m_pending = 0;
        }
    }
    // Eight ASCII bytes at once, where no units are waiting; false otherwise.
    bool addAscii8(quint64 w) {
        if (m_pending != 0) return false;
        const quint64 atLeastA = w + 0x3f3f3f3f3f3f3f3full; // high bit set from 'A' up
        const quint64 beyondZ = w + 0x2525252525252525ull;  // high bit set from '[' up
        mix(w | ((atLeastA & ~beyondZ & 0x8080808080808080ull) >> 2));
        return true;
    }
    quint32 value() {
        flush();
        quint64 h = m_h ^ (m_h >> 33);
        h *= 0xff51afd7ed558ccdull;
        return quint32(h ^ (h >> 33));
    }

private:
    void mix(quint64 w) {
        m_h = (m_h ^ w) * 0x100000001b3ull;
        m_h ^= m_h >> 29;
    }
    // Units of a run shorter than eight go in one by one.
    void flush() {
        for (int k = 0; k < m_pending; ++k)
            mix(0x8000000000000000ull | ((m_word >> (8 * k)) & 0x7f));
        m_word = 0;
        m_pending = 0;
    }

    quint64 m_h = 0xcbf29ce484222325ull;
    quint64 m_word = 0;
    int m_pending = 0;
};

quint32 foldedHash(QStringView text) {
    FoldedHash h;
    for (const QChar ch : text)
        h.add(ch.unicode());
    return h.value();
}

quint32 foldedHash(Utf8Text text) {
    FoldedHash h;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data);
    const auto* end = s + text.size;
    char16_t unit;
    while (s < end) {
        if (end - s >= 8) {
            quint64 w = 0;
            for (int k = 0; k < 8; ++k)
                w |= quint64(s[k]) << (8 * k);
            if ((w & 0x8080808080808080ull) == 0 && h.addAscii8(w)) {
                s += 8;
                continue;
            }
        }
        // Whatever the fast decoding can't read is decoded whole, so both forms hash alike.
        if (!nextUnit(s, end, unit)) return foldedHash(QStringView(text.toString()));
        h.add(unit);
    }
    return h.value();
}

bool startsWithIgnoringCase(QStringView text, QStringView prefix) {
    return text.size() >= prefix.size() && equalsIgnoringCase(text.first(prefix.size()), prefix);
}

bool startsWithIgnoringCase(Utf8Text text, QStringView prefix) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data);
    const auto* end = s + text.size;
    const char16_t* p = reinterpret_cast<const char16_t*>(prefix.constData());
    char16_t unit;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (s >= end) return false;
        if (!nextUnit(s, end, unit)) return startsWithIgnoringCase(QStringView(text.toString()), prefix);
        if (unit != p[i] && foldChar(unit) != foldChar(p[i])) return false;
    }
    return true;
}

namespace {

// A sort key is a run of 16-bit weights compared in order: first the primary weight of every
// character (which letter, digit or sign it is), then, only when some letter carries an accent,
// a zero and the secondary weights (which accent). So "kâr" sorts beside "kar", before "kas",
// and an accent only decides between texts that are otherwise the same.
//
// Primary weights, lowest first: blanks, punctuation and symbols in the order of the table
// below, other symbols by code point, digits, the Turkish alphabet (q, w, x in their Latin
// places), then letters of other scripts by code point. A weight of 0x08xx or 0x30xx is the
// first of a pair whose second weight carries the low byte of the code point.
constexpr quint16 SymbolBase = 0x0010;
constexpr quint16 OtherSymbol = 0x0800;
constexpr quint16 DigitBase = 0x1000;
constexpr quint16 LetterBase = 0x2000;
constexpr quint16 OtherLetter = 0x3000;

// Blanks, punctuation and symbols as the Unicode collation orders them (letter case aside, and
// a no-break space is a blank).
constexpr char16_t symbolOrder[] =
    u"\t\n\v\f\r _-\u2013\u2014,;:!\u00a1?\u00bf.\u00b7'\u2018\u2019\"\u201c\u201d\u00ab\u00bb()[]{}"
    u"\u00a7\u00b6@*/\\&#%\u2030\u2020\u2022\u2032\u2033`\u00b4^\u00af\u00a8\u00b8\u00b0\u00a9\u00ae+"
    u"\u00b1\u00f7\u00d7<=>\u00ac|\u00a6~\u2044\u00a4\u00a2$\u00a3\u00a5\u20ac\u20ba";

// Accents by their secondary weight, lowest first; the weight of no accent is 1.
constexpr char16_t accentOrder[] = u"\u0301\u0300\u0306\u0302\u030c\u030a\u0308\u030b\u0303\u0307\u0338"
                                   u"\u0327\u0328\u0304\u0335\u031b\u0323\u0331";
constexpr quint16 NoAccent = 1;
// The secondary weight of a letter written as two (ß, æ, œ) against the two letters typed.
constexpr quint16 JoinedLetters = 0x00f0;

// What one character adds to a key: up to two primary weights, each with no accent, then up to
// two accents.
struct Elements {
    quint16 primary[2] = {0, 0};
    quint16 accent[2] = {0, 0};
    quint8 primaries = 0;
    quint8 accents = 0;
};

quint16 accentWeight(char16_t mark) {
    for (int i = 0; accentOrder[i]; ++i)
        if (accentOrder[i] == mark) return quint16(2 + i);
    return quint16(0x0100 + (mark & 0xff));
}

char16_t turkishLower(char16_t c) {
    if (c == u'I') return 0x131; // ı
    if (c == 0x130) return u'i';
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return QChar(c).toLower().unicode();
}

bool isMark(char16_t c) {
    const QChar::Category category = QChar(c).category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

void addPrimary(Elements& e, quint16 weight) {
    if (e.primaries < 2) e.primary[e.primaries++] = weight;
}

void addAccent(Elements& e, quint16 weight) {
    if (e.accents < 2) e.accent[e.accents++] = weight;
}

// Turkish lower-case letters after folding with Turkish rules (I -> ı, İ -> i).
constexpr char16_t alphabet[] = u"abcçdefgğhıijklmnoöpqrsştuüvwxyz";

bool isTurkishLetter(char16_t lower) {
    return std::char_traits<char16_t>::find(alphabet, std::size(alphabet) - 1, lower) != nullptr;
}

// The elements of one lower-case character; letters of a second character (ß, a compatibility
// form such as ™) contribute their first two primaries.
Elements computeElements(char16_t lower, int depth = 0) {
    Elements e;
    if (lower >= u'0' && lower <= u'9') {
        addPrimary(e, quint16(DigitBase + (lower - u'0')));
        return e;
    }
    for (int i = 0; alphabet[i]; ++i)
        if (alphabet[i] == lower) {
            addPrimary(e, quint16(LetterBase + i * 4));
            return e;
        }
    if (lower == 0xa0) lower = u' ';
    for (int i = 0; symbolOrder[i]; ++i)
        if (symbolOrder[i] == lower) {
            addPrimary(e, quint16(SymbolBase + i));
            return e;
        }
    const QChar ch(lower);
    // Soft hyphens, other format characters and control characters weigh nothing.
    if (ch.category() == QChar::Other_Format || ch.category() == QChar::Other_Control) return e;
    if (isMark(lower)) {
        addAccent(e, accentWeight(lower));
        return e;
    }
    if (ch.category() == QChar::Number_DecimalDigit && ch.digitValue() >= 0) {
        addPrimary(e, quint16(DigitBase + ch.digitValue()));
        return e;
    }
    // Letters with a stroke or written joined sort with the letters they are made of.
    struct Special {
        char16_t letter;
        const char16_t* base;
        char16_t accent;
    };
    static const Special specials[] = {
        {0xf8, u"o", 0x338}, {0x142, u"l", 0x335}, {0x111, u"d", 0x335}, {0x127, u"h", 0x335},
        {0xdf, u"ss", 0},    {0xe6, u"ae", 0},     {0x153, u"oe", 0},
    };
    for (const Special& s : specials)
        if (s.letter == lower) {
            for (const char16_t* b = s.base; *b; ++b)
                addPrimary(e, computeElements(*b, depth + 1).primary[0]);
            addAccent(e, s.accent ? accentWeight(s.accent) : JoinedLetters);
            return e;
        }
    if (depth == 0) {
        // An accented letter sorts as its letter, the accents deciding only between otherwise
        // equal texts; a compatibility form (™, ², ĳ, …) as what it stands for.
        QString parts = QString(ch).normalized(QString::NormalizationForm_D);
        if (parts.size() == 1) parts = QString(ch).normalized(QString::NormalizationForm_KD);
        if (parts.size() > 2) {
            // A Turkish letter with a further accent (ǘ) is that letter with the accent.
            const QString head = parts.first(2).normalized(QString::NormalizationForm_C);
            if (head.size() == 1 && isTurkishLetter(turkishLower(head[0].unicode())))
                parts = head + parts.sliced(2);
        }
        if (parts.size() > 1 || parts[0] != ch) {
            for (const QChar part : std::as_const(parts)) {
                const Elements inner = computeElements(turkishLower(part.unicode()), depth + 1);
                for (int i = 0; i < inner.primaries; ++i)
                    addPrimary(e, inner.primary[i]);
                for (int i = 0; i < inner.accents; ++i)
                    addAccent(e, inner.accent[i]);
            }
            return e;
        }
    }
    const quint16 low = quint16(0x0100 + (lower & 0xff));
    addPrimary(e, quint16((ch.isLetter() ? OtherLetter : OtherSymbol) + (lower >> 8)));
    addPrimary(e, low);
    return e;
}

// The elements of a character as typed: the letter case folded the Turkish way, so a capital I
// with an accent (Î) is the capital of ı with that accent, as a plain I is.
Elements typedElements(char16_t c) {
    if (c >= 0xc0 && c != 0x130) {
        const QString parts = QString(QChar(c)).normalized(QString::NormalizationForm_D);
        if (parts.size() > 1 && parts[0] == u'I') {
            Elements e = computeElements(0x131);
            for (qsizetype i = 1; i < parts.size(); ++i)
                addAccent(e, accentWeight(parts[i].unicode()));
            return e;
        }
    }
    return computeElements(turkishLower(c));
}

// The elements of the characters below this, as typed, from one table: model names are mostly
// Latin letters, digits and punctuation.
constexpr char16_t TableSize = 0x250;

const Elements* elementTable() {
    static const auto table = [] {
        std::vector<Elements> t(TableSize);
        for (char16_t i = 0; i < TableSize; ++i)
            t[i] = typedElements(i);
        return t;
    }();
    return table.data();
}

// The one primary weight of each character below TableSize that has one and no accent; zero
// for the rest, which take the elements.
const quint16* simpleTable() {
    static const auto table = [] {
        std::vector<quint16> t(TableSize);
        const Elements* elements = elementTable();
        for (char16_t i = 0; i < TableSize; ++i)
            t[i] = elements[i].primaries == 1 && elements[i].accents == 0 ? elements[i].primary[0] : 0;
        return t;
    }();
    return table.data();
}

void putWeight(unsigned char*& out, quint16 w) {
    *out++ = static_cast<unsigned char>(w >> 8);
    *out++ = static_cast<unsigned char>(w & 0xff);
}

// Appends the key of one text to keys as big-endian weights, which memcmp orders.
void appendKey(QStringView text, std::vector<unsigned char>& keys, bool composed = false) {
    const Elements* table = elementTable();
    const quint16* simple = simpleTable();
    const size_t begin = keys.size();
    // At most two primaries a character; the accents, if any, are added after.
    keys.resize(begin + 4 * size_t(text.size()));
    unsigned char* out = keys.data() + begin;
    bool accented = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < TableSize && simple[c]) {
            putWeight(out, simple[c]);
            continue;
        }
        if (c >= 0x300 && c < 0x370 && !composed) {
            // An accent typed as a combining mark after its letter counts as the letter written
            // with it ("s" and a cedilla make "ş").
            keys.resize(begin);
            appendKey(text.toString().normalized(QString::NormalizationForm_C), keys, true);
            return;
        }
        const Elements e = c < TableSize ? table[c] : typedElements(c);
        for (int i = 0; i < e.primaries; ++i)
            putWeight(out, e.primary[i]);
        accented = accented || e.accents > 0;
    }
    keys.resize(size_t(out - keys.data()));
    if (!accented) return;
    // The accents: no accent after each primary, then the character's accents.
    std::vector<quint16> accents;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const Elements e = c < TableSize ? table[c] : typedElements(c);
        accents.insert(accents.end(), e.primaries, NoAccent);
        accents.insert(accents.end(), e.accent, e.accent + e.accents);
    }
    // No accent is the lowest secondary weight: trailing ones decide nothing.
    while (!accents.empty() && accents.back() == NoAccent)
        accents.pop_back();
    const size_t at = keys.size();
    keys.resize(at + 2 * (accents.size() + 1));
    out = keys.data() + at;
    putWeight(out, 0);
    for (quint16 w : accents)
        putWeight(out, w);
}

// The key of a text kept as UTF-8. Characters with one plain weight (ASCII letters, digits,
// punctuation, the Turkish letters) are weighed straight from their bytes; any other text is
// decoded and weighed as above.
void appendKey(Utf8Text text, std::vector<unsigned char>& keys) {
    const quint16* simple = simpleTable();
    const size_t begin = keys.size();
    // Two key bytes a character, and no character has fewer than one byte.
    keys.resize(begin + 2 * size_t(text.size));
    unsigned char* out = keys.data() + begin;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data);
    const auto* end = s + text.size;
    char16_t c;
    while (s < end) {
        if (!nextUnit(s, end, c) || c == 0 || c >= TableSize || !simple[c]) {
            keys.resize(begin);
            appendKey(QStringView(text.toString()), keys);
            return;
        }
        putWeight(out, simple[c]);
    }
    keys.resize(size_t(out - keys.data()));
}

// The order that sorts n texts by their keys, equal keys in their original order. The keys
// sit in one buffer: a list of 100,000 models sorts without 100,000 allocations.
template <typename KeyOf>
const std::vector<qsizetype>& sortedOrder(qsizetype n, size_t reserve, KeyOf keyOf, SortScratch& scratch) {
    std::vector<qsizetype>& start = scratch.start;
    std::vector<unsigned char>& keys = scratch.keys;
    start.assign(size_t(n) + 1, 0);
    keys.clear();
    keys.reserve(reserve);
    for (qsizetype i = 0; i < n; ++i) {
        keyOf(i, keys);
        start[size_t(i) + 1] = qsizetype(keys.size());
    }
    std::vector<qsizetype>& order = scratch.order;
    order.resize(size_t(n));
    std::iota(order.begin(), order.end(), 0);
    // A merge sort: fewer comparisons than a quicksort, and comparing keys is the cost.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const qsizetype la = start[a + 1] - start[a];
        const qsizetype lb = start[b + 1] - start[b];
        const int c = std::memcmp(keys.data() + start[a], keys.data() + start[b], size_t(std::min(la, lb)));
        return c < 0 || (c == 0 && la < lb);
    });
    return order;
}

} // namespace

QStringList sortedTurkish(QStringList texts) {
    const qsizetype n = texts.size();
    qsizetype characters = 0;
    for (const QString& text : std::as_const(texts))
        characters += text.size();
    SortScratch scratch;
    const std::vector<qsizetype>& order = sortedOrder(
        n, size_t(2 * characters + 8 * n),
        [&](qsizetype i, std::vector<unsigned char>& keys) { appendKey(texts[i], keys); }, scratch);
    QStringList sorted;
    sorted.reserve(n);
    for (qsizetype i : order)
        sorted.append(std::move(texts[i]));
    return sorted;
}

void sortTurkish(std::vector<Utf8Text>& texts, SortScratch* scratch) {
    SortScratch own;
    const qsizetype n = qsizetype(texts.size());
    qsizetype bytes = 0;
    for (const Utf8Text& text : texts)
        bytes += text.size;
    const std::vector<qsizetype>& order = sortedOrder(
        n, size_t(2 * bytes + 8 * n),
        [&](qsizetype i, std::vector<unsigned char>& keys) { appendKey(texts[size_t(i)], keys); },
        scratch ? *scratch : own);
    std::vector<Utf8Text> sorted;
    sorted.reserve(texts.size());
    for (qsizetype i : order)
        sorted.push_back(texts[size_t(i)]);
    texts = std::move(sorted);
}

} // namespace teklifo
