#include "namelengthvalidator.h"

namespace Vortalis {

NameLengthValidator::NameLengthValidator(int limit, QObject *parent)
    : QValidator(parent)
    , mLimit(limit)
    , mAllowed(limit)
{ }

QValidator::State NameLengthValidator::validate(QString &input, int &pos) const
{
    if (input.size() <= mAllowed)
        return Acceptable;
    Q_UNUSED(pos)
    return Invalid;
}

void NameLengthValidator::fixup(QString &input) const
{
    input.truncate(mAllowed);
}

} // namespace Vortalis
