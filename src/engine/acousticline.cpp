#include "engine/acousticline.h"

namespace acousticline {

TransferMatrix operator*(const TransferMatrix &x, const TransferMatrix &y)
{
    return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c,
            x.c * y.b + x.d * y.d};
}

} // namespace acousticline
