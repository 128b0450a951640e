#include "world/export_obj.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "world/map.h"

namespace {

struct point {
    std::int64_t x, y, z;
    bool operator==(const point &o) const { return x == o.x && y == o.y && z == o.z; }
};

struct point_hash {
    std::size_t operator()(const point &p) const
    {
        std::uint64_t h = static_cast<std::uint64_t>(p.x) * 0x9E3779B97F4A7C15u;
        h ^= static_cast<std::uint64_t>(p.y) + 0x7F4A7C15u + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(p.z) * 0xBF58476D1CE4E5B9u + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

// The model's indices of each distinct position, texture coordinate and
// normal, given out in the order they first appear.
struct model_indices {
    std::unordered_map<point, std::int64_t, point_hash> positions;
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> texture_points;
    std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, std::int64_t> normals;
};

// A line of the model: its key ("v", "vt") and numbers given in tenths.
void put_numbers(output_buffer &out, const char *key, const std::int64_t *tenths, int count)
{
    output_text(out, key, std::strlen(key));
    for (int i = 0; i < count; ++i) {
        char text[1 + 24];
        text[0] = ' ';
        std::size_t length = format_tenths(text + 1, tenths[i]);
        output_text(out, text, length + 1);
    }
    output_text(out, "\n", 1);
}

std::int64_t position(model_indices &m, output_buffer &obj, const world_vertex &v)
{
    point p{v.x, v.y, v.z};
    auto found = m.positions.find(p);
    if (found != m.positions.end())
        return found->second;
    std::int64_t index = static_cast<std::int64_t>(m.positions.size()) + 1;
    m.positions.emplace(p, index);
    const std::int64_t numbers[3] = {v.x, v.y, v.z};
    put_numbers(obj, "v", numbers, 3);
    return index;
}

std::int64_t texture_point(model_indices &m, output_buffer &obj, const world_vertex &v)
{
    auto key = std::make_pair(v.u, v.v);
    auto found = m.texture_points.find(key);
    if (found != m.texture_points.end())
        return found->second;
    std::int64_t index = static_cast<std::int64_t>(m.texture_points.size()) + 1;
    m.texture_points.emplace(key, index);
    const std::int64_t numbers[2] = {v.u, v.v};
    put_numbers(obj, "vt", numbers, 2);
    return index;
}

std::int64_t gcd(std::int64_t a, std::int64_t b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        std::int64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// The normal of a triangle from the order of its corners (their cross
// product), as a direction reduced to its smallest whole numbers.
std::int64_t normal(model_indices &m, output_buffer &obj, const world_vertex *c)
{
    std::int64_t ax = c[1].x - c[0].x, ay = c[1].y - c[0].y, az = c[1].z - c[0].z;
    std::int64_t bx = c[2].x - c[0].x, by = c[2].y - c[0].y, bz = c[2].z - c[0].z;
    std::int64_t nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    std::int64_t g = gcd(gcd(nx, ny), nz);
    if (g != 0) {
        nx /= g;
        ny /= g;
        nz /= g;
    }
    auto key = std::make_tuple(nx, ny, nz);
    auto found = m.normals.find(key);
    if (found != m.normals.end())
        return found->second;
    std::int64_t index = static_cast<std::int64_t>(m.normals.size()) + 1;
    m.normals.emplace(key, index);
    double length = std::sqrt(static_cast<double>(nx * nx + ny * ny + nz * nz));
    if (length == 0)
        length = 1;
    output_format(obj, "vn %.6g %.6g %.6g\n", static_cast<double>(nx) / length,
                  static_cast<double>(ny) / length, static_cast<double>(nz) / length);
    return index;
}

}  // namespace

bool write_obj(world_reader &reader, output_buffer &obj, const char *mtl_name,
               std::int64_t textures[10])
{
    for (int t = 0; t < 10; ++t)
        textures[t] = 0;
    output_format(obj, "# A maze's walls, from a world file, by maze-world\nmtllib %s\n", mtl_name);
    try {
        // The corners are written as they first appear; the faces wait,
        // grouped by material, since readers take a model's materials best
        // one group each.
        model_indices m;
        std::vector<std::int32_t> faces[10];
        world_record record;
        while (read_record(reader, record)) {
            ++textures[record.texture];
            for (int triangle = 0; triangle < 2; ++triangle) {
                const world_vertex *corners = triangle == 0 ? record.corners : record.corners + 3;
                std::vector<std::int32_t> &face = faces[record.texture];
                std::int64_t vn = normal(m, obj, corners);
                for (int k = 0; k < 3; ++k) {
                    face.push_back(static_cast<std::int32_t>(position(m, obj, corners[k])));
                    face.push_back(static_cast<std::int32_t>(texture_point(m, obj, corners[k])));
                    face.push_back(static_cast<std::int32_t>(vn));
                }
            }
        }
        if (reader.read_error != 0 || reader.errors != 0)
            return false;
        for (int t = 0; t < 10; ++t) {
            if (faces[t].empty())
                continue;
            output_format(obj, "g texture_%d\nusemtl texture_%d\n", t, t);
            const std::vector<std::int32_t> &f = faces[t];
            for (std::size_t i = 0; i < f.size(); i += 9)
                output_format(obj, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", f[i], f[i + 1], f[i + 2],
                              f[i + 3], f[i + 4], f[i + 5], f[i + 6], f[i + 7], f[i + 8]);
        }
    } catch (const std::bad_alloc &) {
        reader.read_error = ENOMEM;
        return false;
    }
    return reader.read_error == 0 && reader.errors == 0;
}

void write_mtl(output_buffer &mtl, const std::int64_t textures[10])
{
    output_format(mtl, "# Materials of a maze's walls, one per texture number, by maze-world\n");
    for (int t = 0; t < 10; ++t) {
        if (textures[t] == 0)
            continue;
        unsigned colour = texture_colour(t);
        double r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
        output_format(mtl,
                      "\nnewmtl texture_%d\nKa 0.1 0.1 0.1\nKd %.3f %.3f %.3f\nKs 0 0 0\nd 1\n"
                      "illum 1\n",
                      t, r / 255.0, g / 255.0, b / 255.0);
    }
}
