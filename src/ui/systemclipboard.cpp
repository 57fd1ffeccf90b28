/*
 * Keeps the clipboard's list of formats behind a three-way state: a change signal resets it to
 * NotAsked, and the next call of formats() moves it to Answered or Silent. Fetching data or text
 * goes through that list first, so the content is requested only in a format that is listed. Each
 * such question runs inside answersIn, which counts and times it and makes the move to Silent.
 */
#include "systemclipboard.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace Vortalis {

SystemClipboard &SystemClipboard::instance()
{
    // The pointer turns null when the application object deletes its child, so a later application
    // in the same process gets a new instance.
    static QPointer<SystemClipboard> clipboard;
    if (!clipboard)
        clipboard = new SystemClipboard(qGuiApp);
    return *clipboard;
}

SystemClipboard::SystemClipboard(QObject *parent)
    : QObject(parent)
{
    // Being told of a change costs nothing: no question goes to the clipboard's owner.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        // Forgotten before the signal, so that a slot asking at once gets the new content.
        forget();
        emit changed();
    });
}

void SystemClipboard::forget()
{
    mState = State::NotAsked;
    mFormats.clear();
}

const QMimeData *SystemClipboard::content() const
{
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

template<typename Question>
bool SystemClipboard::answersIn(Question question)
{
    ++mQuestions;
    QElapsedTimer clock;
    clock.start();
    // An empty clipboard answers at once; an empty answer after a long wait is the toolkit
    // giving up on an owner that never answered.
    const bool empty = question();
    // Both conditions are needed: with a limit of 1000 ms, an empty answer after 20 ms is
    // believed, and so is a filled one after 3000 ms.
    if (empty && clock.elapsed() >= mAnswerLimit) {
        mState = State::Silent;
        // With the list empty and the state Silent, later fetches return nothing without a new
        // question, until the content changes.
        mFormats.clear();
        emit answered();
        return false;
    }
    return true;
}

QStringList SystemClipboard::formats()
{
    if (mState == State::NotAsked) {
        QStringList formats;
        if (answersIn([&] {
                const QMimeData *data = content();
                formats = data ? data->formats() : QStringList();
                return formats.isEmpty();
            })) {
            // State and list are set before the signal, so a slot calling formats() reads the kept
            // answer instead of asking again.
            mState = State::Answered;
            mFormats = formats;
            emit answered();
        }
    }
    return mFormats;
}

std::optional<QByteArray> SystemClipboard::data(const QString &format)
{
    // This test may itself ask, so mState is read only after it.
    if (!hasFormat(format))
        return mState == State::Silent ? std::nullopt : std::optional<QByteArray>(QByteArray());
    QByteArray bytes;
    if (!answersIn([&] {
            const QMimeData *data = content();
            bytes = data ? data->data(format) : QByteArray();
            return bytes.isEmpty();
        }))
        return std::nullopt;
    return bytes;
}

std::optional<QString> SystemClipboard::text()
{
    if (!hasText())
        return mState == State::Silent ? std::nullopt : std::optional<QString>(QString());
    QString text;
    if (!answersIn([&] {
            const QMimeData *data = content();
            text = data ? data->text() : QString();
            return text.isEmpty();
        }))
        return std::nullopt;
    return text;
}

void SystemClipboard::setMimeData(QMimeData *data)
{
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

QString SystemClipboard::silentMessage()
{
    return QStringLiteral("Le presse-papiers ne r\u00e9pond pas : le programme qui l'occupe ne "
                          "donne pas son contenu. Rien n'a \u00e9t\u00e9 chang\u00e9 ; copiez "
                          "\u00e0 nouveau ce que vous voulez coller.");
}

} // namespace Vortalis
