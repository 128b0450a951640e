/* A caller's C program: the world file of a maze of a size and seed on
 * standard output, through the library's sink; a status said on failure.
 *
 * usage: world_c COLUMNS ROWS SEED [LOOPS [BIAS]] >FILE
 */
#include <stdio.h>
#include <stdlib.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <maze/maze.h>

static int to_file(void *context, const void *bytes, size_t length)
{
    return fwrite(bytes, 1, length, (FILE *)context) == length ? 0 : 1;
}

int main(int argc, char **argv)
{
    maze_options options;
    maze_status status;
    if (argc < 4 || argc > 6) {
        fprintf(stderr, "usage: world_c COLUMNS ROWS SEED [LOOPS [BIAS]]\n");
        return 2;
    }
#ifdef _WIN32
    /* The file's own CR LF, not the console's translation of LF. */
    (void)_setmode(_fileno(stdout), _O_BINARY);
#endif
    maze_options_default(&options);
    options.columns = (uint32_t)strtoul(argv[1], NULL, 10);
    options.rows = (uint32_t)strtoul(argv[2], NULL, 10);
    options.seed = (uint32_t)strtoul(argv[3], NULL, 10);
    if (argc > 4)
        options.loops = strtod(argv[4], NULL);
    if (argc > 5) {
        options.bias = strtod(argv[5], NULL);
        options.bias_given = 1;
    }
    status = maze_write(&options, to_file, stdout, NULL, NULL);
    if (status != MAZE_OK || fflush(stdout) != 0) {
        fprintf(stderr, "world_c: %s\n", maze_status_message(status));
        return 1;
    }
    return 0;
}
