// maze-world view FILE: a page that walks through the maze in a browser.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "commands/command.h"
#include "commands/common.h"
#include "io/stop_signals.h"
#include "world/pictures/view.h"

namespace {

// Turns a maze file into one HTML page, written to standard output or a named file. run_view first
// settles the names, refuses unsuitable outputs and loads the textures, so that those problems end
// the command before write_outputs starts. The page itself is built in the callback passed to
// write_outputs, from the summary and maze held in the run state. The enumerators index OPTIONS as
// well as args.given and args.values, so their order must match.
enum { OUTPUT, TEXTURES };
const option_decl OPTIONS[] = {
    {"-o", true, "-o needs a file name"},
    {"--textures", true, "--textures needs a folder of images, 0.png to 4.png and 9.png"},
};

int run_view(const command &, const command_args &args, run_state &run)
{
    const char *path = args.operands[0];
    name_input(run, path);
    // "-" stands for standard output, the default when -o is not given.
    const char *output = args.given[OUTPUT] ? args.values[OUTPUT] : "-";
    const char *outputs[] = {output};
    if (int status = refuse_terminal(output, "the page", "OUT.html"); status >= 0)
        return status;
    if (int status = refuse_same(run, outputs, 1, false); status >= 0)
        return status;
    texture_set textures;
    if (int status = textures_or_status(run, args.values[TEXTURES], textures); status >= 0)
        return status;
    catch_stop_signals();
    // The page is titled with the file's name, not its folders.
    const char *slash = std::strrchr(path, '/');
    // "mazes/small.txt" is shown as "small.txt", and a name without a slash as it is. The result
    // may point into the operand's own text, so nothing is allocated or to be freed.
    const char *shown = std::strcmp(path, "-") == 0 ? "standard input"
                        : slash != nullptr         ? slash + 1
                                                   : path;
    // The callback borrows shown, textures and output by reference; they are locals that live
    // until write_outputs has returned.
    return write_outputs(run, outputs, 1, NEED_MAZE, [&] {
        // A page past what a browser loads would open blank: refused
        // before a byte of it is written.
        view_page page = view_page_of(run.summary, run.maze, shown, textures);
        // A page of exactly VIEW_PAGE_LIMIT bytes still passes; only a larger one is refused.
        if (std::uint64_t size = view_size(run.summary, page); size > VIEW_PAGE_LIMIT) {
            (void)std::fprintf(stderr,
                               "%s: %s: the page would have %llu bytes, more than the %llu a "
                               "browser loads: walk a smaller maze, or draw this one's map\n",
                               PROGRAM, std::strcmp(output, "-") == 0 ? "standard output" : quoted(output).c_str(),
                               static_cast<unsigned long long>(size),
                               static_cast<unsigned long long>(VIEW_PAGE_LIMIT));
            return 2;
        }
        write_view(run.summary, page, run.out);
        // As with the checks above, -1 means no failure to report, while the 2 returned for an
        // oversized page is an exit status.
        return -1;
    });
}

}  // namespace

extern const command VIEW_COMMAND = {
    "view",
    "maze-world view FILE [-o OUT.html] [--textures DIR]",
    "  Writes a page that walks through the maze in a browser, in first person:\n"
    "  one HTML file with all it needs, on standard output or to OUT.html. On the\n"
    "  page: arrows or W, S walk and turn, A and D step aside, the mouse turns; M\n"
    "  the map, P the way out, ? the keys. Its address keeps the place:\n"
    "  #at=C,R,DIR (DIR n, e, s or w); #map opens on the map. The walls wear the\n"
    "  program's own images, one look a texture number; --textures takes your\n"
    "  own from DIR: 0.png to 4.png, and 9.png for the marked wall.\n",
    NOTE_INPUT | NOTE_CELLS | NOTE_OUTPUT | NOTE_STDOUT | NOTE_TERMINAL | NOTE_NUMBERS,
    OPTIONS, std::size(OPTIONS), 1, 1, "a world file is missing after view", false, run_view,
};
