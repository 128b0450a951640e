// maze-world: the companion of maze. It checks a world file strictly and
// says what it holds, draws its map as SVG, exports it as a 3-D model,
// and makes again the maze that maze made in a given clock second.
//
// Exit status: 0 done (a valid file), 1 an invalid file (or, for replay,
// as maze: a failed run), 2 a usage error or a file that cannot be read
// or written, 128 + n when stopped by signal n.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "io/input_file.h"
#include "io/output_file.h"
#include "io/stop_signals.h"
#include "maze/constants.h"
#include "maze/make_world.h"
#include "world/check.h"
#include "world/export_obj.h"
#include "world/iso_time.h"
#include "world/map.h"
#include "world/reader.h"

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
    {"map", "maze-world map FILE [--textures] [-o OUT.svg]",
     "  Draws the maze seen from above as SVG, on standard output or to OUT.svg:\n"
     "  the walls in one colour, the marked wall apart; --textures colours them\n"
     "  by texture number, with a legend.\n"},
    {"export", "maze-world export FILE -o OUT.obj",
     "  Writes the walls as a Wavefront OBJ model, OUT.obj, with its materials\n"
     "  in OUT.mtl beside it.\n"},
    {"replay", "maze-world replay SECOND",
     "  Makes in the working folder the Data/Custom.txt and the picture that maze\n"
     "  made in that clock second: seconds since 1970 (UTC), or a time such as\n"
     "  2026-12-20T04:30:00Z. The file's modification time is that second.\n"},
};

const char COMMON_HELP[] =
    "\n"
    "FILE may be - for standard input. -o - writes the map on standard output.\n"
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

// The first error of an invalid file, where it is, and how many more.
void report_errors(const char *path, std::FILE *stream)
{
    path = shown_path(path);
    if (reader.first_error_line > 0)
        (void)std::fprintf(stream, "%s:%lld: %s\n", path,
                           static_cast<long long>(reader.first_error_line), reader.first_error);
    else
        (void)std::fprintf(stream, "%s: %s\n", path, reader.first_error);
    if (reader.errors > 1)
        (void)std::fprintf(stream, "%s: and %lld more error%s\n", path,
                           static_cast<long long>(reader.errors - 1), reader.errors > 2 ? "s" : "");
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
        report_errors(path, stderr);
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
        report_errors(path, stdout);
        return stdout_done(1);
    }
    (void)std::printf("%s: a valid world file of %lld triangles in %lld walls, %lld along x and "
                      "%lld along z\n",
                      path, static_cast<long long>(reader.triangles),
                      static_cast<long long>(summary.walls), static_cast<long long>(summary.along_x),
                      static_cast<long long>(summary.walls - summary.along_x));
    (void)std::printf("textures:");
    for (int t = 0; t <= 9; ++t)
        if (summary.textures[t] != 0)
            (void)std::printf(" %d (%lld walls)", t, static_cast<long long>(summary.textures[t]));
    (void)std::printf("\n");
    const world_vertex &start = summary.marked.corners[0];
    const world_vertex &end = summary.marked.corners[2];
    char numbers[4][24];
    format_tenths(numbers[0], start.x);
    format_tenths(numbers[1], start.z);
    format_tenths(numbers[2], end.x);
    format_tenths(numbers[3], end.z);
    (void)std::printf("marked wall: line %lld, along %s from (%s, %s) to (%s, %s), texture %d\n",
                      static_cast<long long>(summary.marked.line),
                      summary.marked.orientation == ALONG_X ? "x" : "z", numbers[0], numbers[1],
                      numbers[2], numbers[3], summary.marked.texture);
    if (!summary.on_grid) {
        (void)std::printf("the walls are not all on the unit grid: no maze to check\n");
    } else {
        (void)std::printf("written twice: %lld walls (%lld of them on the bottom border, which "
                          "maze writes twice)\n",
                          static_cast<long long>(summary.written_twice),
                          static_cast<long long>(summary.bottom_twice));
        if (summary.outside != 0)
            (void)std::printf("beyond the borders: %lld walls (%lld of them the far border's "
                              "wall above the top, which maze writes)\n",
                              static_cast<long long>(summary.outside),
                              static_cast<long long>(summary.above_top));
        (void)std::printf("a perfect maze of %lld by %lld cells: one path between any two cells\n",
                          static_cast<long long>(summary.columns),
                          static_cast<long long>(summary.rows));
    }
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

struct map_request {
    const char *path;
    const char *output;
    map_options options;
};

// Outputs are opened first, as temporary files beside their targets, and
// the input read after: a stop while the input is still coming (a pipe)
// has the same temporary files to remove as one while writing.
int map(const map_request &m)
{
    std::string kept = unchanged(m.output);
    output_file o;
    if (int error = output_open(o, out, m.output, &stop_signal))
        return stop_signal != 0 ? interrupted(kept.c_str()) : fail(m.output, error);
    int status = read_and_check(m.path, kept.c_str());
    bool read = true;
    if (status < 0) {
        if (summary.on_grid)
            write_grid_map(summary, m.options, out);
        else if ((status = read_again(m.path)) < 0)
            read = write_file_map(reader, summary, m.options, out);
    }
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
        return fail(shown_path(m.path), reader.read_error);
    }
    if (error != 0) {
        output_abandon(o);
        return fail(o.is_stdout ? "standard output" : m.output, error);
    }
    return 0;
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
    map_options options{false, nullptr, 0};
    for (int i = 2; i < argc; ++i) {
        const char *a = argv[i];
        if (std::strcmp(a, "--help") == 0) {
            print_usage(stdout, c);
            (void)std::printf("\n%s%s", c->help, COMMON_HELP);
            return stdout_done(0);
        }
        if ((command == "map" || command == "export") && std::strcmp(a, "-o") == 0) {
            if (i + 1 >= argc)
                return usage_error("-o needs a file name", "", c);
            if (output != nullptr)
                return usage_error("-o is given twice", "", c);
            output = argv[++i];
        } else if (command == "map" && std::strcmp(a, "--textures") == 0) {
            options.textures = true;
        } else if (a[0] == '-' && a[1] != '\0' && !(command == "replay" && a[1] >= '0' && a[1] <= '9')) {
            return usage_error("unknown option: ", a, c);
        } else if (operand == nullptr) {
            operand = a;
        } else {
            return usage_error("unexpected argument: ", a, c);
        }
    }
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
    if (command == "check")
        return check(operand);
    if (command == "map") {
        if (output == nullptr)
            output = "-";
        int status = refuse_same(operand, output, c);
        if (status >= 0)
            return status;
        catch_stop_signals();
        return map({operand, output, options});
    }
    // export: the output's ending chooses the format.
    if (output == nullptr)
        return usage_error("export needs -o and a file name", "", c);
    if (!ends_with(output, ".obj"))
        return usage_error("the model's name must end in .obj: ", output, c);
    std::string mtl = mtl_path_of(output);
    int status = refuse_same(operand, output, c);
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
