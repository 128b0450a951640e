#include "world/models/export_obj.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "world/models/floor.h"
#include "world/textures/textures.h"

namespace {

void text(output_buffer &out, const char *t)
{
    output_text(out, t, std::strlen(t));
}

void tenths(output_buffer &out, std::int64_t value)
{
    char digits[24];
    output_text(out, digits, format_tenths(digits, value));
}

// The texture coordinates of a wall's corners and the normals of its two
// triangles are the same in every wall of an orientation, since the
// reader's corner rule fixes where each corner stands: written once.
const char FIXED_LINES[] =
    "vt 0 1\nvt 0 0\nvt 1 0\nvt 1 1\n"
    // along x, first and second triangle; along z, likewise: the cross
    // product of each triangle's edges from its first corner
    "vn 0 0 1\nvn 0 0 -1\nvn 1 0 0\nvn -1 0 0\n";
// The corners' texture points: top of start, foot of start, foot of end;
// top of start, top of end, foot of end.
const int TEXTURE_POINT[6] = {1, 2, 3, 1, 4, 3};

int normal_of(int orientation, int triangle)
{
    return (orientation == ALONG_X ? 1 : 3) + triangle;
}

// A wall's six corners, in tenths: x, y, z of each.
struct corner {
    std::int64_t x, y, z;
};
void corners_of(int orientation, std::int64_t x, std::int64_t z, corner c[6])
{
    // From the top of its start: along x to x + 1, along z down to z - 1.
    std::int64_t ex = orientation == ALONG_X ? x + 10 : x;
    std::int64_t ez = orientation == ALONG_X ? z : z - 10;
    const corner all[6] = {{x, 10, z}, {x, 0, z}, {ex, 0, ez}, {x, 10, z}, {ex, 10, ez}, {ex, 0, ez}};
    std::copy_n(all, 6, c);
}

// "f p/t/n p/t/n p/t/n" four times: a wall from both sides, its corners'
// position numbers given. The file's two triangles of a wall face
// opposite ways; a viewer that draws only the side a face is wound
// towards (three.js with its default material, many others) would show
// half of each wall from either side. So each side is written whole: the
// file's first triangle and the second one turned, facing one way, then
// the second and the first one turned, facing the other; every face with
// the normal of its corners' order. Each number is written once into a text of its own and
// copied from there in fixed sizes, which costs less than writing it.
void faces(output_buffer &obj, int orientation, const std::int64_t position[6])
{
    struct number {
        char text[24];
        std::size_t length;
    };
    number n[6];
    for (int k = 0; k < 6; ++k) {
        if (k == 3 || (k == 5 && position[5] == position[2])) {  // the first corner and the foot of the end again
            n[k] = n[k == 3 ? 0 : 2];
            continue;
        }
        n[k].length = static_cast<std::size_t>(put_signed(n[k].text, position[k]) - n[k].text);
    }
    // The corners of each face, and whose normal it has: the file's
    // triangle's, or the other's for a triangle turned.
    static const int FACES[4][4] = {{0, 1, 2, 0}, {3, 5, 4, 0}, {3, 4, 5, 1}, {0, 2, 1, 1}};
    char *p = output_reserve(obj, 384);
    for (const int *face : FACES) {
        char normal = static_cast<char>('0' + normal_of(orientation, face[3]));
        *p++ = 'f';
        for (int k = 0; k < 3; ++k) {
            int at = face[k];
            *p++ = ' ';
            std::memcpy(p, n[at].text, 24);
            p += n[at].length;
            p[0] = '/';
            p[1] = static_cast<char>('0' + TEXTURE_POINT[at]);
            p[2] = '/';
            p[3] = normal;
            p += 4;
        }
        *p++ = '\n';
    }
    output_commit(obj, p);
}

// The floor's four corners, in tenths, counter-clockwise seen from above.
std::array<corner, 4> floor_corners(const floor_square &f)
{
    return {corner{f.x0, 0, f.z0}, corner{f.x0, 0, f.z1}, corner{f.x1, 0, f.z1}, corner{f.x1, 0, f.z0}};
}

struct point_key {
    std::int64_t x, y, z;
    bool operator==(const point_key &o) const { return x == o.x && y == o.y && z == o.z; }
};
struct point_hash {
    std::size_t operator()(const point_key &p) const
    {
        std::uint64_t h = static_cast<std::uint64_t>(p.x) * 0x9E3779B97F4A7C15u;
        h ^= static_cast<std::uint64_t>(p.y) + 0x7F4A7C15u + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(p.z) * 0xBF58476D1CE4E5B9u + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

// The walls of each texture number the model holds: on the grid and off it.
void used_textures(const world_summary &s, std::int64_t walls[10])
{
    grid_textures(s.grid, walls);
    for (const off_grid_wall &w : s.off_grid)
        ++walls[w.texture];
}

}  // namespace

void write_obj(const world_summary &s, output_buffer &obj, const char *mtl_name, bool with_floor)
{
    text(obj, "# A maze's walls, from a world file, by maze-world\nmtllib ");
    text(obj, mtl_name);
    text(obj, "\n");

    // Positions: every grid point of the grid walls' extent at both
    // heights, numbered from the grid; then each corner of the walls off
    // the grid as it first appears, found again through a table.
    const world_grid &g = s.grid;
    std::int64_t width = g.distinct > 0 ? g.max_x - g.min_x + 1 : 0, grid_positions = 0;
    if (g.distinct > 0) {
        for (std::int64_t z = g.min_z; z <= g.max_z; ++z) {
            char z_text[24];
            std::size_t zn = static_cast<std::size_t>(put_signed(z_text, z) - z_text);
            z_text[zn++] = '\n';
            for (std::int64_t x = g.min_x; x <= g.max_x; ++x) {
                // "v X 0 Z" and "v X 1 Z", the numbers written once.
                char line[96];
                char *e = line;
                *e++ = 'v';
                *e++ = ' ';
                e = put_signed(e, x);
                std::memcpy(e, " 0 ", 3);
                std::memcpy(e + 3, z_text, 24);
                e += 3 + zn;
                std::size_t n = static_cast<std::size_t>(e - line);
                char *p = output_reserve(obj, 128);
                std::memcpy(p, line, 64);
                std::memcpy(p + n, line, 64);
                p[n + n - zn - 2] = '1';
                output_commit(obj, p + 2 * n);
            }
        }
        grid_positions = width * (g.max_z - g.min_z + 1) * 2;
    }
    std::unordered_map<point_key, std::int64_t, point_hash> positions;
    for (const off_grid_wall &w : s.off_grid) {
        corner c[6];
        corners_of(w.orientation, w.x, w.z, c);
        for (const corner &k : c)
            if (positions.emplace(point_key{k.x, k.y, k.z},
                                  grid_positions + static_cast<std::int64_t>(positions.size()) + 1)
                    .second) {
                text(obj, "v ");
                tenths(obj, k.x);
                text(obj, " ");
                tenths(obj, k.y);
                text(obj, " ");
                tenths(obj, k.z);
                text(obj, "\n");
            }
    }
    const floor_square floor = floor_under(s);
    with_floor = with_floor && floor.any;
    std::int64_t floor_first = grid_positions + static_cast<std::int64_t>(positions.size()) + 1;
    if (with_floor) {
        for (const corner &c : floor_corners(floor)) {
            text(obj, "v ");
            tenths(obj, c.x);
            text(obj, " 0 ");
            tenths(obj, c.z);
            text(obj, "\n");
        }
    }
    text(obj, FIXED_LINES);
    if (with_floor) {
        // The image's v counts from its foot: a cell's row of the image
        // from its top is the cell's z from the even corner.
        for (const corner &c : floor_corners(floor))
            output_format(obj, "vt %.10g %.10g\n", static_cast<double>(c.x - floor.even_x) / 20,
                          static_cast<double>(floor.even_z - c.z) / 20);
        text(obj, "vn 0 1 0\n");
    }

    std::int64_t walls[10];
    used_textures(s, walls);
    for (int t = 0; t <= 9; ++t) {
        if (walls[t] == 0)
            continue;
        text(obj, "g texture_");
        output_int(obj, t);
        text(obj, "\nusemtl texture_");
        output_int(obj, t);
        text(obj, "\n");
        // The grid a row at a time; a point's byte says its walls' textures.
        auto wanted = static_cast<unsigned>(t + 1);
        for (std::int64_t z = g.z0; z < g.z0 + g.height; ++z) {
            const unsigned char *row = &grid_point(g, g.x0, z);
            for (std::int64_t i = 0; i < g.width; ++i) {
                unsigned char point = row[i];
                if (point == 0)
                    continue;
                // The corners' positions: a point's two heights are
                // numbered one after the other, a row of points after
                // the one below.
                std::int64_t x = g.x0 + i;
                std::int64_t here = ((z - g.min_z) * width + (x - g.min_x)) * 2 + 1;
                if ((point & 0xFu) == wanted) {
                    // Along x: top and foot of the start here, of the end at x + 1.
                    const std::int64_t position[6] = {here + 1, here, here + 2, here + 1, here + 3, here + 2};
                    faces(obj, ALONG_X, position);
                }
                if ((point >> 4) == wanted) {
                    // Along z, from z + 1 down to z, as the file writes it.
                    std::int64_t above = here + 2 * width;
                    const std::int64_t position[6] = {above + 1, above, here, above + 1, here + 1, here};
                    faces(obj, ALONG_Z, position);
                }
            }
        }
        for (const off_grid_wall &w : s.off_grid) {
            if (w.texture != t)
                continue;
            corner c[6];
            corners_of(w.orientation, w.x, w.z, c);
            std::int64_t position[6];
            for (int k = 0; k < 6; ++k)
                position[k] = positions.find({c[k].x, c[k].y, c[k].z})->second;
            faces(obj, w.orientation, position);
        }
    }
    if (with_floor) {
        // Facing up: its corners counter-clockwise seen from above.
        text(obj, "g floor\nusemtl floor\n");
        const auto first = static_cast<long long>(floor_first);
        output_format(obj, "f %lld/5/5 %lld/6/5 %lld/7/5\nf %lld/5/5 %lld/7/5 %lld/8/5\n", first, first + 1,
                      first + 2, first, first + 2, first + 3);
    }
}

void write_mtl(output_buffer &mtl, const std::string images[TEXTURE_COUNT], const std::string &floor_image)
{
    output_format(mtl, "# Materials of a maze's walls, one per texture number, and of its floor, by maze-world\n");
    for (int i = 0; i < TEXTURE_COUNT; ++i) {
        // White under the image, which gives the wall its colours.
        output_format(mtl,
                      "\nnewmtl texture_%d\nKa 0.1 0.1 0.1\nKd 1 1 1\nKs 0 0 0\nd 1\nillum 1\n"
                      "map_Kd %s\n",
                      TEXTURE_NUMBERS[i], images[i].c_str());
    }
    output_format(mtl, "\nnewmtl floor\nKa 0.1 0.1 0.1\nKd 1 1 1\nKs 0 0 0\nd 1\nillum 1\nmap_Kd %s\n",
                  floor_image.c_str());
}
