#pragma once
// The descriptors the program was given: those open as it started (the
// standard streams, and any the shell opened for it, as `3> f`). Only those
// are written through when a path names a descriptor of the program's
// (/dev/fd/N, /proc/self/fd/N, /dev/stdout): any other number is one the
// program or a library opened since (the audio/video library's sockets, a
// game file being read), and a log written there would be lost without a
// word. A given number closed since and taken by something else is no
// longer given.
//
// Async-signal-safe to ask (fixed storage, system calls only): the crash
// report is written from its signal handler.

namespace mt {

// Takes the descriptors open now, each with the file it holds, as the ones
// the program was given, in place of an earlier record; then holds each
// standard stream that was closed (`>&-`) open on /dev/null, so that nothing
// the program opens later takes its number and what it writes there goes
// nowhere, as the closing asked. The program calls it first in main, before
// anything opens a descriptor; a test calls it to give the descriptors it
// has opened.
void recordGivenDescriptors();

// `fd` was open when the record was made and holds the same file now. With
// no record made (a test or tool that never asked), no descriptor was given.
bool wasGivenDescriptor(int fd);

}  // namespace mt
