#include "app/Unit1.h"

#include "catalogue/DataSource.h"
#include "catalogue/Query.h"
#include "datacontrols/DBEdit.h"
#include "dialogs/KeptSettings.h"
#include "report/print.h"
#include "text/Collation.h"
#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/Glyphs.h"
#include "toolkit/Guard.h"
#include "toolkit/RadioGroup.h"
#include "toolkit/Selector.h"
#include "toolkit/TextListModel.h"
#include "toolkit/UpDown.h"
#include "toolkit/ValidatedEdit.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>

namespace teklifo {

static QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

TForm1::TForm1(QWidget* parent) : QWidget(parent), m_catalogue(new Catalogue(this)) {
    // The catalogue is read on a thread of its own while the window is built.
    m_catalogue->readAhead(allPositions());
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(" Teklifo 2.7"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(windowFont());
    setFixedSize(706 + 20, 465 + 20);

    Panel1 = new FramePanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    place(Panel1, 10, 10, 706, 465);
    Panel2 = new FramePanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    place(Panel2, 10, 10, 706, 465);
    Panel2->hide();

    buildQuotationPanel();
    buildTotalsBox();
    buildConversionBox();
    buildCommandBox();
    buildWorkingPanel();
    buildEditorPanel();
    setTabOrder();

    guarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
    // The catalogue goes before the controls bound to it.
    delete m_catalogue;
}

void TForm1::setDialogs(TFrmCevir* cevir, TFrmHakkinda* hakkinda, TFrmPrint* print, TFrmPrintAyar* printAyar,
                        TFrmVeriSil* veriSil) {
    m_frmCevir = cevir;
    m_frmHakkinda = hakkinda;
    m_frmPrint = print;
    m_frmPrintAyar = printAyar;
    m_frmVeriSil = veriSil;
}

void TForm1::buildQuotationPanel() {
    for (const PartCategory& c : Categories) {
        const int i = c.position - 1;
        const int top = c.rowTop();

        auto* label = makeLabel(Panel1, QString::fromLatin1(c.labelName), text16(c.rowLabel));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Long captions reach further left; they all end at the selector.
        place(label, 2, top, 94 - 2, 21);
        m_rowLabel[i] = label;

        auto* combo = new Selector(Panel1);
        combo->setObjectName(QStringLiteral("ComboBox%1").arg(c.position));
        combo->setMaxVisibleItems(8);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Long lists: every row has the same height, so the view need not measure them all.
        if (auto* view = qobject_cast<QListView*>(combo->view())) view->setUniformItemSizes(true);
        combo->setCurrentIndex(-1);
        combo->setEditText(text16(c.placeholder));
        place(combo, 96, top, 377, 21);
        setFieldColor(combo, clSilver);
        m_comboBox[i] = combo;

        auto* price = new DBEdit(Panel1);
        price->setObjectName(QStringLiteral("DBEdit%1").arg(c.position));
        price->setReadOnly(true);
        price->setEnabled(false);
        price->setAlignment(Qt::AlignRight);
        price->setFrame(false);
        {
            // A disabled field still shows its price legibly.
            QPalette pal = price->palette();
            pal.setColor(QPalette::Disabled, QPalette::Text, clGray);
            price->setPalette(pal);
        }
        price->setDataSource(DataSourceN(c.position));
        price->setDataField(QStringLiteral("FIYAT"));
        place(price, 476, top + 1, 41, 19);
        setFieldColor(price, clSilver);
        m_dbEdit[i] = price;

        auto* cancel = new FlatButton(QString(), Panel1);
        cancel->setObjectName(QStringLiteral("Btn%1").arg(c.position));
        cancel->setFramed(false);
        cancel->setToolButtonStyle(Qt::ToolButtonIconOnly);
        cancel->setIcon(QIcon(undoGlyph()));
        cancel->setIconSize(QSize(16, 16));
        cancel->setToolTip(QStringLiteral("İptal Et "));
        cancel->setEnabled(false);
        place(cancel, 518, top + 1, 19, 19);
        m_btn[i] = cancel;

        const int position = c.position;
        connectGuarded(combo, &Selector::picked, this, [this, position] {
            ComboBoxClick(position);
            ComboBox1Change();
        });
        connectGuarded(combo, &Selector::edited, this, [this, position] {
            ComboBoxEdited(position);
            ComboBox1Change();
        });
        connectGuarded(cancel, &QToolButton::clicked, this, [this, position] { BtnClick(position); });
    }
}

// The VAT rate the dealer last set; 18 when none was kept or the kept one is out of the
// spinner's range.
static int keptVatRate() {
    bool ok = false;
    const int rate = keptSetting(kept::VatRate, QString()).toInt(&ok);
    return ok && rate >= 0 && rate <= 30 ? rate : 18;
}

// A dollar total: whole dollars with grouping and " $", read-only, right-aligned.
static ValidatedEdit* makeTotalField(QWidget* parent, const QString& name, int top) {
    auto* edit = new ValidatedEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(ValidatedEdit::DisplayFormat::Percent);
    edit->setDisplaySuffix(QStringLiteral(" $"));
    edit->setDecimalPlaces(0);
    edit->setFieldText(QStringLiteral("0 $"));
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    place(edit, 16, top, 117, 21);
    return edit;
}

void TForm1::buildTotalsBox() {
    Panels2 = new FramePanel(Panel1);
    Panels2->setObjectName(QStringLiteral("Panels2"));
    place(Panels2, 538, 16, 151, 129);

    Label21 = makeLabel(Panels2, QStringLiteral("Label21"), QStringLiteral("Toplam (KDV Hariç)"));
    place(Label21, 16, 8, 117, 13);
    Edit1 = makeTotalField(Panels2, QStringLiteral("Edit1"), 24);

    Label23 = makeLabel(Panels2, QStringLiteral("Label23"), QStringLiteral("Toplam (KDV Dahil)"));
    place(Label23, 16, 52, 117, 13);
    Edit3 = makeTotalField(Panels2, QStringLiteral("Edit3"), 68);

    Label22 = makeLabel(Panels2, QStringLiteral("Label22"), QStringLiteral("Kdv :"));
    place(Label22, 16, 100, 30, 13);
    Edit2 = new ValidatedEdit(Panels2);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setDisplayFormat(ValidatedEdit::DisplayFormat::Custom);
    Edit2->setFieldText(QString::number(keptVatRate()));
    Edit2->setReadOnly(true);
    Edit2->setAlignment(Qt::AlignCenter);
    place(Edit2, 48, 96, 25, 21);
    {
        // The rate field sits on the panel's own colour.
        QPalette pal = Edit2->palette();
        pal.setColor(QPalette::Base, palette().color(QPalette::Button));
        Edit2->setPalette(pal);
    }
    UpDown1 = new UpDown(Panels2);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(0, 30);
    UpDown1->setAssociate(Edit2);
    UpDown1->setPosition(keptVatRate());
    place(UpDown1, 73, 96, 15, 21);
    connectGuarded(UpDown1, &UpDown::clicked, this, &TForm1::UpDown1Click);

    for (QLabel* l : {Label21, Label22, Label23})
        setTextColor(l, clGray);
    setFieldColor(Edit1, clSilver);
    setFieldColor(Edit3, clSilver);
}

void TForm1::buildConversionBox() {
    Panel3 = new FramePanel(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    place(Panel3, 538, 160, 151, 89);

    BtnCevir = new FlatButton(QStringLiteral("Çevir [TL / YTL]"), Panel3);
    BtnCevir->setObjectName(QStringLiteral("BtnCevir"));
    BtnCevir->setEnabled(false);
    place(BtnCevir, 16, 16, 117, 22);
    connectGuarded(BtnCevir, &QToolButton::clicked, this, &TForm1::BtnCevirClick);

    EditCevir = new ValidatedEdit(Panel3);
    EditCevir->setObjectName(QStringLiteral("EditCevir"));
    EditCevir->setDisplayFormat(ValidatedEdit::DisplayFormat::Percent);
    EditCevir->setDecimalPlaces(0);
    EditCevir->setFieldText(QStringLiteral("0"));
    EditCevir->setReadOnly(true);
    EditCevir->setAlignment(Qt::AlignRight);
    place(EditCevir, 16, 48, 117, 21);
    setFieldColor(EditCevir, clSilver);
}

void TForm1::buildCommandBox() {
    Panel4 = new FramePanel(Panel1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    place(Panel4, 538, 264, 151, 185);

    struct Command {
        FlatButton*& button;
        const char* name;
        const char16_t* caption;
        int top;
        void (TForm1::*handler)();
    };
    const Command commands[] = {
        {Button1, "Button1", u"Veri Girişi", 16, &TForm1::Button1Click},
        {Button2, "Button2", u"Firma Bilgileri", 48, &TForm1::Button2Click},
        {Button5, "Button5", u"Sistemi Yazdır", 80, &TForm1::Button5Click},
        {Button3, "Button3", u"Hakkında", 112, &TForm1::Button3Click},
        {Button4, "Button4", u"Çıkış", 144, &TForm1::Button4Click},
    };
    for (const Command& c : commands) {
        c.button = new FlatButton(text16(c.caption), Panel4);
        c.button->setObjectName(QString::fromLatin1(c.name));
        place(c.button, 16, c.top, 117, 22);
        connectGuarded(c.button, &QToolButton::clicked, this, c.handler);
    }
}

// A VAT or conversion base. It takes only letters, digits and a leading minus, which the
// totals code filters itself, so the field keeps the text as it is put in.
static ValidatedEdit* makeBaseField(QWidget* parent, const QString& name, int top) {
    auto* edit = new ValidatedEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(ValidatedEdit::DisplayFormat::Custom);
    edit->setFieldText(QStringLiteral("0"));
    place(edit, 0, top, 81, 21);
    return edit;
}

void TForm1::buildWorkingPanel() {
    GezenPanel = new QWidget(Panel1);
    GezenPanel->setObjectName(QStringLiteral("GezenPanel"));
    place(GezenPanel, 0, 136, 81, 153);
    GezenPanel->hide();

    BtnHesap = new QPushButton(QStringLiteral("Hesapla"), GezenPanel);
    BtnHesap->setObjectName(QStringLiteral("BtnHesap"));
    place(BtnHesap, 0, 0, 81, 25);
    Edit10 = makeBaseField(GezenPanel, QStringLiteral("Edit10"), 32);
    BtnHesap2 = new QPushButton(QStringLiteral("Hesap-Kdv"), GezenPanel);
    BtnHesap2->setObjectName(QStringLiteral("BtnHesap2"));
    place(BtnHesap2, 0, 60, 81, 25);
    Label25 = makeLabel(GezenPanel, QStringLiteral("Label25"), QStringLiteral("Çeviri İçin"));
    place(Label25, 0, 96, 81, 13);
    Edit11 = makeBaseField(GezenPanel, QStringLiteral("Edit11"), 116);

    connectGuarded(BtnHesap, &QPushButton::clicked, this, &TForm1::BtnHesapClick);
    connectGuarded(BtnHesap2, &QPushButton::clicked, this, &TForm1::BtnHesap2Click);
    connect(Edit10, &ValidatedEdit::valueChanged, this, &TForm1::Edit10Change);
}

void TForm1::setTabOrder() {
    QWidget* previous = nullptr;
    auto chain = [&](QWidget* w) {
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (int position : SelectorTabOrder)
        chain(m_comboBox[position - 1]);
    chain(EditCevir);
    chain(Edit1);
    chain(Edit3);
    chain(Edit2);
}

// --- start-up

void TForm1::FormCreate() {
    std::array<ModelList, CategoryCount> sorted;
    openAndSort(allPositions(), sorted);
    for (const PartCategory& c : Categories)
        FillComboBox(c.position, std::move(sorted[c.position - 1]));
    for (DBEdit* edit : m_dbEdit)
        edit->setText(QStringLiteral("0"));
    DBEdit20->setText(QStringLiteral("0"));
    DBEdit21->setText(QStringLiteral("0"));
    ResetTotals(ResetKind::StartUp);
}

void TForm1::FillComboBoxes() {
    for (const PartCategory& c : Categories)
        FillComboBox(c.position);
}

std::vector<int> TForm1::allPositions() {
    std::vector<int> positions;
    for (const PartCategory& c : Categories)
        positions.push_back(c.position);
    return positions;
}

// Opens the queries in turn, their tables read ahead on the connection's thread; each list is
// sorted while the next table is read. A query without a model column is left to FillComboBox,
// which says so in its turn.
void TForm1::openAndSort(const std::vector<int>& positions, std::array<ModelList, CategoryCount>& sorted) {
    SortScratch scratch;
    for (int position : positions) {
        Query* query = Tablo(position);
        query->open();
        if (query->fieldIndex(QStringLiteral("PARCA")) < 0) continue;
        std::vector<Utf8Text> texts = query->textsToEnd(QStringLiteral("PARCA"));
        sortTurkish(texts, &scratch);
        sorted[position - 1] = std::move(texts);
    }
}

void TForm1::FillComboBox(int position, ModelList sorted) {
    QComboBox* combo = m_comboBox[position - 1];
    Query* query = Tablo(position);
    if (!sorted) {
        sorted = query->textsToEnd(QStringLiteral("PARCA"));
        sortTurkish(*sorted);
    }
    std::vector<Utf8Text> texts = std::move(*sorted);
    query->moveToEnd();
    auto* model = qobject_cast<TextListModel*>(combo->model());
    // Entries already listed stay; the list is always in alphabetical order. The entries point
    // into the query's texts, which the list keeps.
    std::vector<SharedTextStore> stores = model->stores();
    stores.push_back(query->texts());
    if (!model->texts().empty()) {
        texts.insert(texts.begin(), model->texts().begin(), model->texts().end());
        sortTurkish(texts);
    }
    const QString text = combo->currentText();
    const QSignalBlocker block(combo);
    model->setTexts(std::move(texts), std::move(stores));
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

// Once the window is up, the categories are made ready for locate one by one, each in an event
// of its own, so the first pick in a large category is as quick as any and input is never kept
// waiting for more than one category.
void TForm1::prepareLocateLater(int position) {
    QTimer::singleShot(0, this, [this, position] {
        if (position > CategoryCount) return;
        guarded([this, position] {
            Query* query = Tablo(position);
            if (query->isOpen() && query->fieldIndex(QStringLiteral("PARCA")) >= 0)
                query->prepareLocate(QStringLiteral("PARCA"));
        });
        prepareLocateLater(position + 1);
    });
}

void TForm1::FormShow() {
    if (auto* app = Application::instance()) app->setIdleHandler([this] { UpdateControlStates(); });
    focusFirstControl(Panel1->isVisible() ? Panel1 : Panel2);
    LoadNavigatorGlyphs();
    prepareLocateLater(1);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

// Records typed into but not posted are kept before the program ends; a refused post keeps the
// program open with that record still pending.
void TForm1::closeEvent(QCloseEvent* event) {
    if (!guarded([this] { PostPendingRecords(); })) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::Button4Click() {
    close();
}

// The two panels take turns; the focus goes with the panel shown, so no key ever reaches a
// control of the hidden one.
void TForm1::showPanel(FramePanel* panel) {
    FramePanel* other = panel == Panel1 ? Panel2 : Panel1;
    other->hide();
    panel->show();
    focusFirstControl(panel);
}

void TForm1::focusFirstControl(FramePanel* panel) {
    if (panel == Panel2) {
        RadioGroup1->button(std::max(RadioGroup1->itemIndex(), 0))->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Selected whole, so the first key starts type-ahead; also while the window is not active yet
    // and the focus only arrives with its activation.
    QComboBox* first = ComboBox(SelectorTabOrder.front());
    first->setFocus(Qt::OtherFocusReason);
    first->lineEdit()->selectAll();
}

} // namespace teklifo
