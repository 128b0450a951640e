// Fuzz target for the world reader, the check and everything made from a
// checked file, for libFuzzer with AddressSanitizer and
// UndefinedBehaviorSanitizer. Each input is read as a world file and must
// never crash, leak or hang; and the reader must agree with itself:
//   - the fast path and the line-by-line reader find the same records,
//     errors and counts;
//   - the file read as a pipe (its size unknown) gets the same verdict as
//     read as a file;
//   - a valid file's records in reverse order make the same grid, so the
//     same map and model, byte for byte.
// A disagreement aborts, which libFuzzer reports as a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "world/read/check.h"
#include "world/models/export_gltf.h"
#include "world/models/export_obj.h"
#include "world/models/export_stl.h"
#include "world/pictures/map.h"
#include "world/walk/paths.h"
#include "world/read/reader.h"
#include "world/pictures/view.h"

#include "maze_check.h"

namespace {

// A file in memory holding `bytes`, at its first byte.
int file_of(const std::string &bytes)
{
    int fd = memfd_create("world", 0);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        lseek(fd, 0, SEEK_SET) != 0)
        std::abort();
    return fd;
}

struct checked {
    world_reader reader;
    world_summary summary;
    std::string records;  // every record read, as text
};

std::unique_ptr<checked> check(const std::string &bytes, bool fast, bool as_stream)
{
    auto c = std::make_unique<checked>();
    int fd = file_of(bytes);
    reader_start(c->reader, fd);
    c->reader.fast = fast;
    if (!check_world(c->reader, c->summary, as_stream ? -1 : static_cast<std::int64_t>(bytes.size()),
                     true))
        std::abort();  // a file in memory is always readable
    reader_end(c->reader);
    close(fd);
    return c;
}

std::string verdict_of(const checked &c)
{
    const world_reader &r = c.reader;
    const world_summary &s = c.summary;
    return std::to_string(r.errors) + "|" + std::to_string(r.first_error_line) + "|" +
           r.first_error + "|" + std::to_string(s.walls) + "|" + std::to_string(s.written_twice) +
           "|" + std::to_string(s.outside) + "|" + std::to_string(s.perfect) + "|" +
           std::to_string(s.grid.given_up) + "|" + std::to_string(s.grid.distinct);
}

// What `write` writes, as bytes.
template <typename Write>
std::string made(Write write)
{
    auto out = std::make_unique<output_buffer>();
    int fd = memfd_create("made", 0);
    output_start(*out, fd);
    write(*out);
    if (!output_flush(*out))
        std::abort();
    std::string bytes(static_cast<std::size_t>(lseek(fd, 0, SEEK_CUR)), '\0');
    if (pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    close(fd);
    return bytes;
}

// Everything a command makes of a checked, valid file.
std::string everything(const world_summary &s)
{
    std::string all;
    static const texture_set textures = own_textures();
    map_options plain{true, nullptr, nullptr, -1};
    if (s.grid.given_up)
        return "given up";
    all += made([&](output_buffer &out) {
        if (s.on_grid)
            write_grid_map(s, plain, out);
        else
            write_mixed_map(s, plain, out);
    });
    all += made([&](output_buffer &out) { write_obj(s, out, "m.mtl"); });
    if (s.on_grid)
        all += made([&](output_buffer &out) {
            std::uint64_t size = 0;
            write_glb(s, textures, out, size);
        });
    maze_cells maze{};
    if (maze_of(s, maze) == nullptr) {
        maze_walk walk;
        walk_from(maze, maze.exit, walk);
        map_options solution{false, &maze, &walk, walk.farthest};
        all += made([&](output_buffer &out) { write_grid_map(s, solution, out); });
        all += made([&](output_buffer &out) {
            std::uint64_t facets = 0;
            write_stl(maze, solid_options{4, 0.2, 0.2, 0}, out, facets);
        });
        all += made([&](output_buffer &out) { write_view(s, view_page_of(s, maze, "m", textures), out); });
        maze_figures f;
        figures_of(maze, f);
        all += std::to_string(f.dead_ends) + " " + std::to_string(f.longest_path);
    }
    return all;
}

// The file's records in reverse order, the header first.
std::string reversed(const std::string &bytes)
{
    std::size_t at = bytes.find("\r\n");
    if (at == std::string::npos)
        return bytes;
    std::string header = bytes.substr(0, at + 2);
    std::vector<std::string> records;
    for (at += 2; at < bytes.size();) {
        std::size_t start = at;
        for (int line = 0; line < 14 && at != std::string::npos; ++line) {
            at = bytes.find("\r\n", at);
            at = at == std::string::npos ? at : at + 2;
        }
        if (at == std::string::npos)
            return bytes;
        records.push_back(bytes.substr(start, at - start));
    }
    std::string out = header;
    for (auto r = records.rbegin(); r != records.rend(); ++r)
        out += *r;
    return out;
}

void disagree(const char *what)
{
    std::fprintf(stderr, "disagreement: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char *>(data), size);
    if (records_read(bytes, true) != records_read(bytes, false))
        disagree("the fast path and the line reader read different records");
    auto as_file = check(bytes, true, false);
    auto as_pipe = check(bytes, true, true);
    if (verdict_of(*as_file) != verdict_of(*as_pipe)) {
        std::fprintf(stderr, "as a file: %s\nas a pipe: %s\n", verdict_of(*as_file).c_str(),
                     verdict_of(*as_pipe).c_str());
        disagree("a file and the same bytes from a pipe");
    }
    if (as_file->reader.errors != 0)
        return 0;
    std::string made_here = everything(as_file->summary);
    // Walls off the grid are drawn in the file's order; those on it, from
    // the grid, whatever the order.
    if (!as_file->summary.on_grid)
        return 0;
    auto other = check(reversed(bytes), true, false);
    if (other->reader.errors != 0)
        disagree("a valid file's records reversed are not valid");
    if (everything(other->summary) != made_here)
        disagree("a valid file's records reversed make something else");
    return 0;
}
