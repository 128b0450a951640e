// maze.hpp: a thin C++17 layer over the maze library's C interface
// (maze.h): a generator that frees itself, rows as spans of cells, the
// world file and the picture as strings, and errors as values, never
// exceptions.
#ifndef MAZE_MAZE_HPP
#define MAZE_MAZE_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "maze.h"

namespace maze {

// A sink that appends the bytes to the std::string `to`; out of memory,
// it refuses them (the call then says MAZE_ERROR_SINK).
inline int append_to_string(void *to, const void *bytes, std::size_t length)
{
    try {
        static_cast<std::string *>(to)->append(static_cast<const char *>(bytes), length);
        return 0;
    } catch (...) {
        return 1;
    }
}

// A sink of named files that gathers them into a std::vector of (name,
// bytes) pairs `to`, a file's pieces into one; out of memory, it refuses
// them.
inline int append_to_file_list(void *to, const char *name, const void *bytes, std::size_t length)
{
    try {
        auto &files = *static_cast<std::vector<std::pair<std::string, std::string>> *>(to);
        if (files.empty() || files.back().first != name)
            files.emplace_back(name, std::string());
        files.back().second.append(static_cast<const char *>(bytes), length);
        return 0;
    } catch (...) {
        return 1;
    }
}

// A value, or the status that kept the call from making it.
template <typename T>
struct result {
    maze_status status = MAZE_OK;
    T value{};

    explicit operator bool() const { return status == MAZE_OK; }
    const char *message() const { return maze_status_message(status); }
};

// The options of maze's own 39 by 40 maze, with a size and seed of one's own.
inline maze_options options(std::uint32_t columns = 39, std::uint32_t rows = 40, std::uint32_t seed = 0)
{
    maze_options o;
    maze_options_default(&o);
    o.columns = columns;
    o.rows = rows;
    o.seed = seed;
    return o;
}

// The same options with loops: `share` of the dead ends opened (0 to 1).
inline maze_options with_loops(maze_options o, double share)
{
    o.loops = share;
    return o;
}

// The same options with a bias of their own: the chance that two
// neighbours of a row join (0 to 1).
inline maze_options with_bias(maze_options o, double chance)
{
    o.bias = chance;
    o.bias_given = 1;
    return o;
}

// A maze made row by row; it frees its handle when it goes.
class generator {
public:
    // A generator, or the status that kept it from being made.
    static result<generator> make(const maze_options &o)
    {
        result<generator> r;
        r.status = maze_generator_new(&o, &r.value.handle_);
        return r;
    }

    generator() = default;
    generator(generator &&other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    generator &operator=(generator &&other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }
    generator(const generator &) = delete;
    generator &operator=(const generator &) = delete;
    ~generator() { maze_generator_free(handle_); }

    // The next row (MAZE_ERROR_FINISHED after the last), valid until the next call.
    maze_status next(maze_row &row) { return maze_generator_next_row(handle_, &row); }
    // The last row now: the maze ends here.
    maze_status close(maze_row &row) { return maze_generator_close(handle_, &row); }

    maze_generator *handle() const { return handle_; }

private:
    maze_generator *handle_ = nullptr;
};

// The world file and the picture of a maze, as the programs write them.
struct written {
    std::string world, picture;
};

inline result<written> write(const maze_options &o)
{
    result<written> r;
    r.status = maze_write(&o, append_to_string, &r.value.world, append_to_string, &r.value.picture);
    return r;
}

// The whole maze in one call: its cells, the top row first.
struct whole_maze {
    std::uint32_t columns = 0, rows = 0;
    std::vector<maze_cell> cells;
    std::vector<std::int8_t> far, top;

    const maze_cell &at(std::uint32_t column, std::uint32_t index_from_top) const
    {
        return cells[std::size_t{index_from_top} * columns + (column - 1)];
    }
};

inline result<whole_maze> make(const maze_options &o)
{
    result<whole_maze> r;
    try {
        r.value.columns = o.columns;
        r.value.rows = o.rows;
        r.value.cells.resize(std::size_t{o.columns} * o.rows);
        r.value.far.resize(o.rows);
        r.value.top.resize(o.columns);
    } catch (...) {
        r.status = MAZE_ERROR_MEMORY;
        return r;
    }
    r.status = maze_make(&o, r.value.cells.data(), r.value.cells.size(), r.value.far.data(), r.value.far.size(),
                         r.value.top.data(), r.value.top.size());
    return r;
}

// What a world file holds, as check finds it; with MAZE_CHECK_PERFECT in
// `flags`, a maze with a loop breaks a rule.
inline result<maze_report> check(const std::string &bytes, int flags = 0)
{
    result<maze_report> r;
    r.status = maze_check_bytes_with(bytes.data(), bytes.size(), flags, &r.value);
    return r;
}

// The same of the open file descriptor `fd`, read to its end, with
// `hooks` as maze_check_fd_with takes them.
inline result<maze_report> check_fd(int fd, int flags = 0, maze_read_hooks *hooks = nullptr)
{
    result<maze_report> r;
    r.status = maze_check_fd_with(fd, flags, hooks, &r.value);
    return r;
}

// A world file read, whose walls enclose a maze, perfect or with loops; it frees its
// handle when it goes.
class world {
public:
    // The world of `bytes`, or the status that kept it from being read
    // (with what check found in `report`, where one is given); `flags`
    // as maze_world_read_with takes them.
    static result<world> read(const std::string &bytes, maze_report *report = nullptr, int flags = 0)
    {
        result<world> r;
        r.status = maze_world_read_with(bytes.data(), bytes.size(), flags, &r.value.handle_, report);
        return r;
    }

    // The same, read from the open file descriptor `fd` to its end.
    static result<world> read_fd(int fd, maze_report *report = nullptr, maze_read_hooks *hooks = nullptr,
                                 int flags = 0)
    {
        result<world> r;
        r.status = maze_world_read_fd_with(fd, flags, hooks, &r.value.handle_, report);
        return r;
    }

    // The handle, for the C calls this class does not wrap; the world keeps it.
    const maze_world *get() const { return handle_; }

    world() = default;
    world(world &&other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    world &operator=(world &&other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }
    world(const world &) = delete;
    world &operator=(const world &) = delete;
    ~world() { maze_world_free(handle_); }

    // The way from `from` to `to`, both counted.
    result<std::vector<maze_place>> solve(maze_place from, maze_place to) const
    {
        result<std::vector<maze_place>> r;
        std::size_t length = 0;
        r.status = maze_world_solve(handle_, from, to, nullptr, 0, &length);
        if (r.status != MAZE_ERROR_SIZE && r.status != MAZE_OK)
            return r;
        try {
            r.value.resize(length);
        } catch (...) {
            r.status = MAZE_ERROR_MEMORY;
            return r;
        }
        r.status = maze_world_solve(handle_, from, to, r.value.data(), r.value.size(), &length);
        return r;
    }

    result<maze_stats> stats() const
    {
        result<maze_stats> r;
        r.status = maze_world_stats(handle_, &r.value);
        return r;
    }

    // The glTF binary and the solid to print, as strings of bytes; the
    // models with MAZE_IMAGE_COUNT images of the caller's, or the
    // program's own where `images` is null.
    result<std::string> glb(const maze_image *images = nullptr) const
    {
        result<std::string> r;
        r.status = maze_world_write_glb_images(handle_, images, append_to_string, &r.value);
        return r;
    }
    // The OBJ set as `maze-world export -o STEM.obj` writes it: each
    // file's name and bytes, in the order they come.
    result<std::vector<std::pair<std::string, std::string>>> obj(const std::string &stem,
                                                                 const maze_image *images = nullptr) const
    {
        result<std::vector<std::pair<std::string, std::string>>> r;
        r.status = maze_world_write_obj_images(handle_, stem.c_str(), images, append_to_file_list, &r.value);
        return r;
    }
    result<std::string> stl(double cell_mm, double wall_share = 0.2) const
    {
        result<std::string> r;
        r.status = maze_world_write_stl(handle_, cell_mm, wall_share, append_to_string, &r.value);
        return r;
    }
    // The same as `options` and `solid` ask, the sizes told in them.
    result<std::string> glb(maze_model_options &options) const
    {
        result<std::string> r;
        r.status = maze_world_write_glb_with(handle_, &options, append_to_string, &r.value);
        return r;
    }
    result<std::vector<std::pair<std::string, std::string>>> obj(const std::string &stem,
                                                                 const maze_model_options &options) const
    {
        result<std::vector<std::pair<std::string, std::string>>> r;
        r.status = maze_world_write_obj_with(handle_, stem.c_str(), &options, append_to_file_list, &r.value);
        return r;
    }
    result<std::string> stl(maze_solid &solid) const
    {
        result<std::string> r;
        r.status = maze_world_write_stl_with(handle_, &solid, append_to_string, &r.value);
        return r;
    }

    // The map as SVG, as `maze-world map` draws it; `options` may be null.
    result<std::string> map(const maze_map_options *options = nullptr) const
    {
        result<std::string> r;
        r.status = maze_world_write_map(handle_, options, append_to_string, &r.value);
        return r;
    }

    maze_world *handle() const { return handle_; }

private:
    maze_world *handle_ = nullptr;
};

}  // namespace maze

#endif
