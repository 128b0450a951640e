#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "io/file_replacement.h"
#include "maze_check.h"
#include "io/output_buffer.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

struct replacement_fixture : testing::Test {
    fs::path folder;
    std::string target;

    // A folder of this test's own, unique to the process, so that test
    // runs at once never remove each other's files.
    void SetUp() override
    {
        const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
        auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        folder = fs::temp_directory_path() /
                 (std::string("maze-test-") + test->name() + "-" + std::to_string(tick));
        ASSERT_TRUE(fs::create_directories(folder / "Data"));
        target = (folder / "Data" / "Custom.txt").string();
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(folder / "Data", fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }

    void write(const std::string &path, const std::string &bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    void put(file_replacement &file, const char *text)
    {
        std::size_t done = 0;
        ASSERT_EQ(write_all(file.fd, text, std::strlen(text), nullptr, done), 0);
    }
    // Everything in Data but the target.
    int others() const
    {
        int n = 0;
        for (const auto &entry : fs::directory_iterator(folder / "Data"))
            n += entry.path().filename() != "Custom.txt";
        return n;
    }
    // Replaces the target with "new\r\n" through the whole cycle.
    void replace()
    {
        file_replacement file;
        ASSERT_EQ(replacement_open(file, target.c_str()), 0);
        put(file, "new\r\n");
        int error = replacement_commit(file);
        ASSERT_EQ(error, 0) << std::strerror(error);
        EXPECT_EQ(read_file_bytes(target), "new\r\n");
        EXPECT_EQ(others(), 0);
    }
};

// Whatever is planted where the file would go, a file or a link, even
// one that points nowhere, is never touched or followed: the exclusive
// open fails and nothing appears at a link's target.
TEST_F(replacement_fixture, ExclusiveOpenNeverTouchesWhatIsThere)
{
    fs::path outside = folder / "outside.txt";
    const struct {
        const char *what;
        bool link;
    } planted[] = {{"a file", false}, {"a link to nothing", true}};
    for (const auto &p : planted) {
        SCOPED_TRACE(p.what);
        fs::remove(target);
        if (p.link) {
            std::error_code ec;
            fs::create_symlink(outside, target, ec);
#ifdef _WIN32
            if (ec)
                continue;  // Wine cannot make symbolic links
#endif
            ASSERT_FALSE(ec) << ec.message();
        } else {
            write(target, "keep\r\n");
        }
        errno = 0;
        int fd = open_exclusive(target.c_str());
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(errno, EEXIST);
        EXPECT_FALSE(fs::exists(outside));
        if (!p.link) {
            EXPECT_EQ(read_file_bytes(target), "keep\r\n");
        }
    }
}

// Each way a replacement can end: committed, abandoned, stopped before
// the move, its move failing, its old file kept aside and put back. The
// target is the new file only when committed, and nothing is left beside
// it in any case.
TEST_F(replacement_fixture, EveryEndLeavesTheTargetWholeAndNothingBeside)
{
    enum ending { COMMIT, ABANDON, STOP, FAILED_MOVE, RESTORE_OLD, KEEP_OLD_AND_DROP };
    const struct {
        const char *what;
        ending end;
        int result;
        const char *target_after;  // null: a folder took its place
    } cases[] = {
        {"committed", COMMIT, 0, "new\r\n"},
        {"abandoned", ABANDON, 0, "old\r\n"},
        {"stopped before the move", STOP, EINTR, "old\r\n"},
        {"the move failing", FAILED_MOVE, -1, nullptr},
        {"moved, then the old file put back", RESTORE_OLD, 0, "old\r\n"},
        {"moved with the old file kept, then let go", KEEP_OLD_AND_DROP, 0, "new\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        fs::remove_all(target, ignored);
        write(target, std::string("old\r\n"));
        file_replacement file;
        ASSERT_EQ(replacement_open(file, target.c_str()), 0);
        EXPECT_EQ(others(), 1);  // the temporary file, beside the target
        put(file, "new\r\n");
        EXPECT_EQ(read_file_bytes(target), "old\r\n");
        stop_flag stop = SIGTERM;
        int result = 0;
        switch (c.end) {
        case COMMIT:
            result = replacement_commit(file);
            break;
        case ABANDON:
            replacement_abandon(file);
            break;
        case STOP:
            result = replacement_commit(file, &stop);
            break;
        case FAILED_MOVE:
            fs::remove(target);
            fs::create_directory(target);  // something takes the target's place
            result = replacement_commit(file) != 0 ? -1 : 0;
            break;
        case RESTORE_OLD:
        case KEEP_OLD_AND_DROP:
            ASSERT_EQ(replacement_finish(file), 0);
            ASSERT_EQ(replacement_keep_old(file), 0);
            EXPECT_EQ(others(), 2);  // the new file and the old one's second name
            ASSERT_EQ(replacement_move(file), 0);
            EXPECT_EQ(read_file_bytes(target), "new\r\n");
            if (c.end == RESTORE_OLD)
                replacement_restore_old(file);
            else
                replacement_drop_old(file);
            break;
        }
        EXPECT_EQ(result, c.result);
        if (c.target_after != nullptr) {
            EXPECT_EQ(read_file_bytes(target), c.target_after);
        } else {
            EXPECT_TRUE(fs::is_directory(target));
        }
        EXPECT_EQ(others(), 0);
    }
}

// replay dates its file by the second it was made for.
TEST_F(replacement_fixture, TheNewFileCanBeDated)
{
    file_replacement file;
    ASSERT_EQ(replacement_open(file, target.c_str()), 0);
    put(file, "new\r\n");
    std::int64_t kept = 0;
    ASSERT_EQ(replacement_set_time(file, 1797741000, kept), 0);
    EXPECT_EQ(kept, 1797741000);
    ASSERT_EQ(replacement_commit(file), 0);
    auto written = fs::last_write_time(target);
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        written.time_since_epoch() -
        fs::file_time_type::clock::now().time_since_epoch() +
        std::chrono::system_clock::now().time_since_epoch());
    EXPECT_NEAR(static_cast<double>(seconds.count()), 1797741000.0, 2.0);
}

TEST_F(replacement_fixture, OpenFailsAndCreatesNothing)
{
    struct open_case {
        const char *what;
        std::string target;
        int expected;
    };
    fs::create_directory(folder / "Data" / "Folder.txt");
    write((folder / "File").string(), "x");
    const open_case cases[] = {
        {"missing folder", (folder / "Missing" / "Custom.txt").string(), ENOENT},
        {"target is a folder", (folder / "Data" / "Folder.txt").string(), EISDIR},
        {"folder is a file", (folder / "File" / "Custom.txt").string(), ENOTDIR},
        {"a path too long", (folder / std::string(REPLACEMENT_PATH_ROOM, 'x')).string(),
         ENAMETOOLONG},
    };
    for (const open_case &c : cases) {
        SCOPED_TRACE(c.what);
        file_replacement file;
        int error = replacement_open(file, c.target.c_str());
        EXPECT_EQ(error, c.expected) << std::strerror(error);
        EXPECT_EQ(file.fd, -1);
    }
    EXPECT_EQ(others(), 1);  // Folder.txt only
    EXPECT_FALSE(fs::exists(folder / "Missing"));
}

#ifndef _WIN32

// The longest path that leaves room for the temporary name beside it (a
// dot, twelve digits, ".tmp" and the end) is written; one byte longer is
// refused before anything is made. Folders nested deep enough make both.
TEST_F(replacement_fixture, TheLongestPathWithRoomForTheTemporaryIsWritten)
{
    const std::size_t longest = REPLACEMENT_PATH_ROOM - 17 - 2;
    fs::path deep = folder;
    while (deep.string().size() + 1 + 200 + 1 + 20 < longest)
        deep /= std::string(200, 'd');
    fs::create_directories(deep);
    for (std::size_t length : {longest, longest + 1}) {
        std::string name(length - deep.string().size() - 1, 'n');
        std::string path = (deep / name).string();
        ASSERT_EQ(path.size(), length);
        ASSERT_LE(name.size(), 255u);
        SCOPED_TRACE(std::to_string(length) + " bytes");
        file_replacement file;
        int error = replacement_open(file, path.c_str());
        if (length == longest) {
            ASSERT_EQ(error, 0) << std::strerror(error);
            put(file, "deep\r\n");
            error = replacement_commit(file);
            ASSERT_EQ(error, 0) << std::strerror(error);
            EXPECT_EQ(read_file_bytes(path), "deep\r\n");
        } else {
            EXPECT_EQ(error, ENAMETOOLONG) << std::strerror(error);
            EXPECT_EQ(file.fd, -1);
        }
    }
    std::size_t in_deep = 0;
    for (const auto &entry : fs::directory_iterator(deep))
        in_deep += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(in_deep, 1u) << "the one file written, and nothing beside it";
}

#endif

#ifndef _WIN32

// A link at the target is followed, as opening the name would follow it:
// the file it leads to, through any chain of links, relative ones read
// from their own folders, is replaced there and the links stay; a link to
// nothing makes that file. A link to a folder, a loop of links or a file
// the user may not write is refused, and nothing is touched.
TEST_F(replacement_fixture, ALinkAtTheTargetIsFollowed)
{
    fs::create_directories(folder / "elsewhere" / "deeper");
    write((folder / "elsewhere" / "level.txt").string(), "old level");
    const struct {
        const char *what;
        fs::path link_to;     // what the link at the target holds
        fs::path replaced;    // the file that gets the new bytes
    } cases[] = {
        {"to a file, by an absolute name", folder / "elsewhere" / "level.txt",
         folder / "elsewhere" / "level.txt"},
        {"to a file, by a name from its folder", "../elsewhere/level.txt",
         folder / "elsewhere" / "level.txt"},
        {"to a link to a file", "../elsewhere/deeper/again", folder / "elsewhere" / "level.txt"},
        {"to nothing", "../elsewhere/new.txt", folder / "elsewhere" / "new.txt"},
    };
    fs::create_symlink("../level.txt", folder / "elsewhere" / "deeper" / "again");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(target);
        fs::create_symlink(c.link_to, target);
        replace();
        EXPECT_TRUE(fs::is_symlink(target));
        EXPECT_EQ(read_file_bytes(c.replaced.string()), "new\r\n");
        EXPECT_EQ(others(), 0);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "elsewhere"), fs::directory_iterator{}),
                  fs::exists(folder / "elsewhere" / "new.txt") ? 3 : 2);  // no file left beside
        write((folder / "elsewhere" / "level.txt").string(), "old level");
    }
}

TEST_F(replacement_fixture, ALinkThatCannotBeFollowedIsRefused)
{
    fs::create_directory(folder / "elsewhere");
    write((folder / "private.txt").string(), "private");
    fs::permissions(folder / "private.txt", fs::perms::owner_read);
    const struct {
        const char *what;
        fs::path link_to;
        int error;
    } cases[] = {
        {"to a folder", folder / "elsewhere", EISDIR},
        {"to itself", "Custom.txt", ELOOP},
        {"to a file the user may not write", folder / "private.txt", geteuid() == 0 ? 0 : EACCES},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.error == 0)
            continue;  // root may write any file
        fs::remove(target);
        fs::create_symlink(c.link_to, target);
        file_replacement file;
        EXPECT_EQ(replacement_open(file, target.c_str()), c.error);
        EXPECT_EQ(file.fd, -1);
        EXPECT_TRUE(fs::is_symlink(target));
        EXPECT_EQ(others(), 0);
    }
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
    EXPECT_EQ(read_file_bytes((folder / "private.txt").string()), "private");
}

// The names of descriptors, and the links to them, are told apart from
// files; a name that merely looks like one is a file.
TEST(NamedDescriptor, TheSystemsNamesOfDescriptors)
{
    const struct {
        const char *path;
        int descriptor;
    } cases[] = {
        {"/dev/stdout", 1}, {"/dev/stderr", 2},   {"/dev/stdin", 0},
        {"/dev/fd/7", 7},   {"/proc/self/fd/1", 1}, {"/proc/thread-self/fd/2", 2},
        {"/dev/fd/", -1},   {"/dev/fd/1x", -1},   {"dev/stdout", -1},
        {"/tmp/stdout", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(named_descriptor(c.path), c.descriptor) << c.path;
    std::string own = "/proc/" + std::to_string(getpid()) + "/fd/1";
    EXPECT_EQ(named_descriptor(own.c_str()), 1);
    fs::path link = fs::temp_directory_path() / ("maze-test-fd-link-" + std::to_string(getpid()));
    fs::remove(link);
    fs::create_symlink("/dev/stderr", link);
    EXPECT_EQ(named_descriptor(link.string().c_str()), 2);
    fs::remove(link);
}

mode_t mode_of(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The new file has the old file's permission bits, not the umask's.
TEST_F(replacement_fixture, TheNewFileKeepsTheOldFilesMode)
{
    mode_t mask = umask(022);
    for (mode_t mode : {0600, 0640, 0664, 0604}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        write(target, "old\r\n");
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        replace();
        EXPECT_EQ(mode_of(target), mode);
    }
    fs::remove(target);
    replace();
    EXPECT_EQ(mode_of(target), 0644u);  // no old file: 0666 less the umask
    umask(mask);
}

// A file the user may not write is not replaced either; root, who may
// write it, may replace it. (The end-to-end tests run the other side of
// this as an unprivileged user.)
TEST_F(replacement_fixture, AFileTheUserMayNotWriteIsKept)
{
    write(target, "old\r\n");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    if (geteuid() == 0) {
        replace();
        EXPECT_EQ(mode_of(target), 0444u);
        return;
    }
    file_replacement file;
    EXPECT_EQ(replacement_open(file, target.c_str()), EACCES);
    EXPECT_EQ(read_file_bytes(target), "old\r\n");
    EXPECT_EQ(others(), 0);
}

#endif

}  // namespace

// Once the new file is in place, its temporary name is no longer this
// run's: giving up afterwards (as a failed set of outputs does with every
// file it placed) removes nothing, not even a file another run has
// since made under that name.
TEST_F(replacement_fixture, AfterTheMoveGivingUpRemovesNothing)
{
    file_replacement file;
    ASSERT_EQ(replacement_open(file, target.c_str()), 0);
    put(file, "new\r\n");
    std::string temporary = file.temporary;
    ASSERT_EQ(replacement_commit(file), 0);
    write(temporary, "another run's\r\n");
    replacement_abandon(file);
    EXPECT_EQ(read_file_bytes(target), "new\r\n");
    EXPECT_EQ(read_file_bytes(temporary), "another run's\r\n");
}
