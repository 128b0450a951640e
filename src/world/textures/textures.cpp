#include "world/textures/textures.h"

unsigned texture_colour(int texture)
{
    static const unsigned colours[10] = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0x9467bd, 0x8c564b,
                                         0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf, 0xd62728};
    return colours[texture >= 0 && texture <= 9 ? texture : 6];
}
