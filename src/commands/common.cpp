/*
 * Carries a command from its input to its exit status: the input is read either through the check
 * into run_state or through the library into a world, and the outputs are then written to
 * temporary files and put in place together. Nearly every step returns -1 for "go on" and a value
 * of 0 or more for an exit status whose reason has already been said, so callers test for >= 0 and
 * return it unchanged. The status is 1 for a file whose contents will not do, 2 for a failure of
 * the system or of usage, and 128 plus the signal for a stop. Steps share run_state: its progress
 * line is cleared before a message that may follow it, and its buffers collect what the outputs
 * receive.
 */
#include "commands/common.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "commands/command.h"
#include "io/descriptors.h"
#include "io/stop_signals.h"
#include "io/write_behind.h"
#include "world/walk/report.h"

const char PROGRAM[] = "maze-world";

void name_input(run_state &run, const char *path)
{
    run.path = path;
    run.shown = std::strcmp(path, "-") == 0 ? "standard input" : quoted(path);
}

int fail(run_state &run, const char *name, int error, const char *note)
{
    // The progress line goes first, or the message would be appended to it on the terminal.
    progress_clear(run.bar);
    (void)std::fprintf(stderr, "%s: %s: %s%s\n", PROGRAM, quoted(name).c_str(), std::strerror(error),
                       note);
    return 2;
}

int stdout_done(run_state &run, int status)
{
    // Cleared so that an old errno is not given as the reason. When the flush succeeds but an
    // earlier write had marked the stream as failed, errno can still be 0, and EIO is said
    // instead.
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
        return status;
    return fail(run, "standard output", errno != 0 ? errno : EIO);
}

int refuse_terminal(const char *output, const char *what, const char *example)
{
    if (std::strcmp(output, "-") != 0 || !is_terminal(1))
        return -1;
    (void)std::fprintf(stderr,
                       "%s: %s is not written on a terminal; give -o %s, or pipe it\n",
                       PROGRAM, what, example);
    return 2;
}

int interrupted(run_state &run, const char *what)
{
    progress_clear(run.bar);
    // Only the message is skipped when standard error would block, so that a stopped run still
    // ends; the status is the same either way.
    if (!stderr_would_block())
        (void)std::fprintf(stderr, "%s: interrupted; %s\n", PROGRAM, what);
    // The shell's convention: SIGINT, which is 2, gives 130.
    return 128 + stop_signal;
}

std::string unchanged(const char *a, const char *b, bool images)
{
    // Standard output has no earlier contents to speak of. Otherwise, quoting aside, m.obj alone
    // gives "m.obj is unchanged", with m.mtl "m.obj and m.mtl are unchanged", and with images
    // "m.obj, m.mtl and their images are unchanged".
    if (std::strcmp(a, "-") == 0)
        return "nothing was written";
    std::string text = quoted(a);
    if (b != nullptr && images)
        text += ", " + quoted(b) + " and their images are";
    else if (b != nullptr)
        text += " and " + quoted(b) + " are";
    else
        text += " is";
    return text + " unchanged";
}

namespace {

// A name already as messages show it, said as it is.
int fail_shown(run_state &run, int error)
{
    progress_clear(run.bar);
    (void)std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, run.shown.c_str(), std::strerror(error));
    return 2;
}

// The bytes read, shown on a terminal.
void show_bytes(void *bar, std::int64_t bytes)
{
    progress_tick(*static_cast<progress *>(bar), bytes);
}

}  // namespace

// Once opened, the input is left open here whatever the outcome; write_outputs closes it after its
// reading step.
int read_input(run_state &run, const char *outputs_kept, bool keep_off_grid)
{
    if (int error = input_open(run.input, run.path))
        return fail_shown(run, error);
    reader_start(run.reader, run.input.fd, &stop_signal);
    std::string what = "reading " + run.shown;
    progress_phase(run.bar, what.c_str(), "bytes", run.input.size);
    run.reader.bytes_read_told = show_bytes;
    run.reader.told_context = &run.bar;
    bool read = check_world(run.reader, run.summary, run.input.size, keep_off_grid);
    reader_end(run.reader);
    progress_clear(run.bar);
    // Tested before the result of the read, so that a stop is said as an interruption and not as a
    // read error, even when it arrives just as the reading ends.
    if (stop_signal != 0)
        return interrupted(run, outputs_kept);
    // A read that failed with no error recorded by the reader is said as a lack of memory.
    if (!read)
        return fail_shown(run, run.reader.read_error != 0 ? run.reader.read_error : ENOMEM);
    return -1;
}

namespace {

// Opens the input and has the library read it with `read`, given the
// run's hooks (the stop signals, the progress line, and the input's
// size, where it is known), its progress shown: -1 with the library's
// status in `status` and the hooks as it left them, or the exit status of
// an input that cannot be opened, with the reason said.
int read_with_library(run_state &run, maze_read_hooks &hooks, maze_status &status,
                      const std::function<maze_status(int fd, maze_read_hooks *hooks)> &read)
{
    if (int error = input_open(run.input, run.path))
        return fail_shown(run, error);
    std::string what = "reading " + run.shown;
    progress_phase(run.bar, what.c_str(), "bytes", run.input.size);
    hooks = maze_read_hooks{};
    hooks.stop = &stop_signal;
    hooks.bytes_read = show_bytes;
    hooks.context = &run.bar;
    // A negative size means that the length is not known, as the test here reads it; the library
    // is then told not to rely on it.
    hooks.size_known = run.input.size >= 0 ? 1 : 0;
    hooks.size = run.input.size;
    status = read(run.input.fd, &hooks);
    input_close(run.input);
    progress_clear(run.bar);
    // This -1 says only that the library was called. Whether the reading succeeded is in status,
    // which the caller must still look at; the input is closed in both cases.
    return -1;
}

// What a read through the library that could not finish says: -1 for
// MAZE_OK, else the exit status with the reason said.
int read_status(run_state &run, maze_status status, const maze_read_hooks &hooks, const char *outputs_kept)
{
    switch (status) {
    case MAZE_OK:
        return -1;
    case MAZE_ERROR_STOPPED:
        return interrupted(run, outputs_kept);
    case MAZE_ERROR_READ:
        return fail_shown(run, hooks.read_error != 0 ? hooks.read_error : EIO);
    default:
        return fail_shown(run, ENOMEM);
    }
}

}  // namespace

int read_world_maze(run_state &run, const char *outputs_kept, maze_world **world, int flags)
{
    *world = nullptr;
    maze_read_hooks hooks;
    maze_report report;
    maze_status status = MAZE_OK;
    // The lambda fills report and *world during the call, so both are ready when the switch below
    // looks at the status.
    if (int failed = read_with_library(run, hooks, status, [&](int fd, maze_read_hooks *h) {
            return maze_world_read_fd_with(fd, flags, h, world, &report);
        });
        failed >= 0)
        return failed;
    // The two statuses about the file's contents are handled here and give 1; the rest go to
    // read_status, where a failure gives 2 or the signal's status.
    switch (status) {
    case MAZE_ERROR_INVALID:
        report_errors(stderr, run.shown.c_str(), report.error_line, report.error, report.errors);
        return 1;
    case MAZE_ERROR_NOT_A_MAZE:
        (void)std::fprintf(stderr, "%s: %s\n", run.shown.c_str(), hooks.no_maze);
        return 1;
    default:
        return read_status(run, status, hooks, outputs_kept);
    }
}

int check_input(run_state &run, int flags, maze_report &report)
{
    maze_read_hooks hooks;
    maze_status status = MAZE_OK;
    if (int failed = read_with_library(run, hooks, status, [&](int fd, maze_read_hooks *h) {
            return maze_check_fd_with(fd, flags, h, &report);
        });
        failed >= 0)
        return failed;
    return read_status(run, status, hooks, "nothing was written");
}

int read_and_check(run_state &run, const char *outputs_kept, bool keep_off_grid)
{
    if (int status = read_input(run, outputs_kept, keep_off_grid); status >= 0)
        return status;
    if (run.reader.errors != 0) {
        report_errors(stderr, run.shown.c_str(), run.reader);
        return 1;
    }
    return -1;
}

int maze_or_status(run_state &run, need what)
{
    // Besides naming what is missing, the call is handed run.maze to fill in, so this step must
    // follow a read that has set run.summary.
    const char *problem = lacking(run.summary, what, run.maze);
    if (problem == nullptr)
        return -1;
    (void)std::fprintf(stderr, "%s: %s\n", run.shown.c_str(), problem);
    return 1;
}

int write_outputs(run_state &run, const char *const outputs[], int count, need what,
                  const std::function<int()> &write)
{
    // Wraps the check as the reading step of the general overload. The input is closed on success
    // and on failure alike, and the test of what the command needs uses only what the check left
    // in run.
    return write_outputs(run, outputs, count, [&](const char *kept) {
        int status = read_and_check(run, kept, what == NEED_WALLS);
        input_close(run.input);
        return status < 0 ? maze_or_status(run, what) : status;
    }, write);
}

int write_outputs(run_state &run, const char *const outputs[], int count,
                  const std::function<int(const char *kept)> &read, const std::function<int()> &write)
{
    // The count indexes the fixed arrays below, so it is checked before anything is opened.
    if (count < 1 || count > MAX_OUTPUTS)  // one output, or a model and what it names
        return fail(run, run.path, EINVAL);
    output_buffer *buffers[MAX_OUTPUTS] = {&run.out};
    // The last output goes to side, the one before it to out, and those before them to images in
    // order. With four outputs that is images[0], images[1], out, side; with two, out and side; a
    // single output keeps out.
    if (count > 1) {
        for (int i = 0; i + 2 < count; ++i)
            buffers[i] = &run.images[i];
        buffers[count - 2] = &run.out;
        buffers[count - 1] = &run.side;
    }
    // The one named on the command line first: the model, then its materials.
    std::string kept = unchanged(outputs[count - 1], count > 1 ? outputs[count - 2] : nullptr, count > 2);
    // Each output's names take 12 KB: on the heap, since the stack may be small.
    auto files = std::make_unique<output_file[]>(MAX_OUTPUTS);
    // From here on two values decide whether the run goes on: error, an errno value from an
    // output, must be 0, and status, from the read or write step, must be below 0. The variable
    // failed follows the output to name if error is set.
    int opened = 0, error = 0, status = -1;
    const char *failed = outputs[0];
    // The increment also runs after a failed open, so opened counts the output that failed too. If
    // the second of three fails, opened ends at 2 and the cleanup below covers both.
    for (; opened < count && error == 0; ++opened) {
        failed = outputs[opened];
        error = output_open(files[opened], *buffers[opened], outputs[opened], &stop_signal);
        // A large output is written behind the command, on a thread of its own.
        if (error == 0) {
            output_buffer &buffer = *buffers[opened];
            output_write_behind(buffer);
        }
    }
    if (error == 0)
        status = read(kept.c_str());
    if (error == 0 && status < 0) {
        // The writing's progress: the bytes of the first output.
        std::string phase = std::string("writing ") +
                            (std::strcmp(outputs[count - 1], "-") == 0 ? "standard output" : outputs[count - 1]);
        progress_phase(run.bar, phase.c_str(), "bytes", -1);
        buffers[count - 1]->shown = &run.bar;
        status = write();
        progress_clear(run.bar);
    }
    if (error == 0 && status < 0) {
        // A buffer that failed while writing, on a full disk for example, is reported here, since
        // into_buffer and library_status leave it to this step. No target has been replaced yet.
        for (int i = 0; i < count && error == 0; ++i) {
            failed = outputs[i];
            error = output_finish(files[i], *buffers[i]);
        }
    }
    // Every output is complete on the disk: now they are put in place.
    if (error == 0 && status < 0) {
        output_file *placed[MAX_OUTPUTS];
        for (int i = 0; i < count; ++i)
            placed[i] = &files[i];
        int which = 0;
        bool placed_all = false;
        error = output_place_all(placed, count, &stop_signal, which, placed_all);
        failed = outputs[which];
        if (error != 0 && placed_all) {
            // The new files are in place; a second name of an old one is left.
            progress_clear(run.bar);
            (void)std::fprintf(stderr, "%s: %s: cannot remove this copy of the previous %s: %s; the new files are in place\n",
                               PROGRAM, quoted(files[which].file.aside).c_str(), quoted(failed).c_str(),
                               std::strerror(error));
            return 2;
        }
    }
    if (error == 0 && status < 0)  // in place: a signal that comes now changes nothing
        return 0;
    // Reached only when the run did not succeed, whichever step ended it.
    for (int i = 0; i < opened; ++i)
        output_abandon(files[i]);
    if (status >= 0)  // said already
        return status;
    // A stop can surface as an error from an output, so it is looked for before that error is
    // said.
    if (stop_signal != 0)
        return interrupted(run, kept.c_str());
    // Said with what is kept: the old files that stood at the outputs.
    int had_old = 0;
    for (int i = 0; i < opened; ++i)
        had_old += files[i].file.had_old ? 1 : 0;
    const char *note = had_old == 0 ? "" : had_old == 1 ? " (the previous file is unchanged)"
                                                        : " (the previous files are unchanged)";
    return fail(run, std::strcmp(failed, "-") == 0 ? "standard output" : failed, error, note);
}

std::function<int(const char *kept)> read_through_library(run_state &run, world_held &world, int flags)
{
    // Holds run and world by reference, so both must outlive the returned function. As
    // read_world_maze starts by setting its result to null, a failure before the library is called
    // leaves world empty.
    return [&run, &world, flags](const char *kept) {
        maze_world *read = nullptr;
        int status = read_world_maze(run, kept, &read, flags);
        world.reset(read);
        return status;
    };
}

int into_buffer(void *buffer, const void *bytes, std::size_t length)
{
    auto &out = *static_cast<output_buffer *>(buffer);
    output_text(out, static_cast<const char *>(bytes), length);
    return out.error != 0 ? 1 : 0;
}

int library_status(run_state &run, maze_status status, const char *output)
{
    // A failed sink means that an output's buffer has its own error, which output_finish reports
    // with the real reason; saying it here too would give two messages.
    if (status == MAZE_OK || status == MAZE_ERROR_SINK)
        return -1;
    return fail(run, std::strcmp(output, "-") == 0 ? "standard output" : output,
                status == MAZE_ERROR_MEMORY ? ENOMEM : EINVAL);
}

int textures_or_status(run_state &run, const char *dir, texture_set &set)
{
    if (dir == nullptr) {
        set = own_textures();
        return -1;
    }
    std::string failed, problem;
    if (load_textures(dir, set, failed, problem))
        return -1;
    progress_clear(run.bar);
    (void)std::fprintf(stderr, "%s: %s: %s; --textures takes a folder with 0.png to 4.png and 9.png\n",
                       PROGRAM, quoted(failed.c_str()).c_str(), problem.c_str());
    return 2;
}

namespace {

// "OUT is the file being read" or "OUT is IN, the file being read": exit 2.
int refused(const char *output, const char *input)
{
    // The input arrives in the form messages show, so it is not quoted again. Writing to ./a while
    // reading a says both names; equal names are said once.
    if (std::strcmp(output, input) == 0)
        (void)std::fprintf(stderr, "%s: %s is the file being read: refusing to write over it\n",
                           PROGRAM, quoted(output).c_str());
    else
        (void)std::fprintf(stderr,
                           "%s: %s is %s, the file being read: refusing to write over it\n",
                           PROGRAM, quoted(output).c_str(), input);
    return 2;
}

}  // namespace

// Has to run before the outputs are opened and written, while the input is still whole.
int refuse_same(const run_state &run, const char *const outputs[], int count, bool to_stdout)
{
    constexpr int STDIN_FD = 0, STDOUT_FD = 1;
    const char *input = run.path;
    bool from_stdin = std::strcmp(input, "-") == 0;
    const char *shown = run.shown.c_str();
    for (int i = 0; i < count; ++i) {
        const char *o = outputs[i];
        // A dash is no path to compare; it only marks standard output as used, and the descriptor
        // tests after the loop take over.
        if (std::strcmp(o, "-") == 0) {
            to_stdout = true;
            continue;
        }
        if (from_stdin ? fd_is_file(STDIN_FD, o) : same_file(input, o))
            return refused(o, shown);
    }
    // Catches a shell redirection of both ends to one file, as in "- < f >> f", where no name on
    // the command line shows it.
    if (to_stdout && from_stdin && fds_same_file(STDIN_FD, STDOUT_FD)) {
        (void)std::fprintf(stderr,
                           "%s: standard input and standard output are one file: refusing to "
                           "write over what is read\n",
                           PROGRAM);
        return 2;
    }
    // The input was named, but standard output may have been redirected onto it, so the descriptor
    // is compared with the path.
    if (to_stdout && !from_stdin && fd_is_file(STDOUT_FD, input))
        return refused("standard output", shown);
    return -1;
}
