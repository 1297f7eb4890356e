/*
 * Shows a fixed dialog with one check box per catalogue category and deletes every record of each
 * ticked category. Before anything is deleted, it asks for confirmation and takes an automatic
 * backup; if the backup fails, nothing is touched. While a category is emptied, the status label
 * names it and the bar counts deleted records against the starting record count. A failure stops
 * the run with a message giving the counts for the interrupted category and the categories already
 * emptied. The boxes are unticked whenever the dialog finishes.
 */
#include "datacontrols/UnitVeriSil.h"

#include "catalogue/Backup.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Query.h"
#include "toolkit/Controls.h"
#include "toolkit/Glyphs.h"
#include "toolkit/Guard.h"
#include "toolkit/MessageBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStyleOptionProgressBar>

namespace teklifo {

namespace {

// Indexed from 0 in category order; the matching query and category are fetched with index + 1.
struct CategoryTexts {
    const char16_t* caption;  // of the check box
    const char16_t* progress; // shown while the category is emptied
};

// Written separately from the captions: "Ana Kart" / "Anakart", "Hdd" / "HDD".
const std::array<CategoryTexts, CategoryCount> categoryTexts = {{
    {u"İşlemci Kayıtları", u"İşlemci kayıtları siliniyor..."},
    {u"Ana Kart Kayıtları", u"Anakart kayıtları siliniyor..."},
    {u"Ram Kayıtları", u"Ram kayıtları siliniyor..."},
    {u"Ekran Kartı Kayıtları", u"Ekran Kartı kayıtları siliniyor..."},
    {u"Floppy Kayıtları", u"Floppy kayıtları siliniyor..."},
    {u"Hdd Kayıtları", u"HDD kayıtları siliniyor..."},
    {u"Monitör Kayıtları", u"Monitör kayıtları siliniyor..."},
    {u"Kasa Kayıtları", u"Kasa kayıtları siliniyor..."},
    {u"Cd-Cdrw-Dvdrw Kayıtları", u"Cd-Cdrw-Dvdrw kayıtları siliniyor..."},
    {u"Klavye-Mouse Kayıtları", u"Klavye-Mouse kayıtları siliniyor..."},
    {u"Fax Modem Kayıtları", u"Fax Modem kayıtları siliniyor..."},
    {u"Tv-Radyo Kartı Kayıtları", u"Tv-Radyo Kartı kayıtları siliniyor..."},
    {u"Speaker Kayıtları", u"Speaker kayıtları siliniyor..."},
    {u"Ses Kartı Kayıtları", u"Ses Kartı kayıtları siliniyor..."},
    {u"Yazılım Kayıtları", u"Yazılım kayıtları siliniyor..."},
    {u"Yazıcı Kayıtları", u"Yazıcı kayıtları siliniyor..."},
    {u"Tarayıcı Kayıtları", u"Tarayıcı kayıtları siliniyor..."},
    {u"Kamera Kayıtları", u"Kamera kayıtları siliniyor..."},
    {u"Güç Kaynağı Kayıtları", u"Güç Kaynağı kayıtları siliniyor..."},
}};

const QColor clMaroon(128, 0, 0);

// The controls bound to a query being emptied are brought up to date once, when its run ends or
// stops, rather than after every deleted record.
class QuietControls {
public:
    // The destructor also runs while an exception unwinds, so each disableControls is matched by
    // one enableControls even when a deletion throws. Copying is deleted so that the pair cannot
    // be doubled.
    explicit QuietControls(Query* query) : m_query(query) { m_query->disableControls(); }
    ~QuietControls() { m_query->enableControls(); }
    QuietControls(const QuietControls&) = delete;
    QuietControls& operator=(const QuietControls&) = delete;

private:
    Query* m_query;
};

// An empty category gives the bar a maximum of 0; it is drawn empty rather than as a "busy"
// animation.
class ProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    // A category with no records sets the maximum to 0, making minimum and maximum both 0. The bar
    // is then drawn with a range of 0..1 at progress 0.
    void paintEvent(QPaintEvent* event) override {
        if (maximum() != minimum()) {
            QProgressBar::paintEvent(event);
            return;
        }
        QPainter p(this);
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        option.minimum = 0;
        option.maximum = 1;
        option.progress = 0;
        style()->drawControl(QStyle::CE_ProgressBar, &option, &p, this);
    }
};

} // namespace

TFrmVeriSil::TFrmVeriSil(Catalogue* catalogue, QWidget* parent)
    : FixedDialog(QStringLiteral("FrmVeriSil"), QStringLiteral("Veri Sil"), 278, 401, 6, parent),
      m_catalogue(catalogue) {
    QWidget* area = client();

    GroupBox1 = new QGroupBox(QStringLiteral(" Silinecek Kayıtları Seçin "), area);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    place(GroupBox1, 16, 8, 161, 337);
    // Each box sits 16 pixels below the previous one, starting at y = 24; object names count from
    // 1.
    for (int i = 0; i < CategoryCount; ++i) {
        auto* box = new QCheckBox(QString::fromUtf16(categoryTexts[i].caption), GroupBox1);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        // Worked with the mouse: out of the Tab key's cycle.
        box->setFocusPolicy(Qt::ClickFocus);
        place(box, 16, 24 + 16 * i, 137, 17);
        m_checkBox[i] = box;
    }
    shrinkFontToFit({m_checkBox.begin(), m_checkBox.end()});

    // Holding a reference to the member pointer lets the loop assign SpeedButton1, BtnSil and
    // BtnKapat themselves.
    struct Command {
        FlatButton*& button;
        const char* name;
        const char16_t* caption;
        int top;
        void (TFrmVeriSil::*handler)();
    };
    const Command commands[] = {
        {SpeedButton1, "SpeedButton1", u"Tümünü Seç", 256, &TFrmVeriSil::SpeedButton1Click},
        {BtnSil, "BtnSil", u"Kayıt Sil", 288, &TFrmVeriSil::BtnSilClick},
        {BtnKapat, "BtnKapat", u"Kapat", 320, &TFrmVeriSil::BtnKapatClick},
    };
    for (const Command& c : commands) {
        c.button = new FlatButton(QString::fromUtf16(c.caption), area);
        c.button->setObjectName(QString::fromLatin1(c.name));
        place(c.button, 184, c.top, 81, 22);
        connectGuarded(c.button, &QToolButton::clicked, this, c.handler);
    }
    BtnSil->setIcon(QIcon(crossedDocumentGlyph()));
    BtnSil->setIconSize(QSize(16, 16));

    // The label starts empty and gets its text only through setStatus.
    Label1 = new QLabel(area);
    Label1->setObjectName(QStringLiteral("Label1"));
    setTextColor(Label1, clMaroon);
    Label1->move(16, 352);
    Label1->adjustSize();

    ProgressBar1 = new ProgressBar(area);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // This range only fills the idle bar; each run replaces the maximum with the category's record
    // count.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    place(ProgressBar1, 16, 368, 249, 16);
}

void TFrmVeriSil::SpeedButton1Click() {
    for (QCheckBox* box : m_checkBox)
        box->setChecked(true);
}

// The label is redrawn at once, over the place of a longer text before it: the run takes no
// events until it ends. The bar redraws itself whenever its filled part grows by a pixel.
void TFrmVeriSil::setStatus(const QString& text) {
    // Repainting the union of the old and new geometry also wipes the tail of a longer earlier
    // text.
    const QRect before = Label1->geometry();
    Label1->setText(text);
    Label1->adjustSize();
    Label1->parentWidget()->repaint(before.united(Label1->geometry()));
}

// Returns without asking when no box is ticked. An Error thrown by backUpFirst ends the click
// before any query is touched.
void TFrmVeriSil::BtnSilClick() {
    if (std::none_of(m_checkBox.begin(), m_checkBox.end(), [](QCheckBox* box) { return box->isChecked(); }))
        return;
    if (messageDlg(QStringLiteral("Bu işlem seçili verileri kalici olarak silecek. Emin misiniz ?"),
                   DialogType::Warning, Yes | No) != Yes)
        return;
    backUpFirst();
    QStringList emptied;
    for (int i = 0; i < CategoryCount; ++i) {
        if (!m_checkBox[i]->isChecked()) continue;
        Query* query = m_catalogue->query(i + 1);
        // The query starts from its first record, and the bar's maximum is its record count at
        // that moment.
        query->first();
        setStatus(QString::fromUtf16(categoryTexts[i].progress));
        ProgressBar1->setMaximum(query->recordCount());
        ProgressBar1->setValue(0);
        // Scoped to one category: its controls are re-enabled when that category finishes or its
        // loop throws.
        const QuietControls quiet(query);
        int deleted = 0;
        try {
            // Keeps deleting the current record until eof() reports true.
            while (!query->eof()) {
                query->deleteRecord();
                ++deleted;
                ProgressBar1->setValue(ProgressBar1->value() + 1);
            }
        } catch (const Error& e) {
            throw Error(stoppedMessage(QString::fromUtf16(category(i + 1).name), deleted,
                                       query->recordCount(), emptied, e.message()));
        }
        // For example, a category named "X" with 12 deletions is recorded as "X (12 model)".
        emptied << QStringLiteral("%1 (%2 model)").arg(QString::fromUtf16(category(i + 1).name)).arg(deleted);
    }
    setStatus(QStringLiteral("Silme İşlemi Tamamlandı ..."));
    ProgressBar1->setValue(0);
}

void TFrmVeriSil::backUpFirst() {
    try {
        takeAutomaticBackup(CatalogueSource::program(m_catalogue->connection().connectionString()),
                            BackupKind::BeforeDeletion);
    } catch (const Error& e) {
        throw Error(QStringLiteral("Silmeden önce kataloğun yedeği alınamadı; hiçbir kayıt silinmedi.\n\n%1")
                        .arg(e.message()));
    }
}

// For example, name "A", 5 deleted, 3 left and emptied ["B (2 model)"] produce the counts
// sentence, then the list of emptied categories, then the reason after a blank line.
QString TFrmVeriSil::stoppedMessage(const QString& name, int deleted, int left, const QStringList& emptied,
                                    const QString& reason) {
    QString text =
        QStringLiteral("Silme bir hata yüzünden durdu: %1 kategorisinden %2 model silindi, %3 model "
                       "kaldı.")
            .arg(name)
            .arg(deleted)
            .arg(left);
    if (!emptied.isEmpty())
        text += QStringLiteral(" Önce tümü silinenler: %1.").arg(emptied.join(QStringLiteral(", ")));
    return text + QStringLiteral("\n\nSebep: %1").arg(reason);
}

void TFrmVeriSil::BtnKapatClick() {
    close();
}

// Unticks every box so the next opening starts with nothing selected.
void TFrmVeriSil::FormClose() {
    for (QCheckBox* box : m_checkBox)
        box->setChecked(false);
}

// FormClose runs before the base done, so every finish that passes through done clears the boxes.
void TFrmVeriSil::done(int result) {
    FormClose();
    FixedDialog::done(result);
}

} // namespace teklifo
