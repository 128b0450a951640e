// maze-world export FILE -o OUT: the walls as a 3-D model, the format
// chosen by the name's ending: a Wavefront OBJ with its materials, glTF
// binary, or a solid to print as STL. The library reads the file and
// makes the model; this command sizes the solid, names the files and
// puts them in place together.
#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "commands/command.h"
#include "commands/common.h"
#include "io/file_replacement.h"
#include "io/stop_signals.h"
#include "maze/maze.h"
#include "world/models/export_gltf.h"
#include "world/models/export_stl.h"

namespace {

enum { OUTPUT, CELL, WALL, FIT, TEXTURES, NO_FLOOR };
const option_decl OPTIONS[] = {
    {"-o", true, "-o needs a file name"},
    {"--cell", true, "--cell needs a width in millimetres"},
    {"--wall", true, "--wall needs a share of a cell, from 0.05 to 0.5"},
    {"--fit", true, "--fit needs the plate's longest side in millimetres"},
    {"--textures", true, "--textures needs a folder of images, 0.png to 4.png and 9.png"},
    {"--no-floor", false, nullptr},
};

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

// A name without its folders.
std::string base_name(const std::string &path)
{
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What an OBJ model's materials and images are named after: OUT without
// its .obj, in the folder of the file it names. Where OUT is a link, the
// set lands beside the model, in the folder of the file the link leads
// to, named after that file when it ends in .obj, else after OUT.
std::string set_stem_of(const char *obj_path)
{
    std::string stem(obj_path, std::strlen(obj_path) - 4);
    std::unique_ptr<char[]> followed(new char[REPLACEMENT_PATH_ROOM]);
    if (replacement_followed(followed.get(), obj_path) != 0 || std::strcmp(followed.get(), obj_path) == 0)
        return stem;
    std::string model = followed.get();
    if (ends_with(model.c_str(), ".obj"))
        return model.substr(0, model.size() - 4);
    return model.substr(0, model.size() - base_name(model).size()) + base_name(stem);
}

// The material file beside an OBJ model: STEM.mtl.
std::string mtl_path_of(const std::string &stem)
{
    return stem + ".mtl";
}

// An image beside an OBJ model: STEM-T.png, T the texture number, or
// STEM-floor.png.
std::string image_path_of(const std::string &stem, int texture)
{
    return stem + "-" + std::to_string(texture) + ".png";
}
std::string floor_path_of(const std::string &stem)
{
    return stem + "-floor.png";
}

// The whole number at or above v (v >= 0).
double rounded_up(double v)
{
    auto whole = static_cast<double>(static_cast<long long>(v));
    return whole < v ? whole + 1 : whole;
}

// A decimal number within [lo, hi] into `value`; false when it is none.
bool number_in(const char *text, double lo, double hi, double &value)
{
    return parse_decimal(text, value) && value >= lo && value <= hi;
}

// The files of an OBJ set as the library names them, each into the
// buffer of the output it goes to.
struct set_files {
    std::string names[MAX_OUTPUTS];
    output_buffer *buffers[MAX_OUTPUTS];
};
int into_set_file(void *files, const char *name, const void *bytes, std::size_t length)
{
    auto &set = *static_cast<set_files *>(files);
    for (int i = 0; i < MAX_OUTPUTS; ++i)
        if (set.names[i] == name)
            return into_buffer(set.buffers[i], bytes, length);
    return 1;  // a file the set does not have
}

// How the library makes a glb or an OBJ set: with the program's or the
// user's images as the PNG files in `textures` (pointed to from `files`,
// which must outlive the options), and the floor or none.
maze_model_options model_options(const texture_set &textures, maze_png files[TEXTURE_COUNT], bool with_floor)
{
    for (int i = 0; i < TEXTURE_COUNT; ++i)
        files[i] = maze_png{textures.png[i].data(), textures.png[i].size()};
    maze_model_options options{};
    options.png_files = files;
    options.no_floor = with_floor ? 0 : 1;
    return options;
}

int run_export(const command &self, const command_args &args, run_state &run)
{
    name_input(run, args.operands[0]);
    if (!args.given[OUTPUT])
        return usage_error(&self, "export needs -o and a file name");
    const char *output = args.values[OUTPUT];
    bool obj = ends_with(output, ".obj"), glb = ends_with(output, ".glb"),
         stl = ends_with(output, ".stl");
    if (!obj && !glb && !stl)
        return usage_error(&self, "the model's name must end in .obj, .glb or .stl: ", output);
    const char *cell = args.values[CELL], *wall = args.values[WALL], *fit = args.values[FIT];
    solid_options solid{0, 0.2, 0.2, 0};
    double fit_mm = DEFAULT_FIT;
    if ((cell != nullptr || wall != nullptr || fit != nullptr) && !stl)
        return usage_error(&self, "--cell, --fit and --wall are for a solid, .stl");
    if (args.given[TEXTURES] && stl)
        return usage_error(&self, "--textures is for a model with images, .obj or .glb");
    if (args.given[NO_FLOOR] && stl)
        return usage_error(&self, "--no-floor is for a model with a floor, .obj or .glb: a solid's plate is its floor");
    const bool with_floor = !args.given[NO_FLOOR];
    if (cell != nullptr && fit != nullptr)
        return usage_error(&self, "--cell and --fit both size the solid: give one");
    if (cell != nullptr && !number_in(cell, 0.5, 1000, solid.cell))
        return usage_error(&self,
                           "--cell takes a cell's width in millimetres, a decimal number from 0.5 "
                           "to 1000, not ",
                           cell);
    if (fit != nullptr && !number_in(fit, 10, 10000, fit_mm))
        return usage_error(&self,
                           "--fit takes the plate's longest side in millimetres, a decimal number "
                           "from 10 to 10000, not ",
                           fit);
    if (wall != nullptr && !number_in(wall, 0.05, 0.5, solid.wall))
        return usage_error(&self,
                           "--wall takes a wall's thickness as a share of a cell, a decimal number "
                           "from 0.05 to 0.5, not ",
                           wall);
    if (cell != nullptr && solid.cell * solid.wall < THINNEST_WALL) {
        (void)std::fprintf(stderr,
                           "%s: --cell %s and --wall %g make walls %.2f mm thick, thinner than the "
                           "%.1f mm a common nozzle prints: at --wall %g, --cell must be at least "
                           "%.2f\n",
                           PROGRAM, cell, solid.wall, solid.cell * solid.wall, THINNEST_WALL,
                           solid.wall, THINNEST_WALL / solid.wall);
        return 2;
    }
    texture_set textures;
    world_held world(nullptr, maze_world_free);
    if (obj) {
        // The images in place first, then the materials that name them,
        // then the model that names those.
        std::string stem = set_stem_of(output);
        // The floor's image is in every set, as its material is: the
        // materials are the same for every model.
        std::string mtl = mtl_path_of(stem), images[TEXTURE_COUNT + 1], image_names[TEXTURE_COUNT + 1];
        const char *outputs[MAX_OUTPUTS];
        for (int i = 0; i <= TEXTURE_COUNT; ++i) {
            images[i] = i < TEXTURE_COUNT ? image_path_of(stem, TEXTURE_NUMBERS[i]) : floor_path_of(stem);
            image_names[i] = base_name(images[i]);
            outputs[i] = images[i].c_str();
        }
        outputs[TEXTURE_COUNT + 1] = mtl.c_str();
        outputs[TEXTURE_COUNT + 2] = output;
        if (int status = refuse_same(run, outputs, MAX_OUTPUTS, false); status >= 0)
            return status;
        for (int i = 0; i + 1 < MAX_OUTPUTS; ++i)
            if (same_regular_file(output, outputs[i])) {
                (void)std::fprintf(stderr,
                                   "%s: %s is %s, the model: refusing to write %s over it\n",
                                   PROGRAM, quoted(outputs[i]).c_str(), quoted(output).c_str(),
                                   i <= TEXTURE_COUNT ? "an image" : "the materials");
                return 2;
            }
        // The model names its materials file as it lies beside it, on its
        // "mtllib" line, and the materials their images, where a space
        // would name two files and a line end would start a line of its
        // own: such a name is refused.
        std::string mtl_name = base_name(mtl);
        auto unsafe = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; };
        if (std::any_of(mtl_name.begin(), mtl_name.end(), unsafe))
            return usage_error(&self,
                               "an OBJ model names its materials file on a line of its own, "
                               "which cannot hold a space or a control character: give a "
                               "name without them, not ",
                               output);
        if (int status = textures_or_status(run, args.values[TEXTURES], textures); status >= 0)
            return status;
        catch_stop_signals();
        return write_outputs(run, outputs, MAX_OUTPUTS, read_through_library(run, world, MAZE_READ_WALLS), [&] {
            set_files files;
            const std::string set_name = base_name(stem);
            for (int i = 0; i <= TEXTURE_COUNT; ++i) {
                files.names[i] = image_names[i];
                files.buffers[i] = &run.images[i];
            }
            files.names[TEXTURE_COUNT + 1] = mtl_name;
            files.buffers[TEXTURE_COUNT + 1] = &run.out;
            files.names[TEXTURE_COUNT + 2] = set_name + ".obj";
            files.buffers[TEXTURE_COUNT + 2] = &run.side;
            maze_png png_files[TEXTURE_COUNT];
            maze_model_options model = model_options(textures, png_files, with_floor);
            return library_status(run, maze_world_write_obj_with(world.get(), set_name.c_str(), &model,
                                                               into_set_file, &files),
                                output);
        });
    }
    if (glb) {
        if (int status = textures_or_status(run, args.values[TEXTURES], textures); status >= 0)
            return status;
    }
    const char *outputs[] = {output};
    if (int status = refuse_same(run, outputs, 1, false); status >= 0)
        return status;
    catch_stop_signals();
    // A model its format cannot hold is refused before any of it is written.
    auto too_large = [&](std::uint64_t size, std::uint64_t most, const char *what) {
        (void)std::fprintf(stderr,
                           "%s: %s: the model would have %llu %s, more than the %llu that a %s "
                           "file can hold: export to .obj, which has no such limit\n",
                           PROGRAM, output, static_cast<unsigned long long>(size), what,
                           static_cast<unsigned long long>(most), glb ? ".glb" : "binary .stl");
        return 2;
    };
    if (glb)
        return write_outputs(run, outputs, 1, read_through_library(run, world, MAZE_READ_GRID), [&] {
            maze_png png_files[TEXTURE_COUNT];
            maze_model_options model = model_options(textures, png_files, with_floor);
            maze_status made = maze_world_write_glb_with(world.get(), &model, into_buffer, &run.out);
            return made == MAZE_ERROR_SIZE ? too_large(model.size, GLB_MOST_BYTES, "bytes")
                                           : library_status(run, made, output);
        });
    char said[400] = "";  // the solid's size, said once it is in place
    struct {
        std::int64_t columns, rows;
    } maze{0, 0};
    int status = write_outputs(run, outputs, 1, read_through_library(run, world, 0), [&] {
        if (maze_world_size(world.get(), &maze.columns, &maze.rows, nullptr) != MAZE_OK)
            return fail(run, output, EINVAL);
        // The cell from the plate's longest side. By default the walls are
        // two nozzle lines at least: a wall takes a larger share of a
        // smaller cell, up to half of it, so that the plate still fits
        // the bed; a maze too large for that is refused, saying the --fit
        // that prints it. With the share given, the cell grows instead.
        if (cell == nullptr) {
            double cells = plate_cells(maze.columns, maze.rows, solid.wall);
            solid.cell = fit_mm / cells;
            if (wall == nullptr && solid.cell * solid.wall < DEFAULT_THINNEST_WALL) {
                auto longest = static_cast<double>(std::max(maze.columns, maze.rows));
                solid.cell = (fit_mm - DEFAULT_THINNEST_WALL) / longest;
                solid.wall = DEFAULT_THINNEST_WALL / solid.cell;
                if (solid.wall > DEFAULT_WIDEST_WALL + 1e-9 && fit == nullptr) {
                    double needed = DEFAULT_THINNEST_WALL / DEFAULT_WIDEST_WALL * (longest + DEFAULT_WIDEST_WALL);
                    (void)std::fprintf(stderr,
                                       "%s: a maze of %lld by %lld cells does not fit a common "
                                       "printer's bed of 200 x 200 mm with walls of two nozzle "
                                       "lines (%.1f mm): --fit %.0f prints it on a larger bed, or "
                                       "--cell sets a cell's width\n",
                                       PROGRAM, static_cast<long long>(maze.columns),
                                       static_cast<long long>(maze.rows), DEFAULT_THINNEST_WALL,
                                       rounded_up(needed));
                    return 2;
                }
                if (solid.wall > DEFAULT_WIDEST_WALL) {
                    // The plate given is too small for such walls: the
                    // widest share, and the check of the nozzle below.
                    solid.wall = DEFAULT_WIDEST_WALL;
                    cells = plate_cells(maze.columns, maze.rows, solid.wall);
                    solid.cell = fit_mm / cells;
                }
            }
            if (fit == nullptr && wall != nullptr)
                solid.cell = std::max(solid.cell, DEFAULT_THINNEST_WALL / solid.wall);
            if (solid.cell * solid.wall < THINNEST_WALL) {
                (void)std::fprintf(stderr,
                                   "%s: --fit %s makes walls %.2f mm thick for a maze of %lld by "
                                   "%lld cells, thinner than the %.1f mm a common nozzle prints: "
                                   "at --wall %g, --fit must be at least %.0f\n",
                                   PROGRAM, fit, solid.cell * solid.wall,
                                   static_cast<long long>(maze.columns),
                                   static_cast<long long>(maze.rows), THINNEST_WALL, solid.wall,
                                   rounded_up(THINNEST_WALL / solid.wall * cells));
                return 2;
            }
            // Sized by the plate, the solid stays flat: a small maze's wide
            // cells get a plate and walls no taller than a print needs.
            solid.base = std::min(solid.base, DEFAULT_THICKEST_BASE / solid.cell);
            solid.height = std::min(solid.cell, DEFAULT_TALLEST - solid.base * solid.cell);
        }
        maze_solid made{solid.cell, solid.wall, solid.base, solid.height, 0, 0, 0, 0};
        maze_status written = maze_world_write_stl_with(world.get(), &made, into_buffer, &run.out);
        if (written == MAZE_ERROR_SIZE)
            return too_large(made.facets, STL_MOST_FACETS, "facets");
        if (int failed = library_status(run, written, output); failed >= 0)
            return failed;
        solid_size size{made.size_x, made.size_y, made.size_z};
        char advice[160] = "";
        if (size.x > 200 || size.y > 200) {
            // Larger than a common bed: say so, and how it would fit.
            double fitted = DEFAULT_FIT / plate_cells(maze.columns, maze.rows, solid.wall) * solid.wall;
            (void)std::snprintf(advice, sizeof advice,
                                fitted >= THINNEST_WALL
                                    ? ", larger than a common printer's bed of 200 x 200 mm "
                                      "(--fit 180 makes it fit, with walls %.2f mm thick)"
                                    : ", larger than a common printer's bed of 200 x 200 mm",
                                fitted);
        }
        (void)std::snprintf(said, sizeof said, "%s: %s: %.1f x %.1f x %.1f mm, walls %.2f mm thick%s\n",
                            PROGRAM, output, size.x, size.y, size.z, solid.cell * solid.wall, advice);
        return -1;
    });
    if (status == 0)
        (void)std::fputs(said, stderr);
    return status;
}

}  // namespace

extern const command EXPORT_COMMAND = {
    "export",
    "maze-world export FILE -o OUT.obj|OUT.glb|OUT.stl [--textures DIR] [--no-floor] "
    "[--fit MM | --cell MM] [--wall SHARE]",
    "  Writes the walls as a 3-D model, the format chosen by the name's ending:\n"
    "  .obj a Wavefront OBJ model with its materials in OUT.mtl and their images\n"
    "  in OUT-0.png to OUT-4.png, OUT-9.png and OUT-floor.png; .glb glTF 2.0,\n"
    "  binary, each wall once, its images inside. The images are the program's\n"
    "  own, one look a texture number, or with --textures your own from DIR:\n"
    "  0.png to 4.png, and 9.png for the marked wall. Both models have the\n"
    "  page's tiled floor under the walls, an object of its own; --no-floor\n"
    "  leaves it out. .stl a solid to 3-D print, in millimetres, z up:\n"
    "  the maze on a base plate whose longest side is --fit mm (180, which a\n"
    "  200 x 200 mm bed takes; larger for mazes whose walls would be thinner\n"
    "  than 0.8 mm), or a cell --cell mm wide; the walls --wall of a cell thick\n"
    "  (0.2, from 0.05 to 0.5; at least 0.4 mm) and a cell high; the exit a gap\n"
    "  in the border with a tab of plate 5 mm long before it.\n",
    NOTE_INPUT | NOTE_OUTPUT | NOTE_MODEL | NOTE_NUMBERS,
    OPTIONS, std::size(OPTIONS), 1, 1, "a world file is missing after export", false, run_export,
};
