// maze-world export FILE -o OUT: the walls as a 3-D model, the format
// chosen by the name's ending: a Wavefront OBJ with its materials, glTF
// binary, or a solid to print as STL.
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "commands/command.h"
#include "commands/common.h"
#include "io/stop_signals.h"
#include "world/export_gltf.h"
#include "world/export_obj.h"
#include "world/export_stl.h"

namespace {

enum { OUTPUT, CELL, WALL };
const option_spec OPTIONS[] = {
    {"-o", true, "-o needs a file name"},
    {"--cell", true, "--cell needs a width in millimetres"},
    {"--wall", true, "--wall needs a share of a cell, from 0.05 to 0.5"},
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

// A number of `text`, within [lo, hi]; false when it is none.
bool parse_share(const char *text, double lo, double hi, double &value)
{
    char *end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= lo && value <= hi;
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
    // the materials first, so that the model never names materials that
    // are not there.
    if (error == 0 && status < 0) {
        output_file *const pair[] = {&mtl, &obj};
        int which = 0;
        error = output_place_all(pair, 2, &stop_signal, which);
        failed = which == 0 ? mtl_path.c_str() : obj_path;
    }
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

int run_export(const command &self, const command_args &args)
{
    const char *path = args.operands[0];
    if (!args.given[OUTPUT])
        return usage_error(&self, "export needs -o and a file name");
    const char *output = args.values[OUTPUT];
    bool obj = ends_with(output, ".obj"), glb = ends_with(output, ".glb"),
         stl = ends_with(output, ".stl");
    if (!obj && !glb && !stl)
        return usage_error(&self, "the model's name must end in .obj, .glb or .stl: ", output);
    const char *cell = args.values[CELL], *wall = args.values[WALL];
    solid_options solid{10, 0.2, 0.2};
    if ((cell != nullptr || wall != nullptr) && !stl)
        return usage_error(&self, "--cell and --wall are for a solid, .stl");
    if (cell != nullptr && !parse_share(cell, 0.001, 1e6, solid.cell))
        return usage_error(&self, "--cell takes a width in millimetres, more than 0: ", cell);
    if (wall != nullptr && !parse_share(wall, 0.05, 0.5, solid.wall))
        return usage_error(&self, "--wall takes a share of a cell from 0.05 to 0.5: ", wall);
    int status = refuse_same(&self, path, output);
    if (obj) {
        std::string mtl = mtl_path_of(output);
        if (status < 0)
            status = refuse_same(&self, path, mtl.c_str());
        if (status < 0 && same_file(output, mtl.c_str())) {
            std::string problem = std::string(output) + " and " + mtl + " are one file";
            status = usage_error(&self, problem.c_str());
        }
        if (status >= 0)
            return status;
        catch_stop_signals();
        return export_obj(path, output);
    }
    if (status >= 0)
        return status;
    catch_stop_signals();
    if (glb)
        return write_one(path, output, NEED_GRID, [&] {
            write_glb(summary, out);
            return true;
        });
    return write_one(path, output, NEED_MAZE, [&] {
        write_stl(maze, solid, out);
        return true;
    });
}

}  // namespace

extern const command EXPORT_COMMAND = {
    "export",
    "maze-world export FILE -o OUT.obj|OUT.glb|OUT.stl [--cell MM] [--wall SHARE]",
    "  Writes the walls as a 3-D model, the format chosen by the name's ending:\n"
    "  .obj a Wavefront OBJ model with its materials in OUT.mtl; .glb glTF 2.0,\n"
    "  binary, each wall once; .stl a solid to 3-D print, in millimetres: the\n"
    "  maze on a base plate, a cell --cell mm wide (10), the walls --wall of a\n"
    "  cell thick (0.2, from 0.05 to 0.5) and a cell high.\n",
    OPTIONS, std::size(OPTIONS), 1, 1, "a world file is missing after export", false, run_export,
};
