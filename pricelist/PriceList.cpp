/*
 * Turns a distributor's price list file into checked model entries in two stages. readTable checks
 * the size and reads the bytes, and readTableBytes picks CSV, .xlsx or .ods by the bytes'
 * signature, turning reader Errors into a FileError that names the file. mapPriceList then finds
 * the header row and the model, price and category columns (findColumns), decides the list's
 * decimal mark and skips title rows. It converts each price and refuses empty models, bad prices,
 * unknown categories and duplicates. readPriceList chains both stages and records the file as the
 * first of the user-facing choices.
 */
#include "pricelist/PriceList.h"

#include "pricelist/CategoryText.h"
#include "pricelist/Spreadsheet.h"
#include "text/Collation.h"
#include "text/Errors.h"
#include "text/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <optional>

namespace teklifo::pricelist {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Sizes in messages use Turkish formatting with one decimal, in the traditional 1024-based units.
QString sizeText(qint64 bytes) {
    return QLocale(QLocale::Turkish, QLocale::Turkey)
        .formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// A picture or a program rather than text: control characters are rare in text (a stray NUL in a
// model is named by its line later), common in anything else.
bool looksBinary(const QByteArray& bytes) {
    // UTF-16 text starts with a byte-order mark and holds many NUL bytes for plain Latin text, so
    // it is let through before any counting.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) return false;
    // Only the first 4096 bytes are sampled.
    const qsizetype head = std::min<qsizetype>(bytes.size(), 4096);
    qsizetype controls = 0;
    for (qsizetype i = 0; i < head; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') ++controls;
    }
    // Binary when more than one sampled byte in ten is a control: with 4096 sampled, 410 controls
    // (4100 > 4096) make it binary and 409 do not. Empty input has head 0 and counts as text.
    return controls * 10 > head;
}

bool isZip(const QByteArray& bytes) {
    // Both signatures a zip archive can begin with, the second being the one an empty archive
    // starts with.
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

} // namespace

Table readTableBytes(const QByteArray& bytes, const QString& name, const ReadOptions& options) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    try {
        // These leading bytes are refused as the old .xls format, as the message says, before the
        // zip test can claim them.
        if (bytes.startsWith("\xD0\xCF\x11\xE0"))
            throw Error(
                QStringLiteral("eski Excel biçimi (.xls) okunmaz; dosyayı Excel ya da LibreOffice ile "
                               ".xlsx olarak kaydedin"));
        // Every zip archive is taken as a spreadsheet: .ods when the OpenDocument spreadsheet
        // media type appears in the bytes or the name ends in .ods, .xlsx otherwise, so a renamed
        // file is still read by its contents.
        if (isZip(bytes)) {
            if (bytes.contains("application/vnd.oasis.opendocument.spreadsheet") || suffix == u"ods")
                return readOds(bytes, options.sheet, options.limits);
            return readXlsx(bytes, options.sheet, options.limits);
        }
        // A spreadsheet name on bytes that are not a zip means a damaged file, not a CSV to try.
        if (suffix == u"xlsx" || suffix == u"ods" || suffix == u"xlsm")
            throw Error(
                QStringLiteral("dosya bozuk: geçerli bir zip arşivi değil (.%1 dosyası bir zip arşividir)")
                    .arg(suffix));
        // From here the input is read as CSV, which has no sheets, so a sheet option is an error
        // rather than being ignored.
        if (!options.sheet.isEmpty())
            throw Error(QStringLiteral("--sayfa yalnız .xlsx ve .ods dosyaları içindir"));
        if (looksBinary(bytes))
            throw Error(QStringLiteral("dosya bir metin (CSV) dosyası değil, bir hesap tablosu da değil"));
        return readCsv(bytes, options.encoding, options.limits);
    } catch (const FileError&) {
        throw;
    } catch (const Error& e) {
        throw FileError(QStringLiteral("'%1' okunamadı: %2").arg(shown(name), e.message()));
    }
}

Table readTable(const QString& path, const ReadOptions& options) {
    const QFileInfo info(path);
    // isFile is false both for a missing path and for a directory; both are reported as not found.
    if (!info.isFile()) throw FileError(QStringLiteral("Dosya bulunamadı: %1").arg(shown(path)));
    // The size on disk is checked before opening, so an oversized file is not read at all.
    if (info.size() > options.limits.fileBytes)
        throw FileError(
            QStringLiteral("'%1' okunmadı: dosya çok büyük (%2); bir fiyat listesi en çok %3 olabilir")
                .arg(shown(path), sizeText(info.size()), sizeText(options.limits.fileBytes)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("'%1' okunamadı: %2").arg(shown(path), file.errorString()));
    // One byte past the limit is read so that a file which grew after the size check is still
    // caught without reading all of it.
    const QByteArray bytes = file.read(options.limits.fileBytes + 1);
    if (bytes.size() > options.limits.fileBytes)
        throw FileError(QStringLiteral("'%1' okunmadı: dosya çok büyük").arg(shown(path)));
    return readTableBytes(bytes, path, options);
}

namespace {

// Roles index the arrays below and Mapping's arrays; RoleCount is their length.
enum Role { Parca, Fiyat, Kategori, RoleCount };

// Header names by role, best first; compared as plainText.
const std::array<QStringList, RoleCount>& headerNames() {
    // A cell's index in its role's list is its rank, lower winning: with both "fiyat" and "bayi
    // fiyati" in a row, "bayi fiyati" (rank 0) is chosen.
    static const std::array<QStringList, RoleCount> names = {
        QStringList{"urun adi", "model", "model adi", "urun", "urun tanimi", "urun aciklamasi", "parca",
                    "parca adi", "stok adi", "malzeme adi", "malzeme", "tanim", "aciklama", "product",
                    "product name", "name", "item", "description"},
        QStringList{"bayi fiyati",  "bayi",      "fiyat",        "fiyati",     "birim fiyat", "birim fiyati",
                    "liste fiyati", "fiyat usd", "fiyat (usd)",  "usd fiyat",  "usd fiyati",  "usd",
                    "dolar",        "$",         "fiyat tl",     "fiyat (tl)", "tl fiyat",    "tl",
                    "dealer price", "price",     "satis fiyati", "satis"},
        QStringList{"kategori", "kategori adi", "urun grubu", "grup", "grubu", "category", "tur", "cins"},
    };
    return names;
}

// The word and the option name for each role, used in messages and indexed by Role.
const std::array<QString, RoleCount> RoleWords = {QStringLiteral("model"), QStringLiteral("fiyat"),
                                                  QStringLiteral("kategori")};
const std::array<QString, RoleCount> RoleOptions = {QStringLiteral("--parca"), QStringLiteral("--fiyat"),
                                                    QStringLiteral("--kategori")};

// A column named by letter ("B", "AA") or number ("2"), from 0; none for anything else.
std::optional<int> columnByPosition(const QString& text) {
    const QString t = text.trimmed();
    bool isNumber = false;
    const int number = t.toInt(&isNumber);
    // Numbers count from 1 and must lie in 1 to 16384: "2" gives 1, "0" gives none.
    if (isNumber) return number >= 1 && number <= 16384 ? std::optional(number - 1) : std::nullopt;
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]{1,3}$"));
    // One to three letters only, so "B2" or "model" are not positions.
    if (!letters.match(t).hasMatch()) return std::nullopt;
    int column = 0;
    // Letters read as base 26 with A as 1: "B" gives 2 - 1 = 1, "AA" gives 26 + 1 - 1 = 26.
    for (const QChar c : t.toUpper())
        column = column * 26 + (c.unicode() - u'A' + 1);
    return column - 1;
}

struct Mapping {
    int header = -1; // index of the header row in the table, -1 when none
    // Column per role, from 0; -1 when not found or not looked for.
    std::array<int, RoleCount> column = {-1, -1, -1};
    // The header row's cell at each chosen column, shown in choices and messages; empty when the
    // header row has no cell there.
    std::array<QString, RoleCount> headerText;
    // Each entry is already worded as "\"text\" (letter)" for the choices sentence.
    QStringList otherPrices; // further price columns the header offered
};

// The header row among the first rows: the one naming a model and a price column (and a category
// column when the list has several categories), or naming the columns asked for by text.
Mapping findColumns(const Table& table, const MapOptions& options) {
    const std::array<QString, RoleCount> given = {options.columns.parca, options.columns.fiyat,
                                                  options.columns.kategori};
    // Model and price are always needed; category only when the list has no list-wide category
    // (position 0). A role that is not needed but is given is still looked for.
    std::array<bool, RoleCount> needed = {true, true, options.position == 0};
    // Only the first 60 rows are searched for a header.
    const qsizetype scan = std::min<qsizetype>(table.rows.size(), 60);
    // The role missing from the row that came closest to a header, for the message.
    int closestFound = -1;
    int closestMissing = -1;
    for (qsizetype r = 0; r < scan; ++r) {
        const Row& row = table.rows[r];
        Mapping m;
        m.header = int(r);
        bool complete = true;
        bool anyByName = false;
        int found = 0;
        int missing = -1;
        for (int role = 0; role < RoleCount; ++role) {
            if (!needed[role] && given[role].isEmpty()) continue;
            int best = -1;
            qsizetype bestRank = 0;
            for (int c = 0; c < row.cells.size(); ++c) {
                // Numeric cells can't be headers.
                if (row.cells[c].isNumber) continue;
                const QString cellText = plainText(row.cells[c].text);
                if (cellText.isEmpty()) continue;
                qsizetype rank = -1;
                // A given text must match exactly after plainText and ranks 0; otherwise the rank
                // is the cell's place in the role's name list, -1 when it is absent.
                if (!given[role].isEmpty()) {
                    if (cellText == plainText(given[role])) rank = 0;
                } else {
                    rank = headerNames()[role].indexOf(cellText);
                }
                // The model role is resolved first and the other roles skip its column, so the
                // model's column can't also serve as price or category.
                if (rank < 0 || (role != Parca && c == m.column[Parca])) continue;
                // Each price-named cell beyond the first is noted, and the one recorded is the one
                // not kept: with "fiyat" (rank 2) in B and "bayi fiyati" (rank 0) in D, B goes
                // into otherPrices and D stays best.
                if (best >= 0 && role == Fiyat)
                    m.otherPrices << QStringLiteral("\"%1\" (%2)")
                                         .arg(row.cells[rank < bestRank ? best : c].text.simplified(),
                                              columnLetter(rank < bestRank ? best : c));
                if (best < 0 || rank < bestRank) {
                    best = c;
                    bestRank = rank;
                }
            }
            // A given letter or number counts only when no cell matched by name, and a column
            // found that way doesn't by itself make the row a header.
            if (best < 0 && !given[role].isEmpty() && columnByPosition(given[role]))
                best = *columnByPosition(given[role]);
            else if (best >= 0)
                anyByName = true;
            // missing keeps the first role this row lacks, for the closest-row message.
            if (best < 0 && complete) missing = role;
            if (best < 0)
                complete = false;
            else
                ++found;
            m.column[role] = best;
            if (best >= 0 && best < row.cells.size()) m.headerText[role] = row.cells[best].text.simplified();
        }
        // A row is the header once every wanted role has a column and at least one came by name;
        // otherwise the search goes on, and all-positional choices fall to the code after the
        // loop.
        if (complete && anyByName) return m;
        // The closest row is the one with the most roles found among rows that lack one; on a tie
        // the earlier row is kept.
        if (found > closestFound && missing >= 0) {
            closestFound = found;
            closestMissing = missing;
        }
    }
    // Every column given by letter or number: no header is needed; rows above the first price are titles.
    Mapping m;
    // With closestMissing 2 the roles come as 2, 1, 0, the lacking role and role 0 swapping
    // places; with no closest row they come as 0, 1, 2.
    for (int next = 0; next < RoleCount; ++next) {
        // The role the closest row lacked is reported first.
        const int role = next == 0 && closestMissing >= 0 ? closestMissing
                         : next == closestMissing         ? 0
                                                          : next;
        if (!needed[role] && given[role].isEmpty()) continue;
        const std::optional<int> column =
            given[role].isEmpty() ? std::nullopt : columnByPosition(given[role]);
        // The first role without a position ends the mapping with an error: either a given text
        // found in no row or a needed role that was never given.
        if (!column) {
            if (!given[role].isEmpty())
                throw Error(
                    QStringLiteral("'%1' sütunu bulunamadı (%2): listenin ilk satırlarında bu adda bir "
                                   "başlık yok; sütunu harfiyle (B) ya da numarasıyla (2) de verebilirsiniz")
                        .arg(given[role], RoleOptions[role]));
            const QString example = role == Parca   ? QStringLiteral("Ürün Adı")
                                    : role == Fiyat ? QStringLiteral("Fiyat")
                                                    : QStringLiteral("Kategori");
            // byClicking changes only the advice, from naming an option to clicking a header.
            if (options.byClicking)
                throw Error(QStringLiteral("listede %1 sütununun başlığı bulunamadı (örneğin \"%2\"); %1 "
                                           "sütununu, ilk satırlarda başlığına tıklayarak seçin")
                                .arg(RoleWords[role], example));
            throw Error(
                QStringLiteral("listede %1 sütununun başlığı bulunamadı (örneğin \"%2\"); sütunu %3 ile "
                               "başlığıyla, harfiyle (B) ya da numarasıyla (2) verin")
                    .arg(RoleWords[role], example, RoleOptions[role]));
        }
        m.column[role] = *column;
    }
    // header stays -1 here, which makes mapPriceList skip title rows above the first price.
    return m;
}

// Location for messages: the row's own line in the file, the column letter, and the header text in
// parentheses when known.
QString where(const Row& row, int column, const QString& header) {
    const QString name = header.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(header);
    return QStringLiteral("%1. satır, %2 sütunu%3").arg(row.line).arg(columnLetter(column), name);
}

double roundedToCents(double value) {
    // Halves round away from zero, as std::round does: 19.996 becomes 1999.6, then 2000, then
    // 20.00.
    return std::round(value * 100.0) / 100.0;
}

} // namespace

PriceList mapPriceList(const Table& table, const MapOptions& options) {
    // findColumns throws when it can't place the model or the price, so both columns are set from
    // here on.
    const Mapping m = findColumns(table, options);
    PriceList list;
    // Gives "\"header\" (B)" when the header text is known, "B sütunu" otherwise.
    const auto columnText = [&](int role) {
        return m.headerText[role].isEmpty()
                   ? QStringLiteral("%1 sütunu").arg(columnLetter(m.column[role]))
                   : QStringLiteral("\"%1\" (%2)").arg(m.headerText[role], columnLetter(m.column[role]));
    };
    list.parcaColumn = m.column[Parca];
    list.fiyatColumn = m.column[Fiyat];
    // -1 when a list-wide category is given, even if a category column was asked for, so no view
    // marks it.
    list.kategoriColumn = options.position == 0 ? m.column[Kategori] : -1;
    // When a header row was found, its line is the first choice sentence.
    if (m.header >= 0) {
        list.headerLine = table.rows[m.header].line;
        list.choices << QStringLiteral("Başlık %1. satırda").arg(list.headerLine);
    }
    QString columns = QStringLiteral("Model: %1, fiyat: %2").arg(columnText(Parca), columnText(Fiyat));
    if (options.position == 0) columns += QStringLiteral(", kategori: %1").arg(columnText(Kategori));
    list.choices << columns;
    // Other price-named columns are listed so the user can see a different one could have been
    // chosen, with advice that depends on byClicking.
    if (!m.otherPrices.isEmpty())
        list.choices << QStringLiteral("Başka fiyat sütunu da var: %1 (başkasını seçmek için %2)")
                            .arg(m.otherPrices.join(QStringLiteral(", ")),
                                 options.byClicking ? QStringLiteral("başlığına tıklayın")
                                                    : QStringLiteral("--fiyat"));

    // Rows above the first with a price are titles when no header row says where the list begins.
    qsizetype first = m.header + 1;
    // row.cell may give null; each use checks before reading.
    const auto priceCell = [&](const Row& row) { return row.cell(m.column[Fiyat]); };
    QStringList priceTexts;
    // The decimal mark is judged from every text price from first on; numeric cells have no mark
    // to show, and with no header the title rows are in the sample too.
    for (qsizetype r = first; r < table.rows.size(); ++r)
        if (const Cell* c = priceCell(table.rows[r]); c && !c->isNumber && !c->isEmpty())
            priceTexts << c->text;
    const DecimalMark mark = decimalMarkOf(priceTexts);
    // Without a header, rows are skipped until a price cell is a number or parses with that mark;
    // if none does, first reaches the end and the list is refused as empty below.
    if (m.header < 0) {
        while (first < table.rows.size()) {
            const Cell* c = priceCell(table.rows[first]);
            double ignored = 0;
            QString why;
            if (c && (c->isNumber || priceFromText(c->text, mark, ignored, why))) break;
            ++first;
        }
    }
    // The mark is reported only when some price was text; the mixed wording comes from
    // decimalMarkOf seeing both marks.
    if (!priceTexts.isEmpty())
        list.choices << (mark == DecimalMark::Point
                             ? QStringLiteral("Fiyatlarda ondalık ayırıcı nokta (1,299.50)")
                         : mark == DecimalMark::Comma
                             ? QStringLiteral("Fiyatlarda ondalık ayırıcı virgül (1.299,50)")
                             : QStringLiteral(
                                   "Fiyatlarda ondalık ayırıcı karışık: her fiyat kendi yazılışıyla okunur"));

    QHash<QString, int> seen; // folded model of each category → line
    for (qsizetype r = first; r < table.rows.size(); ++r) {
        const Row& row = table.rows[r];
        const Cell* parcaCell = row.cell(m.column[Parca]);
        const Cell* fiyatCell = priceCell(row);
        const bool noParca = !parcaCell || parcaCell->isEmpty();
        const bool noFiyat = !fiyatCell || fiyatCell->isEmpty();
        // Blank rows are skipped silently.
        if (noParca && noFiyat) continue;
        // A model with no price is a group title, counted for the caller but not entered.
        if (noFiyat) {
            ++list.pricelessRows;
            continue;
        }
        // A price with no model can't be entered, so it is refused rather than dropped.
        if (noParca)
            throw Error(QStringLiteral("%1: model boş, fiyatı '%2'")
                            .arg(where(row, m.column[Parca], m.headerText[Parca]), fiyatCell->text));
        // simplified collapses inner runs of blanks, so "A  1" and "A 1" count as the same model
        // in the duplicate check.
        const QString parca = parcaCell->text.simplified();
        if (parca.contains(QChar(0)))
            throw Error(QStringLiteral("%1: model metninde NUL karakteri var")
                            .arg(where(row, m.column[Parca], m.headerText[Parca])));

        // A numeric cell's number is taken as it is, and only a negative one is refused; a text
        // goes through priceFromText with the list's mark, and its reason is quoted.
        double price = fiyatCell->number;
        if (!fiyatCell->isNumber) {
            QString why;
            if (!priceFromText(fiyatCell->text, mark, price, why))
                throw Error(QStringLiteral("%1: '%2' %3")
                                .arg(where(row, m.column[Fiyat], m.headerText[Fiyat]),
                                     fiyatCell->text.trimmed(), why));
        } else if (price < 0) {
            throw Error(QStringLiteral("%1: '%2' eksi bir fiyat olamaz")
                            .arg(where(row, m.column[Fiyat], m.headerText[Fiyat]), fiyatCell->text));
        }
        // rate turns a TL list into dollars, margin adds a percentage, and only a converted price
        // is rounded to cents: 3250 at rate 32.5 gives 100, and with margin 15 gives 115.00; with
        // neither, 12.345 stays as read.
        if (options.rate > 0) price /= options.rate;
        if (options.margin != 0) price *= 1.0 + options.margin / 100.0;
        if (options.rate > 0 || options.margin != 0) price = roundedToCents(price);
        // Every price, converted or not, must also pass isPlainNumber; the refusal quotes
        // plainNumberRule().
        if (!isPlainNumber(price))
            throw Error(QStringLiteral("%1: '%2' alınamaz, %3")
                            .arg(where(row, m.column[Fiyat], m.headerText[Fiyat]), fiyatCell->text,
                                 plainNumberRule()));

        int position = options.position;
        // With no list-wide category, each row's category text must be known to categoryFromText,
        // which answers 0 for an unknown one; a missing cell is passed as empty text.
        if (position == 0) {
            const Cell* kategoriCell = row.cell(m.column[Kategori]);
            const QString text = kategoriCell ? kategoriCell->text.trimmed() : QString();
            position = categoryFromText(text);
            if (position == 0)
                throw Error(QStringLiteral("%1: '%2' bilinmeyen bir kategori")
                                .arg(where(row, m.column[Kategori], m.headerText[Kategori]), text));
        }
        // The key is the category, a tab and the case-folded model, so one model may appear once
        // per category, while "ABC" and "abc" in one category are refused with both lines named.
        const QString key = QString::number(position) + u'\t' + foldCase(parca);
        const auto at = seen.constFind(key);
        if (at != seen.constEnd())
            throw Error(
                QStringLiteral("%1. ve %2. satırlar aynı modeli adlandırıyor: '%3'; hangisinin fiyatı "
                               "alınacağı belli değil")
                    .arg(*at)
                    .arg(row.line)
                    .arg(parca));
        // seen keeps the first line of each key for that message.
        seen.insert(key, row.line);
        list.entries.append({row.line, position, parca, price});
    }
    // A list with no priced model is an error, never an empty result.
    if (list.entries.isEmpty()) throw Error(QStringLiteral("listede fiyatı olan hiç model yok"));
    return list;
}

// Reading failures arrive as FileError and pass on; mapping Errors get the path in front, so
// either way the message names the file. The file's description is put first among the choices.
PriceList readPriceList(const QString& path, const ReadOptions& read, const MapOptions& map) {
    const Table table = readTable(path, read);
    try {
        PriceList list = mapPriceList(table, map);
        list.choices.prepend(QStringLiteral("Dosya: %1 (%2)").arg(shown(path), table.description));
        return list;
    } catch (const FileError&) {
        throw;
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1: %2").arg(shown(path), e.message()));
    }
}

} // namespace teklifo::pricelist
