// The quotation page as it comes out of the PDF writer: every text where the layout puts it, the
// ruled table and the header bar, one A4 page, anchors that hold whatever the text, and a print
// request that is refused while a page is being produced.
#include "report/print.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace teklifo;

namespace {

// pdftotext and pdfinfo report in points, 1/72 inch. One point is 25.4 / 72 ≈ 0.3528 mm.
constexpr double kMmPerPt = 25.4 / 72;
// One tolerance serves for left and right edges, the top and the height of every checked box.
constexpr double kTolerance = 0.3; // mm
constexpr double kBandLeft = 10;   // both bands lie on the 10 mm left margin
// The title band starts 10 mm and the detail band 86.99 mm from the paper's top. All layout tops
// below are offsets added to one of these.
constexpr double kTitleTop = 10;
constexpr double kDetailTop = 86.99;

// Waits with no time limit. A failed or non-zero run is recorded as a failure, but the output read
// so far is still returned.
QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(-1)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One word as pdftotext sees it, in millimetres from the paper's top-left corner.
struct Word {
    QString text;
    QRectF box;
    // Index of the enclosing line element in document order, counted from 0. Words of one line
    // share it, which lets occurrences require a phrase to stay on a single line.
    int line;
};

std::vector<Word> readWords(const QString& pdf) {
    // With "-bbox-layout" the output is XHTML that gives each word its box in points.
    const QString xml =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")});
    std::vector<Word> words;
    QXmlStreamReader reader(xml);
    int line = -1;
    while (!reader.atEnd()) {
        // Only start elements matter: a line element advances the counter and a word element
        // yields one Word.
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        if (reader.name() == QLatin1String("line")) {
            ++line;
        } else if (reader.name() == QLatin1String("word")) {
            const auto at = [&](const char* key) {
                return reader.attributes().value(QLatin1String(key)).toDouble() * kMmPerPt;
            };
            // The box is read before readElementText, because that call moves the reader past the
            // word and its attributes are then gone.
            const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
            words.push_back({reader.readElementText(), box, line});
        }
    }
    // A malformed document records a failure but still returns the words read before the error.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return words;
}

// Every place where the words of a text follow one another on one line, as one box.
std::vector<QRectF> occurrences(const std::vector<Word>& words, const QString& text) {
    // Splitting on spaces with empty parts skipped lets "Toplam  :", with its double space, match
    // the two words "Toplam" and ":".
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<QRectF> found;
    const std::size_t count = std::size_t(parts.size());
    // Slides a window of count consecutive words over the page. A match needs each word equal and
    // on the first word's line, and the united boxes become one rectangle.
    for (std::size_t i = 0; i + count <= words.size(); ++i) {
        QRectF box;
        bool match = true;
        for (std::size_t k = 0; k < count && match; ++k) {
            const Word& word = words[i + k];
            match = word.text == parts[qsizetype(k)] && word.line == words[i].line;
            box = box.united(word.box);
        }
        if (match) found.push_back(box);
    }
    return found;
}

// Says which point of the text x names: its left edge, its right edge or its horizontal centre.
enum class Anchor { Left, Right, Centre };

// A text as the layout places it, in millimetres from the paper's corner.
struct Placed {
    // For fixed texts, what is the text itself. For variable labels it is the label's object name,
    // used both for lookup and in failure messages.
    QString what;
    QString text;
    Anchor anchor;
    double x;
    // Top of the text's ascent box, which is where the label's top stands.
    double top;
    double pointSize;
    bool bold;
};

QFont arial(double pointSize, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // Turning hinting off keeps the measured advances free of grid-fitting, so they can be
    // compared with the unrounded widths in the PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Width of a text in the named font, and the font's ascent and descent, in millimetres.
struct TextMetrics {
    double width;
    double ascent;
    double descent;
};

TextMetrics measure(const Placed& placed) {
    // Measured at the PDF's resolution, where glyph widths are not rounded to screen pixels.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        // 47244 dots per metre × 0.0254 m per inch ≈ 1200 dots per inch, so one pixel is about
        // 0.0212 mm. The image is built once and reused by every call.
        image.setDotsPerMeterX(47244); // 1200 dpi
        image.setDotsPerMeterY(47244);
        return image;
    }();
    const QFontMetricsF metrics(arial(placed.pointSize, placed.bold), &device);
    // Pixel metrics are turned into millimetres through the device's logical DPI, so the width,
    // ascent and descent all come out in millimetres.
    const double mmPerPixel = 25.4 / device.logicalDpiX();
    return {metrics.horizontalAdvance(placed.text) * mmPerPixel, metrics.ascent() * mmPerPixel,
            metrics.descent() * mmPerPixel};
}

// The layout of the page, independent of the code that builds it.
const char16_t* const kRowCaptions[19] = {u"İşlemci",       u"Ana Kart",     u"Ram",        u"Ekran Kartı",
                                          u"Floppy",        u"Hdd",          u"Monitör",    u"Kasa",
                                          u"Cd-Cdrw-Dvdrw", u"Kalvye-Mouse", u"Fax-Modem",  u"Tv-Radyo Kartı",
                                          u"Speaker",       u"Ses Kartı",    u"Yazılım",    u"Yazıcı",
                                          u"Tarayıcı",      u"Kamera",       u"Güç Kaynağı"};

std::vector<Placed> fixedTexts() {
    std::vector<Placed> texts;
    // Both helpers add the band's left margin and the band's top to the offsets given, since the
    // layout is written relative to its band.
    auto title = [&](QString text, Anchor anchor, double x, double top, double size, bool bold) {
        texts.push_back({text, text, anchor, kBandLeft + x, kTitleTop + top, size, bold});
    };
    auto detail = [&](QString text, Anchor anchor, double x, double top, double size, bool bold) {
        texts.push_back({text, text, anchor, kBandLeft + x, kDetailTop + top, size, bold});
    };
    const struct {
        const char16_t* caption;
        double top;
        double colon;
    } company[] = {{u"Firma Adı", 33.60, 42.07}, {u"Adresi", 40.22, 42.07},
                   {u"Telefonu", 46.57, 42.07},  {u"Vergi Dairesi", 52.92, 42.07},
                   {u"Vergi No", 59.27, 42.33},  {u"Firma Yetkilisi", 65.62, 42.33}};
    for (const auto& line : company) {
        title(QString::fromUtf16(line.caption), Anchor::Left, 19.05, line.top, 9, true);
        title(QStringLiteral(":"), Anchor::Left, line.colon, line.top, 9, true);
    }
    title(QStringLiteral("MARKA / SİSTEM"), Anchor::Left, 18.79, 71.70, 9, true);
    title(QStringLiteral("TUTARI"), Anchor::Left, 165.10, 71.70, 9, true);
    // Rows are 6.35 mm apart, with the text 1.32 mm below each row's top. Row 19 (index 18) is at
    // 6.35 × 18 + 1.32 = 115.62 mm into the band, 202.61 mm from the paper's top.
    for (int row = 0; row < 19; ++row) {
        const double top = 6.35 * row + 1.32;
        detail(QString::fromUtf16(kRowCaptions[row]), Anchor::Left, 19.05, top, 9, false);
        detail(QStringLiteral(":"), Anchor::Left, 44.45, top, 9, false);
        // The "$" is right-anchored at 176.21, the same right edge as the three totals below the
        // table.
        detail(QStringLiteral("$"), Anchor::Right, 176.21, top, 9, false);
    }
    // These total captions end in a colon after two spaces and lie below the 19 rows, lining up
    // with the three LabelToplam labels.
    detail(QStringLiteral("Toplam  :"), Anchor::Left, 133.61, 124.09, 9, false);
    detail(QStringLiteral("Toplam (Kdv Dahil)  :"), Anchor::Left, 116.95, 130.44, 9, false);
    detail(QStringLiteral("Toplam (TL / YTL)  :"), Anchor::Left, 119.06, 138.91, 9, false);
    return texts;
}

// The 48 variable labels with where they stand; the text is filled in by the caller.
std::vector<Placed> variableLabels() {
    std::vector<Placed> labels;
    auto title = [&](QString name, Anchor anchor, double x, double top, double size, bool bold) {
        labels.push_back({name, {}, anchor, kBandLeft + x, kTitleTop + top, size, bold});
    };
    auto detail = [&](QString name, Anchor anchor, double x, double top, double size, bool bold) {
        labels.push_back({name, {}, anchor, kBandLeft + x, kDetailTop + top, size, bold});
    };
    // The framed company name is the only centred label, and at 14 pt bold it is the largest text
    // on the page.
    title(QStringLiteral("LabelF"), Anchor::Centre, 96.71, 24.61, 14, true);
    title(QStringLiteral("LabelF1"), Anchor::Left, 46.83, 33.60, 10, false);
    title(QStringLiteral("LabelF2"), Anchor::Left, 46.83, 40.22, 10, false);
    title(QStringLiteral("LabelF3"), Anchor::Left, 46.83, 46.57, 10, false);
    title(QStringLiteral("LabelF4"), Anchor::Left, 46.83, 52.92, 10, false);
    title(QStringLiteral("LabelF5"), Anchor::Left, 46.57, 59.27, 10, false);
    title(QStringLiteral("LabelYetkili"), Anchor::Left, 46.57, 65.62, 10, false);
    for (int n = 1; n <= 19; ++n) {
        const double top = 6.35 * (n - 1) + 1.32;
        // The model label starts right after the row's colon at 8 pt. The price label is
        // right-anchored at 171.98, so it ends 176.21 − 171.98 = 4.23 mm before the "$" edge.
        detail(QStringLiteral("Label%1").arg(n), Anchor::Left, 46.57, top, 8, false);
        detail(QStringLiteral("Label%1_").arg(n), Anchor::Right, 171.98, top, 9, false);
    }
    detail(QStringLiteral("LabelToplam"), Anchor::Right, 176.21, 124.09, 9, true);
    detail(QStringLiteral("LabelToplam2"), Anchor::Right, 176.21, 130.44, 9, true);
    detail(QStringLiteral("LabelToplam3"), Anchor::Right, 176.21, 138.91, 9, true);
    return labels;
}

// A distinct text for each variable label, of differing lengths and with Turkish letters.
QString sampleText(const QString& name) {
    // Fixed texts for the company labels and totals. Row labels fall through to the pattern below.
    static const std::map<QString, QString> company = {
        {QStringLiteral("LabelF"), QStringLiteral("Çağrı Bilgisayar Ltd. Şti.")},
        {QStringLiteral("LabelF1"), QStringLiteral("Çağrı Bilişim")},
        {QStringLiteral("LabelF2"), QStringLiteral("Atatürk Cad. No: 12 İzmir")},
        {QStringLiteral("LabelF3"), QStringLiteral("0232 444 55 66")},
        {QStringLiteral("LabelF4"), QStringLiteral("Konak V.D.")},
        {QStringLiteral("LabelF5"), QStringLiteral("1234567890")},
        {QStringLiteral("LabelYetkili"), QStringLiteral("Gülşen Öztürk")},
        {QStringLiteral("LabelToplam"), QStringLiteral("1.234,56 $")},
        {QStringLiteral("LabelToplam2"), QStringLiteral("1.456,78 $")},
        {QStringLiteral("LabelToplam3"), QStringLiteral("2.038.492 YTL")},
    };
    if (const auto it = company.find(name); it != company.end()) return it->second;
    // Capture 1 is the row number and capture 2 the optional underscore that marks a price label,
    // so "Label7_" gives row 7, price.
    static const QRegularExpression row(QStringLiteral("^Label(\\d+)(_?)$"));
    const auto match = row.match(name);
    const int n = match.captured(1).toInt();
    // Model texts contain a space, so on the page they are two words and are found through
    // occurrences.
    if (match.captured(2).isEmpty()) return QStringLiteral("Parça%1 ğüşıöç").arg(n);
    // Worked example: row 1 gives "7,50", row 4 gives "112,50" and row 19 gives 19 × 19 × 7 =
    // "2527,50".
    return QStringLiteral("%1,50").arg(n * n * 7); // one to four digits
}

// The one box, among the text's occurrences, that lies nearest the place the layout gives it;
// reports where it differs from the layout by more than the tolerance.
void expectPlaced(const std::vector<Word>& words, const Placed& placed) {
    SCOPED_TRACE(placed.what.toStdString() + " \"" + placed.text.toStdString() + "\"");
    const TextMetrics metrics = measure(placed);
    double left = placed.x;
    // Turns the anchor into a left edge. With a right anchor at 171.98 mm into the band, the left
    // edge is 181.98 mm minus the measured width.
    if (placed.anchor == Anchor::Right)
        left = placed.x - metrics.width;
    else if (placed.anchor == Anchor::Centre)
        left = placed.x - metrics.width / 2;
    const QPointF expected(left, placed.top);

    const std::vector<QRectF> found = occurrences(words, placed.text);
    ASSERT_FALSE(found.empty()) << "text not on the page";
    // Short texts such as ":" and "$" occur on every row, so the candidate whose top-left corner
    // lies nearest the expected corner is taken.
    const QRectF box = *std::min_element(found.begin(), found.end(), [&](const QRectF& a, const QRectF& b) {
        return QLineF(a.topLeft(), expected).length() < QLineF(b.topLeft(), expected).length();
    });
    // Both edges: the anchor holds and the text is as wide as it is in the named font and size.
    EXPECT_NEAR(box.left(), left, kTolerance);
    EXPECT_NEAR(box.right(), left + metrics.width, kTolerance);
    // pdftotext puts a word's top at the baseline less the font's ascent, so the box top is the
    // top of the ascent box, which the label's top is; the height is the font's ascent + descent.
    EXPECT_NEAR(box.top(), placed.top, kTolerance);
    EXPECT_NEAR(box.height(), metrics.ascent + metrics.descent, kTolerance);
}

// One PDF with sample texts is rendered per suite and shared read-only by most tests. Tests that
// need other texts build their own TFrmPrint.
class ReportPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = std::make_unique<QTemporaryDir>();
        form = std::make_unique<TFrmPrint>();
        // Each variable label is found by name and given its sample text through the generic
        // "text" property before rendering.
        for (const Placed& label : variableLabels())
            form->findChild<QObject*>(label.what)->setProperty("text", sampleText(label.what));
        pdf = dir->filePath(QStringLiteral("teklif.pdf"));
        // If rendering fails, the assertion leaves SetUpTestSuite before the words are read, so
        // the shared word list stays empty.
        ASSERT_TRUE(form->renderToPdf(pdf));
        words = readWords(pdf);
    }
    // Releases the shared state in order when the suite ends, instead of leaving it to static
    // destruction at program exit.
    static void TearDownTestSuite() {
        words.clear();
        form.reset();
        dir.reset();
    }

    static std::vector<Placed> withSampleTexts() {
        // Pairs each label's place with the text SetUpTestSuite gave it, which is what the shared
        // page shows.
        std::vector<Placed> labels = variableLabels();
        for (Placed& label : labels)
            label.text = sampleText(label.what);
        return labels;
    }

    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline std::unique_ptr<TFrmPrint> form;
    static inline QString pdf;
    static inline std::vector<Word> words;
};

TEST_F(ReportPage, FormCarriesTheReportBandsAndTheFortyEightLabels) {
    EXPECT_EQ(form->objectName(), QStringLiteral("FrmPrint"));
    EXPECT_EQ(form->QuickRep1()->objectName(), QStringLiteral("QuickRep1"));
    // The named accessors must return the same objects that a lookup by name finds.
    EXPECT_EQ(form->findChild<QObject*>(QStringLiteral("QRBand1")), form->QRBand1());
    EXPECT_EQ(form->findChild<QObject*>(QStringLiteral("QRBand2")), form->QRBand2());
    const std::vector<Placed> labels = variableLabels();
    // 7 title labels + 19 rows × 2 + 3 totals = 48.
    ASSERT_EQ(labels.size(), 48u);
    for (const Placed& label : labels) {
        QObject* object = form->findChild<QObject*>(label.what);
        ASSERT_NE(object, nullptr) << label.what.toStdString();
        EXPECT_EQ(object->property("text").toString(), sampleText(label.what)) << label.what.toStdString();
    }
    EXPECT_EQ(form->LabelF()->objectName(), QStringLiteral("LabelF"));
    EXPECT_EQ(form->LabelFN(5)->objectName(), QStringLiteral("LabelF5"));
    EXPECT_EQ(form->LabelYetkili()->objectName(), QStringLiteral("LabelYetkili"));
    EXPECT_EQ(form->LabelN(19)->objectName(), QStringLiteral("Label19"));
    EXPECT_EQ(form->LabelN_(7)->objectName(), QStringLiteral("Label7_"));
    EXPECT_EQ(form->LabelToplam3()->objectName(), QStringLiteral("LabelToplam3"));
}

TEST_F(ReportPage, IsOneA4PortraitPage) {
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    // Exactly one page is required.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    const auto size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    // A4 is about 595.28 × 841.89 pt, which converts to 210 × 297 mm within the half-millimetre
    // tolerance.
    EXPECT_NEAR(size.captured(1).toDouble() * kMmPerPt, 210, 0.5);
    EXPECT_NEAR(size.captured(2).toDouble() * kMmPerPt, 297, 0.5);
}

TEST_F(ReportPage, EveryFixedTextStandsWhereTheLayoutPutsIt) {
    for (const Placed& text : fixedTexts())
        expectPlaced(words, text);
}

TEST_F(ReportPage, EveryVariableLabelStandsWhereTheLayoutPutsIt) {
    for (const Placed& label : withSampleTexts())
        expectPlaced(words, label);
}

// A placeholder is taken to equal its object name, so no word sequence on the page may spell any
// label's name.
TEST_F(ReportPage, PlaceholderTextsNeverReachThePaper) {
    for (const Placed& label : variableLabels())
        EXPECT_TRUE(occurrences(words, label.what).empty()) << label.what.toStdString();
}

TEST_F(ReportPage, RectanglesAreRuledAndTheHeaderBarIsBlack) {
    // Rasterises at 150 dpi in grey. With "-singlefile" the image is written as the given root
    // plus ".pgm", which is the file read below.
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
             QStringLiteral("-singlefile"), pdf, dir->filePath(QStringLiteral("teklif"))});
    const QImage page(dir->filePath(QStringLiteral("teklif.pgm")));
    ASSERT_FALSE(page.isNull());
    // 150 / 25.4 ≈ 5.906 pixels per millimetre. The name frame's top at 33.28 mm falls in pixel
    // row 196.
    const double pixelsPerMm = 150 / 25.4;
    // Darkest and lightest grey around a point, one pixel either way, so a thin line need not fall
    // exactly on a pixel.
    const auto greys = [&](double x, double y) {
        // Truncates to a pixel and scans the 3 × 3 square around it. Positions within a pixel
        // either side still see the darkest and lightest grey nearby.
        const int px = int(x * pixelsPerMm), py = int(y * pixelsPerMm);
        int darkest = 255, lightest = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int grey = qGray(page.pixel(px + dx, py + dy));
                darkest = std::min(darkest, grey);
                lightest = std::max(lightest, grey);
            }
        return std::pair{darkest, lightest};
    };
    struct Probe {
        std::string what;
        double x;
        double y;
        enum { Line, Black, White } expect;
    };
    // The frames run from 20.58 mm to 190.18 mm across. The clear x at 24 mm lies inside them,
    // away from both edges and before any text.
    const double left = kBandLeft + 10.58, right = kBandLeft + 180.18, clear = kBandLeft + 14;
    std::vector<Probe> probes = {
        {"name frame top", 60, kTitleTop + 23.28, Probe::Line},
        {"name frame bottom", 60, kTitleTop + 32.01, Probe::Line},
        {"name frame left", left, kTitleTop + 27.6, Probe::Line},
        {"name frame right", right, kTitleTop + 27.6, Probe::Line},
        {"inside the name frame", clear, kTitleTop + 27.6, Probe::White},
        {"header bar", kBandLeft + 100, kTitleTop + 73.95, Probe::Black},
        {"header bar, right end", kBandLeft + 179.5, kTitleTop + 73.95, Probe::Black},
        {"above the header bar", kBandLeft + 100, kTitleTop + 70.6, Probe::White},
        {"left of the header bar", left - 0.8, kTitleTop + 73.95, Probe::White},
        {"first rule, top", kBandLeft + 100, kDetailTop + 148.17, Probe::Line},
        {"second rule, bottom", kBandLeft + 100, kDetailTop + 150.28, Probe::Line},
        {"between the rules", kBandLeft + 100, kDetailTop + 149.22, Probe::White},
        {"below the rules", kBandLeft + 100, kDetailTop + 152, Probe::White},
        {"bottom of the table", clear, kDetailTop + 120.91, Probe::Line},
    };
    // Row frames start at the detail band's top and are 6.35 mm apart. Row 1's top edge is at
    // 86.99 mm, pixel row 513.
    for (int row = 0; row < 19; ++row) {
        const double top = kDetailTop + 6.35 * row;
        const std::string name = "row " + std::to_string(row + 1);
        probes.push_back({name + " top edge", clear, top, Probe::Line});
        probes.push_back({name + " inside", clear, top + 3.2, Probe::White});
        probes.push_back({name + " left edge", left, top + 3.2, Probe::Line});
        probes.push_back({name + " right edge", right, top + 3.2, Probe::Line});
        // 0.8 mm is about 4.7 pixels, beyond the 3 × 3 neighbourhood of the right edge, so only
        // the outside of the frame is sampled.
        probes.push_back({name + " outside", right + 0.8, top + 3.2, Probe::White});
    }
    for (const Probe& probe : probes) {
        const auto [darkest, lightest] = greys(probe.x, probe.y);
        switch (probe.expect) {
        case Probe::Line:
            // A line needs only one dark pixel in the neighbourhood. The bar needs all nine dark,
            // lightest below 32, and white needs all nine light, darkest above 224.
            EXPECT_LT(darkest, 128) << probe.what;
            break;
        case Probe::Black:
            EXPECT_LT(lightest, 32) << probe.what;
            break;
        case Probe::White:
            EXPECT_GT(darkest, 224) << probe.what;
            break;
        }
    }
}

// A separate page keeps the shared PDF untouched. LabelF tests the centre anchor, Label5 the left
// anchor, and Label5_ and LabelToplam3 the right anchor.
TEST_F(ReportPage, AnchorsHoldWhateverTheLengthOfTheText) {
    // One label of each anchor with a text of another length than in the shared page.
    const std::map<QString, QString> texts = {
        {QStringLiteral("LabelF"), QStringLiteral("Çağrı Bilgisayar ve Yazılım Hizmetleri Ltd. Şti.")},
        {QStringLiteral("Label5"), QStringLiteral("Parça5 ğüşıöç ile uzun bir açıklama")},
        {QStringLiteral("Label5_"), QStringLiteral("12.345.678,50")},
        {QStringLiteral("LabelToplam3"), QStringLiteral("1 YTL")},
    };
    TFrmPrint other;
    std::vector<Placed> changed;
    for (Placed label : variableLabels()) {
        const auto text = texts.find(label.what);
        if (text == texts.end()) continue;
        label.text = text->second;
        // The text must differ in length from the shared page's, or an anchor could hold only
        // because the width is unchanged.
        ASSERT_NE(label.text.size(), sampleText(label.what).size());
        other.findChild<QObject*>(label.what)->setProperty("text", label.text);
        changed.push_back(label);
    }
    // All four names must be among the variable labels, or some would silently go unchecked.
    ASSERT_EQ(changed.size(), texts.size());
    const QString again = dir->filePath(QStringLiteral("ikinci-sayfa.pdf"));
    ASSERT_TRUE(other.renderToPdf(again));
    const std::vector<Word> againWords = readWords(again);
    for (const Placed& label : changed)
        expectPlaced(againWords, label);
}

// Texts too long for their places end in "…" where the place ends: a model text before its
// price, the company name and details inside their frame.
TEST_F(ReportPage, LongTextsAreCutAtTheEdgeOfTheirPlace) {
    TFrmPrint page;
    // The phrase is 23 characters, so 14 copies give 322, cut to 300. The company phrase is 25
    // characters, so 8 copies give exactly 200.
    const QString model = QStringLiteral("Çok uzun bir model adı ").repeated(14).left(300);
    const QString company = QStringLiteral("Uzun Firma Adı Ltd. Şti. ").repeated(8).left(200);
    ASSERT_EQ(model.size(), 300);
    page.LabelN(1)->setText(model);
    // Three price cases bound the model text: a short price, an empty price and one wider than the
    // price column.
    page.LabelN_(1)->setText(QStringLiteral("999"));
    page.LabelN(2)->setText(model);
    page.LabelN_(2)->setText(QString());
    page.LabelN(3)->setText(model);
    page.LabelN_(3)->setText(QStringLiteral("123.456.789.012"));
    page.LabelF()->setText(company);
    page.LabelFN(1)->setText(company);
    const QString file = dir->filePath(QStringLiteral("uzun.pdf"));
    ASSERT_TRUE(page.renderToPdf(file));
    const std::vector<Word> all = readWords(file);

    // The name frame spans 169.60 mm from 20.58 mm, ending at 190.18 mm.
    const double frameLeft = kBandLeft + 10.58;
    const double frameRight = kBandLeft + 10.58 + 169.60;
    const double modelLeft = kBandLeft + 46.57;
    // Keeps the words whose vertical centre lies strictly inside the band and whose left edge is
    // no more than 0.3 mm before fromX, then sorts them left to right.
    const auto wordsIn = [&](double top, double height, double fromX) {
        std::vector<Word> found;
        for (const Word& w : all)
            if (w.box.center().y() > top && w.box.center().y() < top + height && w.box.left() > fromX - 0.3)
                found.push_back(w);
        std::sort(found.begin(), found.end(),
                  [](const Word& a, const Word& b) { return a.box.left() < b.box.left(); });
        return found;
    };

    struct Row {
        double top;
        double limit; // where the model text must have ended
    };
    // A missing price records a failure and returns an empty rectangle, so only the limits below
    // suffer and the test goes on.
    const auto priceIn = [&](double top, const QString& text) {
        const std::vector<Word> line = wordsIn(top, 4.5, modelLeft);
        const auto price =
            std::find_if(line.begin(), line.end(), [&](const Word& w) { return w.text == text; });
        EXPECT_NE(price, line.end()) << text.toStdString();
        if (price == line.end()) return QRectF();
        EXPECT_NEAR(price->box.right(), kBandLeft + 171.98, kTolerance) << "the price keeps its anchor";
        return price->box;
    };
    const QRectF price = priceIn(kDetailTop + 1.32, QStringLiteral("999"));
    const QRectF widePrice = priceIn(kDetailTop + 2 * 6.35 + 1.32, QStringLiteral("123.456.789.012"));
    // The price column begins with its heading; a wide price pushes the limit further left.
    const double priceColumn = kBandLeft + 165.10;
    for (const Row& row : {Row{kDetailTop + 1.32, std::min(price.left(), priceColumn)},
                           Row{kDetailTop + 6.35 + 1.32, priceColumn},
                           Row{kDetailTop + 2 * 6.35 + 1.32, std::min(widePrice.left(), priceColumn)}}) {
        std::vector<Word> text;
        for (const Word& w : wordsIn(row.top, 4.5, modelLeft))
            if (w.box.left() < row.limit) text.push_back(w);
        ASSERT_FALSE(text.empty());
        // U+2026 is the horizontal ellipsis, which a cut text must end with.
        EXPECT_TRUE(text.back().text.endsWith(QChar(0x2026))) << text.back().text.toStdString();
        EXPECT_LT(text.back().box.right(), row.limit - 0.5);
        EXPECT_GT(text.back().box.right(), row.limit - 15) << "the place is used, not cut short";
    }

    // Covers the framed name's band, 24.61 mm to 30.70 mm into the title band, with no left bound.
    // Every word of the cut name must lie inside the frame.
    for (const Word& w : wordsIn(kTitleTop + 24.61, 6.09, 0)) {
        EXPECT_GT(w.box.left(), frameLeft);
        EXPECT_LT(w.box.right(), frameRight);
    }
    // LabelF1's line from its left edge on. The last word ends the cut text and stays inside the
    // frame.
    const std::vector<Word> details = wordsIn(kTitleTop + 33.60, 4.5, kBandLeft + 46.83);
    ASSERT_FALSE(details.empty());
    EXPECT_TRUE(details.back().text.endsWith(QChar(0x2026)));
    EXPECT_LT(details.back().box.right(), frameRight);
}

TEST_F(ReportPage, ASecondRequestWhilePrintingIsRefusedAndTheFirstPageKeepsItsTexts) {
    TFrmPrint page;
    page.LabelFN(1)->setText(QStringLiteral("Eski Firma"));
    const QString first = dir->filePath(QStringLiteral("ilk.pdf"));
    const QString second = dir->filePath(QStringLiteral("ikinci.pdf"));
    std::optional<bool> nested;
    bool busyMeanwhile = false;
    // The handler runs once printing has begun. It checks the busy flag, changes a label and tries
    // a second render.
    QObject::connect(page.QuickRep1(), &Report::printingStarted, [&] {
        if (nested.has_value()) return; // a second page would start this again
        busyMeanwhile = page.isPrinting();
        page.LabelFN(1)->setText(QStringLiteral("Yeni Firma"));
        nested = page.renderToPdf(second);
    });
    ASSERT_TRUE(page.renderToPdf(first));
    EXPECT_TRUE(busyMeanwhile);
    ASSERT_TRUE(nested.has_value());
    EXPECT_FALSE(*nested);
    // A refused render leaves no file behind.
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_FALSE(page.isPrinting());
    const std::vector<Word> firstWords = readWords(first);
    // The first page carries the text set before printing exactly once, and the text changed
    // during printing does not appear.
    EXPECT_EQ(occurrences(firstWords, QStringLiteral("Eski Firma")).size(), 1u);
    EXPECT_TRUE(occurrences(firstWords, QStringLiteral("Yeni Firma")).empty());
}

TEST_F(ReportPage, WithoutADefaultPrinterNothingIsPrinted) {
    // Runs only where no default printer is found, so the call below can never send a page to a
    // real device.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer; printing on it would put a real page out";
    TFrmPrint page;
    EXPECT_FALSE(page.printPage());
    // A refused print must not leave the page marked as printing.
    EXPECT_FALSE(page.isPrinting());
}

} // namespace
