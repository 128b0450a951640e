#include "world/textures/textures.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

unsigned texture_colour(int texture)
{
    static const unsigned colours[10] = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0x9467bd, 0x8c564b,
                                         0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf, 0xd62728};
    return colours[texture >= 0 && texture <= 9 ? texture : 6];
}

unsigned texture_mean_colour(int texture)
{
    if (texture_index(texture) < 0)
        return texture_colour(texture);
    texture_image image = make_texture(texture);
    unsigned long sum[3] = {0, 0, 0};
    std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    if (pixels == 0)
        return texture_colour(texture);
    for (std::size_t p = 0; p < pixels; ++p)
        for (int c = 0; c < 3; ++c)
            sum[c] += image.pixels[p * image.channels + c];
    unsigned rgb = 0;
    for (int c = 0; c < 3; ++c)
        rgb = rgb << 8 | static_cast<unsigned>((sum[c] + pixels / 2) / pixels);
    return rgb;
}

std::string base64_of(const std::string &bytes)
{
    static const char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 |
                          static_cast<unsigned char>(bytes[i + 1]) << 8 |
                          static_cast<unsigned char>(bytes[i + 2]);
        const char four[4] = {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63],
                              digits[v & 63]};
        text.append(four, 4);
    }
    if (std::size_t held = bytes.size() - i; held > 0) {
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (held == 2)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        const char four[4] = {digits[v >> 18], digits[(v >> 12) & 63],
                              held == 2 ? digits[(v >> 6) & 63] : '=', '='};
        text.append(four, 4);
    }
    return text;
}

int texture_index(int texture)
{
    for (int i = 0; i < TEXTURE_COUNT; ++i)
        if (TEXTURE_NUMBERS[i] == texture)
            return i;
    return -1;
}

namespace {

constexpr int N = TEXTURE_SIZE;

// A number from 0 to 255 for a place and a stream: the same everywhere,
// from integer steps alone.
int hashed(int x, int y, int stream)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(y) * 0xd8163841u ^
                      static_cast<std::uint32_t>(stream) * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return static_cast<int>(h & 0xFFu);
}

// Smooth noise from 0 to 255, a lattice point every `step` pixels, the
// lattice repeating across the image's side so that its edges meet.
int noise(int x, int y, int step, int stream)
{
    int cells = N / step;
    int cx = x / step, cy = y / step, fx = x % step, fy = y % step;
    auto at = [&](int i, int j) { return hashed((cx + i) % cells, (cy + j) % cells, stream); };
    // The weights of a smooth step, in 256ths: 3t^2 - 2t^3.
    auto smooth = [&](int f) {
        int t = f * 256 / step;
        return (t * t * (768 - 2 * t)) >> 16;
    };
    int wx = smooth(fx), wy = smooth(fy);
    int top = at(0, 0) * (256 - wx) + at(1, 0) * wx;
    int bottom = at(0, 1) * (256 - wx) + at(1, 1) * wx;
    return (top * (256 - wy) + bottom * wy) >> 16;
}

// Octaves of noise, from coarse to fine, as a number from 0 to 255.
int layered(int x, int y, int stream)
{
    return (noise(x, y, 16, stream) * 4 + noise(x, y, 8, stream + 1) * 2 + noise(x, y, 4, stream + 2) +
            noise(x, y, 2, stream + 3)) /
           8;
}

struct rgb {
    int r, g, b;
};

rgb shade(rgb c, int by)  // by: -255 (black) to 255 (white), in steps of 1/256
{
    auto one = [&](int v) {
        int out = by >= 0 ? v + (255 - v) * by / 256 : v + v * by / 256;
        return out < 0 ? 0 : out > 255 ? 255 : out;
    };
    return {one(c.r), one(c.g), one(c.b)};
}

rgb mix(rgb a, rgb b, int t)  // t from 0 (a) to 256 (b)
{
    return {a.r + (b.r - a.r) * t / 256, a.g + (b.g - a.g) * t / 256, a.b + (b.b - a.b) * t / 256};
}

// Brick: courses of bricks, each course shifted by half a brick, each
// brick a red of its own, in pale mortar.
rgb brick(int x, int y)
{
    constexpr int H = 8, W = 16;
    int course = y / H;
    int shifted = (x + (course % 2) * (W / 2)) % N;
    int column = shifted / W;
    int in_x = shifted % W, in_y = y % H;
    int grain = layered(x, y, 10) - 128;
    if (in_y == H - 1 || in_x == W - 1)
        return shade({172, 162, 150}, grain / 3);
    int own = hashed(column, course, 11) - 128;
    rgb c = shade({158, 56, 38}, own / 5 + grain / 4);
    if (in_y == 0 || in_x == 0)
        c = shade(c, 40);  // the upper edge catches the light
    if (in_y == H - 2)
        c = shade(c, -40);
    return c;
}

// Stone: irregular grey blocks, the nearest of a scatter of points
// (one in each square of 16), in dark joints.
rgb stone(int x, int y)
{
    constexpr int S = 16, cells = N / S;
    int best = 1 << 30, second = 1 << 30, owner = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int cx = x / S + i, cy = y / S + j;
            int wx = (cx + cells) % cells, wy = (cy + cells) % cells;
            int px = cx * S + 2 + hashed(wx, wy, 20) % (S - 4);
            int py = cy * S + 2 + hashed(wx, wy, 21) % (S - 4);
            int d = (px - x) * (px - x) + (py - y) * (py - y);
            if (d < best) {
                second = best;
                best = d;
                owner = wy * cells + wx;
            } else if (d < second) {
                second = d;
            }
        }
    int grain = layered(x, y, 22) - 128;
    if (second - best < 14)
        return shade({58, 56, 54}, grain / 4);
    int own = hashed(owner, 0, 23) - 128;
    rgb c = shade({128, 126, 122}, own / 4 + grain / 3);
    if (second - best < 30)
        c = shade(c, -30);
    return c;
}

// Planks: upright boards of wood, their grain running up them, a dark
// gap between boards and a nail at each end.
rgb planks(int x, int y)
{
    constexpr int W = 16;
    int board = x / W, in_x = x % W;
    if (in_x == W - 1)
        return {46, 30, 18};
    int own = hashed(board, 0, 30) - 128;
    // Grain: noise stretched along the board.
    int grain = noise(x, (y / 8) % N, 2, 31 + board) - 128;
    int fine = noise(x, y, 4, 35) - 128;
    rgb c = shade({164, 118, 56}, own / 5 + grain / 3 + fine / 8);
    if ((y == 4 || y == N - 5) && (in_x == 4 || in_x == W - 5))
        return {62, 60, 58};  // a nail
    if (in_x == 0)
        c = shade(c, 30);
    return c;
}

// Metal: bluish plates with raised edges, a rivet in each corner and a
// brushed grain across them.
rgb metal(int x, int y)
{
    constexpr int P = 32;
    int in_x = x % P, in_y = y % P;
    int brushed = noise(x % N, (y * 8) % N, 8, 40) - 128;
    rgb c = shade({100, 120, 152}, brushed / 6 + (hashed(x / P, y / P, 41) - 128) / 10);
    if (in_x < 2 || in_y < 2)
        c = shade(c, 70);
    else if (in_x >= P - 2 || in_y >= P - 2)
        c = shade(c, -80);
    auto rivet = [&](int rx, int ry) {
        int dx = in_x - rx, dy = in_y - ry;
        return dx * dx + dy * dy <= 4;
    };
    for (int rx : {5, P - 6})
        for (int ry : {5, P - 6})
            if (rivet(rx, ry))
                return shade({140, 156, 180}, in_y < ry ? 60 : -40);
    return c;
}

// Moss: green growth over dark stone, thick in patches and thin between.
rgb moss(int x, int y)
{
    int cover = layered(x, y, 50);
    int fine = hashed(x, y, 51) - 128;
    rgb rock = shade({70, 72, 66}, (layered(x, y, 52) - 128) / 3);
    rgb green = shade({78, 128, 44}, fine / 4 + (cover - 128) / 2);
    if (cover < 104)
        return rock;
    if (cover < 124)
        return mix(rock, green, (cover - 104) * 12);
    return green;
}

// The way out: a lit doorway under an arch, in a frame of green, the
// colour of an exit's sign, on stone of a deep sea green.
rgb doorway(int x, int y)
{
    // The door's opening: from x 18 to 45, its arch's centre at y 24.
    constexpr int left = 18, right = 45, spring = 24, radius = (right - left + 1) / 2;
    int cx2 = left + right;  // twice the centre's x
    auto inside = [&](int px, int py, int grow) {
        if (px < left - grow || px > right + grow)
            return false;
        if (py >= spring)
            return true;
        int dx2 = 2 * px - cx2, dy2 = 2 * (py - spring);
        int r2 = 2 * (radius + grow);
        return dx2 * dx2 + dy2 * dy2 <= r2 * r2;
    };
    if (inside(x, y, 0)) {
        // Light, brightest low in the door where it falls in from outside.
        int glow = 120 + (y - 8) * 2;
        return mix({255, 214, 120}, {255, 250, 232}, glow > 256 ? 256 : glow < 0 ? 0 : glow);
    }
    if (inside(x, y, 4))
        return shade({36, 168, 82}, (hashed(x, y, 60) - 128) / 8);
    rgb grey = stone(x, y);
    rgb wall = {grey.r * 40 / 128, grey.g * 130 / 128, grey.b * 104 / 128};
    // The light spills onto the wall around the door.
    int dx = 2 * x - cx2, dy = 2 * (y - spring);
    int spill = 60 - (dx * dx + dy * dy) / 48;
    return shade(wall, spill > 0 ? spill : 0);
}

}  // namespace

texture_image make_texture(int texture)
{
    texture_image image{N, N, 3, std::vector<unsigned char>(static_cast<std::size_t>(N) * N * 3)};
    rgb (*look)(int, int) = texture == 0   ? brick
                            : texture == 1 ? stone
                            : texture == 2 ? planks
                            : texture == 3 ? metal
                            : texture == 4 ? moss
                                           : doorway;
    std::size_t at = 0;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            rgb c = look(x, y);
            image.pixels[at++] = static_cast<unsigned char>(c.r);
            image.pixels[at++] = static_cast<unsigned char>(c.g);
            image.pixels[at++] = static_cast<unsigned char>(c.b);
        }
    return image;
}

texture_image make_floor()
{
    // The page's floor: its colour, a cell's tile of one of two shades
    // (0.88 and 1, the lighter where the cell's x + z is odd) and the
    // tile's outer 0.04 a joint at 0.8, in thousandths, so that the
    // bytes are the same everywhere. The image is two cells by two.
    constexpr int cell = N, side = 2 * N;
    constexpr int floor_colour[3] = {117, 112, 102};  // 0.46, 0.44, 0.40
    texture_image image{side, side, 3, std::vector<unsigned char>(static_cast<std::size_t>(side) * side * 3)};
    std::size_t at = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int tile = ((x / cell) + (y / cell)) % 2 == 1 ? 1000 : 880;
            // The pixel's distance from its tile's middle, in halves of a pixel.
            int dx = std::abs(2 * (x % cell) + 1 - cell), dy = std::abs(2 * (y % cell) + 1 - cell);
            bool joint = std::max(dx, dy) * 100 > 92 * cell;  // beyond 0.46 of a tile
            int factor = tile * (joint ? 800 : 1000);
            for (int c : floor_colour)
                image.pixels[at++] = static_cast<unsigned char>((c * factor + 500000) / 1000000);
        }
    return image;
}

std::string floor_png()
{
    return png_of(make_floor());
}

texture_set made_textures()
{
    texture_set set;
    for (int i = 0; i < TEXTURE_COUNT; ++i)
        set.png[i] = png_of(make_texture(TEXTURE_NUMBERS[i]));
    return set;
}
