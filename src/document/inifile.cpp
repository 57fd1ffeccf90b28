/*
 * Turns the bytes of a settings file into a hash keyed by section and key, which the lookups then
 * query. Loading from a path ends in the same parse as bytes given directly. The status tells the
 * outcomes apart, and the values stay empty unless it is Read.
 */
#include "inifile.h"

#include "fileops.h"

#include <QFileInfo>

namespace Vortalis {

namespace {

// The lines of the text whatever ends them: LF, CR LF, or CR alone as older editors write.
QList<QStringView> linesOf(QStringView text)
{
    // The views point into the caller's text, which must outlive them unchanged.
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != u'\n' && ch != u'\r')
            continue;
        lines.append(text.sliced(start, i - start));
        // CR LF is one end: counted as two, it would add an empty line and shift the line numbers
        // given in the problem text.
        if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

} // namespace

IniFile IniFile::read(const QString &path)
{
    IniFile file;
    if (!QFileInfo::exists(path))
        return file;
    QByteArray bytes;
    QString reason;
    if (!FileOps::readFile(path, &bytes, &reason, FileOps::kLargestSettings)) {
        file.mStatus = Status::Unreadable;
        file.mProblem = reason;
        return file;
    }
    return parse(bytes);
}

IniFile IniFile::parse(const QByteArray &bytes)
{
    IniFile file;
    file.mStatus = Status::Read;
    QString text = QString::fromUtf8(bytes);
    // Trimming does not remove this mark, which would hide a '[' opening the first line.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    QString section;
    // Kept apart from the name, because "[]" opens a section whose name is empty.
    bool inSection = false;
    const QList<QStringView> lines = linesOf(text);
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QStringView line = lines.at(number).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']')) {
                file.mStatus = Status::Malformed;
                file.mProblem = QStringLiteral("la ligne %1 ouvre une section sans la fermer "
                                               "par \u00ab ] \u00bb")
                                        .arg(number + 1);
                // Values read before the bad line go too, so a malformed file never applies in
                // part.
                file.mValues.clear();
                return file;
            }
            section = line.sliced(1, line.size() - 2).trimmed().toString();
            inSection = true;
            continue;
        }
        // The first '=' splits the line: "a=b=c" gives key "a" and value "b=c".
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || equals < 0)
            continue;
        file.mValues.insert(keyOf(section, line.first(equals).trimmed()),
                            line.sliced(equals + 1).trimmed().toString());
    }
    return file;
}

QString IniFile::keyOf(QAnyStringView section, QAnyStringView key)
{
    return section.toString().toLower() + u'\n' + key.toString().toLower();
}

bool IniFile::contains(QAnyStringView section, QAnyStringView key) const
{
    return mValues.contains(keyOf(section, key));
}

QString IniFile::asTyped(QAnyStringView section, QAnyStringView key) const
{
    return mValues.value(keyOf(section, key));
}

QString IniFile::value(QAnyStringView section, QAnyStringView key) const
{
    const QString typed = asTyped(section, key);
    // A lone quote both starts and ends the text; without the size test the slice length would be
    // -1.
    if (typed.size() >= 2 && typed.startsWith(u'"') && typed.endsWith(u'"'))
        return typed.sliced(1, typed.size() - 2);
    return typed;
}

} // namespace Vortalis
