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
// k-th edge along z. Beyond the border of the exit lies one more zone,
// the exit's mark: a tab of plate in front of the gap, the rest of that
// zone empty.
struct plan {
    const maze_cells *m;
    std::int64_t na, nb;
    std::vector<float> px, py;
    float heights[3];  // the floor the print stands on, the plate's top, a wall's
    // The mark's zone: a column (along the world's x) or a row, its index
    // (-1: none), and the rectangles of the tab along it, from first to last.
    std::int64_t mark_a, mark_b, mark_first, mark_last;
    // The zones of the maze itself: a from a0 to a1, b from b0 to b1,
    // exclusive.
    std::int64_t a0, a1, b0, b1;
};

// The heights of row b's rectangles, as indices into heights: 2 for a
// wall's zone with its wall and a grid point's zone that a wall touches,
// 1 for the rest of the plate (the marked wall's zone among them, a gap
// through the border down to the plate, and the mark's tab), 0 where
// there is nothing (the mark's zone beside the tab). Cells are never
// raised, a line zone is raised only with the point zones at its ends,
// and the tab is the plate's height, so no corner where four rectangles
// meet has a solid pair across it at any height with the other pair empty.
void row_heights(const plan &p, std::int64_t b, std::vector<unsigned char> &raised)
{
    const maze_cells &m = *p.m;
    const world_grid &g = *m.grid;
    if (b == p.mark_b) {
        for (std::int64_t a = 0; a < p.na; ++a)
            raised[static_cast<std::size_t>(a)] = a >= p.mark_first && a <= p.mark_last ? 1 : 0;
        return;
    }
    std::int64_t j = (b - p.b0) / 2;
    bool line_z = (b - p.b0) % 2 == 0;
    auto along_x = [&](std::int64_t i) { return i >= 1 && i <= m.columns && (grid_point(g, i, j) & 0xF) != 0; };
    auto along_z = [&](std::int64_t i, std::int64_t jj) {
        return jj >= 0 && jj < m.rows && (grid_point(g, i, jj) >> 4) != 0;
    };
    auto marked = [&](int orientation, std::int64_t i) {
        return m.marked_orientation == orientation && m.marked_x == i && m.marked_z == j;
    };
    for (std::int64_t a = 0; a < p.na; ++a) {
        if (a == p.mark_a) {
            raised[static_cast<std::size_t>(a)] = b >= p.mark_first && b <= p.mark_last ? 1 : 0;
            continue;
        }
        std::int64_t i = 1 + (a - p.a0) / 2;  // the grid line, or the one before the cell
        bool line_x = (a - p.a0) % 2 == 0;
        unsigned char level = 1;
        if (line_x && line_z)
            level = along_x(i) || along_x(i - 1) || along_z(i, j) || along_z(i, j - 1) ? 2 : 1;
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
            if (l > 0) {
                float h = p.heights[l];
                quad<WRITE>(f, PLUS_Z, {x0, y0, h}, {x1, y0, h}, {x1, y1, h}, {x0, y1, h});
            }
            // The steps to the next rectangle along the world's x (at the
            // print's x0) and along its z (at y1), facing the lower one;
            // beyond the plan's edges there is nothing, height 0.
            int right = a + 1 < p.na ? level(here, a + 1) : 0;
            if (l != right)
                bands(face_x<WRITE>, x0, y0, y1, std::min(l, right), std::max(l, right), l < right);
            int above = b + 1 < p.nb ? level(next, a) : 0;
            if (l != above)
                bands(face_y<WRITE>, y1, x0, x1, std::min(l, above), std::max(l, above), l > above);
            if (a == 0)
                bands(face_x<WRITE>, x1, y0, y1, 0, l, true);
            if (b == 0)
                bands(face_y<WRITE>, y0, x0, x1, 0, l, false);
            // The tab's underside, a rectangle at a time.
            if (l > 0 && (a == p.mark_a || b == p.mark_b))
                quad<WRITE>(f, MINUS_Z, {x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0});
        }
        here.swap(next);
    }
    // The maze's underside: a fan from its middle to every corner of its
    // edge, which the sides' lower edges and the tab's underside share,
    // counterclockwise seen from above, each triangle turned to face down.
    auto x_at = [&](std::int64_t k) { return p.px[static_cast<std::size_t>(k)]; };
    auto y_at = [&](std::int64_t k) { return p.py[static_cast<std::size_t>(k)]; };
    float x_lo = x_at(p.a1), x_hi = x_at(p.a0), y_lo = y_at(p.b0), y_hi = y_at(p.b1);
    point middle{(x_lo + x_hi) / 2, (y_lo + y_hi) / 2, 0};
    std::vector<point> edge;
    for (std::int64_t k = p.a1; k > p.a0; --k)  // along y_lo, x rising
        edge.push_back({x_at(k), y_lo, 0});
    for (std::int64_t k = p.b0; k < p.b1; ++k)  // along x_hi, y rising
        edge.push_back({x_hi, y_at(k), 0});
    for (std::int64_t k = p.a0; k < p.a1; ++k)  // along y_hi, x falling
        edge.push_back({x_at(k), y_hi, 0});
    for (std::int64_t k = p.b1; k > p.b0; --k)  // along x_lo, y falling
        edge.push_back({x_lo, y_at(k), 0});
    for (std::size_t k = 0; k < edge.size(); ++k)
        triangle<WRITE>(f, MINUS_Z, middle, edge[(k + 1) % edge.size()], edge[k]);
}

// Which border the exit is in: the world's x low or high, z low or high.
enum exit_side { EXIT_X_LOW, EXIT_X_HIGH, EXIT_Z_LOW, EXIT_Z_HIGH };
exit_side exit_side_of(const maze_cells &m)
{
    if (m.marked_orientation == ALONG_X)
        return m.marked_z == 0 ? EXIT_Z_LOW : EXIT_Z_HIGH;
    return m.marked_x == 1 ? EXIT_X_LOW : EXIT_X_HIGH;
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
    // The mark's zone beyond the exit's border, and the tab in it: as wide
    // as the marked wall's zone and the point zones at its ends.
    exit_side side = exit_side_of(m);
    std::int64_t along = m.marked_orientation == ALONG_X ? 2 * (m.marked_x - 1) : 2 * m.marked_z;
    p.a0 = p.b0 = 0;
    p.mark_a = p.mark_b = -1;
    if (side == EXIT_X_LOW) {
        xs.insert(xs.begin(), xs.front() - EXIT_MARK_LENGTH);
        p.mark_a = 0, p.a0 = 1;
    } else if (side == EXIT_X_HIGH) {
        xs.push_back(xs.back() + EXIT_MARK_LENGTH);
        p.mark_a = static_cast<std::int64_t>(xs.size()) - 2;
    } else if (side == EXIT_Z_LOW) {
        zs.insert(zs.begin(), zs.front() - EXIT_MARK_LENGTH);
        p.mark_b = 0, p.b0 = 1;
    } else {
        zs.push_back(zs.back() + EXIT_MARK_LENGTH);
        p.mark_b = static_cast<std::int64_t>(zs.size()) - 2;
    }
    // Turned and moved onto the print's axes: its x falls as the world's
    // rises, from 0 at the far side; its y is the world's z from 0.
    for (double x : xs)
        p.px.push_back(static_cast<float>(xs.back() - x));
    for (double z : zs)
        p.py.push_back(static_cast<float>(z - zs.front()));
    p.na = static_cast<std::int64_t>(xs.size()) - 1;
    p.nb = static_cast<std::int64_t>(zs.size()) - 1;
    p.a1 = p.a0 + 2 * m.columns + 1;
    p.b1 = p.b0 + 2 * m.rows + 1;
    std::int64_t shift = p.mark_a >= 0 ? p.b0 : p.a0;
    p.mark_first = shift + along;
    p.mark_last = shift + along + 2;
    double base = o.base * o.cell, top = base + (o.height > 0 ? o.height : o.cell);
    p.heights[0] = 0;
    p.heights[1] = static_cast<float>(base);
    p.heights[2] = static_cast<float>(top);
    return p;
}

}  // namespace

double plate_cells(std::int64_t columns, std::int64_t rows, double wall)
{
    return static_cast<double>(std::max(columns, rows)) + wall;
}

solid_size size_of(const maze_cells &m, const solid_options &o)
{
    // The exit's mark stands out of the plate on one side.
    exit_side side = exit_side_of(m);
    double mark_x = side == EXIT_X_LOW || side == EXIT_X_HIGH ? EXIT_MARK_LENGTH : 0;
    return {(static_cast<double>(m.columns) + o.wall) * o.cell + mark_x,
            (static_cast<double>(m.rows) + o.wall) * o.cell + (EXIT_MARK_LENGTH - mark_x),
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
