#include "db/drivercsvstream.h"

namespace drivercsv {

namespace {

// Bytes decoded at a time, before the slice is carried on to the end of its last row.
constexpr qsizetype kSliceBytes = qsizetype(1) << 20;

} // namespace

RowStream::RowStream(const QByteArray &bytes, QChar separator)
    : bytes(bytes)
    , separator(separator)
    , encoding(importtext::detect(bytes))
{}

qint64 RowStream::size() const
{
    return bytes.size();
}

qint64 RowStream::position() const
{
    if (!reader || slice.isEmpty())
        return offset;
    const qint64 sliceBytes = offset - sliceStart;
    return sliceStart + sliceBytes * reader->position() / slice.size();
}

// Where the slice that starts at `from` ends: after the first line end outside quotes once
// kSliceBytes are passed, or at the end of the bytes. A doubled quote inside quotes toggles
// twice, so counting quotes tells inside from outside as the row reader does. UTF-8 never has
// these ASCII bytes inside a multi-byte character, so the cut never splits a character.
qsizetype RowStream::sliceEnd(qsizetype from) const
{
    const char *data = bytes.data();
    const qsizetype n = bytes.size();
    bool quoted = false;
    for (qsizetype i = from; i < n; ++i) {
        const char ch = data[i];
        if (ch == '"') {
            quoted = !quoted;
        } else if (!quoted && (ch == '\n' || ch == '\r') && i - from >= kSliceBytes) {
            if (ch == '\r' && i + 1 < n && data[i + 1] == '\n')
                ++i;
            return i + 1;
        }
    }
    return n;
}

bool RowStream::loadSlice()
{
    if (encoding != importtext::Encoding::Utf8) {
        // Decoded whole, once: as QString the text takes about the room the bytes take.
        if (!first)
            return false;
        slice = importtext::decode(bytes);
        sliceStart = 0;
        offset = bytes.size();
    } else {
        // A byte-order mark decodes to U+FEFF, which the first reader skips.
        if (offset >= bytes.size())
            return false;
        const qsizetype end = sliceEnd(offset);
        sliceStart = offset;
        slice = QString::fromUtf8(bytes.sliced(offset, end - offset));
        offset = end;
    }
    reader.emplace(QStringView(slice), separator, first);
    first = false;
    return true;
}

bool RowStream::next(QList<QStringView> &row)
{
    while (true) {
        if (reader && reader->next(row))
            return true;
        if (!loadSlice()) {
            row.clear();
            return false;
        }
    }
}

bool RowStream::next(QStringList &row)
{
    QList<QStringView> views;
    row.clear();
    if (!next(views))
        return false;
    row.reserve(views.size());
    for (const QStringView field : std::as_const(views))
        row.append(field.toString());
    return true;
}

} // namespace drivercsv
