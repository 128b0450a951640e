#include "world/export_obj.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "io/descriptors.h"
#include "world/map.h"

#ifdef _WIN32
#define fileno _fileno
#endif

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

// The faces of one material, waiting in a temporary file.
struct face_group {
    std::FILE *file = nullptr;
    output_buffer out;
};

int copy_group(face_group &g, output_buffer &obj)
{
    if (!output_flush(g.out))
        return g.out.error;
    std::rewind(g.file);
    char *room = nullptr;
    for (;;) {
        room = output_reserve(obj, OUTPUT_BUFFER_SIZE / 2);
        std::size_t got = std::fread(room, 1, OUTPUT_BUFFER_SIZE / 2, g.file);
        output_commit(obj, room + got);
        if (got == 0)
            break;
    }
    return std::ferror(g.file) != 0 ? EIO : 0;
}

}  // namespace

int write_obj(world_reader &reader, const world_summary &summary, output_buffer &obj,
              const char *mtl_name)
{
    text(obj, "# A maze's walls, from a world file, by maze-world\nmtllib ");
    text(obj, mtl_name);
    text(obj, "\n");

    // Positions: on the grid, every grid point of the walls' extent at
    // both heights, numbered from the grid; else each corner as it first
    // appears, found again through a table.
    const world_grid &g = summary.grid;
    std::int64_t width = g.max_x - g.min_x + 1;
    std::unordered_map<point_key, std::int64_t, point_hash> positions;
    if (summary.on_grid) {
        for (std::int64_t z = g.min_z; z <= g.max_z; ++z)
            for (std::int64_t x = g.min_x; x <= g.max_x; ++x)
                for (int y = 0; y < 2; ++y) {
                    char *p = output_reserve(obj, 64);
                    *p++ = 'v';
                    *p++ = ' ';
                    p = put_signed(p, x);
                    std::copy_n(y == 0 ? " 0 " : " 1 ", 3, p);
                    p = put_signed(p + 3, z);
                    *p++ = '\n';
                    output_commit(obj, p);
                }
    }
    auto index_of = [&](const world_vertex &v) -> std::int64_t {
        if (summary.on_grid)
            return ((v.z / 10 - g.min_z) * width + (v.x / 10 - g.min_x)) * 2 + v.y / 10 + 1;
        auto found = positions.find({v.x, v.y, v.z});
        return found == positions.end() ? 0 : found->second;
    };
    world_record record;
    if (!summary.on_grid) {
        while (read_record(reader, record))
            for (const world_vertex &v : record.corners)
                if (positions.emplace(point_key{v.x, v.y, v.z},
                                      static_cast<std::int64_t>(positions.size()) + 1)
                        .second) {
                    text(obj, "v ");
                    tenths(obj, v.x);
                    text(obj, " ");
                    tenths(obj, v.y);
                    text(obj, " ");
                    tenths(obj, v.z);
                    text(obj, "\n");
                }
        if (reader.read_error != 0)
            return reader.read_error;
        errno = 0;
        if (rewind_fd(reader.fd) != 0)
            return error_or(EIO);
        reader_start(reader, reader.fd, reader.stop);
    }
    text(obj, FIXED_LINES);

    std::unique_ptr<face_group[]> groups(new face_group[10]);
    int error = 0;
    while (error == 0 && read_record(reader, record)) {
        face_group &group = groups[record.texture];
        if (group.file == nullptr) {
            errno = 0;
            group.file = std::tmpfile();
            if (group.file == nullptr) {
                error = error_or(EIO);
                break;
            }
            output_start(group.out, fileno(group.file), reader.stop);
        }
        // "f p/t/n p/t/n p/t/n": the texture points and the normal are
        // single digits, the positions looked up.
        for (int triangle = 0; triangle < 2; ++triangle) {
            char *p = output_reserve(group.out, 96);
            char normal = static_cast<char>('0' + normal_of(record.orientation, triangle));
            *p++ = 'f';
            for (int k = 0; k < 3; ++k) {
                int corner = 3 * triangle + k;
                *p++ = ' ';
                p = put_signed(p, index_of(record.corners[corner]));
                p[0] = '/';
                p[1] = static_cast<char>('0' + TEXTURE_POINT[corner]);
                p[2] = '/';
                p[3] = normal;
                p += 4;
            }
            *p++ = '\n';
            output_commit(group.out, p);
        }
    }
    if (error == 0 && reader.read_error != 0)
        error = reader.read_error;
    for (int t = 0; t < 10; ++t) {
        face_group &group = groups[t];
        if (group.file == nullptr)
            continue;
        if (error == 0) {
            text(obj, "g texture_");
            output_int(obj, t);
            text(obj, "\nusemtl texture_");
            output_int(obj, t);
            text(obj, "\n");
            error = copy_group(group, obj);
        }
        (void)std::fclose(group.file);
    }
    return error;
}

void write_mtl(output_buffer &mtl, const world_summary &summary)
{
    output_format(mtl, "# Materials of a maze's walls, one per texture number, by maze-world\n");
    for (int t = 0; t < 10; ++t) {
        if (summary.textures[t] == 0)
            continue;
        unsigned colour = texture_colour(t);
        double r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
        output_format(mtl,
                      "\nnewmtl texture_%d\nKa 0.1 0.1 0.1\nKd %.3f %.3f %.3f\nKs 0 0 0\nd 1\n"
                      "illum 1\n",
                      t, r / 255.0, g / 255.0, b / 255.0);
    }
}
