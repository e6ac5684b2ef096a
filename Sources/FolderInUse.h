#pragma once

namespace fnd {
class FolderLock;
}

// The documents folder could not be had for this run (another qel has it, or its lock file cannot
// be used): said on stderr and, in a window, in an alert the user closes; nothing in the folder is
// read or written. The status for main to return.
int endFolderInUse(const fnd::FolderLock& lock, bool headless);
