// Which keygroups of a sample-set file are free, and the tail flag that marks a filled one.
//
// A keygroup is empty when the NameLength of all four of its zones is 0. Every answer is read
// afresh from the file, so the routines stay right while names are being inserted.
#pragma once

#include <cstdio>

namespace sts {

// 1 when all four zones of keygroup k are empty, else 0 (also for k < 1). The count byte is not
// consulted: a keygroup number above it is answered from the markers the file holds.
int KeygroupIsEmpty(std::FILE* file, int keygroup);

// Number of empty keygroups among 1 to KeygroupCount; 0 when the count cannot be read.
int CountEmptyKeygroups(std::FILE* file);

// Lowest-numbered empty keygroup among 1 to KeygroupCount, or 0 when there is none.
int FindEmptyKeygroup(std::FILE* file);

// Writes the p-th byte of keygroup k's zone list tail (p = 1 is the byte right after zone 4's
// entry, p = 2 is TailFlag): mode 2 stores 0x00, mode 3 stores 0x01, any other mode writes
// nothing and answers 1. 0 when the write fails, when k lies outside 1 to KeygroupCount or p is
// below 1, when a NameLength of the walk cannot be read, or when the byte lies beyond the end.
int SetTailFlag(std::FILE* file, int keygroup, int tailPosition, int mode);

}  // namespace sts
