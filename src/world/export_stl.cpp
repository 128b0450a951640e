#include "world/export_stl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct plan {
    const maze_cells *m;
    std::vector<float> xs, zs;  // the rectangles' edges, in mm
    float floor, top, bottom;   // heights: the floor (0), a wall's top, the base's bottom
};

bool wall(const maze_cells &m, int orientation, std::int64_t x, std::int64_t z)
{
    return grid_wall(*m.grid, orientation, x, z) >= 0;
}

// Rectangle (a, b): a = 0 .. 2 columns along x, b = 0 .. 2 rows along z;
// even numbers are the zones around grid lines, odd ones the cells'
// insides. Raised: a wall's zone with its wall, a grid point's zone that
// a wall touches.
bool raised(const plan &p, std::int64_t a, std::int64_t b)
{
    const maze_cells &m = *p.m;
    std::int64_t i = 1 + a / 2, j = b / 2;  // the grid line, or the one before the cell
    bool line_x = a % 2 == 0, line_z = b % 2 == 0;
    if (line_x && line_z)
        return (i <= m.columns && wall(m, ALONG_X, i, j)) || (i > 1 && wall(m, ALONG_X, i - 1, j)) ||
               (j < m.rows && wall(m, ALONG_Z, i, j)) || (j > 0 && wall(m, ALONG_Z, i, j - 1));
    if (!line_x && line_z)
        return wall(m, ALONG_X, i, j);
    if (line_x && !line_z)
        return wall(m, ALONG_Z, i, j);
    return false;
}

struct point {
    float x, y, z;
};

// Counts facets, or writes them.
struct facets {
    output_buffer *out;  // null while counting
    std::uint64_t count;
};

void put_float(output_buffer &out, float f)
{
    output_text(out, reinterpret_cast<const char *>(&f), 4);  // STL is little-endian, as x86 is
}

void triangle(facets &f, const point &a, const point &b, const point &c)
{
    ++f.count;
    if (f.out == nullptr)
        return;
    // The normal from the corners' order, the right-hand rule.
    float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    // Every face is square to an axis: the normal is the sign of each part.
    auto sign = [](float k) { return k > 0 ? 1.0f : k < 0 ? -1.0f : 0.0f; };
    put_float(*f.out, sign(uy * vz - uz * vy));
    put_float(*f.out, sign(uz * vx - ux * vz));
    put_float(*f.out, sign(ux * vy - uy * vx));
    for (const point *p : {&a, &b, &c}) {
        put_float(*f.out, p->x);
        put_float(*f.out, p->y);
        put_float(*f.out, p->z);
    }
    output_text(*f.out, "\0\0", 2);
}

// A quad as two triangles, its corners in order round it.
void quad(facets &f, const point &a, const point &b, const point &c, const point &d)
{
    triangle(f, a, b, c);
    triangle(f, a, c, d);
}

// A face square to x at `x`, from z0 to z1 and y0 to y1, facing +x or -x.
void face_x(facets &f, float x, float z0, float z1, float y0, float y1, bool plus)
{
    point a{x, y0, z0}, b{x, y1, z0}, c{x, y1, z1}, d{x, y0, z1};
    if (plus)
        quad(f, a, b, c, d);
    else
        quad(f, a, d, c, b);
}

// A face square to z at `z`, from x0 to x1 and y0 to y1, facing +z or -z.
void face_z(facets &f, float z, float x0, float x1, float y0, float y1, bool plus)
{
    point a{x0, y0, z}, b{x1, y0, z}, c{x1, y1, z}, d{x0, y1, z};
    if (plus)
        quad(f, a, b, c, d);
    else
        quad(f, a, d, c, b);
}

// A face square to y at `y`, facing up or down.
void face_y(facets &f, float y, float x0, float x1, float z0, float z1, bool up)
{
    point a{x0, y, z0}, b{x0, y, z1}, c{x1, y, z1}, d{x1, y, z0};
    if (up)
        quad(f, a, b, c, d);
    else
        quad(f, a, d, c, b);
}

void shell(const plan &p, facets &f)
{
    std::int64_t na = static_cast<std::int64_t>(p.xs.size()) - 1;
    std::int64_t nb = static_cast<std::int64_t>(p.zs.size()) - 1;
    auto height = [&](std::int64_t a, std::int64_t b) { return raised(p, a, b) ? p.top : p.floor; };
    for (std::int64_t b = 0; b < nb; ++b)
        for (std::int64_t a = 0; a < na; ++a) {
            float x0 = p.xs[static_cast<std::size_t>(a)], x1 = p.xs[static_cast<std::size_t>(a + 1)];
            float z0 = p.zs[static_cast<std::size_t>(b)], z1 = p.zs[static_cast<std::size_t>(b + 1)];
            float h = height(a, b);
            face_y(f, h, x0, x1, z0, z1, true);
            face_y(f, p.bottom, x0, x1, z0, z1, false);
            // The step to the next rectangle along x and along z, facing
            // the lower one; the sides all round, cut at the floor.
            if (a + 1 < na) {
                float h2 = height(a + 1, b);
                if (h != h2)
                    face_x(f, x1, z0, z1, p.floor, p.top, h > h2);
            }
            if (b + 1 < nb) {
                float h2 = height(a, b + 1);
                if (h != h2)
                    face_z(f, z1, x0, x1, p.floor, p.top, h > h2);
            }
            auto sides = [&](auto face, float at, float from, float to, bool plus) {
                face(f, at, from, to, p.bottom, p.floor, plus);
                if (h > p.floor)
                    face(f, at, from, to, p.floor, h, plus);
            };
            if (a == 0)
                sides(face_x, x0, z0, z1, false);
            if (a + 1 == na)
                sides(face_x, x1, z0, z1, true);
            if (b == 0)
                sides(face_z, z0, x0, x1, false);
            if (b + 1 == nb)
                sides(face_z, z1, x0, x1, true);
        }
}

}  // namespace

bool write_stl(const maze_cells &m, const solid_options &o, output_buffer &out,
               std::uint64_t &count)
{
    plan p;
    p.m = &m;
    double half = o.wall / 2;
    for (std::int64_t i = 1; i <= m.columns + 1; ++i) {
        p.xs.push_back(static_cast<float>((static_cast<double>(i) - half) * o.cell));
        p.xs.push_back(static_cast<float>((static_cast<double>(i) + half) * o.cell));
    }
    for (std::int64_t j = 0; j <= m.rows; ++j) {
        p.zs.push_back(static_cast<float>((static_cast<double>(j) - half) * o.cell));
        p.zs.push_back(static_cast<float>((static_cast<double>(j) + half) * o.cell));
    }
    p.floor = 0;
    p.top = static_cast<float>(o.cell);
    p.bottom = static_cast<float>(-o.base * o.cell);
    facets counted{nullptr, 0};
    shell(p, counted);
    count = counted.count;
    if (count > STL_MOST_FACETS)
        return false;
    char header[80] = {};
    const char title[] = "maze-world: a maze to print, in millimetres";
    std::copy_n(title, sizeof title - 1, header);
    output_text(out, header, 80);
    auto count32 = static_cast<std::uint32_t>(count);
    output_text(out, reinterpret_cast<const char *>(&count32), 4);
    facets written{&out, 0};
    shell(p, written);
    return true;
}
