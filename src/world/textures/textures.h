// How each texture number of a world file looks: a colour for the map's
// legend and for the models.
#pragma once

// The colour of a texture number, as 0xrrggbb, for the map and the models.
unsigned texture_colour(int texture);

// The colour of the walls on the plain map, and of the marked wall.
constexpr unsigned PLAIN_WALL_COLOUR = 0x222222;
constexpr unsigned MARKED_WALL_COLOUR = 0xd62728;
