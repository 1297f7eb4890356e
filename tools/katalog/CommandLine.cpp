/*
 * Runs the catalogue tool's commands from an argument list whose first entry is the command. run
 * handles help first. parse then checks every option in order with checkOptions before
 * QCommandLineParser gathers them into Arguments. runCommand resolves the server, refuses options
 * that do not belong to the command and hands over to that command's function. Usage mistakes are
 * thrown as UsageError and end with code 2 and a pointer to --help. Other Error or std::exception
 * failures end with code 1, success with 0.
 */
#include "tools/katalog/CommandLine.h"

#include "catalogue/Backup.h"
#include "catalogue/Categories.h"
#include "catalogue/PgEngine.h"
#include "text/Errors.h"
#include "tools/katalog/Guncelle.h"
#include "tools/katalog/JetImport.h"
#include "tools/katalog/Katalog.h"
#include "tools/katalog/Teklifler.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace teklifo::katalog {

namespace {

const QString DefaultDatabase = QStringLiteral("Data.mdb");
// The word for every category; categoryArgument compares it without regard to case and maps it to
// position 0.
const QString AllCategories = QStringLiteral("hepsi");

// Paths are printed with the platform's own separators, so messages match what the user typed.
QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Builds the help text and lays out the category list in lines of at most 76 characters, each line
// indented by two spaces.
QString usage() {
    QString categories = QStringLiteral("  ");
    qsizetype lineStart = 0;
    for (const PartCategory& c : Categories) {
        const QString item =
            QStringLiteral("%1 %2%3")
                .arg(c.position)
                .arg(tableOf(c.position))
                .arg(c.position == CategoryCount ? QStringLiteral(".") : QStringLiteral(","));
        // The current line's length plus the new item decides whether to wrap. If the line already
        // holds 70 characters, a 10-character item would make 80, so it starts a new line instead.
        if (categories.size() - lineStart + item.size() > 76) {
            categories += QStringLiteral("\n  ");
            // lineStart is placed before the two-space indent, so the indent counts toward the
            // next line's 76 characters.
            lineStart = categories.size() - 2;
        } else if (c.position > 1) {
            categories += u' ';
        }
        categories += item;
    }
    return QStringLiteral(
               "Kullanım: teklifo-katalog KOMUT [SEÇENEKLER]\n"
               "\n"
               "Teklifo'nun katalog veritabanını (Data.mdb) oluşturur, örnek modellerle doldurur,\n"
               "modelleri CSV dosyasından alır ve CSV dosyasına yazar, fiyatları dağıtıcıların\n"
               "fiyat listelerinden günceller.\n"
               "\n"
               "Komutlar:\n"
               "  init [DOSYA] [--uzerine-yaz]\n"
               "      Boş, parolalı bir katalog oluşturur: on dokuz kategori tablosu ve teklif\n"
               "      arşivinin tabloları. Var olan bir kataloğa yalnız eksik teklif arşivi\n"
               "      tablolarını ekler.\n"
               "  demo [DOSYA] [--adet N] [--uzerine-yaz]\n"
               "      Örnek modellerle dolu bir katalog oluşturur (her kategoride 20-40 model;\n"
               "      --adet N ile her kategoride tam N model).\n"
               "  import KATEGORI|hepsi CSV [DOSYA]\n"
               "      CSV dosyasındaki modelleri kataloğa ekler. Tek işlemdir: hatalı bir satır\n"
               "      olursa satır numarası bildirilir ve hiçbir model eklenmez.\n"
               "  guncelle KATEGORI|hepsi LISTE [DOSYA] [--dene] [--eksikleri-sil] [--kur KUR]\n"
               "           [--kar YÜZDE] [--parca SUTUN] [--fiyat SUTUN] [--kategori SUTUN]\n"
               "           [--sayfa AD] [--kodlama AD]\n"
               "      Kataloğun fiyatlarını bir dağıtıcının fiyat listesine göre günceller. LISTE\n"
               "      CSV (UTF-8 ya da Windows-1254; \";\", \",\" ya da sekmeyle ayrılmış), .xlsx\n"
               "      ya da .ods dosyasıdır. Başlık satırı adlarından bulunur (\"Ürün Adı\",\n"
               "      \"Model\", \"Fiyat\", \"Bayi Fiyatı\", \"USD\", hepsi için \"Kategori\"...).\n"
               "      Katalogda olan model (büyük/küçük harf ve fazla boşluklar fark etmez)\n"
               "      listenin fiyatını alır, olmayan eklenir; listede olmayan kalır (ya da\n"
               "      --eksikleri-sil ile silinir). Sayılar, en büyük değişiklikler ve %50'den\n"
               "      büyük değişiklikler yazılır. Tek işlemdir: hatalı bir satırda (satır,\n"
               "      sütun ve değer bildirilir) hiçbir şey değişmez.\n"
               "  export KATEGORI|hepsi CSV [DOSYA]\n"
               "      Kataloğun modellerini CSV dosyasına yazar.\n"
               "  import-mdb ESKI.mdb [DOSYA] [--tablo KAYNAK=KATEGORI]... [--parca SUTUN]\n"
               "             [--fiyat SUTUN] [--kodsayfasi AD]\n"
               "      Eski bir Access kataloğunun (Jet 3 ya da Jet 4 .mdb) modellerini kataloğa\n"
               "      ekler. --tablo verilmezse on dokuz kategori tablosu adlarıyla aranır (büyük/\n"
               "      küçük harf fark etmez), model metni PARCA, fiyat FIYAT sütunundan alınır.\n"
               "      Tek işlemdir: bir hata olursa hiçbir model eklenmez. Jet 4 dosyasının\n"
               "      veritabanı parolası sorulmaz, gerekmez: veriler parolasız okunur.\n"
               "  kopyala KAYNAK HEDEF [--sunucu BAĞLANTI | --sunucu-dosyasi DOSYA] [--uzerine-yaz]\n"
               "      Bütün kataloğu bir dosyadan sunucuya ya da sunucudan bir dosyaya kopyalar;\n"
               "      KAYNAK ya da HEDEF \"sunucu\" sözcüğüdür, öteki dosyadır. Hedefte tek\n"
               "      işlemdir; model tutan bir hedefin yerine ancak --uzerine-yaz ile yazılır.\n"
               "      Saklanmış teklifler de kopyalanır.\n"
               "  teklifler [DOSYA] [--yil YIL] [--ara METIN] [--csv CSV]\n"
               "      \"Sistemi Yazdır\" ile saklanan teklifleri en yenisi başta listeler: numara,\n"
               "      tarih, bilgisayar, KDV dahil toplam, TL / YTL toplamı ve seçilen modeller.\n"
               "      --yil yalnız o yılın tekliflerini, --ara model metninde METIN geçenleri\n"
               "      gösterir; --csv listeyi CSV dosyasına yazar. PDF kopyaları Teklifo'nun\n"
               "      klasöründeki Teklifler klasöründedir.\n"
               "  yedekle [YEDEK [DOSYA]] [--uzerine-yaz]\n"
               "      Kataloğun (ve teklif arşivinin) yedeğini alır; Teklifo çalışırken de tutarlıdır,\n"
               "      katalogla aynı anahtarla şifrelenir. YEDEK verilmezse kataloğun yanındaki\n"
               "      Yedekler klasörüne tarih ve saatle adlandırılarak yazılır.\n"
               "  geri-yukle YEDEK [DOSYA]\n"
               "      Yedeği kataloğa geri yükler. Katalog kullanılıyorsa reddedilir; önce kataloğun\n"
               "      o anki hali Yedekler klasörüne yedeklenir. Tek işlemdir.\n"
               "      İçe aktarma, --uzerine-yaz ve toplu silmeden önce ve her gün ilk açılışta\n"
               "      Yedekler klasörüne kendiliğinden yedek alınır; eskileri seyreltilir (her\n"
               "      türden son 10, bir yıl boyunca her aydan bir), kullanıcının kendi\n"
               "      yedeklerine dokunulmaz.\n"
               "\n"
               "Seçenekler:\n"
               "  --uzerine-yaz   var olan veritabanı dosyasının yerine yenisini yazar\n"
               "  --adet N        demo kataloğunda her kategorideki model sayısı (1-1000000)\n"
               "  --sunucu-dosyasi DOSYA\n"
               "                  dosya yerine, DOSYA'nın [Katalog] bölümündeki Sunucu= satırının\n"
               "                  bildirdiği PostgreSQL sunucusundaki katalog (Katalog.ssd gibi)\n"
               "  --sunucu BAĞLANTI\n"
               "                  dosya yerine bir PostgreSQL sunucusundaki katalog; BAĞLANTI bir libpq\n"
               "                  bağlantı dizesidir (\"host=dukkan dbname=teklifo user=satis\") ya da\n"
               "                  adresidir (postgresql://satis@dukkan/teklifo)\n"
               "  --tablo KAYNAK=KATEGORI\n"
               "                  eski dosyanın KAYNAK tablosu KATEGORI'ye alınır (birden çok kez\n"
               "                  verilebilir; yalnız verilen tablolar alınır)\n"
               "  --parca SUTUN   model metninin sütunu (import-mdb; PARCA yerine; guncelle:\n"
               "                  başlık metni, harf (B) ya da numara (2))\n"
               "  --fiyat SUTUN   fiyatın sütunu (import-mdb; FIYAT yerine; guncelle: parca gibi)\n"
               "  --kategori SUTUN\n"
               "                  guncelle hepsi için kategorinin sütunu\n"
               "  --dene          guncelle: hiçbir şey yazmaz, nelerin değişeceğini gösterir\n"
               "  --eksikleri-sil guncelle: kategoride olup listede olmayan modelleri siler\n"
               "  --kur KUR       guncelle: liste TL'dir, fiyatlar 1 $ = KUR TL ile dolara çevrilir\n"
               "  --kar YÜZDE     guncelle: fiyatlara yüzde YÜZDE kâr eklenir (alış fiyatı listesi);\n"
               "                  --kur ya da --kar ile fiyatlar kuruşa yuvarlanır\n"
               "  --sayfa AD      guncelle, import: .xlsx ya da .ods dosyasının okunacak sayfası\n"
               "                  (verilmezse ilk sayfa)\n"
               "  --kodlama AD    guncelle, import: CSV dosyasının kodlaması, utf-8 ya da\n"
               "                  windows-1254 (verilmezse dosyanın baytlarından anlaşılır)\n"
               "  --kodsayfasi AD Jet 3 dosyasındaki metinlerin kod sayfası (varsayılan\n"
               "                  windows-1254; örneğin windows-1252, ISO-8859-9, cp857)\n"
               "  --help, -h      bu yardımı gösterir\n"
               "\n"
               "DOSYA verilmezse Teklifo gibi: geçerli klasörde Katalog.ssd varsa onun bildirdiği\n"
               "sunucu, yoksa geçerli klasördeki Data.mdb kullanılır. --sunucu ya da\n"
               "--sunucu-dosyasi ile DOSYA verilmez.\n"
               "\n"
               "Parola komut satırına yazılmaz: komut satırını bilgisayarın her kullanıcısı süreç\n"
               "listesinde (ps) görür. Sunucunun parolası ~/.pgpass dosyasına yazılır (satır başına\n"
               "sunucu:port:veritabanı:kullanıcı:parola, dosya hakları 0600). Komut satırında\n"
               "verilen bir parola süreç bilgisinden hemen silinir ve bir uyarı yazılır.\n"
               "KATEGORI tablo adıdır, 1-19 arası sıra numarasıdır ya da programda görünen adıdır\n"
               "(Türkçe harfli ya da harfsiz, büyük ya da küçük harfle: \"işlemci\", \"islemci\",\n"
               "\"Güç Kaynağı\", \"ekran kartı\"):\n"
               "%1\n"
               "hepsi bütün kategoriler demektir.\n"
               "\n"
               "import'un CSV dosyası (ya da .xlsx, .ods dosyası) ilk satırında başlığı taşır:\n"
               "  tek kategori için PARCA;FIYAT, hepsi için KATEGORI;PARCA;FIYAT\n"
               "  (KATEGORI kategorinin adıdır). Fiyat ABD doları cinsindendir; ondalık ayırıcı \",\"\n"
               "  ya da \".\" olabilir, binlik ayırıcı olmaz. \";\", tırnak ya da satır sonu içeren\n"
               "  alanlar çift tırnak içine alınır, içteki tırnak iki kez yazılır. export UTF-8\n"
               "  ve \";\" ile yazar.\n")
        .arg(categories);
}

// The process exit codes that run returns.
constexpr int Done = 0;
constexpr int Failed = 1;
constexpr int WrongUsage = 2;

// A separate type so that run can tell a wrongly used command line (code 2, with a --help hint)
// from a failure while working (code 1).
class UsageError : public Error {
public:
    using Error::Error;
};

// Everything parse reads from the command line; the command functions check which of these fields
// their command may use.
struct Arguments {
    QString command;
    QStringList positional;
    bool overwrite = false;
    std::optional<int> count;
    QString server;
    QString serverFile;
    MdbImportOptions mdb;
    // Set when any import-mdb option was given, so other commands can refuse them even when their
    // values are empty.
    bool mdbOptions = false;
    ArchiveFilter filter;
    QString csv;
    // Set when any teklifler option was given, even with an empty value.
    bool listOptions = false;
    UpdateRequest update;
    // Each entry is written as "--name", so error messages can quote the option back.
    QStringList updateOptions; // those given, as written
};

// The options of teklifler, each with a value.
const QStringList ListOptions = {QStringLiteral("yil"), QStringLiteral("ara"), QStringLiteral("csv")};

// Accepts only whole years from 1900 to 9999; "26" or "2026a" throws.
int yearOf(const QString& value) {
    bool ok = false;
    const int year = value.toInt(&ok);
    if (!ok || year < 1900 || year > 9999)
        throw UsageError(
            QStringLiteral("--yil için bir yıl bekleniyordu (örneğin 2026), '%1' verildi").arg(value));
    return year;
}

// --yil gets the full year check; --ara and --csv need only a non-empty value.
void checkListOption(const QString& name, const QString& value) {
    if (name == u"yil")
        yearOf(value);
    else if (value.isEmpty())
        throw UsageError(QStringLiteral("--%1 için bir değer bekleniyordu").arg(name));
}

// The options of import-mdb, each with a value.
const QStringList MdbOptions = {QStringLiteral("tablo"), QStringLiteral("parca"), QStringLiteral("fiyat"),
                                QStringLiteral("kodsayfasi")};

// The options of guncelle (import takes --sayfa and --kodlama too), those with a value first.
const QStringList UpdateValueOptions = {QStringLiteral("kur"), QStringLiteral("kar"), QStringLiteral("sayfa"),
                                        QStringLiteral("kodlama"), QStringLiteral("kategori")};
const QStringList UpdateFlags = {QStringLiteral("dene"), QStringLiteral("eksikleri-sil")};

// Checks one guncelle or import option value and throws on the first problem found. The number and
// encoding variables only hold the parse results needed for the checks.
void checkUpdateOption(const QString& name, const QString& value) {
    double number = 0;
    pricelist::Encoding encoding;
    if (name == u"kur" && (!numberOption(value, number) || number <= 0))
        throw UsageError(
            QStringLiteral("--kur için sıfırdan büyük bir sayı bekleniyordu (1 $ kaç TL, örneğin "
                           "32,5), '%1' verildi")
                .arg(value));
    // A margin above 1000 percent is refused, for example "1500".
    if (name == u"kar" && (!numberOption(value, number) || number > 1000))
        throw UsageError(
            QStringLiteral("--kar için 0 ile 1000 arasında bir yüzde bekleniyordu (örneğin 12), '%1' verildi")
                .arg(value));
    if (name == u"kodlama" && !pricelist::encodingFromText(value, encoding))
        throw UsageError(
            QStringLiteral("Bilinmeyen kodlama: '%1' (utf-8 ya da windows-1254 olabilir)").arg(value));
    // Runs after the specific checks, so an empty --kur or --kar is reported by its number message
    // and an empty --sayfa or --kategori by this one.
    if (value.trimmed().isEmpty())
        throw UsageError(QStringLiteral("--%1 için bir değer bekleniyordu").arg(name));
}

// Splits at the last '=', so "ESKI=TABLO=3" gives the source "ESKI=TABLO" and the category "3". A
// value starting with '=' or having none gives position 0 and throws, as does an unknown category.
MdbTableMapping mappingOf(const QString& value) {
    const qsizetype at = value.lastIndexOf(u'=');
    const QString source = at > 0 ? value.left(at).trimmed() : QString();
    const int position = at > 0 ? categoryFromText(value.mid(at + 1)) : 0;
    if (source.isEmpty() || position == 0)
        throw UsageError(QStringLiteral("--tablo için KAYNAK=KATEGORI bekleniyordu (KATEGORI tablo adı ya da "
                                        "1-19 arası sıra numarası), '%1' verildi")
                             .arg(value));
    return {source, position};
}

// --tablo is checked by parsing it as a mapping; the other import-mdb options need a non-blank
// name, and --kodsayfasi must be a code page isKnownCodePage accepts.
void checkMdbOption(const QString& name, const QString& value) {
    if (name == u"tablo")
        mappingOf(value);
    else if (value.trimmed().isEmpty())
        throw UsageError(QStringLiteral("--%1 için bir ad bekleniyordu").arg(name));
    else if (name == u"kodsayfasi" && !isKnownCodePage(value))
        throw UsageError(QStringLiteral("Bilinmeyen kod sayfası: '%1' (örneğin windows-1254, windows-1252, "
                                        "ISO-8859-9)")
                             .arg(value));
}

// The demo count must be a whole number from 1 to 1000000; "0" or "1e3" throws.
int countOf(const QString& value) {
    bool ok = false;
    const int count = value.toInt(&ok);
    if (!ok || count < 1 || count > 1000000)
        throw UsageError(
            QStringLiteral("--adet için 1 ile 1000000 arasında bir sayı bekleniyordu, '%1' verildi")
                .arg(value));
    return count;
}

// The check of an option that takes a value (teklifler's, guncelle's, import-mdb's); none for others.
using ValueCheck = void (*)(const QString& name, const QString& value);
// Only an argument starting with "--" and naming a value-taking option from the three lists gets a
// check; everything else returns null and is handled by the caller's other branches.
ValueCheck valueCheckOf(const QString& arg) {
    if (!arg.startsWith(u"--")) return nullptr;
    // For "--kur=32,5" the name is "kur"; for "--kur" alone it is the whole rest.
    const QString name = arg.mid(2).section(u'=', 0, 0);
    if (ListOptions.contains(name)) return checkListOption;
    if (UpdateValueOptions.contains(name)) return checkUpdateOption;
    if (MdbOptions.contains(name)) return checkMdbOption;
    return nullptr;
}

// The options are checked first, one by one in the order given, so that the first fault is the
// one reported; only the long forms count, and "--" is no end of options.
void checkOptions(const QStringList& args) {
    // Index 0 is the command, so the scan starts at the first option.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--adet") {
            // The separate form takes the next argument as its value and skips over it, so that
            // value is never itself read as an option.
            if (++i >= args.size())
                throw UsageError(QStringLiteral("--adet seçeneğinden sonra bir sayı bekleniyordu"));
            countOf(args[i]);
        } else if (arg.startsWith(u"--adet=")) {
            countOf(arg.mid(7));
        } else if (arg == u"--sunucu") {
            if (++i >= args.size() || args[i].trimmed().isEmpty())
                throw UsageError(
                    QStringLiteral("--sunucu seçeneğinden sonra bir bağlantı dizesi bekleniyordu"));
        } else if (arg.startsWith(u"--sunucu=")) {
            // The value after '=' is not checked here; parse trims it, and an empty result means
            // no server.
            continue;
        } else if (arg == u"--sunucu-dosyasi") {
            if (++i >= args.size() || args[i].trimmed().isEmpty())
                throw UsageError(
                    QStringLiteral("--sunucu-dosyasi seçeneğinden sonra bir dosya adı bekleniyordu"));
        } else if (arg.startsWith(u"--sunucu-dosyasi=")) {
            continue;
        } else if (const ValueCheck check = valueCheckOf(arg)) {
            const QString name = arg.mid(2).section(u'=', 0, 0);
            if (arg.contains(u'=')) {
                // Everything after the first '=' is the value, so "--tablo=A=3" passes "A=3" on to
                // the check.
                check(name, arg.section(u'=', 1));
            } else {
                if (++i >= args.size())
                    throw UsageError(
                        QStringLiteral("--%1 seçeneğinden sonra bir değer bekleniyordu").arg(name));
                check(name, args[i]);
            }
        } else if (arg != u"--uzerine-yaz" && !UpdateFlags.contains(arg.mid(2)) &&
                   (arg.startsWith(u"--") || (arg.startsWith(u'-') && arg.size() > 1))) {
            throw UsageError(QStringLiteral("Bilinmeyen seçenek: %1").arg(arg));
        }
    }
}

Arguments parse(const QStringList& args) {
    // Checking first makes the first faulty option in the given order the one reported, instead of
    // whichever fault the parser or the later conversions meet first.
    checkOptions(args);
    QCommandLineParser parser;
    const QCommandLineOption overwrite(QStringLiteral("uzerine-yaz"));
    const QCommandLineOption count(QStringLiteral("adet"), QString(), QStringLiteral("N"));
    const QCommandLineOption server(QStringLiteral("sunucu"), QString(), QStringLiteral("BAĞLANTI"));
    const QCommandLineOption serverFile(QStringLiteral("sunucu-dosyasi"), QString(), QStringLiteral("DOSYA"));
    parser.addOption(overwrite);
    parser.addOption(count);
    parser.addOption(server);
    parser.addOption(serverFile);
    QList<QCommandLineOption> mdb;
    for (const QString& name : MdbOptions)
        mdb.append(QCommandLineOption(name, QString(), QStringLiteral("AD")));
    parser.addOptions(mdb);
    QList<QCommandLineOption> list;
    for (const QString& name : ListOptions)
        list.append(QCommandLineOption(name, QString(), QStringLiteral("DEĞER")));
    parser.addOptions(list);
    QList<QCommandLineOption> update;
    for (const QString& name : UpdateValueOptions)
        update.append(QCommandLineOption(name, QString(), QStringLiteral("DEĞER")));
    for (const QString& name : UpdateFlags)
        update.append(QCommandLineOption(name));
    parser.addOptions(update);
    // QCommandLineParser treats the first element as the program name, so the command is swapped
    // for the program name and is not counted as a positional.
    if (!parser.parse(QStringList{QStringLiteral("teklifo-katalog")} + args.mid(1)))
        throw UsageError(parser.errorText());

    Arguments parsed;
    parsed.command = args.value(0);
    parsed.positional = parser.positionalArguments();
    parsed.overwrite = parser.isSet(overwrite);
    // countOf runs again on the parsed value to get the number; checkOptions has already thrown
    // for a bad one.
    if (parser.isSet(count)) parsed.count = countOf(parser.value(count));
    // A server string of only blanks becomes empty, which every later step reads as "no server".
    parsed.server = parser.value(server).trimmed();
    parsed.serverFile = parser.value(serverFile);
    if (!parsed.server.isEmpty() && !parsed.serverFile.isEmpty())
        throw UsageError(QStringLiteral("--sunucu ile --sunucu-dosyasi birlikte verilmez"));
    // The indexes follow the order of MdbOptions: 0 is --tablo, 1 --parca, 2 --fiyat, 3
    // --kodsayfasi. Reordering that list would silently swap these fields. --tablo may be
    // repeated, and each value becomes one mapping.
    for (const QString& value : parser.values(mdb[0]))
        parsed.mdb.tables.append(mappingOf(value));
    parsed.mdb.parca = parser.value(mdb[1]).trimmed();
    parsed.mdb.fiyat = parser.value(mdb[2]).trimmed();
    parsed.mdb.codePage = parser.value(mdb[3]).trimmed();
    for (const QCommandLineOption& option : mdb)
        parsed.mdbOptions = parsed.mdbOptions || parser.isSet(option);
    // As above, the indexes follow ListOptions: 0 is --yil, 1 --ara, 2 --csv.
    if (parser.isSet(list[0])) parsed.filter.year = yearOf(parser.value(list[0]));
    parsed.filter.modelText = parser.value(list[1]);
    parsed.csv = parser.value(list[2]);
    for (const QCommandLineOption& option : list)
        parsed.listOptions = parsed.listOptions || parser.isSet(option);
    // Records every guncelle option that was set under its first name, so runCommand can refuse
    // them for other commands by name.
    for (const QCommandLineOption& option : update)
        if (parser.isSet(option)) parsed.updateOptions << QStringLiteral("--") + option.names().first();
    UpdateRequest& u = parsed.update;
    // The return values are ignored because checkOptions already refused values that do not parse.
    if (parser.isSet(QStringLiteral("kur"))) numberOption(parser.value(QStringLiteral("kur")), u.map.rate);
    if (parser.isSet(QStringLiteral("kar"))) numberOption(parser.value(QStringLiteral("kar")), u.map.margin);
    u.read.sheet = parser.value(QStringLiteral("sayfa")).trimmed();
    if (parser.isSet(QStringLiteral("kodlama")))
        pricelist::encodingFromText(parser.value(QStringLiteral("kodlama")), u.read.encoding);
    // --parca and --fiyat serve guncelle as its model and price columns as well as import-mdb.
    u.map.columns = {parsed.mdb.parca, parsed.mdb.fiyat, parser.value(QStringLiteral("kategori")).trimmed()};
    u.dryRun = parser.isSet(QStringLiteral("dene"));
    u.removeMissing = parser.isSet(QStringLiteral("eksikleri-sil"));
    return parsed;
}

// Both bounds are inclusive; a count outside them throws with the command's usage line.
void expectPositional(const Arguments& a, qsizetype least, qsizetype most, const QString& form) {
    if (a.positional.size() < least || a.positional.size() > most)
        throw UsageError(QStringLiteral("Kullanım: teklifo-katalog %1").arg(form));
}

// For commands that take neither --uzerine-yaz nor --adet.
void refuseOptions(const Arguments& a) {
    if (a.overwrite)
        throw UsageError(QStringLiteral("--uzerine-yaz yalnız init ve demo komutlarıyla kullanılır"));
    if (a.count) throw UsageError(QStringLiteral("--adet yalnız demo komutuyla kullanılır"));
}

// Returns 0 for the all-categories word, otherwise the category's position. An unknown text throws
// with the list of every table name.
int categoryArgument(const QString& text) {
    if (text.compare(AllCategories, Qt::CaseInsensitive) == 0) return 0;
    const int position = categoryFromText(text);
    if (position == 0) {
        QStringList tables;
        for (const PartCategory& c : Categories)
            tables << tableOf(c.position);
        throw UsageError(
            QStringLiteral("Bilinmeyen kategori: '%1'. Kategori bir tablo adıdır (%2), programda görünen "
                           "adıdır (İşlemci, Güç Kaynağı...), 1-19 arası bir sıra numarasıdır ya da bütün "
                           "kategoriler için hepsi")
                .arg(text, tables.join(QStringLiteral(", "))));
    }
    return position;
}

// Position 0 stands for all categories in the messages of import and export.
QString scopeText(int position) {
    return position ? tableOf(position) : QStringLiteral("bütün kategoriler");
}

// With a server the catalogue is there: a file named as well would be a mistake to pass over.
QString targetOf(const Arguments& a, qsizetype index) {
    // With no server, a missing file argument falls back to Data.mdb in the current folder.
    if (a.server.isEmpty()) return a.positional.value(index, DefaultDatabase);
    if (a.positional.size() > index)
        throw UsageError(QStringLiteral("--sunucu ya da --sunucu-dosyasi ile dosya adı verilmez: %1")
                             .arg(a.positional[index]));
    // With a server the path is empty; the command functions pass it on and use the active server
    // instead.
    return {};
}

// The server as the program finds it: the file of --sunucu-dosyasi, or Katalog.ssd in the
// current folder when no catalogue file is named (fileIndex: where the command takes one).
QString serverOf(const Arguments& a, qsizetype fileIndex) {
    if (!a.server.isEmpty()) return a.server;
    if (!a.serverFile.isEmpty()) {
        if (!QFileInfo(a.serverFile).isFile())
            throw FileError(QStringLiteral("Sunucu dosyası bulunamadı: %1").arg(shown(a.serverFile)));
        return Connection::catalogueServer(a.serverFile);
    }
    // A catalogue file named on the command line wins over Katalog.ssd, so the empty result means
    // no server.
    if (a.positional.size() > fileIndex) return {};
    return Connection::catalogueServer();
}

// Where each command names its catalogue file; kopyala always works with a server.
qsizetype fileIndexOf(const QString& command) {
    if (command == u"init" || command == u"demo" || command == u"teklifler") return 0;
    if (command == u"import-mdb") return 1;
    if (command == u"import" || command == u"export" || command == u"guncelle") return 2;
    if (command == u"yedekle" || command == u"geri-yukle") return 1;
    // 1000 is past any positional count, so a command with no catalogue file, or an unknown one,
    // always consults Katalog.ssd.
    return 1000;
}

QString targetText(const Arguments& a, const QString& path) {
    return a.server.isEmpty() ? shown(path) : QStringLiteral("sunucu");
}

// Copies the whole catalogue between the active server and one file; the direction comes from
// which positional is the word "sunucu".
int copyCommand(const Arguments& a, QTextStream& out) {
    if (a.count) throw UsageError(QStringLiteral("--adet yalnız demo komutuyla kullanılır"));
    expectPositional(
        a, 2, 2,
        QStringLiteral("kopyala KAYNAK HEDEF [--sunucu BAĞLANTI | --sunucu-dosyasi DOSYA] [--uzerine-yaz]"));
    // The server here is the one serverOf resolved, including from Katalog.ssd.
    if (a.server.isEmpty())
        throw UsageError(QStringLiteral("kopyala komutu bir sunucu ister: --sunucu, --sunucu-dosyasi ya da "
                                        "geçerli klasörde Katalog.ssd"));
    const QString word = QStringLiteral("sunucu");
    const bool fromServer = a.positional[0].compare(word, Qt::CaseInsensitive) == 0;
    const bool toServer = a.positional[1].compare(word, Qt::CaseInsensitive) == 0;
    // Both "sunucu" or neither is refused; with "sunucu x.mdb", for example, fromServer is true
    // and the copy goes to the file.
    if (fromServer == toServer)
        throw UsageError(QStringLiteral("KAYNAK ile HEDEF'ten biri \"sunucu\", öteki bir dosya olmalı"));
    const QString path = toServer ? a.positional[0] : a.positional[1];
    const int count =
        copyCatalogue(path, toServer ? CopyDirection::ToServer : CopyDirection::ToFile, a.overwrite);
    out << QStringLiteral("%1 model kopyalandı: %2 → %3\n")
               .arg(count)
               .arg(toServer ? shown(path) : word, toServer ? word : shown(path));
    return Done;
}

// Tables beyond CategoryCount are counted as quotation archive tables. With 3 more than
// CategoryCount, the text ends in "ve 3 teklif tablosu" before the model count.
QString backupContents(const BackupSummary& summary) {
    const int archive = summary.tables - CategoryCount;
    return QStringLiteral("%1 kategori tablosu%2, %3 model")
        .arg(std::min(summary.tables, CategoryCount))
        .arg(archive > 0 ? QStringLiteral(" ve %1 teklif tablosu").arg(archive) : QString())
        .arg(summary.models);
}

// --uzerine-yaz is accepted here to replace an existing backup file, so only --adet is refused.
int backupCommand(const Arguments& a, QTextStream& out) {
    if (a.count) throw UsageError(QStringLiteral("--adet yalnız demo komutuyla kullanılır"));
    expectPositional(a, 0, 2, QStringLiteral("yedekle [YEDEK [DOSYA]] [--uzerine-yaz]"));
    const CatalogueSource source = sourceOf(targetOf(a, 1));
    QString file = a.positional.value(0);
    // With no backup file given, a new name is made for it beside the catalogue.
    if (file.isEmpty())
        file = newBackupFile(source, BackupKind::User);
    else if (QFileInfo::exists(file) && !a.overwrite)
        throw FileError(
            QStringLiteral("Dosya zaten var: %1. Yerine yenisini yazmak için --uzerine-yaz seçeneğini verin")
                .arg(shown(file)));
    const BackupSummary summary = backupCatalogue(source, file);
    out << QStringLiteral("Yedek alındı: %1 → %2 (%3)\n")
               .arg(source.shown(), shown(summary.file), backupContents(summary));
    return Done;
}

int restoreCommand(const Arguments& a, QTextStream& out) {
    refuseOptions(a);
    expectPositional(a, 1, 2, QStringLiteral("geri-yukle YEDEK [DOSYA]"));
    const CatalogueSource target = sourceOf(targetOf(a, 1));
    // restoreCatalogue may also take a backup of the current state first; its file name comes back
    // in safetyBackup and is printed only when present.
    const RestoreSummary summary = restoreCatalogue(target, a.positional[0]);
    out << QStringLiteral("Yedek geri yüklendi: %1 → %2 (%3)\n")
               .arg(shown(a.positional[0]), target.shown(), backupContents(summary.restored));
    if (!summary.safetyBackup.isEmpty())
        out << QStringLiteral("Kataloğun önceki hali yedeklendi: %1\n").arg(shown(summary.safetyBackup));
    return Done;
}

// What import-mdb tells: which table went into which category, what was left out.
void reportMdb(const MdbImport& import, const QString& mdbPath, const QString& target, QTextStream& out) {
    int total = 0;
    out << QStringLiteral("%1 (Jet %2) → %3\n").arg(shown(mdbPath)).arg(import.version).arg(target);
    for (const MdbTable& table : import.tables) {
        out << QStringLiteral("  %1 → %2: %3 model\n")
                   .arg(table.source, tableOf(table.position))
                   .arg(table.models.size());
        if (!table.skippedColumns.isEmpty())
            out << QStringLiteral("    atlanan sütunlar: %1\n")
                       .arg(table.skippedColumns.join(QStringLiteral(", ")));
        total += int(table.models.size());
    }
    if (!import.missingTables.isEmpty())
        out << QStringLiteral("  eski dosyada olmayan tablolar (dokunulmadı): %1\n")
                   .arg(import.missingTables.join(QStringLiteral(", ")));
    out << QStringLiteral("%1 model eklendi: %2\n").arg(total).arg(target);
}

// A catalogue made before the archive gets its tables from init, its models untouched.
bool addsArchive(const Arguments& a, const QString& path) {
    // A missing or empty file is no catalogue yet, so init goes on to create one.
    if (a.server.isEmpty() && (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)) return false;
    try {
        return addArchiveTables(path);
    } catch (const EngineError& e) {
        // Only a file that is not a catalogue counts as "no archive added"; any other engine error
        // propagates.
        if (e.kind() == EngineError::Kind::NotACatalogue) return false;
        throw;
    }
}

// Lists the kept quotations on the output or writes them to the --csv file.
int quotationsCommand(const Arguments& a, QTextStream& out) {
    refuseOptions(a);
    if (a.mdbOptions)
        throw UsageError(
            QStringLiteral("--tablo, --parca, --fiyat ve --kodsayfasi yalnız import-mdb komutuyla "
                           "kullanılır"));
    expectPositional(a, 0, 1, QStringLiteral("teklifler [DOSYA] [--yil YIL] [--ara METIN] [--csv CSV]"));
    const QList<KeptQuotation> kept = keptQuotations(targetOf(a, 0), a.filter);
    if (a.csv.isEmpty()) {
        printQuotations(kept, out);
    } else {
        writeQuotationsCsv(kept, a.csv);
        out << QStringLiteral("%1 teklif yazıldı: %2\n").arg(kept.size()).arg(shown(a.csv));
    }
    return Done;
}

// Takes Arguments by value because it fills in the update request's category, list path and
// database path.
int updateCommand(Arguments a, QTextStream& out) {
    refuseOptions(a);
    if (!a.mdb.tables.isEmpty() || !a.mdb.codePage.isEmpty())
        throw UsageError(QStringLiteral("--tablo ve --kodsayfasi yalnız import-mdb komutuyla kullanılır"));
    expectPositional(a, 2, 3, QStringLiteral("guncelle KATEGORI|hepsi LISTE [DOSYA] [SEÇENEKLER]"));
    a.update.position = categoryArgument(a.positional[0]);
    // The category is copied into the column map too, where 0 means the list carries a category
    // column.
    a.update.map.position = a.update.position;
    if (a.update.position != 0 && !a.update.map.columns.kategori.isEmpty())
        throw UsageError(QStringLiteral("--kategori yalnız guncelle hepsi ile kullanılır"));
    a.update.listPath = a.positional[1];
    a.update.databasePath = targetOf(a, 2);
    updateFromPriceList(a.update, targetText(a, a.update.databasePath), out);
    return Done;
}

// The server is resolved before any command runs, so every command, including the option checks
// below, sees its final value.
int runCommand(Arguments a, QTextStream& out) {
    a.server = serverOf(a, fileIndexOf(a.command));
    useServer(a.server);
    // teklifler is dispatched before the list-option refusal, so it is the only command that may
    // use --yil, --ara and --csv.
    if (a.command == u"teklifler") return quotationsCommand(a, out);
    if (a.listOptions)
        throw UsageError(QStringLiteral("--yil, --ara ve --csv yalnız teklifler komutuyla kullanılır"));
    if (a.command == u"guncelle") return updateCommand(a, out);
    // Of the guncelle options, import accepts only --sayfa and --kodlama; any other option given
    // to a command other than guncelle throws with a message that fits its case.
    for (const QString& option : a.updateOptions) {
        const bool importTakes = option == u"--sayfa" || option == u"--kodlama";
        if (!importTakes || a.command != u"import")
            throw UsageError(
                importTakes
                    ? QStringLiteral("%1 yalnız guncelle ve import komutlarıyla kullanılır").arg(option)
                    : QStringLiteral("%1 yalnız guncelle komutuyla kullanılır").arg(option));
    }
    if (a.command == u"kopyala") return copyCommand(a, out);
    if (a.command == u"yedekle") return backupCommand(a, out);
    if (a.command == u"geri-yukle") return restoreCommand(a, out);
    if (a.command == u"import-mdb") {
        refuseOptions(a);
        expectPositional(
            a, 1, 2,
            QStringLiteral("import-mdb ESKI.mdb [DOSYA] [--tablo KAYNAK=KATEGORI]... [--parca SUTUN] "
                           "[--fiyat SUTUN] [--kodsayfasi AD]"));
        const QString path = targetOf(a, 1);
        reportMdb(importMdb(path, a.positional[0], a.mdb), a.positional[0], targetText(a, path), out);
        return Done;
    }
    // Reached by every remaining command, so import-mdb options are refused for init, demo, import
    // and export.
    if (a.mdbOptions)
        throw UsageError(
            QStringLiteral("--tablo, --parca, --fiyat ve --kodsayfasi yalnız import-mdb komutuyla "
                           "kullanılır (--parca ve --fiyat guncelle ile de)"));
    if (a.command == u"init" || a.command == u"demo") {
        const bool isDemo = a.command == u"demo";
        if (a.count && !isDemo) throw UsageError(QStringLiteral("--adet yalnız demo komutuyla kullanılır"));
        expectPositional(a, 0, 1,
                         isDemo ? QStringLiteral("demo [DOSYA] [--adet N] [--uzerine-yaz]")
                                : QStringLiteral("init [DOSYA] [--uzerine-yaz]"));
        const QString path = targetOf(a, 0);
        // A plain init on an existing catalogue only adds the missing archive tables and stops;
        // with --uzerine-yaz it creates the catalogue anew.
        if (!isDemo && !a.overwrite && addsArchive(a, path)) {
            out << QStringLiteral("Katalog zaten vardı; teklif arşivinin tabloları eklendi: %1\n")
                       .arg(targetText(a, path));
            return Done;
        }
        // An existing file is overwritten only with --uzerine-yaz. A directory path passes on to
        // the creation step.
        if (a.server.isEmpty() && QFileInfo::exists(path) && !a.overwrite && !QFileInfo(path).isDir())
            throw FileError(QStringLiteral("Dosya zaten var: %1. Yerine yenisini yazmak için --uzerine-yaz "
                                           "seçeneğini verin")
                                .arg(shown(path)));
        if (isDemo) {
            // A count of 0 asks for the default 20 to 40 models in each category.
            createDemoCatalogue(path, a.overwrite, a.count.value_or(0));
            out << QStringLiteral("Örnek katalog oluşturuldu: %1 (19 kategori, %2)\n")
                       .arg(targetText(a, path), a.count
                                                     ? QStringLiteral("her birinde %1 model").arg(*a.count)
                                                     : QStringLiteral("her birinde 20-40 model"));
        } else {
            createCatalogue(path, a.overwrite);
            out << QStringLiteral("Boş katalog oluşturuldu: %1 (19 kategori tablosu)\n")
                       .arg(targetText(a, path));
        }
        return Done;
    }
    if (a.command == u"import" || a.command == u"export") {
        const bool isImport = a.command == u"import";
        refuseOptions(a);
        expectPositional(a, 2, 3, a.command + QStringLiteral(" KATEGORI|hepsi CSV [DOSYA]"));
        const int position = categoryArgument(a.positional[0]);
        const QString csv = a.positional[1];
        const QString path = targetOf(a, 2);
        if (isImport) {
            // The import reads --sayfa and --kodlama from the update request's read settings.
            const int count = importCsv(path, position, csv, a.update.read);
            out << QStringLiteral("%1 model eklendi (%2): %3\n")
                       .arg(count)
                       .arg(scopeText(position), targetText(a, path));
        } else {
            const int count = exportCsv(path, position, csv);
            out << QStringLiteral("%1 model yazıldı (%2): %3\n")
                       .arg(count)
                       .arg(scopeText(position), shown(csv));
        }
        return Done;
    }
    throw UsageError(QStringLiteral("Bilinmeyen komut: '%1'").arg(a.command));
}

} // namespace

// Returns the indexes of the arguments whose connection string holds a password: for "--sunucu X"
// the index of X, for "--sunucu=X" the index of that argument. Index 0 is included in the scan,
// unlike in checkOptions.
QList<qsizetype> passwordArguments(const QStringList& args) {
    QList<qsizetype> found;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--sunucu" && i + 1 < args.size()) {
            if (conninfoHasPassword(args[i + 1])) found << i + 1;
            // The value has been examined, so it is skipped rather than read as an option.
            ++i;
        } else if (args[i].startsWith(u"--sunucu=") && conninfoHasPassword(args[i].mid(9))) {
            found << i;
        }
    }
    return found;
}

QString passwordWarning() {
    return QStringLiteral(
        "teklifo-katalog: uyarı: komut satırındaki parolayı bilgisayarın her kullanıcısı süreç "
        "listesinde (ps) görebilir; bağlantı dizesi süreç bilgisinden silindi. Parolayı "
        "~/.pgpass dosyasına yazın (bkz. teklifo-katalog --help)\n");
}

int run(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString program = QStringLiteral("teklifo-katalog: ");
    // No arguments at all is wrong usage: the help goes to the error stream with code 2.
    if (args.isEmpty()) {
        err << usage();
        return WrongUsage;
    }
    // Help is recognized anywhere among the arguments, before any parsing, so "--help" overrides
    // errors elsewhere on the line.
    if (args.contains(u"--help") || args.contains(u"-h") || args.first() == u"yardım" ||
        args.first() == u"help") {
        out << usage();
        return Done;
    }
    // Called once with its result dropped; after the command, a second call supplies the files to
    // report.
    takeAutomaticBackupsTaken();
    try {
        const int code = runCommand(parse(args), out);
        for (const QString& file : takeAutomaticBackupsTaken())
            out << QStringLiteral("Önce kendiliğinden yedek alındı: %1\n").arg(shown(file));
        return code;
    } catch (const UsageError& e) {
        err << program << e.message() << '\n' << QStringLiteral("Yardım için: teklifo-katalog --help\n");
        return WrongUsage;
    } catch (const Error& e) {
        err << program << e.message() << '\n';
        return Failed;
    } catch (const std::exception& e) {
        err << program << QString::fromLocal8Bit(e.what()) << '\n';
        return Failed;
    }
}

} // namespace teklifo::katalog
