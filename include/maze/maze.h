/* maze.h: the maze library's C interface.
 *
 * Makes random perfect mazes with the row-set method that maze and
 * maze-world make use, one row at a time in the memory of one row, for
 * any size and seed, or with no end, and with loops or a bias of their
 * own if asked; writes them as the world file and
 * the text picture those programs write, into the caller's sinks; reads a
 * world file back and checks it as `maze-world check` does, finds its
 * way out and its figures, and makes its models.
 *
 * Every call returns a status; maze_status_message() says it in words.
 * No call throws, exits or keeps global state: two generators on two
 * threads are independent, each drawing from a random source of its own.
 * Memory comes from the caller's allocator where one is given.
 */
#ifndef MAZE_MAZE_H
#define MAZE_MAZE_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && defined(MAZE_SHARED_BUILD)
#define MAZE_API __declspec(dllexport)
#elif defined(_WIN32) && !defined(MAZE_STATIC)
#define MAZE_API __declspec(dllimport)
#elif defined(__GNUC__)
#define MAZE_API __attribute__((visibility("default")))
#else
#define MAZE_API
#endif

/* A flag that stops a long call when it is set to anything but 0, from
 * another thread or from a signal handler: C11's atomic_int, C++'s
 * std::atomic<int>, which are one type. A C compiler without C11's
 * atomics can pass NULL alone. */
#if defined(__cplusplus)
#include <atomic>
typedef std::atomic<int> maze_stop_flag;
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L && !defined(__STDC_NO_ATOMICS__)
#include <stdatomic.h>
typedef atomic_int maze_stop_flag;
#else
typedef struct maze_stop_flag maze_stop_flag;
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define MAZE_VERSION_MAJOR 1
#define MAZE_VERSION_MINOR 0
#define MAZE_VERSION_PATCH 0

/* What a call did. */
typedef enum maze_status {
    MAZE_OK = 0,
    MAZE_ERROR_ARGUMENT = 1, /* a null pointer, or a value no call takes */
    MAZE_ERROR_SIZE = 2,     /* a size past the limits: see maze_options */
    MAZE_ERROR_MEMORY = 3,   /* the allocator gave no memory */
    MAZE_ERROR_SINK = 4,     /* a sink refused the bytes it was given */
    MAZE_ERROR_FINISHED = 5, /* the maze has no more rows */
    MAZE_ERROR_READ = 6,     /* a file descriptor could not be read */
    MAZE_ERROR_INVALID = 7,  /* a world file that breaks a rule */
    MAZE_ERROR_NOT_A_MAZE = 8, /* a valid world file with no maze on the grid to walk */
    MAZE_ERROR_CELL = 9,       /* no such cell in the maze */
    MAZE_ERROR_STOPPED = 10,   /* the caller's stop flag was set */
    MAZE_ERROR_WRITE = 11      /* a file descriptor could not be written */
} maze_status;

/* The status in words: a sentence, never NULL. */
MAZE_API const char *maze_status_message(maze_status status);

/* The library's version, as "1.0.0". */
MAZE_API const char *maze_version(void);

/* Memory for the library, where the caller wants it to come from: both
 * functions or neither; `context` is handed to both. */
typedef struct maze_allocator {
    void *(*allocate)(void *context, size_t size);
    void (*release)(void *context, void *block);
    void *context;
} maze_allocator;

/* Where bytes go: called with each piece in order; returns 0 to go on,
 * anything else to stop the call, which then returns MAZE_ERROR_SINK. */
typedef int (*maze_sink)(void *context, const void *bytes, size_t length);

/* The largest maze: a world file counts its triangles in a signed 32-bit
 * number, and a row takes 8 bytes a column. */
#define MAZE_MOST_COLUMNS 134217727u

/* What to make. */
typedef struct maze_options {
    uint32_t columns;                /* 1 to MAZE_MOST_COLUMNS; 39 as maze makes */
    uint32_t rows;                   /* 1 or more; 0: rows without end (generator only) */
    uint32_t seed;                   /* the random source's seed */
    const maze_allocator *allocator; /* NULL: malloc and free */
    /* The maze's character. `loops`: the share of the perfect maze's dead
     * ends opened into a neighbouring cell, 0 to 1 (0: a perfect maze; 1
     * leaves none), each opening drawn from a source of the seed's own, so
     * the maze under the loops is the one seed makes without them. With
     * loops, a row is handed over one row late, once no dead end can open
     * into it any more. `bias`, taken when `bias_given` is not 0: the
     * chance that two neighbours of a row are joined, 0 to 1 (near 1,
     * long corridors along x; near 0, along z); else the method's own,
     * about 0.6, which makes maze's mazes. */
    double loops;
    double bias;
    int bias_given;
} maze_options;

/* The options of maze's own mazes: 39 by 40 cells, seed 0, no loops,
 * the method's own bias. */
MAZE_API void maze_options_default(maze_options *options);

/* A cell of a row. Column c (1 to columns) spans x from c to c + 1; its
 * side is the wall at x = c, between it and column c - 1 (column 1's is
 * the near border); below is the wall at the row's lower edge. A
 * texture is 0 to 4, or -1 where there is no wall. */
typedef struct maze_cell {
    int8_t side;  /* the side wall's texture, or -1: open */
    int8_t below; /* the wall below's texture, or -1: open */
} maze_cell;

/* The texture of the marked wall, the exit: the top border's wall above
 * the last column. */
#define MAZE_MARKED_TEXTURE 9

/* One row, as the generator hands it over; valid until its next call. */
typedef struct maze_row {
    uint64_t index;         /* 0 for the first row made, the top one */
    int64_t z;              /* the row's lower edge: rows - 1 - index (negative without end) */
    int last;               /* 1 for the last row, whose cells all have a wall below */
    uint32_t columns;
    const maze_cell *cells; /* cells[c - 1] is column c */
    int8_t far;             /* the far border's wall beside the row, at x = columns + 1 */
    const int8_t *top;      /* the first row: the top border's walls above it, top[c - 1]
                               above column c (MAZE_MARKED_TEXTURE for the exit); else NULL */
} maze_row;

/* A maze made row by row. */
typedef struct maze_generator maze_generator;

/* A generator of the maze `options` describe, into *generator. */
MAZE_API maze_status maze_generator_new(const maze_options *options, maze_generator **generator);

/* The next row into *row. MAZE_ERROR_FINISHED once the last row is out. */
MAZE_API maze_status maze_generator_next_row(maze_generator *generator, maze_row *row);

/* The last row now, closing the maze whatever its rows (a maze without
 * end ends here). MAZE_ERROR_FINISHED when it is closed already. With
 * loops, the row held back comes first: this returns it, and the last
 * row follows from maze_generator_next_row; row->last says which. */
MAZE_API maze_status maze_generator_close(maze_generator *generator, maze_row *row);

/* Frees the generator; NULL is taken. */
MAZE_API void maze_generator_free(maze_generator *generator);

/* The whole maze of `options` (rows 1 or more) in one call: `cells`,
 * columns x rows of them, the top row first; `far`, a texture a row;
 * `top`, a texture a column. Each *_count is the room the caller gives. */
MAZE_API maze_status maze_make(const maze_options *options, maze_cell *cells, size_t cell_count,
                               int8_t *far, size_t far_count, int8_t *top, size_t top_count);

/* The world file of the maze of `options`, byte for byte as
 * `maze-world make` writes it (Data/Custom.txt for maze's own), into
 * `world`, and its text picture, with its total line, into `picture`;
 * either sink may be NULL. */
MAZE_API maze_status maze_write(const maze_options *options, maze_sink world, void *world_context,
                                maze_sink picture, void *picture_context);

/* A way to write a world file behind the maker, on a thread of its own,
 * while the maker goes on: what maze_writer_behind() gives. */
typedef struct maze_writer maze_writer;

/* The library's writer behind: it takes over a world file's writing once
 * 8 MiB are written, for a regular file or a pipe (elsewhere, and on
 * Windows, the file is written plainly), its buffers from the system's
 * heap, not the allocator. A program that never asks for it, linked
 * statically, carries no threads. */
MAZE_API const maze_writer *maze_writer_behind(void);

/* What maze_write_fd does beyond writing; all zero, none of it. */
typedef struct maze_write_hooks {
    /* Set: the call stops at the next cell, MAZE_ERROR_STOPPED; a write
     * that a signal interrupts ends once it is set, else goes on. */
    const maze_stop_flag *stop;
    /* Told the rows made so far after each row but the last, or NULL. */
    void (*rows_made)(void *context, uint64_t rows);
    void *context;
    /* How the world file is written: maze_writer_behind(), or NULL for
     * plainly, in the caller's thread. */
    const maze_writer *writer;
    /* Out: the system's error number of the world file's write that
     * failed (MAZE_ERROR_WRITE), and of the picture's (a picture that
     * cannot be written does not stop the call); 0 when none failed. */
    int world_error, picture_error;
    /* Out: the picture's bytes written, to know whether a message after
     * a failure starts a line of its own. */
    uint64_t picture_written;
} maze_write_hooks;

/* maze_write into open file descriptors: the world file into `world_fd`,
 * its picture into `picture_fd` (-1: none), which is written to its end
 * only once the world file is whole. The descriptors are the caller's,
 * written and left open, the world file's bytes all written when the
 * call returns MAZE_OK. `hooks` may be NULL. */
MAZE_API maze_status maze_write_fd(const maze_options *options, int world_fd, int picture_fd,
                                   maze_write_hooks *hooks);

/* What a read from a file descriptor does beyond reading; all zero,
 * none of it. */
typedef struct maze_read_hooks {
    /* Set: the reading stops, MAZE_ERROR_STOPPED; a read blocked on a
     * pipe that a signal interrupts ends once it is set, else goes on. */
    const maze_stop_flag *stop;
    /* Told the bytes read so far as the reading goes on, or NULL. */
    void (*bytes_read)(void *context, int64_t bytes);
    void *context;
    /* The file's size in bytes when `size_known` is not 0, as a regular
     * file's: a large one is then read by several threads at once. */
    int size_known;
    int64_t size;
    /* Out: the system's error number of the read that failed
     * (MAZE_ERROR_READ), else 0; and for MAZE_ERROR_NOT_A_MAZE, why the
     * file holds no maze to walk, else "". */
    int read_error;
    char no_maze[256];
} maze_read_hooks;

/* What a world file holds, as `maze-world check` finds it. */
typedef struct maze_report {
    int valid;              /* 1 when the file breaks no rule */
    int64_t error_line;     /* the first error's line, 0 for the file as a whole */
    int error_rule;         /* the first error's rule, 0 when valid */
    char error[256];        /* the first error in words, "" when valid */
    int64_t errors;         /* how many errors */
    int64_t triangles;
    int64_t walls;
    int64_t walls_along_x;
    int on_grid;            /* every corner a whole number */
    int perfect;            /* the walls enclose a perfect maze */
    int64_t columns, rows;  /* of the maze, perfect or with loops, whose every cell
                               can be reached; 0 when there is none */
    int64_t loops;          /* its open walls beyond a perfect maze's */
    int64_t textures[10];   /* walls of each texture number, 0 to 9 */
    /* The first marked wall, when the file is valid: the line of its
     * marker, whether it runs along x, its texture, and its corners
     * along its top, from start to end, in tenths of a unit, as the file
     * writes them (x 395 is 39.5). */
    int64_t marked_line;
    int marked_along_x;
    int marked_texture;
    int64_t marked_from_x, marked_from_z, marked_to_x, marked_to_z;
    /* On the grid: walls standing where another one does, of those the
     * ones on the bottom border (which maze writes twice), walls beyond
     * the borders, and of those the far border's wall above the top
     * (which maze writes). */
    int64_t written_twice, bottom_twice;
    int64_t beyond_borders, above_top;
} maze_report;

/* Reads and checks the world file in `bytes`. MAZE_OK whether or not it
 * is valid: report->valid says. */
MAZE_API maze_status maze_check_bytes(const void *bytes, size_t length, maze_report *report);

/* The same, read from the open file descriptor `fd` to its end. */
MAZE_API maze_status maze_check_fd(int fd, maze_report *report);

/* What a check asks beyond the rules of every world file. */
enum {
    /* A maze with a loop breaks a rule, as one with a cell that cannot
     * be reached does: only a perfect maze is valid. */
    MAZE_CHECK_PERFECT = 1
};

/* maze_check_bytes with `flags`: MAZE_CHECK_PERFECT, or 0. */
MAZE_API maze_status maze_check_bytes_with(const void *bytes, size_t length, int flags, maze_report *report);

/* maze_check_fd with `flags` (MAZE_CHECK_PERFECT, or 0) and `hooks`
 * (which may be NULL), as maze_world_read_fd takes them: a stop, the
 * bytes read told, a known size read on several threads. */
MAZE_API maze_status maze_check_fd_with(int fd, int flags, maze_read_hooks *hooks, maze_report *report);

/* A world file read, whose walls enclose a maze whose every cell can be
 * reached, perfect or with loops: its shortest way between any two
 * cells, its figures (stats), and its models. */
typedef struct maze_world maze_world;

/* A cell, C,R as on the map: column C and row R are the x and z of its
 * lowest corner. */
typedef struct maze_place {
    int64_t column, row;
} maze_place;

/* Reads the world file in `bytes` into *world, and what check finds into
 * `report` (which may be NULL): MAZE_ERROR_INVALID for a file that breaks
 * a rule (a cell that cannot be reached among them), MAZE_ERROR_NOT_A_MAZE
 * for one with no maze to walk (walls off the grid, the marked wall not
 * on the border). */
MAZE_API maze_status maze_world_read(const void *bytes, size_t length, maze_world **world,
                                     maze_report *report);

/* The same, read from the open file descriptor `fd` to its end (a file,
 * a pipe), its bytes never all in memory at once: the world keeps the
 * maze's walls alone. MAZE_ERROR_READ when `fd` cannot be read. `hooks`
 * may be NULL. */
MAZE_API maze_status maze_world_read_fd(int fd, maze_read_hooks *hooks, maze_world **world,
                                        maze_report *report);

/* What a world read keeps beyond a maze to walk. */
enum {
    /* A valid file whose walls all lie on the unit grid, a maze or not:
     * its glb can be written, as its OBJ set can. */
    MAZE_READ_GRID = 1,
    /* Any valid file, its walls off the grid kept too: its OBJ set can
     * be written, and its glb when its walls are on the grid. */
    MAZE_READ_WALLS = 2
};

/* maze_world_read and maze_world_read_fd with `flags`: 0 for a maze to
 * walk, as they read; MAZE_READ_GRID or MAZE_READ_WALLS for a world
 * kept though its walls enclose no maze, whose calls that walk one
 * (maze_world_size, _solve, _way, _stats, _write_picture, _write_stl)
 * then return MAZE_ERROR_NOT_A_MAZE. MAZE_ERROR_NOT_A_MAZE, the reason
 * in hooks->no_maze, when the file has not what `flags` asks (walls off
 * the grid for MAZE_READ_GRID; walls on it that lie too far apart for
 * their space to be held, for either). */
MAZE_API maze_status maze_world_read_with(const void *bytes, size_t length, int flags, maze_world **world,
                                          maze_report *report);
MAZE_API maze_status maze_world_read_fd_with(int fd, int flags, maze_read_hooks *hooks, maze_world **world,
                                             maze_report *report);

/* Frees what maze_world_read made; NULL is taken. */
MAZE_API void maze_world_free(maze_world *world);

/* The maze's size and the exit's cell, inside the marked wall. */
MAZE_API maze_status maze_world_size(const maze_world *world, int64_t *columns, int64_t *rows,
                                     maze_place *exit);

/* The shortest way from `from` to `to` (of two as short, the one that at
 * each cell steps first n, then s, w, e), both counted, into `way` (room for
 * `room` cells; NULL with room 0 asks its length alone), its length
 * into *length. MAZE_ERROR_CELL for a cell outside the maze;
 * MAZE_ERROR_SIZE, with *length set, when the room is too small. */
MAZE_API maze_status maze_world_solve(const maze_world *world, maze_place from, maze_place to,
                                      maze_place *way, size_t room, size_t *length);

/* A way through a read world, handed over a cell at a time: it keeps
 * one walk of the maze (a byte a cell), never a list of its cells. The
 * world must outlive it. */
typedef struct maze_way maze_way;

/* The shortest way to `to` from `*from`, or with `from` NULL from the
 * cell farthest from `to` (of cells as far, the first in the picture's
 * reading order: the highest row, then the highest column), as `solve`
 * finds it, into *way. MAZE_ERROR_CELL for a cell outside the maze. */
MAZE_API maze_status maze_world_way(const maze_world *world, const maze_place *from, maze_place to,
                                    maze_way **way);

/* The way's next cell into *cell, its first cell first;
 * MAZE_ERROR_FINISHED once its last, `to`, was handed over. */
MAZE_API maze_status maze_way_next(maze_way *way, maze_place *cell);

/* The way's ends and its length in cells, both ends counted; any may be
 * NULL. */
MAZE_API maze_status maze_way_ends(const maze_way *way, maze_place *from, maze_place *to, uint64_t *length);

/* Frees the way; NULL is taken. */
MAZE_API void maze_way_free(maze_way *way);

/* The maze's text picture, as `maze-world solve --picture` prints it,
 * into `sink` line by line, each line and then its "\n": with `way`
 * (which may be NULL) marked, * for a cell of it open below, # for one
 * with a wall below. */
MAZE_API maze_status maze_world_write_picture(const maze_world *world, maze_way *way, maze_sink sink,
                                              void *context);

/* The figures `maze-world stats` gives. */
typedef struct maze_stats {
    int64_t cells;
    int64_t dead_ends, corridors, junctions, crossroads; /* cells of 1, 2, 3, 4 openings */
    int64_t longest_path;        /* the longest shortest way, in cells, both ends counted */
    maze_place longest_from, longest_to;
    int64_t solution_length;     /* the way out from the cell farthest from the exit */
    int64_t loops;               /* open walls beyond a perfect maze's */
    int64_t straight_x, straight_z; /* corridors straight along x, along z */
    maze_place solution_from;    /* the way out's start */
    int longest_exact;           /* 0: longest_path is at least that (a large maze with loops) */
} maze_stats;

MAZE_API maze_status maze_world_stats(const maze_world *world, maze_stats *stats);

/* The maze as glTF 2.0, binary, with the program's own images and the
 * page's floor under the walls, as `maze-world export -o OUT.glb` writes
 * it. */
MAZE_API maze_status maze_world_write_glb(const maze_world *world, maze_sink sink, void *context);

/* An image of the caller's, for the walls of one texture number:
 * `width` by `height` pixels, each 1 to MAZE_LARGEST_IMAGE; `channels`
 * 3 (RGB) or 4 (RGBA), of 8 bits; `pixels` its rows from the top, each
 * width x channels bytes, one after another. */
typedef struct maze_image {
    uint32_t width, height, channels;
    const uint8_t *pixels;
} maze_image;

/* The largest side an image may have, in pixels. */
#define MAZE_LARGEST_IMAGE 4096u

/* The images a model takes, one a texture number, in this order: 0 to 4,
 * then MAZE_MARKED_TEXTURE's. */
#define MAZE_IMAGE_COUNT 6

/* The glb with the caller's images, images[0] to images[5] (NULL: the
 * program's own), encoded as PNG as `maze-world export -o OUT.glb
 * --textures DIR` encodes DIR's 0.png to 4.png and 9.png when they hold
 * those pixels: the same bytes. MAZE_ERROR_ARGUMENT for an image that
 * is none of those above. */
MAZE_API maze_status maze_world_write_glb_images(const maze_world *world, const maze_image *images,
                                                 maze_sink sink, void *context);

#define MAZE_LONGEST_STEM 251

/* A sink of named files: called with each file's name and bytes, a
 * file's bytes in one or more calls in a row; nonzero refuses them, and
 * the call that writes them then stops and returns MAZE_ERROR_SINK. */
typedef int (*maze_file_sink)(void *context, const char *name, const void *bytes, size_t length);

/* The maze as a Wavefront OBJ model with its materials and images, the
 * program's own, the set `maze-world export -o STEM.obj` writes, into
 * `sink` a file at a time, in this order: STEM-0.png to STEM-4.png,
 * STEM-9.png, STEM-floor.png, STEM.mtl, STEM.obj. `stem` names them as
 * they lie beside each other: a name of at most MAZE_LONGEST_STEM bytes
 * (as long as a file's name with ".obj" after it can be; "" names the
 * files -0.png to .obj, as `export -o .obj` does), without a
 * folder's slash, a space or a control character, which the model's
 * "mtllib" line and the materials' image lines could not hold
 * (MAZE_ERROR_ARGUMENT). The model has the page's floor under the walls,
 * as the program's has unless told --no-floor. */
MAZE_API maze_status maze_world_write_obj(const maze_world *world, const char *stem, maze_file_sink sink,
                                          void *context);

/* The OBJ set with the caller's images, as maze_world_write_glb_images
 * takes them (NULL: the program's own), STEM-0.png to STEM-9.png their
 * PNG files, as `maze-world export -o STEM.obj --textures DIR` writes. */
MAZE_API maze_status maze_world_write_obj_images(const maze_world *world, const char *stem,
                                                 const maze_image *images, maze_file_sink sink,
                                                 void *context);

/* How a map is drawn; all zero, the plain map. */
typedef struct maze_map_options {
    /* Not 0: the walls coloured by texture number, with a legend, as
     * `map --textures` draws them. */
    int textures;
    /* A way through the world to draw (maze_world_way), or NULL. */
    const maze_way *way;
} maze_map_options;

/* The walls seen from above as SVG, as `maze-world map` draws them (the
 * way from the cell farthest from the exit to it is `map --solution`'s),
 * into `sink`; `options` may be NULL. A world read with MAZE_READ_WALLS
 * whose walls are not all on the grid is drawn as it stands. */
MAZE_API maze_status maze_world_write_map(const maze_world *world, const maze_map_options *options,
                                          maze_sink sink, void *context);

/* A PNG file of the caller's, taken as it is: its bytes, which must
 * start as a PNG file does, its image 1 to MAZE_LARGEST_IMAGE pixels a
 * side. */
typedef struct maze_png {
    const void *bytes;
    size_t length;
} maze_png;

/* How a glb or an OBJ set is made; all zero, as maze_world_write_glb
 * and maze_world_write_obj make them. */
typedef struct maze_model_options {
    /* The walls' images, one a texture number as maze_world_write_glb_images
     * takes them; or `png_files`, PNG files taken as they are, in the same
     * order; NULL both, the program's own. Not both. */
    const maze_image *images;
    const maze_png *png_files;
    /* Not 0: no floor under the walls, as `export --no-floor`. */
    int no_floor;
    /* Out: the glb's bytes, told too when they are more than a glb can
     * count (MAZE_ERROR_SIZE, nothing written). */
    uint64_t size;
} maze_model_options;

/* The glb, and the OBJ set, made as `options` asks (NULL: as the calls
 * above make them). MAZE_ERROR_NOT_A_MAZE for a glb of walls not all on
 * the unit grid; MAZE_ERROR_ARGUMENT for an image or a PNG file that
 * cannot be taken, or both kinds given. */
MAZE_API maze_status maze_world_write_glb_with(const maze_world *world, maze_model_options *options,
                                               maze_sink sink, void *context);
MAZE_API maze_status maze_world_write_obj_with(const maze_world *world, const char *stem,
                                               const maze_model_options *options, maze_file_sink sink,
                                               void *context);

/* A solid to print, in millimetres. */
typedef struct maze_solid {
    double cell_mm;     /* a cell's width, 0.5 to 1000 */
    double wall_share;  /* a wall's thickness as a share of a cell, 0.05 to 0.5 */
    double base_share;  /* the plate's thickness as a share of a cell, above 0 to 1 (0.2) */
    double height_mm;   /* the walls' height above the plate, to 10000; 0: a cell */
    /* Out: the solid's size along x, y and z (z up), the exit's mark
     * with it, and its facets, told too when they are more than an STL
     * file can count (MAZE_ERROR_SIZE, nothing written). */
    double size_x, size_y, size_z;
    uint64_t facets;
} maze_solid;

/* The maze as a solid to print, binary STL, as `solid` gives it. */
MAZE_API maze_status maze_world_write_stl_with(const maze_world *world, maze_solid *solid, maze_sink sink,
                                               void *context);

/* The maze as a solid to print, binary STL in millimetres: cells
 * `cell_mm` wide (0.5 to 1000), walls `wall_share` of a cell thick (0.05
 * to 0.5), the plate a fifth of a cell thick and the walls a cell high,
 * as `maze-world export -o OUT.stl --cell MM --wall SHARE`. */
MAZE_API maze_status maze_world_write_stl(const maze_world *world, double cell_mm, double wall_share,
                                          maze_sink sink, void *context);

#ifdef __cplusplus
}
#endif

#endif
