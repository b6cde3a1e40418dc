#include "plots/modelcurvecache.h"

namespace modelcurvecache {

BoxModel curveInputs(BoxModel m)
{
    m.name = QString();
    m.autoName = true;
    m.driverId = -1;
    m.color = QColor();
    m.visible = true;
    return m;
}

} // namespace modelcurvecache
