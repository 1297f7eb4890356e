#include "toolkit/Selector.h"

#include "text/Collation.h"
#include "toolkit/TextListModel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>

namespace teklifo {

namespace {

constexpr qsizetype HeadLength = 4;

// Up to four folded characters packed into one number, the first in the lowest bits; a text
// shorter than that is padded with zeros.
quint64 packHead(QStringView folded) {
    quint64 head = 0;
    for (qsizetype i = 0; i < std::min(folded.size(), HeadLength); ++i)
        head |= quint64(folded[i].unicode()) << (16 * i);
    return head;
}

quint64 headMask(qsizetype length) {
    return length >= HeadLength ? ~quint64(0) : (quint64(1) << (16 * length)) - 1;
}

} // namespace

Selector::Selector(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setModel(new TextListModel(this));
    // The stock completion picks a different entry and pops up a list of its own.
    setCompleter(nullptr);
    // Nor does finishing the edit pick the entry the text happens to equal.
    QLineEdit* edit = lineEdit();
    disconnect(edit, SIGNAL(editingFinished()), this, nullptr);
    disconnect(edit, SIGNAL(returnPressed()), this, nullptr);

    connect(this, qOverload<int>(&QComboBox::activated), this, &Selector::picked);
    connect(edit, &QLineEdit::textEdited, this, &Selector::edited);
    // The wheel must not pull the focus in: an unfocused selector leaves it to the window.
    setFocusPolicy(Qt::StrongFocus);
    edit->installEventFilter(this);
}

void Selector::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    // Closing the drop-down list keeps the text as the pick left it, and coming back from another
    // window keeps the selection that was there; a click selects on release, after the press has
    // placed the cursor.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
    if (event->reason() == Qt::MouseFocusReason)
        m_selectAllOnRelease = true;
    else
        lineEdit()->selectAll();
}

bool Selector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && m_selectAllOnRelease) {
        m_selectAllOnRelease = false;
        // A drag that selected part of the text keeps it.
        if (!lineEdit()->hasSelectedText()) lineEdit()->selectAll();
    }
    return QComboBox::eventFilter(watched, event);
}

void Selector::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    event->accept();
    m_wheelRest += event->angleDelta().y();
    while (std::abs(m_wheelRest) >= QWheelEvent::DefaultDeltasPerStep) {
        const bool up = m_wheelRest > 0;
        m_wheelRest += up ? -QWheelEvent::DefaultDeltasPerStep : QWheelEvent::DefaultDeltasPerStep;
        QKeyEvent step(QEvent::KeyPress, up ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        keyPressEvent(&step);
    }
}

void Selector::watchModel() const {
    QAbstractItemModel* list = model();
    if (m_watched == list) return;
    if (m_watched) disconnect(m_watched, nullptr, this, nullptr);
    m_watched = list;
    releaseIndex();
    // The old entries are let go at once: a list read anew must not live beside the old one.
    const auto invalidate = [this] { releaseIndex(); };
    connect(list, &QAbstractItemModel::modelReset, this, invalidate);
    connect(list, &QAbstractItemModel::layoutChanged, this, invalidate);
    connect(list, &QAbstractItemModel::rowsInserted, this, invalidate);
    connect(list, &QAbstractItemModel::rowsRemoved, this, invalidate);
    connect(list, &QAbstractItemModel::rowsMoved, this, invalidate);
    connect(list, &QAbstractItemModel::dataChanged, this, invalidate);
}

void Selector::releaseIndex() const {
    m_indexValid = false;
    m_entries = nullptr;
    m_copies = std::vector<Utf8Text>();
    m_copyStore.reset();
    m_heads = std::vector<quint64>();
}

void Selector::buildIndex() const {
    if (auto* list = qobject_cast<TextListModel*>(model());
        list && modelColumn() == 0 && !rootModelIndex().isValid()) {
        m_entries = &list->texts(); // the model's own entries, not copied
    } else {
        m_copyStore = std::make_shared<TextStore>();
        for (int i = 0; i < count(); ++i)
            m_copies.push_back(m_copyStore->add(QStringView(itemText(i))));
        m_entries = &m_copies;
    }
    const std::vector<Utf8Text>& entries = *m_entries;
    // The beginnings of all entries are decoded and folded in one go rather than one string at a
    // time; four characters never take more than sixteen bytes.
    QString heads(qsizetype(entries.size()) * HeadLength, QChar(0));
    for (size_t i = 0; i < entries.size(); ++i) {
        const Utf8Text& text = entries[i];
        QChar* out = heads.data() + qsizetype(i) * HeadLength;
        const qsizetype bytes = std::min<qsizetype>(text.size, 4 * HeadLength);
        bool ascii = true;
        for (qsizetype b = 0; b < std::min(bytes, HeadLength) && ascii; ++b)
            ascii = static_cast<unsigned char>(text.data[b]) < 0x80;
        if (ascii) {
            for (qsizetype b = 0; b < std::min(bytes, HeadLength); ++b)
                out[b] = QChar(char16_t(text.data[b]));
        } else {
            const QString decoded = QString::fromUtf8(text.data, bytes);
            std::copy_n(decoded.constData(), std::min(decoded.size(), HeadLength), out);
        }
    }
    const QString folded = foldCase(heads);
    m_heads.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        m_heads[i] = packHead(QStringView(folded).sliced(qsizetype(i) * HeadLength, HeadLength));
    m_indexValid = true;
}

int Selector::findPrefix(QStringView prefix) const {
    if (prefix.isEmpty()) return -1;
    watchModel();
    if (!m_indexValid) buildIndex();
    const quint64 mask = headMask(prefix.size());
    const quint64 wanted = packHead(foldCase(prefix.first(std::min(prefix.size(), HeadLength))));
    const qsizetype n = qsizetype(m_heads.size());
    for (qsizetype i = 0; i < n; ++i) {
        if ((m_heads[i] & mask) == wanted && startsWithIgnoringCase((*m_entries)[size_t(i)], prefix))
            return int(i);
    }
    return -1;
}

bool Selector::typeAhead(const QString& typed) {
    QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    // A typed character replaces the highlighted part, so what it follows ends where that starts.
    const qsizetype cursor = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const QString beginning = text.left(cursor) + typed;
    const int index = findPrefix(beginning);
    if (index < 0) return false;
    const bool moved = index != currentIndex();
    if (moved) setCurrentIndex(index);
    const QString entry = itemText(index);
    edit->setText(beginning + entry.sliced(beginning.size()));
    edit->setSelection(int(beginning.size()), int(entry.size() - beginning.size()));
    if (moved) Q_EMIT picked(index);
    return true;
}

void Selector::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // AltGr comes as Ctrl+Alt on some systems and types a character like any other key.
    const bool shortcut =
        (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !(modifiers & Qt::AltModifier);
    const bool character = !typed.isEmpty() && typed.front().isPrint() && !shortcut;
    if (character && !lineEdit()->isReadOnly() && typeAhead(typed)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace teklifo
