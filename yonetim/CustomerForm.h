#pragma once

#include "catalogue/Archive.h"

#include <QGroupBox>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace teklifo::yonetim {

// The customer's details of the selected quotation: name, telephone, note and validity in days,
// written by "Kaydet".
class CustomerForm : public QGroupBox {
    Q_OBJECT
public:
    explicit CustomerForm(QWidget* parent = nullptr);

    CustomerDetails details() const;
    // Shows details (none: an empty form, 15 days); disabled while there is no quotation.
    void setDetails(const CustomerDetails& details, bool enabled);
    // The first and last control in Tab order.
    QWidget* firstField() const;
    QWidget* lastField() const;

Q_SIGNALS:
    void saveRequested();

private:
    QLineEdit* m_name;
    QLineEdit* m_telephone;
    QPlainTextEdit* m_note;
    QSpinBox* m_validity;
    QPushButton* m_save;
};

} // namespace teklifo::yonetim
