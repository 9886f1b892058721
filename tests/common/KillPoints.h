// Stopping a test's child process dead at a chosen durable step of its writes.
#pragma once

#include <functional>

// The durable steps of the program's writes: every flush SQLite makes of a
// database or journal file to the disk, and every rename made durable
// (SafeFile::RenameDurably). A test runs a scripted session in a child
// process and has it killed (SIGKILL) right after step N, then checks what
// the next start finds; a run with no kill point counts the steps.
namespace KillPoints {

// Counts the steps from now on, killing the process right after step
// killAt (0: never). The SQLite hook is installed on the first call and
// stays for the life of the process; it only counts while armed.
void Arm(int killAt);
// Stops counting; returns the steps seen since Arm.
int Disarm();

// Runs the session in a forked child, which arms itself where its steps
// begin, and waits for it; true when the child was killed (SIGKILL). A child
// that ends on its own ends with _exit, so that nothing of the test's own
// objects is torn down twice.
bool RunKilled(const std::function<void()> &session);

} // namespace KillPoints
