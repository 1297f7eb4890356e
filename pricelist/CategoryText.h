#pragma once

#include <QString>

namespace teklifo {

// The category a user means (position 1 to 19; 0 when none): its table name, its position, or its
// caption as the program shows it, with or without Turkish letters and in any letter case
// ("işlemci", "İşlemci", "islemci", "güç", "Güç Kaynağı", "ekran kartı", "Bellek - Ram").
int categoryFromText(const QString& text);

// A text as matching sees it: letter case folded, Turkish letters as their plain Latin ones,
// blanks at the ends dropped and inner runs made one.
QString plainText(const QString& text);

} // namespace teklifo
