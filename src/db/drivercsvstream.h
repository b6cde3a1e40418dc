#pragma once

#include "db/drivercsv.h"
#include "db/importtext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace drivercsv {

// The rows of a whole file's bytes, read in order without decoding all of it at once: UTF-8
// (the usual case) is decoded a slice of whole rows at a time, so that beside the bytes only
// one slice is held; UTF-16 and UTF-32 text, told by importtext::detect, is decoded once. A
// slice ends at a line end outside quotes, so that rows, quoted line breaks and line-end pairs
// read exactly as RowReader reads the whole text. The bytes must outlive the stream.
class RowStream
{
public:
    explicit RowStream(const QByteArray &bytes, QChar separator = QLatin1Char(','));
    // The next row; the views hold until the next call. False at the end of the bytes.
    bool next(QList<QStringView> &row);
    bool next(QStringList &row);
    // Bytes of the file read so far (an estimate inside a slice), and all of them.
    qint64 position() const;
    qint64 size() const;

private:
    bool loadSlice();
    qsizetype sliceEnd(qsizetype from) const;

    QByteArrayView bytes;
    QChar separator;
    importtext::Encoding encoding;
    qsizetype offset = 0;     // first byte not yet decoded
    qsizetype sliceStart = 0; // first byte of the current slice
    QString slice;
    std::optional<RowReader> reader;
    bool first = true;
};

} // namespace drivercsv
