/*
 * Prepares the process, then returns the entry point's exit code.
 */
#include "app/program/EntryPoint.h"

int main (int argc, char** argv)
{
    quorlin::tolven::prepareProcess();
    return quorlin::tolven::runEntryPoint (argc, argv);
}
