// maze-world: the companion of maze. It checks a world file strictly and
// says what it holds, draws its map as SVG, exports it as a 3-D model,
// and makes again the maze that maze made in a given clock second.
//
// Exit status: 0 done (a valid file), 1 an invalid file (or, for replay,
// as maze: a failed run), 2 a usage error or a file that cannot be read
// or written, 128 + n when stopped by signal n.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "io/input_file.h"
#include "io/output_file.h"
#include "io/stop_signals.h"
#include "maze/constants.h"
#include "maze/make_world.h"
#include "world/check.h"
#include "world/export_obj.h"
#include "world/iso_time.h"
#include "world/map.h"
#include "world/paths.h"
#include "world/export_gltf.h"
#include "world/export_stl.h"
#include "world/view.h"
#include "world/reader.h"
#include "world/report.h"

#ifndef MAZE_VERSION
#define MAZE_VERSION "0"
#endif

namespace {

const char PROGRAM[] = "maze-world";

struct command_text {
    const char *name;
    const char *usage;
    const char *help;
};

const command_text COMMANDS[] = {
    {"check", "maze-world check FILE",
     "  Reads a world file strictly and says what it holds, or what is wrong and\n"
     "  where: the first error by line, and how many more. Exit 0 valid, 1\n"
     "  invalid, 2 unreadable.\n"},
    {"map", "maze-world map FILE [--textures] [--solution] [-o OUT.svg]",
     "  Draws the maze seen from above as SVG, on standard output or to OUT.svg:\n"
     "  the walls in one colour, the marked wall apart; --textures colours them\n"
     "  by texture number, with a legend; --solution draws the way out.\n"},
    {"export", "maze-world export FILE -o OUT.obj|OUT.glb|OUT.stl [--cell MM] [--wall SHARE]",
     "  Writes the walls as a 3-D model, the format chosen by the name's ending:\n"
     "  .obj a Wavefront OBJ model with its materials in OUT.mtl; .glb glTF 2.0,\n"
     "  binary, each wall once; .stl a solid to 3-D print, in millimetres: the\n"
     "  maze on a base plate, a cell --cell mm wide (10), the walls --wall of a\n"
     "  cell thick (0.2, from 0.05 to 0.5) and a cell high.\n"},
    {"solve", "maze-world solve FILE [--from C,R] [--to C,R] [--picture]",
     "  Prints the way out, a cell \"C R\" a line, from the cell farthest from the\n"
     "  exit (the cell inside the marked wall) to the exit, and its length on\n"
     "  standard error; --from and --to choose its ends. --picture prints the\n"
     "  maze as maze draws it instead, the way marked: * a cell of the way open\n"
     "  below, # one with a wall below.\n"},
    {"stats", "maze-world stats FILE [--json]",
     "  Prints the maze's figures: cells, dead ends, corridors, junctions,\n"
     "  crossroads, the longest path and the way out; --json as one JSON object.\n"},
    {"view", "maze-world view FILE [-o OUT.html]",
     "  Writes a page that walks through the maze in a browser, in first person:\n"
     "  one HTML file with all it needs, on standard output or to OUT.html. On the\n"
     "  page: arrows or W, S walk and turn, A and D step aside, the mouse turns; M\n"
     "  the map, P the way out, ? the keys. Its address keeps the place:\n"
     "  #at=C,R,DIR (DIR n, e, s or w); #map opens on the map.\n"},
    {"replay", "maze-world replay SECOND",
     "  Makes in the working folder the Data/Custom.txt and the picture that maze\n"
     "  made in that clock second: seconds since 1970 (UTC), or a time such as\n"
     "  2026-12-20T04:30:00Z. The file's modification time is that second.\n"},
};

const char COMMON_HELP[] =
    "\n"
    "Cells are C,R as on the map: column C, row R. FILE may be - for standard\n"
    "input. -o - writes the map on standard output.\n"
    "A file given to -o is replaced whole or not at all; a device, FIFO or\n"
    "socket is written into. A world file's second is its modification time,\n"
    "or the second before it (stat -c %Y Data/Custom.txt).\n";

world_reader reader;
world_summary summary;
output_buffer out;
output_buffer side;  // the model's material file
input_file input;

void print_usage(std::FILE *stream, const command_text *only)
{
    bool first = true;
    for (const command_text &c : COMMANDS)
        if (only == nullptr || only == &c) {
            (void)std::fprintf(stream, "%s%s\n", first ? "usage: " : "       ", c.usage);
            first = false;
        }
    if (only == nullptr)
        (void)std::fprintf(stream, "       maze-world --help | --version\n");
}

int usage_error(const char *problem, const char *argument = "", const command_text *only = nullptr)
{
    (void)std::fprintf(stderr, "%s: %s%s\n", PROGRAM, problem, argument);
    print_usage(stderr, only);
    return 2;
}

int fail(const char *path, int error)
{
    (void)std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, path, std::strerror(error));
    return 2;
}

// Standard output, once everything is written to it: 0, or 2 and a message.
int stdout_done(int status)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
        return status;
    return fail("standard output", errno != 0 ? errno : EIO);
}

const char *shown_path(const char *path)
{
    return std::strcmp(path, "-") == 0 ? "standard input" : path;
}

// A run that a signal stopped: what it had begun is gone.
int interrupted(const char *what)
{
    if (!stderr_would_block())
        (void)std::fprintf(stderr, "%s: interrupted; %s\n", PROGRAM, what);
    return 128 + stop_signal;
}

// Opens FILE and reads it once through the check. Returns -1 when the
// file is valid and the command may go on, else the exit status.
int read_and_check(const char *path, const char *outputs_kept)
{
    if (int error = input_open(input, path, &stop_signal))
        return stop_signal != 0 ? interrupted(outputs_kept) : fail(shown_path(path), error);
    reader_start(reader, input.fd, &stop_signal);
    bool read = check_world(reader, summary, input.size);
    if (stop_signal != 0)
        return interrupted(outputs_kept);
    if (!read)
        return fail(shown_path(path), reader.read_error != 0 ? reader.read_error : ENOMEM);
    if (reader.errors != 0) {
        report_errors(stderr, shown_path(path), reader);
        return 1;
    }
    return -1;
}

// Back to the first byte of FILE, for the command's second reading.
int read_again(const char *path)
{
    if (int error = input_rewind(input))
        return fail(shown_path(path), error);
    reader_start(reader, input.fd, &stop_signal);
    return -1;
}

int check(const char *path)
{
    if (int error = input_open(input, path, nullptr))
        return fail(shown_path(path), error);
    reader_start(reader, input.fd);
    bool read = check_world(reader, summary, input.size);
    input_close(input);
    if (!read)
        return fail(shown_path(path), reader.read_error != 0 ? reader.read_error : ENOMEM);
    path = shown_path(path);
    if (reader.errors != 0) {
        report_errors(stdout, shown_path(path), reader);
        return stdout_done(1);
    }
    print_summary(stdout, path, reader, summary);
    return stdout_done(0);
}

// What an interrupted or failed command leaves of the outputs it was given.
std::string unchanged(const char *a, const char *b = nullptr)
{
    if (std::strcmp(a, "-") == 0)
        return "nothing was written";
    std::string text = a;
    if (b != nullptr)
        text += std::string(" and ") + b + " are";
    else
        text += " is";
    return text + " unchanged";
}

// What a command that writes one output needs of its file: valid (and
// for some, a maze to walk), the reason why not in `problem`.
enum need { NEED_VALID, NEED_GRID, NEED_MAZE };

maze_cells maze;
std::vector<std::int32_t> distance, queue, way;

// The file's maze, once checked; -1 when there is one, else the exit
// status, the reason said.
int maze_or_status(const char *path, need what)
{
    if (what == NEED_VALID)
        return -1;
    const char *problem = maze_of(summary, maze);
    if (what == NEED_GRID && summary.on_grid)
        return -1;
    if (what == NEED_GRID)
        problem = "the walls are not all on the unit grid: the model is made from the grid";
    if (problem == nullptr)
        return -1;
    (void)std::fprintf(stderr, "%s: %s\n", shown_path(path), problem);
    return 1;
}

// Reads FILE through the check, then writes one output with `write`,
// which returns false when a second reading of the file failed. Outputs
// are opened first, as temporary files beside their targets, and the
// input read after: a stop while the input is still coming (a pipe) has
// the same temporary files to remove as one while writing.
template <typename Write>
int write_one(const char *path, const char *output, need what, Write write)
{
    std::string kept = unchanged(output);
    output_file o;
    if (int error = output_open(o, out, output, &stop_signal))
        return stop_signal != 0 ? interrupted(kept.c_str()) : fail(output, error);
    int status = read_and_check(path, kept.c_str());
    if (status < 0)
        status = maze_or_status(path, what);
    bool read = status >= 0 || write();
    input_close(input);
    if (status >= 0) {
        output_abandon(o);
        return status;
    }
    int error = read ? output_finish(o, out) : 0;
    if (error == 0 && read)
        error = output_place(o, &stop_signal);
    if (stop_signal != 0) {
        output_abandon(o);
        return interrupted(kept.c_str());
    }
    if (!read) {
        output_abandon(o);
        return fail(shown_path(path), reader.read_error);
    }
    if (error != 0) {
        output_abandon(o);
        return fail(o.is_stdout ? "standard output" : output, error);
    }
    return 0;
}

// The way out: from `from` (-1: the cell farthest from the end) to `to`
// (-1: the exit), into `way`.
void find_way(std::int64_t from, std::int64_t to)
{
    std::int64_t end = to >= 0 ? to : maze.exit;
    std::int64_t farthest = walk_from(maze, end, distance, queue);
    way_to(maze, from >= 0 ? from : farthest, distance, way);
}

int map(const char *path, const char *output, map_options options, bool solution)
{
    return write_one(path, output, solution ? NEED_MAZE : NEED_VALID, [&] {
        if (solution) {
            find_way(-1, -1);
            options.maze = &maze;
            options.way = &way;
        }
        if (summary.on_grid) {
            write_grid_map(summary, options, out);
            return true;
        }
        return read_again(path) < 0 && write_file_map(reader, summary, options, out);
    });
}

// A cell as C,R, or -1 when the text is none; `column` and `row` as given.
bool parse_cell(const char *text, std::int64_t &column, std::int64_t &row)
{
    char *end = nullptr;
    errno = 0;
    long long c = std::strtoll(text, &end, 10);
    if (end == text || *end != ',' || errno != 0)
        return false;
    const char *second = end + 1;
    long long r = std::strtoll(second, &end, 10);
    if (end == second || *end != '\0' || errno != 0)
        return false;
    column = c;
    row = r;
    return true;
}

struct solve_request {
    const char *path;
    const char *from, *to;  // C,R as given, or null
    bool picture;
};

// A cell given as C,R, checked against the maze: its number, or -1 with
// the usage error said (exit 2).
std::int64_t maze_cell(const char *text)
{
    std::int64_t c = 0, r = 0;
    if (!parse_cell(text, c, r) || c < 1 || c > maze.columns || r < 0 || r >= maze.rows) {
        (void)std::fprintf(stderr,
                           "%s: %s is no cell of this maze: cells are C,R with C from 1 to %lld "
                           "and R from 0 to %lld\n",
                           PROGRAM, text, static_cast<long long>(maze.columns),
                           static_cast<long long>(maze.rows - 1));
        return -1;
    }
    return cell_number(maze, c, r);
}

// Reads FILE through the check and finds its maze; -1 or the exit status.
int read_maze(const char *path)
{
    int status = read_and_check(path, "nothing was written");
    input_close(input);
    if (status < 0)
        status = maze_or_status(path, NEED_MAZE);
    return status;
}

int solve(const solve_request &q)
{
    if (int status = read_maze(q.path); status >= 0)
        return status;
    std::int64_t from = -1, to = -1;
    if ((q.from != nullptr && (from = maze_cell(q.from)) < 0) ||
        (q.to != nullptr && (to = maze_cell(q.to)) < 0))
        return 2;
    find_way(from, to);
    if (q.picture) {
        print_picture(stdout, summary, maze, way);
    } else {
        for (std::int32_t cell : way)
            (void)std::printf("%lld %lld\n", static_cast<long long>(column_of(maze, cell)),
                              static_cast<long long>(row_of(maze, cell)));
    }
    std::int32_t first = way.front(), last = way.back();
    (void)std::fprintf(stderr, "%zu cells from %lld,%lld to %lld,%lld\n", way.size(),
                       static_cast<long long>(column_of(maze, first)),
                       static_cast<long long>(row_of(maze, first)),
                       static_cast<long long>(column_of(maze, last)),
                       static_cast<long long>(row_of(maze, last)));
    return stdout_done(0);
}

int stats(const char *path, bool json)
{
    if (int status = read_maze(path); status >= 0)
        return status;
    maze_figures f;
    figures_of(maze, f);
    print_figures(stdout, maze, f, json);
    return stdout_done(0);
}

// The material file beside an OBJ model: its name with .mtl for .obj.
std::string mtl_path_of(const std::string &obj_path)
{
    return obj_path.substr(0, obj_path.size() - 4) + ".mtl";
}

int export_obj(const char *path, const char *obj_path)
{
    std::string mtl_path = mtl_path_of(obj_path);
    std::size_t slash = mtl_path.find_last_of("/\\");
    std::string mtl_name = slash == std::string::npos ? mtl_path : mtl_path.substr(slash + 1);
    std::string kept = unchanged(obj_path, mtl_path.c_str());
    output_file obj, mtl;
    const char *failed = obj_path;
    int error = output_open(obj, out, obj_path, &stop_signal);
    if (error == 0) {
        failed = mtl_path.c_str();
        error = output_open(mtl, side, mtl_path.c_str(), &stop_signal);
    }
    int status = -1;
    if (error == 0) {
        status = read_and_check(path, kept.c_str());
        if (status < 0)
            status = read_again(path);
    }
    if (error == 0 && status < 0) {
        failed = obj_path;
        error = write_obj(reader, summary, out, mtl_name.c_str());
        if (error != 0 && reader.read_error == error)
            failed = shown_path(path);
    }
    input_close(input);
    if (error == 0 && status < 0)
        error = output_finish(obj, out);
    if (error == 0 && status < 0) {
        failed = mtl_path.c_str();
        write_mtl(side, summary);
        error = output_finish(mtl, side);
    }
    // Both files are complete on the disk: now the pair is put in place,
    // the old material file kept aside until the model has followed it.
    if (error == 0 && status < 0 && mtl.replacing)
        error = replacement_keep_old(mtl.file);
    if (error == 0 && status < 0)
        error = output_place(mtl, &stop_signal);
    if (error == 0 && status < 0) {
        failed = obj_path;
        error = output_place(obj, &stop_signal);
        if (error != 0)
            replacement_restore_old(mtl.file);
    }
    replacement_drop_old(mtl.file);
    if (error != 0 || status >= 0 || stop_signal != 0) {
        output_abandon(obj);
        output_abandon(mtl);
    }
    if (status >= 0)  // said already
        return status;
    if (stop_signal != 0)
        return interrupted(kept.c_str());
    if (error != 0)
        return fail(failed, error);
    return 0;
}

bool ends_with(const char *text, const char *ending)
{
    std::size_t n = std::strlen(text), m = std::strlen(ending);
    if (n < m)
        return false;
    for (std::size_t i = 0; i < m; ++i) {
        char c = text[n - m + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i])
            return false;
    }
    return true;
}

// An output that is the input, or two outputs that are one file: the
// command would destroy what it reads, or one output would overwrite the
// other.
int refuse_same(const char *path, const char *output, const command_text *c)
{
    if (std::strcmp(output, "-") != 0 && std::strcmp(path, "-") != 0 && same_file(path, output)) {
        std::string problem = std::string(output) + " is the file to read, " + path +
                              ": refusing to write over it";
        return usage_error(problem.c_str(), "", c);
    }
    return -1;
}

// An option's value: "--name=value", or the next argument; null when it
// is not this option. Sets `missing` when the value is not there.
const char *option_value(const char *name, int argc, char **argv, int &i, bool &missing)
{
    std::size_t n = std::strlen(name);
    if (std::strncmp(argv[i], name, n) != 0)
        return nullptr;
    if (argv[i][n] == '=')
        return argv[i] + n + 1;
    if (argv[i][n] != '\0')
        return nullptr;
    if (i + 1 >= argc) {
        missing = true;
        return nullptr;
    }
    return argv[++i];
}

// The options that take a value, the commands they are for, and what is
// said when the value is missing.
struct value_option {
    const char *command, *name, *missing;
};
const value_option VALUE_OPTIONS[] = {
    {"solve", "--from", "--from needs a cell, C,R"},
    {"solve", "--to", "--to needs a cell, C,R"},
    {"export", "--cell", "--cell needs a width in millimetres"},
    {"export", "--wall", "--wall needs a share of a cell, from 0.05 to 0.5"},
};

// The value option that `argument` ("--name" or "--name=value") is for
// `command`, or null.
const value_option *value_option_of(const std::string &command, const char *argument)
{
    for (const value_option &v : VALUE_OPTIONS) {
        std::size_t n = std::strlen(v.name);
        if (command == v.command && std::strncmp(argument, v.name, n) == 0 &&
            (argument[n] == '\0' || argument[n] == '='))
            return &v;
    }
    return nullptr;
}

// A number of `text`, within [lo, hi]; false when it is none.
bool parse_share(const char *text, double lo, double hi, double &value)
{
    char *end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= lo && value <= hi;
}

int run(int argc, char **argv)
{
    if (argc < 2)
        return usage_error("a command is missing");
    const char *name = argv[1];
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
        print_usage(stdout, nullptr);
        (void)std::printf("\n");
        for (const command_text &c : COMMANDS)
            (void)std::printf("%s\n%s", c.usage, c.help);
        (void)std::printf("%s", COMMON_HELP);
        return stdout_done(0);
    }
    if (std::strcmp(name, "--version") == 0) {
        (void)std::printf("maze-world %s (mazes of %d by %d cells)\n", MAZE_VERSION,
                          static_cast<int>(MAZE_COLUMNS), static_cast<int>(MAZE_ROWS));
        return stdout_done(0);
    }
    const command_text *c = nullptr;
    for (const command_text &each : COMMANDS)
        if (std::strcmp(name, each.name) == 0)
            c = &each;
    if (c == nullptr)
        return usage_error("unknown command: ", name);
    std::string command = name;

    // The command's arguments: options anywhere, one operand.
    const char *operand = nullptr;
    const char *output = nullptr;
    const char *given[std::size(VALUE_OPTIONS)] = {};  // --from, --to, --cell, --wall
    map_options options{false, nullptr, nullptr};
    bool solution = false, picture = false, json = false;
    for (int i = 2; i < argc; ++i) {
        const char *a = argv[i];
        bool missing = false;
        const char *value = nullptr;
        if (std::strcmp(a, "--help") == 0) {
            print_usage(stdout, c);
            (void)std::printf("\n%s%s", c->help, COMMON_HELP);
            return stdout_done(0);
        }
        if ((command == "map" || command == "export" || command == "view") &&
            std::strcmp(a, "-o") == 0) {
            if (i + 1 >= argc)
                return usage_error("-o needs a file name", "", c);
            if (output != nullptr)
                return usage_error("-o is given twice", "", c);
            output = argv[++i];
        } else if (command == "map" && std::strcmp(a, "--textures") == 0) {
            options.textures = true;
        } else if (command == "map" && std::strcmp(a, "--solution") == 0) {
            solution = true;
        } else if (command == "solve" && std::strcmp(a, "--picture") == 0) {
            picture = true;
        } else if (command == "stats" && std::strcmp(a, "--json") == 0) {
            json = true;
        } else if (const value_option *v = value_option_of(command, a)) {
            if ((value = option_value(v->name, argc, argv, i, missing)) == nullptr || missing)
                return usage_error(v->missing, "", c);
            given[v - VALUE_OPTIONS] = value;
        } else if (a[0] == '-' && a[1] != '\0' && !(command == "replay" && a[1] >= '0' && a[1] <= '9')) {
            return usage_error("unknown option: ", a, c);
        } else if (operand == nullptr) {
            operand = a;
        } else {
            return usage_error("unexpected argument: ", a, c);
        }
    }
    const char *from = given[0], *to = given[1], *cell = given[2], *wall = given[3];
    if (command == "replay") {
        std::int64_t second = 0;
        if (operand == nullptr)
            return usage_error("replay takes one SECOND", "", c);
        if (!parse_second(operand, second))
            return usage_error("not a second since 1970 nor a time like 2026-12-20T04:30:00Z: ",
                               operand, c);
        return make_world(PROGRAM, second, true);
    }
    if (operand == nullptr)
        return usage_error("a world file is missing after ", name, c);
    std::int64_t ignored_c = 0, ignored_r = 0;
    if (from != nullptr && !parse_cell(from, ignored_c, ignored_r))
        return usage_error("a cell is C,R, two whole numbers, not ", from, c);
    if (to != nullptr && !parse_cell(to, ignored_c, ignored_r))
        return usage_error("a cell is C,R, two whole numbers, not ", to, c);
    if (command == "check")
        return check(operand);
    if (command == "solve")
        return solve({operand, from, to, picture});
    if (command == "stats")
        return stats(operand, json);
    if (command == "map" || command == "view") {
        // Both write to standard output unless told otherwise.
        if (output == nullptr)
            output = "-";
        int status = refuse_same(operand, output, c);
        if (status >= 0)
            return status;
        catch_stop_signals();
        if (command == "map")
            return map(operand, output, options, solution);
        const char *slash = std::strrchr(operand, '/');
        const char *shown = std::strcmp(operand, "-") == 0 ? "standard input"
                            : slash != nullptr             ? slash + 1
                                                           : operand;
        return write_one(operand, output, NEED_MAZE, [&] {
            write_view(summary, maze, shown, out);
            return true;
        });
    }
    // export: the output's ending chooses the format.
    if (output == nullptr)
        return usage_error("export needs -o and a file name", "", c);
    bool obj = ends_with(output, ".obj"), glb = ends_with(output, ".glb"),
         stl = ends_with(output, ".stl");
    if (!obj && !glb && !stl)
        return usage_error("the model's name must end in .obj, .glb or .stl: ", output, c);
    solid_options solid{10, 0.2, 0.2};
    if ((cell != nullptr || wall != nullptr) && !stl)
        return usage_error("--cell and --wall are for a solid, .stl", "", c);
    if (cell != nullptr && !parse_share(cell, 0.001, 1e6, solid.cell))
        return usage_error("--cell takes a width in millimetres, more than 0: ", cell, c);
    if (wall != nullptr && !parse_share(wall, 0.05, 0.5, solid.wall))
        return usage_error("--wall takes a share of a cell from 0.05 to 0.5: ", wall, c);
    int status = refuse_same(operand, output, c);
    if (obj) {
        std::string mtl = mtl_path_of(output);
        if (status < 0)
            status = refuse_same(operand, mtl.c_str(), c);
        if (status < 0 && same_file(output, mtl.c_str())) {
            std::string problem = std::string(output) + " and " + mtl + " are one file";
            status = usage_error(problem.c_str(), "", c);
        }
        if (status >= 0)
            return status;
        catch_stop_signals();
        return export_obj(operand, output);
    }
    if (status >= 0)
        return status;
    catch_stop_signals();
    if (glb)
        return write_one(operand, output, NEED_GRID, [&] {
            write_glb(summary, out);
            return true;
        });
    return write_one(operand, output, NEED_MAZE, [&] {
        write_stl(maze, solid, out);
        return true;
    });
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        (void)std::fprintf(stderr, "%s: %s\n", PROGRAM, std::strerror(ENOMEM));
        return 2;
    }
}
