// A maze whose rows are far wider than the world file's buffer: a write
// failure and a stop request are acted on inside the row, not at its end.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "maze/generator.h"
#include "maze_check.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

static_assert(MAZE_COLUMNS >= 20000, "a row must hold far more than one buffer of walls");

// One wall record is about 190 bytes and draws one or two numbers, so a
// buffer of 64 KiB holds a few hundred walls; a row draws tens of
// thousands of numbers.
constexpr std::int64_t DRAWS_IN_A_FEW_BUFFERS = 4000;

TEST(WideRow, AStopBeforeTheFirstCellMakesNoDraw)
{
    stop_flag stop = SIGINT;
    auto run = std::make_unique<maze_run>();
    maze_start(*run, -1, -1, &stop);
    EXPECT_FALSE(generate_maze(*run, 1));
    EXPECT_EQ(run->random.state, 1u);
    EXPECT_EQ(run->world.out.sent, 0u);
}

#ifndef _WIN32
TEST(WideRow, AFullDiskStopsTheRunWithinTheRow)
{
    int full = open("/dev/full", O_WRONLY);
    if (full < 0)
        GTEST_SKIP() << "no /dev/full here";
    auto run = std::make_unique<maze_run>();
    maze_start(*run, full, -1);
    EXPECT_FALSE(generate_maze(*run, 1));
    close(full);
    EXPECT_EQ(run->world.out.error, ENOSPC);
    EXPECT_NE(draws_between(1, run->random.state, DRAWS_IN_A_FEW_BUFFERS), -1)
        << "the run went on long after its first failed write";
}
#endif

}  // namespace
