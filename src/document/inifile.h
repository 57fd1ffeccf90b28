#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QHash>
#include <QString>

namespace Vortalis {

// One reader for the editor's INI settings file (vortalis.ini), so that every group of it is
// read by the same rules: lines end with LF, CR LF or a lone CR; a UTF-8 byte order mark is
// passed over; a line whose first character is ';' or '#' is a comment; "[name]" opens a
// section; "key=value" sets a key of the section open. Section names and keys are taken
// without regard to case and with the spaces around them trimmed; the last of a repeated key
// wins; a key before any section and a line of none of these forms are passed over. A section
// line that does not close makes the file malformed, as what follows could belong to any
// section.
class IniFile
{
public:
    enum class Status { Missing, Read, Unreadable, Malformed };

    IniFile() = default;

    // Reads the file through the bounded reader: a folder, a device or a FIFO is refused
    // without waiting on it. A missing file (a link that leads nowhere included) is Missing,
    // as a file that is not there only means that every setting keeps its default.
    static IniFile read(const QString &path);
    static IniFile parse(const QByteArray &bytes);

    Status status() const { return mStatus; }
    // Why the file was not read (the reader's reason) or is malformed (the line and why),
    // in French; empty otherwise.
    const QString &problem() const { return mProblem; }

    bool contains(QAnyStringView section, QAnyStringView key) const;
    // What follows '=', with the spaces around it trimmed and quotes as typed: a value that
    // is itself a command line needs its quotes. Empty when the key is missing.
    QString asTyped(QAnyStringView section, QAnyStringView key) const;
    // The same, taken out of the double quotes that enclose it whole, if any.
    QString value(QAnyStringView section, QAnyStringView key) const;

private:
    static QString keyOf(QAnyStringView section, QAnyStringView key);

    Status mStatus = Status::Missing;
    QString mProblem;
    // By "section\nkey", both in lower case: '\n' can be in neither.
    QHash<QString, QString> mValues;
};

} // namespace Vortalis
