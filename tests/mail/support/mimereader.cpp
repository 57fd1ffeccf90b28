// GLib's headers use "signals" as a field name, which Qt defines as a keyword: include them
// before any Qt header.
#include <gmime/gmime.h>

#include "mimereader.h"

#include "mail/mimecomposer.h"

namespace Vortalis::Testing {

namespace {

// Pairs each entry's display name with its address, in list order. A null list gives an empty
// result. An entry that is not a mailbox, such as a group, keeps its name and gets an empty
// address.
QList<QPair<QString, QString>> mailboxes(InternetAddressList *list)
{
    QList<QPair<QString, QString>> out;
    if (!list)
        return out;
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        InternetAddress *a = internet_address_list_get_address(list, i);
        const QString name = QString::fromUtf8(internet_address_get_name(a));
        QString address;
        if (INTERNET_ADDRESS_IS_MAILBOX(a))
            address = QString::fromUtf8(
                    internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
        out.append({name, address});
    }
    return out;
}

// Writes the content through its wrapper into a memory stream, which undoes the transfer encoding:
// a base64 part comes back as the bytes it stood for. A part without content gives an empty array.
QByteArray decodedContent(GMimePart *part)
{
    GMimeDataWrapper *wrapper = g_mime_part_get_content(part);
    if (!wrapper)
        return {};
    GMimeStream *out = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(wrapper, out);
    GByteArray *array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
    // The bytes are copied here because the array belongs to the stream and goes with it at the
    // unref below.
    QByteArray bytes(reinterpret_cast<const char *>(array->data), qsizetype(array->len));
    g_object_unref(out);
    return bytes;
}

// A part with a file name is taken as the attachment, and one without as the body. A second part
// of the same kind overwrites the first, but partCount still shows it. Objects that are not leaf
// parts, such as a nested multipart, are passed over uncounted.
void readPart(MimeReader &r, GMimeObject *object)
{
    if (!GMIME_IS_PART(object))
        return;
    ++r.partCount;
    GMimePart *part = GMIME_PART(object);
    const char *filename = g_mime_part_get_filename(part);
    GMimeContentType *type = g_mime_object_get_content_type(object);
    if (filename) {
        r.attachmentName = QString::fromUtf8(filename);
        r.attachmentEncoding = QString::fromUtf8(
                g_mime_content_encoding_to_string(g_mime_part_get_content_encoding(part)));
        r.attachment = decodedContent(part);
    } else {
        // GMime hands this string over to the caller, so it is freed once the QString has its own
        // copy.
        char *mime = g_mime_content_type_get_mime_type(type);
        r.bodyType = QString::fromUtf8(mime);
        g_free(mime);
        r.bodyCharset = QString::fromUtf8(g_mime_content_type_get_parameter(type, "charset"));
        r.body = QString::fromUtf8(decodedContent(part));
    }
}

} // namespace

MimeReader MimeReader::parse(const QByteArray &message)
{
    MimeComposer::initialize();
    MimeReader r;
    // The cut keeps the CRLF of the last header and drops the blank line: in "A: 1\r\n\r\nx" the
    // mark is at 4, so the first 6 bytes are kept. Without a blank line the whole message counts
    // as headers.
    const qsizetype end = message.indexOf("\r\n\r\n");
    r.rawHeaders = end >= 0 ? message.left(end + 2) : message;

    GMimeStream *stream
            = g_mime_stream_mem_new_with_buffer(message.constData(), size_t(message.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *parsed = g_mime_parser_construct_message(parser, nullptr);
    // GMime objects are reference counted, so the message keeps what it still needs after these
    // two are released.
    g_object_unref(parser);
    g_object_unref(stream);
    if (!parsed)
        return r;
    r.parsed = true;

    GMimeHeaderList *headers = g_mime_object_get_header_list(GMIME_OBJECT(parsed));
    for (int i = 0; i < g_mime_header_list_get_count(headers); ++i) {
        GMimeHeader *h = g_mime_header_list_get_header_at(headers, i);
        const QString name = QString::fromUtf8(g_mime_header_get_name(h));
        r.headerNames << name;
        // Header names are compared without regard to case. The raw value keeps encoded words as
        // they were sent, while the subject read below is decoded.
        if (name.compare(QLatin1String("Subject"), Qt::CaseInsensitive) == 0)
            r.rawSubject = QByteArray(g_mime_header_get_raw_value(h));
    }
    r.subject = QString::fromUtf8(g_mime_message_get_subject(parsed));
    r.from = mailboxes(g_mime_message_get_from(parsed));
    r.to = mailboxes(g_mime_message_get_to(parsed));
    r.cc = mailboxes(g_mime_message_get_cc(parsed));
    r.bcc = mailboxes(g_mime_message_get_bcc(parsed));

    GMimeObject *top = g_mime_message_get_mime_part(parsed);
    // Only one level is walked. A message that is a single part goes straight to readPart(), so
    // its partCount is 1.
    if (top && GMIME_IS_MULTIPART(top)) {
        GMimeMultipart *multipart = GMIME_MULTIPART(top);
        for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
            readPart(r, g_mime_multipart_get_part(multipart, i));
    } else if (top) {
        readPart(r, top);
    }
    // The header list, the address lists and the parts are borrowed from the message, so it is
    // released last.
    g_object_unref(parsed);
    return r;
}

} // namespace Vortalis::Testing
