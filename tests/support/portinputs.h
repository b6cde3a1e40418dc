#pragma once

#include "engine/portgeometry.h"

// Port inputs for the geometry and read-out tests: a round port or a rectangular slot in a
// chamber of volumeL litres tuned to fb Hz, at the default speed of sound.
namespace portinputs {

inline portgeometry::PortInput roundPort(double volumeL, double fb, double diameter_mm,
                                         double insert_mm = 0.0, int count = 1)
{
    portgeometry::PortInput in;
    in.volumeL = volumeL;
    in.fb = fb;
    in.shape = portgeometry::PortShape::Round;
    in.width_mm = diameter_mm;
    in.insertDepth_mm = insert_mm;
    in.count = count;
    return in;
}

// A slot of w_mm × h_mm whose inner end shares `walls` walls with the box.
inline portgeometry::PortInput slot(double volumeL, double fb, double w_mm, double h_mm, int walls,
                                    int count = 1)
{
    portgeometry::PortInput in = roundPort(volumeL, fb, w_mm, 0.0, count);
    in.shape = portgeometry::PortShape::Rectangular;
    in.height_mm = h_mm;
    in.walls = walls;
    return in;
}

} // namespace portinputs
