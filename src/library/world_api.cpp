// The maze library's read worlds (include/maze/maze.h): a world file
// checked and kept as its grid, the way between two cells, the figures,
// and the models, over the parts the programs use (world/read,
// world/walk, world/models).

#include "maze/maze.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "io/output_buffer.h"
#include "library/check_bytes.h"
#include "library/world.h"
#include "world/models/export_gltf.h"
#include "world/models/export_obj.h"
#include "world/models/export_stl.h"
#include "world/read/check.h"
#include "world/walk/paths.h"
#include "world/walk/report.h"
#include "world/textures/textures.h"

namespace {

// Reads a world file into a handle and answers from it: sizes, ways, figures, a picture and
// models. The read calls meet in read_world, which checks the file, keeps its summary and, where
// the walls enclose a maze, fills in the maze's cells and sets has_maze. Calls that walk or
// measure the maze ask for has_maze first; the GLB writer needs the grid, and the OBJ writer works
// from the summary alone. A way keeps a pointer to its world, so the world must outlive its use.
// Calls that allocate turn std::bad_alloc into MAZE_ERROR_MEMORY, so it does not cross the C
// interface.
bool inside(const maze_world &w, maze_place p)
{
    return p.column >= 1 && p.column <= w.maze.columns && p.row >= 0 && p.row < w.maze.rows;
}

maze_place place_of(const maze_cells &m, std::int64_t cell)
{
    return maze_place{column_of(m, cell), row_of(m, cell)};
}

// A file of a set, written through a sink of bytes into the caller's
// sink of named files.
struct named_file {
    maze_file_sink sink;
    void *context;
    const char *name;
};
// Has the shape of a plain sink, so write_to_sink can drive it. The name goes with each piece, so
// the caller can tell which file the bytes belong to when one comes in several calls.
int to_named_file(void *file, const void *bytes, size_t length)
{
    auto *f = static_cast<named_file *>(file);
    return f->sink(f->context, f->name, bytes, length);
}

// A name the set's files can take and its model's lines can hold.
bool safe_stem(const char *stem)
{
    std::size_t n = std::strlen(stem);
    if (n > MAZE_LONGEST_STEM)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        // Without the cast, bytes above 0x7f would be negative where char is signed and would fail
        // the test against a space, so a UTF-8 name would be refused.
        auto c = static_cast<unsigned char>(stem[i]);
        if (c <= ' ' || c == 0x7f || c == '/' || c == '\\')
            return false;
    }
    return true;
}

// The loops below index the caller's arrays up to TEXTURE_COUNT, so they stay inside them only
// while the two counts are equal.
static_assert(MAZE_IMAGE_COUNT == TEXTURE_COUNT && MAZE_LARGEST_IMAGE == LARGEST_TEXTURE,
              "the caller's images are the program's, one a texture number");

// The caller's images as the PNG files a model carries, encoded as the
// program encodes a user's (png_of), or the program's own for NULL.
// MAZE_ERROR_ARGUMENT for an image of no pixels, too large, or of a
// channel count other than 3 or 4.
maze_status textures_of(const maze_image *images, texture_set &set)
{
    if (images == nullptr) {
        set = own_textures();
        return MAZE_OK;
    }
    // All images are checked before the first is encoded, so a bad one further on costs no
    // encoding and leaves `set` as it was.
    for (int i = 0; i < TEXTURE_COUNT; ++i) {
        const maze_image &m = images[i];
        if (m.pixels == nullptr || m.width < 1 || m.width > MAZE_LARGEST_IMAGE || m.height < 1 ||
            m.height > MAZE_LARGEST_IMAGE || (m.channels != 3 && m.channels != 4))
            return MAZE_ERROR_ARGUMENT;
    }
    for (int i = 0; i < TEXTURE_COUNT; ++i) {
        const maze_image &m = images[i];
        texture_image image{static_cast<int>(m.width), static_cast<int>(m.height), static_cast<int>(m.channels),
                            {}};
        // The pixels are read as packed rows with no padding between them: 64 by 32 with 3
        // channels takes 6144 bytes. Widening the width first makes the whole product a size_t.
        image.pixels.assign(m.pixels, m.pixels + std::size_t{m.width} * m.height * m.channels);
        set.png[i] = png_of(image);
    }
    return MAZE_OK;
}

// What `flags` of a read ask of the file: a maze, the grid, or its walls.
need need_of(int flags)
{
    // Walls win when both flags are set, and no flag at all means that a maze is needed.
    return (flags & MAZE_READ_WALLS) != 0 ? NEED_WALLS : (flags & MAZE_READ_GRID) != 0 ? NEED_GRID : NEED_MAZE;
}

// A world checked by `check` into a new maze_world, kept in *world when
// it has what `flags` ask: a maze to walk, unless told otherwise.
template <typename Check>
maze_status read_world(maze_world **world, maze_report *report, maze_read_hooks *hooks, int flags, Check check)
{
    // The steps run from the general to the particular: arguments, whether the check could run,
    // whether the file is valid, then whether it has what `flags` need. *world is set to null
    // before the flags are looked at and gets the handle at the end, so later failures leave null.
    if (world == nullptr)
        return MAZE_ERROR_ARGUMENT;
    *world = nullptr;
    if ((flags & ~(MAZE_READ_GRID | MAZE_READ_WALLS)) != 0)
        return MAZE_ERROR_ARGUMENT;
    // Made outside the try block, so a failed allocation has to come back as null rather than as
    // an exception.
    std::unique_ptr<maze_world> w(new (std::nothrow) maze_world());
    if (!w)
        return MAZE_ERROR_MEMORY;
    // The verdict is read from `valid` below, so a report is needed even when the caller wants
    // none.
    maze_report own{};
    maze_report *said = report != nullptr ? report : &own;
    const need what = need_of(flags);
    try {
        maze_status status = check(w->summary, *said, what == NEED_WALLS);
        if (status != MAZE_OK)
            return status;
        if (said->valid == 0)
            return MAZE_ERROR_INVALID;
        if (const char *problem = lacking(w->summary, what, w->maze)) {
            if (hooks != nullptr) {
                std::strncpy(hooks->no_maze, problem, sizeof hooks->no_maze - 1);
                hooks->no_maze[sizeof hooks->no_maze - 1] = '\0';
            }
            return MAZE_ERROR_NOT_A_MAZE;
        }
        // For NEED_MAZE, lacking has already found and filled the maze. Otherwise maze_of tries
        // for one, and its failure is no error: the handle is kept, and the calls that need a maze
        // answer MAZE_ERROR_NOT_A_MAZE.
        w->has_maze = what == NEED_MAZE || maze_of(w->summary, w->maze) == nullptr;
    } catch (const std::bad_alloc &) {
        return MAZE_ERROR_MEMORY;
    }
    *world = w.release();
    return MAZE_OK;
}

// A PNG file's image size, from its header chunk; false when the bytes
// do not start as a PNG file does.
bool png_size(const maze_png &file, std::uint32_t &width, std::uint32_t &height)
{
    static const unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                              'I', 'H', 'D', 'R'};
    // The signature array is 16 bytes: the PNG signature, the IHDR chunk's length of 13 and its
    // name. The 8 more hold width and height, so 24 bytes are the least.
    if (file.bytes == nullptr || file.length < sizeof SIGNATURE + 8)
        return false;
    const auto *b = static_cast<const unsigned char *>(file.bytes);
    if (std::memcmp(b, SIGNATURE, sizeof SIGNATURE) != 0)
        return false;
    auto big_endian = [](const unsigned char *p) {
        // PNG stores numbers with the high byte first: the bytes 0, 0, 1, 0 make 256.
        return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    };
    width = big_endian(b + 16);
    height = big_endian(b + 20);
    return true;
}

// The images `options` give, as the PNG files a model carries.
maze_status model_textures(const maze_model_options *options, texture_set &set)
{
    if (options == nullptr || options->png_files == nullptr)
        return textures_of(options != nullptr ? options->images : nullptr, set);
    // Images come either as pixels or as PNG files. Giving both is refused, as neither has a claim
    // to win.
    if (options->images != nullptr)
        return MAZE_ERROR_ARGUMENT;
    for (int i = 0; i < TEXTURE_COUNT; ++i) {
        const maze_png &file = options->png_files[i];
        std::uint32_t width = 0, height = 0;
        if (!png_size(file, width, height) || width < 1 || width > MAZE_LARGEST_IMAGE || height < 1 ||
            height > MAZE_LARGEST_IMAGE)
            return MAZE_ERROR_ARGUMENT;
    }
    // The files go into the model byte for byte. Their headers were all checked in the loop above,
    // so `set` changes only once the whole list has passed.
    for (int i = 0; i < TEXTURE_COUNT; ++i)
        set.png[i].assign(static_cast<const char *>(options->png_files[i].bytes), options->png_files[i].length);
    return MAZE_OK;
}

}  // namespace

extern "C" {

maze_status maze_world_read(const void *bytes, size_t length, maze_world **world, maze_report *report)
{
    return maze_world_read_with(bytes, length, 0, world, report);
}

maze_status maze_world_read_with(const void *bytes, size_t length, int flags, maze_world **world,
                                 maze_report *report)
{
    if (bytes == nullptr && length != 0)
        return MAZE_ERROR_ARGUMENT;
    return read_world(world, report, nullptr, flags, [&](world_summary &summary, maze_report &said, bool walls) {
        return library_check(static_cast<const char *>(bytes), length, summary, said, false, walls);
    });
}

maze_status maze_world_read_fd(int fd, maze_read_hooks *hooks, maze_world **world, maze_report *report)
{
    return maze_world_read_fd_with(fd, 0, hooks, world, report);
}

maze_status maze_world_read_fd_with(int fd, int flags, maze_read_hooks *hooks, maze_world **world,
                                    maze_report *report)
{
    // Cleared first, so a hooks struct used again does not show an earlier reason. It stays empty
    // when the read fails for something other than a lacking maze.
    if (hooks != nullptr)
        hooks->no_maze[0] = '\0';
    if (fd < 0) {
        // This return comes before read_world, which would otherwise set *world to null, so it is
        // done here.
        if (world != nullptr)
            *world = nullptr;
        return MAZE_ERROR_ARGUMENT;
    }
    return read_world(world, report, hooks, flags, [&](world_summary &summary, maze_report &said, bool walls) {
        return library_check_fd(fd, hooks, summary, said, false, walls);
    });
}

// Ways made from this world point into it, so they must not be stepped, asked or drawn afterwards.
// Null is allowed, as delete does nothing with it.
void maze_world_free(maze_world *world)
{
    delete world;
}

maze_status maze_world_size(const maze_world *world, int64_t *columns, int64_t *rows, maze_place *exit)
{
    if (world == nullptr)
        return MAZE_ERROR_ARGUMENT;
    if (!world->has_maze)
        return MAZE_ERROR_NOT_A_MAZE;
    if (columns != nullptr)
        *columns = world->maze.columns;
    if (rows != nullptr)
        *rows = world->maze.rows;
    if (exit != nullptr)
        *exit = place_of(world->maze, world->maze.exit);
    return MAZE_OK;
}

// Can be called twice: with `way` null and `room` 0 it gives MAZE_ERROR_SIZE but sets *length to
// the cells needed, and a second call with that much room gets the way. Too small an array is left
// unwritten.
maze_status maze_world_solve(const maze_world *world, maze_place from, maze_place to, maze_place *way,
                             size_t room, size_t *length)
{
    if (world == nullptr || length == nullptr || (way == nullptr && room != 0))
        return MAZE_ERROR_ARGUMENT;
    *length = 0;
    if (!world->has_maze)
        return MAZE_ERROR_NOT_A_MAZE;
    if (!inside(*world, from) || !inside(*world, to))
        return MAZE_ERROR_CELL;
    const maze_cells &m = world->maze;
    try {
        maze_walk walk{};
        // The walk starts from the destination, so following it from `from` leads towards `to` and
        // the cells come out in order with no reversing.
        walk_from(m, cell_number(m, to.column, to.row), walk);
        std::int64_t start = cell_number(m, from.column, from.row);
        *length = static_cast<size_t>(way_length(m, walk, start));
        if (room < *length || way == nullptr)
            return MAZE_ERROR_SIZE;
        std::size_t at = 0;
        // A negative cell ends the way. The room was tested against way_length, so that count must
        // match the cells this loop visits.
        for (std::int64_t cell = start; cell >= 0; cell = next_on_way(m, walk, cell))
            way[at++] = place_of(m, cell);
        return MAZE_OK;
    } catch (const std::bad_alloc &) {
        return MAZE_ERROR_MEMORY;
    }
}

// With `from` null the way starts at the cell farthest from `to`, which the walk itself has found.
// The cells are then handed out one at a time by maze_way_next, without an array.
maze_status maze_world_way(const maze_world *world, const maze_place *from, maze_place to, maze_way **way)
{
    if (way == nullptr)
        return MAZE_ERROR_ARGUMENT;
    *way = nullptr;
    if (world == nullptr)
        return MAZE_ERROR_ARGUMENT;
    if (!world->has_maze)
        return MAZE_ERROR_NOT_A_MAZE;
    if (!inside(*world, to) || (from != nullptr && !inside(*world, *from)))
        return MAZE_ERROR_CELL;
    const maze_cells &m = world->maze;
    try {
        std::unique_ptr<maze_way> w(new maze_way());
        w->world = world;
        walk_from(m, cell_number(m, to.column, to.row), w->walk);
        w->start = from != nullptr ? cell_number(m, from->column, from->row) : w->walk.farthest;
        w->at = w->start;
        w->length = way_length(m, w->walk, w->start);
        *way = w.release();
        return MAZE_OK;
    } catch (const std::bad_alloc &) {
        return MAZE_ERROR_MEMORY;
    }
}

// Moves `at` on by one cell per call, with no way back to the start. maze_way_ends reads `start`
// and the walk's root instead, so it gives the same answer at any point.
maze_status maze_way_next(maze_way *way, maze_place *cell)
{
    if (way == nullptr || cell == nullptr)
        return MAZE_ERROR_ARGUMENT;
    if (way->at < 0)
        return MAZE_ERROR_FINISHED;
    const maze_cells &m = way->world->maze;
    *cell = place_of(m, way->at);
    way->at = next_on_way(m, way->walk, way->at);
    return MAZE_OK;
}

maze_status maze_way_ends(const maze_way *way, maze_place *from, maze_place *to, uint64_t *length)
{
    if (way == nullptr)
        return MAZE_ERROR_ARGUMENT;
    const maze_cells &m = way->world->maze;
    if (from != nullptr)
        *from = place_of(m, way->start);
    if (to != nullptr)
        *to = place_of(m, way->walk.root);
    if (length != nullptr)
        *length = static_cast<uint64_t>(way->length);
    return MAZE_OK;
}

void maze_way_free(maze_way *way)
{
    delete way;
}

maze_status maze_world_write_picture(const maze_world *world, maze_way *way, maze_sink sink, void *context)
{
    if (world == nullptr || sink == nullptr || (way != nullptr && way->world != world))
        return MAZE_ERROR_ARGUMENT;
    if (!world->has_maze)
        return MAZE_ERROR_NOT_A_MAZE;
    try {
        const maze_cells &m = world->maze;
        // Stands in for a way when there is none: one zero for each cell, so that picture_lines
        // has an entry to look up but no cell marked.
        maze_walk unmarked;
        if (way == nullptr)
            unmarked.toward.assign(static_cast<std::size_t>(m.columns * m.rows), 0);
        else if (!way->marked) {
            // The marks stay in the way's walk, which is why `way` is not const here. The flag
            // keeps a second picture from marking again.
            mark_way(m, way->walk, way->start);
            way->marked = true;
        }
        struct to_sink {
            maze_sink sink;
            void *context;
        } to{sink, context};
        bool whole = picture_lines(world->summary, m, way != nullptr ? way->walk : unmarked,
                                   [](void *c, const std::string &text) {
                                       // Lines come without their newline, so each takes two calls
                                       // of the sink, and these go to it directly, with no
                                       // output_buffer between. If the text is refused, the
                                       // newline is not sent.
                                       auto *t = static_cast<to_sink *>(c);
                                       return t->sink(t->context, text.data(), text.size()) == 0 &&
                                              t->sink(t->context, "\n", 1) == 0;
                                   },
                                   &to);
        return whole ? MAZE_OK : MAZE_ERROR_SINK;
    } catch (const std::bad_alloc &) {
        return MAZE_ERROR_MEMORY;
    }
}

maze_status maze_world_stats(const maze_world *world, maze_stats *figures)
{
    if (world == nullptr || figures == nullptr)
        return MAZE_ERROR_ARGUMENT;
    if (!world->has_maze)
        return MAZE_ERROR_NOT_A_MAZE;
    try {
        ::maze_figures f{};
        figures_of(world->maze, f);
        figures->cells = f.cells;
        figures->dead_ends = f.dead_ends;
        figures->corridors = f.corridors;
        figures->junctions = f.junctions;
        figures->crossroads = f.crossroads;
        figures->longest_path = f.longest_path;
        figures->longest_from = place_of(world->maze, f.longest_from);
        figures->longest_to = place_of(world->maze, f.longest_to);
        figures->solution_length = f.solution_length;
        figures->loops = f.loops;
        figures->straight_x = f.straight_x;
        figures->straight_z = f.straight_z;
        figures->solution_from = place_of(world->maze, f.solution_from);
        figures->longest_exact = f.longest_exact ? 1 : 0;
        return MAZE_OK;
    } catch (const std::bad_alloc &) {
        return MAZE_ERROR_MEMORY;
    }
}

maze_status maze_world_write_glb(const maze_world *world, maze_sink sink, void *context)
{
    return maze_world_write_glb_with(world, nullptr, sink, context);
}

maze_status maze_world_write_glb_images(const maze_world *world, const maze_image *images, maze_sink sink,
                                        void *context)
{
    maze_model_options options{};
    options.images = images;
    return maze_world_write_glb_with(world, &options, sink, context);
}

maze_status maze_world_write_glb_with(const maze_world *world, maze_model_options *options, maze_sink sink,
                                      void *context)
{
    if (world == nullptr || sink == nullptr)
        return MAZE_ERROR_ARGUMENT;
    // Asks for the grid, not for has_maze, so a world read with MAZE_READ_GRID whose walls enclose
    // no maze can still be written.
    if (!world->summary.on_grid || world->summary.grid.given_up)
        return MAZE_ERROR_NOT_A_MAZE;
    try {
        texture_set textures;
        if (maze_status status = model_textures(options, textures); status != MAZE_OK)
            return status;
        bool with_floor = options == nullptr || options->no_floor == 0;
        return write_to_sink(sink, context, [&](output_buffer &out) {
            // The size is handed back through `options` before the result is returned, so the
            // caller gets what write_glb reported even when the model does not fit and
            // MAZE_ERROR_SIZE follows.
            std::uint64_t size = 0;
            bool fits = write_glb(world->summary, textures, out, size, with_floor);
            if (options != nullptr)
                options->size = size;
            return fits;
        });
    } catch (const std::bad_alloc &) {
        return MAZE_ERROR_MEMORY;
    }
}

maze_status maze_world_write_obj(const maze_world *world, const char *stem, maze_file_sink sink, void *context)
{
    return maze_world_write_obj_with(world, stem, nullptr, sink, context);
}

maze_status maze_world_write_obj_images(const maze_world *world, const char *stem, const maze_image *images,
                                        maze_file_sink sink, void *context)
{
    maze_model_options options{};
    options.images = images;
    return maze_world_write_obj_with(world, stem, &options, sink, context);
}

maze_status maze_world_write_obj_with(const maze_world *world, const char *stem, const maze_model_options *options,
                                      maze_file_sink sink, void *context)
{
    if (world == nullptr || stem == nullptr || sink == nullptr || !safe_stem(stem))
        return MAZE_ERROR_ARGUMENT;
    try {
        texture_set textures;
        if (maze_status status = model_textures(options, textures); status != MAZE_OK)
            return status;
        bool with_floor = options == nullptr || options->no_floor == 0;
        const std::string base = stem;
        std::string names[TEXTURE_COUNT + 1];
        // The name carries the texture's number, not its place in the list: with the stem `maze`,
        // number 3 gives maze-3.png.
        for (int i = 0; i < TEXTURE_COUNT; ++i)
            names[i] = base + "-" + std::to_string(TEXTURE_NUMBERS[i]) + ".png";
        names[TEXTURE_COUNT] = base + "-floor.png";
        // Sent even when no_floor is set, because write_mtl is given the floor's file name in
        // either case.
        const std::string floor = floor_png();
        for (int i = 0; i <= TEXTURE_COUNT; ++i) {
            const std::string &png = i < TEXTURE_COUNT ? textures.png[i] : floor;
            if (sink(context, names[i].c_str(), png.data(), png.size()) != 0)
                return MAZE_ERROR_SINK;
        }
        // Kept in named strings because named_file holds bare pointers to their characters until
        // the writing is done.
        const std::string mtl = base + ".mtl", obj = base + ".obj";
        named_file to_mtl{sink, context, mtl.c_str()}, to_obj{sink, context, obj.c_str()};
        maze_status status = write_to_sink(to_named_file, &to_mtl, [&](output_buffer &out) {
            write_mtl(out, names, names[TEXTURE_COUNT]);
            return true;
        });
        // Stops before the OBJ file. The images, and whatever of the MTL file was taken, have
        // already gone to the caller's sink and are not called back.
        if (status != MAZE_OK)
            return status;
        return write_to_sink(to_named_file, &to_obj, [&](output_buffer &out) {
            write_obj(world->summary, out, mtl.c_str(), with_floor);
            return true;
        });
    } catch (const std::bad_alloc &) {
        return MAZE_ERROR_MEMORY;
    }
}

maze_status maze_world_write_stl(const maze_world *world, double cell_mm, double wall_share, maze_sink sink,
                                 void *context)
{
    maze_solid solid{};
    solid.cell_mm = cell_mm;
    solid.wall_share = wall_share;
    solid.base_share = 0.2;
    return maze_world_write_stl_with(world, &solid, sink, context);
}

maze_status maze_world_write_stl_with(const maze_world *world, maze_solid *solid, maze_sink sink, void *context)
{
    // Each range is written as the negation of being inside it, so a NaN, for which comparisons
    // are false, is refused too. A height of 0 is accepted, and maze_world_write_stl passes it.
    if (world == nullptr || solid == nullptr || !(solid->cell_mm >= 0.5 && solid->cell_mm <= 1000) ||
        !(solid->wall_share >= 0.05 && solid->wall_share <= 0.5) ||
        !(solid->base_share > 0 && solid->base_share <= 1) || !(solid->height_mm >= 0 && solid->height_mm <= 10000))
        return MAZE_ERROR_ARGUMENT;
    if (!world->has_maze)
        return MAZE_ERROR_NOT_A_MAZE;
    solid_options o{solid->cell_mm, solid->wall_share, solid->base_share, solid->height_mm};
    // The measures go into `solid` before any writing, so the caller has them even if the sink
    // then refuses.
    solid_size size = size_of(world->maze, o);
    solid->size_x = size.x;
    solid->size_y = size.y;
    solid->size_z = size.z;
    return write_to_sink(sink, context, [&](output_buffer &out) {
        // A false result becomes MAZE_ERROR_SIZE in write_to_sink, so write_stl must decide that
        // before it writes anything.
        return write_stl(world->maze, o, out, solid->facets);
    });
}

}  // extern "C"
