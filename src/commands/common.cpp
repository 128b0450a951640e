#include "commands/common.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands/command.h"
#include "io/stop_signals.h"
#include "world/report.h"

const char PROGRAM[] = "maze-world";

world_reader reader;
world_summary summary;
output_buffer out;
output_buffer side;
input_file input;
maze_cells maze;
std::vector<std::int32_t> distance, queue, way;

int fail(const char *path, int error)
{
    (void)std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, path, std::strerror(error));
    return 2;
}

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

int interrupted(const char *what)
{
    if (!stderr_would_block())
        (void)std::fprintf(stderr, "%s: interrupted; %s\n", PROGRAM, what);
    return 128 + stop_signal;
}

std::string unchanged(const char *a, const char *b)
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

int read_again(const char *path)
{
    if (int error = input_rewind(input))
        return fail(shown_path(path), error);
    reader_start(reader, input.fd, &stop_signal);
    return -1;
}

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

int read_maze(const char *path)
{
    int status = read_and_check(path, "nothing was written");
    input_close(input);
    if (status < 0)
        status = maze_or_status(path, NEED_MAZE);
    return status;
}

int write_one(const char *path, const char *output, need what, const std::function<bool()> &write)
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

void find_way(std::int64_t from, std::int64_t to)
{
    std::int64_t end = to >= 0 ? to : maze.exit;
    std::int64_t farthest = walk_from(maze, end, distance, queue);
    way_to(maze, from >= 0 ? from : farthest, distance, way);
}

int refuse_same(const command *c, const char *path, const char *output)
{
    if (std::strcmp(output, "-") != 0 && std::strcmp(path, "-") != 0 && same_file(path, output)) {
        std::string problem = std::string(output) + " is the file to read, " + path +
                              ": refusing to write over it";
        return usage_error(c, problem.c_str());
    }
    return -1;
}
