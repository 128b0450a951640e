// The program's own images as maze-world carries them: their PNG bytes
// made once, when the program is built (by make_textures_main.cpp, from
// the same code), since making and encoding them costs a run of view or
// export more than reading a maze of 200 by 200 cells. A build for
// another machine cannot run what it builds, and makes them at each run.
#include <cstddef>

#include "world/textures/textures.h"

#ifdef MAZE_TEXTURES_MADE

extern const unsigned char MADE_TEXTURE_BYTES[];
extern const std::size_t MADE_TEXTURE_LENGTHS[TEXTURE_COUNT];

texture_set own_textures()
{
    texture_set set;
    const unsigned char *p = MADE_TEXTURE_BYTES;
    for (int i = 0; i < TEXTURE_COUNT; ++i) {
        set.png[i].assign(reinterpret_cast<const char *>(p), MADE_TEXTURE_LENGTHS[i]);
        p += MADE_TEXTURE_LENGTHS[i];
    }
    return set;
}

#else

texture_set own_textures()
{
    return made_textures();
}

#endif
