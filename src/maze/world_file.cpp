#include "maze/world_file.h"

#include <cstring>

#include "maze/constants.h"

namespace {

// Room for the longest wall record: 14 lines with at most two coordinates
// of at most 13 characters each, plus their fixed text, plus the 16 bytes
// that put_coordinate may copy past the end of the last one.
constexpr std::size_t RECORD_ROOM = 512;

// A coordinate as "%.1f" prints it. Every coordinate is a 32-bit integer,
// or one more, converted to a double, which holds it exactly; so "%.1f"
// prints its decimal digits, a sign when it is negative, and ".0". That
// is what this writes, without the printf machinery or the locale.
struct coordinate_text {
    char text[16];
    std::size_t length;
};

coordinate_text coordinate(std::int64_t value)
{
    // The digits are written backwards to end at the middle of `digits`,
    // so that the 16 bytes from the first one can be copied at a fixed
    // size whatever the length (at most 11 digits and sign, and ".0").
    char digits[32] = {};
    char *end = digits + 16;
    char *p = end;
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    std::memcpy(end, ".0", 2);
    coordinate_text c;
    c.length = static_cast<std::size_t>(end + 2 - p);
    std::memcpy(c.text, p, sizeof c.text);
    return c;
}

// Copies a fixed piece of text; the length is known where it is called,
// so the copy compiles to a few moves.
template <std::size_t N>
char *put(char *p, const char (&text)[N])
{
    std::memcpy(p, text, N - 1);
    return p + N - 1;
}

// Copies all 16 bytes (a fixed-size copy, also a few moves) and keeps the
// coordinate's length; the bytes past it are overwritten by what follows.
char *put_coordinate(char *p, const coordinate_text &c)
{
    std::memcpy(p, c.text, sizeof c.text);
    return p + c.length;
}

// A vertex line "x y z    u  v": the two coordinates and the fixed text
// that follows each (y and then u and v, all 0 or 1).
template <std::size_t Y, std::size_t UV>
char *put_vertex(char *p, const coordinate_text &x, const char (&y)[Y],
                 const coordinate_text &z, const char (&uv)[UV])
{
    p = put_coordinate(p, x);
    p = put(p, y);
    p = put_coordinate(p, z);
    return put(p, uv);
}

char *put_texture(char *p, int texture)
{
    p = put(p, "& ");
    *p++ = static_cast<char>('0' + texture);
    return put(p, "\r\n");
}

// What both wall records end with, once the first triangle's orientation
// line is written: that triangle's vertices, the second triangle's texture
// and orientation lines, and its vertices. The wall runs from the corner
// (start_x, start_z) to (end_x, end_z); the first triangle is top of start,
// foot of start, foot of end, the second top of start, top of end, foot of
// end, with y and the texture coordinates u and v fixed by the corner.
char *put_triangles(char *p, const coordinate_text &start_x, const coordinate_text &start_z,
                    const coordinate_text &end_x, const coordinate_text &end_z, int texture,
                    char orientation)
{
    p = put_vertex(p, start_x, " 1.0 ", start_z, "    0.0  1.0\r\n");
    p = put_vertex(p, start_x, " 0.0 ", start_z, "    0.0  0.0\r\n");
    p = put_vertex(p, end_x, " 0.0 ", end_z, "    1.0  0.0\r\n");
    p = put(p, "\r\n");
    p = put_texture(p, texture);
    p = put(p, "\r\n@ ");
    *p++ = orientation;
    p = put(p, "\r\n");
    p = put_vertex(p, start_x, " 1.0 ", start_z, "    0.0  1.0\r\n");
    p = put_vertex(p, end_x, " 1.0 ", end_z, "    1.0  1.0\r\n");
    return put_vertex(p, end_x, " 0.0 ", end_z, "    1.0  0.0\r\n");
}

// Every wall draws a texture number, the marked one included, so that the
// sequence of draws does not depend on which wall is marked.
int draw_texture(world_file &world)
{
    return random_wide(*world.random) % TEXTURE_CHOICES;
}

}  // namespace

void world_file_start(world_file &world, int fd, random_source *random,
                      const stop_flag *stop)
{
    output_start(world.out, fd, stop);
    world.random = random;
    world.polygon_count = 0;
    world.marked_x = MAZE_COLUMNS;
    world.marked_z = MAZE_ROWS;
}

void write_world_header(world_file &world, std::int32_t polygon_total)
{
    coordinate_text count = coordinate(polygon_total);
    char *p = output_reserve(world.out, RECORD_ROOM);
    p = put(p, "NUMPOLLIES ");
    p = put_coordinate(p, count) - 2;  // an integer: no ".0"
    p = put(p, "\r\n");
    output_commit(world.out, p);
}

void write_horizontal_wall(world_file &world, std::int32_t x, std::int32_t z)
{
    put_horizontal_wall(world, x, z, draw_texture(world));
}

void write_vertical_wall(world_file &world, std::int32_t x, std::int32_t z)
{
    put_vertical_wall(world, x, z, draw_texture(world));
}

void put_horizontal_wall(world_file &world, std::int32_t x, std::int32_t z, int texture)
{
    bool marked = x == world.marked_x && z == world.marked_z;
    if (marked)
        texture = MARKED_TEXTURE;
    coordinate_text start = coordinate(x);
    coordinate_text end = coordinate(std::int64_t{x} + 1);
    coordinate_text depth = coordinate(z);

    char *p = output_reserve(world.out, RECORD_ROOM);
    p = put(p, "\r\n");
    p = marked ? put(p, "$ 1\r\n") : put(p, "$ 0\r\n");
    p = put_texture(p, texture);
    p = put(p, "@ 1\r\n");
    p = put_triangles(p, start, depth, end, depth, texture, '1');
    output_commit(world.out, p);
    world.polygon_count += 2;
}

void put_vertical_wall(world_file &world, std::int32_t x, std::int32_t z, int texture)
{
    coordinate_text place = coordinate(x);
    coordinate_text start = coordinate(std::int64_t{z} + 1);
    coordinate_text end = coordinate(z);

    char *p = output_reserve(world.out, RECORD_ROOM);
    p = put(p, "$ 0\r\n");
    p = put_texture(p, texture);
    p = put(p, "\r\n@ 0\r\n");
    p = put_triangles(p, place, start, place, end, texture, '0');
    output_commit(world.out, p);
    world.polygon_count += 2;
}
