#pragma once

#include "engine/boxmodel.h"

#include <QJsonObject>
#include <QString>

// The model file's keys for how the box is built (BoxDesign) and for the driver's displacement
// and cut-out. Read values are held to the ranges below, so that a hand-edited file cannot ask
// for a box of a million braces or a sheet a micrometre wide.
namespace boxmodelio {

void designToJson(const BoxModel &m, QJsonObject &o);
void designFromJson(const QJsonObject &o, BoxModel &m);

// What a key of this block is called in words ("baffle thickness"), for the undo history; an
// empty string for any other key.
QString designKeyWords(const QString &key);

// The file's names of the joint styles, outermost pair first ("top-sides-baffle", …), and back;
// an unknown name gives -1.
QString jointKey(int joint);
int jointFromKey(const QString &key);

} // namespace boxmodelio
