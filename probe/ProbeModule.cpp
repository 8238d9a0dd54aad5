/*
 * Loads one plug-in module by hand, reads a few texts from its factory, unloads it again and
 * formats what was found as a line of JSON. probeModule drives the sequence: load the code, call
 * the entry function, get the factory, let readFactory copy the texts out, then undo those steps
 * in reverse order. The texts are held in a ProbeInfo, so probeLine can work after the module has
 * gone.
 */
#include "probe/ProbeModule.h"

#include "app/base/JsonWriter.h"
#include "model/vst3/Vst3ModuleLoader.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <dlfcn.h>

#include <cstring>

namespace quorlin::tolven
{

namespace
{
    using namespace Steinberg;

    constexpr const char* araMainFactoryClass = "ARA Main Factory Class";

    // The comparison stops at the field's size, so a category that fills its field without a
    // closing zero is not read past its end.
    template <size_t size>
    bool isCategory (const char8 (&field)[size], const char* category)
    {
        return std::strncmp (field, category, size) == 0;
    }

    // For "/a/Foo.vst3" as a folder this gives "/a/Foo.vst3/Contents/x86_64-linux/Foo.so". A plain
    // file, or a bundle without that file, comes back unchanged and is left for dlopen to judge.
    juce::File codeFileOf (const juce::File& path)
    {
        if (path.isDirectory() && path.hasFileExtension (".vst3"))
        {
            const auto code = path.getChildFile ("Contents")
                                  .getChildFile ("x86_64-linux")
                                  .getChildFile (path.getFileNameWithoutExtension() + ".so");

            if (code.existsAsFile())
                return code;
        }

        return path;
    }

    ProbeInfo readFactory (IPluginFactory& factory)
    {
        ProbeInfo info;
        PFactoryInfo factoryInfo;
        // Zeroed first, so a text the module leaves unfilled reads as empty.
        std::memset (static_cast<void*> (&factoryInfo), 0, sizeof (factoryInfo));

        if (factory.getFactoryInfo (&factoryInfo) == kResultOk)
            info.vendor = factoryFieldText (factoryInfo.vendor);

        // Stays null when the factory lacks this interface; the version is then left empty. A
        // successful query adds a reference, which is released below.
        IPluginFactory2* factory2 = nullptr;
        {
            void* object = nullptr;

            if (factory.queryInterface (IPluginFactory2_iid, &object) == kResultOk)
                factory2 = static_cast<IPluginFactory2*> (object);
        }

        bool audioClassSeen = false;
        bool araClassSeen = false;
        const auto count = factory.countClasses();

        // Stops once both kinds have been seen; later classes of the same kind are ignored.
        for (int32 i = 0; i < count && !(audioClassSeen && araClassSeen); ++i)
        {
            PClassInfo classInfo;
            std::memset (static_cast<void*> (&classInfo), 0, sizeof (classInfo));

            if (factory.getClassInfo (i, &classInfo) != kResultOk)
                continue;

            if (!audioClassSeen && isCategory (classInfo.category, kVstAudioEffectClass))
            {
                audioClassSeen = true;
                info.name = factoryFieldText (classInfo.name);

                PClassInfo2 classInfo2;
                std::memset (static_cast<void*> (&classInfo2), 0, sizeof (classInfo2));

                if (factory2 != nullptr && factory2->getClassInfo2 (i, &classInfo2) == kResultOk)
                    info.version = factoryFieldText (classInfo2.version);
            }
            else if (!araClassSeen && isCategory (classInfo.category, araMainFactoryClass))
            {
                araClassSeen = true;
                info.araClass = factoryFieldText (classInfo.name);
            }
        }

        if (factory2 != nullptr)
            factory2->release();

        return info;
    }
} // namespace

std::optional<ProbeInfo> probeModule (const juce::File& path)
{
    auto* library = dlopen (codeFileOf (path).getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_LOCAL);

    if (library == nullptr)
        return std::nullopt;

    using EntryFunction = bool (*) (void*);
    using ExitFunction = bool (*)();
    using FactoryFunction = IPluginFactory* (*)();

    // The module's answer to its start is not looked at: the factory tells whether it works.
    if (auto entry = reinterpret_cast<EntryFunction> (dlsym (library, "ModuleEntry")))
        entry (library);

    std::optional<ProbeInfo> info;

    if (auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (library, "GetPluginFactory")))
    {
        if (auto* factory = getFactory())
        {
            // The factory must be released while the module's code is still loaded, since release
            // runs inside it.
            info = readFactory (*factory);
            factory->release();
        }
    }

    // Comes after the factory's release and before dlclose, which may unmap the function called
    // here.
    if (auto exit = reinterpret_cast<ExitFunction> (dlsym (library, "ModuleExit")))
        exit();

    dlclose (library);
    return info;
}

juce::String probeLine (const ProbeInfo& info)
{
    // The var below takes a counted reference to the object and deletes it when done.
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", info.name);
    object->setProperty ("vendor", info.vendor);
    object->setProperty ("version", info.version);
    object->setProperty ("araClass", info.araClass);
    return "\nQUORLIN-PROBE " + JsonWriter::compact (juce::var (object)) + "\n";
}

} // namespace quorlin::tolven
