#pragma once

class QLineEdit;

namespace teklifo {

// Number fields that show plain numbers ("1234,5", never a thousands separator) take a "." typed
// into them, and the number keypad's decimal key, for the locale's decimal separator while the
// text holds none yet. A second separator is refused with a hint at the field that says why, and
// the text stays as it was.
void acceptDecimalPoint(QLineEdit* edit);

} // namespace teklifo
