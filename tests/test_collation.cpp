// Our Turkish order against ICU's Turkish collation at the strength that ignores letter case: a
// large corpus of model names sorts the same both ways.
#include "text/Collation.h"
#include "tools/katalog/Katalog.h"

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>

using namespace teklifo;

namespace {

QCollator icuTurkish() {
    QCollator collator(QLocale(QLocale::Turkish, QLocale::Turkey));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QStringList sortedByIcu(QStringList texts) {
    const QCollator collator = icuTurkish();
    std::stable_sort(texts.begin(), texts.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return texts;
}

// Model names as dealers type them: brands with Turkish and other accented letters, model
// numbers, sizes with punctuation, blanks doubled or at the ends, and any letter case.
QStringList dealerNames(int count) {
    const QStringList brands = {
        "Asus",     "Çağdaş",   "Öztürk", "Işık",    "İnci",   "Şahin",  "Ülker",    "Gökçe",    "Ilgaz",
        "ıslak",    "Café",     "Señor",  "Bär",     "Müller", "Ørsted", "Łódź",     "Straße",   "Æro",
        "Crème",    "Nestlé",   "Škoda",  "Citroën", "São",    "Hâkim",  "Kâğıt",    "Ağaç",     "Çiçek",
        "Cicek",    "Cıcık",    "Dünya",  "Dunya",   "Ömür",   "Omur",   "Ēvo",      "Şişli",    "Sisli",
        "İstanbul", "Istanbul", "Ünal",   "Unal",    "Ğ",      "G",      "Élan",     "Elan",     "Ñandu",
        "Nandu",    "Œuvre",    "Oeuvre", "Đorđe",   "Dorde",  "Ħal",    "Hal",      "Ægir",     "Aegir",
        "Weiß",     "Weiss",    "Quark",  "Xerox",   "Wacom",  "Zalman", "Ångström", "Angstrom", "Île",
        "Ile",      "Ôtel",     "Otel",   "Ýmir",    "Ymir",
    };
    const QStringList parts = {
        "X1600",     "1.44 MB",  "3.5\"",  "2×512 MB", "(OEM)", "[Kutulu]", "+",       "-",     "/",
        "#2",        "%10",      "&",      "@",        "'",     ",",        ";",       "!",     "?",
        "€99",       "$49",      "°C",     "Intel®",   "Core™", "m²",       "½",       "…",     "·",
        "«Yeni»",    "“Süper”",  "–",      "_",        "~",     "=",        "<",       ">",     "|",
        "\\",        "*",        "^",      "`",        "§",     "¿",        "¡",       "0",     "9",
        "10",        "100",      "01",     "v2.0",     "A-B",   "A.B",      "A+B",     "a b",   "ab",
        "Çift",      "çekirdek", "ŞEKER",  "IŞIK",     "ışık",  "işik",     "İŞİK",    "üçlü",  "ÜÇLÜ",
        "öğe",       "Öğe",      "ğ",      "Ğ",        "kâr",   "kar",      "kas",     "éa",    "eb",
        "Soket 775", "DDR2 667", "Sessiz", "Kutusuz",  "Tray",  "soğutucu", "Kılavuz", "naïve", "façade",
    };
    QRandomGenerator random(20061214);
    const auto pick = [&](const QStringList& list) { return list[random.bounded(int(list.size()))]; };
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name = pick(brands);
        for (int k = int(random.bounded(4)); k >= 0; --k)
            name += (random.bounded(8) == 0 ? QStringLiteral("  ") : QStringLiteral(" ")) + pick(parts);
        switch (random.bounded(5)) {
        case 0:
            name = turkish.toUpper(name);
            break;
        case 1:
            name = turkish.toLower(name);
            break;
        case 2:
            name = name.toUpper();
            break;
        default:
            break;
        }
        if (random.bounded(20) == 0) name = u' ' + name;
        if (random.bounded(20) == 0) name += u' ';
        names << name;
    }
    return names;
}

// Where two lists first part, with the neighbourhood, so a failure shows the pair at fault.
QString firstDifference(const QStringList& ours, const QStringList& icu) {
    for (qsizetype i = 0; i < ours.size(); ++i)
        if (ours[i] != icu[i])
            return QStringLiteral("at %1: ours \"%2\" then \"%3\"; ICU \"%4\" then \"%5\"")
                .arg(i)
                .arg(ours[i], i + 1 < ours.size() ? ours[i + 1] : QString(), icu[i],
                     i + 1 < icu.size() ? icu[i + 1] : QString());
    return {};
}

TEST(Collation, QCollatorIsIcuTurkish) {
    // Facts of ICU's Turkish rules that a collator by code point or of another language breaks.
    const QCollator collator = icuTurkish();
    EXPECT_LT(collator.compare(u"ı", u"i"), 0);
    EXPECT_LT(collator.compare(u"ç", u"d"), 0);
    EXPECT_LT(collator.compare(u"ö", u"p"), 0);
    EXPECT_EQ(collator.compare(u"I", u"ı"), 0);
    EXPECT_EQ(collator.compare(u"İ", u"i"), 0);
    EXPECT_LT(collator.compare(u"kâr", u"kas"), 0);
}

TEST(Collation, DemoModelsAndDealerNamesSortAsIcuTurkish) {
    QStringList corpus;
    for (int position = 1; position <= 19; ++position)
        for (const katalog::Model& model : katalog::demoModels(position, 1500))
            corpus << model.parca;
    corpus << dealerNames(30000);
    // Sorted from a shuffled start: equal texts keep their order in both sorts.
    std::shuffle(corpus.begin(), corpus.end(), QRandomGenerator(7));
    const QStringList ours = sortedTurkish(corpus);
    const QStringList icu = sortedByIcu(corpus);
    ASSERT_EQ(ours.size(), icu.size());
    EXPECT_TRUE(ours == icu) << firstDifference(ours, icu).toStdString();
}

// The lists of the program are sorted as UTF-8 bytes in a text store: the same order as the
// texts, also for bytes that are not valid UTF-8 (read as the decoder reads them).
TEST(Collation, Utf8TextsSortAsTheirTexts) {
    QStringList corpus;
    for (int position = 1; position <= 19; ++position)
        for (const katalog::Model& model : katalog::demoModels(position, 300))
            corpus << model.parca;
    corpus << dealerNames(8000) << QString() << QStringLiteral("a\u0300b");
    std::shuffle(corpus.begin(), corpus.end(), QRandomGenerator(11));
    TextStore store;
    std::vector<Utf8Text> texts;
    for (const QString& text : std::as_const(corpus))
        texts.push_back(store.add(QStringView(text)));
    // An overlong "A", a lone continuation byte, a cut two-byte sequence, a NUL.
    for (const QByteArray& bytes :
         {QByteArray("\xc1\x81x"), QByteArray("\x80z"), QByteArray("a\xc3"), QByteArray("b\0c", 3)}) {
        texts.push_back(store.add(QByteArrayView(bytes)));
        corpus << QString::fromUtf8(bytes);
    }
    sortTurkish(texts);
    QStringList ours;
    for (const Utf8Text& text : texts)
        ours << text.toString();
    EXPECT_TRUE(ours == sortedTurkish(corpus)) << firstDifference(ours, sortedTurkish(corpus)).toStdString();
}

TEST(Collation, FoldedHashesMeetAcrossCaseAndForm) {
    const QList<QStringList> equal = {
        {"INTEL", "intel", "Intel", "İNTEL", "ıntel"},
        {"ŞİŞLİ", "şişli", "ŞIŞLI"},
        {"Çağdaş 2×512", "ÇAĞDAŞ 2×512"},
        {"INTEL CORE I5-12400F KUTULU", "intel core i5-12400f kutulu", "Intel Core ı5-12400F Kutulu"},
        {"ŞİŞLİ KASA MİDİ TOWER [@`{]", "şişli kasa midi tower [@`{]"},
        {"", ""},
    };
    for (const QStringList& group : equal) {
        for (const QString& text : group) {
            const QByteArray utf8 = text.toUtf8();
            EXPECT_EQ(foldedHash(QStringView(text)), foldedHash(QStringView(group.front())))
                << text.toStdString();
            EXPECT_EQ(foldedHash(Utf8Text{utf8.constData(), utf8.size()}), foldedHash(QStringView(text)))
                << text.toStdString();
        }
    }
    EXPECT_NE(foldedHash(QStringView(u"Intel")), foldedHash(QStringView(u"Intel ")));
    // The characters beside A and Z are not letters: they don't fold.
    EXPECT_NE(foldedHash(QStringView(u"ab@[`{cdef")), foldedHash(QStringView(u"ab`{@[cdef")));
}

// Type-ahead reads its entries as UTF-8: a beginning matches as it would in the decoded text.
TEST(Collation, Utf8BeginningsMatchAsTheirTexts) {
    const struct {
        QByteArray text;
        const char16_t* prefix;
        bool begins;
    } cases[] = {
        {"Intel Core", u"inTEL c", true},
        {"ışık", u"IŞ", true},
        {"İnce", u"in", true},
        {"Çift € 2", u"çİFT €", true},
        {"Çift € 2", u"çift $", false},
        {"ab", u"abc", false},
        {"x", u"", true},
        {"\xc3", u"\ufffd", true},
        {"a\xc1\x81", u"a\ufffd", true},
        {"😀 Fan", u"😀 f", true},
        {"Soğutucu", u"soğuk", false},
    };
    for (const auto& c : cases) {
        const QStringView prefix(c.prefix);
        EXPECT_EQ(startsWithIgnoringCase(Utf8Text{c.text.constData(), c.text.size()}, prefix), c.begins)
            << c.text.toStdString();
        EXPECT_EQ(startsWithIgnoringCase(QStringView(QString::fromUtf8(c.text)), prefix), c.begins)
            << c.text.toStdString();
    }
}

// Short cases of the order, each pair listed as ICU orders it.
TEST(Collation, CasesAgreeWithIcu) {
    const QList<QStringList> cases = {
        {"kar", "kâr", "kas"},    // an accent only decides between otherwise equal texts
        {"Café X", "Cafe Y"},     // … and letters first: "Café X" sorts by its X
        {"ılık", "Işık", "İyi"},  // I is the capital of ı, İ of i
        {"Îa", "ıb", "îa", "ib"}, // so Î is ı with a circumflex, î is i with one
        {"çay", "Çiçek", "d"},    // ç after c
        {"ss", "ß", "sta"},       // ß is two s
        {"ae", "æ", "af"},        // æ is a and e
        {"o", "ø", "ob"},         // ø is o with a stroke
        {"a b", "a_b", "a-b", "a,b", "a.b", "a(b", "a/b", "a&b", "a+b", "a$b", "a0b", "ab"},
        {"x 2", "x2", "x²", "x3"},                // ² is a 2
        {"Core  2", "Core 2", "CoreTM", "Core™"}, // ™ is TM
        {"s\u0327a", "şb"},                       // a cedilla typed after s makes ş
        {"a\u00adb", "ac"},                       // a soft hyphen weighs nothing
    };
    const QCollator collator = icuTurkish();
    for (const QStringList& ordered : cases) {
        for (qsizetype i = 1; i < ordered.size(); ++i)
            EXPECT_LE(collator.compare(ordered[i - 1], ordered[i]), 0)
                << "ICU: " << ordered[i - 1].toStdString() << " | " << ordered[i].toStdString();
        QStringList reversed = ordered;
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(sortedTurkish(reversed), sortedByIcu(reversed)) << ordered.join(" | ").toStdString();
    }
}

// Where the two orders part, knowingly: signs outside the table of blanks, punctuation and
// symbols sort after it by code point, and letters outside the Latin alphabet after z by code
// point, where ICU gives some of them their own place (→ among the symbols, ə after e).
// Neither comes up in a price list of computer parts; each pair is our order, then ICU's.
TEST(Collation, KnownDifferencesFromIcu) {
    struct Case {
        QStringList ours;
        QStringList icu;
    };
    const QList<Case> cases = {
        {{"a€b", "a→b"}, {"a→b", "a€b"}},
        {{"f", "ə"}, {"ə", "f"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sortedTurkish(c.icu), c.ours);
        EXPECT_EQ(sortedByIcu(c.ours), c.icu);
    }
}

} // namespace
