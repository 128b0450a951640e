// How the library's world file writer hands its buffer over: a writer
// takes over the buffer's writing (maze_writer_behind, writer_behind.cpp,
// a file of its own, so that a program that never asks for it carries
// none of its threads).
#pragma once

#include "io/output_buffer.h"
#include "maze/maze.h"

struct maze_writer {
    void (*start)(output_buffer &out);
};
