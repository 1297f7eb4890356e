#include "datacontrols/DBEdit.h"

#include "catalogue/DataSource.h"
#include "catalogue/Query.h"
#include "text/Locale.h"
#include "toolkit/Guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>

namespace teklifo {

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
}

void DBEdit::setDataSource(DataSource* source) {
    const bool bound = bindDataSource(this, m_source, source, [this](DataSource* s) {
        connect(s, &DataSource::recordChanged, this, &DBEdit::load);
        connect(s, &DataSource::dataSetChanged, this, &DBEdit::load);
        connect(s, &DataSource::fieldChanged, this, [this](const QString& field) {
            if (field.compare(m_field, Qt::CaseInsensitive) == 0 && !m_modified) load();
        });
        connect(s, &DataSource::updateRecord, this, &DBEdit::pushToRecord);
    });
    if (bound) load();
}

void DBEdit::setDataField(const QString& field) {
    m_field = field;
    load();
}

Query* DBEdit::query() const {
    return m_source ? m_source->dataSet() : nullptr;
}

bool DBEdit::editing() const {
    Query* q = query();
    return q && (q->state() == DataSetState::Edit || q->state() == DataSetState::Insert);
}

void DBEdit::load() {
    const QString text = recordText();
    m_modified = false;
    if (text != this->text()) {
        m_loading = true;
        setText(text);
        m_loading = false;
    }
}

void DBEdit::reset() {
    load();
}

bool DBEdit::isValidChar(QChar c) const {
    Query* q = query();
    if (!q || !q->isNumericField(m_field)) return true;
    const QLocale locale = programLocale();
    return c.isDigit() || c == u'+' || c == u'-' || c == u'E' || c == u'e' ||
           locale.decimalPoint().contains(c);
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_modified) {
            reset();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed[0].isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (QChar c : typed)
            if (!isValidChar(c)) {
                QApplication::beep();
                event->accept();
                return;
            }
    }
    withRecordShown([&] { QLineEdit::keyPressEvent(event); });
}

QString DBEdit::recordText() const {
    Query* q = query();
    if (q && q->isOpen() && q->fieldIndex(m_field) >= 0 && (!q->isEmpty() || editing()))
        return q->fieldText(m_field);
    return {};
}

// The field may show a text that is not the record's (the "0" of a fresh quotation). An edit
// always applies to the record's own value: the value comes in first, keeping a whole selection,
// and if the input changed nothing the former text is shown again.
void DBEdit::withRecordShown(const std::function<void()>& input) {
    const QString shown = text();
    if (m_modified || shown == recordText()) {
        input();
        return;
    }
    const bool wholeSelected = !shown.isEmpty() && selectedText() == shown;
    const int cursor = cursorPosition();
    load();
    if (wholeSelected) selectAll();
    const QString loaded = text();
    input();
    if (!m_modified && text() == loaded) {
        // Only the cursor moved or the text was selected: that stays, over the former text.
        const bool selectedWhole = !loaded.isEmpty() && selectedText() == loaded;
        m_loading = true;
        setText(shown);
        if (selectedWhole)
            selectAll();
        else
            setCursorPosition(cursor);
        m_loading = false;
    }
}

void DBEdit::inputMethodEvent(QInputMethodEvent* event) {
    withRecordShown([&] { QLineEdit::inputMethodEvent(event); });
}

void DBEdit::dropEvent(QDropEvent* event) {
    withRecordShown([&] { QLineEdit::dropEvent(event); });
}

// The menu's paste and delete act on the record's value too.
void DBEdit::contextMenuEvent(QContextMenuEvent* event) {
    withRecordShown([&] { QLineEdit::contextMenuEvent(event); });
}

void DBEdit::onTextEdited(const QString& text) {
    if (m_loading) return;
    guarded([&] {
        if (!editing()) {
            // Starting the edit may re-show the record (a new one on an empty table): keep what
            // the user typed.
            const int cursor = cursorPosition();
            if (!m_source || !m_source->edit()) {
                QApplication::beep();
                load();
                return;
            }
            if (this->text() != text) {
                m_loading = true;
                setText(text);
                setCursorPosition(cursor);
                m_loading = false;
            }
        }
        m_modified = true;
    });
}

void DBEdit::pushToRecord() {
    if (!m_modified || !editing()) return;
    m_modified = false;
    query()->setFieldValue(m_field, text());
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    guarded([&] { pushToRecord(); });
    QLineEdit::focusOutEvent(event);
}

} // namespace teklifo
