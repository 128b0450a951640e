/*
 * Gathers bytes in a fixed array and hands them to a C stream, one fwrite per flush. output_start
 * must come first; after that the first error stays and stops further writes.
 */
#include "output_buffer.h"

#include <cerrno>
#include <cstring>

void output_start(output_buffer &out, std::FILE *stream)
{
    out.stream = stream;
    out.used = 0;
    out.sent = 0;
    out.error = 0;
}

bool output_flush(output_buffer &out)
{
    if (out.used != 0 && out.error == 0) {
        if (out.stream == nullptr) {
            out.error = EBADF;
        } else {
            errno = 0;
            std::size_t written = std::fwrite(out.bytes, 1, out.used, out.stream);
            out.sent += written;
            if (written != out.used)
                out.error = errno != 0 ? errno : EIO;
        }
    }
    // Emptied even after a failure: output_text counts on a flush to free the whole buffer, and
    // would otherwise copy past its end.
    out.used = 0;
    return out.error == 0;
}

void output_text(output_buffer &out, const char *text, std::size_t length)
{
    while (length > 0) {
        std::size_t room = OUTPUT_BUFFER_SIZE - out.used;
        if (room == 0) {
            output_flush(out);
            room = OUTPUT_BUFFER_SIZE;
        }
        std::size_t piece = length < room ? length : room;
        std::memcpy(out.bytes + out.used, text, piece);
        out.used += piece;
        text += piece;
        length -= piece;
    }
}
