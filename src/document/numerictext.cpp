/*
 * Turns text into numbers and back: value takes whatever number the text starts with,
 * isPlainWholeNumber refuses all but strict digits, and the two writers differ only by the leading
 * space of a non-negative number.
 */
#include "numerictext.h"

#include <cmath>

namespace Vortalis::NumericText {

double value(QByteArrayView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    double v = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + (text[i] - '0');
        ++i;
    }
    if (i < n && text[i] == '.') {
        ++i;
        // Each decimal weighs a tenth of the one before: "3.25" gives 3, then about 3.2, then
        // about 3.25.
        double scale = 0.1;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            v += (text[i] - '0') * scale;
            scale /= 10;
            ++i;
        }
    }
    return negative ? -v : v;
}

QByteArray withSignPosition(int number)
{
    return number < 0 ? QByteArray::number(number) : ' ' + QByteArray::number(number);
}

QByteArray plain(int number)
{
    return QByteArray::number(number);
}

bool isPlainWholeNumber(QByteArrayView text, int *number)
{
    const QByteArray trimmed = text.toByteArray().trimmed();
    // Nine digits at most, so that 999999999, the largest accepted, still fits a 32-bit int and
    // toInt cannot overflow.
    if (trimmed.isEmpty() || trimmed.size() > 9)
        return false;
    for (char ch : trimmed) {
        if (ch < '0' || ch > '9')
            return false;
    }
    if (trimmed.size() > 1 && trimmed[0] == '0')
        return false;
    if (number)
        *number = trimmed.toInt();
    return true;
}

} // namespace Vortalis::NumericText
