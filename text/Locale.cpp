/*
 * Sets Turkish as the default locale only when the current default is the C locale.
 */
#include "text/Locale.h"

namespace teklifo {

void useProgramLocale() {
    if (QLocale().language() == QLocale::C) QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

QLocale programLocale() {
    return QLocale();
}

} // namespace teklifo
