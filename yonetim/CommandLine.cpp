/*
 * Turns the arguments after the program's name into the first page to open, or into a Turkish
 * reason why they can't be followed. readCommandLine reads the arguments once and accepts only
 * --sayfa, with its value either as the next argument or after "=". It refuses a second --sayfa
 * and matches the value against MainWindow::pageNames() without regard to case. knownPages lists
 * those command names for the error texts, and reading stops at the first fault with error set.
 */
#include "yonetim/CommandLine.h"

#include <QList>
#include <utility>

namespace teklifo::yonetim {

namespace {

// Joins the command names with commas and "ya da" before the last; with the five pages this gives
// "teklifler, fiyat, kur, yedekler ya da katalog". takeLast needs a non-empty list, which
// pageNames always gives.
QString knownPages() {
    QStringList names;
    for (const MainWindow::PageNames& page : MainWindow::pageNames())
        names << page.commandName;
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" ya da ") + last;
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments) {
    CommandLine line;
    const QString option = QStringLiteral("--sayfa");
    bool seen = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        QString value;
        if (argument == option) {
            // A --sayfa that ends the arguments has no value to take.
            if (i + 1 >= arguments.size()) {
                line.error = QStringLiteral("--sayfa bir sayfa adı ister (%1)").arg(knownPages());
                return line;
            }
            value = arguments[++i];
        } else if (argument.startsWith(option + u'=')) {
            value = argument.mid(option.size() + 1);
        } else {
            line.error = QStringLiteral("bilinmeyen seçenek: %1 (yalnız --sayfa SAYFA)").arg(argument);
            return line;
        }
        // exchange hands back the old flag, so only a second --sayfa (in either form) trips this.
        if (std::exchange(seen, true)) {
            line.error = QStringLiteral("--sayfa bir kez verilir");
            return line;
        }
        bool found = false;
        // "KATALOG" finds CatalogueInfo since case is ignored; an empty value from "--sayfa="
        // matches no page and ends in the error below.
        for (int index = 0; index < MainWindow::PageCount; ++index) {
            if (value.compare(MainWindow::pageNames()[index].commandName, Qt::CaseInsensitive) != 0) continue;
            line.page = MainWindow::PageIndex(index);
            found = true;
        }
        if (!found) {
            line.error = QStringLiteral("bilinmeyen sayfa: %1 (%2)").arg(value, knownPages());
            return line;
        }
    }
    return line;
}

} // namespace teklifo::yonetim
