#include "world/models/export_stl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The plan in the print's millimetres. Rectangle (a, b): a = 0 .. 2
// columns along the world's x, b = 0 .. 2 rows along its z; even numbers
// are the zones around grid lines, odd ones the cells' insides. px[k] is
// the print's x of the world's k-th edge along x (they fall as k rises:
// the world's x runs right to left on the print), py[k] its y of the
// k-th edge along z.
struct plan {
    const maze_cells *m;
    std::int64_t na, nb;
    std::vector<float> px, py;
    float heights[3];  // the base's top, the marked wall's, a wall's
};

// The heights of row b's rectangles, as indices into heights: 2 for a
// wall's zone with its wall and a grid point's zone that a wall touches,
// 1 for the marked wall's zone, 0 for the rest. Cells are never raised,
// and a line zone is raised only with the point zones at its ends (the
// marked wall's at both ends by the border walls beside it), so no corner
// where four rectangles meet has a raised pair across it.
void row_heights(const plan &p, std::int64_t b, std::vector<unsigned char> &raised)
{
    const maze_cells &m = *p.m;
    const world_grid &g = *m.grid;
    std::int64_t j = b / 2;
    bool line_z = b % 2 == 0;
    auto along_x = [&](std::int64_t i) { return i >= 1 && i <= m.columns && (grid_point(g, i, j) & 0xF) != 0; };
    auto along_z = [&](std::int64_t i, std::int64_t jj) {
        return jj >= 0 && jj < m.rows && (grid_point(g, i, jj) >> 4) != 0;
    };
    auto marked = [&](int orientation, std::int64_t i) {
        return m.marked_orientation == orientation && m.marked_x == i && m.marked_z == j;
    };
    for (std::int64_t a = 0; a < p.na; ++a) {
        std::int64_t i = 1 + a / 2;  // the grid line, or the one before the cell
        bool line_x = a % 2 == 0;
        unsigned char level = 0;
        if (line_x && line_z)
            level = along_x(i) || along_x(i - 1) || along_z(i, j) || along_z(i, j - 1) ? 2 : 0;
        else if (line_z && along_x(i))
            level = marked(ALONG_X, i) ? 1 : 2;
        else if (line_x && !line_z && along_z(i, j))
            level = marked(ALONG_Z, i) ? 1 : 2;
        raised[static_cast<std::size_t>(a)] = level;
    }
}

// Facets, counted or written: 12 floats (the normal, three corners) and
// two bytes, little-endian, as the machines this runs on are. The shell
// is walked twice, first to count its facets for the header (`WRITE`
// false, where nothing but the count is left once the compiler is done),
// then to write them.
struct facets {
    output_buffer *out;  // null while counting
    std::uint64_t count;
};

struct point {
    float x, y, z;
};

template <bool WRITE>
void triangle(facets &f, const float normal[3], const point &a, const point &b, const point &c)
{
    ++f.count;
    if constexpr (WRITE) {
        const float v[12] = {normal[0], normal[1], normal[2], a.x, a.y, a.z,
                             b.x,       b.y,       b.z,       c.x, c.y, c.z};
        char *p = output_reserve(*f.out, 50);
        std::memcpy(p, v, 48);
        p[48] = p[49] = 0;
        output_commit(*f.out, p + 50);
    }
}

// A quad as two triangles, its corners counterclockwise seen from the
// side the normal points to.
template <bool WRITE>
void quad(facets &f, const float normal[3], const point &a, const point &b, const point &c,
          const point &d)
{
    triangle<WRITE>(f, normal, a, b, c);
    triangle<WRITE>(f, normal, a, c, d);
}

const float PLUS_X[3] = {1, 0, 0}, MINUS_X[3] = {-1, 0, 0}, PLUS_Y[3] = {0, 1, 0},
            MINUS_Y[3] = {0, -1, 0}, PLUS_Z[3] = {0, 0, 1}, MINUS_Z[3] = {0, 0, -1};

// A face square to x at `x`, from y0 to y1 and z0 to z1, facing +x or -x.
template <bool WRITE>
void face_x(facets &f, float x, float y0, float y1, float z0, float z1, bool plus)
{
    if (plus)
        quad<WRITE>(f, PLUS_X, {x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1});
    else
        quad<WRITE>(f, MINUS_X, {x, y0, z0}, {x, y0, z1}, {x, y1, z1}, {x, y1, z0});
}

// A face square to y at `y`, from x0 to x1 and z0 to z1, facing +y or -y.
template <bool WRITE>
void face_y(facets &f, float y, float x0, float x1, float z0, float z1, bool plus)
{
    if (plus)
        quad<WRITE>(f, PLUS_Y, {x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0});
    else
        quad<WRITE>(f, MINUS_Y, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1});
}

template <bool WRITE>
void shell(const plan &p, facets &f)
{
    std::vector<unsigned char> here(static_cast<std::size_t>(p.na)), next(here.size());
    row_heights(p, 0, here);
    auto level = [&](const std::vector<unsigned char> &row, std::int64_t a) {
        return row[static_cast<std::size_t>(a)];
    };
    // An upright face from height index `from` up to `to`, one band
    // between each two heights, so that the edges of its neighbours' bands
    // meet its own.
    auto bands = [&](auto face, float at, float a0, float a1, int from, int to, bool plus) {
        for (int k = from; k < to; ++k)
            face(f, at, a0, a1, p.heights[k], p.heights[k + 1], plus);
    };
    for (std::int64_t b = 0; b < p.nb; ++b) {
        if (b + 1 < p.nb)
            row_heights(p, b + 1, next);
        float y0 = p.py[static_cast<std::size_t>(b)], y1 = p.py[static_cast<std::size_t>(b + 1)];
        for (std::int64_t a = 0; a < p.na; ++a) {
            // The rectangle spans the print's x from x0 (the world's a + 1)
            // to x1 (the world's a).
            float x0 = p.px[static_cast<std::size_t>(a + 1)], x1 = p.px[static_cast<std::size_t>(a)];
            int l = level(here, a);
            float h = p.heights[l];
            quad<WRITE>(f, PLUS_Z, {x0, y0, h}, {x1, y0, h}, {x1, y1, h}, {x0, y1, h});
            // The steps to the next rectangle along the world's x (at the
            // print's x0) and along its z (at y1), facing the lower one.
            if (a + 1 < p.na) {
                int l2 = level(here, a + 1);
                if (l != l2)
                    bands(face_x<WRITE>, x0, y0, y1, std::min(l, l2), std::max(l, l2), l < l2);
            }
            if (b + 1 < p.nb) {
                int l2 = level(next, a);
                if (l != l2)
                    bands(face_y<WRITE>, y1, x0, x1, std::min(l, l2), std::max(l, l2), l > l2);
            }
            // The sides all round, cut at the base's top and at each
            // height above it.
            auto sides = [&](auto face, float at, float from, float to, bool plus) {
                face(f, at, from, to, 0.0f, p.heights[0], plus);
                bands(face, at, from, to, 0, l, plus);
            };
            if (a == 0)
                sides(face_x<WRITE>, x1, y0, y1, true);
            if (a + 1 == p.na)
                sides(face_x<WRITE>, x0, y0, y1, false);
            if (b == 0)
                sides(face_y<WRITE>, y0, x0, x1, false);
            if (b + 1 == p.nb)
                sides(face_y<WRITE>, y1, x0, x1, true);
        }
        here.swap(next);
    }
    // The base's bottom: a fan from its middle to every corner of its
    // edge, which the sides' lower edges share, counterclockwise seen
    // from above, each triangle turned to face down.
    float x_max = p.px[0], y_max = p.py[static_cast<std::size_t>(p.nb)];
    point middle{x_max / 2, y_max / 2, 0};
    std::vector<point> edge;
    for (std::int64_t k = p.na; k > 0; --k)  // along y = 0, x rising
        edge.push_back({p.px[static_cast<std::size_t>(k)], 0, 0});
    for (std::int64_t k = 0; k < p.nb; ++k)  // along x = x_max, y rising
        edge.push_back({x_max, p.py[static_cast<std::size_t>(k)], 0});
    for (std::int64_t k = 0; k < p.na; ++k)  // along y = y_max, x falling
        edge.push_back({p.px[static_cast<std::size_t>(k)], y_max, 0});
    for (std::int64_t k = p.nb; k > 0; --k)  // along x = 0, y falling
        edge.push_back({0, p.py[static_cast<std::size_t>(k)], 0});
    for (std::size_t k = 0; k < edge.size(); ++k)
        triangle<WRITE>(f, MINUS_Z, middle, edge[(k + 1) % edge.size()], edge[k]);
}

plan plan_of(const maze_cells &m, const solid_options &o)
{
    plan p;
    p.m = &m;
    double half = o.wall / 2;
    // The world's edges along x and z, in mm, from the border's outer half.
    std::vector<double> xs, zs;
    for (std::int64_t i = 1; i <= m.columns + 1; ++i) {
        xs.push_back((static_cast<double>(i) - half) * o.cell);
        xs.push_back((static_cast<double>(i) + half) * o.cell);
    }
    for (std::int64_t j = 0; j <= m.rows; ++j) {
        zs.push_back((static_cast<double>(j) - half) * o.cell);
        zs.push_back((static_cast<double>(j) + half) * o.cell);
    }
    // Turned and moved onto the print's axes: its x falls as the world's
    // rises, from 0 at the far border; its y is the world's z from 0.
    for (double x : xs)
        p.px.push_back(static_cast<float>(xs.back() - x));
    for (double z : zs)
        p.py.push_back(static_cast<float>(z - zs.front()));
    p.na = static_cast<std::int64_t>(xs.size()) - 1;
    p.nb = static_cast<std::int64_t>(zs.size()) - 1;
    double base = o.base * o.cell, top = base + (o.height > 0 ? o.height : o.cell);
    p.heights[0] = static_cast<float>(base);
    p.heights[1] = static_cast<float>((base + top) / 2);
    p.heights[2] = static_cast<float>(top);
    return p;
}

}  // namespace

double plate_cells(const maze_cells &m, double wall)
{
    return static_cast<double>(std::max(m.columns, m.rows)) + wall;
}

solid_size size_of(const maze_cells &m, const solid_options &o)
{
    return {(static_cast<double>(m.columns) + o.wall) * o.cell,
            (static_cast<double>(m.rows) + o.wall) * o.cell,
            o.base * o.cell + (o.height > 0 ? o.height : o.cell)};
}

bool write_stl(const maze_cells &m, const solid_options &o, output_buffer &out,
               std::uint64_t &count)
{
    plan p = plan_of(m, o);
    facets counted{nullptr, 0};
    shell<false>(p, counted);
    count = counted.count;
    if (count > STL_MOST_FACETS)
        return false;
    // A header that does not start with "solid", which some readers take
    // for the mark of a text STL.
    char header[80] = {};
    const char title[] = "maze-world: a maze to print, in millimetres, z up";
    std::copy_n(title, sizeof title - 1, header);
    output_text(out, header, 80);
    auto count32 = static_cast<std::uint32_t>(count);
    output_text(out, reinterpret_cast<const char *>(&count32), 4);
    facets written{&out, 0};
    shell<true>(p, written);
    return true;
}
