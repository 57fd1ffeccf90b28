#pragma once

#include <QValidator>

namespace Vortalis {

// Limits what the user types into a text box to a length, while the program may put a longer
// text there (a picked file name): the limit then grows to that text, so the user can still
// shorten it, but not type beyond it. A ".map" typed after the name (in any letter case) is
// its extension, not part of it: it may go beyond the limit.
class NameLengthValidator : public QValidator
{
    Q_OBJECT

public:
    explicit NameLengthValidator(int limit, QObject *parent = nullptr);

    // The text the box holds now: the user may keep it, not make it longer.
    void setHeld(int length) { mAllowed = qMax(mLimit, length); }
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    // The name without a ".map" typed after it, or the start of one (".", ".m", ".ma").
    static QString withoutExtension(const QString &input, bool partToo);

private:
    int mLimit;
    int mAllowed;
};

} // namespace Vortalis
