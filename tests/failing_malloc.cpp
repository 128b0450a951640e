// Test library, preloaded into a program: every allocation fails, as
// when memory has run out, so that a test can show what the program does
// then (or that it never needs to allocate at all).
#include <cerrno>
#include <cstddef>

extern "C" {

void *malloc(std::size_t)
{
    errno = ENOMEM;
    return nullptr;
}

void *calloc(std::size_t, std::size_t)
{
    errno = ENOMEM;
    return nullptr;
}

void *realloc(void *, std::size_t)
{
    errno = ENOMEM;
    return nullptr;
}

void *aligned_alloc(std::size_t, std::size_t)
{
    errno = ENOMEM;
    return nullptr;
}

int posix_memalign(void **, std::size_t, std::size_t)
{
    return ENOMEM;
}

}
