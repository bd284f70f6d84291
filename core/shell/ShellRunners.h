// Local commands run with a progress window or through pipes. Nothing here ever puts text
// from a device, a file or the user into a shell command line: RunShellPiped and
// RunShellWithProgress take fixed command texts from their callers, and RunCommandWithProgress
// runs an argument vector without any shell.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include <wx/string.h>

#include "ShellProgress.h"
#include "StringArray.h"

namespace tavori::shell {

// Starts "/bin/sh -c command" with its standard input reading from one pipe and its standard
// output writing into another. The caller gets the writing end of the child's input and the
// reading end of its output; an end whose pointer is null is closed. Returns the process id,
// or -1 when a pipe cannot be made or the shell cannot be started. The caller waits for the
// child (waitpid, WaitChildBounded or ReapInBackground).
pid_t RunShellPiped(const char* command, int* childInput, int* childOutput);

// Shows the progress window, starts the command through the shell, sets the gauge to 5 and
// looks once, without waiting, whether it has ended. Only a child reported as stopped is
// looked at again, at most `pollCount` more times, 500 ms apart. Returns 0 when the command
// ended with exit status 0, -1 otherwise (still running, failed, or not started); a command
// still running is reaped in the background when it ends.
int RunShellWithProgress(ShellProgressUi* ui, const char* command, const wxString& title,
                         const wxString& message, int pollCount);

// Runs argv (argv[0] searched in PATH; no shell), its error output merged into its output,
// and appends each output line (without the line end) to `lines`. Waits for output in
// one-second polls, the gauge advancing by 7 (modulo 100) per poll without output; gives up
// once more than `pollLimit` such polls passed or more than 1 MiB arrived, and then kills
// the child. Returns the command's exit status (0 to 255), or -1 when it could not be
// started, was given up on or ended by a signal.
int RunCommandWithProgress(ShellProgressUi* ui, const std::vector<std::string>& argv,
                           const wxString& title, const wxString& message,
                           tavori::StringArray& lines, int pollLimit);

}  // namespace tavori::shell
