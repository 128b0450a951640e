// The Python module `maze` over the library's C interface: mazes as NumPy
// arrays of their cells' walls, the world file as bytes, a file checked
// as `maze-world check` checks it, and every failure as maze.MazeError
// with the library's own message.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "maze/maze.hpp"

namespace py = pybind11;

namespace {

// The library's failure, which Python code sees as maze.MazeError.
struct maze_failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A status other than MAZE_OK, as that failure.
void raise_for(maze_status status)
{
    // MAZE_OK passes in silence, so a call into the C interface can be wrapped in this function
    // directly. The exception keeps its own copy of the message, which the translator in the
    // module's set-up later hands to Python.
    if (status != MAZE_OK)
        throw maze_failure(maze_status_message(status));
}

// The cells of a row (or rows) as an array of (side, below) textures.
py::array_t<std::int8_t> cells_array(std::size_t rows, std::size_t columns)
{
    // The elements are signed because -1 stands for an open side. The 2 is spelled as a size_t so
    // that the braced list has one element type, without which the shape would not compile.
    return py::array_t<std::int8_t>({rows, columns, std::size_t{2}});
}

// The options of a size, a seed and a shape: loops from 0 to 1, and a
// bias, or None for the method's own.
maze_options options_of(std::uint32_t columns, std::uint32_t rows, std::uint32_t seed, double loops,
                        std::optional<double> bias)
{
    // Nothing is checked here: loops goes through with_loops even when it is 0, and a value out of
    // range is left to the library call that takes the options.
    maze_options o = maze::with_loops(maze::options(columns, rows, seed), loops);
    // The test is whether a bias was given, not whether it is nonzero: a bias of 0.0 from Python
    // is still set, and only None keeps the method's own.
    return bias ? maze::with_bias(o, *bias) : o;
}

// A model's images from Python: None, or MAZE_IMAGE_COUNT arrays of
// height x width x 3 or 4 bytes (RGB, RGBA), each held while the model
// is written. Anything else is the library's MAZE_ERROR_ARGUMENT.
class image_list {
public:
    // A refusal at any image throws out of the constructor, so a list that exists is either
    // complete or was given None. The arrays taken before the throw are released with held_.
    explicit image_list(const std::optional<py::sequence> &images)
    {
        if (!images)
            return;
        // The count is settled before the loop, because images_ has exactly that many places and
        // the loop indexes the sequence without a further test.
        if (py::len(*images) != MAZE_IMAGE_COUNT)
            raise_for(MAZE_ERROR_ARGUMENT);
        for (std::size_t i = 0; i < MAZE_IMAGE_COUNT; ++i) {
            // ensure gives back an empty handle, not an exception, when the object cannot become
            // such an array, so !a has to be tested before the shape is read. With these flags
            // another element type is cast to bytes and a strided view is copied into one
            // contiguous block; an array that already fits is used as it is, without a copy.
            auto a = py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>::ensure((*images)[i]);
            // A side past the largest is refused here, before it is cut to 32 bits.
            if (!a || a.ndim() != 3 || a.shape(0) > MAZE_LARGEST_IMAGE || a.shape(1) > MAZE_LARGEST_IMAGE ||
                a.shape(2) > 4)
                raise_for(MAZE_ERROR_ARGUMENT);
            // This reference keeps the pixels alive for the raw pointer stored next. When the
            // vector grows, the handles move but the arrays they refer to do not, so earlier
            // pointers stay good.
            held_.push_back(a);
            // NumPy gives height first and maze_image takes width first, hence shape(1) before
            // shape(0): an array of 64 x 128 x 3 becomes {128, 64, 3, data}.
            images_[i] = maze_image{static_cast<std::uint32_t>(a.shape(1)), static_cast<std::uint32_t>(a.shape(0)),
                                    static_cast<std::uint32_t>(a.shape(2)), a.data()};
        }
        given_ = true;
    }

    // The pointer leads into this object, so the list must outlive the library call that reads it;
    // glb and obj keep it as a local for that reason. Null means that no images were given.
    const maze_image *images() const { return given_ ? images_ : nullptr; }

private:
    std::vector<py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>> held_;
    maze_image images_[MAZE_IMAGE_COUNT]{};
    bool given_ = false;
};

// Python owns the three arrays and the library fills them in place, so nothing is copied
// afterwards. They are allocated while the GIL is held, and only the computing runs without it.
py::dict make(std::uint32_t columns, std::uint32_t rows, std::uint32_t seed, double loops,
              std::optional<double> bias)
{
    maze_options o = options_of(columns, rows, seed, loops, bias);
    // Refused before any array is allocated. Rows of 0 mean a maze without end to row_maker, which
    // has no whole to return here.
    if (columns == 0 || rows == 0)
        raise_for(MAZE_ERROR_SIZE);
    auto cells = cells_array(rows, columns);
    py::array_t<std::int8_t> far(rows), top(columns);
    maze_status status;
    {
        py::gil_scoped_release free;
        // A maze_cell is written over two neighbouring elements of the array, side and then below,
        // so its layout must stay two signed bytes. In C order, row 2, column 5 of a maze 39 wide
        // is cell 2 * 39 + 5 = 83, elements 166 and 167. The cell count is widened before it is
        // multiplied: 65536 x 65536 would come to 0 in 32 bits.
        status = maze_make(&o, reinterpret_cast<maze_cell *>(cells.mutable_data()),
                           std::size_t{rows} * columns, far.mutable_data(), rows, top.mutable_data(), columns);
    }
    // Checked after the block, when the GIL is held again: the dict below is made of Python
    // objects and needs it. On failure the arrays are dropped and no half-filled maze reaches the
    // caller.
    raise_for(status);
    py::dict maze;
    maze["columns"] = columns;
    maze["rows"] = rows;
    maze["seed"] = seed;
    maze["cells"] = cells;
    maze["far"] = far;
    maze["top"] = top;
    return maze;
}

// maze_write has two outputs, each a callback with its own pointer: the world file and the
// drawing. This function takes the first and passes null for the second; picture does the reverse.
py::bytes world(std::uint32_t columns, std::uint32_t rows, std::uint32_t seed, double loops,
                std::optional<double> bias)
{
    maze_options o = options_of(columns, rows, seed, loops, bias);
    std::string bytes;
    maze_status status;
    {
        // While the GIL is free the callback appends to a C++ string only. The Python bytes object
        // is made from it after the block, at the cost of a second copy of the file.
        py::gil_scoped_release free;
        status = maze_write(&o, maze::append_to_string, &bytes, nullptr, nullptr);
    }
    raise_for(status);
    return py::bytes(bytes);
}

// Returned as a std::string, which pybind11 decodes as UTF-8 into a Python str, whereas world
// wraps its result in py::bytes to keep it undecoded.
std::string picture(std::uint32_t columns, std::uint32_t rows, std::uint32_t seed, double loops,
                    std::optional<double> bias)
{
    maze_options o = options_of(columns, rows, seed, loops, bias);
    std::string text;
    raise_for(maze_write(&o, nullptr, nullptr, maze::append_to_string, &text));
    return text;
}

// A file that breaks a rule is an answer here, not an exception: the dict comes back with valid
// False and the first error. Only a status other than MAZE_OK raises. read_world differs, since it
// has no world to offer for such a file.
py::dict check(const py::bytes &data, bool perfect)
{
    // Copied with its length while the GIL is held, so zero bytes within the data are kept and the
    // check below touches no Python object.
    std::string bytes = data;
    maze_report r;
    maze_status status;
    {
        py::gil_scoped_release free;
        status = maze_check_bytes_with(bytes.data(), bytes.size(), perfect ? MAZE_CHECK_PERFECT : 0, &r);
    }
    raise_for(status);
    py::dict report;
    report["valid"] = r.valid != 0;
    report["error"] = std::string(r.error);
    report["error_line"] = r.error_line;
    report["errors"] = r.errors;
    report["triangles"] = r.triangles;
    report["walls"] = r.walls;
    report["walls_along_x"] = r.walls_along_x;
    report["on_grid"] = r.on_grid != 0;
    report["perfect"] = r.perfect != 0;
    report["loops"] = r.loops;
    report["columns"] = r.columns;
    report["rows"] = r.rows;
    // A list whose index is the texture number, so textures[3] is the count of walls with texture
    // 3.
    py::list textures;
    for (std::int64_t n : r.textures)
        textures.append(n);
    report["textures"] = textures;
    // The marked wall's fields are read for a valid file only; otherwise the key is still there,
    // as None, so callers can look it up without testing for it.
    if (r.valid != 0) {
        py::dict marked;
        marked["line"] = r.marked_line;
        marked["along"] = r.marked_along_x != 0 ? "x" : "z";
        marked["texture"] = r.marked_texture;
        // The library keeps these coordinates as whole tenths. The cast comes before the division
        // to keep the fraction: 45 gives 4.5, where whole-number division would give 4.
        marked["start"] = py::make_tuple(static_cast<double>(r.marked_from_x) / 10, static_cast<double>(r.marked_from_z) / 10);
        marked["end"] = py::make_tuple(static_cast<double>(r.marked_to_x) / 10, static_cast<double>(r.marked_to_z) / 10);
        report["marked"] = marked;
    } else {
        report["marked"] = py::none();
    }
    report["written_twice"] = r.written_twice;
    report["bottom_twice"] = r.bottom_twice;
    report["beyond_borders"] = r.beyond_borders;
    report["above_top"] = r.above_top;
    return report;
}

// Rows made one at a time, in the memory of one row, for as long as the
// caller iterates: without end when rows is 0, until close() is called.
class row_maker {
public:
    // Here rows of 0 are passed on, unlike in make. If the library refuses the options, the
    // exception leaves the constructor and Python gets no object.
    row_maker(std::uint32_t columns, std::uint32_t rows, std::uint32_t seed, double loops,
              std::optional<double> bias)
    {
        maze_options o = options_of(columns, rows, seed, loops, bias);
        raise_for(maze_generator_new(&o, &generator_));
    }
    ~row_maker() { maze_generator_free(generator_); }
    // The generator has one owner: a copy would hold the same pointer, and the two destructors
    // would free it twice.
    row_maker(const row_maker &) = delete;
    row_maker &operator=(const row_maker &) = delete;

    // Each call moves the generator on by one row and returns a dict of its own, so rows already
    // handed out do not change.
    py::dict next()
    {
        maze_row row;
        maze_status status = maze_generator_next_row(generator_, &row);
        // The end of the maze is tested before raise_for, which would turn it into a MazeError; as
        // StopIteration it simply ends a Python for loop.
        if (status == MAZE_ERROR_FINISHED)
            throw py::stop_iteration();
        raise_for(status);
        return dict_of(row);
    }

    // The closing row comes back as the return value, not through the iteration, so a caller who
    // collects rows in a loop has to add this one.
    py::dict close()
    {
        maze_row row;
        raise_for(maze_generator_close(generator_, &row));
        return dict_of(row);
    }

private:
    // Cells and top are copied because row only points at them, while the dict may be kept long
    // after the generator has moved on.
    static py::dict dict_of(const maze_row &row)
    {
        auto cells = py::array_t<std::int8_t>({std::size_t{row.columns}, std::size_t{2}});
        // Two bytes for each cell: a row of 39 columns copies 78. The top further down has one
        // byte for each column, 39.
        std::memcpy(cells.mutable_data(), row.cells, std::size_t{row.columns} * 2);
        py::dict d;
        d["index"] = row.index;
        d["z"] = row.z;
        d["last"] = row.last != 0;
        d["cells"] = cells;
        d["far"] = row.far;
        // A row without a top border has a null pointer here, and its dict says None under the
        // same key.
        if (row.top != nullptr) {
            py::array_t<std::int8_t> top(row.columns);
            std::memcpy(top.mutable_data(), row.top, row.columns);
            d["top"] = top;
        } else {
            d["top"] = py::none();
        }
        return d;
    }

    maze_generator *generator_ = nullptr;
};

// A world file read: its way out, figures and models.
class read_world {
public:
    // The data is copied, then read into world_ with the GIL held throughout; from_fd is the way
    // that lets other threads run.
    explicit read_world(const py::bytes &data)
    {
        std::string bytes = data;
        maze_report report;
        maze_status status = maze_world_read(bytes.data(), bytes.size(), &world_, &report);
        raise_for_read(status, report);
    }

    // Read from an open file descriptor to its end, the GIL let go meanwhile.
    static std::unique_ptr<read_world> from_fd(int fd)
    {
        // Written with new because the default constructor is private, out of make_unique's reach.
        // The pointer owns the object from the start, so a failed read that throws below still
        // runs the destructor.
        std::unique_ptr<read_world> w(new read_world());
        maze_report report;
        maze_status status;
        {
            py::gil_scoped_release free;
            status = maze_world_read_fd(fd, nullptr, &w->world_, &report);
        }
        // Outside the block, since the GIL is needed again from here on: the exception becomes a
        // Python one, or the object is handed to Python.
        raise_for_read(status, report);
        return w;
    }
    ~read_world() { maze_world_free(world_); }
    read_world(const read_world &) = delete;
    read_world &operator=(const read_world &) = delete;

    py::tuple size() const
    {
        std::int64_t columns = 0, rows = 0;
        maze_place exit{};
        raise_for(maze_world_size(world_, &columns, &rows, &exit));
        return py::make_tuple(columns, rows);
    }

    // Asks maze_world_size for the exit alone, with null for the columns and rows it does not
    // want. solve and map find the exit in the same way.
    py::tuple exit() const
    {
        maze_place e{};
        raise_for(maze_world_size(world_, nullptr, nullptr, &e));
        return py::make_tuple(e.column, e.row);
    }

    // Places are (column, row) on the way in and out, the reverse of the array from make, which is
    // indexed by row first.
    py::list solve(py::tuple from, py::object to) const
    {
        maze_place a{from[0].cast<std::int64_t>(), from[1].cast<std::int64_t>()}, b{};
        if (to.is_none())
            raise_for(maze_world_size(world_, nullptr, nullptr, &b));
        else
            b = maze_place{to.cast<py::tuple>()[0].cast<std::int64_t>(), to.cast<py::tuple>()[1].cast<std::int64_t>()};
        // The library is called twice. The first call offers no buffer and learns the length, so
        // MAZE_ERROR_SIZE is the expected answer and is let through; any other failure is raised.
        // For a way of 5 cells the vector then gets 5 places and the second call fills them.
        std::size_t length = 0;
        maze_status status = maze_world_solve(world_, a, b, nullptr, 0, &length);
        if (status != MAZE_ERROR_SIZE)
            raise_for(status);
        std::vector<maze_place> way(length);
        raise_for(maze_world_solve(world_, a, b, way.data(), way.size(), &length));
        py::list cells;
        for (const maze_place &p : way)
            cells.append(py::make_tuple(p.column, p.row));
        return cells;
    }

    // The places are (column, row) tuples, the form solve takes, so longest_from and longest_to
    // can be passed to it as they are.
    py::dict stats() const
    {
        maze_stats s;
        raise_for(maze_world_stats(world_, &s));
        py::dict d;
        d["cells"] = s.cells;
        d["dead_ends"] = s.dead_ends;
        d["corridors"] = s.corridors;
        d["junctions"] = s.junctions;
        d["crossroads"] = s.crossroads;
        d["longest_path"] = s.longest_path;
        d["longest_from"] = py::make_tuple(s.longest_from.column, s.longest_from.row);
        d["longest_to"] = py::make_tuple(s.longest_to.column, s.longest_to.row);
        d["solution_length"] = s.solution_length;
        d["solution_from"] = py::make_tuple(s.solution_from.column, s.solution_from.row);
        d["loops"] = s.loops;
        d["straight_x"] = s.straight_x;
        d["straight_z"] = s.straight_z;
        d["longest_exact"] = s.longest_exact != 0;
        return d;
    }

    py::bytes glb(const std::optional<py::sequence> &images, bool floor) const
    {
        // Must stay in scope until the write returns: options.images points into it, and it holds
        // the arrays with the pixels. obj depends on the same order.
        image_list list(images);
        std::string bytes;
        maze_model_options options{};
        options.images = list.images();
        // The C option is the negative of the Python argument, so that options filled with zeros
        // mean a model with its floor.
        options.no_floor = floor ? 0 : 1;
        raise_for(maze_world_write_glb_with(world_, &options, maze::append_to_string, &bytes));
        return py::bytes(bytes);
    }

    // The OBJ set, {name: bytes} in the order the files come.
    py::dict obj(const std::string &stem, const std::optional<py::sequence> &images, bool floor) const
    {
        image_list list(images);
        // The callback adds a pair of name and contents for each file. A Python dict keeps the
        // order of insertion, so going through the vector in turn preserves the order in which the
        // library wrote them.
        std::vector<std::pair<std::string, std::string>> files;
        maze_model_options options{};
        options.images = list.images();
        options.no_floor = floor ? 0 : 1;
        raise_for(maze_world_write_obj_with(world_, stem.c_str(), &options, maze::append_to_file_list, &files));
        py::dict d;
        for (const auto &[name, bytes] : files)
            d[py::str(name)] = py::bytes(bytes);
        return d;
    }

    // The map as SVG, with the way out from the cell farthest from the
    // exit when `solution`.
    py::str map(bool textures, bool solution) const
    {
        std::string text;
        // Stays null unless a solution is asked for, and a null way in the map options draws none.
        maze_way *way = nullptr;
        if (solution) {
            maze_place exit{};
            raise_for(maze_world_size(world_, nullptr, nullptr, &exit));
            // The null start asks for the cell farthest from the place given, here the exit. The
            // way is allocated by the library and belongs to this function until maze_way_free.
            raise_for(maze_world_way(world_, nullptr, exit, &way));
        }
        maze_map_options options{textures ? 1 : 0, way};
        maze_status status = maze_world_write_map(world_, &options, maze::append_to_string, &text);
        // Freed before the status is looked at: raise_for may throw, and the way would then be
        // lost. It cannot go any earlier, as the map options point to it during the write.
        maze_way_free(way);
        raise_for(status);
        return py::str(text);
    }

    // wall is a share of the cell, not a length: the defaults, 4.5 and 0.2, give walls 0.9 mm
    // thick. Neither number is checked here.
    py::bytes stl(double cell, double wall) const
    {
        std::string bytes;
        raise_for(maze_world_write_stl(world_, cell, wall, maze::append_to_string, &bytes));
        return py::bytes(bytes);
    }

private:
    read_world() = default;

    // A world that could not be read, as MazeError: for a file that
    // breaks a rule, with check's first error and its line.
    static void raise_for_read(maze_status status, const maze_report &report)
    {
        if (status == MAZE_ERROR_INVALID)
            throw maze_failure(std::string(maze_status_message(status)) + ": line " +
                               std::to_string(report.error_line) + ": " + report.error);
        raise_for(status);
    }

    // Owned by this object alone, set once by the constructor or from_fd, and released in the
    // destructor. The methods offered to Python take it as already read.
    maze_world *world_ = nullptr;
};

}  // namespace

// The name given here must match the name Python imports, since the interpreter looks for an
// initialising function built from it.
PYBIND11_MODULE(maze, m)
{
    m.doc() = "Random mazes, perfect or with loops, made with the row-set method row by row, as maze and maze-world make "
              "them: the same walls and textures for a size and a seed on every platform.";
    m.attr("__version__") = maze_version();
    m.attr("MARKED_TEXTURE") = MAZE_MARKED_TEXTURE;
    // Static because the translator below outlives this function and refers to it. The translator
    // has to be a plain function, so it cannot capture the exception type. With no base named,
    // MazeError derives from Exception.
    static py::exception<std::runtime_error> error(m, "MazeError");
    // Only maze_failure is caught. Any other exception is thrown on out of the lambda, and
    // pybind11 offers it to the next translator, so its own conversions, StopIteration among them,
    // still work.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p)
                std::rethrow_exception(p);
        } catch (const maze_failure &e) {
            PyErr_SetString(error.ptr(), e.what());
        }
    });
    // make, world, picture and Rows repeat the same five arguments and defaults, and each goes
    // through options_of. A default changed in one has to change in all four, or equal calls would
    // describe different mazes.
    m.def("make", &make, py::arg("columns") = 39, py::arg("rows") = 40, py::arg("seed") = 0,
          py::arg("loops") = 0.0, py::arg("bias") = py::none(),
          "The whole maze: a dict with 'cells', a NumPy array of rows x columns x 2 texture numbers,\n"
          "the top row first, each cell's side wall (x = column, towards column - 1) and the wall below\n"
          "it (-1 where open); 'far', the far border's wall beside each row; 'top', the top border's\n"
          "walls, MARKED_TEXTURE above the last column, the exit. `loops`: the share of dead ends\n"
          "opened into a neighbour, 0 to 1; `bias`: the chance two neighbours of a row join, 0 to 1\n"
          "(None: the method's own, about 0.6), as `make --loops` and `--bias` take them.");
    m.def("world", &world, py::arg("columns") = 39, py::arg("rows") = 40, py::arg("seed") = 0,
          py::arg("loops") = 0.0, py::arg("bias") = py::none(),
          "The world file's bytes, as `maze-world make --size CxR --seed S` writes them\n"
          "(with --loops and --bias as given).");
    m.def("picture", &picture, py::arg("columns") = 39, py::arg("rows") = 40, py::arg("seed") = 0,
          py::arg("loops") = 0.0, py::arg("bias") = py::none(),
          "The maze drawn in text, with its total line, as maze shows it on standard error.");
    m.def("check", &check, py::arg("data"), py::arg("perfect") = false,
          "Reads and checks a world file's bytes as `maze-world check` does: a dict saying whether it\n"
          "is valid, its first error and line, its walls and their textures (a count for each number,\n"
          "0 to 9), the marked wall (its line, along x or z, texture, start and end), the walls written\n"
          "twice and beyond the borders, and the maze they enclose, perfect or with its loops counted.\n"
          "With perfect=True, a maze with a loop is invalid, as `check --perfect` finds it.");
    // The object is its own iterator: a second for loop over it goes on from the row where the
    // first stopped. The types listed in py::init must follow row_maker's constructor in order.
    py::class_<row_maker>(m, "Rows",
                          "Rows made one at a time in the memory of one row: iterate for the next; rows=0\n"
                          "makes them without end, until close() makes the last.")
        .def(py::init<std::uint32_t, std::uint32_t, std::uint32_t, double, std::optional<double>>(),
             py::arg("columns") = 39, py::arg("rows") = 40, py::arg("seed") = 0, py::arg("loops") = 0.0, py::arg("bias") = py::none())
        .def("__iter__", [](row_maker &r) -> row_maker & { return r; })
        .def("__next__", &row_maker::next, "The next row: a dict of its index, z, cells, far wall and top.")
        .def("close", &row_maker::close, "The last row now: the maze ends with it.");
    // from_fd returns a unique_ptr, pybind11's default holder, so Python takes the object over
    // without copying it, which the deleted copy constructor would forbid.
    py::class_<read_world>(m, "World",
                           "A world file's bytes read, whose walls enclose a maze, perfect or with loops: MazeError with\n"
                           "check's first error and its line when the file breaks a rule.")
        .def(py::init<const py::bytes &>(), py::arg("data"))
        .def_static("from_fd", &read_world::from_fd, py::arg("fd"),
                    "The world read from the open file descriptor `fd` to its end (a file's fileno(), a pipe),\n"
                    "its bytes never all in memory at once.")
        .def("size", &read_world::size, "(columns, rows)")
        .def("exit", &read_world::exit, "The exit's cell, (column, row), inside the marked wall.")
        .def("solve", &read_world::solve, py::arg("start"), py::arg("end") = py::none(),
             "The way from `start` to `end` (the exit by default), both counted: a list of (C, R).")
        .def("stats", &read_world::stats, "The figures `maze-world stats` gives, as a dict.")
        .def("glb", &read_world::glb, py::arg("images") = py::none(), py::arg("floor") = true,
             "The maze as glTF 2.0, binary, with the floor (floor=False: none, as --no-floor), and the\n"
             "program's own images or `images`:\n"
             "six NumPy arrays of height x width x 3 or 4 bytes (RGB, RGBA), 1 to 4096 pixels a side, for\n"
             "textures 0 to 4 and the marked wall, as `maze-world export --textures DIR` takes them.")
        .def("obj", &read_world::obj, py::arg("stem") = "maze", py::arg("images") = py::none(),
             py::arg("floor") = true,
             "The maze as a Wavefront OBJ model with its materials and images, as `maze-world export -o\n"
             "STEM.obj` writes the set: a dict of the files' names (STEM-0.png to STEM-4.png,\n"
             "STEM-9.png, STEM-floor.png, STEM.mtl, STEM.obj) and bytes; `images` and `floor` as glb\n"
             "takes them.")
        .def("map", &read_world::map, py::arg("textures") = false, py::arg("solution") = false,
             "The maze seen from above as SVG, as `maze-world map` draws it: textures=True colours the\n"
             "walls by texture number with a legend; solution=True draws the way out from the cell\n"
             "farthest from the exit.")
        .def("stl", &read_world::stl, py::arg("cell") = 4.5, py::arg("wall") = 0.2,
             "The maze as a solid to print, binary STL in millimetres: cells `cell` mm wide,\n"
             "walls `wall` of a cell thick.");
}
