// Replacing a file whole or not at all: the new contents go to a fresh
// temporary file beside the target, which reaches the disk and is then
// moved over the target. Until then, and after any failure, the old file
// stays exactly as it was; after a power cut the target is the old file
// or the new one, whole.
//
// Nothing here allocates memory but the room to copy the old file's
// attributes, taken while the replacement is opened: a run that has
// started cannot fail half-way for the lack of it.
#pragma once

#include "io/stop_flag.h"
#include <cstddef>
#include <cstdint>

// Room for the temporary file's path: the target's and 18 characters.
// The temporary file's own name fits in the 255 bytes file systems take,
// whatever the target's.
constexpr std::size_t REPLACEMENT_PATH_ROOM = 4096;

struct file_replacement {
    const char *target;                     // the file to replace: `followed`
    char followed[REPLACEMENT_PATH_ROOM];   // the name given, its links followed
    char temporary[REPLACEMENT_PATH_ROOM];  // this run's own file beside it; "" when none
    int fd;                                 // open on `temporary` until it is finished
    char aside[REPLACEMENT_PATH_ROOM];      // the old file kept under a second name; "" when none
    bool had_old;                           // something stood at the target when it was opened
};

// Creates a new file for writing in binary mode and returns its
// descriptor, or -1 with errno EEXIST when anything, a dangling link
// included, is already at `path`.
int open_exclusive(const char *path);

// Creates the temporary file for the file named `given` exclusively, so
// that it is never a file or link that was already there. Fails (returns errno), creating nothing,
// when the target's folder is missing or unwritable, the target is a
// folder, or the target is a file the user may not write. A symbolic link
// at the target is followed, as opening the name for writing would: the
// file it leads to is replaced, in its own folder, and the link stays (a
// link to nothing makes the file it names). A link that leads to a
// device, a FIFO or a socket, which cannot be replaced, is itself
// replaced. A link in a sticky folder that others may write, owned by
// neither the user nor the folder's owner, is not followed (EACCES), as
// the kernel's protected_symlinks refuses it. The new file gets the old
// file's permission bits, its ACL and user. attributes, and its owner and
// group where the system allows; without an old file, the mode the umask
// gives. Whatever of the old file's access cannot be carried over fails
// the replacement: the new file never gives wider access than the old.
int replacement_open(file_replacement &file, const char *given);

// The name of the file that replacement_open would replace for `given`,
// its links followed, into `followed` (REPLACEMENT_PATH_ROOM bytes).
// Returns 0 or errno.
int replacement_followed(char *followed, const char *given);

// The descriptor that `path` names through /dev/stdout, /dev/fd/N,
// /proc/self/fd/N and the links to them, or -1 when it names none.
int named_descriptor(const char *path);

// Sets the new file's modification time to `second` (since 1970, UTC).
// Returns 0 or errno: EOVERFLOW when the file system keeps another second
// than the one set, which is then `kept`.
int replacement_set_time(const file_replacement &file, std::int64_t second, std::int64_t &kept);

// Syncs and closes the temporary file: its bytes are on the disk, not
// yet in place. Returns 0 or errno; on failure the temporary file is
// removed.
int replacement_finish(file_replacement &file);

// Moves the finished temporary file over the target, then syncs the
// folder. Returns 0 or errno; on failure, or when `stop` points at a
// non-zero value before the move (EINTR), the temporary file is removed
// and the target is untouched.
int replacement_move(file_replacement &file, const stop_flag *stop = nullptr);

// replacement_finish, then replacement_move.
int replacement_commit(file_replacement &file, const stop_flag *stop = nullptr);

// Keeps the file now at the target under a temporary name of its own as
// well (a second link to it), so that replacement_restore_old can put it
// back after the move. Does nothing when the target does not exist.
// Returns 0 or errno.
int replacement_keep_old(file_replacement &file);

// Puts the kept old file back over the target (the new one goes).
void replacement_restore_old(file_replacement &file);

// Removes the old file's second name once it is no longer needed, again
// when a signal cuts the removal short. Returns 0 or errno, the name
// still in `aside`.
int replacement_drop_old(file_replacement &file);

// Takes this program's own lock on the folder that holds `target`, which
// runs placing several files there take in turn, so that the files of one
// run land together: the file .maze-world.lock in that folder, which no
// other user can take, there while it is held. Returns what
// replacement_unlock takes, or -1 with `error` set (EINTR when `stop` was
// set while waiting). Where no lock can be had, or another run has held
// it for ten seconds, the files are placed unlocked (-2).
int replacement_lock(const char *target, const stop_flag *stop, int &error);

// Lets the lock taken for `target` go, and removes its file.
void replacement_unlock(int lock, const char *target);

// Closes and removes the temporary file, leaving the target untouched.
void replacement_abandon(file_replacement &file);
