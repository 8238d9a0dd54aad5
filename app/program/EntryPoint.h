#pragma once

namespace quorlin::tolven
{

/** The program's start: runs a console command and ends, or starts the application.
    Returns the process exit code. */
int runEntryPoint (int argc, char** argv);

/** "--support-report <file>": 0 written, 1 not written, 2 no file given. */
int supportReportCommand (int argc, char** argv);

/** Prints the self-check report; 0 when every check passed, 1 otherwise. */
int runSelfCheck();

/** Sets up the process the way every program of this project starts: UTF-8 locale, no
    SIGPIPE from a peer that has gone, and lines logged while no log file is open dropped. */
void prepareProcess();

} // namespace quorlin::tolven
