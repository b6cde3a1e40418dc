#pragma once

#include "db/driverdb.h"
#include "driver/driverrecord.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace faults {

// A driver store of n rows with long notes, so that the rows fill many pages of the file, then
// 8 KB of garbage over the middle of the file, as a failing disk or a half-copied file leaves:
// SQLite still opens it, and reading every row fails part-way. False when the store could not
// be made; a test stops there rather than run on a store that is not what it claims.
[[nodiscard]] inline bool makeDamagedStore(const QString &path, int n)
{
    {
        DriverDatabase db(path);
        if (!db.open())
            return false;
        QList<DriverRecord> records;
        for (int i = 0; i < n; ++i) {
            DriverRecord r;
            r.make = QStringLiteral("Make%1").arg(i);
            r.model = QStringLiteral("W8");
            r.notes = QString(200, QLatin1Char('n'));
            records.append(r);
        }
        if (db.addDrivers(records) != n)
            return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || f.size() < 64 * 1024 || !f.seek(f.size() / 2 - 4096))
        return false;
    return f.write(QByteArray(8192, '\x5a')) == 8192;
}

} // namespace faults
