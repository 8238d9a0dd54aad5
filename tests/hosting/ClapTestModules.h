#pragma once

#include "tests/support/TemporaryHome.h"
#include "tests/support/clapmodules/TestClapControl.h"

#include <juce_core/juce_core.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace quorlin::tolven::test
{

/** The built test CLAP module of that name ("halverin-clap-gain", "crashes-in-init", ...). */
inline juce::File builtClapModule (const juce::String& name)
{
    return juce::File (HALVERIN_CLAP_MODULES).getChildFile (name + ".clap");
}

/** A folder tree of CLAP modules for one test: copies of the built modules placed where the test
    says, found through "CLAP_PATH" (and a home of its own without "~/.clap"). Each copy is a
    module of its own to the host and has its own control. The environment is restored when it
    goes. */
class ClapTree
{
public:
    ClapTree()
    {
        root = home.home().getChildFile ("clap-tree");
        root.createDirectory();
        const auto* former = std::getenv ("CLAP_PATH");
        hadPath = former != nullptr;
        formerPath = hadPath ? former : "";
        setSearchPath (root.getFullPathName());
    }

    ~ClapTree()
    {
        if (hadPath)
            ::setenv ("CLAP_PATH", formerPath.toRawUTF8(), 1);
        else
            ::unsetenv ("CLAP_PATH");
    }

    static void setSearchPath (const juce::String& path) { ::setenv ("CLAP_PATH", path.toRawUTF8(), 1); }

    /** Copies the built module to the path below the tree's root; gives the copy. */
    juce::File place (const juce::String& moduleName, const juce::String& relativePath)
    {
        const auto target = root.getChildFile (relativePath);
        target.getParentDirectory().createDirectory();
        EXPECT_TRUE (builtClapModule (moduleName).copyFileTo (target)) << relativePath;
        return target;
    }

    /** The control of a placed module (the library the host loads from that path). */
    static halverin_test_clap& control (const juce::File& module)
    {
        auto* handle = ::dlopen (module.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE (handle, nullptr) << ::dlerror();
        auto function = reinterpret_cast<halverin_clap_test_function> (::dlsym (handle, "halverin_clap_test"));
        EXPECT_NE (function, nullptr);
        return *function();
    }

    /** Makes the module's last plug-in act, on the calling thread. */
    static void act (const juce::File& module, int action, uint32_t width = 0, uint32_t height = 0)
    {
        auto* handle = ::dlopen (module.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        auto function = reinterpret_cast<halverin_clap_test_act_function> (::dlsym (handle, "halverin_clap_test_act"));
        ASSERT_NE (function, nullptr);
        function (action, width, height);
    }

    TemporaryHome home;
    juce::File root;

private:
    bool hadPath = false;
    juce::String formerPath;
};

/** A state of the test modules' layout: a float block "FFBS", version 1, of four values. */
inline juce::MemoryBlock floatBlock (float gain)
{
    juce::MemoryOutputStream out;
    out.write ("FFBS", 4);
    out.writeInt (1);
    out.writeInt (4);
    for (const float value : {gain, 0.0f, 1.0f, 0.5f})
        out.writeFloat (value);
    return out.getMemoryBlock();
}

inline constexpr const char* testGainId = "org.halverin.tests.clap-gain";
inline constexpr const char* testFabFilterId = "com.fabfilter.tests.pro-q";

} // namespace quorlin::tolven::test
