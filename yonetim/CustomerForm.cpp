/*
 * A group box that shows and hands back the customer details of a quotation: name, telephone, a
 * note of about three lines, and validity days kept within 1 and CustomerDetails::MaxValidityDays.
 * It stores nothing itself. It raises saveRequested on Kaydet or on Enter in the name or telephone
 * field, and its owner then reads details(). setDetails fills every field at once and enables or
 * disables the whole box. firstField and lastField give the two ends of its Tab chain.
 */
#include "yonetim/CustomerForm.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace teklifo::yonetim {

CustomerForm::CustomerForm(QWidget* parent) : QGroupBox(QStringLiteral("Müşteri bilgileri"), parent) {
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("customerName"));
    m_telephone = new QLineEdit(this);
    m_telephone->setObjectName(QStringLiteral("customerTelephone"));
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("customerNote"));
    // Without this, Tab would type a tab into the note instead of moving on to the validity field.
    m_note->setTabChangesFocus(true);
    // Three lines of room; a longer note scrolls.
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 3 + 2 * m_note->frameWidth() + 8);
    m_validity = new QSpinBox(this);
    m_validity->setObjectName(QStringLiteral("customerValidity"));
    // QSpinBox clamps any later setValue into this range, so a stored value outside it shows as
    // the nearest bound.
    m_validity->setRange(1, CustomerDetails::MaxValidityDays);
    m_validity->setValue(CustomerDetails::DefaultValidityDays);
    m_save = new QPushButton(QStringLiteral("Kay&det"), this);
    m_save->setObjectName(QStringLiteral("saveCustomer"));

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Müşteri:"), m_name);
    form->addRow(QStringLiteral("T&elefon:"), m_telephone);
    form->addRow(QStringLiteral("&Not:"), m_note);
    auto* last = new QHBoxLayout;
    last->addWidget(m_validity);
    last->addStretch(1);
    last->addWidget(m_save);
    form->addRow(QStringLiteral("&Geçerlilik (gün):"), last);
    // The label of a row made of a layout knows no buddy by itself.
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(last))) label->setBuddy(m_validity);
    // Tab goes through the fields as they appear, name to Kaydet.
    setTabOrder(m_name, m_telephone);
    setTabOrder(m_telephone, m_note);
    setTabOrder(m_note, m_validity);
    setTabOrder(m_validity, m_save);

    connect(m_save, &QPushButton::clicked, this, &CustomerForm::saveRequested);
    // The note is left out because a QPlainTextEdit has no returnPressed; Enter there starts a new
    // line.
    for (QLineEdit* edit : {m_name, m_telephone})
        connect(edit, &QLineEdit::returnPressed, this, &CustomerForm::saveRequested);
    // Starts empty and disabled, with CustomerDetails' default values, until the owner gives it a
    // quotation's details.
    setDetails({}, false);
}

// Text is trimmed, so a name of only spaces comes back empty.
CustomerDetails CustomerForm::details() const {
    return {m_name->text().trimmed(), m_telephone->text().trimmed(), m_note->toPlainText().trimmed(),
            m_validity->value()};
}

void CustomerForm::setDetails(const CustomerDetails& details, bool enabled) {
    m_name->setText(details.name);
    m_telephone->setText(details.telephone);
    m_note->setPlainText(details.note);
    m_validity->setValue(details.validityDays);
    setEnabled(enabled);
}

QWidget* CustomerForm::firstField() const {
    return m_name;
}

QWidget* CustomerForm::lastField() const {
    return m_save;
}

} // namespace teklifo::yonetim
