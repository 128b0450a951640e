/*
 * Writes a world file as text with CRLF line ends: first the header, then one record for each
 * wall, made of two triangles. Each record is built directly in room reserved in the output buffer
 * and committed once it is complete. world_file_start has to come first, as the other calls use
 * the buffer, random source and count it sets. Each wall takes one texture draw, so the order of
 * the wall calls decides which wall gets which texture.
 */
#include "world_file.h"

#include <cstring>

#include "maze_constants.h"

namespace {

// More than the longest wall record: 14 lines of at most five numbers of
// at most 12 characters each, plus their fixed text.
constexpr std::size_t RECORD_ROOM = 1024;

// Copies the text without its terminating zero and returns the place just after it, where the next
// piece goes.
char *put_text(char *p, const char *text)
{
    std::size_t length = std::strlen(text);
    std::memcpy(p, text, length);
    return p + length;
}

// snprintf returns the full length even when it had to cut the text, so a line must stay under 128
// characters or the returned pointer would run past what was written.
char *put_vertex(char *p, double x, double y, double z, double u, double v)
{
    int length = std::snprintf(p, 128, "%.1f %.1f %.1f    %.1f  %.1f\r\n", x, y, z, u, v);
    return p + length;
}

char *put_texture(char *p, const char *before, int texture)
{
    p = put_text(p, before);
    return p + std::snprintf(p, 16, "& %d\r\n", texture);
}

// Every wall draws a texture number, the marked one included, so that the
// sequence of draws does not depend on which wall is marked.
int draw_texture(world_file &world)
{
    return random_wide(*world.random) % TEXTURE_CHOICES;
}

}  // namespace

// Keeps the pointer to the random source, which must therefore outlive the wall calls.
void world_file_start(world_file &world, std::FILE *stream, random_source *random)
{
    output_start(world.out, stream);
    world.random = random;
    world.polygon_count = 0;
}

// The total goes out ahead of the walls, so the caller must know it beforehand: two for each wall
// to come.
void write_world_header(world_file &world, std::int32_t polygon_total)
{
    char *p = output_reserve(world.out, RECORD_ROOM);
    p += std::snprintf(p, 64, "NUMPOLLIES %d\r\n", static_cast<int>(polygon_total));
    output_commit(world.out, p);
}

void write_horizontal_wall(world_file &world, std::int32_t x, std::int32_t z)
{
    int texture = draw_texture(world);
    bool marked = x == MAZE_COLUMNS && z == MAZE_ROWS;
    // Replaces the number only after the draw, so the marked wall uses up a draw like the others.
    if (marked)
        texture = MARKED_TEXTURE;

    double a = x;
    double b = z;
    char *p = output_reserve(world.out, RECORD_ROOM);
    p = put_text(p, "\r\n");
    p = put_text(p, marked ? "$ 1\r\n" : "$ 0\r\n");
    p = put_texture(p, "", texture);
    p = put_text(p, "@ 1\r\n");
    p = put_vertex(p, a, 1.0, b, 0.0, 1.0);
    p = put_vertex(p, a, 0.0, b, 0.0, 0.0);
    p = put_vertex(p, a + 1.0, 0.0, b, 1.0, 0.0);
    p = put_texture(p, "\r\n", texture);
    p = put_text(p, "\r\n@ 1\r\n");
    p = put_vertex(p, a, 1.0, b, 0.0, 1.0);
    p = put_vertex(p, a + 1.0, 1.0, b, 1.0, 1.0);
    p = put_vertex(p, a + 1.0, 0.0, b, 1.0, 0.0);
    output_commit(world.out, p);
    world.polygon_count += 2;
}

// Runs from z + 1 down to z at a fixed x: for x = 3, z = 5 the first corner is at z = 6 and the
// third at z = 5. Such a wall is never the marked one.
void write_vertical_wall(world_file &world, std::int32_t x, std::int32_t z)
{
    int texture = draw_texture(world);

    double a = x;
    double b = z;
    char *p = output_reserve(world.out, RECORD_ROOM);
    p = put_text(p, "$ 0\r\n");
    p = put_texture(p, "", texture);
    p = put_text(p, "\r\n@ 0\r\n");
    p = put_vertex(p, a, 1.0, b + 1.0, 0.0, 1.0);
    p = put_vertex(p, a, 0.0, b + 1.0, 0.0, 0.0);
    p = put_vertex(p, a, 0.0, b, 1.0, 0.0);
    p = put_texture(p, "\r\n", texture);
    p = put_text(p, "\r\n@ 0\r\n");
    p = put_vertex(p, a, 1.0, b + 1.0, 0.0, 1.0);
    p = put_vertex(p, a, 1.0, b, 1.0, 1.0);
    p = put_vertex(p, a, 0.0, b, 1.0, 0.0);
    output_commit(world.out, p);
    world.polygon_count += 2;
}
