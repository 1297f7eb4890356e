#pragma once

#include <QLocale>

namespace teklifo {

// The program is made for Turkish: a machine without a chosen locale gets the Turkish one.
// Called once when the application object is made.
void useProgramLocale();

// The locale for numbers and collation: the user's own, or Turkish where none is chosen.
QLocale programLocale();

} // namespace teklifo
