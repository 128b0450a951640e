#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "file_replacement.h"
#include "maze_check.h"

namespace fs = std::filesystem;

namespace {

struct replacement_fixture : testing::Test {
    fs::path folder;
    std::string target;

    void SetUp() override
    {
        const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / (std::string("maze-test-") + test->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "Data");
        target = (folder / "Data" / "Custom.txt").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    void write(const std::string &path, const std::string &bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    // Everything in Data but the target.
    int others() const
    {
        int n = 0;
        for (const auto &entry : fs::directory_iterator(folder / "Data"))
            n += entry.path().filename() != "Custom.txt";
        return n;
    }
    // Opens the target exclusively, which must fail with EEXIST.
    void expect_exclusive_open_refused()
    {
        errno = 0;
        std::FILE *stream = open_exclusive(target.c_str());
        EXPECT_EQ(stream, nullptr);
        EXPECT_EQ(errno, EEXIST);
        if (stream != nullptr)
            std::fclose(stream);
    }
};

TEST_F(replacement_fixture, ExclusiveOpenNeverTouchesAFileThatIsThere)
{
    write(target, "keep\r\n");
    expect_exclusive_open_refused();
    EXPECT_EQ(read_file_bytes(target), "keep\r\n");
}

// A link planted where the file would go, even one that points nowhere,
// is never followed: the open fails and nothing appears at its target.
TEST_F(replacement_fixture, ExclusiveOpenNeverFollowsALink)
{
    fs::path outside = folder / "outside.txt";
    std::error_code ec;
    fs::create_symlink(outside, target, ec);
    if (ec)
        GTEST_SKIP() << "cannot make a symbolic link here: " << ec.message();
    expect_exclusive_open_refused();
    EXPECT_FALSE(fs::exists(outside));
}

TEST_F(replacement_fixture, CommitReplacesAnExistingFileWhole)
{
    write(target, std::string(100000, 'o'));
    file_replacement file;
    ASSERT_FALSE(replacement_open(file, target));
    EXPECT_EQ(others(), 1);  // the temporary file, beside the target
    std::fputs("new\r\n", file.stream);
    EXPECT_EQ(read_file_bytes(target), std::string(100000, 'o'));
    std::error_code ec = replacement_commit(file);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_EQ(read_file_bytes(target), "new\r\n");
    EXPECT_EQ(others(), 0);
}

TEST_F(replacement_fixture, AbandonLeavesTheTargetAsItWas)
{
    write(target, "old\r\n");
    file_replacement file;
    ASSERT_FALSE(replacement_open(file, target));
    std::fputs("half a file", file.stream);
    replacement_abandon(file);
    EXPECT_EQ(read_file_bytes(target), "old\r\n");
    EXPECT_EQ(others(), 0);
}

TEST_F(replacement_fixture, FailedMoveRemovesTheTemporaryFile)
{
    file_replacement file;
    ASSERT_FALSE(replacement_open(file, target));
    fs::create_directory(target);  // something takes the target's place
    EXPECT_TRUE(replacement_commit(file));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(others(), 0);
}

TEST_F(replacement_fixture, OpenFailsAndCreatesNothing)
{
    struct open_case {
        const char *what;
        std::string target;
        std::errc expected;
    };
    fs::create_directory(folder / "Data" / "Folder.txt");
    write((folder / "File").string(), "x");
    const open_case cases[] = {
        {"missing folder", (folder / "Missing" / "Custom.txt").string(),
         std::errc::no_such_file_or_directory},
        {"target is a folder", (folder / "Data" / "Folder.txt").string(),
         std::errc::is_a_directory},
        {"folder is a file", (folder / "File" / "Custom.txt").string(), std::errc::not_a_directory},
    };
    for (const open_case &c : cases) {
        SCOPED_TRACE(c.what);
        file_replacement file;
        std::error_code ec = replacement_open(file, c.target);
        EXPECT_EQ(ec, std::make_error_code(c.expected)) << ec.message();
        EXPECT_EQ(file.stream, nullptr);
    }
    EXPECT_EQ(others(), 1);  // Folder.txt only
    EXPECT_FALSE(fs::exists(folder / "Missing"));
}

}  // namespace
