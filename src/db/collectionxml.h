#pragma once

#include "db/drivercsv.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Driver collections kept by the free qspeakers program: an XML file
//   <speakers><speaker vendor="…" model="…" fs="…" vas="…" …/>…</speakers>
// with every attribute optional. Its units: vas in litres, sd in m^2, dia in m, xmax in mm,
// mms in g, cms in mm/N, le in mH; the rest in SI. Some values carry their unit after a space
// ("5.82 N/A", "2.25 mm/N", "0.6 kg/s").
namespace collectionxml {

// The most speakers one file may hold; a larger file is refused as a whole.
inline constexpr int kMaxSpeakers = 200000;

// True when the data starts like an XML document (after white space and a byte-order mark),
// which no driver spreadsheet does. Used to recognise a collection by content.
bool looksLikeXml(const QByteArray &bytes);

// The speakers as new records (id -1; no date and no measurement setup, which a collection
// does not carry), in file order. A missing attribute stays
// 0; an attribute that is not a number (or carries a unit other than its own) is 0 and listed
// as an issue with the speaker's 1-based position as row and the attribute name as column.
// A document that is not well-formed, or whose root is not <speakers>, gives success false
// and no drivers.
drivercsv::ImportResult readCollection(const QByteArray &bytes);

// The first dataDir + "/qspeakers/qspeakers_db.xml" that exists, or an empty string.
QString installedCollection(const QStringList &dataDirs);

} // namespace collectionxml
