/* A caller's C program: the OBJ set of a world file, through the
 * library's sink of named files, each file written into the current
 * folder under its name; a status said on failure.
 *
 * usage: obj_c WORLD_FILE STEM
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <maze/maze.h>

/* The file being written: opened anew when the name changes. */
struct files {
    FILE *open;
    char name[256];
    int failed;
};

static int to_named_file(void *context, const char *name, const void *bytes, size_t length)
{
    struct files *f = (struct files *)context;
    if (f->open == NULL || strcmp(f->name, name) != 0) {
        if (f->open != NULL && fclose(f->open) != 0)
            f->failed = 1;
        f->open = fopen(name, "wb");
        if (f->open == NULL || strlen(name) >= sizeof f->name) {
            perror(name);
            return 1;
        }
        strcpy(f->name, name);
    }
    return fwrite(bytes, 1, length, f->open) == length ? 0 : 1;
}

int main(int argc, char **argv)
{
    struct files files = {NULL, "", 0};
    maze_world *world = NULL;
    maze_status status;
    char *bytes;
    long size;
    FILE *in;
    if (argc != 3) {
        fprintf(stderr, "usage: obj_c WORLD_FILE STEM\n");
        return 2;
    }
    in = fopen(argv[1], "rb");
    if (in == NULL || fseek(in, 0, SEEK_END) != 0 || (size = ftell(in)) < 0 || fseek(in, 0, SEEK_SET) != 0) {
        perror(argv[1]);
        return 1;
    }
    bytes = (char *)malloc((size_t)size + 1);
    if (bytes == NULL || fread(bytes, 1, (size_t)size, in) != (size_t)size) {
        perror(argv[1]);
        return 1;
    }
    fclose(in);
    status = maze_world_read(bytes, (size_t)size, &world, NULL);
    if (status == MAZE_OK)
        status = maze_world_write_obj(world, argv[2], to_named_file, &files);
    if (files.open != NULL && fclose(files.open) != 0)
        files.failed = 1;
    maze_world_free(world);
    free(bytes);
    if (status != MAZE_OK || files.failed) {
        fprintf(stderr, "obj_c: %s\n", maze_status_message(status));
        return 1;
    }
    return 0;
}
