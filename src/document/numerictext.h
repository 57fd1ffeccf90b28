#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace Vortalis::NumericText {

// Numeric value of a text: leading blanks skipped, an optional sign, digits and a decimal
// part read, reading stops at the first other character; no digits gives 0.
double value(QByteArrayView text);

// A number with a sign position: a non-negative number gets one leading space (" 4", "-1").
QByteArray withSignPosition(int number);

// Plain decimal digits, no sign position ("4", "1000").
QByteArray plain(int number);

// True when the text is a whole number written in plain digits (no sign, leading zero,
// point or exponent), ignoring blanks before and after; sets *number.
bool isPlainWholeNumber(QByteArrayView text, int *number);

} // namespace Vortalis::NumericText
