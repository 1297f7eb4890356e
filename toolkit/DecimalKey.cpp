/*
 * An event filter, owned by the line edit it watches, that catches key presses of "." or the
 * locale's decimal separator before the field sees them. A second separator is refused with a beep
 * and a tooltip. The separator key itself goes through unchanged, and "." is replaced by a key
 * event carrying the separator, sent back into the same field.
 */
#include "toolkit/DecimalKey.h"

#include "text/Locale.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

namespace teklifo {

namespace {

class DecimalKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit || event->type() != QEvent::KeyPress || edit->isReadOnly()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Key combinations with Ctrl, Alt or Meta are left to shortcuts.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString separator = programLocale().decimalPoint();
        const QString typed = key->text();
        if (typed != u"." && typed != separator) return false;

        // What the key would join: the text without the part it replaces.
        QString kept = edit->text();
        // Example: with "12,5" and ",5" selected, kept is "12", so typing "." is allowed because
        // it replaces the old separator.
        if (edit->hasSelectedText()) kept.remove(edit->selectionStart(), edit->selectedText().size());
        if (kept.contains(separator)) {
            QApplication::beep();
            QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                               QStringLiteral("Bu sayıda zaten bir ondalık ayırıcı (%1) var; ikincisi "
                                              "yazılamaz.")
                                   .arg(separator),
                               edit);
            return true;
        }
        if (typed == separator) return false;
        // The field's own handling takes the separator as if it had been typed.
        const Qt::Key separatorKey = separator == u"," ? Qt::Key_Comma : Qt::Key_Period;
        QKeyEvent replaced(QEvent::KeyPress, separatorKey, key->modifiers() & ~Qt::KeypadModifier, separator,
                           key->isAutoRepeat(), ushort(key->count()));
        // The filter sees this event too; its text equals the separator and kept still holds none,
        // so it returns false at the check above and the field inserts it.
        QApplication::sendEvent(edit, &replaced);
        return true;
    }
};

} // namespace

void acceptDecimalPoint(QLineEdit* edit) {
    // The filter's parent is the edit, so it is deleted with it.
    edit->installEventFilter(new DecimalKeyFilter(edit));
}

} // namespace teklifo
