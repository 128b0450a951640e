/*
 * Turns the wall grid of a summary into a binary glTF model, with one primitive and one material
 * for each texture in use. write_glb works in two stages: it first measures the bounds and builds
 * the JSON with its byte offsets, then writes the data which those offsets describe. Both stages
 * rest on each_wall and corners_of giving the same walls and corners in the same order, and on the
 * counts from grid_textures. The sizes are known before the first byte goes out, so the vertex
 * data is never gathered in memory.
 */
#include "world/export_gltf.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "world/map.h"

namespace {

// Per wall: two triangles of three corners, each corner with its own
// normal (the triangles face opposite ways), so six vertices.
constexpr std::int64_t VERTICES_PER_WALL = 6;
// A vertex with its index takes 36 bytes, so a wall takes 6 * 36 = 216. Each size is a multiple of
// four, which keeps every view aligned and the binary chunk free of padding.
constexpr std::int64_t POSITION_BYTES = 12, NORMAL_BYTES = 12, UV_BYTES = 8, INDEX_BYTES = 4;

// A wall's six corners: x, y, z, u, v, from its place; and the normals
// of its triangles, from the order of their corners.
struct corner {
    float x, y, z, u, v;
};
// Both triangles have the diagonal from top_start to foot_end but run round it in opposite ways,
// hence the opposite normals. For a wall along x the first has the edges (0, -1, 0) and (1, -1, 0)
// from top_start, whose cross product is (0, 0, 1).
void corners_of(int orientation, std::int64_t x, std::int64_t z, corner c[6], float n[2][3])
{
    float fx = static_cast<float>(x), fz = static_cast<float>(z);
    if (orientation == ALONG_X) {
        corner top_start{fx, 1, fz, 0, 1}, foot_start{fx, 0, fz, 0, 0};
        corner foot_end{fx + 1, 0, fz, 1, 0}, top_end{fx + 1, 1, fz, 1, 1};
        corner all[6] = {top_start, foot_start, foot_end, top_start, top_end, foot_end};
        std::memcpy(c, all, sizeof all);
        const float normals[2][3] = {{0, 0, 1}, {0, 0, -1}};
        std::memcpy(n, normals, sizeof normals);
    } else {
        // Along z from z + 1 down to z, as the file writes it.
        corner top_start{fx, 1, fz + 1, 0, 1}, foot_start{fx, 0, fz + 1, 0, 0};
        corner foot_end{fx, 0, fz, 1, 0}, top_end{fx, 1, fz, 1, 1};
        corner all[6] = {top_start, foot_start, foot_end, top_start, top_end, foot_end};
        std::memcpy(c, all, sizeof all);
        const float normals[2][3] = {{1, 0, 0}, {-1, 0, 0}};
        std::memcpy(n, normals, sizeof normals);
    }
}

void put_u32(output_buffer &out, std::uint32_t v)
{
    // GLB is little-endian, and shifting puts the low byte first on any host: 2 goes out as 2, 0,
    // 0, 0.
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    output_text(out, reinterpret_cast<const char *>(b), 4);
}

void put_float(output_buffer &out, float f)
{
    std::uint32_t bits;
    // Copies the bit pattern; a cast would convert the value instead.
    std::memcpy(&bits, &f, 4);
    put_u32(out, bits);
}

// Visits the walls of one texture row by row, orientation 0 before 1 at each point. The order must
// stay fixed, since positions, normals and texture points are written in separate calls and have
// to line up vertex by vertex. Each call scans the whole grid.
template <typename Each>
void each_wall(const world_grid &g, int texture, Each each)
{
    for (std::int64_t z = g.z0; z < g.z0 + g.height; ++z)
        for (std::int64_t x = g.x0; x < g.x0 + g.width; ++x)
            for (int orientation = 0; orientation < 2; ++orientation)
                if (grid_wall(g, orientation, x, z) == texture)
                    each(orientation, x, z);
}

// Appends every part to `to`.
template <typename... Parts>
void append(std::string &to, const Parts &...parts)
{
    (to += ... += parts);
}

std::string number(double v)
{
    // Nine significant digits are enough to give back the same float, so the bounds in the JSON
    // match the stored positions exactly.
    char text[32];
    (void)std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

}  // namespace

// Undoes the sRGB curve for a channel from 0 to 255, because glTF takes base colours as linear
// values: 255 gives 1, 128 about 0.216.
double linear_channel(unsigned srgb)
{
    double c = srgb / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

bool write_glb(const world_summary &s, output_buffer &out, std::uint64_t &size)
{
    const world_grid &g = s.grid;
    std::int64_t walls[10];
    grid_textures(g, walls);
    // The JSON: one primitive, four accessors and four buffer views per
    // texture used, laid out in the binary chunk in that order.
    std::string materials, primitives, accessors, views;
    std::int64_t offset = 0;
    int used = 0;
    for (int t = 0; t <= 9; ++t) {
        if (walls[t] == 0)
            continue;
        // Must equal six times the visits of each_wall for this texture, or the offsets of all
        // later views would be wrong.
        std::int64_t count = walls[t] * VERTICES_PER_WALL;
        // Start beyond any grid coordinate, so the first corner replaces them. A single wall along
        // x at (3, 2) ends with lo = 3, 0, 2 and hi = 4, 1, 2.
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        each_wall(g, t, [&](int orientation, std::int64_t x, std::int64_t z) {
            corner c[6];
            float n[2][3];
            corners_of(orientation, x, z, c, n);
            for (const corner &k : c) {
                const float p[3] = {k.x, k.y, k.z};
                for (int i = 0; i < 3; ++i) {
                    lo[i] = p[i] < lo[i] ? p[i] : lo[i];
                    hi[i] = p[i] > hi[i] ? p[i] : hi[i];
                }
            }
        });
        unsigned rgb = texture_colour(t);
        // The four lists grow together, so one test serves for all their commas.
        if (!materials.empty()) {
            materials += ",";
            primitives += ",";
            accessors += ",";
            views += ",";
        }
        // Numbers are made into text before append, as += on a string would take a bare integer
        // for one character.
        append(materials, "{\"name\":\"texture ", std::to_string(t),
               "\",\"doubleSided\":true,\"pbrMetallicRoughness\":{\"baseColorFactor\":[",
               number(linear_channel((rgb >> 16) & 0xFF)), ",",
               number(linear_channel((rgb >> 8) & 0xFF)), ",", number(linear_channel(rgb & 0xFF)),
               ",1],\"metallicFactor\":0,\"roughnessFactor\":1}}");
        // Counts textures in use, not texture numbers: with only 2 and 5 present, 5 gets accessors
        // 4 to 7 and material 1.
        int a = 4 * used;
        append(primitives, "{\"attributes\":{\"POSITION\":", std::to_string(a), ",\"NORMAL\":",
               std::to_string(a + 1), ",\"TEXCOORD_0\":", std::to_string(a + 2),
               "},\"indices\":", std::to_string(a + 3), ",\"material\":", std::to_string(used),
               ",\"mode\":4}");
        std::string n = std::to_string(count);
        append(accessors, "{\"bufferView\":", std::to_string(a),
               ",\"componentType\":5126,\"count\":", n, ",\"type\":\"VEC3\",\"min\":[",
               number(lo[0]), ",", number(lo[1]), ",", number(lo[2]), "],\"max\":[", number(hi[0]),
               ",", number(hi[1]), ",", number(hi[2]), "]},");
        append(accessors, "{\"bufferView\":", std::to_string(a + 1),
               ",\"componentType\":5126,\"count\":", n, ",\"type\":\"VEC3\"},");
        append(accessors, "{\"bufferView\":", std::to_string(a + 2),
               ",\"componentType\":5126,\"count\":", n, ",\"type\":\"VEC2\"},");
        append(accessors, "{\"bufferView\":", std::to_string(a + 3),
               ",\"componentType\":5125,\"count\":", n, ",\"type\":\"SCALAR\"}");
        // Positions, normals and texture points, then the indices, which
        // take no stride.
        const std::int64_t sizes[4] = {count * POSITION_BYTES, count * NORMAL_BYTES,
                                       count * UV_BYTES, count * INDEX_BYTES};
        const char *strides[4] = {",\"byteStride\":12", ",\"byteStride\":12", ",\"byteStride\":8", ""};
        for (int k = 0; k < 4; ++k) {
            append(views, k == 0 ? "" : ",", "{\"buffer\":0,\"byteOffset\":", std::to_string(offset),
                   ",\"byteLength\":", std::to_string(sizes[k]), ",\"target\":",
                   k == 3 ? "34963" : "34962", strides[k], "}");
            offset += sizes[k];
        }
        ++used;
    }
    std::string json;
    append(json,
           "{\"asset\":{\"version\":\"2.0\",\"generator\":\"maze-world\"},\"scene\":0,"
           "\"scenes\":[{\"name\":\"maze\",\"nodes\":[0]}],\"nodes\":[{\"name\":\"walls\",\"mesh\":0}],"
           "\"meshes\":[{\"name\":\"walls\",\"primitives\":[",
           primitives, "]}],\"materials\":[", materials, "],\"accessors\":[", accessors,
           "],\"bufferViews\":[", views, "],\"buffers\":[{\"byteLength\":", std::to_string(offset),
           "}]}");
    // Padding comes before the total is taken, since the chunk length and the file length both
    // include the spaces.
    while (json.size() % 4 != 0)
        json += ' ';  // chunks are padded to four bytes, JSON with spaces
    std::int64_t total = 12 + 8 + static_cast<std::int64_t>(json.size()) + 8 + offset;
    // Set before the limit is tested, so the caller learns the size of a refused model too;
    // nothing has been written to out by then.
    size = static_cast<std::uint64_t>(total);
    if (size > GLB_MOST_BYTES)
        return false;
    output_text(out, "glTF", 4);
    put_u32(out, 2);
    put_u32(out, static_cast<std::uint32_t>(total));
    put_u32(out, static_cast<std::uint32_t>(json.size()));
    output_text(out, "JSON", 4);
    output_text(out, json.data(), json.size());
    put_u32(out, static_cast<std::uint32_t>(offset));
    // The length is given because the chunk type ends in a zero byte that belongs to it.
    output_text(out, "BIN\0", 4);
    for (int t = 0; t <= 9; ++t) {
        if (walls[t] == 0)
            continue;
        for (int part = 0; part < 3; ++part)
            each_wall(g, t, [&](int orientation, std::int64_t x, std::int64_t z) {
                corner c[6];
                float n[2][3];
                corners_of(orientation, x, z, c, n);
                for (int k = 0; k < 6; ++k) {
                    if (part == 0) {
                        put_float(out, c[k].x);
                        put_float(out, c[k].y);
                        put_float(out, c[k].z);
                    } else if (part == 1) {
                        // Corners 0 to 2 belong to the first triangle and 3 to 5 to the second, so
                        // k / 3 picks the normal.
                        for (int i = 0; i < 3; ++i)
                            put_float(out, n[k / 3][i]);
                    } else {
                        put_float(out, c[k].u);
                        put_float(out, c[k].v);
                    }
                }
            });
        // No vertex is shared, so the indices simply count up. They start at 0 for each texture
        // because they are relative to that primitive's own accessors.
        for (std::int64_t i = 0; i < walls[t] * VERTICES_PER_WALL; ++i)
            put_u32(out, static_cast<std::uint32_t>(i));
    }
    return true;
}
