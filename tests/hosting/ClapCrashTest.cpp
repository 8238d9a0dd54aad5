#include "app/base/CrashMemory.h"

#include "tests/hosting/ClapTestModules.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace quorlin::tolven;
using quorlin::tolven::test::ClapTree;

// A module that crashes in its init while the program looks for a plug-in takes the process
// down, and the crash file names the module's path so the next start can tell why.
TEST (ClapCrash, AModuleCrashingInItsInitIsNamedInTheCrashFile)
{
    ClapTree tree;
    const auto crashing = tree.place ("crashes-in-init", "crashes-in-init.clap");
    const auto folder = tree.home.dataFolder();
    folder.createDirectory();

    auto environment = tree.home.environment();
    environment.set ("CLAP_PATH", tree.root.getFullPathName());
    environment.set ("ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
                                     "handle_abort=0:detect_leaks=0");
    environment.set ("TSAN_OPTIONS", "handle_segv=0");

    const auto [exit, output] =
        test::runToEnd (test::ChildProgram::builtProgram ("halverin_clap_crash_child"),
                        {folder.getFullPathName(), "org.nobody.nothing", "crashes"}, environment, 30000);
    EXPECT_EQ (exit, 128 + SIGSEGV) << output;
    EXPECT_EQ (output, "ready\n");

    const auto text = folder.getChildFile (crashmemory::crashFileName).loadFileAsString();
    EXPECT_TRUE (text.startsWith ("HALVERIN crash\ncode C0000005\n")) << text;
    EXPECT_TRUE (text.contains ("\nstack " + crashing.getFullPathName() + "\tcrashes-in-init\n")) << text;
}
