#pragma once

#include "engine/cutlist.h"

// The wood of an open baffle: the board (each layer of a doubled one) with the drivers' holes,
// and an H- or U-frame's two wings, which stand outside the board's left and right edges so that
// the board keeps its width. An H-frame's wings reach the wing depth in front of the board's
// face and behind its back; a U-frame's are flush with its face. Box axes as for a box: x across,
// y up, z from the front; the outer bottom-left-front corner is the origin. Millimetres.
namespace openbafflecuts {

// Empty unless the model is an open baffle whose board has a size.
cutlist::CutList compute(const BoxModel &m);

} // namespace openbafflecuts
