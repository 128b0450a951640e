// The page's maze maker: the row maker and its loops (src/maze), compiled
// to WebAssembly for the browser view, so that a page makes new mazes with
// the program's own generator, wall for wall and texture for texture what
// `maze-world make` writes for the same size, seed and shape. It lays the
// maze out as the page reads a world file's walls: a byte per grid point,
// the wall along x from the point in the low four bits and the wall along
// z in the high four, each its texture plus one (0: none).
//
// Built freestanding, with no C library: memory is the module's own,
// grown as a maze needs it, and the few routines the compiler may call
// are here.

#include "maze/loops.h"

extern "C" {

// Where the module's data ends and its free memory begins: the linker's
// own name for it, which is why it is reserved.
extern unsigned char __heap_base;  // NOLINT(bugprone-reserved-identifier)

void *memset(void *to, int value, unsigned long length)
{
    auto *p = static_cast<unsigned char *>(to);
    while (length-- != 0)
        *p++ = static_cast<unsigned char>(value);
    return to;
}

void *memcpy(void *to, const void *from, unsigned long length)
{
    auto *p = static_cast<unsigned char *>(to);
    const auto *q = static_cast<const unsigned char *>(from);
    while (length-- != 0)
        *p++ = *q++;
    return to;
}

}  // extern "C"

namespace {

constexpr unsigned long PAGE = 65536;

// `size` bytes at the heap's start, the memory grown to hold them; null
// when it cannot grow.
unsigned char *room(unsigned long size)
{
    unsigned long end = reinterpret_cast<unsigned long>(&__heap_base) + size;
    unsigned long have = __builtin_wasm_memory_size(0) * PAGE;
    if (end > have && __builtin_wasm_memory_grow(0, (end - have + PAGE - 1) / PAGE) < 0)
        return nullptr;
    return &__heap_base;
}

// The largest maze the page makes: 2000 by 2000 cells, a grid of 4 MB.
constexpr std::uint32_t MOST_SIDE = 2000;

}  // namespace

extern "C" {

// The grid of the maze of `columns` by `rows` from `seed`, with `loops`
// (0 to 1) and `bias` (0 to 1, or negative for the method's own), as
// (columns + 1) x (rows + 1) points from x = 1, z = 0, a row of points
// at a time; null for a size out of range.
__attribute__((export_name("make_maze"))) unsigned char *make_maze(std::uint32_t columns,
                                                                   std::uint32_t rows,
                                                                   std::uint32_t seed, double loops,
                                                                   double bias)
{
    if (columns < 1 || rows < 1 || columns > MOST_SIDE || rows > MOST_SIDE)
        return nullptr;
    const unsigned long width = columns + 1ul, height = rows + 1ul;
    const unsigned long sets = 2 * width * sizeof(std::int32_t);
    const unsigned long cells = 2ul * columns * sizeof(row_cell);
    unsigned char *base = room(sets + cells + 2 * columns + width * height);
    if (base == nullptr)
        return nullptr;
    looped_rows l{};
    l.rows.next = reinterpret_cast<std::int32_t *>(base);
    l.rows.prev = l.rows.next + columns + 1;
    l.rows.cells = reinterpret_cast<row_cell *>(l.rows.prev + columns + 1);
    l.spare = l.rows.cells + columns;
    l.rows.top = reinterpret_cast<std::int8_t *>(l.spare + columns);
    l.rows.bottom = l.rows.top + columns;
    unsigned char *points = reinterpret_cast<unsigned char *>(l.rows.bottom + columns);
    memset(points, 0, width * height);
    auto point = [&](std::uint32_t x, std::uint32_t z) -> unsigned char & {
        return points[z * width + (x - 1)];
    };
    auto along_x = [&](std::uint32_t x, std::uint32_t z, int texture) {
        point(x, z) = static_cast<unsigned char>((point(x, z) & 0xF0) | (texture + 1));
    };
    auto along_z = [&](std::uint32_t x, std::uint32_t z, int texture) {
        point(x, z) = static_cast<unsigned char>((point(x, z) & 0x0F) | (texture + 1) << 4);
    };
    loops_start(l, columns, rows, seed, {loops, bias});
    for (std::uint32_t c = 1; c <= columns; ++c)
        along_x(c, rows, l.rows.top[c - 1]);
    along_z(columns + 1, rows, l.rows.far_above);
    looped_row row{};
    while (loops_next(l, false, row)) {
        auto z = static_cast<std::uint32_t>(rows - 1 - row.index);
        for (std::uint32_t c = 1; c <= columns; ++c) {
            const row_cell &cell = row.cells[c - 1];
            if (cell.side >= 0)
                along_z(c, z, cell.side);
            if (cell.below >= 0)
                along_x(c, z, cell.below);
        }
        along_z(columns + 1, z, row.far);
    }
    return points;
}

}  // extern "C"
