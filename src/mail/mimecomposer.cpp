// GLib's headers use "signals" as a field name, which Qt defines as a keyword: include them
// before any Qt header.
#include <gmime/gmime.h>

#include "mimecomposer.h"

#include "mailaddress.h"

#include <QRegularExpression>

#include <mutex>

namespace Vortalis {

namespace {

// A GObject reference released at the end of the scope.
template<typename T>
struct GRef
{
    T *ptr;
    explicit GRef(T *p)
        : ptr(p)
    { }
    ~GRef()
    {
        if (ptr)
            g_object_unref(ptr);
    }
    GRef(const GRef &) = delete;
    GRef &operator=(const GRef &) = delete;
};

GMimeDataWrapper *wrap(const QByteArray &bytes)
{
    GRef<GMimeStream> stream(
            g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size())));
    return g_mime_data_wrapper_new_with_stream(stream.ptr, GMIME_CONTENT_ENCODING_DEFAULT);
}

// Line breaks inside the note become plain LF; GMime writes every line end as CR LF.
QByteArray noteBytes(const QString &note)
{
    QString text = note;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.toUtf8();
}

QString messageIdDomain(const QString &from)
{
    const qsizetype at = from.lastIndexOf(QLatin1Char('@'));
    const QString domain = at >= 0 ? from.mid(at + 1) : QString();
    return MailAddress::isValid(QStringLiteral("x@") + domain) ? domain
                                                               : QStringLiteral("localhost");
}

// GMime drops the blanks that end a header value; the subject of a map sent without a
// name ends in one ("Carte Vortalis : ") and is meant to go out that way.
void keepTrailingBlanks(GMimeObject *object, const char *name, const QString &value)
{
    qsizetype blanks = 0;
    while (blanks < value.size() && value.at(value.size() - 1 - blanks) == QLatin1Char(' '))
        ++blanks;
    if (blanks == 0 || blanks == value.size())
        return;
    GMimeHeader *header
            = g_mime_header_list_get_header(g_mime_object_get_header_list(object), name);
    if (!header)
        return;
    QByteArray raw(g_mime_header_get_raw_value(header));
    qsizetype end = raw.size();
    while (end > 0 && (raw.at(end - 1) == '\n' || raw.at(end - 1) == '\r'))
        --end;
    while (end > 0 && raw.at(end - 1) == ' ')
        --end;
    raw.insert(end, QByteArray(blanks, ' '));
    g_mime_header_set_raw_value(header, raw.constData());
}

} // namespace

void MimeComposer::initialize()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

QString MimeComposer::singleLine(const QString &text)
{
    static const QRegularExpression controls(QStringLiteral("[\\x00-\\x1f\\x7f]+"));
    QString out = text;
    out.replace(controls, QStringLiteral(" "));
    return out;
}

QByteArray MimeComposer::compose(const Content &content)
{
    initialize();

    GRef<GMimeMessage> message(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(message.ptr, GMIME_ADDRESS_TYPE_FROM, nullptr,
                               singleLine(content.from).toUtf8().constData());
    g_mime_message_add_mailbox(message.ptr, GMIME_ADDRESS_TYPE_TO,
                               singleLine(content.toName).toUtf8().constData(),
                               singleLine(content.toAddress).toUtf8().constData());
    const QString subject = singleLine(content.subject);
    g_mime_message_set_subject(message.ptr, subject.toUtf8().constData(), "utf-8");
    keepTrailingBlanks(GMIME_OBJECT(message.ptr), "Subject", subject);

    GDateTime *now = g_date_time_new_now_local();
    g_mime_message_set_date(message.ptr, now);
    g_date_time_unref(now);
    char *messageId
            = g_mime_utils_generate_message_id(messageIdDomain(content.from).toUtf8().constData());
    g_mime_message_set_message_id(message.ptr, messageId);
    g_free(messageId);

    GRef<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));

    GRef<GMimePart> note(g_mime_part_new_with_type("text", "plain"));
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(note.ptr), "charset", "utf-8");
    {
        GRef<GMimeDataWrapper> body(wrap(noteBytes(content.noteText)));
        g_mime_part_set_content(note.ptr, body.ptr);
    }
    // Quoted-printable rather than base64 for any text that is not plain ASCII: its line
    // breaks stay line breaks on the wire, so the reader gets CR LF back.
    GMimeContentEncoding encoding
            = g_mime_part_get_best_content_encoding(note.ptr, GMIME_ENCODING_CONSTRAINT_7BIT);
    if (encoding == GMIME_CONTENT_ENCODING_BASE64)
        encoding = GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE;
    g_mime_part_set_content_encoding(note.ptr, encoding);
    g_mime_multipart_add(mixed.ptr, GMIME_OBJECT(note.ptr));

    if (!content.attachmentName.isEmpty()) {
        GRef<GMimePart> map(g_mime_part_new_with_type("application", "octet-stream"));
        g_mime_part_set_filename(map.ptr, singleLine(content.attachmentName).toUtf8().constData());
        GRef<GMimeDataWrapper> bytes(wrap(content.attachment));
        g_mime_part_set_content(map.ptr, bytes.ptr);
        g_mime_part_set_content_encoding(map.ptr, GMIME_CONTENT_ENCODING_BASE64);
        g_mime_multipart_add(mixed.ptr, GMIME_OBJECT(map.ptr));
    }

    g_mime_message_set_mime_part(message.ptr, GMIME_OBJECT(mixed.ptr));

    GMimeFormatOptions *options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    GRef<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(message.ptr), options, out.ptr);
    g_mime_format_options_free(options);

    GByteArray *array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.ptr));
    return QByteArray(reinterpret_cast<const char *>(array->data), qsizetype(array->len));
}

} // namespace Vortalis
