#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QMimeData;

namespace Vortalis {

// The one place that asks the system clipboard what it holds. On a desktop the answer comes
// from the program that holds the clipboard, and a program that never answers holds the editor
// up at each question until the toolkit gives up on it, seconds later. So the clipboard is
// asked only when its answer is needed (a menu that shows what could be pasted, a paste), at
// most once for each change of its content, and what it said is kept until it changes again;
// a clipboard that did not answer is not asked again before it changes.
class SystemClipboard : public QObject
{
    Q_OBJECT

public:
    enum class State { NotAsked, Answered, Silent };

    static SystemClipboard &instance();

    // What is known since the last change, without asking.
    State state() const { return mState; }
    // The formats it holds, asked for when nothing is known; empty when it does not answer.
    QStringList formats();
    // The same without asking: empty unless it has answered.
    const QStringList &knownFormats() const { return mFormats; }
    bool hasFormat(const QString &format) { return formats().contains(format); }
    bool hasText() { return hasFormat(QStringLiteral("text/plain")); }
    // What it holds in one format or as text, for a paste: empty when it holds none, nothing
    // when it does not answer.
    std::optional<QByteArray> data(const QString &format);
    std::optional<QString> text();
    // Puts our own content there; the clipboard takes it over.
    void setMimeData(QMimeData *data);

    // « Le presse-papiers ne répond pas », with what it means for the user.
    static QString silentMessage();

    // How long a question may take before an empty answer counts as none: far above the time
    // any program takes to answer, far below the time the toolkit waits before giving up.
    static constexpr int kAnswerLimitMsecs = 1000;
    // Tests stand for a silent clipboard with one that is slow to say nothing.
    void setAnswerLimit(int msecs) { mAnswerLimit = msecs; }
    // How many times the clipboard was asked, for the tests that count them.
    int questions() const { return mQuestions; }

signals:
    // Its content changed; nothing is known of the new one yet.
    void changed();
    // A question has told what it holds, or that it does not answer: state() says which.
    void answered();

private:
    explicit SystemClipboard(QObject *parent);
    void forget();
    // Runs one question; false when it took the limit and came back empty.
    template<typename Question>
    bool answersIn(Question question);
    const QMimeData *content() const;

    State mState = State::NotAsked;
    QStringList mFormats;
    int mAnswerLimit = kAnswerLimitMsecs;
    int mQuestions = 0;
};

} // namespace Vortalis
