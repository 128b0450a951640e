// maze-world: the companion of maze. It checks a world file strictly and
// says what it holds, draws its map as SVG, exports it as a Wavefront OBJ
// model, and makes again the maze that maze made in a given clock second.
//
// Exit status: 0 done (a valid file), 1 an invalid file (or, for replay,
// as maze: a failed run), 2 a usage error or a file that cannot be read
// or written.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "io/file_replacement.h"
#include "maze/make_world.h"
#include "maze/constants.h"
#include "io/output_buffer.h"
#include "world/check.h"
#include "world/export_obj.h"
#include "world/map.h"
#include "world/reader.h"

#ifndef MAZE_VERSION
#define MAZE_VERSION "0"
#endif

namespace {

const char PROGRAM[] = "maze-world";
const char USAGE[] =
    "usage: maze-world check FILE\n"
    "       maze-world map FILE [-o OUT.svg]\n"
    "       maze-world export FILE -o OUT.obj\n"
    "       maze-world replay SECOND\n"
    "       maze-world --help | --version\n";
const char HELP[] =
    "\n"
    "  check FILE     read a world file strictly and say what it holds, or what\n"
    "                 is wrong and where; exit 0 valid, 1 invalid, 2 unreadable\n"
    "  map FILE       draw the maze seen from above as SVG, on standard output\n"
    "                 or to OUT.svg\n"
    "  export FILE    write the walls as a Wavefront OBJ model, OUT.obj, with\n"
    "                 its materials in OUT.mtl\n"
    "  replay SECOND  make in the working folder the Data/Custom.txt and the\n"
    "                 picture that maze made in that clock second: seconds\n"
    "                 since 1970 (UTC), or a time such as 2026-12-20T04:30:00Z\n"
    "\n"
    "A world file's second is its modification time, or the second before it\n"
    "(stat -c %Y Data/Custom.txt).\n";

world_reader reader;
output_buffer out;
output_buffer side;  // the model's material file

int close_fd(int fd)
{
#ifdef _WIN32
    return _close(fd);
#else
    return close(fd);
#endif
}

int usage_error(const char *problem, const char *argument = "")
{
    (void)std::fprintf(stderr, "%s: %s%s\n%s", PROGRAM, problem, argument, USAGE);
    return 2;
}

int fail(const char *path, int error)
{
    (void)std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, path, std::strerror(error));
    return 2;
}

// The first error of an invalid file, where it is, and how many more.
void report_errors(const char *path, std::FILE *stream)
{
    if (reader.first_error_line > 0)
        (void)std::fprintf(stream, "%s:%lld: %s\n", path, static_cast<long long>(reader.first_error_line),
                     reader.first_error);
    else
        (void)std::fprintf(stream, "%s: %s\n", path, reader.first_error);
    if (reader.errors > 1)
        (void)std::fprintf(stream, "%s: and %lld more error%s\n", path,
                     static_cast<long long>(reader.errors - 1), reader.errors > 2 ? "s" : "");
}

// A file that map or export could not use: unreadable (2) or invalid (1).
int unusable(const char *path)
{
    if (reader.read_error != 0)
        return fail(path, reader.read_error);
    report_errors(path, stderr);
    return 1;
}

int open_world(const char *path)
{
    int fd = open(path, O_RDONLY
#ifdef _WIN32
                            | O_BINARY
#endif
    );
    if (fd >= 0)
        reader_start(reader, fd);
    return fd;
}

int check(const char *path)
{
    static world_summary summary;
    int fd = open_world(path);
    if (fd < 0)
        return fail(path, errno);
    bool read = check_world(reader, summary);
    close_fd(fd);
    if (!read)
        return fail(path, reader.read_error != 0 ? reader.read_error : ENOMEM);
    if (reader.errors != 0) {
        report_errors(path, stdout);
        return std::fflush(stdout) == 0 ? 1 : 2;
    }
    (void)std::printf("%s: a valid world file of %lld triangles in %lld walls, %lld along x and %lld "
                "along z\n",
                path, static_cast<long long>(reader.triangles), static_cast<long long>(summary.walls),
                static_cast<long long>(summary.along_x),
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
        (void)std::printf("written twice: %lld walls (%lld of them on the bottom border, which maze "
                    "writes twice)\n",
                    static_cast<long long>(summary.written_twice),
                    static_cast<long long>(summary.bottom_twice));
        if (summary.outside != 0)
            (void)std::printf("beyond the borders: %lld walls (%lld of them the far border's wall "
                        "above the top, which maze writes)\n",
                        static_cast<long long>(summary.outside),
                        static_cast<long long>(summary.above_top));
        (void)std::printf("a perfect maze of %lld by %lld cells: one path between any two cells\n",
                    static_cast<long long>(summary.columns), static_cast<long long>(summary.rows));
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}

// OUT for -o, or standard output when `output` is null.
struct output_file {
    file_replacement file;
    bool replacing = false;
};

int open_output(output_file &o, output_buffer &buffer, const char *path)
{
    if (path == nullptr) {
        output_start(buffer, 1);
        return 0;
    }
    if (int error = replacement_open(o.file, path))
        return error;
    o.replacing = true;
    output_start(buffer, o.file.fd);
    return 0;
}

// Flushes and, for a file, moves it into place; 0 or errno.
int finish_output(output_file &o, output_buffer &buffer)
{
    bool flushed = output_flush(buffer);
    if (!o.replacing)
        return flushed ? 0 : buffer.error;
    if (!flushed) {
        replacement_abandon(o.file);
        return buffer.error;
    }
    return replacement_commit(o.file);
}

void abandon_output(output_file &o)
{
    if (o.replacing)
        replacement_abandon(o.file);
}

int map(const char *path, const char *svg)
{
    int fd = open_world(path);
    if (fd < 0)
        return fail(path, errno);
    output_file o;
    if (int error = open_output(o, out, svg)) {
        close_fd(fd);
        return fail(svg, error);
    }
    bool drawn = write_map(reader, out);
    close_fd(fd);
    if (!drawn) {
        abandon_output(o);
        return unusable(path);
    }
    if (int error = finish_output(o, out))
        return fail(svg != nullptr ? svg : "standard output", error);
    return 0;
}

int export_model(const char *path, const char *obj_path)
{
    std::string mtl_path = obj_path;
    std::size_t dot = mtl_path.rfind('.');
    std::size_t slash = mtl_path.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        mtl_path.erase(dot);
    mtl_path += ".mtl";
    std::string mtl_name = slash == std::string::npos ? mtl_path : mtl_path.substr(slash + 1);

    int fd = open_world(path);
    if (fd < 0)
        return fail(path, errno);
    output_file obj, mtl;
    if (int error = open_output(obj, out, obj_path)) {
        close_fd(fd);
        return fail(obj_path, error);
    }
    std::int64_t textures[10];
    bool written = write_obj(reader, out, mtl_name.c_str(), textures);
    close_fd(fd);
    if (!written) {
        abandon_output(obj);
        return unusable(path);
    }
    if (int error = open_output(mtl, side, mtl_path.c_str())) {
        abandon_output(obj);
        return fail(mtl_path.c_str(), error);
    }
    write_mtl(side, textures);
    if (int error = finish_output(mtl, side)) {
        abandon_output(obj);
        return fail(mtl_path.c_str(), error);
    }
    if (int error = finish_output(obj, out))
        return fail(obj_path, error);
    return 0;
}

// Days from 1970-01-01 to the given date of the Gregorian calendar.
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d)
{
    if (m <= 2)
        --y;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The number that `count` digits at `text` make, or -1.
int digits_at(const char *text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// A time as YYYY-MM-DDTHH:MM:SSZ (UTC), every separator in its place.
bool parse_iso_time(const char *text, std::int64_t *second)
{
    static const char form[] = "0000-00-00T00:00:00Z";
    if (std::strlen(text) != sizeof form - 1)
        return false;
    for (std::size_t i = 0; form[i] != '\0'; ++i)
        if (form[i] != '0' && text[i] != form[i])
            return false;
    int y = digits_at(text, 4), mo = digits_at(text + 5, 2), d = digits_at(text + 8, 2);
    int h = digits_at(text + 11, 2), mi = digits_at(text + 14, 2), s = digits_at(text + 17, 2);
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
        s > 60)
        return false;
    static const int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > month_days[mo - 1] || (mo == 2 && d == 29 && !leap))
        return false;
    *second = days_from_civil(y, mo, d) * 86400 + std::int64_t{h} * 3600 + std::int64_t{mi} * 60 + s;
    return true;
}

// Whole seconds since 1970 (UTC), or YYYY-MM-DDTHH:MM:SSZ.
bool parse_second(const char *text, std::int64_t &second)
{
    if (std::strlen(text) == 20 && text[4] == '-')
        return parse_iso_time(text, &second);
    const char *p = text;
    bool negative = *p == '-';
    if (negative)
        ++p;
    if (*p == '\0' || std::strlen(p) > 18)
        return false;
    std::int64_t value = 0;
    for (; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + (*p - '0');
    }
    second = negative ? -value : value;
    return true;
}

int run(int argc, char **argv)
{
    if (argc < 2)
        return usage_error("a command is missing");
    std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        (void)std::printf("%s%s", USAGE, HELP);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (command == "--version") {
        (void)std::printf("maze-world %s (mazes of %d by %d cells)\n", MAZE_VERSION,
                    static_cast<int>(MAZE_COLUMNS), static_cast<int>(MAZE_ROWS));
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (command == "check" || command == "map" || command == "export") {
        if (argc < 3)
            return usage_error("a world file is missing after ", argv[1]);
        const char *output = nullptr;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "-o") == 0 && command != "check" && i + 1 < argc &&
                output == nullptr)
                output = argv[++i];
            else
                return usage_error("unexpected argument: ", argv[i]);
        }
        if (command == "check")
            return check(argv[2]);
        if (command == "map")
            return map(argv[2], output);
        if (output == nullptr)
            return usage_error("export needs -o OUT.obj");
        return export_model(argv[2], output);
    }
    if (command == "replay") {
        std::int64_t second = 0;
        if (argc != 3)
            return usage_error("replay takes one SECOND");
        if (!parse_second(argv[2], second))
            return usage_error("not a second since 1970 nor a time like 2026-12-20T04:30:00Z: ",
                               argv[2]);
        return make_world(PROGRAM, static_cast<std::uint32_t>(static_cast<std::uint64_t>(second)));
    }
    return usage_error("unknown command: ", argv[1]);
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
