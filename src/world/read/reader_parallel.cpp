// Reading a large regular file's records on several threads: each thread
// takes the next chunk of the file, reads it with pread into a buffer of
// its own and takes its records by the fast path into a list of walls,
// in one of a few dozen slots that the reader's thread empties in the
// file's order. A thread waits while every slot is full, so memory stays
// a few chunks whatever the file's size. The threads and the reader
// share one lock; whichever of them ends last frees the whole.
#include "world/read/reader_parallel.h"

#ifdef _WIN32

bool parallel_wanted(world_reader &, std::int64_t)
{
    return false;
}

parallel_reading *parallel_start(world_reader &, std::int64_t)
{
    return nullptr;
}

bool parallel_next(parallel_reading *, world_reader &, parallel_chunk &)
{
    return false;
}

void parallel_end(parallel_reading *) {}

#else

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "io/quiet_thread.h"
#include "world/read/reader_parts.h"

namespace {

// A chunk is read with the bytes just before it, to see whether a line
// starts at its first, and enough after it to find the next chunk's
// first record and to read a record that starts at the chunk's end.
constexpr std::size_t LOOK_BACK = 8;
constexpr std::size_t FOLLOW = 4096;
constexpr int MOST_THREADS = 8;

// What a thread made of one chunk.
struct chunk_walls {
    std::vector<placed_wall> walls;
    std::int64_t start;             // the offset of its first record, or -1 when none was found
    std::int64_t end;               // where the last record taken ends
    bool joined;                    // `end` is the next chunk's `start`
    std::int64_t along_x, marked;
    std::int64_t textures[10];
    world_wall first_marked;        // its line counted from the chunk's first record
    bool done;                      // filled, for the reader to take
};

// A thread's own: its reader, for the fast path's state, and its buffer.
struct chunk_reader {
    parallel_reading *reading;
    world_reader *reader;
    char *bytes;
};

}  // namespace

struct parallel_reading {
    pthread_mutex_t lock;
    pthread_cond_t filled;     // the chunk the reader waits for is filled
    pthread_cond_t room;       // a slot is free
    bool reader_waits;         // for `filled`
    int threads_wait;          // for `room`
    int fd;                    // the threads' own descriptor
    std::int64_t first;        // the offset of the first record: the first chunk's start
    std::int64_t size;         // of the file, as it was when opened
    std::size_t chunk;
    std::int64_t chunks;
    std::int64_t next_chunk;   // the next one a thread takes
    std::int64_t let_go;       // chunks the reader is done with: the slots free
    std::vector<chunk_walls> slots;  // chunk j in slot j % slots.size()
    std::vector<chunk_reader> readers;
    bool quit;                 // the reading has ended: the threads stop
    int users;                 // the threads and the reader, while each lives
    // The reader's side alone:
    std::int64_t held;         // the chunk the reader holds, -1 before the first
    std::int64_t at;           // the offset the reader stands at, past the walls it has
    bool last;                 // the chunk held is the last one joined
    bool over;
};

namespace {

// Called with the lock held, which it gives up.
void release(parallel_reading *p)
{
    bool last = --p->users == 0;
    pthread_mutex_unlock(&p->lock);
    if (!last)
        return;
    if (p->fd >= 0)
        close(p->fd);
    pthread_cond_destroy(&p->filled);
    pthread_cond_destroy(&p->room);
    pthread_mutex_destroy(&p->lock);
    for (chunk_reader &r : p->readers) {
        delete r.reader;
        std::free(r.bytes);
    }
    delete p;
}

// The first record that starts at or after `from` in bytes[0, length),
// with room after it for the fast path: at a marker line, or at the empty
// line before one, which starts a wall along x. In a valid file no other
// line starts with "$"; in any other, the chunks' joins show a wrong
// guess. -1 when there is none.
std::int64_t first_record_at(const char *bytes, std::size_t length, std::size_t from)
{
    if (length < FAST_RECORD_ROOM)
        return -1;
    std::size_t limit = length - FAST_RECORD_ROOM;
    for (std::size_t i = from; i < limit;) {
        const void *found = std::memchr(bytes + i, '$', limit - i);
        if (found == nullptr)
            return -1;
        std::size_t d = static_cast<std::size_t>(static_cast<const char *>(found) - bytes);
        if (bytes[d - 1] == '\n')
            return static_cast<std::int64_t>(std::memcmp(bytes + d - 4, "\r\n\r\n", 4) == 0 ? d - 2 : d);
        i = d + 1;
    }
    return -1;
}

// Chunk j's records, by the fast path, from its first record until the
// next chunk's first, or until one it does not take.
void read_chunk(const parallel_reading &p, chunk_reader &own, std::int64_t j, chunk_walls &out)
{
    out.walls.clear();
    out.start = out.end = -1;
    out.joined = false;
    out.along_x = out.marked = 0;
    std::fill(std::begin(out.textures), std::end(out.textures), 0);
    std::int64_t s = p.first + j * static_cast<std::int64_t>(p.chunk);
    std::int64_t s_next = j + 1 == p.chunks ? p.size : s + static_cast<std::int64_t>(p.chunk);
    std::int64_t from = s - static_cast<std::int64_t>(LOOK_BACK);
    long got = pread_fully(p.fd, own.bytes, static_cast<std::size_t>(s_next - from) + FOLLOW, from);
    if (got <= 0)
        return;  // the reader meets the failure or the end itself
    auto length = static_cast<std::size_t>(got);
    own.bytes[length] = '\0';
    std::int64_t start = j == 0 ? std::int64_t{LOOK_BACK} : first_record_at(own.bytes, length, LOOK_BACK);
    if (start < 0 || static_cast<std::size_t>(start) + FAST_RECORD_ROOM > length)
        return;
    std::int64_t end = first_record_at(own.bytes, length, static_cast<std::size_t>(s_next - from));
    world_reader &r = *own.reader;
    r.buffer = own.bytes;
    r.next = static_cast<std::size_t>(start);
    r.end = length;
    r.line = 0;
    std::size_t before = static_cast<std::size_t>(end >= 0 ? end : s_next - from);
    world_wall wall;
    while (r.next < before && out.walls.size() < out.walls.capacity()) {
        std::size_t at = r.next;
        std::int64_t line = r.line;
        if (!fast_record(r, wall))
            break;
        if (!wall.on_grid || wall.grid_x != static_cast<std::int32_t>(wall.grid_x) ||
            wall.grid_z != static_cast<std::int32_t>(wall.grid_z)) {
            r.next = at;  // left to the reader
            r.line = line;
            break;
        }
        out.walls.push_back({static_cast<std::int32_t>(wall.grid_x), static_cast<std::int32_t>(wall.grid_z),
                             static_cast<std::uint8_t>(wall.orientation),
                             static_cast<std::uint8_t>(wall.texture)});
        out.along_x += wall.orientation;
        ++out.textures[wall.texture];
        if (wall.marker == 1 && out.marked++ == 0)
            out.first_marked = wall;
    }
    out.start = from + start;
    out.end = from + static_cast<std::int64_t>(r.next);
    out.joined = end >= 0 && r.next == static_cast<std::size_t>(end);
}

void *read_chunks(void *arg)
{
    chunk_reader &own = *static_cast<chunk_reader *>(arg);
    parallel_reading *p = own.reading;
    pthread_mutex_lock(&p->lock);
    auto window = static_cast<std::int64_t>(p->slots.size());
    for (;;) {
        while (!p->quit && p->next_chunk < p->chunks && p->next_chunk >= p->let_go + window) {
            ++p->threads_wait;
            pthread_cond_wait(&p->room, &p->lock);
            --p->threads_wait;
        }
        if (p->quit || p->next_chunk >= p->chunks)
            break;
        std::int64_t j = p->next_chunk++;
        chunk_walls &out = p->slots[static_cast<std::size_t>(j % window)];
        pthread_mutex_unlock(&p->lock);
        read_chunk(*p, own, j, out);
        pthread_mutex_lock(&p->lock);
        out.done = true;
        // Only the reader waits for a filled chunk, and only for one.
        if (p->reader_waits)
            pthread_cond_signal(&p->filled);
    }
    release(p);
    return nullptr;
}

// The processors this process may run on.
int processors()
{
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
#endif
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(std::min<long>(n, 1024)) : 1;
}

// The parallel reading is over: the reader goes on from the record it
// stands before, reading the file itself (and ahead of itself again).
bool finish(parallel_reading *p, world_reader &r)
{
    p->over = true;
    if (lseek(r.fd, static_cast<off_t>(p->at), SEEK_SET) < 0) {
        r.read_error = errno != 0 ? errno : EIO;
        r.at_end = true;
        return false;
    }
    r.buffer = r.space;
    r.next = r.end = 0;
    r.bytes_read = p->at;
    r.ahead_tried = false;
    r.plain_left = -1;
    return false;
}

}  // namespace

bool parallel_wanted(world_reader &r, std::int64_t size)
{
    if (!r.fast || size < r.parallel_least)
        return false;
    r.ahead_tried = true;
    return true;
}

parallel_reading *parallel_start(world_reader &r, std::int64_t size)
{
    int threads = r.parallel_threads > 0 ? r.parallel_threads : std::min(processors(), MOST_THREADS);
    std::int64_t first = r.bytes_read - static_cast<std::int64_t>(r.end - r.next);
    struct stat st;
    bool worth = r.fast_ok && r.layout == nullptr && r.read_error == 0 && !r.at_end &&
                 size >= r.parallel_least && (threads >= 2 || r.parallel_threads > 0) &&
                 r.parallel_chunk > 0 &&
                 first >= static_cast<std::int64_t>(LOOK_BACK) && first < size &&
                 fstat(r.fd, &st) == 0 && S_ISREG(st.st_mode);
    // The reader read its start plainly, for the threads to take the
    // rest; without them it reads ahead of itself, as it would have.
    r.ahead_tried = false;
    if (!worth)
        return nullptr;
    parallel_reading *p = new (std::nothrow) parallel_reading();
    if (p == nullptr)
        return nullptr;
    p->fd = fcntl(r.fd, F_DUPFD_CLOEXEC, 0);
    p->first = first;
    p->size = size;
    p->chunk = r.parallel_chunk;
    p->chunks = (size - first + static_cast<std::int64_t>(p->chunk) - 1) / static_cast<std::int64_t>(p->chunk);
    p->held = -1;
    p->at = first;
    p->users = 1;
    pthread_mutex_init(&p->lock, nullptr);
    pthread_cond_init(&p->filled, nullptr);
    pthread_cond_init(&p->room, nullptr);
    bool room = p->fd >= 0;
    try {
        // A chunk's records are a shortest record's length or more each.
        std::size_t most = (p->chunk + LOOK_BACK + FOLLOW) / 181 + 2;
        p->slots.resize(std::size_t{8} * static_cast<std::size_t>(threads));
        for (chunk_walls &slot : p->slots)
            slot.walls.reserve(most);
        p->readers.reserve(static_cast<std::size_t>(threads));  // never moved once threads run
        for (int i = 0; room && i < threads; ++i) {
            chunk_reader own{p, new (std::nothrow) world_reader, nullptr};
            if (own.reader != nullptr)
                own.bytes = static_cast<char *>(std::malloc(p->chunk + LOOK_BACK + FOLLOW + 1));
            if (own.bytes == nullptr) {
                delete own.reader;
                break;
            }
            // Its reader reads nothing itself: the fast path's state alone.
            reader_start(*own.reader, -1);
            own.reader->at_end = true;
            own.reader->templates[0].valid = own.reader->templates[1].valid = false;
            p->readers.push_back(own);
        }
    } catch (const std::bad_alloc &) {
        room = false;
    }
    pthread_mutex_lock(&p->lock);
    // Each thread is a user from its start, with a reader of its own.
    std::size_t started = 0;
    for (std::size_t i = 0; room && i < p->readers.size(); ++i) {
        ++p->users;
        pthread_mutex_unlock(&p->lock);
        bool ok = start_quiet_thread(read_chunks, &p->readers[i]);
        pthread_mutex_lock(&p->lock);
        if (!ok) {
            --p->users;
            break;
        }
        ++started;
    }
    if (started == 0) {
        p->quit = true;
        release(p);
        return nullptr;
    }
    pthread_mutex_unlock(&p->lock);
    return p;
}

bool parallel_next(parallel_reading *p, world_reader &r, parallel_chunk &chunk)
{
    if (p->over)
        return false;
    auto window = static_cast<std::int64_t>(p->slots.size());
    pthread_mutex_lock(&p->lock);
    if (p->held >= 0) {
        p->slots[static_cast<std::size_t>(p->held % window)].done = false;
        p->let_go = p->held + 1;
        // The threads are woken when half the slots are free, not for
        // each: a thread woken has many chunks to read, and waking one
        // costs far more than a chunk's walls take to put in place.
        if (p->threads_wait > 0 && p->next_chunk - p->let_go <= window / 2)
            pthread_cond_broadcast(&p->room);
    }
    std::int64_t j = p->last ? p->chunks : ++p->held;
    if (j >= p->chunks) {
        pthread_mutex_unlock(&p->lock);
        return finish(p, r);
    }
    chunk_walls &c = p->slots[static_cast<std::size_t>(j % window)];
    if (!c.done && p->threads_wait > 0)
        pthread_cond_broadcast(&p->room);
    while (!c.done) {
        p->reader_waits = true;
        pthread_cond_wait(&p->filled, &p->lock);
        p->reader_waits = false;
    }
    pthread_mutex_unlock(&p->lock);
    if (r.stop != nullptr && *r.stop != 0) {
        p->over = true;
        r.read_error = EINTR;
        r.at_end = true;
        (void)lseek(r.fd, static_cast<off_t>(p->at), SEEK_SET);
        return false;
    }
    // A chunk is taken only where the one before ended: the one before
    // says it ends at this one's first record, and this one says it
    // starts there. Either alone would do for a file that stays as it
    // is; both together keep a file changed between two chunks' reads
    // from joining two chunks that do not meet.
    if (c.start != p->at)
        return finish(p, r);
    std::int64_t n = static_cast<std::int64_t>(c.walls.size());
    chunk.walls = c.walls.data();
    chunk.count = c.walls.size();
    chunk.along_x = c.along_x;
    std::copy(std::begin(c.textures), std::end(c.textures), chunk.textures);
    chunk.marked_found = c.marked != 0;
    if (chunk.marked_found) {
        chunk.marked = c.first_marked;
        chunk.marked.line += r.line;
    }
    r.line += 14 * n;
    r.triangles += 2 * n;
    r.walls += n;
    r.fast_records += n;
    r.parallel_records += n;
    r.marked += c.marked;
    p->at = r.bytes_read = c.end;
    p->last = !c.joined;
    if (r.bytes_read_told != nullptr)
        r.bytes_read_told(r.told_context, p->at);
    return true;
}

void parallel_end(parallel_reading *p)
{
    pthread_mutex_lock(&p->lock);
    p->quit = true;
    pthread_cond_broadcast(&p->room);
    release(p);
}

#endif
