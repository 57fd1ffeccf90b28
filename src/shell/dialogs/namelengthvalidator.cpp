/*
 * Judges typed text by its length without a trailing ".map", against mAllowed, which starts at the
 * limit; fixup cuts a text down to that same allowance.
 */
#include "namelengthvalidator.h"

namespace Vortalis {

NameLengthValidator::NameLengthValidator(int limit, QObject *parent)
    : QValidator(parent)
    , mLimit(limit)
    , mAllowed(limit)
{ }

QString NameLengthValidator::withoutExtension(const QString &input, bool partToo)
{
    static const QString extension = QStringLiteral(".map");
    for (qsizetype n = extension.size(); n >= (partToo ? 1 : extension.size()); --n) {
        // The strict comparison leaves at least one character: ".map" alone stays whole, while
        // "carte.ma" loses three characters when partToo is set.
        if (input.size() > n && input.endsWith(QStringView(extension).left(n), Qt::CaseInsensitive))
            return input.left(input.size() - n);
    }
    return input;
}

QValidator::State NameLengthValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    if (input.size() <= mAllowed)
        return Acceptable;
    if (withoutExtension(input, false).size() <= mAllowed)
        return Acceptable;
    // On the way to typing ".map" after a full name.
    if (withoutExtension(input, true).size() <= mAllowed)
        return Intermediate;
    return Invalid;
}

void NameLengthValidator::fixup(QString &input) const
{
    input = withoutExtension(input, true);
    input.truncate(mAllowed);
}

} // namespace Vortalis
