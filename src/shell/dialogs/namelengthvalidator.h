#pragma once

#include <QValidator>

namespace Vortalis {

// Limits what the user types into a text box to a length, while the program may put a longer
// text there (a picked file name): the limit then grows to that text, so the user can still
// shorten it, but not type beyond it.
class NameLengthValidator : public QValidator
{
    Q_OBJECT

public:
    explicit NameLengthValidator(int limit, QObject *parent = nullptr);

    // The text the box holds now: the user may keep it, not make it longer.
    void setHeld(int length) { mAllowed = qMax(mLimit, length); }
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    int mLimit;
    int mAllowed;
};

} // namespace Vortalis
