/*
 * Turns the command line into options, runs the simulated driver on the main thread and passes its
 * result on as the exit code.
 */
#include "engine/driverlink/simulated/SimulatedDriver.h"

#include <clocale>
#include <csignal>
#include <cstdio>

int main (int argc, char** argv)
{
    std::setlocale (LC_ALL, "C.UTF-8");
    std::signal (SIGPIPE, SIG_IGN);

    quorlin::tolven::SimulatedDriver::Options options;
    std::string error;
    if (!quorlin::tolven::SimulatedDriver::parseOptions (argc, argv, options, error))
    {
        std::fprintf (stderr, "tolven-simulated-driver: %s\n%s", error.c_str(),
                      quorlin::tolven::SimulatedDriver::usage());
        // Kept apart from run's own codes 0, 1 and 3.
        return 2;
    }

    quorlin::tolven::SimulatedDriver driver (options);
    return driver.run (stdout, stderr);
}
