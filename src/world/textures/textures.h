// How each texture number of a world file looks: a colour for the map's
// legend and the flat models, and an image for the view and the textured
// models. The program draws its own images (brick, stone, planks, metal,
// moss, and a lit doorway for the marked wall), from integers alone, so
// that their PNG bytes are the same on every run and platform; or it
// takes the user's own, the pictures their 3-D program lays on the walls.
#pragma once

#include <array>
#include <string>
#include <vector>

// The colour of a texture number, as 0xrrggbb, for the map and the models.
unsigned texture_colour(int texture);

// The mean colour of the program's own image of a texture number, as
// 0xrrggbb: how its walls look from afar (texture_colour for a number
// with no image).
unsigned texture_mean_colour(int texture);

// Bytes in base64, as a data: address carries them.
std::string base64_of(const std::string &bytes);

// The colour of the walls on the plain map, and of the marked wall.
constexpr unsigned PLAIN_WALL_COLOUR = 0x222222;
constexpr unsigned MARKED_WALL_COLOUR = 0xd62728;

// The texture numbers a valid world file may hold: 0 to 4, and 9 for the
// marked wall; an image each.
constexpr int TEXTURE_NUMBERS[] = {0, 1, 2, 3, 4, 9};
constexpr int TEXTURE_COUNT = 6;

// The index of a texture number in TEXTURE_NUMBERS, or -1.
int texture_index(int texture);

// The side of the program's own images, in pixels.
constexpr int TEXTURE_SIZE = 64;

// An image, its rows from the top, 3 (RGB) or 4 (RGBA) bytes a pixel.
struct texture_image {
    int width, height, channels;
    std::vector<unsigned char> pixels;
};

// The program's own image of a texture number: an ordinary wall's look
// repeats at its edges, so that walls side by side meet without a seam.
texture_image make_texture(int texture);

// The floor the page draws under the walls, for the models: tiles of two
// shades a cell, with joints between them, two cells by two, to repeat.
// Its first pixel lies in the corner of a cell whose x + z is even.
texture_image make_floor();
std::string floor_png();

// An image as the bytes of a PNG file.
std::string png_of(const texture_image &image);

// The PNG files of every texture number, by index in TEXTURE_NUMBERS.
struct texture_set {
    std::array<std::string, TEXTURE_COUNT> png;
};

// The program's own images, made now: what the build makes once and the
// program carries (a build for another machine makes them at each run).
texture_set made_textures();

// The program's own images, as the build made them.
texture_set own_textures();

// The largest side a user's image may have: a wall is a square of the
// screen at most, and a page or a model carries every image.
constexpr int LARGEST_TEXTURE = 4096;

// The user's images: DIR/0.png to 4.png and 9.png, each read as an image
// and written again as a plain PNG (8 bits a channel, no metadata), which
// every browser and model reader takes. False when one is missing or no
// image, with `failed` its path and `problem` the reason.
bool load_textures(const char *dir, texture_set &set, std::string &failed, std::string &problem);
