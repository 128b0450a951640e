#include "world/models/export_gltf.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "world/models/floor.h"
#include "world/textures/textures.h"

namespace {

// Per wall: two triangles of three corners, each corner with its own
// normal (the triangles face opposite ways), so six vertices; each vertex
// its position, normal and texture point, interleaved, 32 bytes.
constexpr std::int64_t VERTICES_PER_WALL = 6;
constexpr std::int64_t VERTEX_BYTES = 32, INDEX_BYTES = 4;
// The floor: four vertices, two triangles.
constexpr std::int64_t FLOOR_VERTEX_BYTES = 4 * VERTEX_BYTES, FLOOR_INDEX_BYTES = 6 * INDEX_BYTES;

// The floor's square in metres, and the even corner its image repeats
// from: whole numbers, since a .glb's walls lie on the grid.
struct floor_metres {
    float x0, z0, x1, z1, u0, v0;
};
floor_metres metres_of(const floor_square &f)
{
    auto m = [](std::int64_t tenths) { return static_cast<float>(static_cast<double>(tenths) / 10); };
    return {m(f.x0), m(f.z0), m(f.x1), m(f.z1), m(f.even_x), m(f.even_z)};
}

// A wall's six vertices, of a wall at the origin: the positions are moved
// to the wall's place as it is written; the normals and texture points
// are those of every wall of the orientation.
struct wall_vertices {
    float v[6][8];  // x, y, z, normal x, y, z, u, v
};
wall_vertices vertices_of(int orientation)
{
    // The corners: top of start, foot of start, foot of end; top of
    // start, top of end, foot of end. Along x from x to x + 1; along z
    // from z + 1 down to z, as the file writes it.
    const float ax = 0, az = orientation == ALONG_X ? 0.0f : 1.0f;
    const float bx = orientation == ALONG_X ? 1.0f : 0.0f, bz = 0;
    const float n0[3] = {orientation == ALONG_X ? 0.0f : 1.0f, 0, orientation == ALONG_X ? 1.0f : 0.0f};
    wall_vertices w{};
    // The file's u, v: glTF's texture points count v from the image's
    // top, the file's from the wall's foot, so v is written as 1 - v and
    // the image stands upright.
    const float corners[6][5] = {{ax, 1, az, 0, 0}, {ax, 0, az, 0, 1}, {bx, 0, bz, 1, 1},
                                 {ax, 1, az, 0, 0}, {bx, 1, bz, 1, 0}, {bx, 0, bz, 1, 1}};
    for (int k = 0; k < 6; ++k) {
        float sign = k < 3 ? 1.0f : -1.0f;  // the second triangle faces the other way
        const float row[8] = {corners[k][0], corners[k][1], corners[k][2], sign * n0[0],
                              sign * n0[1],  sign * n0[2],  corners[k][3], corners[k][4]};
        std::memcpy(w.v[k], row, sizeof row);
    }
    return w;
}

void put_u32(output_buffer &out, std::uint32_t v)
{
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    output_text(out, reinterpret_cast<const char *>(b), 4);
}

// The walls of texture `t`, a row of the grid at a time.
template <typename Each>
void each_wall(const world_grid &g, int texture, Each each)
{
    auto wanted = static_cast<unsigned>(texture + 1);
    for (std::int64_t z = g.z0; z < g.z0 + g.height; ++z) {
        const unsigned char *row = &grid_point(g, g.x0, z);
        for (std::int64_t i = 0; i < g.width; ++i) {
            if (row[i] == 0)
                continue;
            if ((row[i] >> 4) == wanted)
                each(ALONG_Z, g.x0 + i, z);
            if ((row[i] & 0xFu) == wanted)
                each(ALONG_X, g.x0 + i, z);
        }
    }
}

// Appends every part to `to`.
template <typename... Parts>
void append(std::string &to, const Parts &...parts)
{
    (to += ... += parts);
}

std::string number(double v)
{
    char text[32];
    (void)std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

}  // namespace

bool write_glb(const world_summary &s, const texture_set &textures, output_buffer &out,
               std::uint64_t &size, bool with_floor)
{
    const world_grid &g = s.grid;
    const floor_square square = floor_under(s);
    with_floor = with_floor && square.any;
    const floor_metres floor = metres_of(square);
    const std::string floor_image = with_floor ? floor_png() : std::string();
    std::int64_t walls[10];
    grid_textures(g, walls);
    // Each texture's bounds, for its positions' accessor: one pass over
    // the grid for all of them.
    float lo[10][3], hi[10][3];
    for (int t = 0; t <= 9; ++t)
        for (int i = 0; i < 3; ++i) {
            lo[t][i] = 1e30f;
            hi[t][i] = -1e30f;
        }
    for (std::int64_t z = g.z0; z < g.z0 + g.height; ++z) {
        const unsigned char *row = &grid_point(g, g.x0, z);
        for (std::int64_t i = 0; i < g.width; ++i) {
            for (int orientation = 0; orientation < 2 && row[i] != 0; ++orientation) {
                int t = (orientation == ALONG_X ? row[i] & 0xF : row[i] >> 4) - 1;
                if (t < 0)
                    continue;
                auto x = static_cast<float>(g.x0 + i), fz = static_cast<float>(z);
                const float far_x = x + (orientation == ALONG_X ? 1.0f : 0.0f);
                const float far_z = fz + (orientation == ALONG_X ? 0.0f : 1.0f);
                lo[t][0] = std::min(lo[t][0], x);
                lo[t][1] = 0;
                lo[t][2] = std::min(lo[t][2], fz);
                hi[t][0] = std::max(hi[t][0], far_x);
                hi[t][1] = 1;
                hi[t][2] = std::max(hi[t][2], far_z);
            }
        }
    }
    // The JSON: one primitive per texture used, its vertices in one
    // interleaved buffer view and its indices in another, laid out in the
    // binary chunk in that order.
    std::string materials, primitives, accessors, views, images, texture_list, floor_primitive;
    std::int64_t offset = 0;
    int used = 0;
    for (int t = 0; t <= 9; ++t) {
        if (walls[t] == 0)
            continue;
        std::int64_t count = walls[t] * VERTICES_PER_WALL;
        if (!materials.empty()) {
            materials += ",";
            primitives += ",";
            accessors += ",";
            views += ",";
        }
        append(materials, "{\"name\":\"texture ", std::to_string(t),
               "\",\"doubleSided\":true,\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":",
               std::to_string(used), "},\"metallicFactor\":0,\"roughnessFactor\":1}}");
        int a = 4 * used, v = 2 * used;
        append(primitives, "{\"attributes\":{\"POSITION\":", std::to_string(a), ",\"NORMAL\":",
               std::to_string(a + 1), ",\"TEXCOORD_0\":", std::to_string(a + 2),
               "},\"indices\":", std::to_string(a + 3), ",\"material\":", std::to_string(used),
               ",\"mode\":4}");
        std::string n = std::to_string(count), vertices = std::to_string(v);
        append(accessors, "{\"bufferView\":", vertices,
               ",\"componentType\":5126,\"count\":", n, ",\"type\":\"VEC3\",\"min\":[",
               number(lo[t][0]), ",", number(lo[t][1]), ",", number(lo[t][2]), "],\"max\":[",
               number(hi[t][0]), ",", number(hi[t][1]), ",", number(hi[t][2]), "]},");
        append(accessors, "{\"bufferView\":", vertices,
               ",\"byteOffset\":12,\"componentType\":5126,\"count\":", n, ",\"type\":\"VEC3\"},");
        append(accessors, "{\"bufferView\":", vertices,
               ",\"byteOffset\":24,\"componentType\":5126,\"count\":", n, ",\"type\":\"VEC2\"},");
        append(accessors, "{\"bufferView\":", std::to_string(v + 1),
               ",\"componentType\":5125,\"count\":", n, ",\"type\":\"SCALAR\"}");
        append(views, "{\"buffer\":0,\"byteOffset\":", std::to_string(offset),
               ",\"byteLength\":", std::to_string(count * VERTEX_BYTES),
               ",\"byteStride\":32,\"target\":34962},");
        offset += count * VERTEX_BYTES;
        append(views, "{\"buffer\":0,\"byteOffset\":", std::to_string(offset),
               ",\"byteLength\":", std::to_string(count * INDEX_BYTES), ",\"target\":34963}");
        offset += count * INDEX_BYTES;
        ++used;
    }
    if (with_floor) {
        if (!materials.empty()) {
            materials += ",";
            accessors += ",";
            views += ",";
        }
        // Its image is the last, after one for each wall material.
        append(materials, "{\"name\":\"floor\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":",
               std::to_string(used), "},\"metallicFactor\":0,\"roughnessFactor\":1}}");
        int a = 4 * used, v = 2 * used;
        floor_primitive = "{\"attributes\":{\"POSITION\":" + std::to_string(a) + ",\"NORMAL\":" +
                          std::to_string(a + 1) + ",\"TEXCOORD_0\":" + std::to_string(a + 2) +
                          "},\"indices\":" + std::to_string(a + 3) + ",\"material\":" +
                          std::to_string(used) + ",\"mode\":4}";
        std::string vertices = std::to_string(v);
        append(accessors, "{\"bufferView\":", vertices,
               ",\"componentType\":5126,\"count\":4,\"type\":\"VEC3\",\"min\":[",
               number(floor.x0), ",0,", number(floor.z0), "],\"max\":[", number(floor.x1), ",0,",
               number(floor.z1), "]},");
        append(accessors, "{\"bufferView\":", vertices,
               ",\"byteOffset\":12,\"componentType\":5126,\"count\":4,\"type\":\"VEC3\"},");
        append(accessors, "{\"bufferView\":", vertices,
               ",\"byteOffset\":24,\"componentType\":5126,\"count\":4,\"type\":\"VEC2\"},");
        append(accessors, "{\"bufferView\":", std::to_string(v + 1),
               ",\"componentType\":5125,\"count\":6,\"type\":\"SCALAR\"}");
        append(views, "{\"buffer\":0,\"byteOffset\":", std::to_string(offset),
               ",\"byteLength\":", std::to_string(FLOOR_VERTEX_BYTES), ",\"byteStride\":32,\"target\":34962},");
        offset += FLOOR_VERTEX_BYTES;
        append(views, "{\"buffer\":0,\"byteOffset\":", std::to_string(offset),
               ",\"byteLength\":", std::to_string(FLOOR_INDEX_BYTES), ",\"target\":34963}");
        offset += FLOOR_INDEX_BYTES;
    }
    // The images after the geometry, a buffer view each, on four bytes.
    int view_count = 2 * (used + (with_floor ? 1 : 0)), image_count = 0;
    // An image: its view, the image and the texture that samples it with
    // `sampler`; where it begins in the binary chunk.
    auto add_image = [&](const std::string &png, int sampler) {
        offset = (offset + 3) / 4 * 4;
        std::int64_t at = offset;
        append(views, ",{\"buffer\":0,\"byteOffset\":", std::to_string(offset),
               ",\"byteLength\":", std::to_string(png.size()), "}");
        append(images, image_count == 0 ? "" : ",", "{\"bufferView\":", std::to_string(view_count),
               ",\"mimeType\":\"image/png\"}");
        append(texture_list, image_count == 0 ? "" : ",", "{\"sampler\":", std::to_string(sampler),
               ",\"source\":", std::to_string(image_count), "}");
        offset += static_cast<std::int64_t>(png.size());
        ++view_count;
        ++image_count;
        return at;
    };
    std::int64_t image_at[10] = {};
    for (int t = 0; t <= 9; ++t)
        if (walls[t] != 0)
            image_at[t] = add_image(textures.png[std::max(0, texture_index(t))], 0);
    // The floor's repeats across it, unlike a wall's image.
    std::int64_t floor_image_at = with_floor ? add_image(floor_image, 1) : 0;
    std::int64_t geometry_end = with_floor ? FLOOR_VERTEX_BYTES + FLOOR_INDEX_BYTES : 0;
    for (int t = 0; t <= 9; ++t)
        geometry_end += walls[t] * VERTICES_PER_WALL * (VERTEX_BYTES + INDEX_BYTES);
    offset = (offset + 3) / 4 * 4;  // the chunk, too, ends on four bytes
    std::string json;
    append(json,
           "{\"asset\":{\"version\":\"2.0\",\"generator\":\"maze-world\"},\"scene\":0,"
           "\"scenes\":[{\"name\":\"maze\",\"nodes\":[", with_floor ? "0,1" : "0",
           "]}],\"nodes\":[{\"name\":\"walls\",\"mesh\":0}",
           with_floor ? ",{\"name\":\"floor\",\"mesh\":1}" : "",
           "],\"meshes\":[{\"name\":\"walls\",\"primitives\":[", primitives, "]}",
           with_floor ? ",{\"name\":\"floor\",\"primitives\":[" + floor_primitive + "]}" : "",
           "],\"materials\":[", materials, "],\"textures\":[", texture_list,
           "],\"images\":[", images,
           // Each image whole on a wall; small images' pixels kept sharp.
           // The floor's image repeats.
           "],\"samplers\":[{\"magFilter\":9728,\"minFilter\":9987,\"wrapS\":33071,"
           "\"wrapT\":33071},{\"magFilter\":9729,\"minFilter\":9987,\"wrapS\":10497,"
           "\"wrapT\":10497}],\"accessors\":[", accessors,
           "],\"bufferViews\":[", views, "],\"buffers\":[{\"byteLength\":", std::to_string(offset),
           "}]}");
    while (json.size() % 4 != 0)
        json += ' ';  // chunks are padded to four bytes, JSON with spaces
    std::int64_t total = 12 + 8 + static_cast<std::int64_t>(json.size()) + 8 + offset;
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
    output_text(out, "BIN\0", 4);
    // The binary chunk is little-endian, as the machines it is made on.
    static_assert(sizeof(float) == 4, "glTF's floats are 32 bits");
    const wall_vertices shapes[2] = {vertices_of(ALONG_Z), vertices_of(ALONG_X)};
    for (int t = 0; t <= 9; ++t) {
        if (walls[t] == 0)
            continue;
        each_wall(g, t, [&](int orientation, std::int64_t x, std::int64_t z) {
            wall_vertices w = shapes[orientation];
            auto fx = static_cast<float>(x), fz = static_cast<float>(z);
            for (auto &vertex : w.v) {
                vertex[0] += fx;
                vertex[2] += fz;
            }
            char *p = output_reserve(out, sizeof w.v);
            std::memcpy(p, w.v, sizeof w.v);
            output_commit(out, p + sizeof w.v);
        });
        // The indices: 0, 1, 2, ... in blocks.
        std::int64_t count = walls[t] * VERTICES_PER_WALL;
        for (std::int64_t i = 0; i < count;) {
            std::int64_t block = std::min<std::int64_t>(count - i, 1024);
            char *p = output_reserve(out, static_cast<std::size_t>(block * INDEX_BYTES));
            for (std::int64_t k = 0; k < block; ++k, ++i) {
                auto index = static_cast<std::uint32_t>(i);
                std::memcpy(p + k * INDEX_BYTES, &index, 4);
            }
            output_commit(out, p + block * INDEX_BYTES);
        }
    }
    // The floor after the walls, as its views have it.
    if (with_floor) {
        // Facing up, its corners counter-clockwise seen from above.
        const float corners[4][2] = {{floor.x0, floor.z0}, {floor.x0, floor.z1},
                                     {floor.x1, floor.z1}, {floor.x1, floor.z0}};
        float v[4][8];
        for (int k = 0; k < 4; ++k) {
            const float row[8] = {corners[k][0], 0, corners[k][1], 0, 1, 0,
                                  (corners[k][0] - floor.u0) / 2, (corners[k][1] - floor.v0) / 2};
            std::memcpy(v[k], row, sizeof row);
        }
        output_text(out, reinterpret_cast<const char *>(v), sizeof v);
        const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        output_text(out, reinterpret_cast<const char *>(indices), sizeof indices);
    }
    // The images, each where its view begins, and the chunk's padding.
    std::int64_t at = geometry_end;
    static const char zeros[4] = {};
    for (int t = 0; t <= 9; ++t) {
        if (walls[t] == 0)
            continue;
        const std::string &png = textures.png[std::max(0, texture_index(t))];
        output_text(out, zeros, static_cast<std::size_t>(image_at[t] - at));
        output_text(out, png.data(), png.size());
        at = image_at[t] + static_cast<std::int64_t>(png.size());
    }
    if (with_floor) {
        output_text(out, zeros, static_cast<std::size_t>(floor_image_at - at));
        output_text(out, floor_image.data(), floor_image.size());
        at = floor_image_at + static_cast<std::int64_t>(floor_image.size());
    }
    output_text(out, zeros, static_cast<std::size_t>(offset - at));
    return true;
}
