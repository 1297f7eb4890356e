/*
 * Builds the rate page and drives its two actions. fetch clears the shown rate, checks the typed
 * address, saves it to the settings when the environment does not supply one, and runs
 * fetchDollarRate on a pool thread through runWork. The outcome fills m_rate and m_fetchTime on
 * the window's thread. useInTeklifo writes the rate's locale text as the kept kept::TlRate, and
 * showKept then re-reads that setting. updateButtons runs around each step, so the buttons follow
 * busy() and whether a rate is held.
 */
#include "yonetim/RatePage.h"

#include "dialogs/KeptSettings.h"
#include "dialogs/PrintAyar.h"
#include "rate/RateFetch.h"
#include "text/Locale.h"
#include "text/NumberText.h"
#include "yonetim/Settings.h"
#include "yonetim/Work.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace teklifo::yonetim {

namespace {

// Settings key for the typed address. fetch removes the key when the field is empty or holds the
// default, so only a different address is stored.
const QString kAddressKey = QStringLiteral("Kur/Adres");

// Selectable so that a rate or message can be copied out of the page.
QLabel* textLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The day's name is Turkish whatever the user's locale, as every text of the program.
QString shownDate(const QDate& date) {
    // Gives the date as dd.MM.yyyy followed by the day's name in parentheses. dayOfWeek counts 1
    // to 7 from Monday, which is the numbering QLocale::dayName takes.
    return QStringLiteral("%1 (%2)").arg(date.toString(QStringLiteral("dd.MM.yyyy")),
                                         QLocale(QLocale::Turkish).dayName(date.dayOfWeek()));
}

} // namespace

// setFetchTimeout may later replace this default before a fetch.
RatePage::RatePage(QWidget* parent) : Page(parent), m_timeout(DefaultRateTimeout) {
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setPlaceholderText(DefaultRateAddress);
    auto* addressCaption = new QLabel(QStringLiteral("&Adres:"), this);
    addressCaption->setBuddy(m_address);
    m_addressNote = textLabel(this, QStringLiteral("addressNote"));
    m_addressNote->setWordWrap(false); // one line: a wrapping label takes room in a form it does not fill

    m_fetch = new QPushButton(QStringLiteral("Kuru &getir"), this);
    m_fetch->setObjectName(QStringLiteral("fetch"));

    auto* rateCaption = new QLabel(QStringLiteral("Merkez Bankası ABD doları döviz satış kuru:"), this);
    m_rateLabel = textLabel(this, QStringLiteral("rate"));
    QFont large = m_rateLabel->font();
    // A font set in pixels has no point size (pointSizeF is -1), so its pixel size is scaled
    // instead, in integers: 15 px becomes 15 * 8 / 5 = 24 px, the same factor as 1.6.
    if (large.pointSizeF() > 0)
        large.setPointSizeF(large.pointSizeF() * 1.6);
    else
        large.setPixelSize(large.pixelSize() * 8 / 5);
    large.setBold(true);
    m_rateLabel->setFont(large);
    m_bulletin = textLabel(this, QStringLiteral("bulletin"));
    m_fetchedAt = textLabel(this, QStringLiteral("fetchedAt"));

    m_use = new QPushButton(QStringLiteral("Teklifo'da &kullan"), this);
    m_use->setObjectName(QStringLiteral("useInTeklifo"));
    m_use->setToolTip(QStringLiteral("Teklifo'nun Kur Girişi penceresi bu kurla açılır."));
    m_kept = textLabel(this, QStringLiteral("kept"));

    auto* form = new QFormLayout;
    form->addRow(addressCaption, m_address);
    form->addRow(QString(), m_addressNote);
    auto* fetchRow = new QHBoxLayout;
    fetchRow->addWidget(m_fetch);
    fetchRow->addStretch(1);
    auto* useRow = new QHBoxLayout;
    useRow->addWidget(m_use);
    useRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(fetchRow);
    // Half a button's height of space separates the address part from the rate part, and the rate
    // part from the keep part below.
    layout->addSpacing(m_fetch->sizeHint().height() / 2);
    layout->addWidget(rateCaption);
    layout->addWidget(m_rateLabel);
    layout->addWidget(m_bulletin);
    layout->addWidget(m_fetchedAt);
    layout->addSpacing(m_fetch->sizeHint().height() / 2);
    layout->addLayout(useRow);
    layout->addWidget(m_kept);
    layout->addStretch(1);
    layout->addWidget(footer());
    setTabOrder(m_address, m_fetch);
    setTabOrder(m_fetch, m_use);

    // An address from the environment is used as it is and not saved over the user's own.
    const QString fromEnvironment = rateAddressFromEnvironment();
    // When the environment supplies the address, the field cannot be edited, so fetch never saves
    // it over the user's own.
    m_address->setText(rateAddress(settings().value(kAddressKey).toString()));
    m_address->setReadOnly(!fromEnvironment.isEmpty());
    m_address->setClearButtonEnabled(fromEnvironment.isEmpty());
    m_addressNote->setText(
        fromEnvironment.isEmpty()
            ? QStringLiteral("Boş bırakılırsa Merkez Bankası'nın adresi kullanılır.")
            : QStringLiteral("Adres %1 ortam değişkeninden geliyor; burada değiştirilemez.")
                  .arg(QString::fromLatin1(RateAddressVariable)));

    connect(m_fetch, &QPushButton::clicked, this, &RatePage::fetch);
    connect(m_address, &QLineEdit::returnPressed, this, &RatePage::fetch);
    connect(m_use, &QPushButton::clicked, this, &RatePage::useInTeklifo);
    showFetched();
    showKept();
    updateButtons();
}

// The flag is shared with the progress callback of a running fetch, which holds its own copy of
// the pointer and so outlives the page. Once the flag is set, the callback returns false.
RatePage::~RatePage() {
    *m_closing = true;
}

void RatePage::refresh() {
    showKept();
}

void RatePage::updateButtons() {
    // Nothing can be fetched or edited while any work runs, and keeping needs a fetched rate.
    m_fetch->setEnabled(!busy());
    m_address->setEnabled(!busy());
    m_use->setEnabled(!busy() && m_rate.has_value());
}

void RatePage::showFetched() {
    if (!m_rate) {
        m_rateLabel->setText(QStringLiteral("—"));
        m_bulletin->setText(QStringLiteral("Bülten tarihi: —"));
        m_fetchedAt->setText(QStringLiteral("Kur henüz alınmadı."));
        return;
    }
    m_rateLabel->setText(QStringLiteral("%1 TL").arg(m_rate->localText(programLocale())));
    m_bulletin->setText(QStringLiteral("Bülten tarihi: %1").arg(shownDate(m_rate->bulletinDate)));
    m_fetchedAt->setText(QStringLiteral("Alındığı zaman: %1")
                             .arg(m_fetchTime.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))));
}

// What the rate dialog would start with now, as it reads it.
void RatePage::showKept() {
    // An empty default means nothing is kept. tryTextToNumber only decides whether the kept text
    // reads as a number; the parsed value is not shown.
    const QString current = keptSetting(kept::TlRate, QString());
    long double value = 0;
    if (current.isEmpty())
        m_kept->setText(
            QStringLiteral("Teklifo'da kayıtlı bir kur yok; Kur Girişi kendi ilk değeriyle açılır."));
    else if (!tryTextToNumber(current, value))
        m_kept->setText(
            QStringLiteral(
                "Teklifo'da kayıtlı kur \"%1\" bir sayı değil; Kur Girişi kendi ilk değeriyle açılır.")
                .arg(current));
    else
        m_kept->setText(QStringLiteral("Teklifo'da kayıtlı kur: 1 $ = %1 TL").arg(current));
}

void RatePage::fetch() {
    // Keeps a second fetch from starting while one is still running.
    if (busy()) return;
    // The rate shown before is not the day's any more once another is asked for.
    m_rate.reset();
    // The display is cleared before the address is checked, so a rejected address leaves "—" and
    // not the older rate.
    showFetched();
    updateButtons();
    QUrl url;
    try {
        // A malformed address throws Error. It is reported as a failure and no work is started.
        url = checkedRateAddress(rateAddress(m_address->text()));
    } catch (const Error& e) {
        return endWork(e.message(), true);
    }
    // The address is saved before the fetch is known to succeed, so a failed fetch still remembers
    // what was typed.
    if (rateAddressFromEnvironment().isEmpty()) {
        const QString typed = m_address->text().trimmed();
        if (typed.isEmpty() || typed == DefaultRateAddress)
            settings().remove(kAddressKey);
        else
            settings().setValue(kAddressKey, typed);
    }
    // The callback captures the shared flag and not this, because it runs on the pool thread and
    // may outlive the page.
    const Progress progress =
        [shown = startCancellableWork(QStringLiteral("Kur alınıyor: %1…").arg(url.toDisplayString())),
         closing = m_closing](qint64 done, qint64 total) { return !*closing && shown(done, total); };
    // busy() is now true, so this call disables fetching and keeping until the outcome arrives.
    updateButtons();
    // The work captures only values, because it runs off the window's thread. The done handler
    // runs on this page's thread, and the watcher is a child of the page, so it goes away with the
    // page.
    runWork<DollarRate>(
        this, [url, timeout = m_timeout, progress] { return fetchDollarRate(url, timeout, progress); },
        [this](const Outcome<DollarRate>& outcome) {
            // On failure m_rate stays empty, as fetch reset it, so there is nothing to keep.
            if (outcome.value) {
                m_rate = outcome.value;
                m_fetchTime = QDateTime::currentDateTime();
            }
            showFetched();
            if (outcome.value)
                endWork(QStringLiteral("Kur alındı: 1 $ = %1 TL, bülten tarihi %2.")
                            .arg(m_rate->localText(programLocale()),
                                 m_rate->bulletinDate.toString(QStringLiteral("dd.MM.yyyy"))));
            else
                endWork(outcome.error, !outcome.cancelled);
            updateButtons();
        });
}

void RatePage::useInTeklifo() {
    if (busy() || !m_rate) return;
    // The rate dialog keeps what was typed into it, in the locale's form; so is this one kept.
    const QString text = m_rate->localText(programLocale());
    try {
        writeKeptSettings({{kept::TlRate, text}});
    } catch (const Error&) {
        // Re-reads the setting, so the page shows whatever is really kept after the failed write.
        showKept();
        return endWork(QStringLiteral("Kur Teklifo'ya kaydedilemedi: %1 dosyasına yazılamadı.")
                           .arg(QDir::toNativeSeparators(CompanyFileName())),
                       true);
    }
    showKept();
    endWork(QStringLiteral("Kur Teklifo'ya kaydedildi: 1 $ = %1 TL. Kur Girişi bu kurla açılır "
                           "(Teklifo açıksa kapatıp yeniden açın).")
                .arg(text));
}

} // namespace teklifo::yonetim
